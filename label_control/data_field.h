#pragma once
// PDDataField: one column of the data source. It has a name, a value type and size, the
// current value, and a binding to one property of one label element (the element's and the
// property's names). The data source creates fields, fills elements through them
// (UpdateObject, ReadObject) and saves each as a DATAFIELD line.
#include "label_control/control_module.h"
#include "label_control/pindrel_interfaces.h"
#include "label_document/element_interfaces.h"

struct IPDDataField : IDispatch {
  // {7F4B9302-AD04-4500-813D-B246BDCC09E9}
  static constexpr IID kIid{0x7F4B9302, 0xAD04, 0x4500, {0x81, 0x3D, 0xB2, 0x46, 0xBD, 0xCC, 0x09, 0xE9}};
  using Base = IDispatch;
  virtual HRESULT get_Exclude(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Exclude(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Name(BSTR* out) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT get_Size(LONG* out) = 0;
  virtual HRESULT put_Size(LONG value) = 0;
  virtual HRESULT get_Type(LONG* out) = 0;
  virtual HRESULT put_Type(LONG value) = 0;
  virtual HRESULT get_Element(BSTR* out) = 0;
  virtual HRESULT put_Element(BSTR value) = 0;
  virtual HRESULT get_Property(BSTR* out) = 0;
  virtual HRESULT put_Property(BSTR value) = 0;
  virtual HRESULT UpdateObject(IDispatch* object) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT ReadObject(IDispatch* object) = 0;
  virtual HRESULT get_Value(VARIANT* out) = 0;
  virtual HRESULT put_Value(VARIANT value) = 0;
  virtual HRESULT ShowProperties() = 0;

 protected:
  ~IPDDataField() = default;
};

namespace field_dispid {
inline constexpr DISPID kValue = 0;
inline constexpr DISPID kExclude = 1;
inline constexpr DISPID kSize = 2;
inline constexpr DISPID kType = 3;
inline constexpr DISPID kElement = 4;
inline constexpr DISPID kProperty = 5;
inline constexpr DISPID kUpdateObject = 6;
inline constexpr DISPID kReset = 7;
inline constexpr DISPID kReadObject = 8;
inline constexpr DISPID kName = 0x66;
inline constexpr DISPID kShowProperties = 0x140;
}  // namespace field_dispid

namespace label_control {

class Pindrel;

inline constexpr auto kPDDataFieldEntries = [] {
  namespace pc = platform::com;
  namespace d = field_dispid;
  using I = IPDDataField;
  return pc::MemberRows(
      pc::DispProperty<&I::get_Exclude, &I::put_Exclude, VT_BOOL>(u"Exclude", d::kExclude),
      pc::DispProperty<&I::get_Name, &I::put_Name, VT_BSTR>(u"Name", d::kName),
      pc::DispProperty<&I::get_Size, &I::put_Size, VT_I4>(u"Size", d::kSize),
      pc::DispProperty<&I::get_Type, &I::put_Type, VT_I4>(u"Type", d::kType),
      pc::DispProperty<&I::get_Element, &I::put_Element, VT_BSTR>(u"Element", d::kElement),
      pc::DispProperty<&I::get_Property, &I::put_Property, VT_BSTR>(u"Property", d::kProperty),
      pc::DispMethod<&I::UpdateObject, pc::In(VT_DISPATCH)>(u"UpdateObject", d::kUpdateObject),
      pc::DispMethod<&I::Reset>(u"Reset", d::kReset),
      pc::DispMethod<&I::ReadObject, pc::In(VT_DISPATCH)>(u"ReadObject", d::kReadObject),
      pc::DispProperty<&I::get_Value, &I::put_Value, VT_VARIANT>(u"Value", d::kValue),
      pc::DispMethod<&I::ShowProperties>(u"ShowProperties", d::kShowProperties));
}();
inline constexpr platform::com::MemberTable kPDDataFieldTable{IPDDataField::kIid,
                                                              kPDDataFieldEntries};
static_assert(kPDDataFieldTable.Problem() == nullptr);

// The field types, in the order of the pages' type lists.
struct FieldType {
  VARTYPE vt;
  const char16_t* name;
  LONG defaultSize;
};
inline constexpr int kFieldTypeCount = 13;
inline constexpr FieldType kFieldTypes[kFieldTypeCount + 1] = {
    {VT_EMPTY, u"Empty", 0},   {VT_UI1, u"Byte", 1},      {VT_I2, u"Short", 2},
    {VT_I4, u"Int", 4},        {VT_R4, u"Float", 4},      {VT_R8, u"Double", 8},
    {VT_BOOL, u"Boolean", 2},  {VT_CY, u"Currency", 8},   {VT_DATE, u"Date", 8},
    {VT_BSTR, u"String", 255}, {VT_I1, u"SByte", 1},      {VT_UI2, u"UShort", 2},
    {VT_UI4, u"UInt", 4},      {VT_EMPTY, nullptr, 0}};

// The first row of the type, null when the table has none.
const FieldType* FindFieldType(VARTYPE vt);
// The row after type (null at the end).
const FieldType* NextFieldType(const FieldType* type);
// Row of a VARTYPE, -1 when absent; VARTYPE of a row, -1 outside 0..12.
int FieldTypeToRow(VARTYPE vt);
int RowToFieldType(int row);

// A new field of the control (null allowed: detached); *out receives its IDispatch with one
// reference.
HRESULT CreateDataField(Pindrel* control, IDispatch** out);

}  // namespace label_control
