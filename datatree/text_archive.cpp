#include "datatree/text_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "datatree/name_compare.h"
#include "datatree/number_text.h"

namespace {

constexpr std::size_t kReadChunk = 1 << 16;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool Has(const char* text, const char* set) { return text && std::strpbrk(text, set) != nullptr; }
bool Empty(const char* text) { return !text || !*text; }

// Names and texts that the reader would cut or turn into structure.
bool SectionNameOk(const char* name) {
  return !Empty(name) && !IsBlank(name[0]) && !Has(name, ":;\r\n");
}
bool ClassNameOk(const char* name) { return !Has(name, ")\r\n"); }
bool ListNameOk(const char* name) { return !Has(name, "[=\r\n"); }
bool BlockNameOk(const char* name) {
  return (Empty(name) || !IsBlank(name[0])) && !Has(name, "[:;\r\n");
}
bool ValueNameOk(const char* name) { return !Has(name, "[]=\r\n"); }
bool BlockValueNameOk(const char* name) { return !Has(name, "[]=:;\r\n"); }
bool TextOk(const char* text) { return !Has(text, "\r\n"); }

// The directory part of a path, for the temporary file and its flush.
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

TextArchive::TextArchive(const char* path, int mode) : ExtendedArchive(path) {
  if (!path || !*path) return;
  if (mode & 1) {
    flags_ = 1;
    targetPath_ = path;
    // A target that is a symbolic link is replaced where the link points.
    struct stat st{};
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
      if (char* real = realpath(path, nullptr)) {
        targetPath_ = real;
        std::free(real);
      }
    }
    // A file that may not be written is not replaced either.
    if (access(targetPath_.c_str(), F_OK) == 0 && access(targetPath_.c_str(), W_OK) != 0) return;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      tempPath_ = targetPath_ + ".tmp" + std::to_string(getpid()) + "_" +
                  std::to_string(g_tempCounter.fetch_add(1));
      fd = open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      tempPath_.clear();
      return;
    }
    // The replacement keeps the mode and, where allowed, the owner of the file it replaces.
    if (stat(targetPath_.c_str(), &st) == 0) {
      fchmod(fd, st.st_mode & 07777);
      if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not permitted: the file then belongs to whoever saves it.
      }
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
      close(fd);
      unlink(tempPath_.c_str());
      tempPath_.clear();
      return;
    }
    flags_ |= 2;
  } else {
    file_ = std::fopen(path, "rb");
    if (!file_) return;
    flags_ = 2;
    try {
      buffer_.resize(kReadChunk);
    } catch (const std::bad_alloc&) {
      std::fclose(file_);
      file_ = nullptr;
      flags_ = 0;
    }
  }
}

TextArchive::~TextArchive() { Close(); }

