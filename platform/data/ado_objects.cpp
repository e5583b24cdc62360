// The ADO connection, recordset, fields and field objects.
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/dispatch/dispatch_impl.h"
#include "platform/com/error_info.h"
#include "platform/com/safearray.h"
#include "platform/data/ado.h"
#include "platform/data/connect_string.h"
#include "platform/data/odbc_session.h"
#include "platform/data/sqlite_session.h"

namespace platform::data {

namespace {

using com::ComObject;
using com::ComPtr;
using com::DispatchImpl;
using com::Variant;

// These two are in seconds, and they hold until put_ConnectionTimeout or put_CommandTimeout
// replaces them on a connection.
constexpr LONG kDefaultConnectionTimeout = 15;
constexpr LONG kDefaultCommandTimeout = 30;
// Records kept behind the current one for MovePrevious; going back further runs the query again.
constexpr std::size_t kWindowRows = 1024;

// The source given for errors raised by the objects themselves, the recordset, fields and field
// included. Errors from the data layer carry the source in their DataError instead.
constexpr const char16_t* kSource = u"ADODB.Connection";

// Sets the error info first and hands the code back, so a method can fail with one return
// statement. Plain E_POINTER and E_OUTOFMEMORY returns do not come through here and carry no text.
HRESULT Report(REFIID iid, HRESULT code, std::u16string_view source, std::u16string_view text) {
  com::SetErrorInfoText(iid, source, text);
  return code;
}

HRESULT Report(REFIID iid, const DataError& error) {
  return Report(iid, error.code, error.source, error.description);
}

// Passes the length explicitly, so a text with embedded null characters survives whole. The result
// is null when memory runs out, and otherwise belongs to the caller.
BSTR MakeBstr(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// Automation marks an omitted optional argument by this error value. A VT_ERROR with another code
// is not an omitted argument and goes on to the conversion.
bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// The text of an optional argument; missing, empty and null give "".
HRESULT OptionalText(const VARIANT& v, std::u16string* out) {
  out->clear();
  if (IsMissing(v) || v.vt == VT_EMPTY || v.vt == VT_NULL) return S_OK;
  Variant text;
  // Other types are converted, so the number 42 becomes the text "42". A value with no text form
  // fails here, after out has already been cleared.
  HRESULT hr = VariantChangeType(&text, &v, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  // The length comes from the BSTR and not from a terminator. A null BSTR has length zero, so it
  // gives an empty text.
  out->assign(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
  return S_OK;
}

// A cell as the VARIANT of its column's type. An integer wider than the column's type (SQLite
// keeps any integer in any column) stays whole as VT_I8.
HRESULT CellToVariant(const Cell& cell, LONG adoType, VARIANT* out) {
  // Callers get VT_EMPTY in out if a later step fails, so clearing it is harmless.
  VariantInit(out);
  // Both bounds are inclusive and compared in 64 bits, so UINT32_MAX does not wrap.
  auto fits = [&cell](std::int64_t lo, std::int64_t hi) {
    return cell.integer >= lo && cell.integer <= hi;
  };
  switch (cell.kind) {
    case Cell::Null:
      out->vt = VT_NULL;
      return S_OK;
    case Cell::Signed:
      // The column's type picks the VARIANT type, and the value must also fit it. In an adSmallInt
      // column 300 gives VT_I2, while 40000 is above 32767 and falls through to VT_I8. An adBigInt
      // column matches none of the narrow cases and takes the same last branch.
      if (adoType == adSmallInt && fits(INT16_MIN, INT16_MAX)) {
        out->vt = VT_I2;
        out->iVal = static_cast<SHORT>(cell.integer);
      } else if (adoType == adInteger && fits(INT32_MIN, INT32_MAX)) {
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(cell.integer);
      } else if (adoType == adTinyInt && fits(INT8_MIN, INT8_MAX)) {
        out->vt = VT_I1;
        out->cVal = static_cast<CHAR>(cell.integer);
      } else if (adoType == adUnsignedTinyInt && fits(0, UINT8_MAX)) {
        out->vt = VT_UI1;
        out->bVal = static_cast<BYTE>(cell.integer);
      } else if (adoType == adUnsignedSmallInt && fits(0, UINT16_MAX)) {
        out->vt = VT_UI2;
        out->uiVal = static_cast<USHORT>(cell.integer);
      } else if (adoType == adUnsignedInt && fits(0, UINT32_MAX)) {
        out->vt = VT_UI4;
        out->ulVal = static_cast<ULONG>(cell.integer);
      } else {
        out->vt = VT_I8;
        out->llVal = cell.integer;
      }
      return S_OK;
    // From here on the cell's kind alone decides the VARIANT type; adoType is not looked at.
    case Cell::Unsigned:
      out->vt = VT_UI8;
      out->ullVal = cell.unsignedValue;
      return S_OK;
    case Cell::Single:
      out->vt = VT_R4;
      out->fltVal = static_cast<FLOAT>(cell.real);
      return S_OK;
    case Cell::Double:
      out->vt = VT_R8;
      out->dblVal = cell.real;
      return S_OK;
    case Cell::Currency:
      out->vt = VT_CY;
      // CY holds the amount times 10000, and the cell's integer is copied unchanged, so it must
      // already be scaled: 12.5 is stored as 125000.
      out->cyVal.int64 = cell.integer;
      return S_OK;
    case Cell::Boolean:
      out->vt = VT_BOOL;
      // VARIANT_TRUE is -1, not 1, so the integer cannot be copied directly: a stored 1 must
      // become -1.
      out->boolVal = cell.integer ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case Cell::Date:
      out->vt = VT_DATE;
      // The cell already holds an automation date: days since 30 December 1899, with the time as
      // the fraction. For example, 2.5 is noon on 1 January 1900.
      out->date = cell.real;
      return S_OK;
    case Cell::Text:
      out->bstrVal = MakeBstr(cell.text);
      if (out->bstrVal == nullptr) return E_OUTOFMEMORY;
      // The type is set after the allocation check. Setting it earlier would leave a VT_BSTR
      // without a string when memory runs out.
      out->vt = VT_BSTR;
      return S_OK;
    case Cell::Bytes: {
      // An empty value gives an array of zero elements, which a caller can tell apart from SQL
      // NULL. The copy is skipped then, as an empty vector may have no data pointer.
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(cell.bytes.size()));
      if (array == nullptr) return E_OUTOFMEMORY;
      if (!cell.bytes.empty()) {
        void* data = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
          std::memcpy(data, cell.bytes.data(), cell.bytes.size());
          SafeArrayUnaccessData(array);
        }
      }
      out->vt = VT_ARRAY | VT_UI1;
      out->parray = array;
      return S_OK;
    }
  }
  return E_UNEXPECTED;
}

// Compares column names, folding just the letters A to Z. "ID" equals "id" because 'I' (73) plus
// 32 is 'i' (105), but accented letters must match exactly. The result does not depend on the
// user's locale.
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
    char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? char16_t(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The rows of one executed statement, read forward on demand. A window of recent rows is kept
// so that MovePrevious and MoveFirst are cheap nearby; memory stays flat however many rows the
// statement gives.
class RowSet {
 public:
  // Takes a result that has already been executed. The columns are read once here and kept for the
  // life of the row set, also across Rewind. A statement without columns starts at its end, so
  // Fetch is never called on it.
  explicit RowSet(std::unique_ptr<DataResult> result) : result_(std::move(result)) {
    columns_ = result_->Columns();
    if (columns_.empty()) atEnd_ = true;
  }

  const std::vector<ColumnInfo>& Columns() const { return columns_; }
  std::int64_t Position() const { return position_; }
  // Emptiness is known once a first read has been tried. That is why Connection::Execute calls
  // MoveTo(0) before it hands the rows to a recordset.
  bool Empty() const { return atEnd_ && Fetched() == 0; }
  bool Bof() const { return Empty() || position_ < 0; }
  // The position can reach Fetched() after a successful move just when the end has been met.
  // Moving on from the last record is what discovers the end: with 3 records read, MoveTo(3)
  // fetches nothing, sets atEnd_ and stays at 3.
  bool Eof() const { return Empty() || (atEnd_ && position_ >= Fetched()); }

  // The current record; null at BOF or EOF.
  const std::vector<Cell>* Current() const {
    // Covers -1 before the first record and the record count after the last one. The pointer is
    // into the window, so it must not be kept across a move, which can drop that row.
    if (position_ < windowStart_ || position_ >= Fetched()) return nullptr;
    return &window_[static_cast<std::size_t>(position_ - windowStart_)];
  }

  // Moves to the record at pos (pos >= 0), reading on or running the statement again as needed;
  // past the last record the position is the record count (EOF). On failure nothing moves.
  bool MoveTo(std::int64_t pos, DataError* error) {
    // A record that has left the window can be reached just by running the statement again and
    // reading forward from record 0. After MoveLast over 5000 records the window starts at 3976,
    // so going back to 3975 reruns the query and reads 3976 rows. Rows can differ on the second
    // run if the data has changed.
    if (pos < windowStart_) {
      if (!result_->Rewind(error)) {
        // The old rows are gone with the old statement.
        window_.clear();
        windowStart_ = 0;
        // With no rows and the end set, Empty() is true. BOF and EOF then both hold, and later
        // moves on the recordset fail with error 3021 without touching the result.
        atEnd_ = true;
        position_ = 0;
        return false;
      }
      window_.clear();
      windowStart_ = 0;
      // Reading has to be allowed again after a restart, except for a statement without columns,
      // which has nothing to fetch.
      atEnd_ = columns_.empty();
    }
    // Reads until the wanted record is in the window. It stops at the first row that satisfies the
    // request, so a large result is not read ahead.
    while (!atEnd_ && Fetched() <= pos) {
      std::vector<Cell> row;
      bool end = false;
      if (!result_->Fetch(&row, &end, error)) {
        // Fetch returns false both for the end of the rows and for a failure; the end flag tells
        // them apart.
        if (!end) return false;
        atEnd_ = true;
        break;
      }
      window_.push_back(std::move(row));
      // Dropping the oldest row and raising windowStart_ go together, since Fetched() is their
      // sum. When the 1025th row arrives, record 0 leaves and the window holds records 1 to 1024.
      if (window_.size() > kWindowRows) {
        window_.pop_front();
        ++windowStart_;
      }
    }
    // A rerun may give fewer rows than before, so the target is limited to the record count, which
    // means EOF.
    position_ = pos < Fetched() ? pos : Fetched();
    return true;
  }

  // Reads to the end; the position becomes the last record.
  bool MoveToLast(DataError* error) {
    // The target is beyond any real record count, so MoveTo reads until the end and settles at
    // EOF. The step back then lands on the last record. The caller must rule out an empty set
    // first, or the position would become -1.
    if (!MoveTo(INT64_MAX - 1, error)) return false;
    position_ = Fetched() - 1;
    return true;
  }

  // Leaves the window alone. It is called from record 0, so the next MoveTo(0) finds that record
  // still in memory.
  void SetBeforeFirst() { position_ = -1; }

 private:
  // The number of rows read since the statement last started, dropped ones included: a window
  // starting at 976 with 1024 rows gives 2000. It equals the record count once atEnd_ is set.
  std::int64_t Fetched() const { return windowStart_ + static_cast<std::int64_t>(window_.size()); }

  std::unique_ptr<DataResult> result_;
  std::vector<ColumnInfo> columns_;
  std::deque<std::vector<Cell>> window_;
  // The record number of the window's front row. Positions are counted from 0 at the first record,
  // not from the window.
  std::int64_t windowStart_ = 0;
  std::int64_t position_ = 0;
  bool atEnd_ = false;
};

// Field -----------------------------------------------------------------------------------------

class Field;
class Fields;
class Recordset;

// DISPID_VALUE marks the default member, so a script that uses a field where a value is expected
// gets Value. The other numbers are what late bound callers pass to Invoke, so they must stay
// distinct.
constexpr com::MemberEntry kFieldEntries[] = {
    com::DispGet<&IAdoField::get_Value, com::Retval(VT_VARIANT)>(u"Value", DISPID_VALUE),
    com::DispGet<&IAdoField::get_Name, com::Retval(VT_BSTR)>(u"Name", 1),
    com::DispGet<&IAdoField::get_Type, com::Retval(VT_I4)>(u"Type", 2),
    com::DispGet<&IAdoField::get_DefinedSize, com::Retval(VT_I4)>(u"DefinedSize", 3),
};
constexpr com::MemberTable kFieldTable{IAdoField::kIid, kFieldEntries};
// The table is checked while compiling, so a mistake in the entries stops the build and does not
// show up at run time.
static_assert(kFieldTable.Problem() == nullptr);

// One column of the shared row set, not of one record. A field kept by the caller follows the
// recordset: after MoveNext its Value comes from the new record.
class Field : public ComObject<DispatchImpl<IAdoField, kFieldTable>, ISupportErrorInfo> {
 public:
  // The index must be below the column count, which Fields::get_Item checks before it creates a
  // field.
  Field(std::shared_ptr<RowSet> rows, std::size_t index)
      : rows_(std::move(rows)), index_(index), column_(rows_->Columns()[index]) {}

  // Tells clients that error info set by a failed call belongs to this interface. The iid passed
  // to Report in this class has to match it.
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IAdoField::kIid ? S_OK : S_FALSE;
  }

  HRESULT get_Value(VARIANT* out) override {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    const std::vector<Cell>* row = rows_->Current();
    // The row can also be shorter than the column list, so the index is checked against the row
    // itself.
    if (row == nullptr || index_ >= row->size())
      return Report(IAdoField::kIid, kAdoErrNoCurrentRecord, kSource, kNoCurrentRecordText);
    return CellToVariant((*row)[index_], column_.adoType, out);
  }
  HRESULT get_Name(BSTR* out) override {
    if (out == nullptr) return E_POINTER;
    *out = MakeBstr(column_.name);
    return S_OK;
  }
  HRESULT get_Type(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = column_.adoType;
    return S_OK;
  }
  HRESULT get_DefinedSize(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = column_.definedSize;
    return S_OK;
  }

 private:
  // Must stay declared before column_, because members are initialized in declaration order and
  // column_ is copied out through rows_. The shared ownership lets a field outlive its recordset.
  std::shared_ptr<RowSet> rows_;
  std::size_t index_;
  // A copy, so Name, Type and DefinedSize work at BOF and EOF, where Value fails.
  ColumnInfo column_;
};

// Fields ----------------------------------------------------------------------------------------

constexpr com::MemberEntry kFieldsEntries[] = {
    com::DispGet<&IAdoFields::get_Item, com::In(VT_VARIANT), com::Retval(VT_DISPATCH)>(u"Item",
                                                                                     DISPID_VALUE),
    com::DispGet<&IAdoFields::get_Count, com::Retval(VT_I4)>(u"Count", 1),
};
constexpr com::MemberTable kFieldsTable{IAdoFields::kIid, kFieldsEntries};
static_assert(kFieldsTable.Problem() == nullptr);

// Describes the columns, which do not change as the recordset moves. It holds the row set and not
// the recordset, so the recordset's cached pointer to it makes no reference cycle.
class Fields : public ComObject<DispatchImpl<IAdoFields, kFieldsTable>, ISupportErrorInfo> {
 public:
  explicit Fields(std::shared_ptr<RowSet> rows) : rows_(std::move(rows)) {}

  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IAdoFields::kIid ? S_OK : S_FALSE;
  }

  HRESULT get_Count(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(rows_->Columns().size());
    return S_OK;
  }

  // By ordinal (any number) or by name (a text, without regard to case).
  HRESULT get_Item(VARIANT index, IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Variant key;
    // Scripts often pass a variable by reference; this copies the value behind it, so the type
    // tests below see the real type.
    HRESULT hr = VariantCopyInd(&key, &index);
    if (FAILED(hr)) return hr;
    const auto& columns = rows_->Columns();
    // The column count stands for "not found", as no valid index can equal it.
    std::size_t found = columns.size();
    // A text is a name even if it looks like a number: "2" looks for a column called 2, not the
    // third column. Where two columns share a name, the first one wins.
    if (key.vt == VT_BSTR) {
      std::u16string_view name(key.bstrVal ? key.bstrVal : u"", SysStringLen(key.bstrVal));
      for (std::size_t i = 0; i < columns.size(); ++i)
        if (SameName(columns[i].name, name)) {
          found = i;
          break;
        }
    } else if (key.vt != VT_EMPTY && key.vt != VT_NULL && key.vt != VT_ERROR &&
               key.vt != VT_DISPATCH && key.vt != VT_UNKNOWN) {
      Variant number;
      // Empty would convert to 0 and quietly pick the first column, which is why it is turned away
      // above. Negative results are refused before the unsigned comparison: True converts to -1
      // and is not found.
      if (SUCCEEDED(VariantChangeType(&number, &key, 0, VT_I4)) && number.lVal >= 0 &&
          static_cast<std::size_t>(number.lVal) < columns.size())
        found = static_cast<std::size_t>(number.lVal);
    }
    if (found == columns.size())
      return Report(IAdoFields::kIid, kAdoErrItemNotFound, kSource,
                    u"Item cannot be found in the collection corresponding to the requested name "
                    u"or ordinal.");
    // A new object is made for each call, and its first reference passes to the caller.
    Field* field = new (std::nothrow) Field(rows_, found);
    if (field == nullptr) return E_OUTOFMEMORY;
    *out = static_cast<IAdoField*>(field);
    return S_OK;
  }

 private:
  std::shared_ptr<RowSet> rows_;
};

// Recordset -------------------------------------------------------------------------------------

constexpr com::MemberEntry kRecordsetEntries[] = {
    com::DispGet<&IAdoRecordset::get_Fields, com::Retval(VT_DISPATCH)>(u"Fields", DISPID_VALUE),
    com::DispMethod<&IAdoRecordset::MoveFirst>(u"MoveFirst", 1),
    com::DispMethod<&IAdoRecordset::MoveNext>(u"MoveNext", 2),
    com::DispMethod<&IAdoRecordset::MovePrevious>(u"MovePrevious", 3),
    com::DispMethod<&IAdoRecordset::MoveLast>(u"MoveLast", 4),
    com::DispGet<&IAdoRecordset::get_EOF, com::Retval(VT_BOOL)>(u"EOF", 5),
    com::DispGet<&IAdoRecordset::get_BOF, com::Retval(VT_BOOL)>(u"BOF", 6),
};
constexpr com::MemberTable kRecordsetTable{IAdoRecordset::kIid, kRecordsetEntries};
static_assert(kRecordsetTable.Problem() == nullptr);

// Moves the position in the shared row set; the fields read from the same position. The BOF and
// EOF rules are checked here, before a move, because RowSet itself accepts any position from 0 up.
class Recordset : public ComObject<DispatchImpl<IAdoRecordset, kRecordsetTable>, ISupportErrorInfo> {
 public:
  explicit Recordset(std::shared_ptr<RowSet> rows) : rows_(std::move(rows)) {}

  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IAdoRecordset::kIid ? S_OK : S_FALSE;
  }

