// JPEG 2000 (the JP2 file format and the bare codestream) through OpenJPEG. Written lossless
// (reversible wavelet, one quality layer).
#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/image/codecs.h"

namespace platform::image::detail {
namespace {

// Converts between a Raster and JPEG 2000 data in memory, using OpenJPEG with callbacks over a
// shared cursor. The same skip and seek callbacks serve both directions, and a non-null `sink`
// tells them that they are writing and may grow the output. Decoding checks the signature, reads
// the header, applies the limits to the declared sizes, and then decodes and converts each pixel
// to 8-bit channels. Encoding splits the pixels into component planes before it sets the codec up
// and runs it. Library handles sit in one owner that releases them on every return, and the first
// library error message is preferred over the generic text.
struct Stream {
  const std::uint8_t* data = nullptr;
  std::vector<std::uint8_t>* sink = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  std::size_t Size() const { return sink ? sink->size() : size; }
};

OPJ_SIZE_T ReadStream(void* into, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<Stream*>(user);
  // OpenJPEG expects -1, not 0, as the sign that the input has ended.
  if (s->at >= s->size) return static_cast<OPJ_SIZE_T>(-1);
  const std::size_t n = std::min<std::size_t>(count, s->size - s->at);
  std::memcpy(into, s->data + s->at, n);
  s->at += n;
  return n;
}

OPJ_SIZE_T WriteStream(void* from, OPJ_SIZE_T count, void* user) {
  auto* s = static_cast<Stream*>(user);
  // Grows the vector just when the write passes its end, because the library seeks back to fill in
  // lengths. With 100 bytes written and the cursor at 20, a 4-byte write replaces bytes 20 to 23
  // and the size stays 100.
  if (s->sink->size() < s->at + count) s->sink->resize(s->at + count);
  std::memcpy(s->sink->data() + s->at, from, count);
  s->at += count;
  return count;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user) {
  auto* s = static_cast<Stream*>(user);
  const std::int64_t target = static_cast<std::int64_t>(s->at) + count;
  if (target < 0) return -1;
  // A skip beyond the input stops at its end and reports the shorter distance actually moved.
  if (s->sink == nullptr && target > static_cast<std::int64_t>(s->size)) {
    const OPJ_OFF_T moved = static_cast<OPJ_OFF_T>(s->size - s->at);
    s->at = s->size;
    return moved;
  }
  // When writing, a skip past the end fills the gap with zero bytes, so the cursor stays within
  // the vector.
  if (s->sink && static_cast<std::size_t>(target) > s->sink->size())
    s->sink->resize(static_cast<std::size_t>(target));
  s->at = static_cast<std::size_t>(target);
  return count;
}

OPJ_BOOL SeekStream(OPJ_OFF_T position, void* user) {
  auto* s = static_cast<Stream*>(user);
  // Seeking exactly to the end of the input is allowed; the next read then reports the end.
  if (position < 0 || (s->sink == nullptr && static_cast<std::size_t>(position) > s->size))
    return OPJ_FALSE;
  if (s->sink && static_cast<std::size_t>(position) > s->sink->size())
    s->sink->resize(static_cast<std::size_t>(position));
  s->at = static_cast<std::size_t>(position);
  return OPJ_TRUE;
}

void OnError(const char* message, void* user) {
  auto* text = static_cast<std::string*>(user);
  // Keeps the first message and ignores later ones. The trailing newline is trimmed so that the
  // text can serve as the caller's error.
  if (text->empty()) {
    *text = message;
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
  }
}
void Ignore(const char*, void*) {}

// Samples (pixels times components) a JPEG 2000 file may declare: 400 MB of the library's
// 32-bit samples.
constexpr std::int64_t kMaxJpeg2000Samples = 100'000'000;

// Scales a sample of `precision` bits to 0..255.
int To8(OPJ_INT32 v, const opj_image_comp_t& c) {
  std::int64_t s = v;
  // Signed samples are moved up by half their range: with 8 bits, -128 becomes 0 and 127 becomes
  // 255.
  if (c.sgnd) s += std::int64_t{1} << (c.prec - 1);
  const std::int64_t top = (std::int64_t{1} << c.prec) - 1;
  s = std::clamp<std::int64_t>(s, 0, top);
  // Adding half of `top` rounds to nearest: the 12-bit value 2048 gives 524287 / 4095 = 128. A
  // precision of 0 would divide by zero, so DecodeJpeg2000 refuses it first. The 64-bit type holds
  // the product for 31-bit samples.
  return static_cast<int>((s * 255 + top / 2) / top);
}

// Owns the three library objects. Members still null are skipped, so a return halfway through the
// setup releases just what exists.
struct Codec {
  opj_codec_t* codec = nullptr;
  opj_stream_t* stream = nullptr;
  opj_image_t* image = nullptr;
  ~Codec() {
    if (stream) opj_stream_destroy(stream);
    if (codec) opj_destroy_codec(codec);
    if (image) opj_image_destroy(image);
  }
};

}  // namespace

bool DecodeJpeg2000(Bytes in, bool codestream, Raster& out, std::string& error) {
  // The signature comparison below reads 12 bytes, so shorter input has to be turned away first.
  if (in.size() < 12) return (error = "not a JPEG 2000 file", false);
  static constexpr std::uint8_t kJp2Signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  const bool isJp2 = std::memcmp(in.data(), kJp2Signature, 12) == 0;
  const bool isJpc = in[0] == 0xFF && in[1] == 0x4F && in[2] == 0xFF && in[3] == 0x51;
  if (codestream ? !isJpc : !isJp2)
    return (error = codestream ? "not a JPEG 2000 codestream" : "not a JP2 file", false);
  Stream source;
  source.data = in.data();
  source.size = in.size();
  Codec c;
  std::string message;
  c.codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  if (c.codec == nullptr) return (error = "cannot start the decoder", false);
  opj_set_error_handler(c.codec, OnError, &message);
  opj_set_warning_handler(c.codec, Ignore, nullptr);
  opj_set_info_handler(c.codec, Ignore, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(c.codec, &parameters)) return (error = "cannot start the decoder", false);
  c.stream = opj_stream_create(64 * 1024, OPJ_TRUE);
  opj_stream_set_user_data(c.stream, &source, nullptr);
  opj_stream_set_user_data_length(c.stream, in.size());
  opj_stream_set_read_function(c.stream, ReadStream);
  opj_stream_set_skip_function(c.stream, SkipStream);
  opj_stream_set_seek_function(c.stream, SeekStream);
  auto fail = [&](const char* what) {
    error = message.empty() ? what : message;
    return false;
  };
  // Reads the header without decoding samples, so the checks that follow run before the large
  // allocations.
  if (!opj_read_header(c.stream, c.codec, &c.image) || c.image == nullptr)
    return fail("the header cannot be read");
  const opj_image_t& im = *c.image;
  // The corners are unsigned 32-bit numbers. Widening them first lets a corner pair in the wrong
  // order give a negative size instead of wrapping to a huge one.
  const std::string problem = SizeProblem(static_cast<std::int64_t>(im.x1) - im.x0,
                                          static_cast<std::int64_t>(im.y1) - im.y0);
  if (!problem.empty()) return (error = problem, false);
  if (im.numcomps < 1 || im.numcomps > 4)
    return (error = "unsupported number of components " + std::to_string(im.numcomps), false);
  // The library holds every sample of every component as a 32-bit number while it decodes, on
  // top of the picture: its samples are capped so a small file cannot make it take gigabytes.
  const std::int64_t samples =
      (static_cast<std::int64_t>(im.x1) - im.x0) * (static_cast<std::int64_t>(im.y1) - im.y0) *
      im.numcomps;
  // With four components the limit is reached at 5000 by 5000 pixels, which is still accepted.
  // Subsampled components are counted at full size.
  if (samples > kMaxJpeg2000Samples)
    return (error = "the picture's " + std::to_string(samples) +
                    " samples are beyond the JPEG 2000 limit of " +
                    std::to_string(kMaxJpeg2000Samples),
            false);
  // The conversion divides by dx and dy and shifts by prec, so these ranges must hold before any
  // pixel is computed.
  for (OPJ_UINT32 i = 0; i < im.numcomps; ++i)
    if (im.comps[i].prec < 1 || im.comps[i].prec > 31 || im.comps[i].dx == 0 || im.comps[i].dy == 0)
      return (error = "unsupported component layout", false);
  if (!opj_decode(c.codec, c.stream, c.image) || !opj_end_decompress(c.codec, c.stream))
    return fail("the data is corrupt or cut short");
  for (OPJ_UINT32 i = 0; i < im.numcomps; ++i)
    if (im.comps[i].data == nullptr || im.comps[i].w == 0 || im.comps[i].h == 0)
      return fail("a component is missing");
  if (!Allocate(out, static_cast<std::int64_t>(im.x1) - im.x0, static_cast<std::int64_t>(im.y1) - im.y0, error))
    return false;
  const bool sycc = im.color_space == OPJ_CLRSPC_SYCC && im.numcomps >= 3;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Alpha starts opaque and stays so unless a fourth component overwrites it.
      int v[4] = {0, 0, 0, 255};
      for (OPJ_UINT32 i = 0; i < im.numcomps; ++i) {
        const opj_image_comp_t& comp = im.comps[i];
        // The component sample covering this pixel of the reference grid.
        const std::int64_t gx = static_cast<std::int64_t>(im.x0) + x, gy = static_cast<std::int64_t>(im.y0) + y;
        // Grid positions are divided by the component's spacing, rounding up. With a spacing of 2
        // and 4 samples for 8 pixels, pixel 7 gives 4, and the clamp brings it back to the last
        // sample, 3. The upper bound relies on the earlier check that w is not 0.
        const std::int64_t cx = std::clamp<std::int64_t>((gx + comp.dx - 1) / comp.dx - comp.x0, 0, comp.w - 1);
        const std::int64_t cy = std::clamp<std::int64_t>((gy + comp.dy - 1) / comp.dy - comp.y0, 0, comp.h - 1);
        v[i] = To8(comp.data[cy * comp.w + cx], comp);
      }
      Pixel p;
      if (im.numcomps <= 2) {
        // One component is grey and two are grey with alpha, so the second value must not be used
        // as green.
        p = MakePixel(v[0], v[0], v[0], im.numcomps == 2 ? v[1] : 255);
      } else if (sycc) {
        // To8 has already moved signed chroma to 0..255, so 128 is neutral for both signed and
        // unsigned files. Luma 100 with cb 128 and cr 228 gives red 240, green 29 and blue 100.
        const double yy = v[0], cb = v[1] - 128.0, cr = v[2] - 128.0;
        auto c8 = [](double d) { return std::clamp(static_cast<int>(d + 0.5), 0, 255); };
        p = MakePixel(c8(yy + 1.402 * cr), c8(yy - 0.344136 * cb - 0.714136 * cr), c8(yy + 1.772 * cb), v[3]);
      } else {
        p = MakePixel(v[0], v[1], v[2], v[3]);
      }
      out.At(x, y) = p;
    }
  }
  return true;
}

