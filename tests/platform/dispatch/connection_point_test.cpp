// Connection points: advise order, cookies, re-entrant delivery, and the container.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dispatch/connection_point.h"
#include "tests/platform/dispatch/dispatch_test_util.h"

namespace {

using namespace platform::com;

// Tests a connection point from both sides: a source that fires events, and sinks that append
// every received call to one log held by the fixture. The source embeds a single point for the
// event interface and registers it with its container base; the fixture then fetches that point
// through the container. Tests advise sinks, fire, and compare the whole log, which checks order,
// count and arguments together. A sink's hook can advise, unadvise, fire again or drop the source
// while a delivery is still running.
struct DEvents : IDispatch {
  static constexpr IID kIid{0x1B2C3D4E, 0x0002, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};
  using Base = IDispatch;

 protected:
  // Protected and non-virtual, so a sink cannot be deleted through the interface pointer; its
  // lifetime ends through Release.
  ~DEvents() = default;
};

class Source : public ComObject<ConnectionPointContainerImpl, ProvideClassInfo2Impl<DEvents::kIid>> {
 public:
  // The container is given the address of a member, so the point lives exactly as long as the
  // source. Registration happens in the body, after point_ has been constructed.
  Source() : point_(this, DEvents::kIid) { AddConnectionPoint(&point_); }
  ConnectionPoint& Point() { return point_; }
  IConnectionPointContainer* Container() { return this; }

 private:
  ConnectionPoint point_;
};

// Received events are logged as "<sink>:<dispid>(<args as received in rgvarg>)".
class Sink : public ComObject<DEvents> {
 public:
  Sink(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}

  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // The entry is logged before the hook runs, so events fired from inside the hook appear after
  // the event that caused them. params is read without a null check, so a delivery must pass a
  // DISPPARAMS even for an event without arguments.
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT*,
                 EXCEPINFO*, UINT*) override {
    std::string entry = name_ + ":" + std::to_string(id) + "(";
    for (UINT i = 0; i < params->cArgs; ++i) {
      const VARIANT& v = params->rgvarg[i];
      if (i) entry += ",";
      entry += v.vt == VT_I4 ? "i4 " + std::to_string(v.lVal)
               : v.vt == VT_I2 ? "i2 " + std::to_string(v.iVal)
                               : "vt " + std::to_string(v.vt);
    }
    entry += ")";
    // A wrong riid, locale, flag or named argument count becomes part of the entry, so the log
    // comparison fails in whichever test fired the event.
    if (riid != IID_NULL || lcid != LOCALE_USER_DEFAULT || flags != DISPATCH_METHOD ||
        params->cNamedArgs != 0)
      entry += " bad call";
    log_->push_back(entry);
    if (onEvent) onEvent(id);
    return fail ? E_FAIL : S_OK;
  }

  // Hooks capture locals of the test by reference, so no event may be fired after the test body
  // has returned.
  std::function<void(DISPID)> onEvent;
  bool fail = false;

 private:
  std::string name_;
  // Borrowed from the fixture. log_ is the fixture's last member and so is destroyed first; a sink
  // still connected at that time must not touch it while being released.
  std::vector<std::string>* log_;
};

// A sink that answers IDispatch only, not the event interface.
class WrongSink : public ComObject<IDispatch> {
 public:
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return S_OK;
  }
};

class ConnectionPointTest : public ::testing::Test {
 protected:
  ConnectionPointTest() : source_(ComPtr<Source>::Adopt(new Source)) {
    // Goes through the container instead of Point(), so the tests call the point through the
    // interface a client would get.
    source_->Container()->FindConnectionPoint(DEvents::kIid, point_.Put());
  }
  ComPtr<Sink> NewSink(const std::string& name) { return ComPtr<Sink>::Adopt(new Sink(name, &log_)); }
  DWORD Advise(const ComPtr<Sink>& sink) {
    DWORD cookie = 0;
    // EXPECT is needed here because ASSERT macros return without a value and would not compile in
    // a function returning DWORD.
    EXPECT_EQ(point_->Advise(sink.Get(), &cookie), S_OK);
    return cookie;
  }
  void FireTwoArgs(DISPID id) { source_->Point().Fire(id, {Variant::I4(7), Variant::I2(-1)}); }

