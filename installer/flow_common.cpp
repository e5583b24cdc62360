#include "installer/flow_common.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <vector>

#include "datatree/section.h"
#include "datatree/value_list.h"
#include "installer/text_table.h"
#include "platform/shell/desktop_entry.h"

extern char** environ;

namespace installer::flow {

std::string Str(datatree::Section* section, const char* key) {
  if (!section || section->IsNull()) return {};
  const char* text = section->ValueListByName(key)->GetString();
  return text ? text : "";
}

int Int(datatree::Section* section, const char* key) {
  if (!section || section->IsNull()) return 0;
  return section->ValueListByName(key)->GetInt();
}

bool HasValue(datatree::Section* section, const char* key) {
  return section && !section->IsNull() && !section->ValueListByName(key)->IsNull();
}

bool Has(datatree::Section* section, const char* key) {
  return HasValue(section, key) || (section && !section->IsNull() && !section->SectionByName(key)->IsNull());
}

std::string Text(unsigned id) {
  const char* text = TextTable::Instance().GetText(id);
  return text ? text : "";
}

std::string SubstituteMacro(const std::string& text, const std::string& name,
                            const std::string& value) {
  std::string marker = "%" + name + "%";
  if (marker.size() > text.size()) return text;
  for (std::size_t at = 0; at + marker.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; i < marker.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(text[at + i])) ==
             std::tolower(static_cast<unsigned char>(marker[i]));
    if (same) return text.substr(0, at) + value + text.substr(at + marker.size());
  }
  return text;
}

void SubstituteIn(datatree::Section* section, const char* key, const std::string& name,
                  const std::string& value) {
  if (!HasValue(section, key)) return;
  std::string before = Str(section, key);
  std::string after = SubstituteMacro(before, name, value);
  if (after != before) section->SetString(key, after.c_str());
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Quote(const std::string& part) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : part) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

namespace {

bool WritableByOthers(const std::string& path, std::string* reason) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *reason = path + " may be changed by users other than root";
    return true;
  }
  return false;
}

std::string& OpenCommand() {
  static std::string command = "xdg-open";
  return command;
}

bool Spawn(const std::vector<std::string>& argv, const std::string& directory) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  int rc = argv[0].find('/') != std::string::npos
               ? posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ)
               : posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

}  // namespace

bool IsTrustedFile(const std::string& path, std::string* reason) {
  if (::geteuid() != 0) return true;
  std::string why;
  if (WritableByOthers(path, &why) || WritableByOthers(DirectoryOf(path), &why)) {
    // A sticky directory such as /tmp still lets only the owner replace the file.
    struct stat dir {};
    bool stickyDir = ::stat(DirectoryOf(path).c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
                     why.find(path + " ") != 0;
    if (!stickyDir) {
      if (reason) *reason = why;
      return false;
    }
  }
  return true;
}

bool StartProgram(const std::string& file, const std::string& parameters,
                  const std::string& directory) {
  if (file.empty()) return false;
  bool address = file.find("://") != std::string::npos || file.rfind("mailto:", 0) == 0;
  struct stat st {};
  bool executable = !address && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    ::access(file.c_str(), X_OK) == 0;
  std::vector<std::string> argv;
  if (executable) {
    argv.push_back(file);
    for (auto& part : platform::shell::SplitCommandLine(parameters)) argv.push_back(part);
  } else {
    if (!address && ::stat(file.c_str(), &st) != 0) return false;
    argv = {OpenCommand(), file};
  }
  return Spawn(argv, directory);
}

void SetOpenCommandForTesting(const std::string& command) { OpenCommand() = command; }

bool SaveSection(datatree::Section* section) {
  if (!section || !section->GetName()) return false;
  // The installer's own files: a link in their place is replaced, its target never written.
  struct stat info;
  if (::lstat(section->GetName(), &info) == 0 && S_ISLNK(info.st_mode) && ::unlink(section->GetName()) != 0)
    return false;
  return section->Save() != 0;
}

}  // namespace installer::flow
