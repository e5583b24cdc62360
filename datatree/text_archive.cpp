#include "datatree/text_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>

#include "datatree/name_compare.h"
#include "datatree/number_text.h"

namespace datatree {

namespace {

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
bool BlockNameOk(const char* name) {
  return (Empty(name) || !IsBlank(name[0])) && !Has(name, "[:;\r\n");
}
bool BlockValueNameOk(const char* name) { return !Has(name, "[]=:;\r\n"); }
bool TextOk(const char* text) { return !Has(text, "\r\n"); }

// The directory part of a path, for the temporary file and its flush.
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporaries are named <file>.tmp<pid>_<counter>.
constexpr char kTempMark[] = ".tmp";

// The process id in a temporary's name, or 0 when the name is not one of ours for base.
pid_t TempOwner(const std::string& entry, const std::string& base) {
  const std::string prefix = base + kTempMark;
  if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* p = entry.c_str() + prefix.size();
  const char* digits = p;
  long long pid = 0;
  while (*p >= '0' && *p <= '9' && pid < INT_MAX) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *p != '_' || pid <= 0 || pid >= INT_MAX) return 0;
  const char* counter = ++p;
  while (*p >= '0' && *p <= '9') ++p;
  if (p == counter || *p) return 0;
  return static_cast<pid_t>(pid);
}

// Pieces written to the file once this much is waiting.
constexpr std::size_t kFlushAt = 1 << 20;

bool WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

TextArchive::TextArchive(const char* path, int mode) : ExtendedArchive(path) {
  if (!path || !*path) return;
  if (mode & 1)
    OpenForWriting(path);
  else if (ReadWholeFile(path))
    flags_ = 2;
}

TextArchive::TextArchive(Memory kind, std::string_view text) : memory_(true) {
  if (kind == Memory::kWrite) {
    flags_ = 3;
  } else {
    text_ = text;
    flags_ = 2;
  }
}

TextArchive TextArchive::FromText(std::string_view text) { return TextArchive(Memory::kRead, text); }
TextArchive TextArchive::ToText() { return TextArchive(Memory::kWrite, {}); }

bool TextArchive::ReadWholeFile(const char* path) {
  // Without O_NONBLOCK a FIFO would wait here for a writer; anything but a regular file (FIFOs,
  // devices, directories, sockets) is refused before a byte is read.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<std::uint64_t>(st.st_size) <= kMaxFileBytes;
  try {
    if (ok && st.st_size > 0) owned_.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    while (ok) {
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      // A file that grows while it is read is held to the same limit.
      if (static_cast<std::size_t>(n) > kMaxFileBytes - owned_.size()) {
        ok = false;
        break;
      }
      owned_.append(chunk, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  close(fd);
  if (!ok) {
    std::string().swap(owned_);
    return false;
  }
  text_ = owned_;
  return true;
}

int TextArchive::RemoveStaleTemporaries(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const std::string base = BaseOf(path);
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = readdir(d)) {
    const pid_t owner = TempOwner(e->d_name, base);
    // Our own temporaries may belong to a save still under way in another thread.
    if (owner == 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string file = dir + "/" + e->d_name;
    struct stat st{};
    if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(file.c_str()) == 0)
      ++removed;
  }
  closedir(d);
  return removed;
}

void TextArchive::OpenForWriting(const char* path) {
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
  RemoveStaleTemporaries(targetPath_);
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath_ = targetPath_ + kTempMark + std::to_string(getpid()) + "_" +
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
  fd_ = fd;
  flags_ |= 2;
}

TextArchive::~TextArchive() { Close(); }

int TextArchive::Close() {
  if (!(flags_ & 2)) return 0;
  const bool writing = Writing();
  flags_ &= ~2;
  if (!writing) {
    std::string().swap(owned_);
    text_ = {};
    return readError_ ? 0 : 1;
  }
  if (memory_) return writeError_ ? 0 : 1;
  bool ok = !writeError_ && FlushOut();
  const int fd = fd_;
  fd_ = -1;
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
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
  if (Writing()) {
    writeError_ = true;
    if (memory_) out_.clear();
  }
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

// A line is put together in place at the end of the output: BeginLine writes the indentation,
// the caller appends the content, EndLine ends it (or takes it back when it is too long).
std::size_t TextArchive::BeginLine() {
  const std::size_t start = out_.size();
  out_.append(4 * static_cast<std::size_t>(sectionNames_.Count()), ' ');
  return start;
}

int TextArchive::EndLine(std::size_t start) {
  if (out_.size() - start > kMaxLine) {
    out_.resize(start);
    return Refuse();
  }
  out_ += "\r\n";
  if (!memory_ && out_.size() >= kFlushAt && !FlushOut()) return Refuse();
  return 1;
}

int TextArchive::FlushOut() {
  if (memory_ || out_.empty()) return 1;
  if (!WriteFully(fd_, out_.data(), out_.size())) return 0;
  flushed_ += static_cast<std::int64_t>(out_.size());
  out_.clear();
  return 1;
}

int TextArchive::BeginSection(const char* name) { return BeginSectionWithClassName(name, nullptr); }

int TextArchive::BeginSectionWithClassName(const char* name, const char* className) {
  if (!Writing() || !IsOpen()) return 0;
  if (!SectionNameOk(name) || !ClassNameOk(className) || blockOpen_ ||
      sectionNames_.Count() >= kMaxDepth)
    return Refuse();
  const std::size_t start = BeginLine();
  out_ += "{ ";
  out_ += name;
  out_ += ':';
  // An empty class name reads back as no class; it is written as none.
  if (!Empty(className)) {
    out_ += " (";
    out_ += className;
    out_ += ')';
  }
  if (!EndLine(start)) return 0;
  PushSection(name, flushed_ + static_cast<std::int64_t>(out_.size()));
  return 1;
}

int TextArchive::BeginSectionWithClassId(const char* name, unsigned id) {
  if (!Writing() || !IsOpen()) return 0;
  if (!SectionNameOk(name) || blockOpen_ || sectionNames_.Count() >= kMaxDepth) return Refuse();
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", id);
  const std::size_t start = BeginLine();
  out_ += "{ ";
  out_ += name;
  out_ += ": {";
  out_ += hex;
  out_ += '}';
  if (!EndLine(start)) return 0;
  PushSection(name, flushed_ + static_cast<std::int64_t>(out_.size()));
  return 1;
}

void TextArchive::PushSection(const std::string& name, std::int64_t position) {
  sectionNames_.Push(name.c_str());
  if (!sectionPositions_.Push(position)) readError_ = true;
}

int TextArchive::EndSection() {
  if (!Writing() || !IsOpen() || sectionNames_.Count() == 0 || blockOpen_) return 0;
  std::string name;
  sectionNames_.Pop(&name);
  sectionPositions_.Pop();
  const std::size_t start = BeginLine();
  out_ += "} ";
  out_ += name;
  out_ += ';';
  return EndLine(start);
}

int TextArchive::BeginBlock(const char* listName, const char* valueName) {
  if (!Writing() || !IsOpen() || blockOpen_) return 0;
  if (!BlockNameOk(listName) || !BlockValueNameOk(valueName)) return Refuse();
  std::string name = listName ? listName : "";
  if (!Empty(valueName)) {
    name += '[';
    name += valueName;
    name += ']';
  }
  const std::size_t start = BeginLine();
  out_ += "[ ";
  out_ += name;
  out_ += ':';
  if (!EndLine(start)) return 0;
  blockName_ = name;
  blockOpen_ = true;
  return 1;
}

int TextArchive::EndBlock() {
  if (!Writing() || !IsOpen() || !blockOpen_) return 0;
  // The close line repeats the whole open name, value name included.
  const std::size_t start = BeginLine();
  out_ += "] ";
  out_ += blockName_;
  out_ += ';';
  int result = EndLine(start);
  blockName_.clear();
  blockOpen_ = false;
  return result;
}

int TextArchive::WriteBytes(const void* bytes, unsigned n) {
  if (!Writing() || !IsOpen() || !bytes) return 0;
  const auto* p = static_cast<const unsigned char*>(bytes);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned i = 0; i < n; ++i) {
    const std::size_t start = BeginLine();
    if (p[i] >= 0x10) out_ += kHex[p[i] >> 4];
    out_ += kHex[p[i] & 0xF];
    if (!EndLine(start)) return 0;
  }
  return 1;
}

namespace {
// The characters that a part of a value line may not hold (the reader would cut there).
struct CharRule {
  bool bad[256] = {};
  constexpr explicit CharRule(std::string_view set) {
    for (char c : set) bad[static_cast<unsigned char>(c)] = true;
  }
};
constexpr CharRule kListRule("[=\r\n");
constexpr CharRule kValueNameRule("[]=\r\n");
constexpr CharRule kTextRule("\r\n");

// Checks and appends in one pass; false (nothing appended) when text holds a bad character.
bool AppendChecked(std::string* out, const char* text, const CharRule& rule) {
  if (!text) return true;
  const char* p = text;
  while (*p && !rule.bad[static_cast<unsigned char>(*p)]) ++p;
  if (*p) return false;
  out->append(text, static_cast<std::size_t>(p - text));
  return true;
}
}  // namespace

int TextArchive::WriteValue(std::string_view tag, const char* list, const char* valueName,
                            std::string_view value, const char* text) {
  if (!Writing() || !IsOpen()) return 0;
  const std::size_t start = BeginLine();
  out_ += tag;
  bool ok = AppendChecked(&out_, list, kListRule);
  if (ok && !Empty(valueName)) {
    out_ += '[';
    ok = AppendChecked(&out_, valueName, kValueNameRule);
    out_ += ']';
  }
  out_ += '=';
  if (text)
    ok = ok && AppendChecked(&out_, text, kTextRule);
  else
    out_ += value;
  if (!ok) {
    out_.resize(start);
    return Refuse();
  }
  return EndLine(start);
}

namespace {
// Integers formatted on the stack.
struct Digits {
  char buffer[24];
  std::string_view text;
  template <class T>
  explicit Digits(T v) {
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    text = std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer));
  }
};
}  // namespace

int TextArchive::WriteInt(const char* listName, int v, const char* valueName) {
  return WriteValue("(int)", listName, valueName, Digits(v).text);
}

int TextArchive::WriteUInt(const char* listName, unsigned u, const char* valueName) {
  // Its own tag, so that the value reads back as a uint.
  return WriteValue("(uint)", listName, valueName, Digits(u).text);
}

int TextArchive::WriteFloat(const char* listName, float f, const char* valueName) {
  return WriteValue("(float)", listName, valueName, FormatFixed(f));
}

int TextArchive::WriteString(const char* listName, const char* text, const char* valueName) {
  return WriteValue("(string)", listName, valueName, {}, text ? text : "");
}

int TextArchive::WriteDouble(const char* listName, double d, const char* valueName) {
  return WriteValue("(double)", listName, valueName, FormatGeneral(d, true));
}

int TextArchive::WriteInt64(const char* listName, std::int64_t q, const char* valueName) {
  return WriteValue("(int64)", listName, valueName, Digits(q).text);
}

int TextArchive::WriteComment(const char* text) {
  if (!Writing() || !IsOpen()) return 0;
  if (!TextOk(text)) return Refuse();
  const std::size_t start = BeginLine();
  out_ += ';';
  if (text) {
    out_ += ' ';
    out_ += text;
  }
  return EndLine(start);
}

int TextArchive::WriteText(const char* name, const char* text) {
  if (!Writing() || !IsOpen()) return 0;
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
  const std::size_t start = BeginLine();
  out_ += content;
  return EndLine(start);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool TextArchive::Seek(std::int64_t position) {
  if (!Reading() || position < 0 || static_cast<std::uint64_t>(position) > text_.size()) {
    readError_ = true;
    return false;
  }
  pos_ = static_cast<std::size_t>(position);
  haveLine_ = false;
  tokenDone_ = false;
  return true;
}

int TextArchive::Next() {
  view_ = {};
  haveLine_ = false;
  lineUnusable_ = false;
  tokenDone_ = false;
  token_ = 0;
  if (!Reading()) return 0;
  if (pos_ >= text_.size()) {
    // The end of the input: a section or block still open means the file was cut short.
    if (sectionNames_.Count() > 0 || blockOpen_) readError_ = true;
    return 0;
  }
  const char* start = text_.data() + pos_;
  const std::size_t available = text_.size() - pos_;
  const void* newline = std::memchr(start, '\n', available);
  std::size_t length = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - start)
                               : available;
  const bool atStart = pos_ == 0;
  lineStart_ = pos_;
  pos_ += newline ? length + 1 : length;
  // The writer ends every line: a last line without its line end is a file cut short, and
  // what is left of that line is not taken for a value.
  if (!newline) {
    readError_ = true;
    lineUnusable_ = true;
  }
  if (length > 0 && start[length - 1] == '\r') --length;
  // A byte-order mark that an editor put in front of a UTF-8 file is not part of the first line.
  if (atStart && length >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0) {
    start += 3;
    length -= 3;
  }
  if (length > kMaxLine) {
    // Never split: the whole line is read past and counts as nothing usable.
    lineUnusable_ = true;
    readError_ = true;
  } else if (!lineUnusable_) {
    view_ = std::string_view(start, length);
  }
  haveLine_ = true;
  return 1;
}

int TextArchive::ReadToken() {
  if (!haveLine_) return kTokenNone;
  if (!tokenDone_) {
    token_ = lineUnusable_ ? kTokenNone : Classify();
    tokenDone_ = true;
  }
  return token_;
}

namespace {
// The type name's number for the text [p, p + n), compared without regard to case.
int TypeNumber(const char* p, std::size_t n) {
  static constexpr std::string_view kNames[] = {"int", "float", "string", "double", "int64", "uint"};
  for (int i = 0; i < 6; ++i) {
    const std::string_view name = kNames[i];
    if (name.size() != n) continue;
    std::size_t k = 0;
    for (; k < n; ++k) {
      char c = p[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != name[k]) break;
    }
    if (k == n) return i + 1;
  }
  return 0;
}
}  // namespace

int TextArchive::LookupTypeName(const char* text) {
  return text ? TypeNumber(text, std::strlen(text)) : 0;
}

int TextArchive::ClassifyValue(const char* p, const char* end) {
  // "(" type ")" name "=" value
  // The type and the name are short: plain loops beat library searches here.
  const char* close = p + 1;
  while (close < end && *close != ')') ++close;
  if (close == end || close == p + 1) return kTokenNone;
  const char* eq = close + 1;
  while (eq < end && *eq != '=') ++eq;
  if (eq == end) return kTokenNone;
  // The line holds no LF; a CR inside it ends the value text too.
  const char* cr = static_cast<const char*>(std::memchr(eq + 1, '\r', static_cast<std::size_t>(end - eq - 1)));
  const char* valueEnd = cr ? cr : end;
  const int type = TypeNumber(p + 1, static_cast<std::size_t>(close - p - 1));
  if (type == 0) return kTokenNone;
  // An empty value text is a value only for strings (the empty string).
  if (valueEnd == eq + 1 && type != 3) return kTokenNone;
  name_.assign(close + 1, eq);
  valueText_.assign(eq + 1, valueEnd);
  const char* v = valueText_.c_str();
  switch (type) {
    case 1: {
      std::int64_t q;
      if (!ParseSigned(v, 0, &q)) return kTokenNone;
      int_ = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(q)));
      return kTokenInt;
    }
    case 2:
      if (!ParseFloat(v, &float_)) return kTokenNone;
      return kTokenFloat;
    case 3:
      return kTokenString;
    case 4:
      if (!ParseDouble(v, &double_)) return kTokenNone;
      return kTokenDouble;
    case 5:
      if (!ParseSigned(v, 0, &int64_)) return kTokenNone;
      return kTokenInt64;
    case 6: {
      std::uint64_t u;
      if (!ParseUnsigned(v, 10, &u)) return kTokenNone;
      uint_ = static_cast<unsigned>(u);
      return kTokenUInt;
    }
    default:
      return kTokenNone;
  }
}

