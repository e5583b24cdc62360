// The pixel transforms of Picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/image/codecs.h"
#include "platform/image/picture.h"

namespace platform::image {
namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }
int Round255(double v) { return Clamp255(static_cast<int>(std::lround(v))); }
// For the filter sums, which stay within 0..255 give or take float error: halves round up.
int RoundSum(float v) { return Clamp255(static_cast<int>(v + 0.5f)); }

// Applies a table to the three colour channels, keeping alpha.
void MapChannels(std::vector<Pixel>& pixels, const std::array<std::uint8_t, 256>& table) {
  for (Pixel& p : pixels)
    p = MakePixel(table[RedOf(p)], table[GreenOf(p)], table[BlueOf(p)], AlphaOf(p));
}

// The weights of one output position along an axis: the first source index and its weights.
struct Taps {
  int first = 0;
  std::vector<float> weights;
};

// Bilinear weights when enlarging (pixel centres aligned, edges repeated); when reducing, each
// source pixel weighs by how much of it the output pixel covers.
std::vector<Taps> AxisTaps(int from, int to) {
  std::vector<Taps> taps(static_cast<std::size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    Taps& t = taps[static_cast<std::size_t>(i)];
    if (scale > 1) {
      const double a = i * scale, b = (i + 1) * scale;
      t.first = static_cast<int>(std::floor(a));
      const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
      double sum = 0;
      for (int s = t.first; s <= last; ++s) {
        const double w = std::min<double>(b, s + 1) - std::max<double>(a, s);
        t.weights.push_back(static_cast<float>(w));
        sum += w;
      }
      for (float& w : t.weights) w = static_cast<float>(w / sum);
    } else {
      const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, from - 1.0);
      t.first = static_cast<int>(std::floor(centre));
      const double f = centre - t.first;
      if (t.first + 1 < from && f > 0) t.weights = {static_cast<float>(1 - f), static_cast<float>(f)};
      else t.weights = {1.0f};
    }
  }
  return taps;
}

// Alpha, red, green and blue as doubles for the filter passes.
struct Channels {
  float c[4];
};

}  // namespace

bool Picture::Resample(int width, int height, int mode) {
  if (!Ready()) return false;
  const std::string problem = detail::SizeProblem(width, height);
  if (!problem.empty()) return Fail(problem);
  std::vector<Pixel> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (mode == 0) {
    for (int y = 0; y < height; ++y) {
      const int sy = static_cast<int>(static_cast<std::int64_t>(y) * height_ / height);
      for (int x = 0; x < width; ++x) {
        const int sx = static_cast<int>(static_cast<std::int64_t>(x) * width_ / width);
        out[static_cast<std::size_t>(y) * width + x] = At(sx, sy);
      }
    }
  } else {
    // Rows are resampled to the new width as the output rows need them, and the output rows
    // are made from those: only the few source rows an output row covers are kept, so the
    // scratch memory stays small whatever the sizes.
    const std::vector<Taps> tx = AxisTaps(width_, width);
    const std::vector<Taps> ty = AxisTaps(height_, height);
    std::size_t window = 1;
    for (const Taps& t : ty) window = std::max(window, t.weights.size());
    std::vector<Channels> rows(window * static_cast<std::size_t>(width));
    std::vector<int> held(window, -1);  // the source row each slot holds
    auto sourceRow = [&](int s) -> const Channels* {
      const std::size_t slot = static_cast<std::size_t>(s) % window;
      Channels* row = &rows[slot * static_cast<std::size_t>(width)];
      if (held[slot] == s) return row;
      held[slot] = s;
      const Pixel* in = &pixels_[static_cast<std::size_t>(s) * width_];
      for (int x = 0; x < width; ++x) {
        const Taps& t = tx[static_cast<std::size_t>(x)];
        Channels acc{{0, 0, 0, 0}};
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
          const Pixel p = in[t.first + static_cast<int>(k)];
          const float w = t.weights[k];
          acc.c[0] += w * static_cast<float>(AlphaOf(p));
          acc.c[1] += w * static_cast<float>(RedOf(p));
          acc.c[2] += w * static_cast<float>(GreenOf(p));
          acc.c[3] += w * static_cast<float>(BlueOf(p));
        }
        row[x] = acc;
      }
      return row;
    };
    std::vector<const Channels*> taps(window);
    for (int y = 0; y < height; ++y) {
      const Taps& t = ty[static_cast<std::size_t>(y)];
      // The rows an output row needs are consecutive and fit the window together.
      for (std::size_t k = 0; k < t.weights.size(); ++k) taps[k] = sourceRow(t.first + static_cast<int>(k));
      Pixel* dest = &out[static_cast<std::size_t>(y) * width];
      for (int x = 0; x < width; ++x) {
        Channels acc{{0, 0, 0, 0}};
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
          const Channels& c = taps[k][x];
          for (int i = 0; i < 4; ++i) acc.c[i] += t.weights[k] * c.c[i];
        }
        dest[x] = MakePixel(RoundSum(acc.c[1]), RoundSum(acc.c[2]), RoundSum(acc.c[3]), RoundSum(acc.c[0]));
      }
    }
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(out);
  return Succeed();
}

