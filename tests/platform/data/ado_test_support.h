#pragma once
// The ADO server as callers see it: registered into the test's registry, created by ProgID and
// driven by member name only. Databases are real: SQLite files the test writes, and the
// PostgreSQL server that the test fixture starts.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/dispatch/class_creation.h"
#include "platform/com/variant.h"
#include "platform/data/ado.h"
#include "tests/platform/dispatch/dispatch_test_util.h"

namespace ado_test {

using platform::com::ComPtr;
using platform::com::Variant;

// The outcome of one late-bound call.
struct Outcome {
  HRESULT hr = E_FAIL;
  Variant result;
  std::u16string source;
  std::u16string description;
};

inline Outcome Call(IDispatch* object, const char16_t* name, WORD flags,
                    std::initializer_list<Variant> args = {}) {
  Outcome out;
  EXCEPINFO excep{};
  out.hr = dispatch_test::CallByName(object, name, flags, args, &out.result, &excep);
  if (out.hr == DISP_E_EXCEPTION) {
    out.source.assign(excep.bstrSource ? excep.bstrSource : u"", SysStringLen(excep.bstrSource));
    out.description.assign(excep.bstrDescription ? excep.bstrDescription : u"",
                           SysStringLen(excep.bstrDescription));
    out.hr = excep.scode;
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
  }
  return out;
}

inline Outcome Method(IDispatch* o, const char16_t* name, std::initializer_list<Variant> args = {}) {
  return Call(o, name, DISPATCH_METHOD, args);
}
inline Outcome Get(IDispatch* o, const char16_t* name, std::initializer_list<Variant> args = {}) {
  return Call(o, name, DISPATCH_PROPERTYGET, args);
}
inline Outcome Put(IDispatch* o, const char16_t* name, Variant value) {
  return Call(o, name, DISPATCH_PROPERTYPUT, {std::move(value)});
}

inline Variant Missing() { return Variant::Error(DISP_E_PARAMNOTFOUND); }

inline std::string Narrow(std::u16string_view text) { return platform::com::Utf16ToUtf8(text); }

inline std::u16string TextOf(const VARIANT& v) {
  Variant text;
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return u"<no text>";
  return std::u16string(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
}

inline bool IsTrue(const Outcome& o) { return o.result.vt == VT_BOOL && o.result.boolVal == VARIANT_TRUE; }

// One column's description and the current record's value, read the way the data source reads
// them: Fields, Count, the default member with an index, then the field's members.
struct FieldView {
  std::u16string name;
  LONG type = -1;
  LONG definedSize = -1;
  Variant value;
  HRESULT valueHr = E_FAIL;
};

inline ComPtr<IDispatch> FieldsOf(IDispatch* recordset) {
  Outcome fields = Get(recordset, u"Fields");
  EXPECT_EQ(fields.hr, S_OK);
  EXPECT_EQ(fields.result.vt, VT_DISPATCH);
  return fields.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(fields.result.pdispVal) : nullptr;
}

inline LONG FieldCount(IDispatch* recordset) {
  ComPtr<IDispatch> fields = FieldsOf(recordset);
  if (!fields) return -1;
  Outcome count = Get(fields.Get(), u"Count");
  EXPECT_EQ(count.hr, S_OK);
  return count.result.vt == VT_I4 ? count.result.lVal : -1;
}

inline FieldView ReadField(IDispatch* recordset, Variant index) {
  FieldView view;
  ComPtr<IDispatch> fields = FieldsOf(recordset);
  if (!fields) return view;
  Variant field;
  EXPECT_EQ(dispatch_test::Call(fields.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                {index}, &field),
            S_OK);
  if (field.vt != VT_DISPATCH) return view;
  IDispatch* f = field.pdispVal;
  Outcome value = Call(f, u"Value", DISPATCH_PROPERTYGET);
  // The default member is the value too.
  Variant byDefault;
  HRESULT defaultHr = dispatch_test::Call(f, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &byDefault);
  EXPECT_EQ(defaultHr, value.hr);
  view.valueHr = value.hr;
  view.value = value.result;
  Outcome name = Get(f, u"Name");
  Outcome type = Get(f, u"Type");
  Outcome size = Get(f, u"DefinedSize");
  if (name.result.vt == VT_BSTR) view.name = dispatch_test::Text(name.result);
  if (type.result.vt == VT_I4) view.type = type.result.lVal;
  if (size.result.vt == VT_I4) view.definedSize = size.result.lVal;
  return view;
}

// The current record's first value as text; "<3021>" when there is no current record.
inline std::string CurrentText(IDispatch* recordset) {
  FieldView f = ReadField(recordset, Variant::I4(0));
  if (f.valueHr == platform::data::kAdoErrNoCurrentRecord) return "<3021>";
  return Narrow(TextOf(f.value));
}

inline std::string Flags(IDispatch* recordset) {
  return std::string(IsTrue(Get(recordset, u"BOF")) ? "BOF" : "-") + "/" +
         (IsTrue(Get(recordset, u"EOF")) ? "EOF" : "-");
}

// Walks a recordset whose first column holds 1, 2, 3 in order, past both ends, as ADO moves.
inline void CheckNavigationOverThreeRecords(IDispatch* rs) {
  struct Step {
    const char16_t* move;  // null: only look
    HRESULT hr;
    const char* flags;
    const char* value;
  };
  const Step steps[] = {
      {nullptr, S_OK, "-/-", "1"},
      {u"MovePrevious", S_OK, "BOF/-", "<3021>"},
      {u"MovePrevious", platform::data::kAdoErrNoCurrentRecord, "BOF/-", "<3021>"},
      {u"MoveNext", S_OK, "-/-", "1"},
      {u"MoveNext", S_OK, "-/-", "2"},
      {u"MoveLast", S_OK, "-/-", "3"},
      {u"MoveNext", S_OK, "-/EOF", "<3021>"},
      {u"MoveNext", platform::data::kAdoErrNoCurrentRecord, "-/EOF", "<3021>"},
      {u"MovePrevious", S_OK, "-/-", "3"},
      {u"MovePrevious", S_OK, "-/-", "2"},
      {u"MoveFirst", S_OK, "-/-", "1"},
      {u"MoveLast", S_OK, "-/-", "3"},
      {u"MoveFirst", S_OK, "-/-", "1"},
  };
  int index = 0;
  for (const Step& step : steps) {
    if (step.move) {
      Outcome moved = Method(rs, step.move);
      EXPECT_EQ(moved.hr, step.hr) << "step " << index;
      if (step.hr == platform::data::kAdoErrNoCurrentRecord) {
        EXPECT_EQ(moved.description, platform::data::kNoCurrentRecordText);
      }
    }
    EXPECT_EQ(Flags(rs), step.flags) << "step " << index;
    EXPECT_EQ(CurrentText(rs), step.value) << "step " << index;
    ++index;
  }
}

// An empty result: BOF and EOF both, no move and no value, the columns still described.
inline void CheckEmptyRecordset(IDispatch* rs, LONG columns) {
  EXPECT_EQ(Flags(rs), "BOF/EOF");
  EXPECT_EQ(FieldCount(rs), columns);
  for (const char16_t* move : {u"MoveFirst", u"MoveLast", u"MoveNext", u"MovePrevious"})
    EXPECT_EQ(Method(rs, move).hr, platform::data::kAdoErrNoCurrentRecord) << Narrow(move);
  if (columns > 0) {
    EXPECT_EQ(CurrentText(rs), "<3021>");
  }
}

// A directory of its own for the test's database files.
class TempDir {
 public:
  TempDir() {
    std::string base = std::filesystem::temp_directory_path() / "tessary-data-XXXXXX";
    if (char* dir = ::mkdtemp(base.data())) path_ = dir;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs SQL on a SQLite file with the SQLite library itself (creating the file).
inline void SqliteRun(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

inline long long SqliteCount(const std::filesystem::path& file, const std::string& table) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  sqlite3_stmt* stmt = nullptr;
  long long n = -1;
  if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    n = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return n;
}

// Registers the server into the test's registry and creates connections by ProgID.
class AdoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = ::dlopen(TESSARY_ADO_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library_, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<DllRegisterServerFunction>(::dlsym(library_, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
  }
  void TearDown() override {
    if (library_) ::dlclose(library_);
  }

  static ComPtr<IDispatch> NewConnection() {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"ADODB.Connection", &clsid), S_OK);
    ComPtr<IDispatch> connection;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, connection.PutVoid()),
              S_OK);
    return connection;
  }

  // Open as the data source calls it: connect string, user, password, -1. mode: the Mode set
  // before, none when 0.
  static Outcome Open(IDispatch* connection, const std::u16string& connect, const std::u16string& user = u"",
                      const std::u16string& password = u"", LONG mode = 0) {
    if (mode != 0) {
      EXPECT_EQ(Put(connection, u"Mode", Variant::I4(mode)).hr, S_OK);
    }
    return Method(connection, u"Open",
                  {Variant::Str(connect), Variant::Str(user), Variant::Str(password), Variant::I4(-1)});
  }

  // Execute as the data source calls it: the query, a missing argument, -1.
  static Outcome Execute(IDispatch* connection, const std::u16string& sql) {
    return Method(connection, u"Execute", {Variant::Str(sql), Missing(), Variant::I4(-1)});
  }

  static ComPtr<IDispatch> Recordset(const Outcome& executed) {
    EXPECT_EQ(executed.hr, S_OK) << Narrow(executed.description);
    EXPECT_EQ(executed.result.vt, VT_DISPATCH);
    return executed.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(executed.result.pdispVal) : nullptr;
  }

  void* library_ = nullptr;
};

// The PostgreSQL server of the test fixture: its settings, or why there is none.
struct PostgresServer {
  std::map<std::string, std::string> settings;
  std::string skipReason;

  static PostgresServer Find() {
    PostgresServer server;
    const char* dir = std::getenv("TESSARY_TEST_POSTGRES");
    if (dir == nullptr || *dir == 0) {
      server.skipReason = "no PostgreSQL test server: run the tests through ctest, whose fixture starts one";
      return server;
    }
    std::ifstream skip(std::filesystem::path(dir) / "skip");
    if (skip) {
      std::getline(skip, server.skipReason);
      return server;
    }
    std::ifstream env(std::filesystem::path(dir) / "server.env");
    std::string line;
    while (std::getline(env, line)) {
      auto eq = line.find('=');
      if (eq != std::string::npos) server.settings[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (server.settings.count("PORT") == 0) server.skipReason = "the PostgreSQL test server did not start";
    return server;
  }

  std::u16string ConnectString() const {
    return platform::com::Utf8ToUtf16("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" +
                                      settings.at("PORT") + ";Database=postgres;");
  }
  std::u16string User() const { return platform::com::Utf8ToUtf16(settings.at("USER")); }
  std::u16string Password() const { return platform::com::Utf8ToUtf16(settings.at("PASSWORD")); }
};

}  // namespace ado_test
