// The Data commands over an SQLite data source, and an upload where one post fails on the
// server: the real control on the offscreen platform, a loopback HTTP server for the posts.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "browser/dialogs.h"
#include "browser/main_frame.h"
#include "browser/resources.h"
#include "browser/start_up.h"
#include "browser/upload.h"
#include "label_control/label_security.h"
#include "platform/dispatch/class_creation.h"
#include "platform/image/picture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/scripted_answers.h"
#include "tests/browser/browser_frame_fixture.h"
#include "tests/browser/browser_test_support.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/platform/net/test_http_server.h"

#if defined(PINDRELCORE_PATH) && defined(TESSARY_ADO_PATH)
namespace {

using browser::MainFrame;
using platform::com::DispatchDriver;
using platform::ui::scripted::DialogAnswer;
namespace cmd = browser::cmd;
namespace scripted = platform::ui::scripted;

class RecordsAndUploads : public browser_test::FrameFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(browser_test::RegisterServerLibrary(TESSARY_ADO_PATH));
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  void PutElementText(LONG index, const char* text) {
    control_.AddLongArg(index);
    platform::com::Variant item = control_.InvokeByNameV("Element");
    ASSERT_EQ(item.vt, VT_DISPATCH);
    DispatchDriver element;
    element.Attach(item.pdispVal);
    ASSERT_EQ(element.PutString("Text", text, 65001), S_OK);
  }

  nettest::TestHttpServer server_;
};

void SqliteRun(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Move first/next/last/previous run on the records of a query and fill the bound text label.
TEST_F(RecordsAndUploads, DataCommandsMoveThroughTheRecordsOfAnSqliteFile) {
  const std::string file = dir() + "/people.db";
  SqliteRun(file,
            "CREATE TABLE people (id INTEGER, name TEXT);"
            "INSERT INTO people VALUES (1, 'Ada');"
            "INSERT INTO people VALUES (2, 'Brook');"
            "INSERT INTO people VALUES (3, 'Cyd');");
  AddElement(1, u"Title");
  // Database mode, IgnoreErrors off; the name column bound to the label's Text.
  const std::string text = "DATASOURCE:0,0,0:0,Driver=SQLite3\\sDatabase=" + file +
                           ",SELECT name FROM people ORDER BY id,,\r\n"
                           "DATAFIELD:name:8,255,0,Title,Text\r\n";
  ASSERT_EQ(control_.PutString("TextCommands", text.c_str(), 65001), S_OK);
  struct Step {
    UINT command;
    const char* title;
  };
  // Not connected until the data source is reset: the first move fails and is logged.
  frame_->OnCommand(cmd::kMoveNext);
  EXPECT_NE(frame_->EventLogText().Text().find("Not connected to the database."), std::string::npos)
      << frame_->EventLogText().Text();
  // Reset connects, runs the query and shows the first record.
  frame_->OnCommand(cmd::kResetDataSource);
  EXPECT_EQ(ElementText(0), "Ada") << frame_->EventLogText().Text();
  for (const Step& step : {Step{cmd::kMoveFirst, "Ada"}, Step{cmd::kMoveNext, "Brook"},
                           Step{cmd::kMoveNext, "Cyd"}, Step{cmd::kMovePrevious, "Brook"},
                           Step{cmd::kMoveLast, "Cyd"}, Step{cmd::kMoveFirst, "Ada"}}) {
    frame_->OnCommand(step.command);
    EXPECT_EQ(ElementText(0), step.title) << step.command << "\n" << frame_->EventLogText().Text();
  }
  // Printing runs over the records from the first, whatever the label shows, and leaves the data
  // source reset (the PDF printer, read back as text).
  frame_->OnCommand(cmd::kMoveNext);
  ASSERT_EQ(ElementText(0), "Brook");
  const std::string pdf = dir() + "/records.pdf";
  setenv("TESSARY_DEFAULT_PRINTER", ("pdf:" + pdf).c_str(), 1);
  {
    ILabelSecurity* security = nullptr;  // no print job question at the low level
    ASSERT_EQ(control_.QueryInterface(ILabelSecurity::kIid, reinterpret_cast<void**>(&security)), S_OK);
    security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));
    security->Release();
  }
  control_.AddLongArg(3);
  control_.AddBoolArg(VARIANT_TRUE);
  {
    platform::com::Variant result;
    EXCEPINFO excep{};
    const HRESULT printedHr = control_.InvokeByName("Print", &result, &excep);
    ASSERT_EQ(printedHr, S_OK) << (excep.bstrDescription ? platform::com::Utf16ToUtf8(excep.bstrDescription) : "");
  }
  unsetenv("TESSARY_DEFAULT_PRINTER");
  const std::string txt = dir() + "/records.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  std::ifstream printed(txt);
  const std::string text_printed((std::istreambuf_iterator<char>(printed)), {});
  const std::size_t ada = text_printed.find("Ada"), brook = text_printed.find("Brook"),
                    cyd = text_printed.find("Cyd");
  ASSERT_NE(cyd, std::string::npos) << text_printed;
  EXPECT_LT(ada, brook) << text_printed;
  EXPECT_LT(brook, cyd) << text_printed;
  EXPECT_EQ(ElementText(0), "Ada");
  // Before the first record: logged, and the label keeps the first record.
  const std::size_t logged = frame_->EventLogText().Text().size();
  frame_->OnCommand(cmd::kMovePrevious);
  EXPECT_GT(frame_->EventLogText().Text().size(), logged);
  EXPECT_EQ(ElementText(0), "Ada") << frame_->EventLogText().Text();
  EXPECT_TRUE(scripted::TakeAsked().empty());
}

