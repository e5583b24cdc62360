#pragma once
// Declarative member tables: one table per dual interface lists every member (name, dispid,
// kind, parameter and result types) and the thunk that calls the C++ method. IDispatch is
// served from it (dispatch_impl.h), and pages and exports read it through MemberTable.
//
// A table:
//   inline constexpr MemberEntry kFooEntries[] = {
//       DispGet<&IFoo::get_Name, Retval(VT_BSTR)>(u"Name", 1),
//       DispPut<&IFoo::put_Name, In(VT_BSTR)>(u"Name", 1),
//       DispMethod<&IFoo::Add, In(VT_I4), Optional(), Retval(VT_I4)>(u"Add", 2),
//   };
//   inline constexpr MemberTable kFooTable{IFoo::kIid, kFooEntries};
//   static_assert(kFooTable.Problem() == nullptr);
//
// A read-write property is one DispProperty (its get and its put of one value type), and
// MemberRows joins single rows, properties and fixed groups of rows (a constexpr function that
// returns MemberRows(...)) into one table:
//   inline constexpr auto kBarEntries = MemberRows(
//       DispProperty<&IBar::get_Size, &IBar::put_Size, VT_I4>(u"Size", bar_dispid::kSize),
//       DispGet<&IBar::get_Count, Retval(VT_I4)>(u"Count", bar_dispid::kCount),
//       CommonRows<IBar>());
//   inline constexpr MemberTable kBarTable{IBar::kIid, kBarEntries};
//
// One parameter description per C++ parameter, in declaration order. In(vt) takes the union member of
// vt by value (VT_VARIANT: VARIANT, VARIANT*, const VARIANT* or const VARIANT&; the callee does
// not own it). Optional() is a VARIANT that is VT_ERROR with DISP_E_PARAMNOTFOUND when the
// caller left it out; only trailing parameters can be optional. Retval(vt) is the last
// parameter, a pointer to the union member of vt (VT_VARIANT: VARIANT*), returned as the
// result of Invoke.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/dispatch.h"

namespace platform::com {

// The same bits as the DISPATCH_* flags.
enum class MemberKind : std::uint8_t {
  Method = DISPATCH_METHOD,
  PropertyGet = DISPATCH_PROPERTYGET,
  PropertyPut = DISPATCH_PROPERTYPUT,
  PropertyPutRef = DISPATCH_PROPERTYPUTREF,
};

inline constexpr std::uint32_t kParamOptional = 0x10000;
inline constexpr std::uint32_t kParamRetval = 0x20000;
inline constexpr std::size_t kMaxMemberParams = 16;

constexpr std::uint32_t In(VARTYPE vt) { return vt; }
constexpr std::uint32_t Optional() { return VT_VARIANT | kParamOptional; }
constexpr std::uint32_t Retval(VARTYPE vt) { return vt | kParamRetval; }

struct ParamInfo {
  VARTYPE type;
  bool optional;
};

// Calls the member on the object with the arguments already coerced to the declared types, in
// declaration order. result (null when the caller wants none) receives the [out, retval] value
// on success.
using MemberThunk = HRESULT (*)(IDispatch* self, VARIANT* args, VARIANT* result);

struct MemberEntry {
  const char16_t* name;
  DISPID dispid;
  MemberKind kind;
  VARTYPE resultType;       // VT_EMPTY: the member gives only its HRESULT
  const ParamInfo* params;  // in-parameters in declaration order
  std::uint8_t paramCount;
  std::uint8_t requiredCount;
  MemberThunk thunk;
};

// What a page or an export needs to know about one member name.
struct MemberInfo {
  std::u16string_view name;
  DISPID dispid = DISPID_UNKNOWN;
  unsigned kinds = 0;          // MemberKind bits present for the name
  VARTYPE type = VT_EMPTY;     // property: its value type; method: its result type
  std::span<const ParamInfo> params;  // method: its parameters; property: the get's index parameters

