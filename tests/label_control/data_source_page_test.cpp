// The Internal data source page and the Connect string helper on the control's real data
// source in a real frame on the offscreen platform: filling and applying, the enable rules,
// the masked password, Test and Fetch fields against SQLite files and the PostgreSQL server
// of the test fixture, and the helper's providers, Browse and ODBC data source file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "label_control/connect_string_dialog.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "platform/shell/open_document.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window.h"
#include "tests/label_control/data/data_test_support.h"
#include "tests/label_control/page_test_support.h"

namespace {

using namespace data_test;
using namespace page_test;
using label_control::ConnectStringDialog;
namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;

// Item ids of the page's dialog template. The tests reach the page's controls through them, so
// renumbering the template means changing them here too.
constexpr int kUse = 269, kCache = 266, kSaveCache = 268, kIgnore = 267, kType = 290,
              kConnect = 292, kHelper = 293, kQuery = 294, kUser = 309, kPassword = 310,
              kTest = 295, kFetch = 296;
// The controls that are enabled only while the data source is used and cache mode is off. The four
// check boxes are left out because they follow other rules: the two cache boxes depend on "Use
// data source" alone, and "Ignore errors" stays enabled without it.
constexpr int kConnection[] = {kType, kConnect, kHelper, kQuery, kTest, kFetch, kUser, kPassword};

// Compared as whole texts, so case and spelling must equal the page's messages character by
// character.
const char16_t kSuccess[] = u"Connection And query execution successful.";
const char16_t kFetched[] =
    u"Fields configured to match the recordset. Go to the Fields tab to view/edit them";
const char16_t kIgnoredHint[] =
    u"Error occured. You can obtain detailed error information by turning the ignore errors "
    u"option off and repeating the operation.";

bool Contains(const std::u16string& text, const std::u16string& part) {
  return text.find(part) != std::u16string::npos;
}

// Joins the data source fixture with the frame helper. Test code sets and reads the data source
// directly through `variables` and works the page through `p`, so what the edits show and what has
// been stored can be checked separately, even after the frame was cancelled.
class DataSourcePageTest : public DataSourceTest, public page_test::PageFrame {
 protected:
  DataSourcePageTest() { caption = u"Data source"; }
  void SetUp() override {
    DataSourceTest::SetUp();
    // Called for its effect; the answer is dropped.
    IsWindow(nullptr);  // the application
  }
  void TearDown() override {
    // The page works on the fixture's data source, so the frame closes before the base class is
    // torn down.
    CloseFrame();
    DataSourceTest::TearDown();
  }
  // A modeless frame with the page on the data source; the page window.
  HWND Open() {
    // The data source is the one object handed to the page. `p` is replaced on each call, so the
    // helpers below work on the page opened last. A failed open is recorded but does not stop the
    // test, because a function that returns a value cannot use ASSERT.
    p = PageFrame::Open(&label_control::CreateVariablesPage, {variables.Get()});
    EXPECT_NE(p, nullptr);
    return p;
  }
  // The qualified name is needed: inside the class a plain Click would find this member and not
  // the free function. Flag below has the same reason.
  void Click(int id) { page_test::Click(p, id); }
  // The data source used, served from the database.
  void UseDatabaseMode() {
    // Written to the data source and not to the check boxes, so the tests call this before Open,
    // which fills the page from these settings.
    Put(variables.Get(), u"UseDataSource", Variant::Bool(true));
    Put(variables.Get(), u"CacheMode", Variant::Bool(false));
  }
  // A clean page answers S_FALSE, which is a success code as well, so the result is compared with
  // S_OK and not tested with SUCCEEDED.
  bool Dirty() const { return page->IsPageDirty() == S_OK; }
  // Reads the data source, not the edit, so it shows what the page has really written.
  std::string Setting(const char16_t* name) { return GetText(variables.Get(), name); }
  bool Flag(const char16_t* name) { return page_test::Flag(variables.Get(), name); }
  // Database mode over a connect string and a query typed into the page.
  void Type(const std::u16string& connect, const std::u16string& query) {
    // Changes the two edits only. A test that wants to find the texts in the data source has to
    // press Apply or Test afterwards.
    SetDlgItemTextW(p, kConnect, connect.c_str());
    SetDlgItemTextW(p, kQuery, query.c_str());
  }
  // Clicks the button and gives the one message box it showed.
  scripted::AskedQuestion ClickForMessage(int id) {
    // Empties the record first, so that a box or dialog left from an earlier step is not counted
    // as this click's.
    scripted::TakeAsked();
    // Queued before the click, because the box appears and is answered while Click is still
    // running.
    scripted::QueueMessageBoxAnswer(IDOK);
    Click(id);
    const auto asked = scripted::TakeAsked();
    EXPECT_EQ(asked.size(), 1u);
    // The count check above does not stop the test. The empty record returned here avoids indexing
    // an empty vector, and the caller's own checks then fail on it.
    if (asked.empty()) return {};
    EXPECT_EQ(asked[0].kind, scripted::AskedQuestion::Kind::MessageBox);
    EXPECT_TRUE(asked[0].answered) << asked[0].failure;
    return asked[0];
  }
  // Runs the helper from the page's "<..." button with the answer; the helper's record.
  scripted::AskedQuestion RunHelper(scripted::DialogAnswer answer) {
    // The same order as for a message box: clear the record, queue the answer, then click, since
    // the helper opens and closes within the click.
    scripted::TakeAsked();
    scripted::QueueDialogAnswer(std::move(answer));
    Click(kHelper);
    const auto asked = scripted::TakeAsked();
    EXPECT_EQ(asked.size(), 1u);
    if (asked.empty()) return {};
    // `failure` is printed when the scripted steps could not be carried out, for example when a
    // step does not suit the dialog.
    EXPECT_TRUE(asked[0].answered) << asked[0].failure;
    return asked[0];
  }
  // Starts an answer meant for the helper's template; the tests chain the steps onto it. The steps
  // run in the order written, which matters: selecting a provider empties the connect edit, so a
  // SetText has to come after the Select.
  static scripted::DialogAnswer Helper() {
    return scripted::DialogAnswer::ForTemplate(ConnectStringDialog::kTemplateId);
  }

