#pragma once
// Command lines in the three stream forms of a label:
//   1  each line a length-prefixed UTF-16 record (at most kMaxRecordBytes)
//   2  each line in a code page, followed by CR LF; read in chunks of 4096 bytes
//   3  each line in UTF-16LE, followed by CR LF; read in chunks of 8192 bytes
// Forms 2 and 3 take a run of CR and LF as one line end and never deliver an empty line.
#include "label_document/base/byte_buffer.h"
#include "platform/com/stream.h"
#include "platform/com/types.h"

namespace label_document {

constexpr int kFormRecords = 1;
constexpr int kFormAnsiLines = 2;
constexpr int kFormUnicodeLines = 3;

// The buffer a label reader sets up: ByteBuffer(kLineBufferSizeHint, kLineBufferBlock).
constexpr UINT kLineBufferSizeHint = 0x6000;
constexpr UINT kLineBufferBlock = 4096;
// The longest line, in bytes without its line end, of forms 2 and 3.
constexpr UINT kMaxAnsiLineBytes = 8191;
constexpr UINT kMaxUnicodeLineBytes = 0x3FFF;

// Reads the next line of form into *line (freed first; null unless S_OK). Form 2 decodes with
// codePage (0: the system ANSI code page). A stream's Read may deliver fewer bytes than asked;
// a Read that delivers nothing or returns S_FALSE ends the data.
//   S_OK           a line (form 1: a null record gives an empty line)
//   S_FALSE        end of data
//   E_FAIL         a line over its limit, data cut off inside a record or a line (text
//                  without its line end when the data ends), a damaged record, a line
//                  holding a NUL byte (form 2) or unit (form 3), or a line the code page
//                  cannot decode
//   E_OUTOFMEMORY  a record count over kMaxRecordBytes
//   E_INVALIDARG   another form; E_POINTER for a null stream or line
//   other          a failing Read's own result
// Every line of forms 2 and 3 ends with its line end, the last one too. After a failure the
// buffer's contents are undefined.
HRESULT ReadLabelLine(IStream* stream, BSTR* line, int form, ByteBuffer& buffer, UINT codePage);

// Writes one line in form. Forms 2 and 3 refuse a line holding CR or LF with E_INVALIDARG
// (it would read back as two lines); form 2 gives E_FAIL when the line cannot be converted to
// codePage. A write that stores fewer bytes than asked gives E_FAIL.
HRESULT WriteLabelLine(IStream* stream, BSTR line, int form, UINT codePage);

// DetectLabelSignature over a stream whose Read may deliver the signature in pieces.
int DetectLabelSignatureInPieces(IStream* stream, int supportedVersion);

}  // namespace label_document