  bool Has(MemberKind k) const { return (kinds & static_cast<unsigned>(k)) != 0; }
  bool IsMethod() const { return Has(MemberKind::Method); }
  bool CanGet() const { return Has(MemberKind::PropertyGet); }
  bool CanPut() const { return Has(MemberKind::PropertyPut) || Has(MemberKind::PropertyPutRef); }
};

namespace detail {

constexpr char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

constexpr bool NamesEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The union member that holds a value of each supported VARTYPE.
template <VARTYPE Vt>
struct VtTraits;
#define TESSARY_VT(vt, type, member)                        \
  template <>                                               \
  struct VtTraits<vt> {                                     \
    using Type = type;                                      \
    static Type& Ref(VARIANT& v) { return v.member; }       \
  }
TESSARY_VT(VT_I1, CHAR, cVal);
TESSARY_VT(VT_UI1, BYTE, bVal);
TESSARY_VT(VT_I2, SHORT, iVal);
TESSARY_VT(VT_UI2, USHORT, uiVal);
TESSARY_VT(VT_I4, LONG, lVal);
TESSARY_VT(VT_UI4, ULONG, ulVal);
TESSARY_VT(VT_INT, INT, intVal);
TESSARY_VT(VT_UINT, UINT, uintVal);
TESSARY_VT(VT_I8, LONGLONG, llVal);
TESSARY_VT(VT_UI8, ULONGLONG, ullVal);
TESSARY_VT(VT_R4, FLOAT, fltVal);
TESSARY_VT(VT_R8, DOUBLE, dblVal);
TESSARY_VT(VT_CY, CY, cyVal);
TESSARY_VT(VT_DATE, DATE, date);
TESSARY_VT(VT_BSTR, BSTR, bstrVal);
TESSARY_VT(VT_DISPATCH, IDispatch*, pdispVal);
TESSARY_VT(VT_UNKNOWN, IUnknown*, punkVal);
TESSARY_VT(VT_ERROR, SCODE, scode);
TESSARY_VT(VT_BOOL, VARIANT_BOOL, boolVal);
#undef TESSARY_VT
template <>
struct VtTraits<VT_VARIANT> {
  using Type = VARIANT;
  static Type& Ref(VARIANT& v) { return v; }
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class M>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
};
template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...) noexcept> : MethodTraits<HRESULT (C::*)(A...)> {};

template <class T, std::uint32_t Spec>
struct InArg {
  static constexpr VARTYPE kVt = static_cast<VARTYPE>(Spec & 0xFFFF);
  static T Get(VARIANT& v) {
    if constexpr (kVt == VT_VARIANT) {
      if constexpr (std::is_same_v<T, VARIANT> || std::is_same_v<T, const VARIANT&>)
        return v;
      else if constexpr (std::is_same_v<T, VARIANT*> || std::is_same_v<T, const VARIANT*>)
        return &v;
      else
        static_assert(kAlwaysFalse<T>, "a VT_VARIANT parameter is VARIANT, VARIANT* or const VARIANT&");
    } else {
      static_assert(std::is_same_v<T, typename VtTraits<kVt>::Type>,
                    "parameter type does not match its declared VARTYPE");
      return VtTraits<kVt>::Ref(v);
    }
  }
};

template <auto Method, std::uint32_t... Specs>
struct Binding {
  using Traits = MethodTraits<decltype(Method)>;
  using Class = typename Traits::Class;
  using Args = typename Traits::Args;
  static constexpr std::size_t kCount = sizeof...(Specs);
  static_assert(kCount == std::tuple_size_v<Args>, "one parameter description per method parameter");
  static constexpr std::array<std::uint32_t, sizeof...(Specs) + 1> kSpec{Specs..., 0};
  static constexpr bool kHasRetval = kCount > 0 && (kSpec[kCount - 1] & kParamRetval) != 0;
  static constexpr std::size_t kIn = kHasRetval ? kCount - 1 : kCount;
  static_assert(kIn <= kMaxMemberParams, "too many parameters");
  static constexpr VARTYPE kResultType =
      kHasRetval ? static_cast<VARTYPE>(kSpec[kCount - 1] & 0xFFFF) : VARTYPE{VT_EMPTY};

