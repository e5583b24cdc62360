#pragma once
// The rules that label and element transfers share: the upload URL values, the server's reply
// to an upload ("OK" accepts it and may name the next source), and where content that came
// from the network may lead.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "label_document/label_settings.h"
#include "platform/com/types.h"

namespace label_document {

// A value placed into an upload URL, percent-encoded as UTF-8: everything but the unreserved
// characters.
std::u16string PercentEncodeValue(std::u16string_view value);
// Query text that keeps its own separators ('&', '='): spaces, controls, '#' and non-ASCII
// bytes encoded.
std::u16string PercentEncodeQuery(std::u16string_view query);

// Appends a chunk of an upload reply, read up to its first zero byte in the system ANSI code
// page.
void AppendReplyChunk(std::u16string& reply, const BYTE* data, std::size_t size);

// The server's reply to an upload, read in codePage (in the ANSI page when codePage has no byte
// strings, as UTF-16, or cannot be converted): accepted when its first two characters are "OK"
// in any case; then nextSrc is the text before its first line feed without those two
// characters, trimmed of spaces, CR and LF (empty without a line feed).
struct UploadReply {
  bool accepted = false;
  std::u16string nextSrc;
};
UploadReply ReadUploadReply(std::u16string_view reply, unsigned codePage);

// Whether the address is reached over the network (http, https, ftp).
bool UsesNetwork(std::u16string_view url);
// The network origin whose rules the label's content follows: its Src when that uses the
// network, else the address of network content merged into it; empty when all is local.
std::u16string_view ContentOrigin(const TransferSettings& transfer);
// The Src an accepted upload reply names, as it is taken: with a network origin only the
// network address nextSrc resolves to against base (the label's own Src; the origin when it
// has none), else nullopt; with no network origin nextSrc as it stands.
std::optional<std::u16string> ReplySource(std::u16string_view origin, std::u16string_view base,
                                          std::u16string_view nextSrc);

}  // namespace label_document
