// The image element's transform pipeline on a 2,000 x 2,000 picture (4 megapixels): every
// stage set through the element's properties and run by ApplyTransform, and a downloaded PNG
// decoded with the same settings pending (what the end of a download costs). Rates are in
// megapixels of the source picture per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "label_document/image_element.h"
#include "platform/com/bstr.h"
#include "platform/image/picture.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::image::Picture;

constexpr int kSide = 2000;
constexpr double kMegapixels = kSide * kSide / 1e6;

std::string Bytes(int type) {
  std::vector<platform::image::Pixel> px(static_cast<std::size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      px[static_cast<std::size_t>(y) * kSide + x] = platform::image::MakePixel(
          static_cast<int>(127 + 120 * std::sin(x / 150.0)),
          static_cast<int>(127 + 120 * std::cos(y / 110.0)), (x + y) / 16 % 256);
  Picture p;
  p.Assign(kSide, kSide, std::move(px));
  std::vector<std::uint8_t> out;
  p.Encode(type, out);
  return std::string(out.begin(), out.end());
}

// Every stage on, as the element's properties.
void SetEveryStage(PDImage* e) {
  e->put_TransResizeWidth(2400);
  e->put_TransResizeHeight(1800);
  e->put_TransMirror(VARIANT_TRUE);
  e->put_TransFlip(VARIANT_TRUE);
  e->put_TransRotate(90);
  e->put_TransNegative(VARIANT_TRUE);
  e->put_TransGamma(24);
  e->put_TransNoise(10);
  e->put_TransBrightness(10);
  e->put_TransContrast(10);
  e->put_TransColorizeEffect(50);
  e->put_TransColorizeHue(100);
  e->put_TransColorizeSat(150);
  e->put_TransRedAdjust(5);
  e->put_TransGreenAdjust(-5);
  e->put_TransBlueAdjust(10);
  e->put_TransGray(VARIANT_TRUE);
  e->put_TransDither(1);
  e->put_TransThreshold(128);
}

struct Element {
  Element() {
    RegisterImageClass();
    IDispatch* d = nullptr;
    Bstr name(u"I1");
    host.doc.Elements().CreateElement(kElementImage, name.Get(), &d);
    object = ComPtr<IDispatch>::Adopt(d);
    image = static_cast<PDImage*>(static_cast<IPDImage*>(d));
  }
  DocumentLabelHost host;
  ComPtr<IDispatch> object;
  PDImage* image = nullptr;
};

void SetRate(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

void BM_ElementApplyTransform(benchmark::State& state) {
  static const std::string bmp = Bytes(platform::image::kImageBmp);
  Element e;
  for (auto _ : state) {
    state.PauseTiming();
    e.image->ClearTransform();
    e.image->OnContentDownloaded(bmp, u"image/bmp");
    SetEveryStage(e.image);
    state.ResumeTiming();
    LONG stage = -1;
    e.image->ApplyTransform(&stage);
    if (stage != 0) state.SkipWithError("a stage failed");
  }
  SetRate(state);
}
BENCHMARK(BM_ElementApplyTransform)->Unit(benchmark::kMillisecond);

// Decode and every stage, as at the end of a download.
void BM_ElementDownloadedPng(benchmark::State& state) {
  static const std::string png = Bytes(platform::image::kImagePng);
  Element e;
  SetEveryStage(e.image);
  for (auto _ : state) {
    if (e.image->OnContentDownloaded(png, u"image/png") != ObjectState::kComplete)
      state.SkipWithError("not decoded");
  }
  SetRate(state);
}
BENCHMARK(BM_ElementDownloadedPng)->Unit(benchmark::kMillisecond);

}  // namespace