  HRESULT MoveFirst() override {
    if (rows_->Empty()) return NoCurrentRecord();
    DataError error;
    if (!rows_->MoveTo(0, &error)) return Report(IAdoRecordset::kIid, error);
    return S_OK;
  }
  HRESULT MoveNext() override {
    if (rows_->Eof()) return NoCurrentRecord();
    DataError error;
    // From before the first record the position is -1, so this moves to record 0. From the last
    // record it moves to EOF and still succeeds; the next call is the one that fails.
    if (!rows_->MoveTo(rows_->Position() + 1, &error)) return Report(IAdoRecordset::kIid, error);
    return S_OK;
  }
  HRESULT MovePrevious() override {
    if (rows_->Bof()) return NoCurrentRecord();
    // MoveTo takes no negative position, so stepping back from the first record is handled apart.
    // From EOF the ordinary path applies: with 3 records the position is 3 and becomes 2, the last
    // record.
    if (rows_->Position() == 0) {
      rows_->SetBeforeFirst();
      return S_OK;
    }
    DataError error;
    if (!rows_->MoveTo(rows_->Position() - 1, &error)) return Report(IAdoRecordset::kIid, error);
    return S_OK;
  }
  HRESULT MoveLast() override {
    if (rows_->Empty()) return NoCurrentRecord();
    DataError error;
    if (!rows_->MoveToLast(&error)) return Report(IAdoRecordset::kIid, error);
    return S_OK;
  }
  HRESULT get_EOF(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    *out = rows_->Eof() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_BOF(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    *out = rows_->Bof() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_Fields(IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    // Created on first use and then shared, so repeated reads of Fields give the same object. The
    // recordset keeps one reference, and the caller gets another by AddRef.
    if (!fields_) {
      Fields* fields = new (std::nothrow) Fields(rows_);
      if (fields == nullptr) return E_OUTOFMEMORY;
      fields_ = ComPtr<IAdoFields>::Adopt(fields);
    }
    *out = fields_.Get();
    (*out)->AddRef();
    return S_OK;
  }

 private:
  HRESULT NoCurrentRecord() {
    return Report(IAdoRecordset::kIid, kAdoErrNoCurrentRecord, kSource, kNoCurrentRecordText);
  }

  std::shared_ptr<RowSet> rows_;
  ComPtr<IAdoFields> fields_;
};

// Connection ------------------------------------------------------------------------------------

constexpr auto kConnectionEntries = com::MemberRows(
    com::DispProperty<&IAdoConnection::get_ConnectionString, &IAdoConnection::put_ConnectionString,
                      VT_BSTR>(u"ConnectionString", DISPID_VALUE),
    com::DispMethod<&IAdoConnection::Open, com::Optional(), com::Optional(), com::Optional(),
                    com::Optional()>(u"Open", 1),
    com::DispMethod<&IAdoConnection::Execute, com::In(VT_BSTR), com::Optional(), com::Optional(),
                    com::Retval(VT_DISPATCH)>(u"Execute", 2),
    com::DispMethod<&IAdoConnection::Close>(u"Close", 3),
    com::DispGet<&IAdoConnection::get_State, com::Retval(VT_I4)>(u"State", 4),
    com::DispProperty<&IAdoConnection::get_ConnectionTimeout, &IAdoConnection::put_ConnectionTimeout,
                      VT_I4>(u"ConnectionTimeout", 5),
    com::DispProperty<&IAdoConnection::get_CommandTimeout, &IAdoConnection::put_CommandTimeout,
                      VT_I4>(u"CommandTimeout", 6),
    com::DispProperty<&IAdoConnection::get_Mode, &IAdoConnection::put_Mode, VT_I4>(u"Mode", 7));
constexpr com::MemberTable kConnectionTable{IAdoConnection::kIid, kConnectionEntries};
static_assert(kConnectionTable.Problem() == nullptr);

// Holds the settings and at most one open session; a non-null session_ is what "open" means in
// these methods. Settings that Open uses are refused while it is set.
class Connection
    : public ComObject<DispatchImpl<IAdoConnection, kConnectionTable>, ISupportErrorInfo> {
 public:
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IAdoConnection::kIid ? S_OK : S_FALSE;
  }

  HRESULT Open(VARIANT connectString, VARIANT userId, VARIANT password, VARIANT) override {
    if (session_) return Fail(kAdoErrObjectOpen, u"Operation is not allowed when the object is open.");
    std::u16string text = connectionString_, user, secret;
    // An omitted argument keeps the string from put_ConnectionString, while an empty or null one
    // replaces it with an empty text.
    if (!IsMissing(connectString) && FAILED(OptionalText(connectString, &text)))
      return Fail(DISP_E_TYPEMISMATCH, u"The connect string is not a text.");
    if (FAILED(OptionalText(userId, &user)) || FAILED(OptionalText(password, &secret)))
      return Fail(DISP_E_TYPEMISMATCH, u"The user name and the password are texts.");
    OdbcTarget target;
    std::u16string problem;
    // Tests the write bit: 2 and 3 contain it, 1 does not. 0 (adModeUnknown) and other values
    // without that bit also open read-only.
    const bool readOnly = (mode_ & adModeWrite) == 0;
    if (!TranslateConnectString(text, user, secret, readOnly, &target, &problem))
      return Fail(E_FAIL, problem);
    DataError error;
    std::shared_ptr<DataSession> session = OpenSession(target, readOnly, &error);
    if (!session) return Report(IAdoConnection::kIid, error);
    // Session and string are stored together after the connection succeeds, so a failed Open
    // leaves the object closed with its earlier string.
    session_ = std::move(session);
    connectionString_ = std::move(text);
    return S_OK;
  }

  HRESULT Execute(BSTR commandText, VARIANT* recordsAffected, VARIANT, IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!session_) return Fail(kAdoErrObjectClosed, u"Operation is not allowed when the object is closed.");
    std::u16string sql(commandText ? commandText : u"", SysStringLen(commandText));
    std::unique_ptr<DataResult> result = session_->NewResult(sql, commandTimeout_);
    DataError error;
    // -1 stays as the count if the statement reports none.
    std::int64_t affected = -1;
    if (!result->Execute(&error, &affected)) return Report(IAdoConnection::kIid, error);
    auto rows = std::make_shared<RowSet>(std::move(result));
    // Reads the first record now, which settles whether the set is empty and puts the recordset on
    // record 0. An error in the first fetch is reported by Execute, before recordsAffected is
    // written.
    if (!rows->MoveTo(0, &error)) return Report(IAdoConnection::kIid, error);
    if (recordsAffected != nullptr) {
      // Limits the 64-bit count to a LONG: 3000000000 is reported as 2147483647, and any negative
      // count as -1.
      const LONG count = affected < 0 ? -1 : affected > INT32_MAX ? INT32_MAX : static_cast<LONG>(affected);
      // The count is written just to a by-reference LONG or VARIANT. An omitted or by-value
      // argument is left as it is, without an error.
      if (recordsAffected->vt == (VT_BYREF | VT_I4) && recordsAffected->plVal != nullptr) {
        *recordsAffected->plVal = count;
      } else if (recordsAffected->vt == (VT_BYREF | VT_VARIANT) && recordsAffected->pvarVal != nullptr) {
        // Releases whatever the caller's variable held, such as a string, before it is
        // overwritten.
        VariantClear(recordsAffected->pvarVal);
        recordsAffected->pvarVal->vt = VT_I4;
        recordsAffected->pvarVal->lVal = count;
      }
    }
    Recordset* recordset = new (std::nothrow) Recordset(std::move(rows));
    if (recordset == nullptr) return E_OUTOFMEMORY;
    *out = static_cast<IAdoRecordset*>(recordset);
    return S_OK;
  }

