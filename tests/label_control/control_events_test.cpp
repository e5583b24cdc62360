// The control's events: every fire operation reaches every connected sink with its dispid and
// its arguments (types, values, reverse order), in connection order, past failing sinks; and a
// sink written against _IPindrelEvents receives them through its member table.
#include "label_control/control_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/dispatch/dispatch_impl.h"
#include "platform/com/platform_object.h"
#include "platform/com/variant.h"

namespace {

using namespace label_control;
using platform::com::ComPtr;
using platform::com::Variant;

// The control's side: a connection point container holding the event source.
class EventHost : public platform::com::PlatformObject<platform::com::ConnectionPointContainerImpl> {
 public:
  EventHost() : events(this) { AddConnectionPoint(&events.Point()); }
  PindrelEventSource events;
};

struct Delivery {
  int sink = 0;
  DISPID dispid = 0;
  bool iidNull = false;
  LCID lcid = 0;
  WORD flags = 0;
  UINT named = 0;
  std::vector<Variant> args;  // as passed in rgvarg: the last parameter first
};

// A sink that records every Invoke and answers with a chosen result.
class RecordingSink : public platform::com::PlatformObject<IDispatch> {
 public:
  RecordingSink(int id, std::vector<Delivery>* log, HRESULT result = S_OK)
      : id_(id), log_(log), result_(result) {}

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT*,
                 EXCEPINFO*, UINT*) override {
    Delivery d{id_, dispid, riid == IID_NULL, lcid, flags, params->cNamedArgs, {}};
    for (UINT i = 0; i < params->cArgs; ++i) {
      Variant copy;
      VariantCopy(&copy, &params->rgvarg[i]);
      d.args.push_back(std::move(copy));
    }
    log_->push_back(std::move(d));
    return result_;
  }

 protected:
  void* QueryExtraInterface(REFIID iid) override {
    return iid == _IPindrelEvents::kIid ? static_cast<IDispatch*>(this) : nullptr;
  }

 private:
  int id_;
  std::vector<Delivery>* log_;
  HRESULT result_;
};

class ControlEventsTest : public ::testing::Test {
 protected:
  ControlEventsTest() : host_(new EventHost) {}
  ~ControlEventsTest() override { host_->Release(); }

  DWORD Connect(IDispatch* sink) {
    DWORD cookie = 0;
    EXPECT_EQ(host_->events.Point().Advise(sink, &cookie), S_OK);
    return cookie;
  }
  ComPtr<RecordingSink> NewSink(int id, HRESULT result = S_OK) {
    return ComPtr<RecordingSink>::Adopt(new RecordingSink(id, &log_, result));
  }

  EventHost* host_;
  std::vector<Delivery> log_;
};

// An expected argument, in rgvarg order.
struct Arg {
  VARTYPE vt;
  LONG number;
  const char16_t* text;
};

struct FireCase {
  const char* what;
  std::function<void(PindrelEventSource&)> fire;
  DISPID dispid;
  std::vector<Arg> args;
};

