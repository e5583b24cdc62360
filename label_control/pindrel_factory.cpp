// The class factory's creation function of the control.
#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "platform/dispatch/class_factory.h"

using namespace label_document;

namespace label_control {

HRESULT CreatePindrelInstance(IUnknown* outer, REFIID iid, void** out) {
  return platform::com::CreateInstanceOf<Pindrel>(outer, iid, out);
}

}  // namespace label_control