  static constexpr bool SpecsValid() {
    bool optionalSeen = false;
    for (std::size_t i = 0; i < kIn; ++i) {
      if (kSpec[i] & kParamRetval) return false;  // only the last parameter is [out, retval]
      bool optional = (kSpec[i] & kParamOptional) != 0;
      if (optional && (kSpec[i] & 0xFFFF) != VT_VARIANT) return false;
      if (optionalSeen && !optional) return false;  // optional ones are trailing
      optionalSeen = optionalSeen || optional;
    }
    return true;
  }
  static_assert(SpecsValid(), "retval must be last; optional parameters are trailing VARIANTs");

  static constexpr std::array<ParamInfo, kIn> MakeParams() {
    std::array<ParamInfo, kIn> p{};
    for (std::size_t i = 0; i < kIn; ++i)
      p[i] = {static_cast<VARTYPE>(kSpec[i] & 0xFFFF), (kSpec[i] & kParamOptional) != 0};
    return p;
  }
  static constexpr std::array<ParamInfo, kIn> kParams = MakeParams();
  static constexpr std::uint8_t Required() {
    std::uint8_t n = 0;
    for (const auto& p : kParams)
      if (!p.optional) ++n;
    return n;
  }

  static HRESULT Thunk(IDispatch* self, VARIANT* args, VARIANT* result) {
    return Call(static_cast<Class*>(self), args, result, std::make_index_sequence<kIn>{});
  }

  template <std::size_t... I>
  static HRESULT Call(Class* obj, [[maybe_unused]] VARIANT* args, [[maybe_unused]] VARIANT* result,
                      std::index_sequence<I...>) {
    if constexpr (kHasRetval) {
      using R = typename VtTraits<kResultType>::Type;
      static_assert(std::is_same_v<std::tuple_element_t<kCount - 1, Args>, R*>,
                    "the retval parameter is a pointer to its declared type");
      VARIANT out{};
      HRESULT hr = (obj->*Method)(InArg<std::tuple_element_t<I, Args>, kSpec[I]>::Get(args[I])...,
                                  &VtTraits<kResultType>::Ref(out));
      if constexpr (kResultType != VT_VARIANT) out.vt = kResultType;
      if (FAILED(hr) || result == nullptr)
        VariantClear(&out);
      else
        *result = out;
      return hr;
    } else {
      return (obj->*Method)(InArg<std::tuple_element_t<I, Args>, kSpec[I]>::Get(args[I])...);
    }
  }
};

}  // namespace detail

template <auto Method, std::uint32_t... Specs>
constexpr MemberEntry DispMember(MemberKind kind, const char16_t* name, DISPID dispid) {
  using B = detail::Binding<Method, Specs...>;
  return MemberEntry{name,           dispid,
                     kind,           B::kResultType,
                     B::kParams.data(), static_cast<std::uint8_t>(B::kIn),
                     B::Required(),  &B::Thunk};
}

template <auto Method, std::uint32_t... Specs>
constexpr MemberEntry DispMethod(const char16_t* name, DISPID dispid) {
  return DispMember<Method, Specs...>(MemberKind::Method, name, dispid);
}

template <auto Method, std::uint32_t... Specs>
constexpr MemberEntry DispGet(const char16_t* name, DISPID dispid) {
  static_assert(detail::Binding<Method, Specs...>::kHasRetval, "a property get has a retval");
  return DispMember<Method, Specs...>(MemberKind::PropertyGet, name, dispid);
}

template <auto Method, std::uint32_t... Specs>
constexpr MemberEntry DispPut(const char16_t* name, DISPID dispid) {
  using B = detail::Binding<Method, Specs...>;
  static_assert(!B::kHasRetval && B::kIn > 0 && !B::kParams[B::kIn - 1].optional,
                "a property put takes its value as the last, required parameter");
  return DispMember<Method, Specs...>(MemberKind::PropertyPut, name, dispid);
}

template <auto Method, std::uint32_t... Specs>
constexpr MemberEntry DispPutRef(const char16_t* name, DISPID dispid) {
  using B = detail::Binding<Method, Specs...>;
  static_assert(!B::kHasRetval && B::kIn > 0 && !B::kParams[B::kIn - 1].optional,
                "a property put takes its value as the last, required parameter");
  return DispMember<Method, Specs...>(MemberKind::PropertyPutRef, name, dispid);
}

