#include "platform/dispatch/enum_variant.h"

#include "platform/dispatch/snapshot_enum.h"

namespace platform::com {
namespace {

struct VariantCopyOut {
  static void CopyOut(VARIANT* out, const Variant& item) {
    VariantInit(out);
    VariantCopy(out, &item);
  }
};

using VariantEnum = SnapshotEnum<IEnumVARIANT, Variant, VARIANT, VariantCopyOut>;

}  // namespace

HRESULT CreateVariantEnumerator(std::vector<Variant> items, IEnumVARIANT** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    auto shared = std::make_shared<const std::vector<Variant>>(std::move(items));
    *out = new VariantEnum(std::move(shared));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace platform::com
