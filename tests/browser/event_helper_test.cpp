// The event sink without a control: the texts and state changes each event gives its frame,
// the argument conversion of Invoke, and the event log's buffer rule.
#include <gtest/gtest.h>

#include <vector>

#include "browser/app_module.h"
#include "browser/event_helper.h"
#include "browser/event_log.h"
#include "browser/resources.h"
#include "label_control/control_events.h"

namespace {

using browser::EventHelper;
using platform::com::Variant;

// Takes the place of the browser's frame and writes down what the sink tells it. Texts go to one
// vector per target, while actions such as beep, update and prompt share calls, so their order
// among themselves can be tested but not their order against the texts.
struct RecordingFrame : browser::EventFrame {
  std::vector<std::string> status, progress, log, failed, calls;
  // Reading an id with operator[] adds it as false, so a command the sink never reported looks
  // unchecked or disabled. at() throws for such an id and so also proves that a report came.
  std::map<UINT, bool> enabled, checked;
  bool editFlag = true;
  bool allowNavigation = true;
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  // A null text gets a marker of its own, because a std::string must not be built from a null
  // pointer.
  void SetProgressText(const char* text) override { progress.push_back(text ? text : "<clear>"); }
  void Log(const std::string& text) override { log.push_back(text); }
  bool GetControl(platform::com::DispatchDriver&) override { return false; }
  void EnableCommand(UINT id, bool enable) override { enabled[id] = enable; }
  void CheckCommand(UINT id, bool check) override { checked[id] = check; }
  void UpdateUIState() override { calls.push_back("update"); }
  void ClearLabelPath() override { calls.push_back("clear path"); }
  void SetEditFlag(bool modified) override { editFlag = modified; }
  void SetLoadFailed(bool failed) override { calls.push_back(failed ? "load failed" : "loaded"); }
  void Beep() override { calls.push_back("beep"); }
  void CloseDownloadProgress() override { calls.push_back("close progress"); }
  // The question is recorded before the test's answer is returned, so a refused navigation leaves
  // its trace too.
  bool PromptSaveLabel() override {
    calls.push_back("prompt");
    return allowNavigation;
  }
  // Keeps just whether the address begins with h, enough to tell that the link's text arrived. The
  // first character is read without a check, so href must not be null.
  void FollowLink(BSTR href) override { calls.push_back("follow " + std::string(href[0] == u'h' ? "h" : "?")); }
  void AddFailedUpload(const std::string& line) override { failed.push_back(line); }
  void StartUploadTimer() override { calls.push_back("timer"); }
};

// gtest builds a new fixture object for each test, so the recordings start empty. The sink is
// given a plain pointer to frame_, and TearDown releases the sink before the members are
// destroyed.
class EventSink : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = EventHelper::Create();
    sink_->SetFrame(&frame_);
  }
  void TearDown() override { sink_->Release(); }
  // Fires an event through IDispatch::Invoke with the arguments in declaration order.
  HRESULT Fire(DISPID id, std::vector<Variant> args) {
    // DISPPARAMS carries its arguments last to first: Fire(8, {2, 7}) puts 7 at index 0 and 2 at
    // index 1. The plain VARIANT copies free nothing, and args stays alive until Invoke has
    // returned.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    IDispatch* events = nullptr;
    // Asks by the event interface's own id, as a source of these events would. The check is an
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(sink_->QueryInterface(_IPindrelEvents::kIid, reinterpret_cast<void**>(&events)), S_OK);
    const HRESULT hr = events->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    events->Release();
    return hr;
  }
  RecordingFrame frame_;
  EventHelper* sink_ = nullptr;
};