// Both rows of a read-write property whose value has type Vt: the get (Retval(Vt)) and the
// put (In(Vt)), under one name and dispid.
template <auto Get, auto Put, VARTYPE Vt>
constexpr std::array<MemberEntry, 2> DispProperty(const char16_t* name, DISPID dispid) {
  return {DispGet<Get, Retval(Vt)>(name, dispid), DispPut<Put, In(Vt)>(name, dispid)};
}

namespace detail {

template <class Part>
struct RowCount {
  static_assert(kAlwaysFalse<Part>, "a part of MemberRows is a MemberEntry or an array of them");
};
template <>
struct RowCount<MemberEntry> {
  static constexpr std::size_t kValue = 1;
};
template <std::size_t N>
struct RowCount<std::array<MemberEntry, N>> {
  static constexpr std::size_t kValue = N;
};

}  // namespace detail

// The rows of the parts in order: each part is one entry or an array of entries (a
// DispProperty, or a group that an earlier MemberRows made).
template <class... Parts>
constexpr auto MemberRows(const Parts&... parts) {
  std::array<MemberEntry, (detail::RowCount<Parts>::kValue + ... + 0)> rows{};
  std::size_t next = 0;
  auto append = [&rows, &next](const auto& part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, MemberEntry>) {
      rows[next++] = part;
    } else {
      for (const MemberEntry& entry : part) rows[next++] = entry;
    }
  };
  (append(parts), ...);
  return rows;
}

// The members of one dual interface. Names match without regard to ASCII case.
class MemberTable {
 public:
  template <std::size_t N>
  constexpr MemberTable(const IID& iid, const MemberEntry (&entries)[N])
      : iid_(&iid), entries_(entries, N) {}
  template <std::size_t N>
  constexpr MemberTable(const IID& iid, const std::array<MemberEntry, N>& entries)
      : iid_(&iid), entries_(entries.data(), N) {}

  constexpr const IID& Iid() const { return *iid_; }
  constexpr std::span<const MemberEntry> Entries() const { return entries_; }

  // A description of the first inconsistency, null when none: an empty or non-ASCII name, a
  // name with two dispids or a dispid with two names, the same kind twice for a dispid, a
  // property whose get and put disagree on the value type.
  constexpr const char* Problem() const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const MemberEntry& a = entries_[i];
      if (a.name == nullptr || a.name[0] == 0) return "member without a name";
      for (const char16_t* p = a.name; *p; ++p)
        if (*p > 0x7F) return "member name is not ASCII";
      for (std::size_t j = i + 1; j < entries_.size(); ++j) {
        const MemberEntry& b = entries_[j];
        bool sameName = detail::NamesEqual(a.name, b.name);
        if (sameName != (a.dispid == b.dispid)) return "a name and a dispid do not pair up";
        if (sameName && a.kind == b.kind) return "the same kind twice for a member";
        if (sameName && a.kind == MemberKind::PropertyGet && b.kind != MemberKind::Method &&
            b.params[b.paramCount - 1].type != a.resultType)
          return "get and put disagree on the value type";
        if (sameName && b.kind == MemberKind::PropertyGet && a.kind != MemberKind::Method &&
            a.params[a.paramCount - 1].type != b.resultType)
          return "get and put disagree on the value type";
      }
    }
    return nullptr;
  }

  // The dispid of a member name; DISPID_UNKNOWN when the table has none.
  DISPID FindDispid(std::u16string_view name) const;
  // The entry of a dispid and kind; null when none.
  const MemberEntry* Find(DISPID dispid, MemberKind kind) const;
  // Whether any entry has the dispid.
  bool Contains(DISPID dispid) const;

  std::optional<MemberInfo> Describe(std::u16string_view name) const;
  std::optional<MemberInfo> Describe(DISPID dispid) const;
  // One description per member, in the order of their first entries.
  std::vector<MemberInfo> Members() const;

 private:
  const IID* iid_;
  std::span<const MemberEntry> entries_;
};

}  // namespace platform::com
