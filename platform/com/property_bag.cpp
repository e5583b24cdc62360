#include "platform/com/property_bag.h"

#include <map>
#include <new>
#include <string>

#include "platform/com/platform_object.h"

namespace {

using platform::com::Variant;

// Case folding of property names: ASCII and Latin-1 letters.
char16_t Fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  return c;
}

struct NoCaseLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      char16_t x = Fold(a[i]), y = Fold(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

class MemoryPropertyBag final : public platform::com::PlatformObject<IPropertyBag> {
 public:
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    if (name == nullptr || value == nullptr) return E_POINTER;
    auto it = values_.find(std::u16string(name));
    if (it == values_.end()) return E_INVALIDARG;
    // On entry value holds only the wanted type.
    const VARTYPE wanted = value->vt;
    Variant result;
    HRESULT hr = wanted == VT_EMPTY ? VariantCopy(&result, &it->second)
                                    : VariantChangeType(&result, &it->second, 0, wanted);
    if (FAILED(hr)) return hr;
    *value = result.Detach();
    return S_OK;
  }

  HRESULT Write(LPCOLESTR name, VARIANT* value) override {
    if (name == nullptr || value == nullptr) return E_POINTER;
    Variant copy;
    HRESULT hr = VariantCopyInd(&copy, value);
    if (FAILED(hr)) return hr;
    auto [it, inserted] = values_.try_emplace(std::u16string(name));
    it->second = std::move(copy);
    return S_OK;
  }

 private:
  std::map<std::u16string, Variant, NoCaseLess> values_;
};

}  // namespace

namespace platform::com {

HRESULT CreateMemoryPropertyBag(IPropertyBag** out) {
  if (out == nullptr) return E_POINTER;
  *out = new (std::nothrow) MemoryPropertyBag();
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace platform::com