bool Picture::Mirror() {
  if (!Ready()) return false;
  for (int y = 0; y < height_; ++y) {
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    std::reverse(row, row + width_);
  }
  return Succeed();
}

bool Picture::Flip() {
  if (!Ready()) return false;
  for (int y = 0; y < height_ / 2; ++y) {
    auto a = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    auto b = pixels_.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_;
    std::swap_ranges(a, a + width_, b);
  }
  return Succeed();
}

bool Picture::RotateRight() {
  if (!Ready()) return false;
  // New size height_ x width_; new (x, y) comes from old (y, height_ - 1 - x).
  std::vector<Pixel> out(pixels_.size());
  const int w = height_, h = width_;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(y) * w + x] = At(y, height_ - 1 - x);
  width_ = w;
  height_ = h;
  pixels_ = std::move(out);
  return Succeed();
}

bool Picture::RotateLeft() {
  if (!Ready()) return false;
  // New (x, y) comes from old (width_ - 1 - y, x).
  std::vector<Pixel> out(pixels_.size());
  const int w = height_, h = width_;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(y) * w + x] = At(width_ - 1 - y, x);
  width_ = w;
  height_ = h;
  pixels_ = std::move(out);
  return Succeed();
}

bool Picture::Rotate180() {
  if (!Ready()) return false;
  std::reverse(pixels_.begin(), pixels_.end());
  return Succeed();
}

bool Picture::Negative() {
  if (!Ready()) return false;
  for (Pixel& p : pixels_) p ^= 0x00FFFFFFu;
  return Succeed();
}

bool Picture::Gamma(double factor) {
  if (!Ready()) return false;
  if (!(factor > 0) || !std::isfinite(factor)) return Fail("the gamma factor must be above 0");
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i)
    table[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(Round255(255.0 * std::pow(i / 255.0, 1.0 / factor)));
  MapChannels(pixels_, table);
  return Succeed();
}

bool Picture::Noise(int level) {
  if (!Ready()) return false;
  if (level < 0 || level > 255) return Fail("the noise level must be 0 to 255");
  std::uint32_t state = 0x2545F491u;  // a fixed xorshift sequence
  for (Pixel& p : pixels_) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Uniform in [-level / 2, level / 2] (integer halves).
    const int n = static_cast<int>(state % static_cast<std::uint32_t>(level + 1)) - level / 2;
    p = MakePixel(Clamp255(RedOf(p) + n), Clamp255(GreenOf(p) + n), Clamp255(BlueOf(p) + n),
                  AlphaOf(p));
  }
  return Succeed();
}

bool Picture::Light(int brightness, int contrast) {
  if (!Ready()) return false;
  if (brightness < -255 || brightness > 255) return Fail("the brightness must be -255 to 255");
  if (contrast < -100 || contrast > 100) return Fail("the contrast must be -100 to 100");
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i)
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
        Round255((i - 128) * (100 + contrast) / 100.0 + 128 + brightness));
  MapChannels(pixels_, table);
  return Succeed();
}

