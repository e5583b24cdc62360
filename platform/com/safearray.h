#pragma once
// SAFEARRAY: bounded arrays of one element type, one or more dimensions.
#include "platform/com/variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  VARTYPE vt;                  // element type
  SAFEARRAYBOUND rgsabound[1];  // cDims entries, stored last dimension first as in Windows
  // Elements are stored with the first index varying fastest.
};

// Supported element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT, VT_I8,
// VT_UI8, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BOOL, VT_ERROR, VT_BSTR, VT_UNKNOWN, VT_DISPATCH,
// VT_VARIANT. Bounds are given leftmost dimension first, as in Windows.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lbound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* src, SAFEARRAY** out);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// dim is 1-based, leftmost first.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* out);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* out);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// indices: one per dimension, leftmost first. Elements are copied in and out (BSTRs duplicated,
// references added, VARIANTs copied).
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* out);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** out);
// Changes the bound of the last dimension (the one whose index varies slowest in memory, so the
// existing elements keep their places); elements cut off are freed, new ones are zeroed.
HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* newBound);