  // The page window of the last Open. Destroying the frame does not reset it, so it must not be
  // used again before the next Open.
  HWND p = nullptr;
};

// Runs filling, dirty marking and Apply on one page, so each part starts from the state that the
// part before it left.
TEST_F(DataSourcePageTest, FillsFromTheDataSourceMarksDirtyAndAppliesEverySetting) {
  Put(variables.Get(), u"UseDataSource", Variant::Bool(true));
  Put(variables.Get(), u"CacheMode", Variant::Bool(false));
  Put(variables.Get(), u"IgnoreErrors", Variant::Bool(true));
  Put(variables.Get(), u"ConnectString", Variant::Str(u"Driver=SQLite3;Database=/tmp/a.db"));
  Put(variables.Get(), u"Query", Variant::Str(u"SELECT name\r\nFROM people"));
  Put(variables.Get(), u"Username", Variant::Str(u"clerk"));
  Put(variables.Get(), u"Password", Variant::Str(u"pw0"));
  Open();
  EXPECT_EQ(IsDlgButtonChecked(p, kUse), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, kCache), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, kSaveCache), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, kIgnore), BST_CHECKED);
  EXPECT_EQ(Text(p, kConnect), u"Driver=SQLite3;Database=/tmp/a.db");
  EXPECT_EQ(Text(p, kQuery), u"SELECT name\r\nFROM people");
  EXPECT_EQ(Text(p, kUser), u"clerk");
  // The edit must show something other than the stored password, even though the control masks its
  // text.
  EXPECT_NE(Text(p, kPassword), u"pw0");
  // The list has a single entry, which must come up selected and not merely be present.
  EXPECT_EQ(SendDlgItemMessageW(p, kType, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageW(p, kType, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(p, kType), u"ADO (ODBC/OLEDB/JET etc.)");
  for (int id : kConnection) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, id))) << id;
  // Setting the controls while filling must not count as a change by the user.
  EXPECT_FALSE(Dirty());
  SavePicture(ui::WidgetOf(frame), "data_source.png");

  // Each control the page writes marks it dirty; the buttons that only act do not.
  struct Change {
    // Names the row in a failure; `act` makes one change on the open page, and `dirties` is the
    // page state expected right after it.
    const char* what;
    std::function<void()> act;
    bool dirties;
  };
  // The rows share one page and their effects add up, so the order counts. The first row turns
  // cache mode on, which disables the connection controls; the later rows still set their texts,
  // and the page must notice. "use" comes last because clearing it disables the cache boxes too.
  const Change changes[] = {
      {"cache", [this] { Click(kCache); }, true},
      {"save cache", [this] { Click(kSaveCache); }, true},
      {"ignore", [this] { Click(kIgnore); }, true},
      {"connect", [this] { SetDlgItemTextW(p, kConnect, u"DSN=x"); }, true},
      {"query", [this] { SetDlgItemTextW(p, kQuery, u"SELECT 2"); }, true},
      {"user", [this] { SetDlgItemTextW(p, kUser, u"u"); }, true},
      {"password", [this] { SetDlgItemTextW(p, kPassword, u"pw"); }, true},
      {"type", [this] {
         // With one entry in the list there is no other type to pick, so the notification that a
         // choice would cause is sent to the page by hand.
         SendMessageW(p, WM_COMMAND, MAKEWPARAM(kType, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(GetDlgItem(p, kType)));
       }, true},
      {"use", [this] { Click(kUse); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // Apply clears the mark left by the previous row. If the page were still dirty, the row could
    // not show that its own change set the mark, hence the ASSERT.
    Press(ui::kPropertyFrameApplyId);
    ASSERT_FALSE(Dirty());
    change.act();
    EXPECT_EQ(Dirty(), change.dirties);
  }
  // Apply writes every setting.
  SetDlgItemTextW(p, kConnect, u"Driver=SQLite3;Database=/tmp/b.db");
  SetDlgItemTextW(p, kQuery, u"SELECT 3");
  // An emptied edit must be stored as empty text and replace "clerk", not be passed over as
  // unchanged.
  SetDlgItemTextW(p, kUser, u"");
  // The loop left "use" off and cache mode on. "Use" has to come first, since the cache box is
  // disabled while it is off.
  Click(kUse);  // back on
  Click(kCache);  // back off
  Press(ui::kPropertyFrameApplyId);
  EXPECT_FALSE(Dirty());
  EXPECT_TRUE(Flag(u"UseDataSource"));
  EXPECT_FALSE(Flag(u"CacheMode"));
  // These two come from the loop's single clicks: save cache went from off to on, ignore errors
  // from on to off. The password "pw" checked below was typed in the loop as well.
  EXPECT_TRUE(Flag(u"SaveCache"));
  EXPECT_FALSE(Flag(u"IgnoreErrors"));
  EXPECT_EQ(Setting(u"ConnectString"), "Driver=SQLite3;Database=/tmp/b.db");
  EXPECT_EQ(Setting(u"Query"), "SELECT 3");
  EXPECT_EQ(Setting(u"Username"), "");
  EXPECT_EQ(Setting(u"Password"), "pw");
}

TEST_F(DataSourcePageTest, ConnectionControlsNeedTheDataSourceUsedAndNotCached) {
  struct Case {
    bool use, cache, enabled;
  };
  // All four combinations of the two flags. Only the last one, used and not cached, enables the
  // connection controls; cache mode without the data source, as in the second row, does not.
  const Case cases[] = {
      {false, false, false}, {false, true, false}, {true, true, false}, {true, false, true}};
  // As filled, and after clicks that reach the same boxes.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "use " << c.use << " cache " << c.cache);
    Put(variables.Get(), u"UseDataSource", Variant::Bool(c.use));
    Put(variables.Get(), u"CacheMode", Variant::Bool(c.cache));
    Open();
    for (int id : kConnection) EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, id)) != 0, c.enabled) << id;
    // Each box is clicked twice and so ends as it began, while the page had to work out the
    // enabled state again on the way. The result must depend on where the boxes stand, not on how
    // they got there.
    Click(kCache);
    Click(kCache);
    Click(kUse);
    Click(kUse);
    for (int id : kConnection) EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, id)) != 0, c.enabled) << id;
    // The next row needs a page filled from new settings, so this frame is destroyed and its
    // handle cleared before Open runs again.
    DestroyWindow(frame);
    frame = nullptr;
  }
  // Clearing "Use data source" disables the two cache boxes; checking it enables them again.
  UseDatabaseMode();
  Open();
  Click(kUse);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, kCache)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, kSaveCache)));
  // Ignoring errors does not depend on the data source being used, so its box stays enabled.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kIgnore)));
  Click(kUse);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kCache)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kSaveCache)));
  // Disabled controls are written all the same.
  Click(kCache);
  SetDlgItemTextW(p, kQuery, u"SELECT 9");  // a text set while disabled
  Press(ui::kPropertyFrameApplyId);
  // Cache mode was just switched on, which disabled the query edit, yet both the flag and the text
  // set in the disabled edit arrive.
  EXPECT_TRUE(Flag(u"CacheMode"));
  EXPECT_EQ(Setting(u"Query"), "SELECT 9");
}

