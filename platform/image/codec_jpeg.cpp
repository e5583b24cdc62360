// JPEG through libjpeg(-turbo), its errors turned into a longjmp back to the caller.
// codecs.h comes first: libjpeg's headers define TRUE and FALSE as macros.
#include "platform/image/codecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace platform::image::detail {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int warnings;
};

void OnError(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, e->message);
  std::longjmp(e->jump, 1);
}

// Warnings: data that ends early is an error; a flood of corrupt-data warnings too (a hostile
// file can make the decoder spin through them).
void OnMessage(j_common_ptr info, int level) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  if (level >= 0) return;
  if (info->err->msg_code == JWRN_JPEG_EOF || ++e->warnings > 100) {
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
  }
}

// Progressive files with very many scans take quadratic time; a real file has a few dozen.
void OnProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->is_decompressor && d->input_scan_number > 200) {
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(e->message, sizeof e->message, "too many progressive scans");
    std::longjmp(e->jump, 1);
  }
}

// Runs libjpeg calls; an error inside jumps back here and gives false. The calls in `steps`
// must own nothing with a destructor (the jump would skip it).
template <class Steps>
bool Guarded(ErrorManager& errors, Steps steps) {
  if (setjmp(errors.jump)) return false;
  steps();
  return true;
}

}  // namespace

bool DecodeJpeg(Bytes in, Raster& out, std::string& error) {
  if (in.size() < 3 || in[0] != 0xFF || in[1] != 0xD8) return (error = "not a JPEG file", false);
  jpeg_decompress_struct info;
  ErrorManager errors{};
  jpeg_progress_mgr progress{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  jpeg_create_decompress(&info);
  progress.progress_monitor = OnProgress;
  info.progress = &progress;
  info.mem->max_memory_to_use = 512L * 1024 * 1024;
  bool cmyk = false;
  bool ok = Guarded(errors, [&] {
    jpeg_mem_src(&info, in.data(), static_cast<unsigned long>(in.size()));
    jpeg_read_header(&info, TRUE);
  });
  if (ok) {
    error = SizeProblem(info.image_width, info.image_height);
    ok = error.empty();
    if (!ok) errors.message[0] = 0;
  }
  if (ok) {
    cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    ok = Guarded(errors, [&] { jpeg_start_decompress(&info); });
  }
  if (ok && !Allocate(out, info.output_width, info.output_height, error)) {
    ok = false;
    errors.message[0] = 0;
  }
  if (ok) {
    Pixel* pixels = out.pixels.data();
    const int width = out.width;
    ok = Guarded(errors, [&] {
      while (info.output_scanline < info.output_height) {
        Pixel* line = pixels + static_cast<std::size_t>(info.output_scanline) * width;
        auto* row = reinterpret_cast<JSAMPROW>(line);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
          // Adobe writes inverted CMYK: the stored values are the light left by each ink.
          const std::uint8_t* b = reinterpret_cast<const std::uint8_t*>(line);
          for (int x = 0; x < width; ++x) {
            const int c = b[4 * x], m = b[4 * x + 1], yl = b[4 * x + 2], k = b[4 * x + 3];
            line[x] = MakePixel(c * k / 255, m * k / 255, yl * k / 255);
          }
        }
      }
      jpeg_finish_decompress(&info);
    });
  }
  jpeg_destroy_decompress(&info);
  if (!ok && errors.message[0]) error = errors.message;
  return ok;
}

bool EncodeJpeg(const Raster& in, int quality, std::vector<std::uint8_t>& out, std::string& error) {
  if (in.width > JPEG_MAX_DIMENSION || in.height > JPEG_MAX_DIMENSION)
    return (error = "a JPEG is at most 65500 pixels wide and high", false);
  jpeg_compress_struct info;
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&info);
  const Pixel* pixels = in.pixels.data();
  const bool ok = Guarded(errors, [&] {
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(in.width);
    info.image_height = static_cast<JDIMENSION>(in.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      auto* row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(
          pixels + static_cast<std::size_t>(info.next_scanline) * info.image_width));
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
  });
  jpeg_destroy_compress(&info);
  if (ok) out.assign(buffer, buffer + size);
  else error = errors.message;
  std::free(buffer);
  return ok;
}

}  // namespace platform::image::detail