int TextArchive::Close() {
  if (!file_) return 0;
  std::FILE* file = file_;
  file_ = nullptr;
  const bool writing = Writing();
  flags_ &= ~2;
  if (!writing) {
    std::fclose(file);
    return readError_ ? 0 : 1;
  }
  bool ok = !writeError_ && std::fflush(file) == 0 && !std::ferror(file);
  if (ok && fsync(fileno(file)) != 0) ok = false;
  if (std::fclose(file) != 0) ok = false;
  if (ok && std::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(tempPath_.c_str());
    writeError_ = true;
    return 0;
  }
  int dir = open(DirectoryOf(targetPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 1;
}

void TextArchive::Discard() {
  if (Writing()) writeError_ = true;
  Close();
}

int TextArchive::IsOpen() { return (flags_ & 2) ? 1 : 0; }
int TextArchive::SupportedTypes() { return 1039; }
int TextArchive::HasError() { return (readError_ || writeError_) ? 1 : 0; }

// ---------------------------------------------------------------------------------------------
// Writing

int TextArchive::Refuse() {
  writeError_ = true;
  return 0;
}

int TextArchive::WriteLine(const std::string& content) {
  if (!file_ || !Writing()) return 0;
  const std::size_t indent = 4 * static_cast<std::size_t>(sectionNames_.Count());
  if (indent + content.size() > kMaxLine) return Refuse();
  scratch_.assign(indent, ' ');
  scratch_ += content;
  scratch_ += "\r\n";
  if (std::fwrite(scratch_.data(), 1, scratch_.size(), file_) != scratch_.size()) return Refuse();
  written_ += static_cast<std::int64_t>(scratch_.size());
  return 1;
}

int TextArchive::BeginSection(const char* name) { return BeginSectionWithClassName(name, nullptr); }

int TextArchive::BeginSectionWithClassName(const char* name, const char* className) {
  if (!file_ || !Writing()) return 0;
  if (!SectionNameOk(name) || !ClassNameOk(className) || blockOpen_ ||
      sectionNames_.Count() >= kMaxDepth)
    return Refuse();
  std::string content = "{ ";
  content += name;
  content += ':';
  // An empty class name reads back as no class; it is written as none.
  if (!Empty(className)) {
    content += " (";
    content += className;
    content += ')';
  }
  if (!WriteLine(content)) return 0;
  PushSection(name, written_);
  return 1;
}

int TextArchive::BeginSectionWithClassId(const char* name, unsigned id) {
  if (!file_ || !Writing()) return 0;
  if (!SectionNameOk(name) || blockOpen_ || sectionNames_.Count() >= kMaxDepth) return Refuse();
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", id);
  std::string content = "{ ";
  content += name;
  content += ": {";
  content += hex;
  content += '}';
  if (!WriteLine(content)) return 0;
  PushSection(name, written_);
  return 1;
}

void TextArchive::PushSection(const std::string& name, std::int64_t position) {
  sectionNames_.Push(name.c_str());
  if (!sectionPositions_.Push(position)) readError_ = true;
}

int TextArchive::EndSection() {
  if (!file_ || !Writing() || sectionNames_.Count() == 0 || blockOpen_) return 0;
  std::string name;
  sectionNames_.Pop(&name);
  sectionPositions_.Pop();
  return WriteLine("} " + name + ";");
}

int TextArchive::BeginBlock(const char* listName, const char* valueName) {
  if (!file_ || !Writing() || blockOpen_) return 0;
  if (!BlockNameOk(listName) || !BlockValueNameOk(valueName)) return Refuse();
  std::string name = listName ? listName : "";
  if (!Empty(valueName)) {
    name += '[';
    name += valueName;
    name += ']';
  }
  if (!WriteLine("[ " + name + ":")) return 0;
  blockName_ = name;
  blockOpen_ = true;
  return 1;
}

int TextArchive::EndBlock() {
  if (!file_ || !Writing() || !blockOpen_) return 0;
  // The close line repeats the whole open name, value name included.
  int result = WriteLine("] " + blockName_ + ";");
  blockName_.clear();
  blockOpen_ = false;
  return result;
}

int TextArchive::WriteBytes(const void* bytes, unsigned n) {
  if (!file_ || !Writing() || !bytes) return 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  char hex[4];
  for (unsigned i = 0; i < n; ++i) {
    std::snprintf(hex, sizeof hex, "%X", p[i]);
    if (!WriteLine(hex)) return 0;
  }
  return 1;
}

namespace {
std::string ValueLine(const char* type, const char* list, const char* valueName,
                      const std::string& value) {
  std::string line = "(";
  line += type;
  line += ')';
  if (list) line += list;
  if (!Empty(valueName)) {
    line += '[';
    line += valueName;
    line += ']';
  }
  line += '=';
  line += value;
  return line;
}
}  // namespace

int TextArchive::WriteInt(const char* listName, int v, const char* valueName) {
  if (!file_ || !Writing()) return 0;
  if (!ListNameOk(listName) || !ValueNameOk(valueName)) return Refuse();
  return WriteLine(ValueLine("int", listName, valueName, datatree::FormatInt(v)));
}

int TextArchive::WriteUInt(const char* listName, unsigned u, const char* valueName) {
  if (!file_ || !Writing()) return 0;
  if (!ListNameOk(listName) || !ValueNameOk(valueName)) return Refuse();
  // Its own tag, so that the value reads back as a uint.
  return WriteLine(ValueLine("uint", listName, valueName, datatree::FormatUInt(u)));
}

int TextArchive::WriteFloat(const char* listName, float f, const char* valueName) {
  if (!file_ || !Writing()) return 0;
  if (!ListNameOk(listName) || !ValueNameOk(valueName)) return Refuse();
  return WriteLine(ValueLine("float", listName, valueName, datatree::FormatFixed(f)));
}

int TextArchive::WriteString(const char* listName, const char* text, const char* valueName) {
  if (!file_ || !Writing()) return 0;
  if (!ListNameOk(listName) || !ValueNameOk(valueName) || !TextOk(text)) return Refuse();
  return WriteLine(ValueLine("string", listName, valueName, text ? text : ""));
}

int TextArchive::WriteDouble(const char* listName, double d, const char* valueName) {
  if (!file_ || !Writing()) return 0;
  if (!ListNameOk(listName) || !ValueNameOk(valueName)) return Refuse();
  return WriteLine(ValueLine("double", listName, valueName, datatree::FormatGeneral(d, true)));
}

int TextArchive::WriteInt64(const char* listName, std::int64_t q, const char* valueName) {
  if (!file_ || !Writing()) return 0;
  if (!ListNameOk(listName) || !ValueNameOk(valueName)) return Refuse();
  return WriteLine(ValueLine("int64", listName, valueName, datatree::FormatInt(q)));
}

int TextArchive::WriteComment(const char* text) {
  if (!file_ || !Writing()) return 0;
  if (!TextOk(text)) return Refuse();
  return WriteLine(text ? std::string("; ") + text : std::string(";"));
}

int TextArchive::WriteText(const char* name, const char* text) {
  if (!file_ || !Writing()) return 0;
  if (!TextOk(name) || !TextOk(text)) return Refuse();
  std::string content;
  if (!Empty(name)) {
    content = name;
    content += ": ";
    if (text) content += text;
  } else if (!Empty(text)) {
    content = "  ";
    content += text;
  }
  // A text line must read back as text, never as a value, section, block or comment.
  std::size_t first = content.find_first_not_of(" \t");
  if (first != std::string::npos && std::strchr("({[]};", content[first])) return Refuse();
  return WriteLine(content);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool TextArchive::FillBuffer() {
  bufferOffset_ += static_cast<std::int64_t>(bufferLength_);
  bufferPos_ = 0;
  bufferLength_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (bufferLength_ == 0) {
    if (std::ferror(file_)) readError_ = true;
    return false;
  }
  return true;
}

bool TextArchive::Seek(std::int64_t position) {
  if (!file_ || position < 0) return false;
  haveLine_ = false;
  tokenDone_ = false;
  // Within the bytes already read: no need to ask the file again.
  if (position >= bufferOffset_ && position <= bufferOffset_ + static_cast<std::int64_t>(bufferLength_)) {
    bufferPos_ = static_cast<std::size_t>(position - bufferOffset_);
    return true;
  }
  if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0) {
    readError_ = true;
    return false;
  }
  bufferOffset_ = position;
  bufferPos_ = 0;
  bufferLength_ = 0;
  haveLine_ = false;
  tokenDone_ = false;
  return true;
}

int TextArchive::Next() {
  if (!file_ || !Reading()) return 0;
  line_.clear();
  haveLine_ = false;
  lineTooLong_ = false;
  tokenDone_ = false;
  token_ = 0;
  const bool atStart = Tell() == 0;
  bool any = false;
  for (;;) {
    if (bufferPos_ == bufferLength_ && !FillBuffer()) break;
    const char* start = buffer_.data() + bufferPos_;
    const std::size_t available = bufferLength_ - bufferPos_;
    const void* newline = std::memchr(start, '\n', available);
    const std::size_t take =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1 : available;
    any = true;
    if (!lineTooLong_) {
      if (line_.size() + take > kMaxLine + 2) {
        // Never split: the whole line is read past and counts as nothing usable.
        lineTooLong_ = true;
        line_.clear();
      } else {
        line_.append(start, take);
      }
    }
    bufferPos_ += take;
    if (newline) break;
  }
  if (!any) {
    // The end of the input: a section or block still open means the file was cut short.
    if (sectionNames_.Count() > 0 || blockOpen_) readError_ = true;
    return 0;
  }
  // A byte-order mark that an editor put in front of a UTF-8 file is not part of the first line.
  if (atStart && line_.compare(0, 3, "\xEF\xBB\xBF") == 0) line_.erase(0, 3);
  if (!line_.empty() && line_.back() == '\n') line_.pop_back();
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (lineTooLong_) {
    readError_ = true;
    line_.clear();
  }
  haveLine_ = true;
  return 1;
}

int TextArchive::ReadToken() {
  if (!haveLine_) return kTokenNone;
  if (!tokenDone_) {
    token_ = lineTooLong_ ? kTokenNone : Classify();
    tokenDone_ = true;
  }
  return token_;
}

int TextArchive::LookupTypeName(const char* text) {
  static const char* const kNames[] = {"int", "float", "string", "double", "int64", "uint"};
  if (!text) return 0;
  for (int i = 0; i < 6; ++i)
    if (datatree::EqualsNoCase(text, kNames[i])) return i + 1;
  return 0;
}

int TextArchive::ClassifyValue(const char* p, const char* end) {
  // "(" type ")" name "=" value
  const char* close = static_cast<const char*>(std::memchr(p + 1, ')', static_cast<std::size_t>(end - p - 1)));
  if (!close || close == p + 1) return kTokenNone;
  const char* eq = static_cast<const char*>(std::memchr(close + 1, '=', static_cast<std::size_t>(end - close - 1)));
  if (!eq) return kTokenNone;
  const char* valueEnd = eq + 1;
  while (valueEnd < end && *valueEnd != '\r' && *valueEnd != '\n') ++valueEnd;
  typeName_.assign(p + 1, close);
  const int type = LookupTypeName(typeName_.c_str());
  if (type == 0) return kTokenNone;
  // An empty value text is a value only for strings (the empty string).
  if (valueEnd == eq + 1 && type != 3) return kTokenNone;
  name_.assign(close + 1, eq);
  valueText_.assign(eq + 1, valueEnd);
  const char* v = valueText_.c_str();
  switch (type) {
    case 1: {
      std::int64_t q;
      if (!datatree::ParseSigned(v, 0, &q)) return kTokenNone;
      int_ = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(q)));
      return kTokenInt;
    }
    case 2:
      if (!datatree::ParseFloat(v, &float_)) return kTokenNone;
      return kTokenFloat;
    case 3:
      return kTokenString;
    case 4:
      if (!datatree::ParseDouble(v, &double_)) return kTokenNone;
      return kTokenDouble;
    case 5:
      if (!datatree::ParseSigned(v, 0, &int64_)) return kTokenNone;
      return kTokenInt64;
    case 6: {
      std::uint64_t u;
      if (!datatree::ParseUnsigned(v, 10, &u)) return kTokenNone;
      uint_ = static_cast<unsigned>(u);
      return kTokenUInt;
    }
    default:
      return kTokenNone;
  }
}

