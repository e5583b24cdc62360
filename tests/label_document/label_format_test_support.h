#pragma once
// Test doubles for the label text format: a host that records what the document tells the
// control, a stream that hands its bytes out in pieces, and small element classes that keep
// the lines they are given and write them back.
#include <string>
#include <vector>

#include "label_document/element_interfaces.h"
#include "label_document/element_record.h"
#include "label_document/label_document.h"
#include "label_document/label_host.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "tests/support/label_hosts.h"

namespace label_format_test {

std::u16string U(const char* utf8);
std::string Utf8(std::u16string_view text);

class RecordingHost : public NeutralLabelHost {
 public:
  HRESULT ReportError(unsigned id) override;

  void FireDownloadCompleted(int element, bool success) override;
  void FireDebugEvent(const OLECHAR* text) override;
  void SetObjectState(label_document::ObjectState state) override {
    objectState = static_cast<LONG>(state);
  }
  void SetModified(bool value) override { modified = value; }
  HRESULT ReportErrorText(const OLECHAR* text, HRESULT code) override;
  // Keeps the line; writes the kept lines back on SaveDataSource.
  HRESULT LoadDataSourceLine(BSTR line) override;
  HRESULT SaveDataSource(IStream* stream) override;
  HRESULT StartLabelDownload() override;
  DWORD TickCount() override { return tick; }
  DWORD SystemColor(int index) override { return 0x010101u * static_cast<DWORD>(index); }

  std::vector<std::string> events;  // "completed -1 1", "debug <text>", "error 10002", ...
  std::vector<std::u16string> dataLines;
  LONG objectState = 0;
  bool modified = true;
  int downloadsStarted = 0;
  std::u16string srcAtDownload;
  label_document::LabelDocument* document = nullptr;  // for StartLabelDownload
  DWORD tick = 4242;
  HRESULT dataLineResult = S_OK;
};

// Reads hand out at most `piece` bytes and never cross `splitAt`; a read at or past
// `failAt` fails with STG_E_READFAULT. Writes append; a write past `writeLimit` fails.
class PieceStream : public platform::com::ComObject<IStream> {
 public:
  explicit PieceStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
  ULONG piece = 0xFFFFFFFF;
  ULONG splitAt = 0xFFFFFFFF;
  ULONG failAt = 0xFFFFFFFF;
  ULONG writeLimit = 0xFFFFFFFF;
  const std::vector<BYTE>& Bytes() const { return bytes_; }

  HRESULT Read(void* buffer, ULONG n, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::vector<BYTE> bytes_;
  ULONG position_ = 0;
};

platform::com::ComPtr<PieceStream> MakePieceStream(std::vector<BYTE> bytes);
platform::com::ComPtr<IStream> MemoryStream(const std::vector<BYTE>& bytes = {});
std::vector<BYTE> StreamBytes(IStream* stream);
std::vector<BYTE> Bytes(std::string_view text);

// An element that keeps the whole line it loads (its keyword decides its type) and saves it
// back as one record; a line holding "FAIL" fails to load, "SAVEFAIL" to save, and "TWO"
// saves an extra line "<line>;2" after it.
class KeepingElement
    : public platform::com::ComObject<IDispatch, label_document::IElementLink,
                                      label_document::IElementPersist> {
 public:
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT Detach() override;
  HRESULT SetDefaults() override;
  HRESULT Save(IStream* stream) override;
  HRESULT Load(BSTR line) override;

  label_document::LabelElement base;
  std::u16string line;
  int defaultsCalls = 0;
  bool ownerAtDefaults = false;
};

// Installs KeepingElement for the types 1..6 while alive and restores what was there.
class ElementClassesInstalled {
 public:
  ElementClassesInstalled();
  ~ElementClassesInstalled();
  ElementClassesInstalled(const ElementClassesInstalled&) = delete;
  ElementClassesInstalled& operator=(const ElementClassesInstalled&) = delete;

 private:
  label_document::ElementCreator previous_[6];
};

KeepingElement* ElementAt(label_document::LabelDocument& doc, int index);

}  // namespace label_format_test
