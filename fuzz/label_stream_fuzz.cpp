// Arbitrary bytes as a label stream (as given, and behind each form's signature) and as
// command text, read by the real element classes. A label that loads completely must save in
// form 1 and load again to the same lines; the command text a label gives must run again to
// the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "label_document/barcode_element.h"
#include "label_document/base/stream_records.h"
#include "label_document/element_record.h"
#include "label_document/image_element.h"
#include "label_document/label_document.h"
#include "label_document/label_host.h"
#include "label_document/shape_element.h"
#include "label_document/symbol_element.h"
#include "label_document/text_block.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/stream.h"
#include "tests/support/kept_line.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

// The document's own host, as the control is: settings, locale, names and elements come from
// the document; data source lines are kept and written back.
class FuzzHost : public DocumentLabelHost {
 public:
  FuzzHost() { doc.SetDefaults(); }
  HRESULT LoadDataSourceLine(BSTR line) override {
    dataLines.emplace_back(line ? line : u"", SysStringLen(line));
    return S_OK;
  }
  HRESULT SaveDataSource(IStream* stream) override {
    for (const std::u16string& l : dataLines) {
      Bstr b(l);
      WriteLengthPrefixedString(b.Get(), stream);
    }
    return S_OK;
  }
  HRESULT StartLabelDownload() override { return S_OK; }
  DWORD TickCount() override { return 1; }

  std::vector<std::u16string> dataLines;
};

// A document with its host.
struct Document {
  FuzzHost host;
  LabelDocument& doc = host.doc;
};

ComPtr<IStream> Memory(const std::vector<BYTE>& bytes) {
  ComPtr<IStream> s;
  if (platform::com::CreateMemoryStream(s.Put(), bytes.data(), bytes.size()) != S_OK) std::abort();
  return s;
}

std::vector<BYTE> Commands(LabelDocument& doc) {
  ComPtr<IStream> s = Memory({});
  if (FAILED(doc.WriteCommands(s.Get()))) std::abort();
  std::vector<BYTE> out;
  platform::com::GetMemoryStreamBytes(s.Get(), &out);
  return out;
}

// Saves in one form and as command text and HTML.
void Exercise(Document& d, int form) {
  d.doc.Settings().misc.saveFormat = form;
  ComPtr<IStream> s = Memory({});
  d.doc.SaveToStream(s.Get());
  Bstr text;
  d.doc.get_TextCommands(text.Put());
  d.doc.get_ObjectParams(text.Put());
}

void LoadStream(const std::vector<BYTE>& bytes, LONG codePage, int saveForm) {
  Document d;
  d.doc.Settings().textDefaults.codePage = codePage;
  ComPtr<IStream> s = Memory(bytes);
  const HRESULT hr = d.doc.LoadFromStream(s.Get());
  if (hr != S_OK && hr != S_FALSE) std::abort();

  if (hr == S_OK) {
    d.doc.Settings().misc.saveFormat = 1;
    ComPtr<IStream> saved = Memory({});
    if (d.doc.SaveToStream(saved.Get()) == S_FALSE) {
      if (saved->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr) != S_OK) std::abort();
      Document again;
      if (again.doc.LoadFromStream(saved.Get()) != S_OK) std::abort();
      if (Commands(again.doc) != Commands(d.doc)) std::abort();
    }
  }
  Exercise(d, saveForm);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    // The real element classes; the types without one yet keep their lines.
    for (LONG type = 1; type <= 6; ++type) RegisterElementClass(type, KeptLine::Create);
    RegisterImageClass();
    RegisterTextLabelClass();
    RegisterTextBlockClass();
    RegisterSymbolClass();
    RegisterShapeClasses();
    RegisterBarcodeClasses();
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;

  // The first byte picks what the rest is (a stream as it is, a stream behind the signature of
  // form 1, 2 or 3, or command text), the code page and the form saved in.
  static constexpr LONG kCodePages[] = {0, 1252, 1251, 65001, 932, 12345};
  const int mode = data[0] % 5;
  const LONG codePage = kCodePages[(data[0] / 5) % 6];
  const int saveForm = data[0] / 30 % 3 + 1;
  const std::vector<BYTE> payload(data + 1, data + size);

  static const std::vector<BYTE> kSignatures[] = {
      {0, 0, 'P', 'D', 1}, {'P', 'D', '0', '1'}, {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1', 0}};
  if (mode < 4) {
    std::vector<BYTE> bytes = mode == 0 ? std::vector<BYTE>{} : kSignatures[mode - 1];
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    LoadStream(bytes, codePage, saveForm);
    return 0;
  }

  // The payload as UTF-16LE command text.
  std::u16string text;
  for (std::size_t i = 0; i + 1 < payload.size(); i += 2) {
    text.push_back(static_cast<char16_t>(payload[i] | payload[i + 1] << 8));
  }
  Document d;
  d.doc.Settings().textDefaults.codePage = codePage;
  Bstr b(text);
  d.doc.put_TextCommands(b.Get());
  // Whatever ran, the label's own command text runs again to the same lines.
  Bstr own;
  if (d.doc.get_TextCommands(own.Put()) == S_OK) {
    Document again;
    // A caption field left empty at the end of its line keeps the caption there was.
    again.doc.Settings().stock.caption = d.doc.Settings().stock.caption;
    if (again.doc.put_TextCommands(own.Get()) != S_OK) std::abort();
    if (Commands(again.doc) != Commands(d.doc)) std::abort();
  }
  Exercise(d, saveForm);
  return 0;
}