TEST_F(ControlEventsTest, EveryFireOperationDeliversItsDispidAndArguments) {
  const FireCase cases[] = {
      {"OnElementCreated", [](auto& e) { e.FireOnElementCreated(3); }, 1, {{VT_I4, 3, nullptr}}},
      {"OnPrintCompleted", [](auto& e) { e.FireOnPrintCompleted(); }, 2, {}},
      {"OnLabelPrinted", [](auto& e) { e.FireOnLabelPrinted(12); }, 3, {{VT_I4, 12, nullptr}}},
      {"OnElementChanged", [](auto& e) { e.FireOnElementChanged(0); }, 4, {{VT_I4, 0, nullptr}}},
      {"OnElementDeleted", [](auto& e) { e.FireOnElementDeleted(7); }, 5, {{VT_I4, 7, nullptr}}},
      {"OnModeChanged", [](auto& e) { e.FireOnModeChanged(); }, 6, {}},
      {"OnPrintStarted", [](auto& e) { e.FireOnPrintStarted(); }, 7, {}},
      {"OnDownloadCompleted ok", [](auto& e) { e.FireOnDownloadCompleted(-1, true); }, 8,
       {{VT_I2, -1, nullptr}, {VT_I4, -1, nullptr}}},
      {"OnDownloadCompleted failed", [](auto& e) { e.FireOnDownloadCompleted(4, false); }, 8,
       {{VT_I2, 0, nullptr}, {VT_I4, 4, nullptr}}},
      {"OnPostCompleted", [](auto& e) { e.FireOnPostCompleted(2, true); }, 9,
       {{VT_I2, -1, nullptr}, {VT_I4, 2, nullptr}}},
      {"OnDebugEvent", [](auto& e) { e.FireOnDebugEvent(u"Received 512 bytes"); }, 13,
       {{VT_BSTR, 0, u"Received 512 bytes"}}},
      {"OnDebugEvent null", [](auto& e) { e.FireOnDebugEvent(nullptr); }, 13, {{VT_BSTR, 0, u""}}},
      {"OnPrintTimeout", [](auto& e) { e.FireOnPrintTimeout(5); }, 14, {{VT_I4, 5, nullptr}}},
      {"OnElementClicked", [](auto& e) { e.FireOnElementClicked(1, u"http://a.example/x"); }, 15,
       {{VT_BSTR, 0, u"http://a.example/x"}, {VT_I4, 1, nullptr}}},
      {"OnElementSelected", [](auto& e) { e.FireOnElementSelected(-1); }, 16, {{VT_I4, -1, nullptr}}},
  };
  auto sink = NewSink(1);
  Connect(sink.Get());
  for (const FireCase& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    c.fire(host_->events);
    ASSERT_EQ(log_.size(), 1u);
    const Delivery& d = log_[0];
    EXPECT_EQ(d.dispid, c.dispid);
    EXPECT_TRUE(d.iidNull);
    EXPECT_EQ(d.lcid, 1024u);
    EXPECT_EQ(d.flags, DISPATCH_METHOD);
    EXPECT_EQ(d.named, 0u);
    ASSERT_EQ(d.args.size(), c.args.size());
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      EXPECT_EQ(d.args[i].vt, c.args[i].vt) << "argument " << i;
      if (c.args[i].vt == VT_I4) {
        EXPECT_EQ(d.args[i].lVal, c.args[i].number);
      } else if (c.args[i].vt == VT_I2) {
        EXPECT_EQ(d.args[i].iVal, c.args[i].number);
      } else {
        EXPECT_EQ(std::u16string(d.args[i].bstrVal, SysStringLen(d.args[i].bstrVal)), c.args[i].text);
      }
    }
  }
}

TEST_F(ControlEventsTest, SinksReceiveEachEventOnceInConnectionOrderPastAFailingSink) {
  host_->events.FireOnModeChanged();  // nobody connected: nothing happens
  EXPECT_TRUE(log_.empty());

  auto first = NewSink(1, E_FAIL);
  auto second = NewSink(2, DISP_E_MEMBERNOTFOUND);
  auto third = NewSink(3);
  Connect(first.Get());
  const DWORD secondCookie = Connect(second.Get());
  Connect(third.Get());
  host_->events.FireOnElementChanged(2);
  host_->events.FireOnPrintStarted();
  ASSERT_EQ(log_.size(), 6u);
  const int order[] = {1, 2, 3, 1, 2, 3};
  for (std::size_t i = 0; i < log_.size(); ++i) {
    EXPECT_EQ(log_[i].sink, order[i]);
    EXPECT_EQ(log_[i].dispid, i < 3 ? 4 : 7);
  }

  // An emptied slot is skipped; the later sinks keep their order.
  log_.clear();
  ASSERT_EQ(host_->events.Point().Unadvise(secondCookie), S_OK);
  host_->events.FireOnElementSelected(0);
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0].sink, 1);
  EXPECT_EQ(log_[1].sink, 3);
}

