/*
 * Turns label text lines into settings and elements, and back again. Every loader splits its
 * source into lines and feeds them to ExecuteCommand, which picks the handler for each. Every
 * whole-label saver except WriteCommands goes through ForEachLine: WriteCommands puts the label
 * into a memory stream as records, and these are read back and handed to a LineSink that knows the
 * target's format. Load failures reach the control through the host as a line number, an object
 * state and events. No loader clears the label first, so lines executed before a failure stay in
 * effect.
 */
#include "label_document/label_document.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "label_document/base/ansi_string.h"
#include "label_document/base/command_tokens.h"
#include "label_document/base/stream_records.h"
#include "label_document/element_interfaces.h"
#include "label_document/element_record.h"
#include "label_document/label_format_lines.h"
#include "label_document/label_settings_lines.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"
#include "platform/text/code_page.h"

namespace label_document {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

namespace {

// Widening char by char is enough, since the digits and the minus sign are ASCII.
std::u16string Decimal(long long v) {
  const std::string digits = std::to_string(v);
  return std::u16string(digits.begin(), digits.end());
}

bool IsDataSourceKeyword(const char* keyword) {
  static constexpr const char* kKeywords[] = {"DATASOURCE", "DATAFIELD", "CACHEDATA",
                                              "FIRSTCACHEDATA"};
  for (const char* k : kKeywords) {
    if (platform::text::CompareAnsi(keyword, k, false) == 0) return true;
  }
  return false;
}

// Empty text counts as blank, so ExecuteCommand accepts a line without a keyword.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return false;
  }
  return true;
}

bool HoldsLineEnd(std::u16string_view text) {
  return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// An HTML attribute value: the four markup characters as entities, and line ends and tabs as
// character references so that every PARAM stays on its line.
void AppendAttributeValue(std::u16string& out, std::u16string_view text) {
  for (OLECHAR c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\r': out += u"&#13;"; break;
      case u'\n': out += u"&#10;"; break;
      case u'\t': out += u"&#9;"; break;
      default: out += c; break;
    }
  }
}

