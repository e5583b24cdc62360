#pragma once
// The "ADODB.Connection" automation object and the recordsets and fields it returns, over
// unixODBC, and over the SQLite library for SQLite databases. Callers reach them late bound by
// member name; the interfaces below are the dual interfaces behind IDispatch.
//
// Connection:
//   Open([ConnectionString], [UserID], [Password], [Options])    connects; Options is ignored
//   Execute(CommandText, [RecordsAffected], [Options]) -> Recordset
//   Close(); State (0 closed, 1 open)
//   ConnectionString, ConnectionTimeout (s, default 15), CommandTimeout (s, default 30),
//   Mode (adModeRead 1, the default: the connection only reads where the database allows it:
//         SQLite read-only and reading only, PostgreSQL one statement per query in a read-only
//         transaction; adModeWrite 2 or adModeReadWrite 3 allow writing), all set before Open
// Recordset (positioned on the first record after Execute; a statement without rows gives an
// empty one):
//   MoveFirst, MoveNext, MovePrevious, MoveLast; EOF, BOF; Fields (also the default member)
//   As in ADO: BOF and EOF are both TRUE only for an empty recordset; moving on past EOF or back
//   past BOF, MoveFirst and MoveLast on an empty recordset, and a field's Value while BOF or EOF
//   fail with ADO's error 3021.
// Fields: Count; Item(index or name, names without regard to case) (the default member)
// Field: Value (the default member; SQL NULL is VT_NULL), Name, Type (ADO DataTypeEnum),
//   DefinedSize
// Failures set error info (source and the driver's message), so Invoke gives DISP_E_EXCEPTION
// with EXCEPINFO filled.
#include <string_view>

#include "platform/com/dispatch.h"
#include "platform/dispatch/server_module.h"
#include "platform/com/guid.h"
#include "platform/data/ado_types.h"

namespace platform::data {

// ADO's own identity of the Connection class.
// {00000514-0000-0010-8000-00AA006D2EA4}
inline constexpr CLSID kConnectionClsid{0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
inline constexpr const char16_t* kConnectionProgId = u"ADODB.Connection.6.0";
inline constexpr const char16_t* kConnectionIndependentProgId = u"ADODB.Connection";

// ADO's error codes for a missing current record and a missing collection item.
inline constexpr HRESULT kAdoErrNoCurrentRecord = static_cast<HRESULT>(0x800A0BCD);  // 3021
inline constexpr HRESULT kAdoErrItemNotFound = static_cast<HRESULT>(0x800A0CC1);     // 3265
inline constexpr HRESULT kAdoErrObjectClosed = static_cast<HRESULT>(0x800A0E78);     // 3704
inline constexpr HRESULT kAdoErrObjectOpen = static_cast<HRESULT>(0x800A0E79);       // 3705
inline constexpr const char16_t* kNoCurrentRecordText =
    u"Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    u"requires a current record.";

struct IAdoConnection : IDispatch {
  static constexpr IID kIid{0x5D0C7A10, 0x3B6E, 0x4C21, {0x9A, 0x41, 0x7E, 0x20, 0x51, 0xC8, 0x0D, 0x31}};
  using Base = IDispatch;
  virtual HRESULT Open(VARIANT connectString, VARIANT userId, VARIANT password, VARIANT options) = 0;
  virtual HRESULT Execute(BSTR commandText, VARIANT* recordsAffected, VARIANT options,
                          IDispatch** recordset) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT get_State(LONG* out) = 0;
  virtual HRESULT get_ConnectionString(BSTR* out) = 0;
  virtual HRESULT put_ConnectionString(BSTR value) = 0;
  virtual HRESULT get_ConnectionTimeout(LONG* out) = 0;
  virtual HRESULT put_ConnectionTimeout(LONG value) = 0;
  virtual HRESULT get_CommandTimeout(LONG* out) = 0;
  virtual HRESULT put_CommandTimeout(LONG value) = 0;
  virtual HRESULT get_Mode(LONG* out) = 0;
  virtual HRESULT put_Mode(LONG value) = 0;

 protected:
  ~IAdoConnection() = default;
};

struct IAdoRecordset : IDispatch {
  static constexpr IID kIid{0x5D0C7A11, 0x3B6E, 0x4C21, {0x9A, 0x41, 0x7E, 0x20, 0x51, 0xC8, 0x0D, 0x31}};
  using Base = IDispatch;
  virtual HRESULT MoveFirst() = 0;
  virtual HRESULT MoveNext() = 0;
  virtual HRESULT MovePrevious() = 0;
  virtual HRESULT MoveLast() = 0;
  virtual HRESULT get_EOF(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_BOF(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_Fields(IDispatch** out) = 0;

 protected:
  ~IAdoRecordset() = default;
};

struct IAdoFields : IDispatch {
  static constexpr IID kIid{0x5D0C7A12, 0x3B6E, 0x4C21, {0x9A, 0x41, 0x7E, 0x20, 0x51, 0xC8, 0x0D, 0x31}};
  using Base = IDispatch;
  virtual HRESULT get_Count(LONG* out) = 0;
  virtual HRESULT get_Item(VARIANT index, IDispatch** out) = 0;

 protected:
  ~IAdoFields() = default;
};

struct IAdoField : IDispatch {
  static constexpr IID kIid{0x5D0C7A13, 0x3B6E, 0x4C21, {0x9A, 0x41, 0x7E, 0x20, 0x51, 0xC8, 0x0D, 0x31}};
  using Base = IDispatch;
  virtual HRESULT get_Value(VARIANT* out) = 0;
  virtual HRESULT get_Name(BSTR* out) = 0;
  virtual HRESULT get_Type(LONG* out) = 0;
  virtual HRESULT get_DefinedSize(LONG* out) = 0;

 protected:
  ~IAdoField() = default;
};

// A new connection object (one reference, for the caller).
HRESULT CreateConnection(REFIID iid, void** out);

// The server module of the tessary_ado shared library: the Connection class under its ProgIDs
// (recordsets and fields are made by the connection and have no class of their own).
const com::ServerModule& AdoServerModule();

}  // namespace platform::data
