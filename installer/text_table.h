#pragma once
// TextTable: every user-visible text of the installer by id. The defaults are the installer's
// own texts; a TEXTS section of a configuration can replace any text that has a key in the text
// key table. Entries are appended only: the first entry of an id wins and stays valid until the
// program ends.
//
// Texts are never used as printf formats: Format fills the "%s" markers of a text with the
// arguments, at most as many as the id's default text has; every other '%' stays as written.
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "label_document/base/ansi_string.h"

namespace datatree {
class Section;
}

namespace installer {

struct TextKey {
  const char* key;
  unsigned id;
};

// The 72 rows of the text key table, in order.
const TextKey* TextKeys();
std::size_t TextKeyCount();
// The installer's default text of an id, or null when it has none.
const char* DefaultText(unsigned id);

// Text ids the installer's code names.
namespace text_id {
constexpr unsigned kTermWarn = 1001;
constexpr unsigned kFarewellText = 1002;
constexpr unsigned kCfgNotFound = 1003;
constexpr unsigned kInstallFailure = 1004;
constexpr unsigned kNoSpace = 1005;
constexpr unsigned kRestartQuery = 1015;
constexpr unsigned kRestartFail = 1016;
constexpr unsigned kCreateDirError = 1017;
constexpr unsigned kInternalError = 1018;
constexpr unsigned kInstallElementQuery = 1021;
constexpr unsigned kCopyFileError = 1022;
constexpr unsigned kRegisterError = 1023;
constexpr unsigned kUninstElementQuery = 1024;
constexpr unsigned kUnregisterError = 1025;
constexpr unsigned kDeleteFileError = 1026;
constexpr unsigned kCGPresentQuery = 1027;
constexpr unsigned kNotLocalPath = 1032;
constexpr unsigned kCantOpenFile = 1034;
constexpr unsigned kWarning = 1041;
constexpr unsigned kError = 1042;
constexpr unsigned kInstallElementQueryOlder = 1057;
}  // namespace text_id

class TextTable {
 public:
  static constexpr unsigned kBuckets = 101;

  TextTable();
  TextTable(const TextTable&) = delete;
  TextTable& operator=(const TextTable&) = delete;

  // The program-wide table.
  static TextTable& Instance();

  // Appends the non-empty values of the section's keys; false (nothing done) for a null section.
  bool LoadOverrides(datatree::Section* texts);
  // The first entry of the id, else the default text (then cached); null when neither exists.
  const char* GetText(unsigned id);
  // A copy; an invalid string (state 2) when neither exists.
  label_document::AnsiString GetTextCopy(unsigned id);
  // True when the table itself holds the id (the defaults are not consulted).
  bool HasText(unsigned id) const;
  // The text of id with its markers filled (see above); "" when there is no text.
  std::string Format(unsigned id, std::initializer_list<std::string_view> arguments);

  // Tests only: drops every entry.
  void ClearForTesting();

 private:
  struct Entry {
    unsigned id;
    std::string text;
  };
  const Entry* Lookup(unsigned id) const;
  const Entry* Append(unsigned id, std::string text);

  mutable std::mutex mutex_;
  std::deque<Entry> storage_;                // stable addresses
  std::vector<const Entry*> buckets_[kBuckets];
};

// Fills the first "%s" markers of text with the arguments, at most maxMarkers of them; other
// characters (every other '%' too) are copied unchanged.
std::string SubstituteMarkers(std::string_view text, std::size_t maxMarkers,
                              std::initializer_list<std::string_view> arguments);
// The number of "%s" markers in text.
std::size_t CountMarkers(std::string_view text);

}  // namespace installer
