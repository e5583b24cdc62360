#pragma once
// TextArchive: the archive over a TSQ text file.
//
// Writing goes to a temporary file beside the target, which replaces the target only when
// everything was written (Close); a failed save leaves the previous file as it was, and the
// temporaries of saves that were killed are removed by the next save of the same file. Every
// line that the writer produces reads back as written; a name or text that could not is
// refused (the operation gives 0 and HasError becomes 1).
//
// Reading takes the whole file into memory and works on it there; only regular files of at
// most kMaxFileBytes are read (a larger one is refused before it is read). A last line without its line end is a file cut short and sets the error state. The
// same archive reads and writes TSQ text held in memory (FromText, ToText).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datatree/archive.h"
#include "datatree/stacks.h"

namespace datatree {

class TextArchive : public ExtendedArchive {
 public:
  // Longest line (without its line end) that is written or read; longer lines read as
  // nothing usable and set the error state.
  static constexpr std::size_t kMaxLine = 65536;
  // Largest file that is read: 64 MB. A larger one does not open.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
  // Deepest nesting of sections that is written or read.
  static constexpr int kMaxDepth = 256;
  // Mode bit 0: write (the file is created or replaced), otherwise read.
  TextArchive(const char* path, int mode);
  // Reading the TSQ text in memory; the text must outlive the archive.
  static TextArchive FromText(std::string_view text);
  // Writing into memory; Text gives what was written.
  static TextArchive ToText();
  TextArchive(const TextArchive&) = delete;
  TextArchive& operator=(const TextArchive&) = delete;
  ~TextArchive() override;

  int IsOpen() override;
  int SupportedTypes() override;
  int BeginSectionWithClassName(const char* name, const char* className) override;
  int BeginSectionWithClassId(const char* name, unsigned id) override;
  int BeginSection(const char* name) override;
  int EndSection() override;
  int BeginBlock(const char* listName, const char* valueName) override;
  int EndBlock() override;
  int WriteBytes(const void* bytes, unsigned n) override;
  int WriteInt64(const char* listName, std::int64_t q, const char* valueName) override;
  int WriteDouble(const char* listName, double d, const char* valueName) override;
  int WriteString(const char* listName, const char* text, const char* valueName) override;
  int WriteFloat(const char* listName, float f, const char* valueName) override;
  int WriteInt(const char* listName, int v, const char* valueName) override;
  int ReadToken() override;
  int GetClassInfo(const char** text) override;
  const char* GetValueName(const char** index) override;
  int GetInt() override;
  float GetFloat() override;
  const char* GetString() override;
  double GetDouble() override;
  std::int64_t GetInt64() override;
  const char* GetLine() override;
  unsigned CountBlockBytes() override;
  unsigned ReadBlock(void* buffer, unsigned size) override;
  unsigned ReadBlockBytes(void* buffer, unsigned size) override;
  int Next() override;
  int Rewind() override;
  int HasError() override;
  unsigned ReadBlockNamed(const char* name, void* buffer, unsigned size, int unused) override;
  int ReadInt64Named(const char* name, std::int64_t* out, int unused) override;
  int ReadDoubleNamed(const char* name, double* out, int unused) override;
  int ReadStringNamed(const char* name, char** out, int unused) override;
  int ReadFloatNamed(const char* name, float* out, int unused) override;
  int ReadUIntNamed(const char* name, unsigned* out, int unused) override;
  int ReadIntNamed(const char* name, int* out, int unused) override;
  int FindSection(const char* name) override;
  int NextSection() override;
  int SkipSection() override;
  int RestartSection() override;
  int FindValue(const char* name, int token, int unused) override;
  int FindBlock(const char* name, int unused) override;
  int OpenPath(const char* path) override;
  unsigned GetUInt() override;
  const char* GetLineText() override;
  const char* GetCommentText() override;
  int WriteUInt(const char* listName, unsigned u, const char* valueName) override;
  int WriteText(const char* name, const char* text) override;
  int WriteComment(const char* text) override;

