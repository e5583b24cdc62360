#include "platform/dispatch/member_table.h"

namespace platform::com {

DISPID MemberTable::FindDispid(std::u16string_view name) const {
  for (const MemberEntry& e : entries_)
    if (detail::NamesEqual(e.name, name)) return e.dispid;
  return DISPID_UNKNOWN;
}

const MemberEntry* MemberTable::Find(DISPID dispid, MemberKind kind) const {
  for (const MemberEntry& e : entries_)
    if (e.dispid == dispid && e.kind == kind) return &e;
  return nullptr;
}

bool MemberTable::Contains(DISPID dispid) const {
  for (const MemberEntry& e : entries_)
    if (e.dispid == dispid) return true;
  return false;
}

std::optional<MemberInfo> MemberTable::Describe(DISPID dispid) const {
  std::optional<MemberInfo> info;
  const MemberEntry* put = nullptr;
  for (const MemberEntry& e : entries_) {
    if (e.dispid != dispid) continue;
    if (!info) {
      info.emplace();
      info->name = e.name;
      info->dispid = e.dispid;
    }
    info->kinds |= static_cast<unsigned>(e.kind);
    switch (e.kind) {
      case MemberKind::Method:
      case MemberKind::PropertyGet:
        info->type = e.resultType;
        info->params = {e.params, e.paramCount};
        break;
      case MemberKind::PropertyPut:
      case MemberKind::PropertyPutRef:
        if (put == nullptr) put = &e;
        break;
    }
  }
  // A write-only property: its type and index parameters come from the put.
  if (info && !info->IsMethod() && !info->CanGet() && put != nullptr) {
    info->type = put->params[put->paramCount - 1].type;
    info->params = {put->params, static_cast<std::size_t>(put->paramCount - 1)};
  }
  return info;
}

std::optional<MemberInfo> MemberTable::Describe(std::u16string_view name) const {
  DISPID id = FindDispid(name);
  if (id == DISPID_UNKNOWN) return std::nullopt;
  return Describe(id);
}

std::vector<MemberInfo> MemberTable::Members() const {
  std::vector<MemberInfo> out;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    bool first = true;
    for (std::size_t j = 0; j < i; ++j)
      if (entries_[j].dispid == entries_[i].dispid) first = false;
    if (first) out.push_back(*Describe(entries_[i].dispid));
  }
  return out;
}

}  // namespace platform::com