// A sink written against the interface, served from the event table.
class TypedSink
    : public platform::com::PlatformObject<
          platform::com::DispatchImpl<_IPindrelEvents, label_control::kPindrelEventsTable>> {
 public:
  std::vector<std::string> calls;

  HRESULT OnElementCreated(LONG i) override { return Note("created", i); }
  HRESULT OnPrintCompleted() override { return Note("print completed"); }
  HRESULT OnLabelPrinted(LONG n) override { return Note("printed", n); }
  HRESULT OnElementChanged(LONG i) override { return Note("changed", i); }
  HRESULT OnElementDeleted(LONG i) override { return Note("deleted", i); }
  HRESULT OnModeChanged() override { return Note("mode"); }
  HRESULT OnPrintStarted() override { return Note("print started"); }
  HRESULT OnDownloadCompleted(LONG e, SHORT ok) override { return Note("downloaded", e, ok); }
  HRESULT OnPostCompleted(LONG e, SHORT ok) override { return Note("posted", e, ok); }
  HRESULT OnObjectState(LONG s) override { return Note("state", s); }
  HRESULT OnDataDownloaded(LONG ok) override { return Note("data downloaded", ok); }
  HRESULT OnDataPosted(LONG ok) override { return Note("data posted", ok); }
  HRESULT OnDebugEvent(BSTR info) override {
    return Note("debug " + platform::com::Utf16ToUtf8(info ? info : u""));
  }
  HRESULT OnPrintTimeout(LONG l) override { return Note("timeout", l); }
  HRESULT OnElementClicked(LONG e, BSTR href) override {
    return Note("clicked " + platform::com::Utf16ToUtf8(href ? href : u""), e);
  }
  HRESULT OnElementSelected(LONG e) override { return Note("selected", e); }

 private:
  template <class... N>
  HRESULT Note(std::string what, N... numbers) {
    ((what += " " + std::to_string(numbers)), ...);
    calls.push_back(what);
    return S_OK;
  }
};

TEST_F(ControlEventsTest, TypedSinkReceivesTheEventsWithTheirParameters) {
  auto sink = ComPtr<TypedSink>::Adopt(new TypedSink);
  Connect(sink.Get());
  auto& e = host_->events;
  e.FireOnElementCreated(1);
  e.FireOnPrintCompleted();
  e.FireOnLabelPrinted(4);
  e.FireOnElementChanged(2);
  e.FireOnElementDeleted(3);
  e.FireOnModeChanged();
  e.FireOnPrintStarted();
  e.FireOnDownloadCompleted(-1, true);
  e.FireOnPostCompleted(5, false);
  e.FireOnDebugEvent(u"done");
  e.FireOnPrintTimeout(6);
  e.FireOnElementClicked(7, u"http://h.example/");
  e.FireOnElementSelected(-1);
  const std::vector<std::string> expected = {
      "created 1",   "print completed", "printed 4",     "changed 2",
      "deleted 3",   "mode",            "print started", "downloaded -1 -1",
      "posted 5 0",  "debug done",      "timeout 6",     "clicked http://h.example/ 7",
      "selected -1",
  };
  EXPECT_EQ(sink->calls, expected);
}

TEST(PindrelEventsTable, DeclaresTheSixteenEventsWithTheirDispids) {
  const char16_t* names[] = {
      u"OnElementCreated", u"OnPrintCompleted",    u"OnLabelPrinted",   u"OnElementChanged",
      u"OnElementDeleted", u"OnModeChanged",       u"OnPrintStarted",   u"OnDownloadCompleted",
      u"OnPostCompleted",  u"OnObjectState",       u"OnDataDownloaded", u"OnDataPosted",
      u"OnDebugEvent",     u"OnPrintTimeout",      u"OnElementClicked", u"OnElementSelected",
  };
  const auto members = kPindrelEventsTable.Members();
  ASSERT_EQ(members.size(), 16u);
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].name, names[i]);
    EXPECT_EQ(members[i].dispid, static_cast<DISPID>(i + 1));
    EXPECT_TRUE(members[i].IsMethod());
  }
  EXPECT_EQ(kPindrelEventsTable.Iid(), _IPindrelEvents::kIid);
  EXPECT_EQ(platform::com::FormatGuid(_IPindrelEvents::kIid), u"{5AF5086F-0214-4296-B659-6089ACAF8C48}");
}

}  // namespace