  HRESULT Close() override {
    if (!session_) return Fail(kAdoErrObjectClosed, u"Operation is not allowed when the object is closed.");
    // connectionString_ is kept, so Open without arguments can connect again.
    session_.reset();  // recordsets still open keep the ODBC connection until they go
    return S_OK;
  }

  HRESULT get_State(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = session_ ? 1 : 0;
    return S_OK;
  }
  HRESULT get_ConnectionString(BSTR* out) override {
    if (out == nullptr) return E_POINTER;
    *out = MakeBstr(connectionString_);
    return S_OK;
  }
  HRESULT put_ConnectionString(BSTR value) override {
    if (session_) return Fail(kAdoErrObjectOpen, u"Operation is not allowed when the object is open.");
    connectionString_.assign(value ? value : u"", SysStringLen(value));
    return S_OK;
  }
  HRESULT get_ConnectionTimeout(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = connectionTimeout_;
    return S_OK;
  }
  HRESULT put_ConnectionTimeout(LONG value) override {
    if (value < 0) return Fail(E_INVALIDARG, u"The time-out cannot be negative.");
    if (session_) return Fail(kAdoErrObjectOpen, u"Operation is not allowed when the object is open.");
    // Used by OpenSession for the ODBC connect, and therefore fixed once the connection is open.
    connectionTimeout_ = value;
    return S_OK;
  }
  HRESULT get_CommandTimeout(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = commandTimeout_;
    return S_OK;
  }
  HRESULT put_CommandTimeout(LONG value) override {
    if (value < 0) return Fail(E_INVALIDARG, u"The time-out cannot be negative.");
    // Allowed while open, as Execute passes the current value with each statement. Results made
    // earlier are not told of the change.
    commandTimeout_ = value;
    return S_OK;
  }
  HRESULT get_Mode(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = mode_;
    return S_OK;
  }
  HRESULT put_Mode(LONG value) override {
    if (session_) return Fail(kAdoErrObjectOpen, u"Operation is not allowed when the object is open.");
    // The value is stored unchecked and read back as given; Open looks at its write bit.
    mode_ = value;
    return S_OK;
  }