  ComPtr<Source> source_;
  ComPtr<IConnectionPoint> point_;
  std::vector<std::string> log_;
};

TEST_F(ConnectionPointTest, EverySinkGetsEachEventOnceInAdviseOrder) {
  source_->Point().Fire(1);  // no sink: nothing happens
  auto a = NewSink("a"), b = NewSink("b");
  DWORD ca = Advise(a), cb = Advise(b);
  // Zero is not a valid cookie; the next test checks that Unadvise(0) finds no connection.
  EXPECT_NE(ca, 0u);
  EXPECT_NE(ca, cb);
  FireTwoArgs(8);
  source_->Point().Fire(2);
  // Parameters (7, -1) arrive last first.
  EXPECT_EQ(log_, (std::vector<std::string>{"a:8(i2 -1,i4 7)", "b:8(i2 -1,i4 7)", "a:2()", "b:2()"}));
  EXPECT_EQ(source_->Point().SinkCount(), 2u);
}

// The sinks start as a, b. Removing a leaves b, and advising a again appends it, so event 3
// reaches b, a, c.
TEST_F(ConnectionPointTest, CookiesAreNotReusedAndOrderStaysAdviseOrder) {
  auto a = NewSink("a"), b = NewSink("b"), c = NewSink("c");
  DWORD ca = Advise(a);
  Advise(b);
  ASSERT_EQ(point_->Unadvise(ca), S_OK);
  EXPECT_EQ(point_->Unadvise(ca), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point_->Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point_->Unadvise(4711), CONNECT_E_NOCONNECTION);
  DWORD ca2 = Advise(a);
  DWORD cc = Advise(c);
  // If a cookie were handed out again, a client holding the stale one could disconnect somebody
  // else's sink.
  EXPECT_NE(ca2, ca);
  EXPECT_NE(cc, ca);
  source_->Point().Fire(3);
  EXPECT_EQ(log_, (std::vector<std::string>{"b:3()", "a:3()", "c:3()"}));
}

TEST_F(ConnectionPointTest, UnadviseDuringDeliverySkipsSinksNotYetReached) {
  auto a = NewSink("a"), b = NewSink("b"), c = NewSink("c");
  DWORD ca = Advise(a);
  DWORD cb = Advise(b);
  Advise(c);
  // a unadvises itself and b while the first event is delivered.
  a->onEvent = [&](DISPID) {
    EXPECT_EQ(point_->Unadvise(ca), S_OK);
    EXPECT_EQ(point_->Unadvise(cb), S_OK);
  };
  source_->Point().Fire(1);
  source_->Point().Fire(2);
  // Event 1 has reached only a when both connections go, so b is skipped although it was connected
  // when Fire began. c still gets the event, and event 2 finds c alone.
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1()", "c:1()", "c:2()"}));
  EXPECT_EQ(source_->Point().SinkCount(), 1u);
}

TEST_F(ConnectionPointTest, FiringIsReentrantAndSurvivesFailingSinks) {
  auto a = NewSink("a"), b = NewSink("b"), late = NewSink("late");
  Advise(a);
  Advise(b);
  a->fail = true;
  a->onEvent = [&](DISPID id) {
    // Without this guard the nested event 2 would run the same hook and fire again without end.
    if (id == 1) {
      source_->Point().Fire(2);  // nested event
      Advise(late);              // advised during delivery: gets the next event
    }
  };
  source_->Point().Fire(1);
  source_->Point().Fire(3);
  // a logs 1, and its hook delivers event 2 to a and b before b has seen event 1. late joins
  // during event 1 and first hears event 3. The E_FAIL that a returns does not keep b from being
  // called.
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1()", "a:2()", "b:2()", "b:1()", "a:3()", "b:3()",
                                             "late:3()"}));
}

