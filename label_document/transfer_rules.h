#pragma once
// The rules that label and element transfers share: the upload URL values, the server's reply
// to an upload ("OK" accepts it and may name the next source), and where content that came
// from the network may lead.
#include <cstddef>
#include <string>
#include <string_view>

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

// The server's reply to an upload, read in codePage: accepted when its first two characters
// are "OK" in any case; then nextSrc is the text before its first line feed without those two
// characters, trimmed of spaces, CR and LF (empty without a line feed).
struct UploadReply {
  bool accepted = false;
  std::u16string nextSrc;
};
UploadReply ReadUploadReply(std::u16string_view reply, unsigned codePage);

// Whether the address is reached over the network (http, https, ftp).
bool UsesNetwork(std::u16string_view url);
// Whether content whose origin is `from` may lead to `to`: always from a local origin; from a
// network origin only to a network address or a relative one (it resolves against the origin).
bool MayFollow(std::u16string_view from, std::u16string_view to);

}  // namespace label_document
