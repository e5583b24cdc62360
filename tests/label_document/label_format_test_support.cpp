/*
 * Stands in for the surroundings of a label document, so that a test can load or save one and then
 * look at what reached each side. The host logs calls as UTF-8 strings in one ordered list, while
 * lines and element text stay in UTF-16. Failures are chosen beforehand, through public fields on
 * the host and the stream and through marker words inside an element's line.
 * ElementClassesInstalled has to be alive when the document creates its elements, because
 * ElementAt casts without checking.
 */
#include "label_format_test_support.h"

#include <algorithm>
#include <cstring>

#include "label_document/base/stream_records.h"
#include "platform/com/hresult.h"

using namespace label_document;

namespace label_format_test {

using platform::com::Bstr;
using platform::com::ComPtr;

std::u16string U(const char* utf8) { return platform::com::Utf8ToUtf16(utf8); }
std::string Utf8(std::u16string_view text) { return platform::com::Utf16ToUtf8(text); }

HRESULT RecordingHost::ReportError(unsigned id) {
  events.push_back("error " + std::to_string(id));
  return HResultFromErrorId(id);
}

void RecordingHost::FireDownloadCompleted(int element, bool success) {
  events.push_back("completed " + std::to_string(element) + (success ? " 1" : " 0"));
}

void RecordingHost::FireDebugEvent(const OLECHAR* text) {
  events.push_back("debug " + Utf8(text ? text : u""));
}

HRESULT RecordingHost::ReportErrorText(const OLECHAR* text, HRESULT code) {
  events.push_back("error text " + Utf8(text ? text : u""));
  return code;
}

HRESULT RecordingHost::LoadDataSourceLine(BSTR line) {
  dataLines.emplace_back(line ? line : u"");
  return dataLineResult;
}

HRESULT RecordingHost::SaveDataSource(IStream* stream) {
  for (const std::u16string& line : dataLines) {
    Bstr b(line);
    WriteLengthPrefixedString(b.Get(), stream);
  }
  return S_OK;
}

HRESULT RecordingHost::StartLabelDownload() {
  ++downloadsStarted;
  // Copies the source at the moment of the call, so later changes to the settings do not alter
  // what the test sees.
  if (document) srcAtDownload = std::u16string(document->Settings().transfer.src.View());
  return S_OK;
}

HRESULT PieceStream::Read(void* buffer, ULONG n, ULONG* read) {
  if (read) *read = 0;
  if (position_ >= failAt) return STG_E_READFAULT;
  // With 10 bytes, piece 4 and splitAt 6, reads of 10 return 4, then 2 (cut at the split), then 4.
  // At the end of the data the result is S_OK with a count of 0.
  ULONG count = std::min<ULONG>(n, piece);
  // Seek may leave the position past the end; the inner minimum then makes the difference 0
  // instead of letting the unsigned subtraction wrap.
  count = std::min<ULONG>(count, static_cast<ULONG>(bytes_.size()) - std::min<ULONG>(
                                     position_, static_cast<ULONG>(bytes_.size())));
  if (position_ < splitAt) count = std::min(count, splitAt - position_);
  if (failAt > position_) count = std::min(count, failAt - position_);
  if (count) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  if (read) *read = count;
  return S_OK;
}

HRESULT PieceStream::Write(const void* buffer, ULONG n, ULONG* written) {
  if (written) *written = 0;
  // A write that would pass the limit stores nothing at all, while one that lands exactly on it
  // succeeds.
  if (bytes_.size() + n > writeLimit) return STG_E_MEDIUMFULL;
  const BYTE* p = static_cast<const BYTE*>(buffer);
  bytes_.insert(bytes_.end(), p, p + n);
  // Data goes to the end wherever the position was, and the position follows it there.
  position_ = static_cast<ULONG>(bytes_.size());
  if (written) *written = n;
  return S_OK;
}

HRESULT PieceStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
  LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                  : origin == STREAM_SEEK_CUR ? position_
                                              : static_cast<LONGLONG>(bytes_.size());
  base += move.QuadPart;
  if (base < 0) return STG_E_INVALIDFUNCTION;
  position_ = static_cast<ULONG>(base);
  if (position) position->QuadPart = position_;
  return S_OK;
}

ComPtr<PieceStream> MakePieceStream(std::vector<BYTE> bytes) {
  return ComPtr<PieceStream>::Adopt(new PieceStream(std::move(bytes)));
}

ComPtr<IStream> MemoryStream(const std::vector<BYTE>& bytes) {
  ComPtr<IStream> s;
  platform::com::CreateMemoryStream(s.Put(), bytes.data(), bytes.size());
  return s;
}

std::vector<BYTE> StreamBytes(IStream* stream) {
  std::vector<BYTE> out;
  platform::com::GetMemoryStreamBytes(stream, &out);
  return out;
}

std::vector<BYTE> Bytes(std::string_view text) { return std::vector<BYTE>(text.begin(), text.end()); }

HRESULT KeepingElement::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT KeepingElement::Detach() {
  base.SetOwner(nullptr);
  return S_OK;
}

HRESULT KeepingElement::SetDefaults() {
  ++defaultsCalls;
  ownerAtDefaults = base.Owner() != nullptr;
  return S_OK;
}

HRESULT KeepingElement::Save(IStream* stream) {
  if (line.find(u"SAVEFAIL") != std::u16string::npos) return E_FAIL;
  Bstr b(line);
  HRESULT hr = WriteLengthPrefixedString(b.Get(), stream);
  if (FAILED(hr) || line.find(u"TWO") == std::u16string::npos) return hr;
  Bstr second(line + u";2");
  return WriteLengthPrefixedString(second.Get(), stream);
}

HRESULT KeepingElement::Load(BSTR text) {
  // SysStringLen gives 0 for a null BSTR, so null loads as an empty line.
  line.assign(text ? text : u"", SysStringLen(text));
  // "SAVEFAIL" contains "FAIL", so it is excluded here; otherwise such a line could not load and
  // its save failure would never be reached. The line is kept even when E_FAIL is returned.
  return line.find(u"FAIL") != std::u16string::npos && line.find(u"SAVEFAIL") == std::u16string::npos
             ? E_FAIL
             : S_OK;
}

namespace {

HRESULT CreateKeepingElement(IUnknown** object, LabelElement** element) {
  auto* e = new KeepingElement();
  *object = static_cast<IDispatch*>(e);
  *element = &e->base;
  return S_OK;
}

}  // namespace

ElementClassesInstalled::ElementClassesInstalled() {
  for (LONG type = 1; type <= 6; ++type) {
    // Types count from 1 and the array from 0: type 6 is kept in slot 5.
    previous_[type - 1] = RegisterElementClass(type, CreateKeepingElement);
  }
}

ElementClassesInstalled::~ElementClassesInstalled() {
  for (LONG type = 1; type <= 6; ++type) RegisterElementClass(type, previous_[type - 1]);
}

KeepingElement* ElementAt(LabelDocument& doc, int index) {
  IDispatch* d = doc.Elements().At(index).object;
  return static_cast<KeepingElement*>(d);
}

}  // namespace label_format_test