namespace {

double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

bool Picture::Colorize(int hue, int saturation, double blend) {
  if (!Ready()) return false;
  if (hue < 0 || hue > 255 || saturation < 0 || saturation > 255)
    return Fail("the hue and saturation must be 0 to 255");
  if (!(blend >= 0 && blend <= 1)) return Fail("the blend factor must be 0 to 1");
  const double h = hue / 256.0;
  const double s = saturation / 255.0;
  for (Pixel& px : pixels_) {
    const int r = RedOf(px), g = GreenOf(px), b = BlueOf(px);
    const double l = (std::max({r, g, b}) + std::min({r, g, b})) / 2.0 / 255.0;
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    const double cr = 255 * HueToChannel(p, q, h + 1.0 / 3);
    const double cg = 255 * HueToChannel(p, q, h);
    const double cb = 255 * HueToChannel(p, q, h - 1.0 / 3);
    px = MakePixel(Round255(blend * cr + (1 - blend) * r), Round255(blend * cg + (1 - blend) * g),
                   Round255(blend * cb + (1 - blend) * b), AlphaOf(px));
  }
  return Succeed();
}

bool Picture::ShiftRGB(int r, int g, int b) {
  if (!Ready()) return false;
  if (std::abs(r) > 255 || std::abs(g) > 255 || std::abs(b) > 255)
    return Fail("the channel shifts must be -255 to 255");
  for (Pixel& p : pixels_)
    p = MakePixel(Clamp255(RedOf(p) + r), Clamp255(GreenOf(p) + g), Clamp255(BlueOf(p) + b),
                  AlphaOf(p));
  return Succeed();
}

bool Picture::GrayScale() {
  if (!Ready()) return false;
  for (Pixel& p : pixels_) {
    const int v = detail::Grey(p);
    p = MakePixel(v, v, v, AlphaOf(p));
  }
  return Succeed();
}

bool Picture::Threshold(int level) {
  if (!Ready()) return false;
  if (level < 0 || level > 255) return Fail("the threshold must be 0 to 255");
  for (Pixel& p : pixels_) {
    const int v = detail::Grey(p) > level ? 255 : 0;
    p = MakePixel(v, v, v, AlphaOf(p));
  }
  return Succeed();
}

namespace {

// An error-diffusion kernel: weights for the pixels right of the current one on its row
// (dy 0, dx 1..) and on the rows below (dx -2..2 or wider), divided by the sum.
struct Spread {
  int dx, dy, weight;
};
struct Kernel {
  std::vector<Spread> spread;
  int divisor;
};

const Kernel& KernelOf(int method) {
  static const Kernel kFloyd{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16};
  static const Kernel kBurkes{
      {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}, 32};
  static const Kernel kStucki{{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                               {2, 1, 2}, {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}},
                              42};
  static const Kernel kJarvis{{{1, 0, 7}, {2, 0, 5}, {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                               {2, 1, 3}, {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}},
                              48};
  static const Kernel kSierra{{{1, 0, 5}, {2, 0, 3}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5}, {1, 1, 4},
                               {2, 1, 2}, {-1, 2, 2}, {0, 2, 3}, {1, 2, 2}},
                              32};
  static const Kernel kStevenson{{{2, 0, 32},
                                  {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16},
                                  {-2, 2, 12}, {0, 2, 26}, {2, 2, 12},
                                  {-3, 3, 5}, {-1, 3, 12}, {1, 3, 12}, {3, 3, 5}},
                                 200};
  switch (method) {
    case 2: return kBurkes;
    case 3: return kStucki;
    case 4: return kJarvis;
    case 5: return kSierra;
    case 6: return kStevenson;
    default: return kFloyd;
  }
}

// Bayer matrix of size n (4 or 8), values 0..n*n-1.
int BayerValue(int n, int x, int y) {
  int v = 0;
  // The finest bit of the position is the most significant digit: [[0, 2], [3, 1]] repeated.
  for (int bit = 1; bit < n; bit *= 2) {
    const int qx = (x & bit) ? 1 : 0, qy = (y & bit) ? 1 : 0;
    v = v * 4 + 2 * (qx ^ qy) + qy;
  }
  return v;
}

}  // namespace

bool Picture::Dither(int method) {
  if (!Ready()) return false;
  if (method < 0 || method > 7) return Fail("the dither method must be 0 to 7");
  if (method == 1 || method == 7) {
    const int n = method == 1 ? 4 : 8;
    // Threshold of cell v: (v + 0.5) * 256 / (n * n).
    int cell[8][8];
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) cell[y][x] = ((2 * BayerValue(n, x, y) + 1) * 128) / (n * n);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        const int t = cell[y % n][x % n];
        const int v = detail::Grey(pixels_[i]) > t ? 255 : 0;
        pixels_[i] = MakePixel(v, v, v, AlphaOf(pixels_[i]));
      }
    return Succeed();
  }
  const Kernel& k = KernelOf(method);
  int rows = 1, reach = 0;
  for (const Spread& sp : k.spread) {
    rows = std::max(rows, sp.dy + 1);
    reach = std::max(reach, std::abs(sp.dx));
  }
  // A ring of rows of spread error, in units of 1 / divisor, padded by the kernel's reach so
  // no tap needs a bounds check; error spread past the edges is dropped.
  const std::size_t padded = static_cast<std::size_t>(width_ + 2 * reach);
  std::vector<int> ring(static_cast<std::size_t>(rows) * padded, 0);
  std::vector<int*> line(static_cast<std::size_t>(rows));
  for (int y = 0; y < height_; ++y) {
    for (int r = 0; r < rows; ++r)
      line[static_cast<std::size_t>(r)] = &ring[static_cast<std::size_t>((y + r) % rows) * padded + reach];
    int* here = line[0];
    Pixel* row = &pixels_[static_cast<std::size_t>(y) * width_];
    for (int x = 0; x < width_; ++x) {
      const int want = detail::Grey(row[x]) + here[x] / k.divisor;
      const bool white = want >= 128;
      const int e = want - (white ? 255 : 0);
      const int v = white ? 255 : 0;
      row[x] = MakePixel(v, v, v, AlphaOf(row[x]));
      for (const Spread& sp : k.spread) line[static_cast<std::size_t>(sp.dy)][x + sp.dx] += e * sp.weight;
    }
    std::fill(here - reach, here - reach + padded, 0);
  }
  return Succeed();
}

}  // namespace platform::image
