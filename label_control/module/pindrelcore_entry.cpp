// The entry points of the Pindrelcore shared library. Built with hidden visibility and
// -Wl,--exclude-libs,ALL, the library exports these four functions only.
#include "label_control/control_module.h"

namespace {

// Load and unload of the library: the module's resources come and go with it.
struct ProcessAttachment {
  ProcessAttachment() { label_control::ControlModuleAttach(); }
  ~ProcessAttachment() { label_control::ControlModuleDetach(); }
};
const ProcessAttachment kAttachment;

}  // namespace

TESSARY_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return label_control::ControlServerModule().GetClassObject(clsid, iid, out);
}

TESSARY_COM_EXPORT HRESULT DllCanUnloadNow() {
  return label_control::ControlServerModule().CanUnloadNow();
}

TESSARY_COM_EXPORT HRESULT DllRegisterServer() {
  return label_control::RegisterControlModule(label_control::ControlModulePath());
}

TESSARY_COM_EXPORT HRESULT DllUnregisterServer() {
  return label_control::UnregisterControlModule(label_control::ControlModulePath());
}