bool EncodeJpeg2000(const Raster& in, bool codestream, std::vector<std::uint8_t>& out, std::string& error) {
  const bool alpha = !in.Opaque();
  const int n = alpha ? 4 : 3;
  opj_image_cmptparm_t parts[4];
  // Also sets the component offsets to zero, which the loop below does not assign.
  std::memset(parts, 0, sizeof parts);
  for (int i = 0; i < n; ++i) {
    parts[i].dx = parts[i].dy = 1;
    parts[i].w = static_cast<OPJ_UINT32>(in.width);
    parts[i].h = static_cast<OPJ_UINT32>(in.height);
    parts[i].prec = 8;
    parts[i].sgnd = 0;
  }
  Codec c;
  c.image = opj_image_create(static_cast<OPJ_UINT32>(n), parts, OPJ_CLRSPC_SRGB);
  if (c.image == nullptr) return (error = "out of memory", false);
  c.image->x0 = c.image->y0 = 0;
  c.image->x1 = static_cast<OPJ_UINT32>(in.width);
  c.image->y1 = static_cast<OPJ_UINT32>(in.height);
  // Marks the fourth component as opacity for readers of the file. DecodeJpeg2000 itself goes by
  // the component's position.
  if (alpha) c.image->comps[3].alpha = 1;
  for (std::size_t i = 0; i < in.pixels.size(); ++i) {
    const Pixel p = in.pixels[i];
    c.image->comps[0].data[i] = RedOf(p);
    c.image->comps[1].data[i] = GreenOf(p);
    c.image->comps[2].data[i] = BlueOf(p);
    if (alpha) c.image->comps[3].data[i] = AlphaOf(p);
  }
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  parameters.tcp_rates[0] = 0;  // lossless
  parameters.cp_disto_alloc = 1;
  // Turns on the colour transform across the first three components; alpha is coded separately.
  parameters.tcp_mct = 1;
  // Each resolution halves the picture; the smallest must keep a pixel.
  int levels = 1;
  while (levels < 6 && (std::min(in.width, in.height) >> levels) > 0) ++levels;
  // A shorter side of 5 gives 3 resolutions, as 5 >> 2 is 1 and 5 >> 3 is 0. From 32 pixels up the
  // count is the full 6.
  parameters.numresolution = levels;
  std::string message;
  c.codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  if (c.codec == nullptr) return (error = "cannot start the encoder", false);
  opj_set_error_handler(c.codec, OnError, &message);
  opj_set_warning_handler(c.codec, Ignore, nullptr);
  opj_set_info_handler(c.codec, Ignore, nullptr);
  if (!opj_setup_encoder(c.codec, &parameters, c.image))
    return (error = message.empty() ? "cannot set the encoder up" : message, false);
  // Needed before the cursor starts at 0: WriteStream overwrites existing bytes, so a longer old
  // content would leave its tail behind the new file.
  out.clear();
  Stream sink;
  sink.sink = &out;
  c.stream = opj_stream_create(64 * 1024, OPJ_FALSE);
  opj_stream_set_user_data(c.stream, &sink, nullptr);
  opj_stream_set_write_function(c.stream, WriteStream);
  opj_stream_set_skip_function(c.stream, SkipStream);
  opj_stream_set_seek_function(c.stream, SeekStream);
  // The three calls must run in this order, and the first failure stops the rest. The end call
  // completes the file, so its result counts as much as that of the encoding.
  if (!opj_start_compress(c.codec, c.image, c.stream) || !opj_encode(c.codec, c.stream) ||
      !opj_end_compress(c.codec, c.stream)) {
    // Drops the partial output, so a failed call leaves `out` empty.
    out.clear();
    return (error = message.empty() ? "cannot encode" : message, false);
  }
  return true;
}

}  // namespace platform::image::detail