// Follows one stored password through four situations: left alone, replaced, emptied, and not set
// when the page opens.
TEST_F(DataSourcePageTest, ThePasswordIsMaskedNeverShownAndWrittenOnlyWhenTyped) {
  Put(variables.Get(), u"Password", Variant::Str(u"s3cret"));
  UseDatabaseMode();
  Open();
  // The echo mode is a property of the Qt widget behind the window handle, so the test goes
  // through to it. The cast gives null if the control is any other kind of widget.
  auto* edit = qobject_cast<QLineEdit*>(ui::WidgetOf(GetDlgItem(p, kPassword)));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  // The edit holds a stand-in, never the password, so no control can show it.
  EXPECT_FALSE(Text(p, kPassword).empty());
  // The other edits are searched too, so the password must not turn up in the connect string, the
  // query or the user name either.
  for (int id : {kConnect, kQuery, kUser, kPassword}) EXPECT_FALSE(Contains(Text(p, id), u"s3cret"));
  // Applying other changes keeps the stored password.
  SetDlgItemTextW(p, kUser, u"clerk");
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(Setting(u"Password"), "s3cret");
  EXPECT_EQ(Setting(u"Username"), "clerk");
  // A typed password replaces it, an emptied edit empties it.
  SetDlgItemTextW(p, kPassword, u"n3w");
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(Setting(u"Password"), "n3w");
  // The page has to tell an edit emptied by the user from one never touched: the first stores an
  // empty password, the second keeps the old one.
  SetDlgItemTextW(p, kPassword, u"");
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(Setting(u"Password"), "");
  // With no password set the edit is empty.
  DestroyWindow(frame);
  // The last Apply stored an empty password. An empty edit now tells the user that none is set,
  // where a set password shows as masked text.
  Open();
  EXPECT_EQ(Text(p, kPassword), u"");
}