// The explicit length keeps embedded nulls. Empty text still gives an allocated BSTR, so a null
// result means that memory ran out.
HRESULT ToBstrOut(const std::u16string& text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// Receives the lines of ForEachLine one at a time. The line is lent for the duration of the call,
// and a failure code ends the walk. The protected destructor need not be virtual: sinks are locals
// of the saving methods and cannot be deleted through this type.
class LabelDocument::LineSink {
 public:
  virtual HRESULT Line(BSTR line) = 0;

 protected:
  ~LineSink() = default;
};

// elements_ receives a reference to this document while it is still being constructed. It is
// declared last in the class, so settings_ and locale_ already exist by then; keep that order.
LabelDocument::LabelDocument(LabelHost* host)
    : host_(host), locale_(false), elements_(host, *this) {
  // The host may not be fully built yet: the control calls SetDefaults() once it is.
  settings_.SetDefaults(SystemDefaults{});
  locale_.SetDefaults();
}

LabelDocument::~LabelDocument() = default;

void LabelDocument::SetDefaults() {
  SystemDefaults system;
  system.tickCount = host_->TickCount();
  system.appWorkspaceColor = host_->SystemColor(kColorAppWorkspace);
  system.windowTextColor = host_->SystemColor(kColorWindowText);
  settings_.SetDefaults(system);
  locale_.SetDefaults();
}

// The line number and the state are set before the events fire, so a handler that asks for them
// sees this failure and not the previous outcome.
void LabelDocument::ReportLoadFailure(LONG lineNumber, const char16_t* message) {
  settings_.misc.lastLoadError = lineNumber;
  host_->SetObjectState(ObjectState::kError);
  host_->FireDownloadCompleted(-1, false);
  host_->FireDebugEvent(message);
}

HRESULT LabelDocument::LoadFromStream(IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  settings_.misc.lastLoadError = 0;
  // One buffer serves all reads of this stream.
  ByteBuffer buffer(kLineBufferSizeHint, kLineBufferBlock);
  const int form = DetectLabelSignatureInPieces(stream, kLabelFormatVersion);
  // Zero and negative results are treated alike: the data is not a label this code can load, and
  // no line is executed.
  if (form <= 0) {
    host_->SetObjectState(ObjectState::kDataNotUsable);
    host_->FireDownloadCompleted(-1, false);
    host_->FireDebugEvent(u"Pindrel cannot recognize the data format.");
    return S_FALSE;
  }

  LONG number = 0;
  Bstr line;
  for (;;) {
    const HRESULT read = ReadCommandLine(stream, line.Put(), form, buffer);
    if (read == S_FALSE) break;
    if (read != S_OK) {
      // What could not be read is lost: an error, never a complete label.
      const std::u16string message = u"Pindrel cannot read line:" + Decimal(number + 1) +
                                     u" of the received data; it and the rest of the data "
                                     u"were not loaded.\n";
      ReportLoadFailure(number + 1, message.c_str());
      return S_FALSE;
    }
    // Skipped before counting, so numbers refer to non-empty lines. With "A", an empty line and a
    // failing "B", the reported number is 2.
    if (line.Length() == 0) continue;
    ++number;
    if (FAILED(ExecuteCommand(line.Get()))) {
      const std::u16string message = u"Pindrel encountered error at line:" + Decimal(number) +
                                     u" of the received data.\n";
      ReportLoadFailure(number, message.c_str());
      return S_FALSE;
    }
  }

  host_->SetModified(false);
  host_->SetObjectState(ObjectState::kComplete);
  // A caption that is already set, by the loaded lines or before them, is kept. The fallback is
  // filled in before the completion event, so handlers find a caption there.
  if (settings_.stock.caption.Length() == 0) {
    settings_.stock.caption = Bstr(u"Label " + Decimal(host_->TickCount()));
  }
  host_->FireDownloadCompleted(-1, true);
  host_->FireDebugEvent(u"Pindrel loaded data successfully.");
  return S_OK;
}

// Settings go first, then elements in list order, then the data source. Loading executes lines in
// the same order, so an element is created when the settings have already been read.
HRESULT LabelDocument::WriteCommands(IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  for (SettingsLine which : kSettingsLineOrder) {
    Bstr line;
    HRESULT hr = FormatSettingsLine(which, settings_, locale_, line.Put());
    if (FAILED(hr)) return hr;
    hr = WriteLengthPrefixedString(line.Get(), stream);
    if (FAILED(hr)) return hr;
  }
  for (int i = 0; i < elements_.Count(); ++i) {
    IDispatch* object = elements_.At(i).object;
    if (object == nullptr) continue;
    ComPtr<IElementPersist> persist;
    HRESULT hr = object->QueryInterface(IElementPersist::kIid, persist.PutVoid());
    // An object that reports success but hands back no pointer is treated as not supporting the
    // interface.
    if (FAILED(hr) || !persist) return FAILED(hr) ? hr : E_NOINTERFACE;
    // An element that cannot write its lines would be missing from the saved label.
    hr = persist->Save(stream);
    if (FAILED(hr)) return hr;
  }
  const HRESULT hr = host_->SaveDataSource(stream);
  // Other success codes from the host are folded into S_OK.
  return FAILED(hr) ? hr : S_OK;
}

// The code page is taken from the settings at each call, so a line that changes it affects the
// decoding of the lines after it.
HRESULT LabelDocument::ReadCommandLine(IStream* stream, BSTR* line, int form,
                                       ByteBuffer& buffer) {
  return ReadLabelLine(stream, line, form, buffer,
                       static_cast<UINT>(settings_.textDefaults.codePage));
}

HRESULT LabelDocument::WriteCommandLine(IStream* stream, BSTR line, int form) {
  return WriteLabelLine(stream, line, form, static_cast<UINT>(settings_.textDefaults.codePage));
}

// Tries the readings in a fixed order: comment, element, settings, data source, blank. The S_FALSE
// for a null line is not a failure, so the loaders carry on after it.
HRESULT LabelDocument::ExecuteCommand(BSTR line) {
  if (line == nullptr) return S_FALSE;
  if (line[0] == u'#') return S_OK;

  ElementLine read;
  HRESULT hr = ReadElementLine(line, read);
  if (FAILED(hr)) return hr;
  // S_OK means the line describes an element. Any other success code falls through to the keyword
  // lookup below, which uses what was read into the same record.
  if (hr == S_OK) {
    int index = -1;
    hr = elements_.AppendNew(read.type, read.name.Get(), &index);
    if (FAILED(hr)) return hr;
    ComPtr<IElementPersist> persist;
    hr = elements_.At(index).object->QueryInterface(IElementPersist::kIid, persist.PutVoid());
    if (FAILED(hr) || !persist) return FAILED(hr) ? hr : E_NOINTERFACE;
    hr = persist->LoadElementLine(read);
    if (FAILED(hr)) {
      // A line that cannot be read adds no element.
      Variant at = Variant::I4(index);
      elements_.RemoveElement(&at);
    }
    return hr;
  }

  // A missing keyword becomes empty text, which matches no settings line and ends up as blank at
  // the bottom.
  const char* k = read.keyword.GetText() ? read.keyword.GetText() : "";
  SettingsLine which;
  if (FindSettingsLine(k, &which)) {
    ReadSettingsLine(which, read.fields, settings_);
    return S_OK;
  }
  if (IsDataSourceKeyword(k)) return host_->LoadDataSourceLine(line);
  return IsBlank(k) ? S_OK : E_FAIL;
}

// *out is cleared first and filled only at the very end, so a caller never receives a half-written
// stream. An index out of range, or an entry without an object, gives an empty stream and S_OK.
HRESULT LabelDocument::SaveElementToStream(int index, IStream** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  ComPtr<IStream> stream;
  HRESULT hr = platform::com::CreateMemoryStream(stream.Put());
  if (FAILED(hr)) return hr;
  if (index >= 0 && index < elements_.Count() && elements_.At(index).object != nullptr) {
    ComPtr<IElementPersist> persist;
    hr = elements_.At(index).object->QueryInterface(IElementPersist::kIid, persist.PutVoid());
    if (FAILED(hr) || !persist) return FAILED(hr) ? hr : E_NOINTERFACE;
    hr = persist->Save(stream.Get());
    if (FAILED(hr)) return hr;
    // Saving leaves the position behind the last line; without the rewind the caller would read
    // nothing.
    hr = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
  }
  *out = stream.Detach();
  return S_OK;
}

// The whole label is written to memory before the first line is handed over. If an element or the
// data source fails to write, the sink has therefore received nothing and its target is untouched.
HRESULT LabelDocument::ForEachLine(LineSink& sink) {
  ComPtr<IStream> memory;
  HRESULT hr = platform::com::CreateMemoryStream(memory.Put());
  if (FAILED(hr)) return hr;
  hr = WriteCommands(memory.Get());
  if (FAILED(hr)) return hr;
  hr = memory->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) return hr;
  ByteBuffer unused;
  Bstr line;
  for (;;) {
    // WriteCommands produces length-prefixed records, so this read uses the record form whatever
    // format the label is being saved in.
    hr = ReadLabelLine(memory.Get(), line.Put(), kFormRecords, unused, 0);
    if (hr == S_FALSE) return S_OK;
    // The reader gives this code both for a record over the limit and for a real lack of memory.
    // ReportLongLine reads the count again to tell them apart.
    if (hr == E_OUTOFMEMORY) return ReportLongLine(memory.Get());
    if (FAILED(hr)) return hr;
    // Empty lines carry nothing and are skipped by every reader.
    if (line.Length() == 0) continue;
    hr = sink.Line(line.Get());
    if (FAILED(hr)) return hr;
  }
}

