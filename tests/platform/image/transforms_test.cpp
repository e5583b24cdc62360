// The pixel transforms against values worked out by hand.
#include <gtest/gtest.h>

#include <functional>

#include "platform/image/picture.h"
#include "tests/platform/image/image_test_support.h"

using namespace image_test;
using namespace platform::image;

namespace {

Pixel Grey(int v, int a = 255) { return MakePixel(v, v, v, a); }

Picture Row(std::vector<Pixel> px) {
  const int n = static_cast<int>(px.size());
  return Make(n, 1, std::move(px));
}

constexpr Pixel A = MakePixel(1, 2, 3), B = MakePixel(4, 5, 6), C = MakePixel(7, 8, 9),
                D = MakePixel(10, 11, 12), E = MakePixel(13, 14, 15), F = MakePixel(16, 17, 18);

}  // namespace

TEST(ImageTransform, GeometryMovesEveryPixel) {
  // 3 x 2:  A B C
  //         D E F
  const Picture source = Make(3, 2, {A, B, C, D, E, F});
  struct Case {
    const char* name;
    std::function<bool(Picture&)> run;
    int width, height;
    std::vector<Pixel> pixels;
  };
  const std::vector<Case> cases = {
      {"mirror", &Picture::Mirror, 3, 2, {C, B, A, F, E, D}},
      {"flip", &Picture::Flip, 3, 2, {D, E, F, A, B, C}},
      {"rotate right", &Picture::RotateRight, 2, 3, {D, A, E, B, F, C}},
      {"rotate left", &Picture::RotateLeft, 2, 3, {C, F, B, E, A, D}},
      {"rotate 180", &Picture::Rotate180, 3, 2, {F, E, D, C, B, A}},
      {"nearest to 6 x 2", [](Picture& p) { return p.Resample(6, 2, 0); }, 6, 2,
       {A, A, B, B, C, C, D, D, E, E, F, F}},
      {"nearest to 3 x 1", [](Picture& p) { return p.Resample(3, 1, 0); }, 3, 1, {A, B, C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = source;
    ASSERT_TRUE(c.run(p)) << p.LastError();
    EXPECT_EQ(p.Width(), c.width);
    EXPECT_EQ(p.Height(), c.height);
    EXPECT_EQ(p.Pixels(), c.pixels);
  }
}

TEST(ImageTransform, ResamplingInterpolatesAndAverages) {
  struct Case {
    const char* name;
    Picture source;
    int width, height;
    std::vector<Pixel> pixels;
  };
  const std::vector<Case> cases = {
      // Enlarging: centres at -0.25 (edge), 0.25, 0.75, 1.25 (edge) of the source.
      {"2 to 4", Row({Grey(0), Grey(255)}), 4, 1, {Grey(0), Grey(64), Grey(191), Grey(255)}},
      // Reducing by two averages pairs; alpha is filtered like a colour.
      {"4 to 2", Row({Grey(0), Grey(100), Grey(200), Grey(230, 0)}), 2, 1, {Grey(50), Grey(215, 128)}},
      // 3 to 2: the output pixels cover [0, 1.5) and [1.5, 3) of the source.
      {"3 to 2", Row({Grey(0), Grey(90), Grey(210)}), 2, 1, {Grey(30), Grey(170)}},
      {"2 x 2 to 1 x 1", Make(2, 2, {Grey(0), Grey(40), Grey(80), Grey(120)}), 1, 1, {Grey(60)}},
      {"column 1 x 2 to 1 x 4", Make(1, 2, {Grey(0), Grey(255)}), 1, 4,
       {Grey(0), Grey(64), Grey(191), Grey(255)}},
      // 4 x 4 to 2 x 2: each output pixel is the mean of its 2 x 2 block.
      {"4 x 4 to 2 x 2",
       Make(4, 4, {Grey(0), Grey(8), Grey(100), Grey(104),
                   Grey(16), Grey(24), Grey(108), Grey(112),
                   Grey(200), Grey(200), Grey(40), Grey(0),
                   Grey(200), Grey(204), Grey(0), Grey(0)}),
       2, 2, {Grey(12), Grey(106), Grey(201), Grey(10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = c.source;
    ASSERT_TRUE(p.Resample(c.width, c.height)) << p.LastError();
    EXPECT_EQ(p.Width(), c.width);
    EXPECT_EQ(p.Height(), c.height);
    EXPECT_EQ(p.Pixels(), c.pixels);
  }
}

TEST(ImageTransform, ResamplingKeepsAFlatPictureFlatAtAnySize) {
  const Pixel colour = MakePixel(37, 140, 251, 90);
  const std::pair<int, int> sizes[] = {{3, 11}, {13, 2}, {1, 1}, {40, 40}, {7, 5}, {2, 19}};
  for (auto [w, h] : sizes) {
    Picture p;
    ASSERT_TRUE(p.Create(7, 5, colour));
    ASSERT_TRUE(p.Resample(w, h)) << p.LastError();
    EXPECT_EQ(p.Pixels(), std::vector<Pixel>(static_cast<std::size_t>(w) * h, colour)) << w << " x " << h;
  }
}

TEST(ImageTransform, ColourOperationsGiveTheWorkedValues) {
  struct Case {
    const char* name;
    std::function<bool(Picture&)> run;
    std::vector<Pixel> in, out;
  };
  const std::vector<Case> cases = {
      {"negative keeps alpha", &Picture::Negative, {MakePixel(10, 20, 30, 200)},
       {MakePixel(245, 235, 225, 200)}},
      // 255 * (64 / 255) ^ (1 / 2) = 127.75.
      {"gamma 2", [](Picture& p) { return p.Gamma(2.0); }, {Grey(64), Grey(0), Grey(255)},
       {Grey(128), Grey(0), Grey(255)}},
      // 255 * (128 / 255) ^ 2 = 64.25.
      {"gamma 0.5", [](Picture& p) { return p.Gamma(0.5); }, {Grey(128)}, {Grey(64)}},
      {"gamma 1", [](Picture& p) { return p.Gamma(1.0); }, {A, F}, {A, F}},
      {"brightness 128", [](Picture& p) { return p.Light(128, 0); }, {Grey(100), Grey(200)},
       {Grey(228), Grey(255)}},
      {"brightness -255", [](Picture& p) { return p.Light(-255, 0); }, {Grey(250)}, {Grey(0)}},
      // (100 - 128) * 1.5 + 128 = 86; (200 - 128) * 1.5 + 128 = 236.
      {"contrast 50", [](Picture& p) { return p.Light(0, 50); }, {Grey(100), Grey(200)},
       {Grey(86), Grey(236)}},
      {"contrast -100", [](Picture& p) { return p.Light(0, -100); }, {Grey(0), Grey(255)},
       {Grey(128), Grey(128)}},
      // (c - 128) * 1.2 + 138: -120 + 138, 0 + 138, 120 + 138 kept at 255.
      {"light 10, 20", [](Picture& p) { return p.Light(10, 20); }, {MakePixel(28, 128, 228)},
       {MakePixel(18, 138, 255)}},
      // Mid grey, hue 0 (red), full saturation: lightness 128/255 gives (255, 1, 1); a quarter
      // of that blended: 0.25 * 255 + 0.75 * 128 = 159.75, 0.25 + 96 = 96.25.
      {"colorize red", [](Picture& p) { return p.Colorize(0, 255, 1.0); }, {Grey(128, 7)},
       {MakePixel(255, 1, 1, 7)}},
      {"colorize blended", [](Picture& p) { return p.Colorize(0, 255, 0.25); }, {Grey(128)},
       {MakePixel(160, 96, 96)}},
      {"colorize keeps white and black", [](Picture& p) { return p.Colorize(85, 200, 1.0); },
       {Grey(255), Grey(0)}, {Grey(255), Grey(0)}},
      {"colorize without saturation gives grey", [](Picture& p) { return p.Colorize(40, 0, 1.0); },
       {MakePixel(200, 100, 0)}, {Grey(100)}},
      {"shift", [](Picture& p) { return p.ShiftRGB(10, -20, 255); }, {MakePixel(250, 10, 0, 9)},
       {MakePixel(255, 0, 255, 9)}},
      // (299 R + 587 G + 114 B) / 1000: 76.245, 149.685, 29.07.
      {"grey", &Picture::GrayScale, {MakePixel(255, 0, 0), MakePixel(0, 255, 0), MakePixel(0, 0, 255, 3)},
       {Grey(76), Grey(150), Grey(29, 3)}},
      {"threshold 100", [](Picture& p) { return p.Threshold(100); }, {Grey(100), Grey(101)},
       {Grey(0), Grey(255)}},
      {"threshold 0", [](Picture& p) { return p.Threshold(0); }, {Grey(0), Grey(1)}, {Grey(0), Grey(255)}},
      {"threshold 255", [](Picture& p) { return p.Threshold(255); }, {Grey(255)}, {Grey(0)}},
      // Floyd-Steinberg: 100 goes black and passes 7/16 of 100 on: 143 goes white.
      {"Floyd-Steinberg", [](Picture& p) { return p.Dither(0); }, {Grey(100), Grey(100)},
       {Grey(0), Grey(255)}},
      {"noise 0", [](Picture& p) { return p.Noise(0); }, {A, B}, {A, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = Row(c.in);
    ASSERT_TRUE(c.run(p)) << p.LastError();
    EXPECT_EQ(p.Pixels(), c.out);
    EXPECT_EQ(p.LastError(), "");
  }
}

TEST(ImageTransform, DitheringGivesBlackAndWhiteInTheRightProportion) {
  for (int method = 0; method <= 7; ++method) {
    SCOPED_TRACE(method);
    for (int grey : {0, 64, 128, 255}) {
      Picture p;
      ASSERT_TRUE(p.Create(32, 32, Grey(grey)));
      ASSERT_TRUE(p.Dither(method)) << p.LastError();
      int white = 0;
      for (Pixel px : p.Pixels()) {
        ASSERT_TRUE(px == Grey(0) || px == Grey(255));
        white += px == Grey(255);
      }
      // The share of white pixels follows the grey.
      EXPECT_NEAR(white / 1024.0, grey / 255.0, 0.06) << "grey " << grey;
    }
  }
  // The 4 x 4 Bayer cell thresholds are 8, 24, ..., 248: mid grey lights exactly half.
  Picture p;
  ASSERT_TRUE(p.Create(4, 4, Grey(128)));
  ASSERT_TRUE(p.Dither(1));
  int white = 0;
  for (Pixel px : p.Pixels()) white += px == Grey(255);
  EXPECT_EQ(white, 8);
}

TEST(ImageTransform, NoiseIsBoundedAndRepeatable) {
  Picture a, b;
  ASSERT_TRUE(a.Create(64, 64, Grey(128)));
  ASSERT_TRUE(b.Create(64, 64, Grey(128)));
  ASSERT_TRUE(a.Noise(20));
  ASSERT_TRUE(b.Noise(20));
  EXPECT_EQ(a.Pixels(), b.Pixels());
  long sum = 0;
  int changed = 0;
  for (Pixel px : a.Pixels()) {
    ASSERT_GE(RedOf(px), 118);
    ASSERT_LE(RedOf(px), 138);
    ASSERT_EQ(RedOf(px), GreenOf(px));
    ASSERT_EQ(RedOf(px), BlueOf(px));
    sum += RedOf(px);
    changed += RedOf(px) != 128;
  }
  EXPECT_NEAR(sum / 4096.0, 128.0, 1.0);
  EXPECT_GT(changed, 3000);
}

TEST(ImageTransform, BadArgumentsAndEmptyPicturesFailAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<bool(Picture&)> run;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"gamma 0", [](Picture& p) { return p.Gamma(0); }, "the gamma factor must be above 0"},
      {"gamma -1", [](Picture& p) { return p.Gamma(-1); }, "the gamma factor must be above 0"},
      {"noise 256", [](Picture& p) { return p.Noise(256); }, "the noise level must be 0 to 255"},
      {"brightness 256", [](Picture& p) { return p.Light(256, 0); }, "the brightness must be -255 to 255"},
      {"contrast 101", [](Picture& p) { return p.Light(0, 101); }, "the contrast must be -100 to 100"},
      {"hue 256", [](Picture& p) { return p.Colorize(256, 0, 1); }, "the hue and saturation must be 0 to 255"},
      {"saturation -1", [](Picture& p) { return p.Colorize(0, -1, 1); }, "the hue and saturation must be 0 to 255"},
      {"blend 1.5", [](Picture& p) { return p.Colorize(0, 0, 1.5); }, "the blend factor must be 0 to 1"},
      {"shift 256", [](Picture& p) { return p.ShiftRGB(0, 256, 0); }, "the channel shifts must be -255 to 255"},
      {"dither 8", [](Picture& p) { return p.Dither(8); }, "the dither method must be 0 to 7"},
      {"dither -1", [](Picture& p) { return p.Dither(-1); }, "the dither method must be 0 to 7"},
      {"threshold 256", [](Picture& p) { return p.Threshold(256); }, "the threshold must be 0 to 255"},
      {"threshold -1", [](Picture& p) { return p.Threshold(-1); }, "the threshold must be 0 to 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p = Make(2, 1, {A, B});
    EXPECT_FALSE(c.run(p));
    EXPECT_EQ(p.LastError(), c.error);
    EXPECT_EQ(p.Pixels(), (std::vector<Pixel>{A, B}));
  }
  // Every operation fails on an empty picture.
  const std::vector<std::function<bool(Picture&)>> all = {
      [](Picture& p) { return p.Resample(2, 2); }, &Picture::Mirror, &Picture::Flip,
      &Picture::RotateRight, &Picture::Rotate180, &Picture::RotateLeft, &Picture::Negative,
      [](Picture& p) { return p.Gamma(1); }, [](Picture& p) { return p.Noise(1); },
      [](Picture& p) { return p.Light(1, 1); }, [](Picture& p) { return p.Colorize(1, 1, 1); },
      [](Picture& p) { return p.ShiftRGB(1, 1, 1); }, &Picture::GrayScale,
      [](Picture& p) { return p.Dither(0); }, [](Picture& p) { return p.Threshold(1); }};
  for (const auto& run : all) {
    Picture empty;
    EXPECT_FALSE(run(empty));
    EXPECT_EQ(empty.LastError(), "there is no picture");
  }
}