int TextArchive::Classify() {
  const char* p = line_.c_str();
  const char* end = p + line_.size();
  if (p == end || *p == '\r' || *p == '\n') return kTokenNone;
  while (p < end && IsBlank(*p)) ++p;
  if (p == end) {
    name_.clear();
    valueText_.clear();
    return kTokenText;
  }
  const char first = *p;
  // After the marker of a comment, block or section line: at least one blank (the line end
  // counts as one), then the name.
  auto afterMarker = [&](const char** q) {
    const char* r = p + 1;
    if (r < end && !IsBlank(*r) && *r != '\r' && *r != '\n') return false;
    while (r < end && (IsBlank(*r) || *r == '\r' || *r == '\n')) ++r;
    *q = r;
    return true;
  };
  auto nameUpTo = [&](const char* q, char stop) {
    const char* e = static_cast<const char*>(std::memchr(q, stop, static_cast<std::size_t>(end - q)));
    return e ? e : end;
  };
  switch (first) {
    case '(':
      return ClassifyValue(p, end);
    case ';': {
      const char* r = p + 1;
      valueText_.clear();
      if (r < end && (IsBlank(*r) || *r == '\r')) valueText_.assign(r + 1, end);
      return kTokenComment;
    }
    case '[': {
      const char* q;
      if (blockOpen_ || !afterMarker(&q)) return kTokenNone;
      const char* e = nameUpTo(q, ':');
      name_.assign(q, e);
      blockName_ = name_;
      blockOpen_ = true;
      return kTokenBlockOpen;
    }
    case ']': {
      const char* q;
      if (!blockOpen_ || !afterMarker(&q)) return kTokenNone;
      std::string name(q, nameUpTo(q, ';'));
      // The whole open name, or its list part (close lines that leave out the value name).
      std::string listPart;
      std::size_t bracket = blockName_.find('[');
      listPart = bracket == std::string::npos ? blockName_ : blockName_.substr(0, bracket);
      if (!datatree::EqualsNoCase(name.c_str(), blockName_.c_str()) &&
          !datatree::EqualsNoCase(name.c_str(), listPart.c_str()))
        return kTokenNone;
      blockOpen_ = false;
      blockName_.clear();
      return kTokenBlockClose;
    }
    case '{': {
      const char* q;
      if (blockOpen_ || !afterMarker(&q)) return kTokenNone;
      const char* e = nameUpTo(q, ':');
      if (e == q) return kTokenNone;
      if (sectionNames_.Count() >= kMaxDepth) {
        readError_ = true;
        return kTokenNone;
      }
      name_.assign(q, e);
      classKind_ = 0;
      classText_.clear();
      if (e < end) {
        std::string rest(e, end);
        std::size_t open = rest.find('(');
        if (open != std::string::npos) {
          std::size_t close = rest.find(')', open + 1);
          if (close != std::string::npos && close > open + 1) {
            classText_ = rest.substr(open + 1, close - open - 1);
            classKind_ = 2;
          }
        } else {
          open = rest.find('{');
          if (open != std::string::npos) {
            std::size_t close = rest.find('}', open + 1);
            if (close != std::string::npos && close > open + 1) {
              classText_ = rest.substr(open + 1, close - open - 1);
              classKind_ = 1;
            }
          }
        }
      }
      PushSection(name_, Tell());
      return kTokenSectionOpen;
    }
    case '}': {
      const char* q;
      if (blockOpen_ || !afterMarker(&q) || sectionNames_.Count() == 0) return kTokenNone;
      std::string name(q, nameUpTo(q, ';'));
      if (!datatree::EqualsNoCase(name.c_str(), sectionNames_.Last())) return kTokenNone;
      sectionNames_.Pop(static_cast<char*>(nullptr));
      sectionPositions_.Pop();
      name_ = name;
      return kTokenSectionClose;
    }
    default: {
      const char* q = p;
      while (q < end && IsWordChar(*q)) ++q;
      name_.assign(p, q);
      // The text part: behind "name: ", else the whole line.
      if (q > p && q < end && *q == ':') {
        const char* t = q + 1;
        if (t < end && *t == ' ') ++t;
        valueText_.assign(t, end);
      } else {
        valueText_.assign(p, end);
      }
      return kTokenText;
    }
  }
}

