// Printing to a real CUPS queue: the scheduler the ctest fixture started (cups_server.sh), a
// raw queue whose device is a socket this test listens on, as a network printer is reached.
// Print and PrintTo name the queue; the job that reaches the listener must be the label, its
// pages and text read back with pdfinfo and pdftotext.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "element_test_host.h"
#include "label_document/label_printing.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/print/printer.h"
#include "tests/support/tool_output.h"

using namespace label_document;

namespace {

using test_support::PdfInfo;
using test_support::ShellOutput;

namespace fs = std::filesystem;
using element_test::PutByName;
using element_test::TestHost;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

// A printer on the loopback: takes connections one after another and keeps what each sent
// until it closed.
class SocketPrinter {
 public:
  // Port 0 in the zeroed address lets the kernel choose a free port, so parallel runs don't
  // collide; getsockname then tells which one it was. If any step fails, port_ stays 0 and no
  // thread starts, and the destructor still closes a socket that was opened.
  SocketPrinter() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd_, 4) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: stop_ is set first, then shutdown wakes the thread blocked in accept4, and
  // the descriptor is closed only after the join, so Serve never works on a number that has been
  // released or reused.
  ~SocketPrinter() {
    stop_ = true;
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }

  // The next job that arrives in full; empty after the timeout.
  std::string NextJob(std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a job that arrived before this call is returned
    // at once. Jobs leave in order of arrival, each handed out once.
    if (!arrived_.wait_for(lock, timeout, [this] { return !jobs_.empty(); })) return {};
    std::string job = std::move(jobs_.front());
    jobs_.erase(jobs_.begin());
    return job;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      std::string bytes;
      std::array<char, 65536> buffer{};
      // One connection counts as one job: reading goes on until the sender closes its end, however
      // the bytes were split among reads.
      for (ssize_t n; (n = read(c, buffer.data(), buffer.size())) > 0;)
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
      close(c);
      // Taken only after the connection is drained and closed, so a slow sender never blocks
      // NextJob on the mutex.
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(bytes));
      arrived_.notify_all();
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  // Guarded by mutex_, as the serving thread appends while the test thread removes.
  std::vector<std::string> jobs_;
};

// The scheduler of the fixture, or why there is none.
struct Scheduler {
  std::string socket;
  std::string skipReason;
};

Scheduler FindScheduler() {
  Scheduler s;
  // The environment variable takes precedence over the directory compiled in.
  const char* dir = std::getenv("TESSARY_TEST_CUPS");
  if (dir == nullptr) dir = TESSARY_TEST_CUPS_DIR;
  if (!fs::exists(dir)) {
    s.skipReason = "no CUPS test scheduler: run the tests through ctest, whose fixture starts one";
    return s;
  }
  // A file named skip in the directory carries the reason on its first line and settles the matter
  // before server.env is looked at.
  if (std::ifstream skip(fs::path(dir) / "skip"); skip) {
    std::getline(skip, s.skipReason);
    return s;
  }
  std::ifstream env(fs::path(dir) / "server.env");
  // The 12 is the length of "CUPS_SERVER=", so "CUPS_SERVER=/tmp/s" yields "/tmp/s". If several
  // lines match, the last one wins.
  for (std::string line; std::getline(env, line);)
    if (line.rfind("CUPS_SERVER=", 0) == 0) s.socket = line.substr(12);
  if (s.socket.empty()) s.skipReason = "the CUPS test scheduler did not start";
  return s;
}

class CupsPrintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scheduler_ = new Scheduler(FindScheduler());
    if (!scheduler_->skipReason.empty()) return;
    // Before anything asks CUPS: the library reads where its scheduler is once.
    setenv("CUPS_SERVER", scheduler_->socket.c_str(), 1);
    printer_ = new SocketPrinter;
    // The process id keeps the queues of test processes running side by side apart.
    queue_ = "tessary-test-" + std::to_string(::getpid());
    const std::string server = " -h '" + scheduler_->socket + "' ";
    // The commands are chained with &&, so "added" is echoed only when all three succeeded. Their
    // stderr is merged into the output, which then becomes the error text SetUp reports.
    const std::string added =
        ShellOutput("lpadmin" + server + "-p " + queue_ + " -v socket://127.0.0.1:" +
              std::to_string(printer_->port()) + " -m raw 2>&1 && cupsenable" + server + queue_ +
              " 2>&1 && cupsaccept" + server + queue_ + " 2>&1 && echo added");
    if (added.find("added") == std::string::npos) queueError_ = added;
  }
  static void TearDownTestSuite() {
    // queue_ is named only once a scheduler was found, so an empty name means there is nothing to
    // remove. The queue goes before the listener its device points to.
    if (!queue_.empty())
      ShellOutput("lpadmin -h '" + scheduler_->socket + "' -x " + queue_ + " 2>/dev/null");
    delete printer_;
    delete scheduler_;
  }
  void SetUp() override {
    // Skipping or failing here keeps the test body from running, but TearDown still runs, with
    // dir_ possibly empty.
    if (!scheduler_->skipReason.empty()) GTEST_SKIP() << scheduler_->skipReason;
    ASSERT_TRUE(queueError_.empty()) << "the queue could not be added: " << queueError_;
    RegisterTextLabelClass();
    dir_ = fs::temp_directory_path() / ("tessary-cups-job-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    LabelSettings& s = host_.Mutable();
    s.data.useDataSource = FALSE;
    s.misc.units = 2;  // A4 paper, two labels a page
    s.page.width = 2100;
    s.page.height = 2970;
    // Margins leave 1900 by 2770, so one label fits across and two down: 2 * 1300 + 50 = 2650,
    // while a third would need 4000.
    s.page.leftMargin = s.page.topMargin = s.page.rightMargin = s.page.bottomMargin = 100;
    s.page.labelSpacingHorz = s.page.labelSpacingVert = 50;
    s.layout.width = 1900;
    s.layout.height = 1300;
    ComPtr<IDispatch> label = host_.Create(kElementLabel);
    ASSERT_EQ(PutByName(label.Get(), u"Text", Variant::Str(u"Queue label 4711")), S_OK);
    ASSERT_EQ(PutByName(label.Get(), u"X", Variant::I4(950)), S_OK);
    ASSERT_EQ(PutByName(label.Get(), u"Y", Variant::I4(300)), S_OK);
    ASSERT_EQ(PutByName(label.Get(), u"FontFace", Variant::Str(u"DejaVu Sans")), S_OK);
    ASSERT_EQ(PutByName(label.Get(), u"FontSize", Variant::I4(80)), S_OK);
  }
  void TearDown() override {
    unsetenv(platform::print::kDefaultPrinterVariable);
    // The error_code overload keeps a failed cleanup from throwing.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The job the printer received, with its page count and text.
  struct Received {
    std::size_t bytes = 0;
    std::string pages;
    std::string text;
  };
  Received NextJob() {
    Received r;
    const std::string job = printer_->NextJob(std::chrono::seconds(60));
    r.bytes = job.size();
    if (job.empty()) return r;
    const fs::path file = dir_ / "job.pdf";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before pdfinfo opens it.
    std::ofstream(file, std::ios::binary) << job;
    if (const std::string pages = PdfInfo(file, "Pages"); !pages.empty())
      r.pages = std::to_string(std::atoi(pages.c_str()));
    r.text = ShellOutput("pdftotext '" + file.string() + "' - 2>/dev/null");
    return r;
  }

  // Static because GoogleTest builds a new fixture object for each test, while the listener and
  // queue serve the whole suite.
  static Scheduler* scheduler_;
  static SocketPrinter* printer_;
  static std::string queue_;
  static std::string queueError_;
  TestHost host_;
  fs::path dir_;
};

Scheduler* CupsPrintTest::scheduler_ = nullptr;
SocketPrinter* CupsPrintTest::printer_ = nullptr;
std::string CupsPrintTest::queue_;
std::string CupsPrintTest::queueError_;

TEST_F(CupsPrintTest, PrintAndPrintToReachTheQueueByItsName) {
  struct Case {
    const char* how;
    bool printTo;
    LONG labels;
    const char* pages;
  };
  // At two labels a page, 1 label gives 1 page and 3 labels give 2. PrintTo runs first, while this
  // test has not yet set the default printer variable, so the queue is found by the name passed
  // in.
  for (const Case& c : {Case{"PrintTo", true, 1, "1"}, Case{"Print on the default printer", false, 3, "2"}}) {
    SCOPED_TRACE(c.how);
    HRESULT hr = E_FAIL;
    if (c.printTo) {
      const Bstr name(element_test::U16(queue_));
      hr = label_printing::PrintTo(host_, host_.Document(), name.Get(), c.labels, nullptr);
    } else {
      setenv(platform::print::kDefaultPrinterVariable, queue_.c_str(), 1);
      hr = label_printing::Print(host_, host_.Document(), true, c.labels, nullptr);
    }
    ASSERT_EQ(hr, S_OK);
    // Taking the job before the next case prints keeps each result matched to its own call; the
    // ASSERTs end the test rather than let a late job be read as the next one.
    const Received job = NextJob();
    ASSERT_GT(job.bytes, 0u) << "no job reached the printer";
    EXPECT_EQ(job.pages, c.pages);
    EXPECT_NE(job.text.find("Queue label 4711"), std::string::npos) << job.text;
  }
}

TEST_F(CupsPrintTest, AQueueThatDoesNotExistIsAnError) {
  // Built on this run's own queue name, so no other queue is likely to match. Any failing HRESULT
  // passes; the exact code is left open.
  const Bstr name(element_test::U16(queue_ + "-missing"));
  EXPECT_TRUE(FAILED(label_printing::PrintTo(host_, host_.Document(), name.Get(), 1, nullptr)));
}

}  // namespace
