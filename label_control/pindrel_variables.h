/*
 * Defines the COM face of the data source: a dispatch interface, the numbers its members answer
 * to, and a table that joins the two so that calls by name or dispid reach the right virtual
 * method. The table is built and checked at compile time. Clients get the object from
 * CreatePindrelVariables as a plain IDispatch. The functions at the end prepare values for
 * storage. A new member needs changes in three places: interface, dispid and table row.
 */
#pragma once
// PindrelVariables: the control's data source. It owns the data fields, a record cache (a
// fields x records array of VARIANT) and, in database mode, a connection and a recordset of
// the late-bound "ADODB.Connection". It fills the label from the current record, reads the
// label back into the fields, moves between records for printing, and saves and loads its
// configuration, its fields and its cache as label lines.
#include "label_control/pindrel_interfaces.h"
#include "label_document/element_interfaces.h"

// The order of these methods is the vtable layout, so a method inserted, removed or moved in the
// middle shifts the slots after it and breaks clients built against the earlier layout. Failures
// travel as the HRESULT; values come back through the last pointer parameter.
struct IPindrelVariables : IDispatch {
  // {498C13BE-3A35-4D81-A72D-436C4751A8E7}
  static constexpr IID kIid{0x498C13BE, 0x3A35, 0x4D81, {0xA7, 0x2D, 0x43, 0x6C, 0x47, 0x51, 0xA8, 0xE7}};
  using Base = IDispatch;
  virtual HRESULT get_Field(VARIANT index, IDispatch** out) = 0;
  virtual HRESULT get_Count(LONG* out) = 0;
  virtual HRESULT Clear() = 0;
  virtual HRESULT AddField(BSTR name, LONG type, LONG size, IDispatch** out) = 0;
  virtual HRESULT Remove(VARIANT index) = 0;
  virtual HRESULT UpdateLabel(VARIANT_BOOL ignoreErrors) = 0;
  // The HRESULT tells whether the call worked, while *result is the answer a script sees as the
  // call's value. Compare it with VARIANT_FALSE, because VARIANT_TRUE is -1 and not 1.
  virtual HRESULT Update(VARIANT_BOOL* result) = 0;
  virtual HRESULT ReRead(VARIANT_BOOL* result) = 0;
  virtual HRESULT MoveNext(VARIANT_BOOL* result) = 0;
  virtual HRESULT MovePrev(VARIANT_BOOL* result) = 0;
  virtual HRESULT MoveFirst(VARIANT_BOOL* result) = 0;
  virtual HRESULT MoveLast(VARIANT_BOOL* result) = 0;
  virtual HRESULT get_CacheMode(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_CacheMode(VARIANT_BOOL value) = 0;
  virtual HRESULT AddNew(LONG records, VARIANT_BOOL* result) = 0;
  virtual HRESULT ClearFieldValues() = 0;
  virtual HRESULT get_EOF(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_BOF(VARIANT_BOOL* out) = 0;
  virtual HRESULT ReadLabel(VARIANT_BOOL ignoreErrors) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT ShowProperties() = 0;
  virtual HRESULT get_SaveCache(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_SaveCache(VARIANT_BOOL value) = 0;
  // A For Each loop asks for this member and then queries the returned IUnknown for IEnumVARIANT,
  // which is why it is not typed as IDispatch.
  virtual HRESULT get__NewEnum(IUnknown** out) = 0;
  virtual HRESULT get_UseDataSource(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_UseDataSource(VARIANT_BOOL value) = 0;
  virtual HRESULT ResetCache() = 0;
  virtual HRESULT get_IgnoreErrors(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_IgnoreErrors(VARIANT_BOOL value) = 0;
  virtual HRESULT get_DSType(LONG* out) = 0;
  virtual HRESULT put_DSType(LONG value) = 0;
  // By the COM rule for out parameters the caller owns the returned string and frees it with
  // SysFreeString; the same holds for Query, Username and Password.
  virtual HRESULT get_ConnectString(BSTR* out) = 0;
  virtual HRESULT put_ConnectString(BSTR value) = 0;
  virtual HRESULT get_Query(BSTR* out) = 0;
  virtual HRESULT put_Query(BSTR value) = 0;
  virtual HRESULT FetchFields(VARIANT_BOOL* result) = 0;
  virtual HRESULT get_Username(BSTR* out) = 0;
  virtual HRESULT put_Username(BSTR value) = 0;
  virtual HRESULT get_Password(BSTR* out) = 0;
  virtual HRESULT put_Password(BSTR value) = 0;
  virtual HRESULT get_IsOperational(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_ObjectState(LONG* out) = 0;
  virtual HRESULT get_Pindrel(IDispatch** out) = 0;

 protected:
  // Protected and not virtual: the object's life is governed by Release, and a delete through an
  // interface pointer does not compile.
  ~IPindrelVariables() = default;
};

// Dispids of the data source's members.
namespace variables_dispid {
// Dispid 0 is DISPID_VALUE, the default member, so a script can write source(index) without naming
// Field. Late-bound clients may store these numbers, so a published one must not be changed or
// reused.
inline constexpr DISPID kField = 0;
inline constexpr DISPID kCount = 1;
inline constexpr DISPID kClear = 2;
inline constexpr DISPID kAddField = 3;
inline constexpr DISPID kRemove = 4;
inline constexpr DISPID kUpdateLabel = 5;
inline constexpr DISPID kUpdate = 6;
inline constexpr DISPID kReRead = 7;
inline constexpr DISPID kMoveNext = 8;
inline constexpr DISPID kMovePrev = 9;
inline constexpr DISPID kMoveFirst = 10;
inline constexpr DISPID kMoveLast = 11;
inline constexpr DISPID kCacheMode = 12;
inline constexpr DISPID kAddNew = 13;
inline constexpr DISPID kClearFieldValues = 14;
inline constexpr DISPID kEOF = 15;
inline constexpr DISPID kBOF = 16;
inline constexpr DISPID kReadLabel = 17;
inline constexpr DISPID kReset = 18;
inline constexpr DISPID kSaveCache = 19;
inline constexpr DISPID kUseDataSource = 20;
inline constexpr DISPID kResetCache = 21;
inline constexpr DISPID kIgnoreErrors = 22;
inline constexpr DISPID kDSType = 23;
inline constexpr DISPID kConnectString = 24;
inline constexpr DISPID kQuery = 25;
inline constexpr DISPID kFetchFields = 26;
inline constexpr DISPID kUsername = 27;
inline constexpr DISPID kPassword = 28;
inline constexpr DISPID kIsOperational = 29;
// The members from here on lie outside the run 0 to 29; a new dispid must avoid these values as
// well.
inline constexpr DISPID kPindrel = 0x6a;
inline constexpr DISPID kObjectState = 0x81;
inline constexpr DISPID kShowProperties = 0x140;
// DISPID_NEWENUM, the fixed number under which For Each looks up an enumerator.
inline constexpr DISPID kNewEnum = -4;
}  // namespace variables_dispid

namespace label_control {

class Pindrel;

// The lambda runs at once during compilation and keeps the short aliases out of the header's
// namespace. Each row pairs a member pointer with the VARTYPEs of its parameters in order:
// AddField lists VT_BSTR, VT_I4, VT_I4 and a returned VT_DISPATCH for name, type, size and out.
inline constexpr auto kPindrelVariablesEntries = [] {
  namespace pc = platform::com;
  namespace d = variables_dispid;
  using I = IPindrelVariables;
  // Rows follow the vtable order of the interface, with a get and put pair folded into one
  // DispProperty row under one dispid. Keeping that order makes a forgotten member easy to spot.
  return pc::MemberRows(
      pc::DispGet<&I::get_Field, pc::In(VT_VARIANT), pc::Retval(VT_DISPATCH)>(u"Field", d::kField),
      pc::DispGet<&I::get_Count, pc::Retval(VT_I4)>(u"Count", d::kCount),
      pc::DispMethod<&I::Clear>(u"Clear", d::kClear),
      pc::DispMethod<&I::AddField, pc::In(VT_BSTR), pc::In(VT_I4), pc::In(VT_I4),
                     pc::Retval(VT_DISPATCH)>(u"AddField", d::kAddField),
      pc::DispMethod<&I::Remove, pc::In(VT_VARIANT)>(u"Remove", d::kRemove),
      pc::DispMethod<&I::UpdateLabel, pc::In(VT_BOOL)>(u"UpdateLabel", d::kUpdateLabel),
      pc::DispMethod<&I::Update, pc::Retval(VT_BOOL)>(u"Update", d::kUpdate),
      pc::DispMethod<&I::ReRead, pc::Retval(VT_BOOL)>(u"ReRead", d::kReRead),
      pc::DispMethod<&I::MoveNext, pc::Retval(VT_BOOL)>(u"MoveNext", d::kMoveNext),
      pc::DispMethod<&I::MovePrev, pc::Retval(VT_BOOL)>(u"MovePrev", d::kMovePrev),
      pc::DispMethod<&I::MoveFirst, pc::Retval(VT_BOOL)>(u"MoveFirst", d::kMoveFirst),
      pc::DispMethod<&I::MoveLast, pc::Retval(VT_BOOL)>(u"MoveLast", d::kMoveLast),
      pc::DispProperty<&I::get_CacheMode, &I::put_CacheMode, VT_BOOL>(u"CacheMode", d::kCacheMode),
      pc::DispMethod<&I::AddNew, pc::In(VT_I4), pc::Retval(VT_BOOL)>(u"AddNew", d::kAddNew),
      pc::DispMethod<&I::ClearFieldValues>(u"ClearFieldValues", d::kClearFieldValues),
      pc::DispGet<&I::get_EOF, pc::Retval(VT_BOOL)>(u"EOF", d::kEOF),
      pc::DispGet<&I::get_BOF, pc::Retval(VT_BOOL)>(u"BOF", d::kBOF),
      pc::DispMethod<&I::ReadLabel, pc::In(VT_BOOL)>(u"ReadLabel", d::kReadLabel),
      pc::DispMethod<&I::Reset>(u"Reset", d::kReset),
      pc::DispMethod<&I::ShowProperties>(u"ShowProperties", d::kShowProperties),
      pc::DispProperty<&I::get_SaveCache, &I::put_SaveCache, VT_BOOL>(u"SaveCache", d::kSaveCache),
      pc::DispGet<&I::get__NewEnum, pc::Retval(VT_UNKNOWN)>(u"_NewEnum", d::kNewEnum),
      pc::DispProperty<&I::get_UseDataSource, &I::put_UseDataSource, VT_BOOL>(u"UseDataSource",
                                                                              d::kUseDataSource),
      pc::DispMethod<&I::ResetCache>(u"ResetCache", d::kResetCache),
      pc::DispProperty<&I::get_IgnoreErrors, &I::put_IgnoreErrors, VT_BOOL>(u"IgnoreErrors",
                                                                            d::kIgnoreErrors),
      pc::DispProperty<&I::get_DSType, &I::put_DSType, VT_I4>(u"DSType", d::kDSType),
      pc::DispProperty<&I::get_ConnectString, &I::put_ConnectString, VT_BSTR>(u"ConnectString",
                                                                              d::kConnectString),
      pc::DispProperty<&I::get_Query, &I::put_Query, VT_BSTR>(u"Query", d::kQuery),
      pc::DispMethod<&I::FetchFields, pc::Retval(VT_BOOL)>(u"FetchFields", d::kFetchFields),
      pc::DispProperty<&I::get_Username, &I::put_Username, VT_BSTR>(u"Username", d::kUsername),
      pc::DispProperty<&I::get_Password, &I::put_Password, VT_BSTR>(u"Password", d::kPassword),
      pc::DispGet<&I::get_IsOperational, pc::Retval(VT_BOOL)>(u"IsOperational", d::kIsOperational),
      pc::DispGet<&I::get_ObjectState, pc::Retval(VT_I4)>(u"ObjectState", d::kObjectState),
      pc::DispGet<&I::get_Pindrel, pc::Retval(VT_DISPATCH)>(u"Pindrel", d::kPindrel));
}();
inline constexpr platform::com::MemberTable kPindrelVariablesTable{IPindrelVariables::kIid,
                                                                   kPindrelVariablesEntries};
// Problem gives null for a table it finds nothing wrong with, so a bad row it detects fails the
// build of each source that includes this header instead of failing at run time.
static_assert(kPindrelVariablesTable.Problem() == nullptr);

inline constexpr CLSID kClsidPPPDVariables{0x278AF11B, 0x51C1, 0x4B9B, {0x8D, 0x7F, 0xF7, 0x39, 0x8F, 0xC0, 0x28, 0xAA}};
inline constexpr CLSID kClsidPPPDFields{0xDBC69238, 0x62DD, 0x4195, {0xB2, 0xF5, 0x3F, 0x55, 0xE6, 0xE0, 0x5A, 0x08}};

// A new data source of control; *out receives its IDispatch with one reference.
HRESULT CreatePindrelVariables(Pindrel* control, IDispatch** out);

// The connect string with the values of its Password and PWD keys emptied (as saved).
std::u16string ConnectStringWithoutPassword(std::u16string_view connect);

// Cache values of Float, Double, Currency and Date fields as locale-neutral text, and back.
// Empty text for a value that does not convert; FromNeutralText gives false for a text that
// is not one of these forms.
std::u16string ToNeutralText(const VARIANT& value, VARTYPE type);
// Pass the type the text was written with. Locale-bound text would not survive a move between
// machines: 1.5 stored as 1,5 is misread where the comma groups digits. The caller must check the
// result before it uses *out.
bool FromNeutralText(std::u16string_view text, VARTYPE type, VARIANT* out);

}  // namespace label_control
