#include "installer/file_version.h"

#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace installer {

namespace {

constexpr char kSectionName[] = ".note.tessary.version";

std::uint32_t Read32(const unsigned char* p, bool big) {
  return big ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
             : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
}

void ReadWords(const unsigned char* p, bool big, FileVersionWords* words) {
  for (int i = 0; i < 4; ++i) {
    const unsigned char* w = p + 2 * i;
    (*words)[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(big ? (w[0] << 8 | w[1]) : (w[1] << 8 | w[0]));
  }
}

// The words from the section's bytes: the whole 8 bytes, or the first note with an 8-byte
// descriptor.
bool WordsFromSection(const unsigned char* data, std::size_t size, bool big,
                      FileVersionWords* words) {
  if (size == 8) {
    ReadWords(data, big, words);
    return true;
  }
  std::size_t at = 0;
  while (at + 12 <= size) {
    std::uint32_t nameSize = Read32(data + at, big);
    std::uint32_t descSize = Read32(data + at + 4, big);
    std::size_t name = at + 12;
    std::size_t desc = name + ((static_cast<std::size_t>(nameSize) + 3) & ~std::size_t{3});
    if (desc < name || desc > size || descSize > size - desc) return false;
    if (descSize == 8) {
      ReadWords(data + desc, big, words);
      return true;
    }
    at = desc + ((static_cast<std::size_t>(descSize) + 3) & ~std::size_t{3});
  }
  return false;
}

}  // namespace

bool GetFileVersion(const std::string& path, FileVersionWords* words) {
  if (elf_version(EV_CURRENT) == EV_NONE) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  bool found = false;
  if (Elf* elf = elf_begin(fd, ELF_C_READ, nullptr)) {
    std::size_t names = 0;
    const char* ident = elf_kind(elf) == ELF_K_ELF ? elf_getident(elf, nullptr) : nullptr;
    if (ident && elf_getshdrstrndx(elf, &names) == 0) {
      bool big = ident[EI_DATA] == ELFDATA2MSB;
      for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn && !found; scn = elf_nextscn(elf, scn)) {
        GElf_Shdr header;
        if (!gelf_getshdr(scn, &header) || header.sh_type == SHT_NOBITS) continue;
        const char* name = elf_strptr(elf, names, header.sh_name);
        if (!name || std::strcmp(name, kSectionName) != 0) continue;
        Elf_Data* data = elf_rawdata(scn, nullptr);
        if (data && data->d_buf)
          found = WordsFromSection(static_cast<const unsigned char*>(data->d_buf), data->d_size,
                                   big, words);
      }
    }
    elf_end(elf);
  }
  close(fd);
  return found;
}

int CompareVersionWords(const FileVersionWords& first, const FileVersionWords& second) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (first[i] > second[i]) return 1;
    if (first[i] < second[i]) return 3;
  }
  return 2;
}

int FileComparer::CompareVersions(const std::string& first, const std::string& second) const {
  FileVersionWords a{}, b{};
  if (!GetFileVersion(first, &a) || !GetFileVersion(second, &b)) return 4;
  return CompareVersionWords(a, b);
}

int FileComparer::CompareTimes(const std::string& first, const std::string& second) const {
  int fd = open(first.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 4;
  struct stat a, b;
  bool ok = fstat(fd, &a) == 0;
  close(fd);
  if (!ok) return 4;
  int other = open(second.c_str(), O_RDONLY | O_CLOEXEC);
  if (other < 0) return 4;
  ok = fstat(other, &b) == 0;
  close(other);
  if (!ok) return 4;
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec ? 1 : 3;
  if (a.st_mtim.tv_nsec != b.st_mtim.tv_nsec) return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec ? 1 : 3;
  return 2;
}

}  // namespace installer