const char* TextArchive::SplitValueIndex(const char* name, std::string* index) {
  if (!name) return nullptr;
  const char* open = std::strchr(name, '[');
  if (!open) return nullptr;
  const char* close = std::strchr(open + 1, ']');
  if (index) index->assign(open + 1, close ? close : open + 1 + std::strlen(open + 1));
  return open;
}

const char* TextArchive::GetValueName(const char** index) {
  if (!index) return name_.c_str();
  const char* open = SplitValueIndex(name_.c_str(), &splitIndex_);
  if (!open) {
    *index = nullptr;
    return name_.c_str();
  }
  splitName_.assign(name_.c_str(), open);
  *index = splitIndex_.c_str();
  return splitName_.c_str();
}

int TextArchive::GetClassInfo(const char** text) {
  if (text) *text = classKind_ ? classText_.c_str() : nullptr;
  return classKind_;
}

int TextArchive::GetInt() { return int_; }
float TextArchive::GetFloat() { return float_; }
const char* TextArchive::GetString() { return valueText_.c_str(); }
double TextArchive::GetDouble() { return double_; }
std::int64_t TextArchive::GetInt64() { return int64_; }
unsigned TextArchive::GetUInt() { return uint_; }
const char* TextArchive::GetLine() { return line_.c_str(); }
const char* TextArchive::GetLineText() { return valueText_.c_str(); }
const char* TextArchive::GetCommentText() { return valueText_.c_str(); }