int TextArchive::Classify() {
  const char* p = view_.data();
  const char* end = p + view_.size();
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
      if (!EqualsNoCase(name.c_str(), blockName_.c_str()) &&
          !EqualsNoCase(name.c_str(), listPart.c_str()))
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
        const std::string_view rest(e, static_cast<std::size_t>(end - e));
        std::size_t open = rest.find('(');
        if (open != std::string_view::npos) {
          std::size_t close = rest.find(')', open + 1);
          if (close != std::string_view::npos && close > open + 1) {
            classText_.assign(rest.substr(open + 1, close - open - 1));
            classKind_ = 2;
          }
        } else {
          open = rest.find('{');
          if (open != std::string_view::npos) {
            std::size_t close = rest.find('}', open + 1);
            if (close != std::string_view::npos && close > open + 1) {
              classText_.assign(rest.substr(open + 1, close - open - 1));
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
      if (!EqualsNoCase(name.c_str(), sectionNames_.Last())) return kTokenNone;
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
const char* TextArchive::GetLine() {
  line_.assign(view_);
  return line_.c_str();
}
const char* TextArchive::GetLineText() { return valueText_.c_str(); }
const char* TextArchive::GetCommentText() { return valueText_.c_str(); }

void TextArchive::DropBlock() {
  blockOpen_ = false;
  blockName_.clear();
}

// Inside a block only the close line changes anything; the byte lines need no classifying.
bool TextArchive::ClosesBlock() {
  std::size_t i = 0;
  while (i < view_.size() && IsBlank(view_[i])) ++i;
  return i < view_.size() && view_[i] == ']' && ReadToken() == kTokenBlockClose;
}

// Reads the block's lines up to its close line (which closes it) or the end of the input: the
// bytes of the lines that hold one, and the count of all lines before the close line.
void TextArchive::ReadBlockLines(BlockPass* pass) {
  pass->start = Tell();
  pass->name = blockName_;
  pass->bytes.clear();
  pass->lines = 0;
  pass->good = 0;
  const bool errorBefore = readError_;
  readError_ = false;
  pass->closed = false;
  while (Next()) {
    if (ClosesBlock()) {
      pass->closed = true;
      pass->closeLine = lineStart_;
      break;
    }
    if (pass->lines < UINT_MAX) ++pass->lines;
    // A hex number needs no more than this to be read exactly (longer ones saturate anyway).
    char digits[64];
    std::size_t i = 0;
    while (i < view_.size() && IsBlank(view_[i])) ++i;
    const std::size_t n = std::min(view_.size() - i, sizeof digits - 1);
    if (n != 0) std::memcpy(digits, view_.data() + i, n);  // a cut line has no text at all
    digits[n] = '\0';
    std::uint64_t byte = 0;
    if (!ParseHex(digits, &byte)) {
      readError_ = true;  // a damaged block: its bytes are not what was written
      continue;
    }
    if (byte > 0xFF) readError_ = true;
    try {
      pass->bytes.push_back(static_cast<unsigned char>(byte));
    } catch (const std::bad_alloc&) {
      readError_ = true;
    }
    if (pass->good < UINT_MAX) ++pass->good;
  }
  pass->error = readError_;
  readError_ = errorBefore || readError_;
  pass->valid = true;
}

unsigned TextArchive::CountBlockBytes() {
  if (!Reading() || !blockOpen_) return 0;
  // The bytes are read now and kept, so that ReadBlockBytes needs no second pass.
  const bool errorBefore = readError_;
  ReadBlockLines(&block_);
  // Whatever reading met (the end of the file) is met again when the bytes are read.
  readError_ = errorBefore;
  Seek(block_.start);
  blockName_ = block_.name;
  blockOpen_ = true;
  return block_.lines;
}

unsigned TextArchive::ReadBlockBytes(void* buffer, unsigned size) {
  if (!Reading() || !blockOpen_) return 0;
  if (!block_.valid || block_.start != Tell() || block_.name != blockName_) ReadBlockLines(&block_);
  else {
    // Counted just before: the state after the pass is taken up again.
    if (block_.error) readError_ = true;
    if (block_.closed) {
      Seek(block_.closeLine);
      Next();
      ReadToken();
    } else {
      Seek(static_cast<std::int64_t>(text_.size()));
      Next();
    }
  }
  block_.valid = false;
  auto* out = static_cast<unsigned char*>(buffer);
  if (out) {
    const std::size_t n = std::min<std::size_t>(size, block_.bytes.size());
    if (n) std::memcpy(out, block_.bytes.data(), n);
  }
  return block_.good;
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

TextArchive::InnerSection TextArchive::RememberInner() const {
  InnerSection inner;
  inner.depth = sectionNames_.Count();
  if (inner.depth > 0) {
    inner.name = sectionNames_.Last();
    inner.position = sectionPositions_.Top();
  }
  return inner;
}

int TextArchive::BackToInner(const InnerSection& inner) {
  PushSection(inner.name, inner.position);
  Seek(inner.position);
  return 0;
}

int TextArchive::FindSection(const char* name) {
  if (!Reading()) return 0;
  DropBlock();
  const InnerSection inner = RememberInner();
  while (Next()) {
    const int token = ReadToken();
    if (token == kTokenSectionOpen) {
      if (!name ||
          (sectionNames_.Count() == inner.depth + 1 && EqualsNoCase(name_.c_str(), name)))
        return 1;
    } else if (token == kTokenSectionClose && sectionNames_.Count() < inner.depth) {
      return BackToInner(inner);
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
  const InnerSection inner = RememberInner();
  while (Next()) {
    const int t = ReadToken();
    const bool isValue = t == kTokenBlockOpen || (t >= kTokenInt && t <= kTokenInt64) || t == kTokenUInt;
    if (isValue && sectionNames_.Count() == inner.depth && (token == 0 || t == token) &&
        EqualsNoCase(name_.c_str(), name))
      return 1;
    if (t == kTokenSectionClose && sectionNames_.Count() < inner.depth) return BackToInner(inner);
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

}  // namespace datatree