  // Ends the pass. Writing: the temporary file replaces the target when nothing failed, and
  // the result is 1; otherwise it is removed and the result is 0. Reading: 1 unless an error
  // was met. The destructor closes as well.
  int Close();
  // Writing: abandons everything written; the target stays as it was.
  void Discard();
  // Writing into memory: the text written so far.
  const std::string& Text() const { return out_; }

  // The type name's number 1 to 6 (int, float, string, double, int64, uint), 0 when unknown.
  static int LookupTypeName(const char* text);
  // The text between the first "[" and the following "]" of name; null without "[".
  static const char* SplitValueIndex(const char* name, std::string* index);
  // Copies the next part of a path (separators skipped) into part; returns the position of the
  // separator behind it, or null when only separators are left.
  static const char* NextPathToken(const char* text, char separator, std::string* part);
  // Removes the temporaries that saves of the file at path left behind when their process
  // ended before finishing; those of running processes are kept. The number removed.
  static int RemoveStaleTemporaries(const std::string& path);

 private:
  enum class Memory { kRead, kWrite };
  TextArchive(Memory kind, std::string_view text);
  bool Writing() const { return (flags_ & 1) != 0; }
  bool Reading() const { return (flags_ & 3) == 2; }
  // Reading.
  bool ReadWholeFile(const char* path);
  std::int64_t Tell() const { return static_cast<std::int64_t>(pos_); }
  bool Seek(std::int64_t position);
  int Classify();
  int ClassifyValue(const char* p, const char* end);
  void DropBlock();
  bool ClosesBlock();
  // One reading of a block's lines, kept from CountBlockBytes for ReadBlockBytes.
  struct BlockPass {
    bool valid = false;
    std::int64_t start = 0;
    std::string name;
    std::vector<unsigned char> bytes;
    unsigned lines = 0;
    unsigned good = 0;
    bool closed = false;
    std::int64_t closeLine = 0;
    bool error = false;
  };
  void ReadBlockLines(BlockPass* pass);
  void PushSection(const std::string& name, std::int64_t position);
  // The depth and the innermost section's name and position, kept while a search reads on and
  // given back when it ends at that section's close line.
  struct InnerSection {
    int depth = 0;
    std::string name;
    std::int64_t position = 0;
  };
  InnerSection RememberInner() const;
  int BackToInner(const InnerSection& inner);
  // Writing.
  void OpenForWriting(const char* path);
  std::size_t BeginLine();
  int EndLine(std::size_t start);
  int FlushOut();
  // A value line: tag, list, value name, then the value, or text (checked) when given.
  int WriteValue(std::string_view tag, const char* list, const char* valueName,
                 std::string_view value, const char* text = nullptr);
  int Refuse();

  bool memory_ = false;
  int fd_ = -1;
  int flags_ = 0;
  NameStack sectionNames_;
  std::string blockName_;
  bool blockOpen_ = false;
  // The current line (without its line end) in the text; line_ holds a copy for GetLine.
  std::string_view view_;
  std::size_t lineStart_ = 0;
  std::string line_;
  BlockPass block_;
  bool haveLine_ = false;
  bool lineUnusable_ = false;
  int token_ = 0;
  bool tokenDone_ = false;
  PositionStack sectionPositions_;
  int classKind_ = 0;
  int int_ = 0;
  float float_ = 0.0f;
  double double_ = 0.0;
  std::int64_t int64_ = 0;
  unsigned uint_ = 0;
  std::string name_;
  std::string valueText_;
  std::string classText_;
  std::string splitName_;
  std::string splitIndex_;
  bool readError_ = false;
  bool writeError_ = false;
  // Reading: the whole text (held here when it came from a file) and the read position.
  std::string owned_;
  std::string_view text_;
  std::size_t pos_ = 0;
  // Writing: the lines not yet handed to the file (all of them in memory), and how many bytes
  // went to the file before them.
  std::string out_;
  std::int64_t flushed_ = 0;
  std::string targetPath_;
  std::string tempPath_;
};

}  // namespace datatree