void TextArchive::DropBlock() {
  blockOpen_ = false;
  blockName_.clear();
}

unsigned TextArchive::CountBlockBytes() {
  if (!Reading() || !blockOpen_) return 0;
  const std::int64_t start = Tell();
  const std::string name = blockName_;
  const bool errorBefore = readError_;
  unsigned count = 0;
  while (Next()) {
    if (ReadToken() == kTokenBlockClose) break;
    if (count < UINT_MAX) ++count;
  }
  // Whatever counting met (the end of the file) is met again when the bytes are read.
  readError_ = errorBefore;
  Seek(start);
  blockName_ = name;
  blockOpen_ = true;
  return count;
}

unsigned TextArchive::ReadBlockBytes(void* buffer, unsigned size) {
  if (!Reading() || !blockOpen_) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  unsigned lines = 0;
  unsigned stored = 0;
  while (Next()) {
    if (ReadToken() == kTokenBlockClose) return lines;
    const char* p = line_.c_str();
    while (IsBlank(*p)) ++p;
    std::uint64_t byte = 0;
    if (!datatree::ParseHex(p, &byte)) {
      readError_ = true;  // a damaged block: its bytes are not what was written
      continue;
    }
    if (byte > 0xFF) readError_ = true;
    if (out && stored < size) out[stored++] = static_cast<unsigned char>(byte);
    if (lines < UINT_MAX) ++lines;
  }
  return lines;
}

