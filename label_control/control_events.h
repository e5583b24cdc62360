#pragma once
// _IPindrelEvents: the control's outgoing dispatch interface, its member table (the type
// description sinks and the event log read), and the typed firing of its events through the
// control's one connection point.
#include "platform/dispatch/connection_point.h"
#include "platform/dispatch/member_table.h"

// The event interface as a sink written in C++ implements it; serve it with
// DispatchImpl<_IPindrelEvents, label_control::kPindrelEventsTable>. Every event arrives as
// IDispatch::Invoke(dispid, DISPATCH_METHOD) with the arguments in reverse order.
struct _IPindrelEvents : IDispatch {
  static constexpr IID kIid{0x5AF5086F, 0x0214, 0x4296, {0xB6, 0x59, 0x60, 0x89, 0xAC, 0xAF, 0x8C, 0x48}};
  using Base = IDispatch;
  virtual HRESULT OnElementCreated(LONG lIndex) = 0;
  virtual HRESULT OnPrintCompleted() = 0;
  virtual HRESULT OnLabelPrinted(LONG lNumber) = 0;
  virtual HRESULT OnElementChanged(LONG lIndex) = 0;
  virtual HRESULT OnElementDeleted(LONG lIndex) = 0;
  virtual HRESULT OnModeChanged() = 0;
  virtual HRESULT OnPrintStarted() = 0;
  // bSuccess: -1 success, 0 failure.
  virtual HRESULT OnDownloadCompleted(LONG lElement, SHORT bSuccess) = 0;
  virtual HRESULT OnPostCompleted(LONG lElement, SHORT bSuccess) = 0;
  // Declared only: nothing fires these three.
  virtual HRESULT OnObjectState(LONG lState) = 0;
  virtual HRESULT OnDataDownloaded(LONG bSuccess) = 0;
  virtual HRESULT OnDataPosted(LONG bSuccess) = 0;
  virtual HRESULT OnDebugEvent(BSTR bstrInfo) = 0;
  virtual HRESULT OnPrintTimeout(LONG lLabel) = 0;
  virtual HRESULT OnElementClicked(LONG lElement, BSTR bstrHref) = 0;
  // lElement -1: the selection was cleared.
  virtual HRESULT OnElementSelected(LONG lElement) = 0;

 protected:
  ~_IPindrelEvents() = default;
};