// Typing into the shown stand-in keeps only what the user typed.
TEST_F(DataSourcePageTest, KeysTypedIntoTheStandInReplaceIt) {
  // These rows edit through the Qt widget, at a cursor position, because SetDlgItemTextW would
  // replace the whole text and miss the case. "ab" inserted at the end must be stored as "ab",
  // without the text it was added to. In the last row one backspace clears everything shown, not
  // one character, so that "z" alone remains.
  const struct {
    const char* name;
    std::function<void(QLineEdit*)> type;
    const char* stored;
  } cases[] = {
      {"after it", [](QLineEdit* e) { e->end(false); e->insert(QStringLiteral("ab")); }, "ab"},
      {"before it", [](QLineEdit* e) { e->home(false); e->insert(QStringLiteral("cd")); }, "cd"},
      {"backspace", [](QLineEdit* e) { e->end(false); e->backspace(); e->insert(QStringLiteral("z")); }, "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each row, because the Apply of the row before replaced the stored password.
    Put(variables.Get(), u"Password", Variant::Str(u"s3cret"));
    UseDatabaseMode();
    Open();
    auto* edit = qobject_cast<QLineEdit*>(ui::WidgetOf(GetDlgItem(p, kPassword)));
    ASSERT_NE(edit, nullptr);
    c.type(edit);
    Press(ui::kPropertyFrameApplyId);
    EXPECT_EQ(Setting(u"Password"), c.stored);
    DestroyWindow(frame);
  }
}

TEST_F(DataSourcePageTest, TestReportsTheConnectionAndTheQueryOnSqlite) {
  const std::string file = Sqlite();
  // The table has the same two columns as the fields added below, so the first query fits them
  // exactly.
  SqliteRun(file, "CREATE TABLE people(id INTEGER, name TEXT); INSERT INTO people VALUES (1,'Ada');");
  UseDatabaseMode();
  AddField(u"id", 3);
  AddField(u"name", 8, 40);
  Open();
  struct Case {
    std::u16string connect, query;
    std::u16string text;  // the whole text, or a part after "Error:"
    bool success;
  };
  // Row one fits the two fields. Row two returns three columns for two fields, and the message
  // points to Fetch fields. Row three passes on the database's own error. Row four names a missing
  // file: SQLite by default creates a file it cannot find, so the page has to report the absence
  // instead of connecting to a new, empty database.
  const Case cases[] = {
      {SqliteConnect(file), u"SELECT id, name FROM people", kSuccess, true},
      {SqliteConnect(file), u"SELECT id, name, id + 1 FROM people", u"Use Fetch fields", false},
      {SqliteConnect(file), u"SELECT nope FROM people", u"no such column", false},
      {SqliteConnect(dir() + "/missing.db"), u"SELECT 1", u"does not exist", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.query));
    Type(c.connect, c.query);
    const scripted::AskedQuestion box = ClickForMessage(kTest);
    EXPECT_EQ(box.caption, u"Result");
    if (c.success) {
      EXPECT_EQ(box.text, c.text);
    } else {
      // Six is the length of "Error:". What follows depends on the database's wording, so only a
      // characteristic part of it is looked for.
      EXPECT_EQ(box.text.substr(0, 6), u"Error:") << Utf8(box.text);
      EXPECT_TRUE(Contains(box.text, c.text)) << Utf8(box.text);
      // Database messages can be of any length; the text in the box, prefix included, is limited
      // to 1023 characters.
      EXPECT_LE(box.text.size(), 1023u);
    }
    // Test stored the settings and left the page dirty.
    EXPECT_EQ(Wide(Setting(u"ConnectString")), c.connect);
    // Checked for the failing rows as well: Test writes the settings whatever its outcome is.
    EXPECT_EQ(Wide(Setting(u"Query")), c.query);
    EXPECT_TRUE(Dirty());
  }
}

