// Example: formats a few label command lines, writes them as a label stream (signature and
// length-prefixed records) and reads them back field by field.
#include <cstdio>
#include <vector>

#include "label_document/base/command_tokens.h"
#include "label_document/base/format_locale.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

namespace {

// Formats one line over a text field (escaped for the command line) and three numbers.
Bstr FormatLine(const FormatLocale& locale, const char16_t* keyword, const char16_t* text, int x,
                int y, int angle) {
  Bstr field{std::u16string_view(text)};
  EscapeField(field);
  std::vector<Variant> args;
  args.push_back(Variant::Str(keyword));
  args.push_back(Variant::Str(field.View()));
  args.push_back(Variant::I4(x));
  args.push_back(Variant::I4(y));
  args.push_back(Variant::I4(angle));
  Bstr line;
  if (VariantFormatter::Format(u"%s:%s,%d,%d:%d", locale, args.data(),
                               static_cast<int>(args.size()), line.Put()) < 0)
    return {};
  return line;
}

}  // namespace

int main() {
  FormatLocale locale(true);
  ComPtr<IStream> stream;
  if (FAILED(platform::com::CreateMemoryStream(stream.Put()))) return 1;

  WriteLabelSignature(stream.Get(), 1, kLabelFormatVersion);
  const Bstr lines[] = {
      FormatLine(locale, u"LABEL", u"Price: 4,99", 500, 300, 0),
      FormatLine(locale, u"LABEL", u"Best before: 2027-01-31", 500, 900, 90),
      FormatLine(locale, u"BARCODE", u"4006381333931", 100, 1500, 0),
  };
  for (const Bstr& line : lines) {
    if (FAILED(WriteLengthPrefixedString(line.Get(), stream.Get()))) return 1;
    std::printf("wrote  %s\n", line.Utf8().c_str());
  }

  std::vector<BYTE> bytes;
  platform::com::GetMemoryStreamBytes(stream.Get(), &bytes);
  std::printf("label stream: %zu bytes\n", bytes.size());

  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  int form = DetectLabelSignature(stream.Get(), kLabelFormatVersion);
  std::printf("signature: form %d\n", form);
  if (form != 1) return 1;

  Bstr record;
  while (ReadLengthPrefixedString(record.Put(), stream.Get(), kMaxRecordBytes) == S_OK) {
    const OLECHAR* cursor = record.Get();
    Bstr keyword, text;
    LONG x = 0, y = 0, angle = 0;
    NextToken(cursor, u':', keyword);
    NextToken(cursor, u',', text);
    UnescapeField(text);
    NextIntToken(cursor, u',', x);
    NextIntToken(cursor, u':', y);
    NextIntToken(cursor, u':', angle);
    std::printf("read   %-8s \"%s\" at (%d, %d), %d degrees\n", keyword.Utf8().c_str(),
                text.Utf8().c_str(), static_cast<int>(x), static_cast<int>(y), static_cast<int>(angle));
  }
  return 0;
}
