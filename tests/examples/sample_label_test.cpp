// The README sample as a user runs it: it prints six labels to a PDF file, and every label's
// border shows on all four sides when the file is viewed at 72, 100, 150, 300 and 600 dpi.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/tool_output.h"

namespace {

using test_support::ShellOutput;

namespace fs = std::filesystem;

struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

Grey Render(const fs::path& pdf, int dpi, const fs::path& dir) {
  const fs::path base = dir / ("page-" + std::to_string(dpi));
  ShellOutput("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile -f 1 -l 1 '" +
              pdf.string() + "' '" + base.string() + "' 2>/dev/null");
  Grey g;
  std::ifstream in(base.string() + ".pgm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> g.width >> g.height >> maxValue;
  in.get();
  if (magic != "P5" || g.width <= 0 || g.height <= 0) return Grey{};
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

class SampleLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ShellOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "pdftoppm is not installed";
    std::string tmpl = (fs::temp_directory_path() / "tessary-sample-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST_F(SampleLabel, BordersShowOnAllFourSidesAtEveryResolution) {
  const fs::path pdf = dir / "labels.pdf";
  // Under LeakSanitizer: fontconfig keeps what it read up to the end of the process, and the
  // drawing layer's own suppression of that is not seen from a library loaded with dlopen.
  const fs::path suppressions = dir / "lsan.supp";
  std::ofstream(suppressions) << "leak:libfontconfig\n";
  int status = -1;
  const std::string out =
      ShellOutput("LSAN_OPTIONS=suppressions='" + suppressions.string() +
                      "' TESSARY_REGISTRY_DIR='" + (dir / "registry").string() +
                      "' '" TESSARY_SAMPLE_PATH "' '" + pdf.string() + "' 2>&1",
                  &status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_NE(out.find("Printed 6 labels"), std::string::npos) << out;

  // A4 with 10 mm page margins: labels of 60 x 30 mm, 5 mm apart, two a row; each body is the
  // label less its 2 mm margins.
  for (int dpi : {72, 100, 150, 300, 600}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const Grey g = Render(pdf, dpi, dir);
    ASSERT_GT(g.width, 0);
    const auto px = [&](double mm) { return static_cast<int>(mm / 25.4 * dpi); };
    // The printer draws at 600 dpi: a border runs along the centres of the printer's pixels
    // just inside the body's edge.
    const auto linePx = [&](double edgeMm, int outward) {
      const double edge = std::floor(edgeMm / 25.4 * 600 + 0.5);
      return static_cast<int>((edge - 0.5 * outward) * dpi / 600);
    };
    // Dark on the line or the pixel outside it (the sample's frame lies 0.5 mm inside), all
    // along the middle of the side.
    const auto shows = [&](bool vertical, double lineMm, int outward, double fromMm,
                           double toMm) {
      for (int i = 0; i <= 20; ++i) {
        const int along = px(fromMm + (toMm - fromMm) * (0.2 + 0.03 * i));
        const int at = linePx(lineMm, outward);
        int darkest = 255;
        for (int d : {0, outward})
          darkest = std::min(darkest, vertical ? g.At(at + d, along) : g.At(along, at + d));
        if (darkest >= 128) return false;
      }
      return true;
    };
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 2; ++column) {
        const double left = 10 + 65 * column + 2, right = left + 56;
        const double top = 10 + 35 * row + 2, bottom = top + 26;
        SCOPED_TRACE("label in row " + std::to_string(row) + ", column " +
                     std::to_string(column));
        EXPECT_TRUE(shows(true, left, -1, top, bottom)) << "left";
        EXPECT_TRUE(shows(true, right, 1, top, bottom)) << "right";
        EXPECT_TRUE(shows(false, top, -1, left, right)) << "top";
        EXPECT_TRUE(shows(false, bottom, 1, left, right)) << "bottom";
      }
    }
  }
}

}  // namespace