HRESULT LabelDocument::ReportLongLine(IStream* memory) {
  // The reader stopped behind the record's count.
  LARGE_INTEGER back;
  back.QuadPart = -4;
  BYTE prefix[4] = {};
  ULONG got = 0;
  if (FAILED(memory->Seek(back, STREAM_SEEK_CUR, nullptr)) ||
      FAILED(memory->Read(prefix, sizeof prefix, &got)) || got != sizeof prefix) {
    return E_OUTOFMEMORY;
  }
  // The count is stored low byte first: 10 00 01 00 in hex is 0x00010010, or 65552 bytes.
  const ULONG count = ULONG{prefix[0]} | ULONG{prefix[1]} << 8 | ULONG{prefix[2]} << 16 |
                      ULONG{prefix[3]} << 24;
  if (count <= kMaxRecordBytes) return E_OUTOFMEMORY;  // memory really ran out
  // Two bytes per character; an odd last byte is dropped, so a count of 65553 gives 32776
  // characters.
  std::u16string text(count / 2, u'\0');
  if (FAILED(memory->Read(text.data(), count / 2 * 2, &got))) return E_OUTOFMEMORY;
  // Cut to what was really read and at the first null. When there is no null, find returns the
  // largest size value and the read length wins.
  text.resize(std::min<std::size_t>(got / 2, text.find(u'\0')));
  Bstr line(text);
  ElementLine read;
  const HRESULT kind = ReadElementLine(line.Get(), read);
  // Up to the colon, but at most 40 characters, so a line without a colon does not put its whole
  // text into the message.
  const std::u16string keyword = text.substr(0, std::min<std::size_t>(text.find(u':'), 40));
  const std::u16string limit = u" bytes, and a label line holds at most " +
                               Decimal(kMaxRecordBytes) + u" bytes (" +
                               Decimal(kMaxRecordBytes / 2 - 1) + u" characters).";
  std::u16string message;
  // Only an element line has a name to show; other lines are identified by their keyword alone.
  if (kind == S_OK) {
    message = u"Element \"" + std::u16string(read.name.View()) + u"\" cannot be saved: its " +
              keyword + u" line takes " + Decimal(count) + limit;
  } else {
    message = u"The " + keyword + u" line cannot be saved: it takes " + Decimal(count) + limit;
  }
  return host_->ReportErrorText(message.c_str(), E_OUTOFMEMORY);
}

