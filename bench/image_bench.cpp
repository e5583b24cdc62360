// The imaging kit on a 2,000 x 2,000 picture (4 megapixels): decoding JPEG and PNG, drawing
// into a 300 dpi raster, both together, and each transform and the whole transform pipeline.
// Rates are in megapixels of the source picture per second; where Qt draws (on worker threads
// of its own) they are of the wall clock.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/gdi/qt_image_dc.h"
#include "platform/image/picture.h"

namespace {

using platform::image::Picture;

// The product is taken in int before the division: 2000 * 2000 = 4,000,000 fits and gives 4.0, but
// a side above 46,340 would overflow.
constexpr int kSide = 2000;
constexpr double kMegapixels = kSide * kSide / 1e6;

// A photograph-like picture: smooth colour fields with fine detail, which neither codec finds
// trivially small.
const Picture& Source() {
  // Built on the first call and shared from then on. Callers that need to change or draw the
  // picture take their own copy, so each benchmark starts from the same pixels.
  static const Picture picture = [] {
    std::vector<platform::image::Pixel> px(static_cast<std::size_t>(kSide) * kSide);
    std::uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Unsigned arithmetic wraps modulo 2^32, and the fixed seed repeats the same sequence in
        // every run, so the encoded sizes and timings stay comparable.
        seed = seed * 1664525u + 1013904223u;
        // The top three bits give a grain of 0 to 7.
        const int grain = static_cast<int>(seed >> 29);
        // The wave spans 7 to 247, so with the grain red and green stay within 7 to 254.
        const int r = static_cast<int>(127 + 120 * std::sin(x / 150.0)) + grain;
        const int g = static_cast<int>(127 + 120 * std::cos(y / 110.0)) + grain;
        // Diagonal bands 16 pixels wide, without grain. The largest x + y is 3998, giving 249, so
        // the modulo takes effect only with a larger side.
        const int b = (x + y) / 16 % 256;
        px[static_cast<std::size_t>(y) * kSide + x] =
            platform::image::MakePixel(std::min(r, 255), std::min(g, 255), b);
      }
    }
    Picture p;
    p.Assign(kSide, kSide, std::move(px));
    return p;
  }();
  return picture;
}

const std::vector<std::uint8_t>& Encoded(int type) {
  static std::vector<std::uint8_t> jpeg, png;
  // One cached buffer for JPEG and one for every other type, so a third format would need a buffer
  // of its own.
  std::vector<std::uint8_t>& out = type == platform::image::kImageJpeg ? jpeg : png;
  if (out.empty()) {
    // Encode runs on a copy because the shared picture is const.
    Picture p = Source();
    p.Encode(type, out);
  }
  return out;
}

void SetRate(benchmark::State& state) {
  // kIsRate divides the total by the elapsed time: 10 iterations in 2 seconds are 40 megapixels,
  // reported as 20 MP/s. The source size counts even where a stage changes the dimensions.
  state.counters["MP/s"] = benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
}

void BM_Decode(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  // Fetched ahead of the loop, so that a first-time encode is not timed.
  const auto& bytes = Encoded(type);
  state.SetLabel(std::string(platform::image::FormatName(type)) + " " +
                 std::to_string(bytes.size() / 1024) + " KiB");
  for (auto _ : state) {
    Picture p;
    if (!p.Decode(bytes, type)) state.SkipWithError(p.LastError().c_str());
    benchmark::DoNotOptimize(p.Pixels().data());
  }
  SetRate(state);
}
BENCHMARK(BM_Decode)->Arg(platform::image::kImageJpeg)->Arg(platform::image::kImagePng)->Unit(benchmark::kMillisecond);

