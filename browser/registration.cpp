/*
 * Registers and unregisters the program as the handler of its label files, in the registry and on
 * a freedesktop desktop. Script builds the list of registry keys that RegisterBrowser applies and
 * UnregisterBrowser takes back, so both work from one table apart from the control's own keys.
 * Once the registry step has succeeded, RegisterBrowser writes a desktop entry and a MIME package
 * below the user's data directory. The MIME type is spelled out in the registry keys and in both
 * files, and the spellings must agree.
 */
#include "browser/registration.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/dispatch/server_registration.h"

namespace browser {
namespace {

using platform::com::KeyMode;
using platform::com::RegistryKeySpec;
using platform::com::RegistryScript;

constexpr const char16_t* kAppId = u"{8638C961-DF7D-4B4B-BF72-B6CB113DC278}";
constexpr const char16_t* kTypeLib = u"{A90F2487-F581-4427-8C2C-342975ABB476}";
constexpr const char16_t* kControlClsid = u"{09A02CEE-410B-47BA-A837-E62C9C8D70BF}";
constexpr const char16_t* kControlProgId = u"Quorvane.comctl.Pindrel";
// The quotes around %1 keep a file path with spaces together as one argument.
constexpr const char16_t* kOpenCommand = u"\"%MODULE%\" \"%1\"";

// Adds the keys of one COM class. For EventHelper the versioned ProgID ends in EventHelper.1 and
// the independent one in EventHelper; both lead to the CLSID, CurVer leads from the second to the
// first, and the CLSID key names both in return.
void AddClass(RegistryScript& script, const std::u16string& name, const std::u16string& clsid) {
  const std::u16string description = name + u" Class";
  const std::u16string progId = u"PindrelShell." + name + u".1";
  const std::u16string independent = u"PindrelShell." + name;
  script.push_back({progId, KeyMode::Replace, {{u"", description}}});
  script.push_back({progId + u"\\CLSID", KeyMode::Replace, {{u"", clsid}}});
  script.push_back({independent, KeyMode::Replace, {{u"", description}}});
  script.push_back({independent + u"\\CLSID", KeyMode::Replace, {{u"", clsid}}});
  script.push_back({independent + u"\\CurVer", KeyMode::Replace, {{u"", progId}}});
  const std::u16string key = u"CLSID\\" + clsid;
  script.push_back({key, KeyMode::Replace, {{u"", description}, {u"AppID", kAppId}}});
  script.push_back({key + u"\\ProgID", KeyMode::Replace, {{u"", progId}}});
  script.push_back({key + u"\\VersionIndependentProgID", KeyMode::Replace, {{u"", independent}}});
  script.push_back({key + u"\\Programmable", KeyMode::Replace, {}});
  script.push_back({key + u"\\LocalServer32", KeyMode::Replace, {{u"", u"%MODULE%"}}});
  script.push_back({key + u"\\TypeLib", KeyMode::Replace, {{u"", kTypeLib}}});
}

// Adds the open verb and the icon below a ProgID key. The default value of shell names the verb,
// so it must match the name of the subkey open.
void AddVerb(RegistryScript& script, const std::u16string& key) {
  script.push_back({key + u"\\shell", KeyMode::Merge, {{u"", u"open"}}});
  script.push_back({key + u"\\shell\\open", KeyMode::Merge, {{u"", u"Open in Tessview"}}});
  script.push_back({key + u"\\shell\\open\\command", KeyMode::Merge, {{u"", kOpenCommand}}});
  script.push_back({key + u"\\defaulticon", KeyMode::Merge, {{u"", u"%MODULE%,1"}}});
}

// withControlKeys: the control's own ProgID key and its CLSID and CurVer, which registration
// creates when missing and removal leaves alone.
RegistryScript Script(bool withControlKeys) {
  RegistryScript script;
  AddClass(script, u"EventHelper", u"{67501D50-702C-4596-BF2B-9DC0B97F6688}");
  AddClass(script, u"FileHelper", u"{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}");
  // The extension's key names the MIME type and the MIME type's key names the extension, so the
  // two change together.
  script.push_back({u".tessary", KeyMode::Merge,
                    {{u"", kControlProgId}, {u"Content Type", u"application/qv-tessary"}}});
  script.push_back({u"MIME\\Database\\Content Type\\application/qv-tessary", KeyMode::Merge,
                    {{u"", u"Quorvane Tessary file"},
                     {u"Extension", u".tessary"},
                     {u"CLSID", kControlClsid}}});
  script.push_back({u".tessary-template", KeyMode::Merge, {{u"", u"TessaryTemplate"}}});
  if (withControlKeys) {
    script.push_back({kControlProgId, KeyMode::Merge, {{u"", u"Quorvane Tessary class"}}});
    script.push_back({std::u16string(kControlProgId) + u"\\CLSID", KeyMode::Merge,
                      {{u"", kControlClsid}}});
    script.push_back({std::u16string(kControlProgId) + u"\\CurVer", KeyMode::Merge,
                      {{u"", u"Quorvane.comctl.Pindrel.1"}}});
  }
  // Listed with or without the control's own keys, so that removal covers the verb that
  // registration added below them.
  AddVerb(script, kControlProgId);
  script.push_back({u"TessaryTemplate", KeyMode::Merge, {{u"", u"Quorvane Tessary template file"}}});
  AddVerb(script, u"TessaryTemplate");
  return script;
}

// Turns UTF-8 into UTF-16. The lead byte tells how many bytes follow, and each of those adds six
// bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9. A sequence cut short by the end of the text ends
// the loop there instead of reading past it.
std::u16string Utf16(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Drops the length marker from the lead byte, keeping 5, 4 or 3 bits for one, two or three
    // following bytes.
    if (extra > 0) cp = c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    // Code points from 0x10000 up need a surrogate pair: U+1F600 leaves 0xF600, which splits into
    // D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// A desktop entry's string value: '\\' and line breaks escaped.
std::string DesktopValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  // The error is not tested here: without the directory the temporary file cannot be opened, and
  // the flush below then returns false.
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temp = path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing brings out write errors before the old file is touched; the end of the block closes
    // the stream ahead of the rename.
    if (!out.flush()) return false;
  }
  // The temporary file is in the target's own directory, so the rename swaps it in as one step and
  // readers do not meet a half-written file.
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

}  // namespace

std::string UserDataDir() {
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require. A missing HOME
  // counts as empty, because a std::string cannot be built from null.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share";
}

std::string DesktopFilePath() { return UserDataDir() + "/applications/tessview.desktop"; }
std::string MimePackagePath() { return UserDataDir() + "/mime/packages/tessview.xml"; }

std::string DesktopExecLine(const std::string& modulePath) {
  // Inside a quoted argument '"', '`', '$' and '\' take a backslash; the value's own string
  // rules then double every backslash.
  std::string quoted = "\"";
  for (char c : modulePath) {
    // Adds two backslashes, since the reader's string rules turn them back into one: /opt/a$b is
    // written as "/opt/a\\$b".
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') {
      // One backslash becomes two by the quoting rule and four by the string rule.
      quoted += "\\\\\\\\";
      continue;
    }
    quoted += c;
  }
  // %u: a file or an address (a web location can be handed over).
  return quoted + "\" %u";
}