// The signature is written together with the first line, not up front, so a label that fails while
// being collected leaves the target stream unwritten. Success is reported as S_FALSE, so callers
// must test with SUCCEEDED or FAILED and not compare with S_OK.
HRESULT LabelDocument::SaveToStream(IStream* stream) {
  if (stream == nullptr) return E_POINTER;
  const int form = settings_.misc.saveFormat;
  // Checked before anything is written.
  if (!LabelSettings::IsValidSaveFormat(form)) return E_INVALIDARG;

  class StreamSink final : public LineSink {
   public:
    StreamSink(LabelDocument& doc, IStream* target, int form)
        : doc_(doc), target_(target), form_(form) {}
    HRESULT Line(BSTR line) override {
      if (!signed_) {
        const HRESULT hr = Sign();
        if (FAILED(hr)) return hr;
      }
      return doc_.WriteCommandLine(target_, line, form_);
    }
    HRESULT Sign() {
      signed_ = true;
      return WriteLabelSignature(target_, form_, kLabelFormatVersion);
    }
    bool signed_ = false;

   private:
    LabelDocument& doc_;
    IStream* target_;
    int form_;
  } sink(*this, stream, form);

  HRESULT hr = ForEachLine(sink);
  // A label that yielded no lines still gets its signature.
  if (SUCCEEDED(hr) && !sink.signed_) hr = sink.Sign();
  return FAILED(hr) ? hr : S_FALSE;
}

HRESULT LabelDocument::SaveToPropertyBag(IPropertyBag* bag) {
  if (bag == nullptr) return E_POINTER;
  class BagSink final : public LineSink {
   public:
    explicit BagSink(IPropertyBag* bag) : bag_(bag) {}
    HRESULT Line(BSTR line) override {
      const std::u16string name = u"CMD" + Decimal(counter_);
      // A plain VARIANT that is never cleared: it only lends the line, whose BSTR belongs to
      // ForEachLine. Clearing it would free that string a second time.
      VARIANT value;
      VariantInit(&value);
      value.vt = VT_BSTR;
      value.bstrVal = line;
      const HRESULT hr = bag_->Write(name.c_str(), &value);
      // The number moves on only after an accepted write. If the bag refuses CMD2, the next line
      // is tried as CMD2 again, so no gap arises; LoadFromPropertyBag stops at the first missing
      // number and would lose everything behind a gap.
      if (SUCCEEDED(hr)) {
        ++counter_;
      } else if (refused_ == S_OK) {
        refused_ = hr;
      }
      // A refusal does not stop the walk; the first code is kept in refused_ and returned after
      // the remaining lines have been offered.
      return S_OK;
    }
    HRESULT refused_ = S_OK;

   private:
    IPropertyBag* bag_;
    int counter_ = 0;
  } sink(bag);
  const HRESULT hr = ForEachLine(sink);
  return FAILED(hr) ? hr : sink.refused_;
}