// Draws into a 100 x 100 mm area at 300 dpi (1181 x 1181 pixels).
void BM_Draw(benchmark::State& state) {
  // The copy and the raster are made once, outside the timing; each iteration draws over the same
  // area.
  Picture p = Source();
  platform::gdi::ImageDC dc(1181, 1181, 300, 300);
  for (auto _ : state) {
    if (!p.Draw(&dc, RECT{0, 0, 1181, 1181})) state.SkipWithError(p.LastError().c_str());
    benchmark::DoNotOptimize(dc.Pixel(10, 10));
  }
  SetRate(state);
}
// Qt draws on worker threads: the benchmark thread's processor time would overstate the rate.
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeAndDraw(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const auto& bytes = Encoded(type);
  platform::gdi::ImageDC dc(1181, 1181, 300, 300);
  state.SetLabel(platform::image::FormatName(type));
  for (auto _ : state) {
    Picture p;
    // A failed decode short-circuits the draw, so LastError belongs to the step that failed.
    if (!p.Decode(bytes, type) || !p.Draw(&dc, RECT{0, 0, 1181, 1181}))
      state.SkipWithError(p.LastError().c_str());
    benchmark::DoNotOptimize(dc.Pixel(10, 10));
  }
  SetRate(state);
}
BENCHMARK(BM_DecodeAndDraw)
    ->Arg(platform::image::kImageJpeg)
    ->Arg(platform::image::kImagePng)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct Stage {
  const char* name;
  // Holds member function pointers and lambdas alike; false means failure, with the reason in the
  // picture's LastError.
  std::function<bool(Picture&)> run;
};

const std::vector<Stage>& Stages() {
  // The position in this list is the benchmark argument: 2 is mirror, 15 is threshold.
  static const std::vector<Stage> stages = {
      {"resample to 1000 x 1000", [](Picture& p) { return p.Resample(1000, 1000); }},
      {"resample to 3000 x 3000", [](Picture& p) { return p.Resample(3000, 3000); }},
      {"mirror", &Picture::Mirror},
      {"flip", &Picture::Flip},
      {"rotate right", &Picture::RotateRight},
      {"negative", &Picture::Negative},
      {"gamma 1.5", [](Picture& p) { return p.Gamma(1.5); }},
      {"noise 20", [](Picture& p) { return p.Noise(20); }},
      {"light 64, 20", [](Picture& p) { return p.Light(64, 20); }},
      {"colorize", [](Picture& p) { return p.Colorize(160, 200, 0.5); }},
      {"shift", [](Picture& p) { return p.ShiftRGB(10, -10, 20); }},
      {"grey", &Picture::GrayScale},
      {"dither Floyd-Steinberg", [](Picture& p) { return p.Dither(0); }},
      {"dither Stucki", [](Picture& p) { return p.Dither(3); }},
      {"dither Bayer 8", [](Picture& p) { return p.Dither(7); }},
      {"threshold", [](Picture& p) { return p.Threshold(128); }},
  };
  return stages;
}

void BM_Transform(benchmark::State& state) {
  const Stage& stage = Stages()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(stage.name);
  for (auto _ : state) {
    // Stages change the picture in place, so each iteration needs a fresh copy; otherwise the
    // second resample to 1000 x 1000 would start from its own result. The pause keeps that copy
    // out of the figure.
    state.PauseTiming();
    Picture p = Source();
    state.ResumeTiming();
    if (!stage.run(p)) state.SkipWithError(p.LastError().c_str());
    benchmark::DoNotOptimize(p.Pixels().data());
  }
  SetRate(state);
}
// Both ends are included and the index is not checked, so the range must change along with the
// list of stages.
BENCHMARK(BM_Transform)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// Every stage of an image element's pipeline, in its order, at full size.
void BM_Pipeline(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Picture p = Source();
    state.ResumeTiming();
    // The chain stops at the first stage that returns false. After the resample the later stages
    // handle 2400 x 1800 = 4.32 megapixels, while the rate still counts 4.
    const bool ok = p.Resample(2400, 1800) && p.Mirror() && p.Flip() && p.RotateRight() &&
                    p.Negative() && p.Gamma(1.2) && p.Noise(10) && p.Light(26, 10) &&
                    p.Colorize(100, 150, 0.5) && p.ShiftRGB(5, -5, 10) && p.GrayScale() &&
                    p.Dither(0) && p.Threshold(128);
    if (!ok) state.SkipWithError(p.LastError().c_str());
    benchmark::DoNotOptimize(p.Pixels().data());
  }
  SetRate(state);
}
BENCHMARK(BM_Pipeline)->Unit(benchmark::kMillisecond);

}  // namespace