TEST_F(DataSourcePageTest, TestWritesTheSettingsEvenWhenTheFrameIsCancelled) {
  const std::string file = Sqlite();
  SqliteRun(file, "CREATE TABLE t(x INTEGER); INSERT INTO t VALUES (5);");
  UseDatabaseMode();
  // Starts as false so that the click below turns it on, and the final check shows that Test
  // stores the check boxes as well as the edits.
  Put(variables.Get(), u"IgnoreErrors", Variant::Bool(false));
  AddField(u"x", 3);
  Open();
  Click(kIgnore);
  Type(SqliteConnect(file), u"SELECT x FROM t");
  SetDlgItemTextW(p, kUser, u"tester");
  EXPECT_EQ(ClickForMessage(kTest).text, kSuccess);
  // Cancel closes the frame without applying. What Test wrote before is not taken back, and that
  // is what the checks below rely on.
  Press(IDCANCEL);
  EXPECT_EQ(Wide(Setting(u"ConnectString")), SqliteConnect(file));
  EXPECT_EQ(Setting(u"Query"), "SELECT x FROM t");
  EXPECT_EQ(Setting(u"Username"), "tester");
  EXPECT_TRUE(Flag(u"IgnoreErrors"));
  EXPECT_TRUE(Flag(u"UseDataSource"));
}

TEST_F(DataSourcePageTest, FetchFieldsReportsEachOutcome) {
  const std::string file = Sqlite();
  SqliteRun(file,
            "CREATE TABLE people(id INTEGER, name VARCHAR(20), city TEXT);"
            "INSERT INTO people VALUES (1,'Ada','London');"
            "CREATE TABLE blobs(name TEXT, data BLOB); INSERT INTO blobs VALUES ('x', x'01');");
  UseDatabaseMode();
  // One field beforehand makes a failed fetch visible: Count must still be 1, so the existing
  // fields were neither removed nor partly replaced.
  AddField(u"Old", 8, 10);
  Open();
  struct Case {
    const char* what;
    std::u16string connect, query;
    bool ignoreErrors;
    const char16_t* caption;
    std::u16string text;  // whole, or a part of the error text
    bool whole;
    LONG fields;  // the field count afterwards
  };
  // The row that succeeds has to come last, because it replaces the one old field with three and
  // the others expect a count of 1. The first two rows run the same query, whose BLOB column
  // cannot become a field. With errors shown the message names the column "data"; with errors
  // ignored only the general hint appears.
  const Case cases[] = {
      {"an unmapped column", SqliteConnect(file), u"SELECT name, data FROM blobs", false, u"Error",
       u"data", false, 1},
      {"the same, errors ignored", SqliteConnect(file), u"SELECT name, data FROM blobs", true,
       u"Error", kIgnoredHint, true, 1},
      {"no database", SqliteConnect(dir() + "/missing.db"), u"SELECT 1", false, u"Error",
       u"does not exist", false, 1},
      {"a query that fits", SqliteConnect(file), u"SELECT id, name, city FROM people", false,
       u"Success", kFetched, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type(c.connect, c.query);
    // Clicks only when the box differs from what the row wants. The rows ask for off, on, off, so
    // it is clicked before the second row and again before the third.
    if ((IsDlgButtonChecked(p, kIgnore) == BST_CHECKED) != c.ignoreErrors) Click(kIgnore);
    const scripted::AskedQuestion box = ClickForMessage(kFetch);
    EXPECT_EQ(box.caption, c.caption);
    if (c.whole) {
      EXPECT_EQ(box.text, c.text);
    } else {
      EXPECT_TRUE(Contains(box.text, c.text)) << Utf8(box.text);
      EXPECT_NE(box.text, kIgnoredHint);
      // Unlike Test, Fetch fields puts the word "Error" in the caption and not at the start of the
      // text.
      EXPECT_NE(box.text.substr(0, 6), u"Error:");
    }
    EXPECT_EQ(GetLong(variables.Get(), u"Count"), c.fields);
  }
  // The fetched fields are the query's columns, and the next Test reads a record.
  EXPECT_EQ(GetText(Field(Variant::I4(2)).Get(), u"Name"), "city");
  // The same Test would have failed with the single old field; it passes because the fields now
  // match the query still in the edit.
  EXPECT_EQ(ClickForMessage(kTest).text, kSuccess);
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(1))), "Ada");
}

