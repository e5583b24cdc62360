// An in-process server with one creatable class: the probe object of the tests.
#include "tests/label_control/component/probe_server.h"

#include "platform/dispatch/server_module.h"
#include "tests/label_control/test_objects.h"

using namespace label_document;

namespace {

using namespace platform::com;

RegistryScript ProbeScript() {
  ClassRegistration reg;
  reg.clsid = kServedProbeClsid;
  reg.description = u"Tessary DriverProbe Class";
  reg.progId = Utf8ToUtf16(kServedProbeProgId);
  reg.versionIndependentProgId = Utf8ToUtf16(kServedProbeIndependentProgId);
  return InprocClassScript(reg);
}

const ServerModule& Module() {
  static const ServerModule module(
      {{kServedProbeClsid, &CreateInstanceOf<label_control_test::Probe>, ProbeScript()}});
  return module;
}

}  // namespace

TESSARY_COM_SERVER_ENTRY_POINTS(Module())
