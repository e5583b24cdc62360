#include "label_document/base/stream_records.h"

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

namespace label_document {

namespace {

// Writes all n bytes: a failing write's HRESULT, E_FAIL when fewer bytes were stored.
HRESULT WriteAll(IStream* stream, const void* bytes, ULONG n) {
  ULONG written = 0;
  const HRESULT hr = stream->Write(bytes, n, &written);
  if (FAILED(hr)) return hr;
  return written == n ? hr : E_FAIL;
}

// Reads exactly n bytes; anything else is false.
bool ReadExactly(IStream* stream, void* bytes, ULONG n) {
  ULONG read = 0;
  return stream->Read(bytes, n, &read) == S_OK && read == n;
}

}  // namespace

HRESULT WriteLengthPrefixedString(BSTR text, IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  const UINT textBytes = SysStringByteLen(text);
  if (textBytes % 2 != 0 || textBytes > 0xFFFFFFFFu - 2) return E_INVALIDARG;
  const ULONG count = text == nullptr ? 0 : textBytes + 2;
  const BYTE prefix[4] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8),
                          static_cast<BYTE>(count >> 16), static_cast<BYTE>(count >> 24)};
  HRESULT hr = WriteAll(stream, prefix, sizeof prefix);
  if (FAILED(hr) || count == 0) return FAILED(hr) ? hr : S_OK;
  // The BSTR's own terminator follows its text.
  hr = WriteAll(stream, text, count);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT ReadLengthPrefixedString(BSTR* out, IStream* stream, ULONG limit) {
  if (out == nullptr) return E_POINTER;
  SysFreeString(*out);
  *out = nullptr;
  if (stream == nullptr) return E_POINTER;

  BYTE prefix[4] = {};
  ULONG got = 0;
  HRESULT hr = stream->Read(prefix, sizeof prefix, &got);
  const ULONG count = ULONG{prefix[0]} | ULONG{prefix[1]} << 8 | ULONG{prefix[2]} << 16 |
                      ULONG{prefix[3]} << 24;
  if (got == sizeof prefix && count > limit) return E_OUTOFMEMORY;
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE) return E_FAIL;
  if (got == 0) return S_FALSE;  // the records simply ran out
  if (got != sizeof prefix) return E_FAIL;
  if (count == 0) return S_FALSE;
  // Text of whole UTF-16 units and room for the terminator, or the record is damaged.
  if (count < 2 || count % 2 != 0) return E_FAIL;

  const UINT chars = (count - 2) / 2;
  BSTR text = SysAllocStringLen(nullptr, chars);
  if (text == nullptr) return E_OUTOFMEMORY;
  got = 0;
  hr = stream->Read(text, count, &got);
  if (FAILED(hr) || hr == S_FALSE || got != count || text[chars] != 0) {
    SysFreeString(text);
    return FAILED(hr) ? hr : E_FAIL;
  }
  *out = text;
  return S_OK;
}

HRESULT WriteLabelSignature(IStream* stream, int form, int version) {
  if (stream == nullptr) return E_POINTER;
  if (version < 1 || version > 99 || form < 1 || form > 3) return E_INVALIDARG;

  static constexpr BYTE kForm1[] = {0x00, 0x00, 'P', 'D'};
  static constexpr BYTE kForm2[] = {'P', 'D'};
  static constexpr BYTE kForm3[] = {0xFF, 0xFE, 'P', 0x00, 'D', 0x00};
  const BYTE tens = static_cast<BYTE>('0' + version / 10);
  const BYTE units = static_cast<BYTE>('0' + version % 10);

  const BYTE* signature = nullptr;
  ULONG signatureSize = 0;
  BYTE field[4] = {};
  ULONG fieldSize = 0;
  switch (form) {
    case 1:
      signature = kForm1;
      signatureSize = sizeof kForm1;
      field[0] = static_cast<BYTE>(version);
      fieldSize = 1;
      break;
    case 2:
      signature = kForm2;
      signatureSize = sizeof kForm2;
      field[0] = tens;
      field[1] = units;
      fieldSize = 2;
      break;
    default:
      signature = kForm3;
      signatureSize = sizeof kForm3;
      field[0] = tens;
      field[2] = units;
      fieldSize = 4;
      break;
  }

  ULONG written = 0;
  if (FAILED(stream->Write(signature, signatureSize, &written)) || written != signatureSize) {
    return E_FAIL;
  }
  return WriteAll(stream, field, fieldSize);
}

int DetectLabelSignature(IStream* stream, int supportedVersion) {
  if (stream == nullptr) return E_POINTER;
  BYTE head[2];
  if (!ReadExactly(stream, head, sizeof head)) return 0;

  if (head[0] == 0x00) {
    if (head[1] != 0x00) return 0;
    BYTE rest[3];
    if (!ReadExactly(stream, rest, sizeof rest)) return 0;
    if (rest[0] != 'P' || rest[1] != 'D') return -1;
    return rest[2] <= supportedVersion ? 1 : -2;
  }
  if (head[0] == 0xFF && head[1] == 0xFE) {
    BYTE rest[8];
    if (!ReadExactly(stream, rest, sizeof rest)) return 0;
    if (rest[0] != 'P' || rest[1] != 0x00 || rest[2] != 'D' || rest[3] != 0x00) return -1;
    const int version = (rest[4] - '0') * 10 + (rest[6] - '0');
    return version <= supportedVersion ? 3 : -2;
  }
  if (head[0] == 'P' && head[1] == 'D') {
    BYTE digits[2];
    if (!ReadExactly(stream, digits, sizeof digits)) return 0;
    const int version = (digits[0] - '0') * 10 + (digits[1] - '0');
    return version <= supportedVersion ? 2 : -2;
  }
  return 0;
}

}  // namespace label_document