namespace label_control {

// Dispids of the events.
enum PindrelEventId : DISPID {
  kDispOnElementCreated = 1,
  kDispOnPrintCompleted = 2,
  kDispOnLabelPrinted = 3,
  kDispOnElementChanged = 4,
  kDispOnElementDeleted = 5,
  kDispOnModeChanged = 6,
  kDispOnPrintStarted = 7,
  kDispOnDownloadCompleted = 8,
  kDispOnPostCompleted = 9,
  kDispOnObjectState = 10,
  kDispOnDataDownloaded = 11,
  kDispOnDataPosted = 12,
  kDispOnDebugEvent = 13,
  kDispOnPrintTimeout = 14,
  kDispOnElementClicked = 15,
  kDispOnElementSelected = 16,
};

inline constexpr platform::com::MemberEntry kPindrelEventsEntries[] = {
    platform::com::DispMethod<&_IPindrelEvents::OnElementCreated, platform::com::In(VT_I4)>(
        u"OnElementCreated", kDispOnElementCreated),
    platform::com::DispMethod<&_IPindrelEvents::OnPrintCompleted>(u"OnPrintCompleted",
                                                                   kDispOnPrintCompleted),
    platform::com::DispMethod<&_IPindrelEvents::OnLabelPrinted, platform::com::In(VT_I4)>(
        u"OnLabelPrinted", kDispOnLabelPrinted),
    platform::com::DispMethod<&_IPindrelEvents::OnElementChanged, platform::com::In(VT_I4)>(
        u"OnElementChanged", kDispOnElementChanged),
    platform::com::DispMethod<&_IPindrelEvents::OnElementDeleted, platform::com::In(VT_I4)>(
        u"OnElementDeleted", kDispOnElementDeleted),
    platform::com::DispMethod<&_IPindrelEvents::OnModeChanged>(u"OnModeChanged",
                                                                kDispOnModeChanged),
    platform::com::DispMethod<&_IPindrelEvents::OnPrintStarted>(u"OnPrintStarted",
                                                                 kDispOnPrintStarted),
    platform::com::DispMethod<&_IPindrelEvents::OnDownloadCompleted, platform::com::In(VT_I4),
                              platform::com::In(VT_I2)>(u"OnDownloadCompleted",
                                                        kDispOnDownloadCompleted),
    platform::com::DispMethod<&_IPindrelEvents::OnPostCompleted, platform::com::In(VT_I4),
                              platform::com::In(VT_I2)>(u"OnPostCompleted",
                                                        kDispOnPostCompleted),
    platform::com::DispMethod<&_IPindrelEvents::OnObjectState, platform::com::In(VT_I4)>(
        u"OnObjectState", kDispOnObjectState),
    platform::com::DispMethod<&_IPindrelEvents::OnDataDownloaded, platform::com::In(VT_I4)>(
        u"OnDataDownloaded", kDispOnDataDownloaded),
    platform::com::DispMethod<&_IPindrelEvents::OnDataPosted, platform::com::In(VT_I4)>(
        u"OnDataPosted", kDispOnDataPosted),
    platform::com::DispMethod<&_IPindrelEvents::OnDebugEvent, platform::com::In(VT_BSTR)>(
        u"OnDebugEvent", kDispOnDebugEvent),
    platform::com::DispMethod<&_IPindrelEvents::OnPrintTimeout, platform::com::In(VT_I4)>(
        u"OnPrintTimeout", kDispOnPrintTimeout),
    platform::com::DispMethod<&_IPindrelEvents::OnElementClicked, platform::com::In(VT_I4),
                              platform::com::In(VT_BSTR)>(u"OnElementClicked",
                                                          kDispOnElementClicked),
    platform::com::DispMethod<&_IPindrelEvents::OnElementSelected, platform::com::In(VT_I4)>(
        u"OnElementSelected", kDispOnElementSelected),
};
inline constexpr platform::com::MemberTable kPindrelEventsTable{_IPindrelEvents::kIid,
                                                                kPindrelEventsEntries};
static_assert(kPindrelEventsTable.Problem() == nullptr);

// The control's connection point for _IPindrelEvents and one fire operation per fired event.
// Delivery is synchronous: each sink in advise order gets Invoke with the event's dispid,
// IID_NULL, LOCALE_USER_DEFAULT and DISPATCH_METHOD; results and failures are ignored, and a
// sink may call back into the control from inside the event.
class PindrelEventSource {
 public:
  // container: the control, which registers Point() with its connection point container.
  explicit PindrelEventSource(IConnectionPointContainer* container);
  PindrelEventSource(const PindrelEventSource&) = delete;
  PindrelEventSource& operator=(const PindrelEventSource&) = delete;

  platform::com::ConnectionPoint& Point() { return point_; }

  void FireOnElementCreated(LONG index);
  void FireOnPrintCompleted();
  void FireOnLabelPrinted(LONG number);
  void FireOnElementChanged(LONG index);
  void FireOnElementDeleted(LONG index);
  void FireOnModeChanged();
  void FireOnPrintStarted();
  // element -1: the label itself; success arrives as VT_I2 -1, failure as 0.
  void FireOnDownloadCompleted(LONG element, bool success);
  void FireOnPostCompleted(LONG element, bool success);
  // A null text arrives as an empty string.
  void FireOnDebugEvent(const OLECHAR* info);
  void FireOnPrintTimeout(LONG label);
  void FireOnElementClicked(LONG element, const OLECHAR* href);
  void FireOnElementSelected(LONG element);

 private:
  platform::com::ConnectionPoint point_;
};

}  // namespace label_control
