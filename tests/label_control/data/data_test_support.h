/*
 * Sets up a label control for each test, with its data source, its database drivers and a printer
 * that writes to a PDF file. SetUp first isolates the registry, then registers the ADO server in
 * it and creates the control; TearDown undoes this in the opposite order. Tests write a database
 * file, point the data source at it with UseDatabase, and read results as text through TextOf or,
 * after printing, PdfText. The server settings for PostgreSQL come from files the test run leaves
 * in a directory, and a missing server gives a reason to skip.
 */
#pragma once
// A control made in this process with its data source, the ADO server registered into the
// test's own registry, SQLite files written with the SQLite library, and the PostgreSQL server
// of the test fixture.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "platform/dispatch/class_creation.h"
#include "platform/dispatch/class_factory.h"
#include "platform/ui/scripted_answers.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/pindrel_test_support.h"

namespace data_test {

using namespace pindrel_test;

inline std::u16string Wide(const std::string& utf8) { return platform::com::Utf8ToUtf16(utf8); }

// A value that has no text form gives "<no text>", so a comparison fails with something readable.
// A null BSTR counts as an empty string, and the length comes from SysStringLen, which accepts
// null.
inline std::string TextOf(const VARIANT& v) {
  platform::com::Variant text;
  if (FAILED(VariantChangeType(&text, &v, 0, VT_BSTR))) return "<no text>";
  return Utf8(std::u16string_view(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal)));
}

// Runs SQL on a SQLite file (creating it) with the SQLite library itself.
inline void SqliteRun(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The message is copied before it is freed, and the database is closed before the last ASSERT,
  // because a failing ASSERT returns at once and would leave the file open.
  const std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

class DataSourceTest : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    RegisterTypeLibrary();
    // RTLD_NODELETE keeps the library in memory after the dlclose below, so pointers into its code
    // stay valid.
    void* ado = dlopen(TESSARY_ADO_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(ado, nullptr) << dlerror();
    auto reg = reinterpret_cast<DllRegisterServerFunction>(dlsym(ado, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
    dlclose(ado);
    // Clears the scripted answers and questions, so that none are carried over from an earlier
    // test.
    platform::ui::scripted::Reset();
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()), S_OK);
    variables = GetObject(control.Get(), u"Variables");
    ASSERT_TRUE(variables);
    pdf = dir() + "/labels.pdf";
    setenv("TESSARY_DEFAULT_PRINTER", ("pdf:" + pdf).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TESSARY_DEFAULT_PRINTER");
    // The data source is released before its control, and both before the registry they were
    // created under is taken down.
    variables = nullptr;
    control = nullptr;
    platform::ui::scripted::Reset();
    IsolatedRegistry::TearDown();
  }

 public:

  // The casts are unchecked and rely on control having been created by SetUp in this process.
  label_control::Pindrel* Impl() const {
    return static_cast<label_control::Pindrel*>(static_cast<IPindrel*>(control.Get()));
  }

  // A failure is recorded but does not end the test; the caller then gets an empty pointer.
  ComPtr<IDispatch> Create(LONG type, const char16_t* name) {
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(name)});
    EXPECT_EQ(c.hr, S_OK) << c.description;
    return c.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(c.result.pdispVal) : ComPtr<IDispatch>();
  }
  ComPtr<IDispatch> AddField(const char16_t* name, LONG type, LONG size = 0) {
    Call c = Method(variables.Get(), u"AddField", {Variant::Str(name), Variant::I4(type), Variant::I4(size)});
    EXPECT_EQ(c.hr, S_OK) << c.description;
    return c.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(c.result.pdispVal) : ComPtr<IDispatch>();
  }
  ComPtr<IDispatch> Field(const Variant& index) { return GetObject(variables.Get(), u"Field", {index}); }
  // A missing field gives an error variant, which differs from the empty value of a NULL column.
  Variant FieldValue(const Variant& index) {
    ComPtr<IDispatch> f = Field(index);
    if (!f) return Variant::Error(DISP_E_BADINDEX);
    return Get(f.Get(), u"Value").result;
  }
  // Database mode over a connect string and a query.
  void UseDatabase(const std::u16string& connect, const std::u16string& query) {
    ASSERT_EQ(Put(variables.Get(), u"CacheMode", Variant::Bool(false)).hr, S_OK);
    ASSERT_EQ(Put(variables.Get(), u"ConnectString", Variant::Str(connect)).hr, S_OK);
    ASSERT_EQ(Put(variables.Get(), u"Query", Variant::Str(query)).hr, S_OK);
  }
  std::string Sqlite(const std::string& name = "data.db") const { return dir() + "/" + name; }
  static std::u16string SqliteConnect(const std::string& file) {
    return Wide("Driver=SQLite3;Database=" + file);
  }

  // The text of the printed PDF.
  std::string PdfText() const {
    // Needs pdftotext on the path. The -layout option keeps texts of equal height on one line,
    // which the printing tests rely on.
    const std::string out = dir() + "/labels.txt";
    const std::string command = "pdftotext -layout '" + pdf + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(out);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  ComPtr<IDispatch> control;
  ComPtr<IDispatch> variables;
  std::string pdf;
};

// The PostgreSQL server the ctest fixture started, or why there is none.
struct PostgresServer {
  std::map<std::string, std::string> settings;
  // Callers check this first: when it is not empty, the settings may be missing.
  std::string skipReason;

  static PostgresServer Find() {
    PostgresServer server;
    const char* dir = std::getenv("TESSARY_TEST_POSTGRES");
    // The environment variable goes before the directory set at build time.
    if (dir == nullptr) dir = TESSARY_TEST_POSTGRES_DIR;
    if (dir == nullptr || *dir == 0) {
      server.skipReason = "no PostgreSQL test server: run the tests through ctest, whose fixture starts one";
      return server;
    }
    // A file named skip means the fixture gave up; its first line is the reason shown.
    std::ifstream skip(std::filesystem::path(dir) / "skip");
    if (skip) {
      std::getline(skip, server.skipReason);
      return server;
    }
    if (!std::filesystem::exists(std::filesystem::path(dir) / "server.env")) {
      server.skipReason = "no PostgreSQL test server: run the tests through ctest, whose fixture starts one";
      return server;
    }
    std::ifstream env(std::filesystem::path(dir) / "server.env");
    std::string line;
    while (std::getline(env, line)) {
      // Splits at the first equals sign, so a value may contain more of them: A=b=c gives A and
      // b=c. Lines without one are passed over.
      const auto eq = line.find('=');
      if (eq != std::string::npos) server.settings[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (server.settings.count("PORT") == 0) server.skipReason = "the PostgreSQL test server did not start";
    return server;
  }
  // at() throws if PORT is missing, so use this only after Find has returned no skip reason.
  std::u16string ConnectString() const {
    return Wide("Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + settings.at("PORT") +
                ";Database=postgres;");
  }
  std::u16string User() const { return Wide(settings.at("USER")); }
  std::u16string Password() const { return Wide(settings.at("PASSWORD")); }
};

}  // namespace data_test