unsigned TextArchive::ReadBlock(void* buffer, unsigned size) { return ReadBlockBytes(buffer, size); }

int TextArchive::Rewind() {
  if (!Reading()) return 0;
  sectionNames_.Reset();
  DropBlock();
  sectionPositions_.Clear();
  Seek(0);
  return 1;
}

int TextArchive::FindSection(const char* name) {
  if (!Reading()) return 0;
  DropBlock();
  const int depth = sectionNames_.Count();
  std::string innerName;
  std::int64_t innerPosition = 0;
  if (depth > 0) {
    innerName = sectionNames_.Last();
    innerPosition = sectionPositions_.Top();
  }
  while (Next()) {
    const int token = ReadToken();
    if (token == kTokenSectionOpen) {
      if (!name || (sectionNames_.Count() == depth + 1 && datatree::EqualsNoCase(name_.c_str(), name)))
        return 1;
    } else if (token == kTokenSectionClose && sectionNames_.Count() < depth) {
      PushSection(innerName, innerPosition);
      Seek(innerPosition);
      return 0;
    }
  }
  Rewind();
  return 0;
}

int TextArchive::NextSection() { return FindSection(nullptr); }

int TextArchive::SkipSection() {
  if (!Reading()) return 0;
  DropBlock();
  const int depth = sectionNames_.Count();
  while (Next()) {
    if (ReadToken() == kTokenSectionClose && sectionNames_.Count() < depth) return 1;
  }
  Rewind();
  return 0;
}