// One post answered with a server error, the others accepted: only that element is listed,
// every post reaches the server with its verb and body, and the window ends "Finished".
TEST_F(RecordsAndUploads, AnUploadWhereOneElementsServerFails) {
  {
    ILabelSecurity* security = nullptr;
    ASSERT_EQ(control_.QueryInterface(ILabelSecurity::kIid, reinterpret_cast<void**>(&security)), S_OK);
    security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));
    security->Release();
  }
  AddElement(2, u"t1");
  PutElementText(0, "first text");
  AddElement(2, u"t2");
  PutElementText(1, "second text");
  nettest::Reply accepted;
  accepted.pieces = {"OK\r\n"};
  nettest::Reply broken;
  broken.status = 500;
  broken.pieces = {"server error\r\n"};
  server_.Route("/up", accepted);
  const std::u16string url = server_.Url("/up");
  // Every upload step posts to the one address; the route's answer turns to a server error
  // once the first post has arrived (the next step starts only from this thread's timer).
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kUploadLabel)
                                  .SetText(browser::dlgid::kUploadUrl, url)
                                  .SetText(browser::dlgid::kUploadVerb, u"PUT")
                                  .SetCheck(browser::dlgid::kUploadTexts, BST_CHECKED)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kUpload);
  bool switched = false;
  ASSERT_TRUE(PumpUntil([&] {
    if (!switched && server_.Requests().size() == 1) {
      server_.Route("/up", broken);
      switched = true;
    }
    if (switched && server_.Requests().size() == 2) {
      server_.Route("/up", accepted);
      switched = false;
      return false;
    }
    return frame_->UploadCursor() < 0;
  })) << frame_->EventLogText().Text();
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u) << frame_->EventLogText().Text();
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.target.substr(0, 3), "/up");
  }
  EXPECT_NE(requests[0].body.find("first text"), std::string::npos);
  EXPECT_NE(requests[1].body.find("second text"), std::string::npos);
  EXPECT_NE(requests[2].body.find("PINDREL"), std::string::npos);
  EXPECT_EQ(frame_->FailedUploads(), std::vector<std::string>{"Element #1"});
  ASSERT_NE(frame_->UploadProgress(), nullptr);
  EXPECT_EQ(SendDlgItemMessageA(frame_->UploadProgress(), browser::dlgid::kFailedUploads, LB_GETCOUNT, 0, 0), 1);
  char item[64] = {};
  SendDlgItemMessageA(frame_->UploadProgress(), browser::dlgid::kFailedUploads, LB_GETTEXT, 0,
                      reinterpret_cast<LPARAM>(item));
  EXPECT_STREQ(item, "Element #1");
  char button[64] = {};
  GetDlgItemTextA(frame_->UploadProgress(), IDOK, button, sizeof button);
  EXPECT_STREQ(button, "Finished");
  EXPECT_NE(frame_->EventLogText().Text().find("Element 1 upload failed"), std::string::npos)
      << frame_->EventLogText().Text();
  EXPECT_NE(frame_->EventLogText().Text().find("Label uploaded successfully"), std::string::npos);
}

