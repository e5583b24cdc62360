// The class factory's creation function of the control.
#include "label_control/control_module.h"

namespace label_control {

// Until the control class is in the module, its CLSID is registered but not served.
HRESULT CreatePindrelInstance(IUnknown* /*outer*/, REFIID /*iid*/, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace label_control