TEST_F(DataSourcePageTest, TestAndFetchFieldsOnThePostgresServer) {
  const PostgresServer server = PostgresServer::Find();
  // GTEST_SKIP returns from the test, so without a server nothing below runs and the reason is
  // reported.
  if (!server.skipReason.empty()) GTEST_SKIP() << server.skipReason;
  UseDatabaseMode();
  Open();
  // The series yields two rows and each has two columns, n and label. The count of 2 expected
  // after the fetch is the number of fields, not of rows, and "row 1" is the label of the first
  // record.
  Type(server.ConnectString(), u"SELECT g AS n, 'row ' || g AS label FROM generate_series(1, 2) AS g");
  SetDlgItemTextW(p, kUser, server.User().c_str());
  // A wrong password, then the right one typed into the masked edit.
  SetDlgItemTextW(p, kPassword, u"wrong");
  scripted::AskedQuestion box = ClickForMessage(kTest);
  EXPECT_EQ(box.text.substr(0, 6), u"Error:");
  EXPECT_TRUE(Contains(box.text, u"password")) << Utf8(box.text);
  SetDlgItemTextW(p, kPassword, server.Password().c_str());
  // No Apply comes between typing the password and this click, so the fetch has to use what the
  // edit holds now and not the wrong password that the Test before it was given.
  box = ClickForMessage(kFetch);
  EXPECT_EQ(box.caption, u"Success");
  EXPECT_EQ(box.text, kFetched);
  EXPECT_EQ(GetLong(variables.Get(), u"Count"), 2);
  EXPECT_EQ(ClickForMessage(kTest).text, kSuccess);
  // The field is looked up by its name here, which is the column alias from the query.
  EXPECT_EQ(TextOf(FieldValue(Variant::Str(u"label"))), "row 1");
  // A query the server refuses.
  SetDlgItemTextW(p, kQuery, u"SELECT * FROM no_such_table");
  // The credentials are right by now, so the error has to come from the query, and it names the
  // table.
  box = ClickForMessage(kTest);
  EXPECT_EQ(box.caption, u"Result");
  EXPECT_TRUE(Contains(box.text, u"no_such_table")) << Utf8(box.text);
}

TEST_F(DataSourcePageTest, HelperListsTheProvidersWithTheirHintsAndButtons) {
  const std::u16string initial = u"Driver=SQLite3;Database=/srv/labels.db";
  UseDatabaseMode();
  Put(variables.Get(), u"ConnectString", Variant::Str(initial));
  Open();
  struct Row {
    const char16_t* name;
    const char16_t* hint;
    bool browse, manage;
  };
  // One row for each provider in list order: the name, its hint, and whether Browse and Manage are
  // shown. The three Access rows offer Browse, the ODBC row Manage, and Custom neither.
  const Row rows[] = {
      {u"MS Access 2000+ (MDB file) OLEDB/Jet 4.0",
       u"Click browse button to specify the MS Access 2000 or later database file (.MDB file).",
       true, false},
      {u"MS Access 97+ (MDB file) OLEDB/Jet 3.51",
       u"Click browse button to specify the MS Access 97 or earlier database file (.MDB file).",
       true, false},
      {u"MS Access (MDB file) OLEDB/ODBC",
       u"Click browse button to specify the MS Access database file (.MDB file).", true, false},
      {u"ODBC data source",
       u"Specify the name of the ODBC data source. Click Manage ODBC data sources if you want to "
       u"create/change it first.",
       false, true},
      {u"Custom",
       u"Please consult the database documenttion or ask the database administrator for the "
       u"connection string syntax.",
       false, false},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The helper is opened anew for each row. Its record holds two snapshots: the fields as the
    // dialog opened, and the fields after the scripted steps.
    const scripted::AskedQuestion asked =
        RunHelper(Helper().Select(ConnectStringDialog::kProviders, i).Press(IDCANCEL));
    EXPECT_EQ(asked.caption, u"Connect string helper");
    // Opening: every provider, row 0 chosen, the page's connect string in the edit.
    const scripted::FieldSnapshot& opened = asked.initialFields;
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(opened.Items(ConnectStringDialog::kProviders).size(), 5u);
    EXPECT_EQ(opened.Items(ConnectStringDialog::kProviders)[static_cast<std::size_t>(i)], rows[i].name);
    EXPECT_EQ(opened.Selection(ConnectStringDialog::kProviders), 0);
    EXPECT_EQ(opened.Text(ConnectStringDialog::kHint), rows[0].hint);
    EXPECT_TRUE(opened.Visible(ConnectStringDialog::kBrowse));
    EXPECT_FALSE(opened.Visible(ConnectStringDialog::kManage));
    EXPECT_EQ(opened.Text(ConnectStringDialog::kConnect), initial);
    // The chosen row: its hint and buttons; a change of provider empties the edit.
    const scripted::FieldSnapshot& chosen = asked.answeredFields;
    EXPECT_EQ(chosen.Text(ConnectStringDialog::kHint), rows[i].hint);
    EXPECT_EQ(chosen.Visible(ConnectStringDialog::kBrowse), rows[i].browse);
    EXPECT_EQ(chosen.Visible(ConnectStringDialog::kManage), rows[i].manage);
    // This holds for i = 0 as well: selecting the row that is already chosen empties the edit too.
    EXPECT_EQ(chosen.Text(ConnectStringDialog::kConnect), u"");
    // Cancel gives nothing back.
    EXPECT_EQ(asked.result, IDCANCEL);
    EXPECT_EQ(Text(p, kConnect), initial);
  }
  // Five cancelled helpers must leave the page as clean as it was after filling.
  EXPECT_FALSE(Dirty());
}