int TextArchive::RestartSection() {
  if (!Reading()) return 0;
  if (sectionNames_.Count() == 0) {
    Rewind();
    return 0;
  }
  Seek(sectionPositions_.Top());
  DropBlock();
  return 1;
}

int TextArchive::FindValue(const char* name, int token, int) {
  if (!Reading()) return 0;
  DropBlock();
  const int depth = sectionNames_.Count();
  std::string innerName;
  std::int64_t innerPosition = 0;
  if (depth > 0) {
    innerName = sectionNames_.Last();
    innerPosition = sectionPositions_.Top();
  }
  while (Next()) {
    const int t = ReadToken();
    const bool isValue = t == kTokenBlockOpen || (t >= kTokenInt && t <= kTokenInt64) || t == kTokenUInt;
    if (isValue && sectionNames_.Count() == depth && (token == 0 || t == token) &&
        datatree::EqualsNoCase(name_.c_str(), name))
      return 1;
    if (t == kTokenSectionClose && sectionNames_.Count() < depth) {
      PushSection(innerName, innerPosition);
      Seek(innerPosition);
      return 0;
    }
  }
  Rewind();
  return 0;
}

int TextArchive::FindBlock(const char* name, int) { return FindValue(name, kTokenBlockOpen, 0); }

unsigned TextArchive::ReadBlockNamed(const char* name, void* buffer, unsigned size, int) {
  if (!buffer || !FindBlock(name, 0)) return 0;
  return ReadBlock(buffer, size);
}

int TextArchive::ReadInt64Named(const char* name, std::int64_t* out, int) {
  if (!FindValue(name, kTokenInt64, 0)) return 0;
  if (out) *out = GetInt64();
  return 1;
}
int TextArchive::ReadDoubleNamed(const char* name, double* out, int) {
  if (!FindValue(name, kTokenDouble, 0)) return 0;
  if (out) *out = GetDouble();
  return 1;
}
int TextArchive::ReadStringNamed(const char* name, char** out, int) {
  if (!FindValue(name, kTokenString, 0)) return 0;
  if (out) *out = strdup(GetString());
  return 1;
}
int TextArchive::ReadFloatNamed(const char* name, float* out, int) {
  if (!FindValue(name, kTokenFloat, 0)) return 0;
  if (out) *out = GetFloat();
  return 1;
}
int TextArchive::ReadUIntNamed(const char* name, unsigned* out, int) {
  if (!FindValue(name, kTokenUInt, 0)) return 0;
  if (out) *out = GetUInt();
  return 1;
}
int TextArchive::ReadIntNamed(const char* name, int* out, int) {
  if (!FindValue(name, kTokenInt, 0)) return 0;
  if (out) *out = GetInt();
  return 1;
}

const char* TextArchive::NextPathToken(const char* text, char separator, std::string* part) {
  if (!text) return nullptr;
  while (*text == separator) ++text;
  if (!*text) return nullptr;
  const char* end = text;
  while (*end && *end != separator) ++end;
  if (part) part->assign(text, end);
  return end;
}

int TextArchive::OpenPath(const char* path) {
  if (!Reading()) return 0;
  Rewind();
  std::string part;
  const char* p = path;
  while ((p = NextPathToken(p, '/', &part)) != nullptr) {
    if (!FindSection(part.c_str())) return 0;
  }
  return 1;
}
