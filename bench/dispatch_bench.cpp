// IDispatch::Invoke by member name: with GetIDsOfNames on every call, and with the dispid looked up
// once. Items per second are calls per second.
#include <benchmark/benchmark.h>

#include "platform/dispatch/dispatch_impl.h"

namespace {

using namespace platform::com;

struct IBench : IDispatch {
  static constexpr IID kIid{0x5B1E0C00, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x10}};
  using Base = IDispatch;
  virtual HRESULT get_Width(LONG* out) = 0;
  virtual HRESULT put_Width(LONG v) = 0;
  virtual HRESULT get_Caption(BSTR* out) = 0;
  virtual HRESULT put_Caption(BSTR v) = 0;
  virtual HRESULT Move(LONG x, LONG y, VARIANT z, LONG* out) = 0;

 protected:
  // Protected and not virtual: the object can't be deleted through an interface pointer, so its
  // life is ended by releasing references.
  ~IBench() = default;
};

// A table the size of an element interface; the members called sit at its end, so a lookup by
// name walks all of it.
template <int N>
constexpr MemberEntry Filler(const char16_t* name) {
  // N only makes the ids distinct. The fillers take 100 to 129, clear of the ids 1 to 3 of the
  // members that are called, and they all lead to the same getter.
  return DispGet<&IBench::get_Width, Retval(VT_I4)>(name, 100 + N);
}
constexpr MemberEntry kBenchEntries[] = {
    Filler<0>(u"X"),           Filler<1>(u"Y"),          Filler<2>(u"Height"),
    Filler<3>(u"FontFace"),    Filler<4>(u"FontSize"),   Filler<5>(u"Bold"),
    Filler<6>(u"Itallic"),     Filler<7>(u"Underline"),  Filler<8>(u"Orientation"),
    Filler<9>(u"Color"),       Filler<10>(u"HAlignment"), Filler<11>(u"VAlignment"),
    Filler<12>(u"Charset"),    Filler<13>(u"Text"),      Filler<14>(u"Name"),
    Filler<15>(u"Index"),      Filler<16>(u"Selected"),  Filler<17>(u"Locked"),
    Filler<18>(u"Visible"),    Filler<19>(u"Printable"), Filler<20>(u"Href"),
    Filler<21>(u"Src"),        Filler<22>(u"Dst"),       Filler<23>(u"PostResult"),
    Filler<24>(u"ObjectState"), Filler<25>(u"CodePage"), Filler<26>(u"Opaque"),
    Filler<27>(u"BackColor"),  Filler<28>(u"WordWrap"),  Filler<29>(u"Frame"),
    DispGet<&IBench::get_Width, Retval(VT_I4)>(u"Width", 1),
    DispPut<&IBench::put_Width, In(VT_I4)>(u"Width", 1),
    DispGet<&IBench::get_Caption, Retval(VT_BSTR)>(u"Caption", 2),
    DispPut<&IBench::put_Caption, In(VT_BSTR)>(u"Caption", 2),
    DispMethod<&IBench::Move, In(VT_I4), In(VT_I4), Optional(), Retval(VT_I4)>(u"Move", 3),
};
constexpr MemberTable kBenchTable{IBench::kIid, kBenchEntries};
// A malformed table stops the build here instead of failing at the first call.
static_assert(kBenchTable.Problem() == nullptr);

// The methods do next to nothing, so the measured time is mostly that of the dispatch. The
// template base routes Invoke to them through the table.
class BenchObject : public ComObject<DispatchImpl<IBench, kBenchTable>> {
 public:
  HRESULT get_Width(LONG* out) override {
    *out = width_;
    return S_OK;
  }
  HRESULT put_Width(LONG v) override {
    width_ = v;
    return S_OK;
  }
  // Returns a new string on each call, which the caller must free.
  HRESULT get_Caption(BSTR* out) override {
    *out = SysAllocString(u"caption");
    return S_OK;
  }
  // The string is ignored, so no copy of it adds to the cost of the call.
  HRESULT put_Caption(BSTR) override { return S_OK; }
  // The third parameter is accepted and ignored; the result is the sum of the first two.
  HRESULT Move(LONG x, LONG y, VARIANT, LONG* out) override {
    *out = x + y;
    return S_OK;
  }

 private:
  LONG width_ = 0;
};

// The caller gives the arguments last parameter first. A put has exactly one named argument, the
// new value, marked with DISPID_PROPERTYPUT; gets and method calls have none.
HRESULT InvokeById(IDispatch* d, DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
  DISPPARAMS params{args, put ? &named : nullptr, count, put ? 1u : 0u};
  return d->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, result, nullptr, nullptr);
}

DISPID Lookup(IDispatch* d, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // Stays at this value when the name is unknown, so an invoke with it fails instead of reaching
  // some other member.
  DISPID id = DISPID_UNKNOWN;
  d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  return id;
}

// A property get by name; cached looks the dispid up once.
void BM_GetProperty(benchmark::State& state, bool cached) {
  // A new object already carries its creator's reference; adopting it takes that one over without
  // adding another.
  auto object = ComPtr<BenchObject>::Adopt(new BenchObject);
  IDispatch* d = object.Get();
  // The table spells this name Width, so the lookup has to ignore case. This first lookup is
  // untimed and is the only one in the cached variant.
  DISPID id = Lookup(d, u"width");
  for (auto _ : state) {
    if (!cached) id = Lookup(d, u"width");
    // A new result for each call, so clearing it is timed along with the call.
    Variant result;
    benchmark::DoNotOptimize(InvokeById(d, id, DISPATCH_PROPERTYGET, nullptr, 0, &result));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_GetProperty, by_name, false);
BENCHMARK_CAPTURE(BM_GetProperty, cached_dispid, true);

// A method with two coerced arguments and a missing optional one.
void BM_CallMethod(benchmark::State& state, bool cached) {
  auto object = ComPtr<BenchObject>::Adopt(new BenchObject);
  IDispatch* d = object.Get();
  DISPID id = Lookup(d, u"MOVE");
  // Both arguments need converting to a 32-bit integer: the string "20" becomes y = 20 and the
  // 16-bit 10 becomes x = 10, so Move returns 30. The optional z is simply left out, and the count
  // passed is 2. The variants are built once and reused, which keeps their allocation out of the
  // timing.
  Variant args[2] = {Variant::Str(u"20"), Variant::I2(10)};  // y, x: reversed
  for (auto _ : state) {
    if (!cached) id = Lookup(d, u"MOVE");
    Variant result;
    benchmark::DoNotOptimize(InvokeById(d, id, DISPATCH_METHOD, args, 2, &result));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_CallMethod, by_name, false);
BENCHMARK_CAPTURE(BM_CallMethod, cached_dispid, true);

// A string property write: the BSTR goes through unconverted.
void BM_PutString(benchmark::State& state, bool cached) {
  auto object = ComPtr<BenchObject>::Adopt(new BenchObject);
  IDispatch* d = object.Get();
  DISPID id = Lookup(d, u"Caption");
  // The string is allocated once, before the loop, so the caller's side adds no allocation to the
  // timed puts.
  Variant value = Variant::Str(u"a caption text");
  for (auto _ : state) {
    if (!cached) id = Lookup(d, u"Caption");
    // A put returns nothing, hence the null result pointer.
    benchmark::DoNotOptimize(InvokeById(d, id, DISPATCH_PROPERTYPUT, &value, 1, nullptr));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_PutString, by_name, false);
BENCHMARK_CAPTURE(BM_PutString, cached_dispid, true);

}  // namespace
