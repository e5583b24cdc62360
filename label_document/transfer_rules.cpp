#include "label_document/transfer_rules.h"

#include <cstring>

#include "platform/com/bstr.h"
#include "platform/net/url_tools.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

void AppendPercent(std::u16string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += u'%';
  out += static_cast<char16_t>(kHex[byte >> 4]);
  out += static_cast<char16_t>(kHex[byte & 0xF]);
}

bool IsNetworkScheme(const std::u16string& scheme) {
  return scheme == u"http" || scheme == u"https" || scheme == u"ftp";
}

}  // namespace

std::u16string PercentEncodeValue(std::u16string_view value) {
  std::u16string out;
  for (unsigned char c : platform::com::Utf16ToUtf8(value)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~')
      out += static_cast<char16_t>(c);
    else
      AppendPercent(out, c);
  }
  return out;
}

std::u16string PercentEncodeQuery(std::u16string_view query) {
  std::u16string out;
  for (unsigned char c : platform::com::Utf16ToUtf8(query)) {
    if (c <= 0x20 || c >= 0x7F || c == '#')
      AppendPercent(out, c);
    else
      out += static_cast<char16_t>(c);
  }
  return out;
}

void AppendReplyChunk(std::u16string& reply, const BYTE* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  reply += platform::text::ToWide(std::string_view(bytes, strnlen(bytes, size)),
                                  platform::text::CP_ACP);
}

UploadReply ReadUploadReply(std::u16string_view reply, unsigned codePage) {
  UploadReply out;
  // The reply arrived as bytes in the ANSI page; a page without byte strings (UTF-16) or one
  // that cannot be converted reads it there.
  if (!platform::text::IsValidCodePage(codePage)) codePage = platform::text::CP_ACP;
  const std::string text = platform::text::FromWide(reply, codePage);
  if (text.size() < 2 || (text[0] != 'O' && text[0] != 'o') || (text[1] != 'K' && text[1] != 'k'))
    return out;
  out.accepted = true;
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string::npos) return out;
  const std::string line = text.substr(2, lineEnd < 2 ? 0 : lineEnd - 2);
  const std::size_t first = line.find_first_not_of(" \r\n");
  if (first == std::string::npos) return out;
  const std::size_t last = line.find_last_not_of(" \r\n");
  out.nextSrc = platform::text::ToWide(line.substr(first, last - first + 1), codePage);
  return out;
}

bool UsesNetwork(std::u16string_view url) { return IsNetworkScheme(platform::net::UrlScheme(url)); }

std::u16string_view ContentOrigin(const TransferSettings& transfer) {
  if (UsesNetwork(transfer.src.View())) return transfer.src.View();
  return transfer.mergedOrigin.View();
}

std::optional<std::u16string> ReplySource(std::u16string_view origin, std::u16string_view base,
                                          std::u16string_view nextSrc) {
  if (origin.empty()) return std::u16string(nextSrc);
  // Resolved first: "//host", "\\host" or an escaped scheme are judged by what they become. A
  // label without a Src of its own resolves against where its content came from.
  std::u16string resolved;
  if (FAILED(platform::net::CombineUrl(base.empty() ? origin : base, nextSrc, &resolved)) ||
      !UsesNetwork(resolved))
    return std::nullopt;
  return resolved;
}

}  // namespace label_document
