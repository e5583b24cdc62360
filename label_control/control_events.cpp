#include "label_control/control_events.h"

#include "platform/com/variant.h"

namespace label_control {
namespace {

using platform::com::Variant;

Variant Text(const OLECHAR* text) { return Variant::Str(text != nullptr ? text : u""); }
Variant Outcome(bool success) { return Variant::I2(success ? -1 : 0); }

}  // namespace

PindrelEventSource::PindrelEventSource(IConnectionPointContainer* container)
    : point_(container, _IPindrelEvents::kIid) {}

void PindrelEventSource::FireOnElementCreated(LONG index) {
  point_.Fire(kDispOnElementCreated, {Variant::I4(index)});
}

void PindrelEventSource::FireOnPrintCompleted() { point_.Fire(kDispOnPrintCompleted); }

void PindrelEventSource::FireOnLabelPrinted(LONG number) {
  point_.Fire(kDispOnLabelPrinted, {Variant::I4(number)});
}

void PindrelEventSource::FireOnElementChanged(LONG index) {
  point_.Fire(kDispOnElementChanged, {Variant::I4(index)});
}

void PindrelEventSource::FireOnElementDeleted(LONG index) {
  point_.Fire(kDispOnElementDeleted, {Variant::I4(index)});
}

void PindrelEventSource::FireOnModeChanged() { point_.Fire(kDispOnModeChanged); }

void PindrelEventSource::FireOnPrintStarted() { point_.Fire(kDispOnPrintStarted); }

void PindrelEventSource::FireOnDownloadCompleted(LONG element, bool success) {
  point_.Fire(kDispOnDownloadCompleted, {Variant::I4(element), Outcome(success)});
}

void PindrelEventSource::FireOnPostCompleted(LONG element, bool success) {
  point_.Fire(kDispOnPostCompleted, {Variant::I4(element), Outcome(success)});
}

void PindrelEventSource::FireOnDebugEvent(const OLECHAR* info) {
  point_.Fire(kDispOnDebugEvent, {Text(info)});
}

void PindrelEventSource::FireOnPrintTimeout(LONG label) {
  point_.Fire(kDispOnPrintTimeout, {Variant::I4(label)});
}

void PindrelEventSource::FireOnElementClicked(LONG element, const OLECHAR* href) {
  point_.Fire(kDispOnElementClicked, {Variant::I4(element), Text(href)});
}

void PindrelEventSource::FireOnElementSelected(LONG element) {
  point_.Fire(kDispOnElementSelected, {Variant::I4(element)});
}

}  // namespace label_control
