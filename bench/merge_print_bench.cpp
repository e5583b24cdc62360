// Merge printing: name tags (three text labels and a Code 39 barcode, each bound to a data
// field) from an SQLite table of N records, one tag per record, eight on a US-Letter page, to
// the PDF printer, through the control, its data source and "ADODB.Connection". Two figures
// per N: BM_MergePrintNameTags times the print call alone on a control set up beforehand,
// after a warm-up job; BM_MergePrintNameTagsWholeJob the whole job a user waits for, from the
// control's creation (with the connect and FetchFields) to the PDF written. Reported: labels
// per second (wall clock and processor time), the PDF size, the peak resident memory and how
// much the job raised it. Each PDF is checked: a page per eight tags, and the first and last
// pages show their records. Run one N per process (--benchmark_filter=/100000) for a peak
// figure of that N alone.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "label_control/control_module.h"
#include "label_control/dispatch_driver.h"
#include "label_control/label_security.h"
#include "platform/com/bstr.h"
#include "platform/dispatch/class_creation.h"
#include "platform/dispatch/server_registration.h"
#include "platform/registry/registry.h"
#include "bench/name_tag_jobs.h"

namespace {

namespace fs = std::filesystem;
using label_control::DispatchDriver;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

const char16_t* const kTagLines =
    u"LABEL:Name:4500,900,0,16777215,1,0,DejaVu Sans,700,1,-1,0,0,0:Name:0,0,0,\r\n"
    u"LABEL:Company:4500,1900,0,16777215,1,0,DejaVu Sans,400,1,0,0,0,0:Company:0,0,0,\r\n"
    u"LABEL:Role:4500,2500,0,16777215,1,0,DejaVu Sans,350,1,0,-1,0,0:Role:0,0,0,\r\n"
    u"BARCODE:Badge:1850,3300,0,1200,1400,25,60,0,0,0:1,50,DejaVu Sans,300,1,0,0,0:"
    u"1,TS-0,TS-0,A,B,0,0,16:0,0,0,\r\n";

// Removes the run's directory at exit; MERGE_BENCH_KEEP keeps it for a look at the PDF.
struct RemoveAtExit {
  fs::path dir;
  ~RemoveAtExit() {
    std::error_code ec;
    if (std::getenv("MERGE_BENCH_KEEP") == nullptr) fs::remove_all(dir, ec);
  }
};

// A directory of the run's own: registry, database and PDF.
const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::string base = (fs::temp_directory_path() / "tessary-merge-bench-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr) std::abort();
    setenv("TESSARY_REGISTRY_DIR", (base + "/registry").c_str(), 1);
    RegistryResetForTesting();
    return fs::path(base);
  }();
  static RemoveAtExit remove{dir};
  return dir;
}

