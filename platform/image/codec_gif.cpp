// GIF through giflib: the first image of the file; written as one image with a palette that is
// exact for pictures of up to 256 colours and quantised otherwise.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/image/codecs.h"

namespace platform::image::detail {
namespace {

// Moves pictures between a Raster and GIF bytes held in memory, with giflib calling back for its
// input and output. Reading walks the records up to the first image descriptor, remembering the
// transparent index from any graphics control block on the way, then looks each row up in the
// palette. Writing first settles a palette and one index per pixel, and then emits the screen, the
// optional control block, the image descriptor and the rows in the order the format requires. Both
// callbacks find their state through UserData: a read offset for input, the output vector for
// output.
struct Source {
  Bytes data;
  std::size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* into, int count) {
  auto* s = static_cast<Source*>(gif->UserData);
  // `at` never passes the end of the data, so the subtraction cannot wrap. At the end the count is
  // 0, and giflib takes such a short read as a failure.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), s->data.size() - s->at);
  std::memcpy(into, s->data.data() + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

int WriteMemory(GifFileType* gif, const GifByteType* from, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), from, from + count);
  return count;
}

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "the GIF data is corrupt";
}

// Closes the decoder on every return of DecodeGif after the open, including the error returns
// inside its record loop.
struct Closer {
  GifFileType* gif;
  ~Closer() {
    int ignored = 0;
    if (gif) DGifCloseFile(gif, &ignored);
  }
};

// Maps the picture onto a reduced palette with Floyd-Steinberg error diffusion, so gradients
// do not band. Nearest colours are cached by their 5-bit-per-channel value.
void RemapWithDiffusion(const Raster& in, const std::vector<GifColorType>& palette,
                        std::vector<GifByteType>& indexes) {
  std::vector<int> cache(1 << 15, -1);
  auto nearest = [&](int r, int g, int b) {
    // Five bits per channel give a 15-bit key: 255, 128, 7 becomes 31, 16, 0 and so 32256. All
    // colours of one cell share the answer found for the first of them that was asked.
    const int key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    // This is a reference into the cache, so assigning `hit` in the search below also stores the
    // result for later pixels.
    int& hit = cache[static_cast<std::size_t>(key)];
    if (hit >= 0) return hit;
    long best = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const long dr = palette[i].Red - r, dg = palette[i].Green - g, db = palette[i].Blue - b;
      const long d = dr * dr + dg * dg + db * db;
      if (best < 0 || d < best) best = d, hit = static_cast<int>(i);
    }
    return hit;
  };
  const std::size_t w = static_cast<std::size_t>(in.width);
  // Error of this row and the next, three channels, one pixel of margin each side.
  std::vector<int> now(3 * (w + 2), 0), next(3 * (w + 2), 0);
  for (int y = 0; y < in.height; ++y) {
    for (std::size_t x = 0; x < w; ++x) {
      const Pixel p = in.At(static_cast<int>(x), y);
      int want[3] = {RedOf(p), GreenOf(p), BlueOf(p)};
      // Stored errors are in sixteenths, so a sum of 70 adds 4. Clamping also keeps the key
      // computed by `nearest` inside the cache.
      for (int c = 0; c < 3; ++c) want[c] = std::clamp(want[c] + now[3 * (x + 1) + c] / 16, 0, 255);
      const int index = nearest(want[0], want[1], want[2]);
      indexes[static_cast<std::size_t>(y) * w + x] = static_cast<GifByteType>(index);
      const GifColorType& got = palette[static_cast<std::size_t>(index)];
      const int e[3] = {want[0] - got.Red, want[1] - got.Green, want[2] - got.Blue};
      // Slot x + 1 belongs to pixel x. The error goes 7/16 to the right and 3/16, 5/16 and 1/16 to
      // the three pixels below; the margins absorb the shares that fall off either edge, so no
      // bounds test is needed.
      for (int c = 0; c < 3; ++c) {
        now[3 * (x + 2) + c] += 7 * e[c];
        next[3 * x + c] += 3 * e[c];
        next[3 * (x + 1) + c] += 5 * e[c];
        next[3 * (x + 2) + c] += e[c];
      }
    }
    // The sums gathered for the row below become the current ones, and the old buffer must be
    // zeroed before it collects again.
    now.swap(next);
    std::fill(next.begin(), next.end(), 0);
  }
}

}  // namespace

bool DecodeGif(Bytes in, Raster& out, std::string& error) {
  if (in.size() < 6 || std::memcmp(in.data(), "GIF", 3) != 0) return (error = "not a GIF file", false);
  Source source{in};
  int code = 0;
  GifFileType* gif = DGifOpen(&source, ReadMemory, &code);
  if (gif == nullptr) return (error = GifError(code), false);
  Closer closer{gif};
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return (error = GifError(gif->Error), false);
    if (type == TERMINATE_RECORD_TYPE) return (error = "the file holds no image", false);
    if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &function, &block) == GIF_ERROR)
        return (error = GifError(gif->Error), false);
      // giflib puts the length in block[0], so the flags are block[1] and the transparent index is
      // block[4]. A later control block replaces an earlier one, and one without the flag resets
      // the index to -1, which matches no pixel.
      if (function == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        transparent = (block[1] & 1) ? block[4] : -1;
      // The remaining sub-blocks have to be consumed before the next record type can be read.
      while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return (error = GifError(gif->Error), false);
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return (error = GifError(gif->Error), false);
    const GifImageDesc& d = gif->Image;
    if (!Allocate(out, d.Width, d.Height, error)) return false;
    // The image's own palette takes precedence over the one shared by the whole file.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    std::vector<GifPixelType> line(static_cast<std::size_t>(out.width));
    auto readRow = [&](int y) {
      if (DGifGetLine(gif, line.data(), out.width) == GIF_ERROR) return false;
      for (int x = 0; x < out.width; ++x) {
        const int index = line[static_cast<std::size_t>(x)];
        Pixel p = MakePixel(0, 0, 0);
        if (map && index < map->ColorCount) {
          const GifColorType& c = map->Colors[index];
          p = MakePixel(c.Red, c.Green, c.Blue);
        }
        // Clears the alpha byte but keeps the palette colour underneath.
        if (index == transparent) p &= 0x00FFFFFFu;
        out.At(x, y) = p;
      }
      return true;
    };
    if (d.Interlace) {
      // Interlaced rows arrive in four passes. For a height of 10 they are 0, 8, then 4, then 2,
      // 6, then 1, 3, 5, 7, 9.
      static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < out.height; y += kStep[pass])
          if (!readRow(y)) return (error = GifError(gif->Error), false);
    } else {
      for (int y = 0; y < out.height; ++y)
        if (!readRow(y)) return (error = GifError(gif->Error), false);
    }
    return true;
  }
}