TEST_F(DataSourcePageTest, HelperOkGivesTheEditTextBack) {
  const std::u16string initial = u"DSN=Labels;";
  UseDatabaseMode();
  Put(variables.Get(), u"ConnectString", Variant::Str(initial));
  Open();
  // OK at once: the connect string stays (the edit was set again, so the page is dirty).
  EXPECT_EQ(RunHelper(Helper().Press(IDOK)).result, IDOK);
  EXPECT_EQ(Text(p, kConnect), initial);
  EXPECT_TRUE(Dirty());
  // A typed text comes back, cut to 2047 characters.
  struct Case {
    std::u16string typed, expected;
  };
  // Longer than the helper's limit of 2047 characters, so the cut is certain to show.
  const std::u16string longText(3000, u'x');
  const Case cases[] = {{u"DSN=Other;", u"DSN=Other;"},
                        {longText, longText.substr(0, 2047)}};
  for (const Case& c : cases) {
    // Selects Custom first and types afterwards; the other way round the change of provider would
    // empty the typed text.
    RunHelper(Helper().Select(ConnectStringDialog::kProviders, 4)
                  .SetText(ConnectStringDialog::kConnect, c.typed)
                  .Press(IDOK));
    EXPECT_EQ(Text(p, kConnect), c.expected);
  }
  // The page hands the helper at most 2047 characters too; Cancel leaves the edit whole.
  SetDlgItemTextW(p, kConnect, longText.c_str());
  // The edit holds 3000 characters and the helper opens with the first 2047. Pressing OK here
  // would put the short text into the page, while Cancel must not touch the edit.
  const scripted::AskedQuestion asked = RunHelper(Helper().Press(IDCANCEL));
  EXPECT_EQ(asked.initialFields.Text(ConnectStringDialog::kConnect), longText.substr(0, 2047));
  Press(ui::kPropertyFrameApplyId);
  // All 3000 characters reach the data source, so the limit belongs to the helper and not to the
  // page or the setting.
  EXPECT_EQ(Setting(u"ConnectString"), std::string(3000, 'x'));
}

