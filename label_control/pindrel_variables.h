#pragma once
// PindrelVariables: the control's data source, as far as the control needs it so far: the
// flags UseDataSource and SaveCache (kept in the control), ObjectState (always 4), the record
// moves that printing makes (an empty record cache: Reset and MoveNext find no record, EOF is
// TRUE), UpdateLabel (no fields: nothing to fill), and the links to the control
// (ISubObjectLink, IElementPersist: no lines of its own yet).
#include "label_control/pindrel_interfaces.h"
#include "label_document/element_interfaces.h"

struct IPindrelVariables : IDispatch {
  // {498C13BE-3A35-4D81-A72D-436C4751A8E7}
  static constexpr IID kIid{0x498C13BE, 0x3A35, 0x4D81, {0xA7, 0x2D, 0x43, 0x6C, 0x47, 0x51, 0xA8, 0xE7}};
  using Base = IDispatch;
  virtual HRESULT UpdateLabel(VARIANT_BOOL ignoreErrors) = 0;
  virtual HRESULT MoveNext(VARIANT_BOOL* result) = 0;
  virtual HRESULT get_EOF(VARIANT_BOOL* out) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT get_SaveCache(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_SaveCache(VARIANT_BOOL value) = 0;
  virtual HRESULT get_UseDataSource(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_UseDataSource(VARIANT_BOOL value) = 0;
  virtual HRESULT get_ObjectState(LONG* out) = 0;
  virtual HRESULT get_Pindrel(IDispatch** out) = 0;

 protected:
  ~IPindrelVariables() = default;
};

// Dispids of the data source's members.
namespace variables_dispid {
inline constexpr DISPID kUpdateLabel = 5;
inline constexpr DISPID kMoveNext = 8;
inline constexpr DISPID kEOF = 15;
inline constexpr DISPID kReset = 18;
inline constexpr DISPID kSaveCache = 19;
inline constexpr DISPID kUseDataSource = 20;
inline constexpr DISPID kPindrel = 106;
inline constexpr DISPID kObjectState = 129;
}  // namespace variables_dispid

namespace label_control {

class Pindrel;

inline constexpr auto kPindrelVariablesEntries = [] {
  namespace pc = platform::com;
  namespace d = variables_dispid;
  using I = IPindrelVariables;
  return pc::MemberRows(
      pc::DispMethod<&I::UpdateLabel, pc::In(VT_BOOL)>(u"UpdateLabel", d::kUpdateLabel),
      pc::DispMethod<&I::MoveNext, pc::Retval(VT_BOOL)>(u"MoveNext", d::kMoveNext),
      pc::DispGet<&I::get_EOF, pc::Retval(VT_BOOL)>(u"EOF", d::kEOF),
      pc::DispMethod<&I::Reset>(u"Reset", d::kReset),
      pc::DispProperty<&I::get_SaveCache, &I::put_SaveCache, VT_BOOL>(u"SaveCache", d::kSaveCache),
      pc::DispProperty<&I::get_UseDataSource, &I::put_UseDataSource, VT_BOOL>(u"UseDataSource",
                                                                              d::kUseDataSource),
      pc::DispGet<&I::get_ObjectState, pc::Retval(VT_I4)>(u"ObjectState", d::kObjectState),
      pc::DispGet<&I::get_Pindrel, pc::Retval(VT_DISPATCH)>(u"Pindrel", d::kPindrel));
}();
inline constexpr platform::com::MemberTable kPindrelVariablesTable{IPindrelVariables::kIid,
                                                                   kPindrelVariablesEntries};
static_assert(kPindrelVariablesTable.Problem() == nullptr);

// A new data source of control; *out receives its IDispatch with one reference.
HRESULT CreatePindrelVariables(Pindrel* control, IDispatch** out);

}  // namespace label_control
