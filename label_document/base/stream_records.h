#pragma once
// Length-prefixed records and the label stream signature.
//
// A record is a 4-byte little-endian byte count, then that many bytes: UTF-16LE text and its
// 2-byte terminator. Count 0 stands for a null string, count 2 for an empty line.
//
// The signature opens a label stream in one of three forms:
//   1  00 00 'P' 'D', then the version as one byte       (length-prefixed records follow)
//   2  'P' 'D', then two ASCII digits                      (ANSI lines follow)
//   3  FF FE 'P' 00 'D' 00, then two UTF-16LE digits       (UTF-16 lines follow)
#include "platform/com/stream.h"
#include "platform/com/types.h"

namespace label_document {

// The largest record any reader accepts, in bytes after the count.
constexpr ULONG kMaxRecordBytes = 4096;
// The format version this system writes and reads.
constexpr int kLabelFormatVersion = 1;

// Writes the record of text (count 0 for a null string). Returns the first failing HRESULT,
// E_FAIL when a write stores fewer bytes than asked, E_POINTER for a null stream and
// E_INVALIDARG for a text of an odd byte length (no record can carry it).
HRESULT WriteLengthPrefixedString(BSTR text, IStream* stream);

// Frees *out and sets it to null, then reads one record into a new BSTR.
//   S_OK          a string was read
//   S_FALSE       count 0, or the stream ended cleanly before the record
//   E_OUTOFMEMORY the count is above limit (nothing behind the count is read), or allocation
//   E_FAIL        a read returned S_FALSE or fewer bytes than asked (a cut-off record), or the
//                 record is malformed: count 1, an odd count, a terminator that is not 0
//   other         a failing read's own HRESULT
HRESULT ReadLengthPrefixedString(BSTR* out, IStream* stream, ULONG limit);

// Writes the signature of form (1..3) with version (1..99). E_POINTER for a null stream,
// E_INVALIDARG for a form or version out of range, E_FAIL when fewer bytes were written than
// asked; else the result of writing the version field.
HRESULT WriteLabelSignature(IStream* stream, int form, int version);

// Reads a signature: the stream form 1, 2 or 3 (the stream is then behind the version field),
// 0 no signature (or a failed or short read), -1 a damaged signature, -2 a version above
// supportedVersion; E_POINTER (as int) for a null stream.
int DetectLabelSignature(IStream* stream, int supportedVersion);

}  // namespace label_document