TEST_F(ConnectionPointTest, SinkMayReleaseTheLastReferenceToTheSource) {
  auto a = NewSink("a"), b = NewSink("b");
  Advise(a);
  Advise(b);
  Source* raw = source_.Get();
  // point_ refers to a part of the source, so it is dropped first to leave source_ as the
  // fixture's last reference.
  point_.Reset();
  a->onEvent = [&](DISPID) { source_.Reset(); };
  // raw holds no reference, so it must not be used once Fire has returned.
  raw->Point().Fire(5);  // the source lives until delivery ends
  EXPECT_EQ(log_, (std::vector<std::string>{"a:5()", "b:5()"}));
  EXPECT_FALSE(source_);
}

TEST_F(ConnectionPointTest, BadAdviseAndLookupsGiveTheirErrors) {
  // Starts at a value other than 0, so the check below shows that the failed Advise wrote the
  // cookie.
  DWORD cookie = 99;
  auto wrong = ComPtr<WrongSink>::Adopt(new WrongSink);
  EXPECT_EQ(point_->Advise(wrong.Get(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(point_->Advise(nullptr, &cookie), E_POINTER);
  auto a = NewSink("a");
  EXPECT_EQ(point_->Advise(a.Get(), nullptr), E_POINTER);

  ComPtr<IConnectionPoint> other;
  // The lookup wants the exact event interface; the IDispatch that DEvents derives from does not
  // match.
  EXPECT_EQ(source_->Container()->FindConnectionPoint(IDispatch::kIid, other.Put()),
            CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(other);
  EXPECT_EQ(source_->Container()->FindConnectionPoint(DEvents::kIid, nullptr), E_POINTER);

  IID iid{};
  ASSERT_EQ(point_->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DEvents::kIid);
  ComPtr<IConnectionPointContainer> back;
  ASSERT_EQ(point_->GetConnectionPointContainer(back.Put()), S_OK);
  EXPECT_EQ(back.Get(), source_->Container());
}

TEST_F(ConnectionPointTest, EnumeratorsListPointsAndConnections) {
  auto a = NewSink("a"), b = NewSink("b");
  DWORD ca = Advise(a), cb = Advise(b);

  ComPtr<IEnumConnections> conns;
  ASSERT_EQ(point_->EnumConnections(conns.Put()), S_OK);
  CONNECTDATA data[3] = {};
  ULONG fetched = 0;
  // Asking for three of two connections gives S_FALSE and still delivers the two. The cookies come
  // in advise order.
  EXPECT_EQ(conns->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, ca);
  EXPECT_EQ(data[1].dwCookie, cb);
  // Each returned pUnk carries a reference that belongs to the caller.
  for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();

  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(source_->Container()->EnumConnectionPoints(points.Put()), S_OK);
  IConnectionPoint* p = nullptr;
  // A null count is allowed by the COM enumerator contract only when a single element is
  // requested.
  ASSERT_EQ(points->Next(1, &p, nullptr), S_OK);
  EXPECT_EQ(p, point_.Get());
  p->Release();
  EXPECT_EQ(points->Next(1, &p, nullptr), S_FALSE);
  ComPtr<IEnumConnectionPoints> clone;
  // The enumerator stands at its end here and a clone takes over the position, so without the
  // Reset the first Skip(1) would already give S_FALSE.
  ASSERT_EQ(points->Reset(), S_OK);
  ASSERT_EQ(points->Clone(clone.Put()), S_OK);
  EXPECT_EQ(clone->Skip(1), S_OK);
  EXPECT_EQ(clone->Skip(1), S_FALSE);
}

TEST_F(ConnectionPointTest, ClassInfoNamesTheDefaultSource) {
  auto info = ComPtr<IUnknown>(source_->Container()).As<IProvideClassInfo2>();
  ASSERT_TRUE(info);
  GUID guid{};
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
  EXPECT_EQ(guid, DEvents::kIid);
  EXPECT_EQ(info->GetGUID(2, &guid), E_INVALIDARG);
  EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr), E_POINTER);
  // The older base interface must be answered separately, as a client may ask for that one only.
  EXPECT_TRUE(ComPtr<IUnknown>(source_->Container()).As<IProvideClassInfo>());
}

}  // namespace
