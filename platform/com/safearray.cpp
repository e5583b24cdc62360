#include "platform/com/safearray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/com/dispatch.h"

namespace {

// Largest data block an array may hold.
constexpr std::size_t kMaxDataBytes = std::numeric_limits<ULONG>::max();
constexpr ULONG kMaxLocks = 0xFFFF;

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    case VT_BSTR: return sizeof(BSTR);
    case VT_UNKNOWN: case VT_DISPATCH: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    case VT_VARIANT: return FADF_VARIANT;
    default: return 0;
  }
}

// The bounds as stored: entry 0 is the last (rightmost) dimension. Reached through a pointer so
// the declared length of one does not limit the index.
SAFEARRAYBOUND* Bounds(SAFEARRAY* a) { return a->rgsabound; }
// The bound of a 1-based dimension counted from the left.
SAFEARRAYBOUND& BoundOf(SAFEARRAY* a, UINT dim) { return Bounds(a)[a->cDims - dim]; }

bool ElementCount(SAFEARRAY* a, std::size_t* count) {
  std::size_t n = 1;
  for (UINT i = 0; i < a->cDims; ++i) {
    std::size_t c = Bounds(a)[i].cElements;
    if (c != 0 && n > kMaxDataBytes / c) return false;
    n *= c;
  }
  *count = n;
  return true;
}

// Frees what the elements [from, to) own and zeroes them.
void ClearElements(SAFEARRAY* a, std::size_t from, std::size_t to) {
  auto* data = static_cast<char*>(a->pvData);
  if (data == nullptr) return;
  for (std::size_t i = from; i < to; ++i) {
    char* p = data + i * a->cbElements;
    switch (a->vt) {
      case VT_BSTR: {
        BSTR b;
        std::memcpy(&b, p, sizeof b);
        SysFreeString(b);
        break;
      }
      case VT_UNKNOWN:
      case VT_DISPATCH: {
        IUnknown* u;
        std::memcpy(&u, p, sizeof u);
        if (u) u->Release();
        break;
      }
      case VT_VARIANT:
        VariantClear(reinterpret_cast<VARIANT*>(p));
        break;
      default:
        break;
    }
  }
  if (to > from) std::memset(data + from * a->cbElements, 0, (to - from) * a->cbElements);
}

std::size_t DescriptorSize(UINT dims) {
  return sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
}

