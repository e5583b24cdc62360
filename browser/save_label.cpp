// Saving a label with the contents of its images and text blocks in files beside it. Every
// file is written to a new temporary file beside its target (created exclusively, never through
// a link) and renamed over it, so an earlier file stays whole when a write fails.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "browser/file_helper.h"
#include "browser/main_frame.h"
#include "label_control/pindrel_window_interfaces.h"
#include "platform/net/url_parts.h"
#include "platform/net/url_tools.h"
#include "platform/text/code_page.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/message_box.h"

namespace browser {
namespace {

using platform::com::DispatchDriver;

constexpr unsigned kAnsi = platform::text::CP_ACP;
constexpr std::size_t kFolderAndNameMax = 250;
constexpr std::size_t kReferenceMax = 260;
constexpr int kTemporaryAttempts = 100;

const char* const kImageExtensions[] = {".bmp", ".gif", ".jpg",  ".png", ".ico", ".tiff", ".tga",
                                        ".pcx", ".bmp", ".wmf", ".jp2", ".jpc", ".pgx"};

// A name usable as a file name of its own: no separators, colons, NUL or control characters,
// and not "." or "..".
bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

// The local file a source names, resolved against the label's own location (normalised);
// empty when it names none (no source, or a network address).
std::string LocalFileOfSource(const std::string& labelSrc, const std::string& src) {
  if (src.empty()) return {};
  const std::u16string wide = platform::text::ToWide(src, kAnsi);
  std::u16string resolved = wide;
  if (!labelSrc.empty() &&
      FAILED(platform::net::CombineUrl(platform::text::ToWide(labelSrc, kAnsi), wide, &resolved)))
    return {};
  std::string path;
  if (!resolved.empty() && resolved.front() == u'/') {
    path = platform::text::FromWide(resolved, kAnsi);
  } else {
    const std::optional<std::string> local = platform::net::LocalPathOfFileUrl(resolved);
    if (!local || local->empty() || local->front() != '/') return {};
    path = *local;
  }
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

const char* ImageExtension(LONG imageType) {
  return imageType >= 1 && imageType <= 13 ? kImageExtensions[imageType - 1] : nullptr;
}

HRESULT SaveThroughTemporary(IUnknown* object, const std::string& path) {
  IPersistStreamInit* persist = nullptr;
  HRESULT hr = object->QueryInterface(IPersistStreamInit::kIid, reinterpret_cast<void**>(&persist));
  if (FAILED(hr)) return hr;
  // A fresh name beside the target, created exclusively: whatever waits at a name (a planted
  // symbolic link among them) is skipped, never written through.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  IStream* stream = nullptr;
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temp = path + ".saving-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
    hr = CreateNewFileHelper(temp, &stream);
    if (hr != STG_E_FILEALREADYEXISTS) break;
  }
  if (FAILED(hr)) {
    persist->Release();
    return hr;
  }
  hr = persist->Save(stream, TRUE);
  if (SUCCEEDED(hr)) hr = stream->Commit(0);
  stream->Release();
  persist->Release();
  std::error_code ec;
  if (SUCCEEDED(hr)) {
    std::filesystem::rename(temp, path, ec);
    if (ec) hr = STG_E_ACCESSDENIED;
  }
  if (FAILED(hr)) std::filesystem::remove(temp, ec);
  return hr;
}

void MainFrame::SaveElementContents(const std::string& folder, std::vector<std::string>* problems) {
  DispatchDriver control;
  if (!GetControl(control)) return;
  const LONG count = control.GetLong("ElementCount");
  const std::string labelSrc = ControlSrc();
  std::set<std::string> written;
  for (LONG index = 0; index < count; ++index) {
    control.AddLongArg(index);
    platform::com::Variant item = control.InvokeByNameV("Element");
    if (item.vt != VT_DISPATCH || item.pdispVal == nullptr) continue;
    DispatchDriver element;
    element.Attach(item.pdispVal);
    const LONG type = element.GetLong("ElementType");
    char* raw = element.GetAnsiString("Name", kAnsi);
    const std::string name = raw != nullptr ? raw : "";
    std::free(raw);
    if (!PlainFileName(name)) continue;
    std::string fileName;
    if (type == 2 && (saveOptions_ & kSaveTexts) != 0) {
      fileName = name + ".txt";
    } else if (type == 5 && (saveOptions_ & kSaveImages) != 0) {
      const char* extension = ImageExtension(element.GetLong("ImageType"));
      if (extension == nullptr) continue;
      fileName = name + extension;
    } else {
      continue;
    }
    // An over-long path is an error, never a cut name.
    if (folder.size() + name.size() > kFolderAndNameMax) {
      problems->push_back(fileName + ": the path is too long");
      continue;
    }
    const std::string path = folder + fileName;
    // Two elements never write one file, and an existing file is replaced only on Yes.
    if (written.count(fileName) != 0) {
      problems->push_back(fileName + ": another element of the label has the same file name");
      continue;
    }
    // The file the element's own source names is the element's: it is replaced without asking.
    char* rawSrc = element.GetAnsiString("Src", kAnsi);
    const std::string src = rawSrc != nullptr ? rawSrc : "";
    std::free(rawSrc);
    const bool own =
        LocalFileOfSource(labelSrc, src) == std::filesystem::path(path).lexically_normal().string();
    std::error_code ec;
    if (!own && std::filesystem::exists(path, ec)) {
      const std::string question = path + " already exists.\nDo you want to replace it?";
      if (MessageBoxA(Frame(), question.c_str(), "", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        problems->push_back(fileName + ": kept the existing file");
        continue;
      }
    }
    const HRESULT hr = SaveThroughTemporary(element.Object(), path);
    if (FAILED(hr)) {
      problems->push_back(fileName + ": cannot be written (" + FailureText(hr, nullptr) + ")");
      continue;
    }
    written.insert(fileName);
    if ((saveOptions_ & kUpdateReferences) != 0) {
      element.PutBool("DisableConnectivity", VARIANT_TRUE);
      EXCEPINFO excep{};
      const std::string source = referenceFolder_ + fileName;
      const HRESULT put = source.size() < kReferenceMax
                              ? element.PutString("Src", source.c_str(), kAnsi, &excep)
                              : S_OK;
      if (FAILED(put))
        problems->push_back(fileName + ": its source was not updated (" +
                            FailureText(put, &excep) + ")");
      ClearExcepInfo(&excep);
      element.PutBool("DisableConnectivity", VARIANT_FALSE);
      if (type == 5 && (saveOptions_ & kResetTransforms) != 0) {
        const platform::com::Variant cleared = element.InvokeByNameV("ClearTransform", &excep);
        if (cleared.vt == VT_ERROR)
          problems->push_back(fileName + ": its transformations were not reset (" +
                              FailureText(cleared.scode, &excep) + ")");
        ClearExcepInfo(&excep);
      }
    }
  }
}

void MainFrame::OnSaveElement() {
  DispatchDriver element;
  if (!GetSelectedElement(element)) return;
  const LONG type = element.GetLong("ElementType");
  if (type != 2 && type != 5) return;
  const bool text = type == 2;
  std::string path = platform::ui::GetSaveFileNameDialog(
      Frame(),
      text ? std::vector<std::pair<std::u16string, std::u16string>>{{u"Text file", u"*.txt"}}
           : std::vector<std::pair<std::u16string, std::u16string>>{
                 {u"Image (as specified in properties)", u"*.*"}},
      text ? u"txt" : u"", labelPath_);
  if (path.empty()) return;
  if (!text) {
    if (const char* extension = ImageExtension(element.GetLong("ImageType"))) path += extension;
  }
  const HRESULT hr = SaveThroughTemporary(element.Object(), path);
  if (FAILED(hr)) {
    const std::string message = "The element could not be saved to " + path + ".";
    Log(message);
    MessageBoxA(Frame(), message.c_str(), "", MB_OK | MB_ICONERROR);
  }
}

}  // namespace browser