 private:
  HRESULT Fail(HRESULT code, std::u16string_view text) {
    return Report(IAdoConnection::kIid, code, kSource, text);
  }

  // SQLite databases, named directly or by a data source of SQLite's ODBC driver, are opened by
  // the SQLite library itself; everything else through its ODBC driver.
  std::shared_ptr<DataSession> OpenSession(const OdbcTarget& target, bool readOnly, DataError* error) {
    SqliteTarget sqlite;
    sqlite.readOnly = readOnly;
    sqlite.source = target.driverName;
    // A target already known to be SQLite is the one case that passes on a busy time-out from the
    // connect string.
    if (target.kind == DriverKind::Sqlite) {
      sqlite.database = target.sqliteDatabase;
      sqlite.busyTimeoutMs = target.sqliteBusyTimeoutMs;
      return OpenSqliteSession(sqlite, error);
    }
    std::u16string configured;
    // Without a data source name the driver's name decides. With one, the data source is looked
    // up, and its configured database file is returned along with the answer.
    const bool sqliteDriver = target.dsn.empty() ? IsSqliteOdbcDriver(target.driverName)
                                                 : FindSqliteDataSource(target.dsn, &configured);
    if (sqliteDriver) {
      // A database named in the connect string takes precedence over the one set in the data
      // source.
      sqlite.database = target.database.empty() ? configured : target.database;
      if (sqlite.database.empty()) {
        if (error) *error = {kDataFailed, target.driverName, u"The connect string names no SQLite Database file."};
        return nullptr;
      }
      return OpenSqliteSession(sqlite, error);
    }
    auto odbc = std::make_shared<OdbcConnection>();
    if (!odbc->Connect(target, connectionTimeout_, readOnly, error)) return nullptr;
    // Some drivers show what they are just after connecting. The version test is a prefix match:
    // "3.45.1" passes, "30.1" does not.
    if (odbc->DbmsName() == "SQLite" && odbc->DbmsVersion().rfind("3.", 0) == 0) {
      // Another name for SQLite's driver: its database is opened again, safely.
      sqlite.database = com::Utf8ToUtf16(odbc->DatabaseName());
      // The file name is read before this, as it comes from the connection. Releasing it first
      // keeps the ODBC driver from holding the file while the library opens it.
      odbc.reset();
      return OpenSqliteSession(sqlite, error);
    }
    return odbc;
  }

