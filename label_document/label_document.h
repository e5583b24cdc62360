#pragma once
// LabelDocument: the label the control holds (its settings, its element list and the format
// locale its lines are written with) and every persistence path of the label text format:
// label streams in the three forms behind the "PD" signature, property bags, the command text
// (TextCommands) and the HTML export (ObjectParams). It reaches the control only through
// LabelHost: events, object state, error reporting, the data source and downloads.
//
// Lines are numbered from 1 as they are executed; empty lines are skipped and not counted.
// A label that cannot be read to its end (a line or record over its limit, data cut off, a
// failing read) is an error, like a failing line: state 3 and Misc.LastLoadError.
#include "label_document/base/byte_buffer.h"
#include "label_document/base/format_locale.h"
#include "label_document/element_list.h"
#include "label_document/label_host.h"
#include "label_document/label_settings.h"
#include "platform/com/property_bag.h"
#include "platform/com/stream.h"

namespace label_document {

class LabelDocument {
 public:
  // CLSID text of the control in the HTML export.
  static constexpr const char16_t* kControlClassId = u"09A02CEE-410B-47BA-A837-E62C9C8D70BF";
  static constexpr unsigned kErrorAddFailed = 10002;

  // Settings at their defaults (asking host for the tick count and system colours).
  explicit LabelDocument(LabelHost* host);
  LabelDocument(const LabelDocument&) = delete;
  LabelDocument& operator=(const LabelDocument&) = delete;
  ~LabelDocument();

  LabelSettings& Settings() { return settings_; }
  const LabelSettings& Settings() const { return settings_; }
  ElementList& Elements() { return elements_; }
  const ElementList& Elements() const { return elements_; }
  FormatLocale& Locale() { return locale_; }
  const FormatLocale& Locale() const { return locale_; }

  // Every setting and the format locale to their defaults; Misc.LastLoadError is kept.
  void SetDefaults();

  // Loads a label stream into the current label (which is not cleared first). Fires
  // OnDownloadCompleted (-1) and then OnDebugEvent with the outcome. S_OK when the whole stream
  // was loaded (state 4); S_FALSE for an unknown signature or version (state 2), a failing line
  // or unreadable data (state 3, LastLoadError the line's number); E_POINTER for null.
  HRESULT LoadFromStream(IStream* stream);
  // Writes the signature of Misc.SaveFormat with version 1 and every line in that form.
  // S_FALSE when every line was written (the lines simply ran out); a failure when a line is
  // over the record limit (E_OUTOFMEMORY, with error information naming the element or the
  // settings line and the limit), cannot be written in the form or a write fails. The other
  // savers (property bag, TextCommands, ObjectParams) fail the same way on such a line.
  HRESULT SaveToStream(IStream* stream);
  // Every line of the label as length-prefixed records: the settings lines, each element's
  // lines in list order, then the data source's. The first failure ends it and is returned.
  HRESULT WriteCommands(IStream* stream);
  // One line of form into *line (S_OK), end of data (S_FALSE) or a failure; form 2 decodes
  // with the current TextDefaults.CodePage. See ReadLabelLine.
  HRESULT ReadCommandLine(IStream* stream, BSTR* line, int form, ByteBuffer& buffer);
  // One line in form 1, 2 or 3 (form 2 in TextDefaults.CodePage). See WriteLabelLine.
  HRESULT WriteCommandLine(IStream* stream, BSTR line, int form);
  // Executes one line: a comment, an element line (a new element appended and loaded from
  // the whole line), a settings line, or a data-source line handed to the host. S_FALSE for a
  // null line; E_FAIL for an unknown keyword that is not white space.
  HRESULT ExecuteCommand(BSTR line);
  // A new memory stream, positioned at 0, with the lines of the element at index (empty for
  // an index out of range); an element's failure releases it and is returned.
  HRESULT SaveElementToStream(int index, IStream** out);

  // Writes each line as the BSTR property "CMD0", "CMD1", ...; a number advances only when
  // the bag takes the write. The first refused write's code is returned after the rest.
  HRESULT SaveToPropertyBag(IPropertyBag* bag);
  // A non-empty "Src" starts a download through the host; otherwise "CMD0", "CMD1", ... are
  // executed until one is missing, every one of them even after a failure. State 4, or 3 with
  // LastLoadError at the first failing one; OnDownloadCompleted (-1) either way.
  HRESULT LoadFromPropertyBag(IPropertyBag* bag);

  // Every line followed by CR LF.
  HRESULT get_TextCommands(BSTR* text);
  // Executes the text's lines (split at runs of CR and LF). At the first failing line,
  // LastLoadError is its number and the call fails with "Error on line " and the number.
  HRESULT put_TextCommands(BSTR text);
  // The HTML OBJECT tag of the control with one PARAM per line, its value escaped.
  HRESULT get_ObjectParams(BSTR* text);

 private:
  class LineSink;
  // Writes every line into memory, then hands each non-empty line to sink in order. S_OK when
  // every line was handed over; otherwise the failure that stopped it.
  HRESULT ForEachLine(LineSink& sink);
  // The line over the record limit whose count the reader of memory has just read: error
  // information naming its element (or its keyword) and the limit, and E_OUTOFMEMORY.
  HRESULT ReportLongLine(IStream* memory);
  void ReportLoadFailure(LONG lineNumber, const char16_t* message);

  LabelHost* host_;
  LabelSettings settings_;
  FormatLocale locale_;
  ElementList elements_;
};

}  // namespace label_document
