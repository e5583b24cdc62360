#include "platform/shell/desktop_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace platform::shell {

namespace {

// A value of a desktop entry: backslash, line breaks and tabs escaped; other control characters
// dropped.
std::string EscapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    }
  }
  return out;
}

// One part of Exec: always quoted, the reserved characters escaped, '%' doubled.
std::string QuoteExecPart(std::string_view part) {
  std::string out = "\"";
  for (char c : part) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

std::string NameOf(const std::string& name, const std::string& linkFile) {
  if (!name.empty()) return name;
  std::string base = linkFile.substr(linkFile.find_last_of('/') + 1);
  std::size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

}  // namespace

std::string ApplicationLinkText(const ApplicationLink& link, const std::string& linkFile) {
  std::string exec = QuoteExecPart(link.target);
  for (const std::string& argument : link.arguments) exec += " " + QuoteExecPart(argument);
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + EscapeValue(NameOf(link.name, linkFile)) + "\n";
  text += "Exec=" + EscapeValue(exec) + "\n";
  if (!link.workingDirectory.empty()) text += "Path=" + EscapeValue(link.workingDirectory) + "\n";
  if (!link.description.empty()) text += "Comment=" + EscapeValue(link.description) + "\n";
  if (!link.iconFile.empty()) {
    text += "Icon=" + EscapeValue(link.iconFile) + "\n";
    text += "# IconIndex=" + std::to_string(link.iconIndex) + "\n";
  }
  text += "# HotKey=" + std::to_string(link.hotKey) + "\n";
  text += "# ShowCommand=" + std::to_string(link.showCommand) + "\n";
  return text;
}

std::string AddressLinkText(const AddressLink& link, const std::string& linkFile) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Link\n";
  text += "Name=" + EscapeValue(NameOf(link.name, linkFile)) + "\n";
  text += "URL=" + EscapeValue(link.url) + "\n";
  if (!link.description.empty()) text += "Comment=" + EscapeValue(link.description) + "\n";
  if (!link.iconFile.empty()) {
    text += "Icon=" + EscapeValue(link.iconFile) + "\n";
    text += "# IconIndex=" + std::to_string(link.iconIndex) + "\n";
  }
  return text;
}

bool WriteDesktopEntry(const std::string& linkFile, const std::string& text) {
  if (linkFile.empty() || linkFile.back() == '/') return false;
  std::string temp = linkFile + ".tmp" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), linkFile.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

std::vector<std::string> SplitCommandLine(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  bool inPart = false, quoted = false;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inPart) parts.push_back(current);
      current.clear();
      inPart = false;
      ++i;
      continue;
    }
    inPart = true;
    if (c == '\\') {
      std::size_t n = 0;
      while (i < text.size() && text[i] == '\\') ++n, ++i;
      if (i < text.size() && text[i] == '"') {
        current.append(n / 2, '\\');
        if (n % 2) {
          current += '"';
          ++i;
        }
      } else {
        current.append(n, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  if (inPart) parts.push_back(current);
  return parts;
}

}  // namespace platform::shell