// An image with a picture downloaded from the server is saved beside the label with its
// ImageType's extension; the file decodes to the same picture, and the label reopened from the
// folder shows it again.
TEST_F(RecordsAndUploads, SaveLabelWritesTheImageBesideTheLabel) {
  namespace image = platform::image;
  image::Picture picture;
  const auto k = image::MakePixel(0, 0, 0), w = image::MakePixel(255, 255, 255);
  ASSERT_TRUE(picture.Assign(3, 2, {k, w, k, w, k, w}));
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(picture.Encode(image::kImagePng, png));
  nettest::Reply served;
  served.headers = {"Content-Type: image/png"};
  served.pieces = {std::string(png.begin(), png.end())};
  server_.Route("/pic.png", served);
  AddElement(5, u"photo");
  auto photo = [&] {
    control_.AddLongArg(0);
    platform::com::Variant item = control_.InvokeByNameV("Element");
    auto element = std::make_unique<DispatchDriver>();
    if (item.vt == VT_DISPATCH) element->Attach(item.pdispVal);
    return element;
  };
  const std::u16string url = server_.Url("/pic.png");
  ASSERT_EQ(photo()->PutString("Src", std::string(url.begin(), url.end()).c_str(), 0), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return photo()->GetLong("ObjectState") == 4; }))
      << photo()->GetLong("ObjectState") << "\n" << frame_->EventLogText().Text();
  EXPECT_EQ(photo()->GetLong("ImageType"), 4);

  const std::string folder = dir() + "/saved";
  std::filesystem::create_directories(folder);
  frame_->SetSaveOptions(MainFrame::kSaveImages | MainFrame::kUpdateReferences, "");
  ASSERT_TRUE(frame_->SaveLabel(folder + "/label.tessary"));
  EXPECT_TRUE(scripted::TakeAsked().empty());
  std::ifstream in(folder + "/photo.png", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string saved = bytes.str();
  image::Picture back;
  ASSERT_TRUE(back.Decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(saved.data()),
                                                        saved.size()),
                          image::kImagePng));
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 2);
  char* src = photo()->GetAnsiString("Src", 0);
  EXPECT_STREQ(src, "photo.png");
  std::free(src);

  // Reopened from the folder: the image loads from the saved file.
  control_.AddBoolArg(VARIANT_TRUE);
  control_.InvokeByNameV("Clear");
  const std::size_t requests = server_.Requests().size();
  ASSERT_EQ(control_.PutString("Src", (folder + "/label.tessary").c_str(), 0), S_OK);
  ASSERT_TRUE(PumpUntil([&] {
    return control_.GetLong("ElementCount") == 1 && photo()->GetLong("ObjectState") == 4;
  })) << frame_->EventLogText().Text();
  EXPECT_EQ(photo()->GetLong("ImageType"), 4);
  EXPECT_EQ(server_.Requests().size(), requests);
}

}  // namespace
#endif