HRESULT LabelDocument::LoadFromPropertyBag(IPropertyBag* bag) {
  if (bag == nullptr) return E_POINTER;
  {
    Variant src;
    Variant text;
    if (SUCCEEDED(bag->Read(u"Src", &src, nullptr)) &&
        SUCCEEDED(VariantChangeType(&text, &src, 0, VT_BSTR))) {
      // SysStringLen gives 0 for a null BSTR, so a missing text becomes an empty source and
      // loading goes on with the CMD properties.
      settings_.transfer.src = Bstr(std::u16string_view(
          text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal)));
      if (settings_.transfer.src.Length() != 0) {
        // The download takes the place of the CMD properties: none of them is read, and no
        // completion event is fired from here.
        host_->StartLabelDownload();
        return S_OK;
      }
    }
  }

  settings_.misc.lastLoadError = 0;
  LONG failed = 0;
  for (long long i = 0;; ++i) {
    const std::u16string name = u"CMD" + Decimal(i);
    Variant value;
    // The first number the bag cannot supply is the only end mark.
    if (FAILED(bag->Read(name.c_str(), &value, nullptr))) break;
    Variant text;
    // A value that cannot be turned into text is passed over without counting as a failure.
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) continue;
    // Keeps the first failure only, as the property's number plus one, so that 0 can mean none: a
    // failing CMD3 is reported as 4.
    if (FAILED(ExecuteCommand(text.bstrVal)) && failed == 0) failed = static_cast<LONG>(i + 1);
  }
  host_->SetModified(false);
  if (failed != 0) {
    const std::u16string message =
        u"Pindrel encountered error at line:" + Decimal(failed) + u" of the received data.\n";
    ReportLoadFailure(failed, message.c_str());
    // The bag itself was read, so the call succeeds; the failure is visible through the state, the
    // events and lastLoadError.
    return S_OK;
  }
  host_->SetObjectState(ObjectState::kComplete);
  host_->FireDownloadCompleted(-1, true);
  return S_OK;
}

HRESULT LabelDocument::get_TextCommands(BSTR* text) {
  if (text == nullptr) return E_POINTER;
  *text = nullptr;
  class TextSink final : public LineSink {
   public:
    // Failing here ends the walk, and since the text is handed out only after a full walk, the
    // caller gets null and not a shortened label.
    HRESULT Line(BSTR line) override {
      const std::u16string_view view(line, SysStringLen(line));
      // Such a line would come back as two.
      if (HoldsLineEnd(view)) return E_INVALIDARG;
      text_ += view;
      text_ += u"\r\n";
      return S_OK;
    }
    std::u16string text_;
  } sink;
  const HRESULT hr = ForEachLine(sink);
  if (FAILED(hr)) return hr;
  return ToBstrOut(sink.text_, text);
}

// Unlike the stream and property bag loaders, this one changes no object state and fires no
// completion event itself; a failure goes back to the caller as error information.
HRESULT LabelDocument::put_TextCommands(BSTR text) {
  if (text == nullptr) return E_POINTER;
  settings_.misc.lastLoadError = 0;
  const std::u16string_view all(text, SysStringLen(text));
  LONG number = 0;
  std::size_t start = 0;
  while (start < all.size()) {
    // In "A", CR LF, CR LF, "B", the first line ends at 1 and the next starts at 5, so the run of
    // line ends yields no empty line and B is number 2.
    std::size_t end = all.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = all.size();
    if (end > start) {
      ++number;
      Bstr line(all.substr(start, end - start));
      // The piece is not empty here, so a null string can only mean a failed allocation.
      if (line.Get() == nullptr) return E_OUTOFMEMORY;
      if (FAILED(ExecuteCommand(line.Get()))) {
        settings_.misc.lastLoadError = number;
        const std::u16string message = u"Error on line " + Decimal(number);
        return host_->ReportErrorText(message.c_str(), DISP_E_EXCEPTION);
      }
    }
    start = all.find_first_not_of(u"\r\n", end);
    // Only line ends were left, so the text is finished.
    if (start == std::u16string_view::npos) break;
  }
  return S_OK;
}

HRESULT LabelDocument::get_ObjectParams(BSTR* text) {
  if (text == nullptr) return E_POINTER;
  *text = nullptr;
  class HtmlSink final : public LineSink {
   public:
    HtmlSink() {
      text_ = u"<OBJECT ID=\"Pindrel\"  CLASSID=\"CLSID:";
      text_ += kControlClassId;
      text_ += u"\">\r\n";
    }
    HRESULT Line(BSTR line) override {
      // The names match those LoadFromPropertyBag reads, counting from CMD0 without gaps.
      text_ += u"  <PARAM NAME=\"CMD" + Decimal(counter_++) + u"\" VALUE=\"";
      AppendAttributeValue(text_, std::u16string_view(line, SysStringLen(line)));
      text_ += u"\">\r\n";
      return S_OK;
    }
    std::u16string text_;

   private:
    long long counter_ = 0;
  } sink;
  const HRESULT hr = ForEachLine(sink);
  if (FAILED(hr)) return hr;
  sink.text_ += u"</OBJECT>";
  return ToBstrOut(sink.text_, text);
}

}  // namespace label_document