// The table tags(id, name, company, role, badge) with n records.
fs::path Database(LONG n) {
  const fs::path file = WorkDir() / ("tags-" + std::to_string(n) + ".db");
  if (fs::exists(file)) return file;
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE tags(id INTEGER PRIMARY KEY, name TEXT, company TEXT, role TEXT, badge TEXT);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO tags VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
  const char* roles[] = {"Speaker", "Visitor", "Exhibitor", "Staff"};
  for (LONG i = 0; i < n; ++i) {
    const std::string name = "Guest " + std::to_string(i + 1) + " Holm";
    const std::string company = "Company " + std::to_string(i % 997);
    char badge[32];
    std::snprintf(badge, sizeof badge, "TS-%07ld", static_cast<long>(i + 1));
    sqlite3_bind_int(insert, 1, i + 1);
    sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, company.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, roles[i % 4], -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, badge, -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return file;
}

// Registers the servers; marks the benchmark as failed when it cannot.
bool RegisterAdo(benchmark::State& state) {
  WorkDir();
  void* ado = dlopen(TESSARY_ADO_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  auto reg = ado != nullptr
                 ? reinterpret_cast<DllRegisterServerFunction>(dlsym(ado, "DllRegisterServer"))
                 : nullptr;
  // The control's names resolve through its type library, as where it is installed.
  const std::u16string path = label_control::ControlModulePath();
  if (reg != nullptr && reg() == S_OK &&
      platform::com::RegisterScript(label_control::TypeLibraryScript(path), path) == S_OK)
    return true;
  state.SkipWithError("ADODB.Connection could not be registered");
  return false;
}

// The control with the tag label bound to the table.
ComPtr<IDispatch> TagControl(const fs::path& database) {
  ComPtr<IDispatch> control = name_tag_jobs::TagControl(kTagLines);
  if (!control) return {};
  DispatchDriver c;
  c.Attach(control.Get());
  EXCEPINFO excep{};
  DispatchDriver v;
  v.AttachNoAddRef(c.GetObject("Variables"));
  v.PutBool("CacheMode", VARIANT_FALSE);
  Bstr connect(u"Driver=SQLite3;Database=" + database.u16string());
  Bstr query(u"SELECT name, company, role, badge FROM tags ORDER BY id");
  v.PutBstr("ConnectString", connect.Get());
  v.PutBstr("Query", query.Get());
  Variant fetched = v.InvokeByNameV("FetchFields", &excep);
  if (fetched.vt == VT_ERROR) {
    std::fprintf(stderr, "FetchFields: %s\n",
                 platform::com::Utf16ToUtf8(excep.bstrDescription ? excep.bstrDescription : u"").c_str());
    ClearExcepInfo(&excep);
    return {};
  }
  const std::pair<const char16_t*, const char16_t*> bindings[] = {
      {u"Name", u"Text"}, {u"Company", u"Text"}, {u"Role", u"Text"}, {u"Badge", u"Value"}};
  for (LONG i = 0; i < 4; ++i) {
    v.AddLongArg(i);
    DispatchDriver field;
    field.AttachNoAddRef(v.InvokeByNameV("Field", nullptr, DISPATCH_PROPERTYGET).Detach().pdispVal);
    Bstr element(bindings[i].first), property(bindings[i].second);
    field.PutBstr("Element", element.Get());
    field.PutBstr("Property", property.Get());
  }
  v.PutBool("UseDataSource", VARIANT_TRUE);
  return control;
}

HRESULT PrintAll(IDispatch* control, const fs::path& pdf, LONG count) {
  return name_tag_jobs::PrintToPdf(control, pdf, count);
}

std::string GuestName(LONG record) { return "Guest " + std::to_string(record) + " Holm"; }

// The PDF of a job of count records: its pages, and the records on the first and last page.
bool CheckJob(benchmark::State& state, const fs::path& pdf, LONG count) {
  const std::string first = GuestName(1);
  const std::string eighth = GuestName(std::min<LONG>(8, count));
  const std::string last = GuestName(count);
  return name_tag_jobs::CheckPdf(state, pdf, count, 1, {first.c_str(), eighth.c_str(), "Company 0", "TS-0000001"}) &&
         name_tag_jobs::CheckPdf(state, pdf, count, static_cast<int>((count + 7) / 8), {last.c_str()});
}

// Reports the figures of a job whose PDF is as it should be.
void Finish(benchmark::State& state, LONG count, const name_tag_jobs::JobFigures& figures,
            const fs::path& pdf) {
  if (!CheckJob(state, pdf, count)) return;
  name_tag_jobs::ReportJobs(state, count, figures, name_tag_jobs::PdfBytes(pdf));
}

void BM_MergePrintNameTags(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  if (!RegisterAdo(state)) return;
  const fs::path database = Database(count);
  const fs::path pdf = WorkDir() / "tags.pdf";
  ComPtr<IDispatch> warm = TagControl(Database(8));
  if (!warm || FAILED(PrintAll(warm.Get(), pdf, 8))) {
    state.SkipWithError("the warm-up job failed");
    return;
  }
  warm = nullptr;
  ComPtr<IDispatch> control = TagControl(database);
  if (!control) {
    state.SkipWithError("the data source could not be set up");
    return;
  }
  const auto figures = name_tag_jobs::TimeJobs(state, [&] {
    if (FAILED(PrintAll(control.Get(), pdf, count))) {
      state.SkipWithError("the print job failed");
      return false;
    }
    return true;
  });
  Finish(state, count, figures, pdf);
}

void BM_MergePrintNameTagsWholeJob(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  if (!RegisterAdo(state)) return;
  const fs::path database = Database(count);
  const fs::path pdf = WorkDir() / "tags-whole.pdf";
  const auto figures = name_tag_jobs::TimeJobs(state, [&] {
    ComPtr<IDispatch> control = TagControl(database);
    if (!control) {
      state.SkipWithError("the data source could not be set up");
      return false;
    }
    if (FAILED(PrintAll(control.Get(), pdf, count))) {
      state.SkipWithError("the print job failed");
      return false;
    }
    return true;
  });
  Finish(state, count, figures, pdf);
}

BENCHMARK(BM_MergePrintNameTags)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_MergePrintNameTagsWholeJob)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