TEST_F(EventSink, StatusAndLogTextsOfEveryEvent) {
  struct Case {
    DISPID id;
    std::vector<Variant> args;
    const char* text;
    // True if the text also goes to the status line; the log gets it in every case.
    bool status;
  };
  std::vector<Case> cases;
  cases.push_back({1, {Variant::I4(3)}, "Element 3 created", true});
  cases.push_back({2, {}, "Printing complete", true});
  cases.push_back({3, {Variant::I4(6)}, "6 labels printed", true});
  cases.push_back({4, {Variant::I4(2)}, "Element 2 changed", true});
  cases.push_back({5, {Variant::I4(0)}, "Element 0 deleted", true});
  cases.push_back({6, {}, "Mode changed", false});
  cases.push_back({7, {}, "Printing starts", true});
  cases.push_back({10, {Variant::I4(3)}, "State change ObjectState=3", false});
  cases.push_back({14, {Variant::I4(9)}, "Print timeout at label 9", true});
  // The number is signed and printed as it stands: -1 has no wording of its own here, unlike in
  // events 8 and 9, where it stands for the whole label.
  cases.push_back({16, {Variant::I4(-1)}, "Element -1 selected", false});
  cases.push_back({15, {Variant::I4(4), Variant::Str(u"")}, "Element 4 clicked", false});
  for (Case& c : cases) {
    frame_.log.clear();
    frame_.status.clear();
    // The arguments are moved out, which is why the loop takes the cases by non-const reference;
    // each case can be fired once.
    EXPECT_EQ(Fire(c.id, std::move(c.args)), S_OK);
    // Stops the test before log[0] would read from an empty vector.
    ASSERT_EQ(frame_.log.size(), 1u) << c.text;
    EXPECT_EQ(frame_.log[0], c.text);
    EXPECT_EQ(frame_.status.size(), c.status ? 1u : 0u) << c.text;
  }
  // Unknown ids and the data events do nothing.
  frame_.log.clear();
  // The result is S_OK even for an id the sink does not know, not a member-not-found error.
  EXPECT_EQ(Fire(11, {Variant::Bool(true)}), S_OK);
  EXPECT_EQ(Fire(99, {}), S_OK);
  EXPECT_TRUE(frame_.log.empty());
}

TEST_F(EventSink, ElementCreatedEndsThePlacement) {
  // Set beforehand so that the loop below proves a real change for this tool; an id without an
  // entry would read as false anyway.
  frame_.checked[browser::cmd::kInsertShape] = true;
  Fire(1, {Variant::I4(0)});
  // Walks all ids from the first tool to the last, so the insert commands must keep consecutive
  // numbers.
  for (UINT id = browser::cmd::kInsertText; id <= browser::cmd::kInsertBarcode; ++id)
    EXPECT_FALSE(frame_.checked[id]) << id;
  EXPECT_FALSE(frame_.enabled.at(browser::cmd::kCancelInsert));
}

TEST_F(EventSink, DownloadAndPostResultsTakeAnyNonZeroAsSuccess) {
  // 7 counts as success as well as a true Bool. Automation's true is -1, so a comparison with 1
  // would miss it.
  Fire(8, {Variant::I4(2), Variant::I4(7)});
  Fire(8, {Variant::I4(2), Variant::Bool(false)});
  Fire(8, {Variant::I4(-1), Variant::Bool(true)});
  Fire(8, {Variant::I4(-1), Variant::I4(0)});
  EXPECT_EQ(frame_.log, (std::vector<std::string>{
                            "Element 2 downloaded successfully",
                            "Element 2 download failed (see the log)",
                            "Label loaded successfully",
                            "Label load failed (see the log)"}));
  // The same four texts, in the same order, reach the progress window, the status line and the
  // log.
  EXPECT_EQ(frame_.progress, frame_.log);
  EXPECT_EQ(frame_.status, frame_.log);
  // Without a control the progress window closes every time; a label's failure beeps.
  EXPECT_EQ(std::count(frame_.calls.begin(), frame_.calls.end(), "close progress"), 4);
  // The counts are totals over the four events above: two of those failed, yet there is one beep.
  EXPECT_EQ(std::count(frame_.calls.begin(), frame_.calls.end(), "beep"), 1);
  EXPECT_EQ(std::count(frame_.calls.begin(), frame_.calls.end(), "update"), 2);

  // Starts the counts afresh for the uploads. The progress and status records keep growing, but
  // nothing below looks at them.
  frame_.log.clear();
  frame_.calls.clear();
  Fire(9, {Variant::I4(1), Variant::I4(2)});
  Fire(9, {Variant::I4(1), Variant::I4(0)});
  Fire(9, {Variant::I4(-1), Variant::Bool(true)});
  Fire(9, {Variant::I4(-1), Variant::Bool(false)});
  EXPECT_EQ(frame_.log, (std::vector<std::string>{
                            "Element 1 uploaded successfully",
                            "Element 1 upload failed (see the log)",
                            "Label uploaded successfully",
                            "Label upload failed (see the log)"}));
  // A failed upload adds one line to the list and a successful one adds none; the label appears
  // there under its number -1.
  EXPECT_EQ(frame_.failed, (std::vector<std::string>{"Element #1", "Element #-1"}));
  // Four results, four timer starts: success and failure both start it.
  EXPECT_EQ(std::count(frame_.calls.begin(), frame_.calls.end(), "timer"), 4);
  EXPECT_EQ(std::count(frame_.calls.begin(), frame_.calls.end(), "beep"), 2);
}