bool EncodeGif(const Raster& in, std::vector<std::uint8_t>& out, std::string& error) {
  if (in.width > 65535 || in.height > 65535)
    return (error = "a GIF is at most 65535 pixels wide and high", false);
  const std::size_t n = in.pixels.size();
  // Pixels with alpha below 128 become the transparent colour.
  bool anyTransparent = false;
  std::map<std::uint32_t, int> colours;
  for (Pixel p : in.pixels) {
    if (AlphaOf(p) < 128) {
      anyTransparent = true;
      continue;
    }
    // Collection stops at 257 entries, which is enough to know that no palette can hold them all
    // and bounds the map for photographs.
    if (colours.size() <= 256) colours.emplace(p & 0xFFFFFFu, 0);
  }
  // Transparency needs an index of its own, which leaves 255 for real colours.
  const int room = anyTransparent ? 255 : 256;
  std::vector<GifColorType> palette;
  std::vector<GifByteType> indexes(n);
  if (static_cast<int>(colours.size()) <= room) {
    for (auto& [rgb, index] : colours) {
      index = static_cast<int>(palette.size());
      palette.push_back(GifColorType{static_cast<GifByteType>(rgb >> 16),
                                     static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)});
    }
    for (std::size_t i = 0; i < n; ++i)
      indexes[i] = static_cast<GifByteType>(AlphaOf(in.pixels[i]) < 128 ? palette.size()
                                                                        : colours[in.pixels[i] & 0xFFFFFFu]);
  } else {
    std::vector<GifByteType> r(n), g(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
      r[i] = static_cast<GifByteType>(RedOf(in.pixels[i]));
      g[i] = static_cast<GifByteType>(GreenOf(in.pixels[i]));
      b[i] = static_cast<GifByteType>(BlueOf(in.pixels[i]));
    }
    // `size` goes in as the number of colours wanted and comes back as the number produced, hence
    // the second resize.
    int size = room;
    palette.resize(256);
    if (GifQuantizeBuffer(static_cast<unsigned>(in.width), static_cast<unsigned>(in.height), &size,
                          r.data(), g.data(), b.data(), indexes.data(), palette.data()) == GIF_ERROR)
      return (error = "cannot reduce the picture to 256 colours", false);
    palette.resize(static_cast<std::size_t>(size));
    // Replaces the indexes from the quantiser, keeping its palette. It writes every pixel, so the
    // transparent ones have to be marked afterwards.
    RemapWithDiffusion(in, palette, indexes);
    for (std::size_t i = 0; i < n; ++i)
      if (AlphaOf(in.pixels[i]) < 128) indexes[i] = static_cast<GifByteType>(palette.size());
  }
  // Taken before the push, this equals the index already stored for the transparent pixels in
  // either branch. With no opaque pixel at all it is 0.
  const int transparentIndex = anyTransparent ? static_cast<int>(palette.size()) : -1;
  if (anyTransparent) palette.push_back(GifColorType{0, 0, 0});
  // A GIF palette has a power of two entries: five colours plus the transparent one make 6 and are
  // padded to 8.
  int mapSize = 2;
  while (mapSize < static_cast<int>(palette.size())) mapSize *= 2;
  palette.resize(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});

  out.clear();
  int code = 0;
  GifFileType* gif = EGifOpen(&out, WriteMemory, &code);
  if (gif == nullptr) return (error = GifError(code), false);
  ColorMapObject* map = GifMakeMapObject(mapSize, palette.data());
  bool ok = map != nullptr;
  if (ok) {
    EGifSetGifVersion(gif, anyTransparent);
    ok = EGifPutScreenDesc(gif, in.width, in.height, 8, 0, map) != GIF_ERROR;
  }
  if (ok && anyTransparent) {
    const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(transparentIndex)};
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
  }
  if (ok) ok = EGifPutImageDesc(gif, 0, 0, in.width, in.height, false, nullptr) != GIF_ERROR;
  for (int y = 0; ok && y < in.height; ++y)
    ok = EGifPutLine(gif, &indexes[static_cast<std::size_t>(y) * in.width], in.width) != GIF_ERROR;
  // The error has to be read here, because closing frees `gif`.
  if (!ok) error = GifError(gif->Error);
  GifFreeMapObject(map);
  // Closing also writes the trailer, so it can fail after all rows succeeded. An earlier error is
  // kept rather than overwritten.
  if (EGifCloseFile(gif, &code) == GIF_ERROR && ok) {
    ok = false;
    error = GifError(code);
  }
  return ok;
}

}  // namespace platform::image::detail