  std::shared_ptr<DataSession> session_;
  std::u16string connectionString_;
  LONG connectionTimeout_ = kDefaultConnectionTimeout;
  LONG commandTimeout_ = kDefaultCommandTimeout;
  LONG mode_ = adModeRead;
};

// Builds the registration that AdoServerModule stores beside the class's factory function, with
// both the versioned and the version-independent ProgID.
com::RegistryScript ConnectionScript() {
  com::ClassRegistration reg;
  reg.clsid = kConnectionClsid;
  reg.description = u"ADODB.Connection";
  reg.progId = kConnectionProgId;
  reg.versionIndependentProgId = kConnectionIndependentProgId;
  return com::InprocClassScript(reg);
}

}  // namespace

// Uses the same factory function as the server module, so direct callers and COM clients get the
// same class.
HRESULT CreateConnection(REFIID iid, void** out) {
  return com::CreateInstanceOf<Connection>(nullptr, iid, out);
}

const com::ServerModule& AdoServerModule() {
  // Built on the first call and kept until the process or library ends, so the returned reference
  // stays valid. C++ guarantees that concurrent first calls build it once.
  static const com::ServerModule module(
      {{kConnectionClsid, &com::CreateInstanceOf<Connection>, ConnectionScript()}});
  return module;
}

}  // namespace platform::data
