// PNG through libpng's simplified interface (which keeps its own error handling).
#include <png.h>

#include <cstring>

#include "platform/image/codecs.h"

namespace platform::image::detail {

// Reads and writes PNG in memory through a png_image control structure that lives for a single
// call. Decoding begins with the header, sizes the raster from it and then has libpng convert the
// pixels to BGRA; encoding drops alpha when the picture is opaque. Failures put libpng's message,
// or a fixed text when that is empty, in error, and png_image_free runs on each way out.
bool DecodePng(Bytes in, Raster& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, in.data(), in.size())) {
    error = image.message[0] ? image.message : "not a PNG file";
    png_image_free(&image);
    return false;
  }
  // The size is checked before the pixels are read.
  if (!Allocate(out, image.width, image.height, error)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB pixels in memory order
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(),
                             static_cast<png_int_32>(out.width * 4), nullptr)) {
    error = image.message[0] ? image.message : "the PNG data is corrupt";
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  return true;
}

bool EncodePng(const Raster& in, std::vector<std::uint8_t>& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(in.width);
  image.height = static_cast<png_uint_32>(in.height);
  image.format = PNG_FORMAT_BGRA;
  const bool opaque = in.Opaque();
  // Owns the packed BGR copy; it has to outlive both write calls, because source points into it.
  std::vector<std::uint8_t> rgb;
  const void* source = in.pixels.data();
  png_int_32 stride = static_cast<png_int_32>(in.width * 4);
  if (opaque) {
    // No alpha channel in the file for an opaque picture.
    image.format = PNG_FORMAT_BGR;
    rgb.resize(in.pixels.size() * 3);
    for (std::size_t i = 0; i < in.pixels.size(); ++i) {
      rgb[3 * i] = static_cast<std::uint8_t>(BlueOf(in.pixels[i]));
      rgb[3 * i + 1] = static_cast<std::uint8_t>(GreenOf(in.pixels[i]));
      rgb[3 * i + 2] = static_cast<std::uint8_t>(RedOf(in.pixels[i]));
    }
    source = rgb.data();
    stride = static_cast<png_int_32>(in.width * 3);
  }
  png_alloc_size_t size = 0;
  // A null buffer makes libpng report only the size it needs, so this first pass sizes out for the
  // second, which stores the bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, source, stride, nullptr)) {
    error = image.message[0] ? image.message : "cannot encode";
    png_image_free(&image);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source, stride, nullptr)) {
    error = image.message[0] ? image.message : "cannot encode";
    png_image_free(&image);
    return false;
  }
  // The second pass sets size to the bytes actually written, so the vector ends exactly where the
  // file does.
  out.resize(size);
  png_image_free(&image);
  return true;
}

}  // namespace platform::image::detail
