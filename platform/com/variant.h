#pragma once
// VARIANT: the automation value, with OLE's conversion rules (locale-neutral).
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IDispatch;
struct SAFEARRAY;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
  };
};
using VARIANTARG = VARIANT;

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

void VariantInit(VARIANT* v);
// Frees what the value owns (BSTR, interface reference, array) and leaves VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// Deep copy: BSTRs and arrays are duplicated, interface references added.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// As VariantCopy, with by-reference values replaced by what they point to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Converts src to the type vt into dest (dest may equal src). Numbers and dates are locale-neutral:
// "C" numbers, ISO-like dates ("YYYY-MM-DD HH:MM:SS"), booleans "True"/"False" with
// VARIANT_ALPHABOOL and "-1"/"0" without; floating point to integer rounds half to even;
// VT_NULL to anything fails with DISP_E_TYPEMISMATCH; VT_EMPTY gives 0 or "". An object is
// replaced by its default member (DISPID_VALUE) unless VARIANT_NOVALUEPROP is given.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID lcid, USHORT flags, VARTYPE vt);

namespace platform::com {

// Copies src into dest with by-reference values dereferenced and objects replaced by the value
// of their default member (DISPID_VALUE, property get), repeatedly, at most maxDepth times; an
// object still left after that fails with DISP_E_TYPEMISMATCH. dest is cleared first.
HRESULT ResolveDefaultValue(VARIANT* dest, const VARIANT* src, int maxDepth = 16);

// Owning VARIANT holder.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(const Variant& o) : Variant() { VariantCopy(this, &o); }
  Variant(Variant&& o) noexcept : VARIANT(o) { VariantInit(&o); }
  Variant& operator=(const Variant& o) {
    if (this != &o) VariantCopy(this, &o);
    return *this;
  }
  Variant& operator=(Variant&& o) noexcept {
    if (this != &o) {
      VariantClear(this);
      static_cast<VARIANT&>(*this) = o;
      VariantInit(&o);
    }
    return *this;
  }
  ~Variant() { VariantClear(this); }

  static Variant I4(LONG v);
  static Variant I2(SHORT v);
  static Variant R8(double v);
  static Variant Bool(bool v);
  static Variant Date(DATE v);
  static Variant Str(std::u16string_view v);
  static Variant Str(const char* utf8);
  static Variant Null();
  static Variant Error(SCODE code);
  static Variant Dispatch(IDispatch* d);  // adds a reference

  // Leaves VT_EMPTY and hands over the value.
  VARIANT Detach();
};

}  // namespace platform::com