TEST_F(EventSink, DebugTextGoesToProgressAndLogOnly) {
  Fire(13, {Variant::Str(u"GET http://127.0.0.1/a")});
  EXPECT_EQ(frame_.progress, std::vector<std::string>{"GET http://127.0.0.1/a"});
  EXPECT_EQ(frame_.log, std::vector<std::string>{"GET http://127.0.0.1/a"});
  EXPECT_TRUE(frame_.status.empty());
  // Called directly, past the argument conversion of Invoke, to hand over a real null pointer. It
  // clears the progress text and adds no log line, so the log keeps its one entry.
  sink_->OnDebugEvent(nullptr);
  EXPECT_EQ(frame_.progress.back(), "<clear>");
  EXPECT_EQ(frame_.log.size(), 1u);
}

// A failed label load forgets the label's file, and the control's reason that follows becomes
// the status; later debug texts stay out of the status.
TEST_F(EventSink, AFailedLabelLoadClearsThePathAndTheStatusGivesTheReason) {
  Fire(8, {Variant::I4(-1), Variant::Bool(false)});
  EXPECT_EQ(std::count(frame_.calls.begin(), frame_.calls.end(), "clear path"), 1);
  // The text ends in a line break, which the expected status below no longer has.
  Fire(13, {Variant::Str(u"Pindrel cannot read line:5 of the received data.\n")});
  Fire(13, {Variant::Str(u"GET http://127.0.0.1/a")});
  // Two entries for three events: the failure itself, then the first debug text as its reason. The
  // GET line finds no failure waiting and adds nothing.
  EXPECT_EQ(frame_.status, (std::vector<std::string>{
                               "Label load failed (see the log)",
                               "Label not loaded: Pindrel cannot read line:5 of the received data."}));
  frame_.calls.clear();
  // Neither a loaded label nor a failed element may clear the path; a failed label load alone
  // does.
  Fire(8, {Variant::I4(-1), Variant::Bool(true)});
  Fire(8, {Variant::I4(0), Variant::Bool(false)});
  EXPECT_EQ(std::count(frame_.calls.begin(), frame_.calls.end(), "clear path"), 0);
}

// Every failed transfer's status ends with the reason the control gives next, not with a
// pointer to the log; a success in between forgets the failure.
TEST_F(EventSink, FailedTransfersShowTheReasonThatFollows) {
  struct Case {
    DISPID event;
    LONG element;
    const char* status;
  } cases[] = {
      {8, 3, "Element 3 download failed: why"},
      {9, 2, "Element 2 upload failed: why"},
      {9, -1, "Label upload failed: why"},
  };
  for (const Case& c : cases) {
    frame_.status.clear();
    Fire(c.event, {Variant::I4(c.element), Variant::Bool(false)});
    // The reason is cut at the first line break: of these two lines just "why" reaches the status.
    Fire(13, {Variant::Str(u"why\r\nthe server's reply")});
    // Entry 0 is the failure text with its pointer to the log, entry 1 the same failure with the
    // reason.
    ASSERT_EQ(frame_.status.size(), 2u) << c.status;
    EXPECT_EQ(frame_.status[1], c.status);
  }
  frame_.status.clear();
  Fire(9, {Variant::I4(-1), Variant::Bool(false)});
  Fire(9, {Variant::I4(-1), Variant::Bool(true)});
  Fire(13, {Variant::Str(u"Post result=0")});
  // One status for each of the two upload results. Had the failure survived the success, the debug
  // text would have made a third.
  EXPECT_EQ(frame_.status.size(), 2u);
}

