// TIFF through libtiff on memory: the first image of the file, read as RGBA; written as RGB or
// RGBA with deflate compression.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/image/codecs.h"

namespace platform::image::detail {
namespace {

// A file in memory for libtiff's client interface, read-only or growing.
struct MemoryFile {
  // Source bytes when reading; borrowed, so the caller's buffer has to outlive the TIFF handle.
  const std::uint8_t* data = nullptr;
  // When set, the callbacks work on this vector and ignore data and size.
  std::vector<std::uint8_t>* sink = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  // First message from libtiff; EncodeTiff treats any text here as a failure.
  std::string error;
};

MemoryFile* FileOf(thandle_t h) { return static_cast<MemoryFile*>(h); }

tmsize_t Read(thandle_t h, void* into, tmsize_t count) {
  MemoryFile* f = FileOf(h);
  const std::uint8_t* base = f->sink ? f->sink->data() : f->data;
  const std::size_t size = f->sink ? f->sink->size() : f->size;
  // At or past the end this reports 0 bytes; a request that crosses the end gets just what is
  // left.
  if (count < 0 || f->at >= size) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), size - f->at);
  std::memcpy(into, base + f->at, n);
  f->at += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t Write(thandle_t h, void* from, tmsize_t count) {
  MemoryFile* f = FileOf(h);
  if (f->sink == nullptr || count < 0) return -1;
  const std::size_t n = static_cast<std::size_t>(count);
  // Writing before the end overwrites in place, which lets libtiff go back and patch offsets.
  // Writing beyond it grows the vector, and resize fills a gap left by Seek with zeros.
  if (f->sink->size() < f->at + n) f->sink->resize(f->at + n);
  std::memcpy(f->sink->data() + f->at, from, n);
  f->at += n;
  return count;
}

toff_t Seek(thandle_t h, toff_t offset, int whence) {
  MemoryFile* f = FileOf(h);
  const std::size_t size = f->sink ? f->sink->size() : f->size;
  std::int64_t base = whence == SEEK_CUR ? static_cast<std::int64_t>(f->at)
                      : whence == SEEK_END ? static_cast<std::int64_t>(size) : 0;
  // The offset type is unsigned, so a step back arrives as a huge number; the signed cast restores
  // it. In 100 bytes, SEEK_END with -8 gives 92. A refused seek leaves the position unchanged.
  const std::int64_t target = base + static_cast<std::int64_t>(offset);
  // A read-only file cannot seek past its end by more than it holds; writers may grow.
  if (target < 0 || (f->sink == nullptr && target > static_cast<std::int64_t>(size)) ||
      target > (std::int64_t{1} << 32))
    return static_cast<toff_t>(-1);
  f->at = static_cast<std::size_t>(target);
  return static_cast<toff_t>(target);
}

// The bytes belong to the caller, so there is nothing to release.
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) {
  MemoryFile* f = FileOf(h);
  return f->sink ? f->sink->size() : f->size;
}
// Returning 0 says mapping is unavailable, so libtiff goes through Read.
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* f = static_cast<MemoryFile*>(user);
  // Only the first message is kept, cut to 255 characters; later ones do not replace it.
  if (f->error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    f->error = text;
  }
  return 1;
}

// Warnings are swallowed here and never reach file.error, so they cannot make an encode fail.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

TIFF* Open(MemoryFile& file, const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // Caps one libtiff allocation at 512 MiB, so damaged counts in a file cannot demand more at
  // once.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, 512 * 1024 * 1024);
  // libtiff keeps this pointer, so file has to stay in place until TIFFClose.
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &file);
  TIFF* tif = TIFFClientOpenExt("memory", mode, &file, Read, Write, Seek, Close, Size, Map, Unmap,
                                options);
  TIFFOpenOptionsFree(options);
  return tif;
}

}  // namespace

bool DecodeTiff(Bytes in, Raster& out, std::string& error) {
  if (in.size() < 8) return (error = "not a TIFF file", false);
  MemoryFile file;
  file.data = in.data();
  file.size = in.size();
  TIFF* tif = Open(file, "rm");  // m: no memory mapping
  if (tif == nullptr) return (error = file.error.empty() ? "not a TIFF file" : file.error, false);
  // A missing tag leaves its variable at 0, and Allocate then refuses the size.
  std::uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  char why[1024] = "";
  bool ok = Allocate(out, width, height, error);
  if (ok && !TIFFRGBAImageOK(tif, why)) {
    error = why[0] ? why : "unsupported TIFF layout";
    ok = false;
  }
  if (ok) {
    // ABGR words (R in the low byte), top row first.
    auto* raster = reinterpret_cast<std::uint32_t*>(out.pixels.data());
    // The last argument makes libtiff stop at the first decoding error instead of carrying on with
    // a partial picture.
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 1)) {
      error = file.error.empty() ? "the TIFF data is corrupt" : file.error;
      ok = false;
    } else {
      // libtiff gives colours multiplied by alpha; pictures keep them straight.
      for (Pixel& p : out.pixels) {
        // Read before p is overwritten. Colour 64 at alpha 128 becomes (16320 + 64) / 128 = 128;
        // the min catches colours larger than their alpha, and alpha 0 keeps the colour as stored.
        const unsigned a = TIFFGetA(p);
        auto straight = [a](unsigned c) {
          return static_cast<int>(a == 0 || a == 255 ? c : std::min(255u, (c * 255 + a / 2) / a));
        };
        p = MakePixel(straight(TIFFGetR(p)), straight(TIFFGetG(p)), straight(TIFFGetB(p)),
                      static_cast<int>(a));
      }
    }
  }
  // Reached on failure as well, so the handle is closed on every path once it is open.
  TIFFClose(tif);
  return ok;
}

bool EncodeTiff(const Raster& in, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  MemoryFile file;
  file.sink = &out;
  TIFF* tif = Open(file, "w");
  if (tif == nullptr) return (error = file.error.empty() ? "cannot write TIFF" : file.error, false);
  const bool alpha = !in.Opaque();
  const int samples = alpha ? 4 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(in.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(in.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (alpha) {
    // Marks alpha as not multiplied into the colours, matching the straight pixels of a Raster.
    const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  // Comes after the size, sample and compression tags because libtiff works out the strip size
  // from them.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(in.width) * samples);
  bool ok = true;
  for (int y = 0; ok && y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const Pixel p = in.At(x, y);
      std::uint8_t* s = &row[static_cast<std::size_t>(x) * samples];
      s[0] = static_cast<std::uint8_t>(RedOf(p));
      s[1] = static_cast<std::uint8_t>(GreenOf(p));
      s[2] = static_cast<std::uint8_t>(BlueOf(p));
      if (alpha) s[3] = static_cast<std::uint8_t>(AlphaOf(p));
    }
    ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  // Buffered data is also flushed here and the call returns nothing, so a late failure shows only
  // in file.error. That is why the check follows the close, and a partial file is cleared from
  // out.
  TIFFClose(tif);  // writes the directory
  if (!ok || !file.error.empty()) {
    error = file.error.empty() ? "cannot write TIFF" : file.error;
    out.clear();
    return false;
  }
  return true;
}

}  // namespace platform::image::detail