std::string ProgramIconPath(const std::string& modulePath) {
  return (std::filesystem::path(modulePath).parent_path() / "tessview.png").string();
}

HRESULT RegisterBrowser(const std::string& modulePath) {
  const HRESULT hr = platform::com::RegisterScript(Script(true), Utf16(modulePath));
  // Nothing is written to the data directory when the registry step fails.
  if (FAILED(hr)) return hr;
  const std::string desktop =
      "[Desktop Entry]\nType=Application\nName=Tessview\nComment=Quorvane Tessview\n"
      "Exec=" + DesktopExecLine(modulePath) + "\nIcon=" + DesktopValue(ProgramIconPath(modulePath)) +
      "\nMimeType=application/qv-tessary;\n"
      "Terminal=false\nCategories=Office;\n";
  const std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"application/qv-tessary\">\n"
      "    <comment>Quorvane Tessary file</comment>\n"
      "    <glob pattern=\"*.tessary\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  // The MIME package is not attempted once writing the desktop entry has failed.
  if (!WriteFileAtomically(DesktopFilePath(), desktop) ||
      !WriteFileAtomically(MimePackagePath(), mime))
    return E_FAIL;
  return S_OK;
}

HRESULT UnregisterBrowser(const std::string& modulePath) {
  const HRESULT hr = platform::com::UnregisterScript(Script(false), Utf16(modulePath));
  std::error_code ec;
  // The error codes are not looked at, so a file that is already gone does not matter; the result
  // is that of the registry step alone.
  std::filesystem::remove(DesktopFilePath(), ec);
  std::filesystem::remove(MimePackagePath(), ec);
  return hr;
}

}  // namespace browser