TEST_F(EventSink, ClickWithALinkNavigatesAfterTheQuestion) {
  Fire(15, {Variant::I4(0), Variant::Str(u"http://127.0.0.1/next.tessary")});
  // The order matters: the question comes first, and the link is followed after a yes.
  EXPECT_EQ(frame_.calls, (std::vector<std::string>{"prompt", "follow h", "update"}));
  frame_.calls.clear();
  frame_.allowNavigation = false;
  Fire(15, {Variant::I4(0), Variant::Str(u"http://127.0.0.1/next.tessary")});
  EXPECT_EQ(frame_.calls, std::vector<std::string>{"prompt"});
}

TEST_F(EventSink, ForgetsTheFrame) {
  sink_->SetFrame(nullptr);
  // Every event gets two integers, even those that take a text or nothing, and still has to answer
  // S_OK.
  for (DISPID id = 1; id <= 16; ++id) EXPECT_EQ(Fire(id, {Variant::I4(1), Variant::I4(1)}), S_OK);
  EXPECT_TRUE(frame_.log.empty());
  EXPECT_TRUE(frame_.calls.empty());
}

TEST(EventHelperObject, InterfacesAndModuleLock) {
  // Other objects may hold module locks already, so the test compares differences and not absolute
  // counts.
  const long before = browser::Module().LockCount();
  EventHelper* sink = EventHelper::Create();
  EXPECT_EQ(browser::Module().LockCount(), before + 1);
  EXPECT_EQ(sink->Cookie(), browser::kNotConnected);
  void* out = nullptr;
  EXPECT_EQ(sink->QueryInterface(browser::ISupportErrorInfo::kIid, &out), S_OK);
  // The void pointer holds exactly the interface that was asked for, so it must be cast to that
  // type and not to the object's class.
  auto* info = static_cast<browser::ISupportErrorInfo*>(out);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(browser::kIidEventHelper), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IDispatch::kIid), S_FALSE);
  // Each successful QueryInterface adds a reference. One left over would keep the sink alive, and
  // its lock would spoil the last check.
  info->Release();
  EXPECT_EQ(sink->QueryInterface(IID_IUnknown, &out), S_OK);
  static_cast<IUnknown*>(out)->Release();
  sink->Release();
  EXPECT_EQ(browser::Module().LockCount(), before);
}

TEST(EventLogBuffer, RestartsInsteadOfOverflowing) {
  browser::EventLog log;
  log.Append(nullptr);
  log.Append("");
  EXPECT_EQ(log.Text(), "");
  // Append adds a line break of two characters: 31988 + 2 = 31990. The null and empty texts before
  // it added not even that.
  log.Append(std::string(31990 - 2, 'a'));
  EXPECT_EQ(log.Text().size(), 31990u);
  // 20 + 2 more would make 32012, too much, so the old text is dropped and the log begins again
  // with this line.
  log.Append(std::string(20, 'b'));
  EXPECT_EQ(log.Text(), std::string(20, 'b') + "\r\n");
  // With its line break this makes 32000, too long even for an empty log. Such a line is ignored
  // and the text already there stays.
  log.Append(std::string(31998, 'c'));
  log.Append(std::string(32000, 'c'));
  EXPECT_EQ(log.Text(), std::string(20, 'b') + "\r\n");
  log.Clear();
  // 31997 + 2 = 31999 is accepted, so the text with its line breaks has to stay below 32000.
  log.Append(std::string(31997, 'd'));
  EXPECT_EQ(log.Text().size(), 31999u);
}

}  // namespace