TEST_F(DataSourcePageTest, HelperBrowseFillsTheRowsTemplateWithTheFullPath) {
  UseDatabaseMode();
  Open();
  // The space and the letter outside ASCII check that the path is converted from UTF-8 and entered
  // as it is, with no quoting or escaping.
  const std::string file = dir() + "/stock ä.mdb";
  std::ofstream(file) << "x";
  struct Case {
    int row;
    std::u16string expected;
  };
  // Each Access provider has its own template. The first two use the OLE DB form with Data Source,
  // the third the ODBC driver form with DBQ, and in each the full path stands before the closing
  // semicolon.
  const Case cases[] = {
      {0, u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + Wide(file) + u";"},
      {1, u"Provider=Microsoft.Jet.OLEDB.3.51; Data Source=" + Wide(file) + u";"},
      {2, u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + Wide(file) + u";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Queued before the helper runs, because Browse opens the file dialog in the middle of the
    // helper's steps.
    ui::QueueOpenFileAnswer(file);
    const scripted::AskedQuestion asked = RunHelper(Helper()
                                                        .Select(ConnectStringDialog::kProviders, c.row)
                                                        .Click(ConnectStringDialog::kBrowse)
                                                        .Press(IDOK));
    EXPECT_EQ(asked.answeredFields.Text(ConnectStringDialog::kConnect), c.expected);
    EXPECT_EQ(ui::LastOpenFileTitle(), u"Find database file");
    // The check above looks at the helper's own edit, this one at the page after OK has carried
    // the text over.
    EXPECT_EQ(Text(p, kConnect), c.expected);
  }
  // A cancelled file dialog leaves the edit as it was.
  const scripted::AskedQuestion asked = RunHelper(Helper()
                                                      .SetText(ConnectStringDialog::kConnect, u"kept")
                                                      .Click(ConnectStringDialog::kBrowse)
                                                      .Press(IDOK));
  EXPECT_EQ(asked.answeredFields.Text(ConnectStringDialog::kConnect), u"kept");
}

// Points HOME to a test directory for as long as the object lives. The environment belongs to the
// whole process, so the destructor puts the earlier state back, also when a failed ASSERT leaves
// the test early.
class HomeDirectory {
 public:
  explicit HomeDirectory(const std::string& dir) {
    // Copied at once, because the text that getenv points to may change or go away with the setenv
    // below.
    if (const char* old = getenv("HOME")) previous_ = old;
    std::filesystem::create_directories(dir);
    setenv("HOME", dir.c_str(), 1);
  }
  ~HomeDirectory() {
    // A variable that was not set is removed again; setting it to empty text would not be the same
    // state.
    if (previous_)
      setenv("HOME", previous_->c_str(), 1);
    else
      unsetenv("HOME");
  }

 private:
  // Empty when HOME was not set at all, which differs from a HOME set to empty text.
  std::optional<std::string> previous_;
};

TEST_F(DataSourcePageTest, ManageOpensTheUsersOdbcFileCreatingItWithAnExample) {
  // Lies in the test's own directory, so the .odbc.ini of the user running the tests is neither
  // read nor written.
  const std::string home = dir() + "/home";
  HomeDirectory homeDir(home);
  const std::string ini = home + "/.odbc.ini";
  std::vector<std::string> opened;
  bool pictured = false;
  // Takes the place of the desktop's opener: it notes the target, so no editor is started, and the
  // test can compare the exact path.
  platform::shell::Opener previous = platform::shell::SetOpenerForTesting([&](const std::string& target) {
    opened.push_back(target);
    // The helper is open while the document opens: its picture with the ODBC row chosen.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // `pictured` limits this to the first run; the helper is opened a second time further down.
      if (widget->windowTitle() == QStringLiteral("Connect string helper") && !pictured) {
        SavePicture(widget, "connect_string.png");
        pictured = true;
      }
    }
    return true;
  });
  UseDatabaseMode();
  Open();
  // Selects the ODBC row, the only one that shows Manage, and types a text before the click. That
  // the text reaches the page after OK shows that Manage leaves the edit alone.
  auto manage = [&] {
    RunHelper(Helper()
                  .Select(ConnectStringDialog::kProviders, 3)
                  .SetText(ConnectStringDialog::kConnect, u"DSN=Labels;")
                  .Click(ConnectStringDialog::kManage)
                  .Press(IDOK));
  };
  manage();
  ASSERT_EQ(opened, std::vector<std::string>{ini});
  EXPECT_TRUE(pictured);
  EXPECT_EQ(Text(p, kConnect), u"DSN=Labels;");
  std::ifstream in(ini);
  const std::string example((std::istreambuf_iterator<char>(in)), {});
  // The example is commented out, so creating the file gives the user a pattern without defining a
  // data source.
  EXPECT_NE(example.find("; [Labels]"), std::string::npos) << example;
  EXPECT_NE(example.find("; Driver = SQLite3"), std::string::npos) << example;
  for (std::size_t at = 0; at < example.size(); at = example.find('\n', at) + 1)
    EXPECT_EQ(example[at], ';') << "every line is a comment";
  struct stat info{};
  ASSERT_EQ(stat(ini.c_str(), &info), 0);
  // An ODBC file can hold passwords, so it is created with access for its owner alone. The mask
  // drops the file type bits that st_mode carries too.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // An existing file is opened as it is.
  std::ofstream(ini, std::ios::trunc) << "[Mine]\nDriver = SQLite3\n";
  manage();
  EXPECT_EQ(opened.size(), 2u);
  std::ifstream again(ini);
  // The user's own entries stay as written; the example goes only into a file that did not exist.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "[Mine]\nDriver = SQLite3\n");
  // The lambda refers to this test's local variables, so it has to be replaced before they go out
  // of scope.
  platform::shell::SetOpenerForTesting(previous);
}

}  // namespace
