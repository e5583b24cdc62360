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

namespace label_control {

class Pindrel;

inline constexpr platform::com::MemberEntry kPindrelVariablesEntries[] = {
    pd::DispMethod<&IPindrelVariables::UpdateLabel, pd::In(VT_BOOL)>(u"UpdateLabel", 5),
    pd::DispMethod<&IPindrelVariables::MoveNext, pd::Retval(VT_BOOL)>(u"MoveNext", 8),
    pd::DispGet<&IPindrelVariables::get_EOF, pd::Retval(VT_BOOL)>(u"EOF", 15),
    pd::DispMethod<&IPindrelVariables::Reset>(u"Reset", 18),
    pd::DispGet<&IPindrelVariables::get_SaveCache, pd::Retval(VT_BOOL)>(u"SaveCache", 19),
    pd::DispPut<&IPindrelVariables::put_SaveCache, pd::In(VT_BOOL)>(u"SaveCache", 19),
    pd::DispGet<&IPindrelVariables::get_UseDataSource, pd::Retval(VT_BOOL)>(u"UseDataSource", 20),
    pd::DispPut<&IPindrelVariables::put_UseDataSource, pd::In(VT_BOOL)>(u"UseDataSource", 20),
    pd::DispGet<&IPindrelVariables::get_ObjectState, pd::Retval(VT_I4)>(u"ObjectState", 0x81),
    pd::DispGet<&IPindrelVariables::get_Pindrel, pd::Retval(VT_DISPATCH)>(u"Pindrel", 0x6a),
};
inline constexpr platform::com::MemberTable kPindrelVariablesTable{IPindrelVariables::kIid,
                                                                   kPindrelVariablesEntries};
static_assert(kPindrelVariablesTable.Problem() == nullptr);

// A new data source of control; *out receives its IDispatch with one reference.
HRESULT CreatePindrelVariables(Pindrel* control, IDispatch** out);

}  // namespace label_control