// The element offset of the indices (leftmost first), or DISP_E_BADINDEX.
HRESULT OffsetOf(SAFEARRAY* a, const LONG* indices, std::size_t* offset) {
  std::size_t index = 0;
  std::size_t stride = 1;
  for (UINT d = 1; d <= a->cDims; ++d) {
    const SAFEARRAYBOUND& b = BoundOf(a, d);
    long long rel = static_cast<long long>(indices[d - 1]) - b.lLbound;
    if (rel < 0 || rel >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
    index += static_cast<std::size_t>(rel) * stride;
    stride *= b.cElements;
  }
  *offset = index * a->cbElements;
  return S_OK;
}

// Copies one element from src to dst (dst holds nothing owned).
HRESULT CopyElement(VARTYPE vt, ULONG size, const void* src, void* dst) {
  switch (vt) {
    case VT_BSTR: {
      BSTR from;
      std::memcpy(&from, src, sizeof from);
      BSTR to = nullptr;
      if (from) {
        to = SysAllocStringByteLen(reinterpret_cast<const char*>(from), SysStringByteLen(from));
        if (to == nullptr) return E_OUTOFMEMORY;
      }
      std::memcpy(dst, &to, sizeof to);
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* u;
      std::memcpy(&u, src, sizeof u);
      if (u) u->AddRef();
      std::memcpy(dst, &u, sizeof u);
      return S_OK;
    }
    case VT_VARIANT: {
      auto* to = static_cast<VARIANT*>(dst);
      VariantInit(to);
      return VariantCopy(to, static_cast<const VARIANT*>(src));
    }
    default:
      std::memcpy(dst, src, size);
      return S_OK;
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  const ULONG size = ElementSize(vt);
  if (size == 0 || dims == 0 || dims > 0xFFFF || bounds == nullptr) return nullptr;
  SAFEARRAY* a = static_cast<SAFEARRAY*>(std::calloc(1, DescriptorSize(dims)));
  if (a == nullptr) return nullptr;
  a->cDims = static_cast<USHORT>(dims);
  a->fFeatures = FeaturesOf(vt);
  a->cbElements = size;
  a->vt = vt;
  for (UINT d = 1; d <= dims; ++d) BoundOf(a, d) = bounds[d - 1];
  std::size_t count = 0;
  if (!ElementCount(a, &count) || count > kMaxDataBytes / size) {
    std::free(a);
    return nullptr;
  }
  if (count > 0) {
    a->pvData = std::calloc(count, size);
    if (a->pvData == nullptr) {
      std::free(a);
      return nullptr;
    }
  }
  return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lbound, ULONG count) {
  SAFEARRAYBOUND bound{count, lbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  std::size_t count = 0;
  ElementCount(array, &count);
  ClearElements(array, 0, count);
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* src, SAFEARRAY** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (src == nullptr) return S_OK;
  SAFEARRAY* a = static_cast<SAFEARRAY*>(std::malloc(DescriptorSize(src->cDims)));
  if (a == nullptr) return E_OUTOFMEMORY;
  std::memcpy(a, src, DescriptorSize(src->cDims));
  a->cLocks = 0;
  a->pvData = nullptr;
  std::size_t count = 0;
  ElementCount(src, &count);
  if (count > 0 && src->pvData != nullptr) {
    a->pvData = std::calloc(count, src->cbElements);
    if (a->pvData == nullptr) {
      std::free(a);
      return E_OUTOFMEMORY;
    }
    const auto* from = static_cast<const char*>(src->pvData);
    auto* to = static_cast<char*>(a->pvData);
    for (std::size_t i = 0; i < count; ++i) {
      HRESULT hr = CopyElement(src->vt, src->cbElements, from + i * src->cbElements,
                               to + i * src->cbElements);
      if (FAILED(hr)) {
        ClearElements(a, 0, i);
        std::free(a->pvData);
        std::free(a);
        return hr;
      }
    }
  }
  *out = a;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (array == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = array->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* out) {
  if (array == nullptr || out == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *out = BoundOf(array, dim).lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* out) {
  if (array == nullptr || out == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = BoundOf(array, dim);
  // Wraps as Windows does for bounds that do not fit.
  *out = static_cast<LONG>(static_cast<ULONG>(b.lLbound) + b.cElements - 1u);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks >= kMaxLocks) return E_UNEXPECTED;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(array);
  if (FAILED(hr)) return hr;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** out) {
  if (array == nullptr || indices == nullptr || out == nullptr) return E_INVALIDARG;
  std::size_t offset = 0;
  HRESULT hr = OffsetOf(array, indices, &offset);
  if (FAILED(hr)) return hr;
  *out = static_cast<char*>(array->pvData) + offset;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* out) {
  if (array == nullptr || indices == nullptr || out == nullptr) return E_INVALIDARG;
  std::size_t offset = 0;
  HRESULT hr = OffsetOf(array, indices, &offset);
  if (FAILED(hr)) return hr;
  SafeArrayLock(array);
  hr = CopyElement(array->vt, array->cbElements, static_cast<char*>(array->pvData) + offset, out);
  SafeArrayUnlock(array);
  return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value) {
  if (array == nullptr || indices == nullptr) return E_INVALIDARG;
  std::size_t offset = 0;
  HRESULT hr = OffsetOf(array, indices, &offset);
  if (FAILED(hr)) return hr;
  char* slot = static_cast<char*>(array->pvData) + offset;
  switch (array->vt) {
    case VT_BSTR: {
      // value is the BSTR itself.
      BSTR from = static_cast<BSTR>(value);
      BSTR to = nullptr;
      if (from) {
        to = SysAllocStringByteLen(reinterpret_cast<const char*>(from), SysStringByteLen(from));
        if (to == nullptr) return E_OUTOFMEMORY;
      }
      BSTR old;
      std::memcpy(&old, slot, sizeof old);
      std::memcpy(slot, &to, sizeof to);
      SysFreeString(old);
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      // value is the interface pointer itself.
      IUnknown* u = array->vt == VT_DISPATCH
                        ? static_cast<IUnknown*>(static_cast<IDispatch*>(value))
                        : static_cast<IUnknown*>(value);
      if (u) u->AddRef();
      IUnknown* old;
      std::memcpy(&old, slot, sizeof old);
      std::memcpy(slot, &u, sizeof u);
      if (old) old->Release();
      return S_OK;
    }
    case VT_VARIANT:
      if (value == nullptr) return E_INVALIDARG;
      return VariantCopy(reinterpret_cast<VARIANT*>(slot), static_cast<const VARIANT*>(value));
    default:
      if (value == nullptr) return E_INVALIDARG;
      std::memcpy(slot, value, array->cbElements);
      return S_OK;
  }
}

HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* newBound) {
  if (array == nullptr || newBound == nullptr) return E_INVALIDARG;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  std::size_t oldCount = 0;
  ElementCount(array, &oldCount);
  // Elements per step of the last dimension.
  std::size_t inner = 1;
  for (UINT i = 1; i < array->cDims; ++i) inner *= Bounds(array)[i].cElements;
  std::size_t newCount = 0;
  if (newBound->cElements != 0 &&
      (inner > kMaxDataBytes / newBound->cElements ||
       inner * newBound->cElements > kMaxDataBytes / array->cbElements))
    return E_OUTOFMEMORY;
  newCount = inner * newBound->cElements;
  if (newCount < oldCount) ClearElements(array, newCount, oldCount);
  if (newCount != oldCount) {
    if (newCount == 0) {
      std::free(array->pvData);
      array->pvData = nullptr;
    } else {
      void* data = std::realloc(array->pvData, newCount * array->cbElements);
      if (data == nullptr) {
        // A smaller block that cannot be had leaves the larger one in use.
        if (newCount > oldCount) return E_OUTOFMEMORY;
      } else {
        array->pvData = data;
        if (newCount > oldCount)
          std::memset(static_cast<char*>(data) + oldCount * array->cbElements, 0,
                      (newCount - oldCount) * array->cbElements);
      }
    }
  }
  Bounds(array)[0] = *newBound;
  return S_OK;
}
