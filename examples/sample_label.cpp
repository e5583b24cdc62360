// The sample: registers the label control, creates it by its ProgID, builds a label through
// the object model by member name, prints a sheet of labels to a PDF file and shows the label's
// command text. Run as: tessary_sample [output.pdf]
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dispatch/dispatch_driver.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/registry/registry.h"

using platform::com::DispatchDriver;
using platform::com::Bstr;

namespace {

using ServerEntry = HRESULT (*)();

bool Check(HRESULT hr, const char* what) {
  if (SUCCEEDED(hr)) return true;
  std::fprintf(stderr, "%s failed (0x%08X)\n", what, static_cast<unsigned>(hr));
  return false;
}

// Creates an element of a type and returns a driver on it.
bool NewElement(DispatchDriver& label, LONG type, const char* name, DispatchDriver& element) {
  Bstr text(name);
  label.AddStringArg(text.Get());
  label.AddLongArg(type);  // the first parameter is pushed last
  platform::com::Variant result = label.InvokeByNameV("CreateElement");
  if (result.vt != VT_DISPATCH || result.pdispVal == nullptr) {
    std::fprintf(stderr, "CreateElement(%d) failed\n", static_cast<int>(type));
    return false;
  }
  element.Attach(result.pdispVal);
  return true;
}

// Sub-object of the control, e.g. "Layout".
bool SubObject(DispatchDriver& label, const char* name, DispatchDriver& sub) {
  HRESULT hr = S_OK;
  IDispatch* object = label.GetObject(name, &hr);
  if (object == nullptr) {
    std::fprintf(stderr, "reading %s failed (0x%08X)\n", name, static_cast<unsigned>(hr));
    return false;
  }
  sub.AttachNoAddRef(object);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = argc > 1 ? argv[1] : "sample-labels.pdf";
  out = std::filesystem::absolute(out);

  // A registry of the sample's own beside the output, so nothing needs root and no real store
  // changes: the control is registered there and may print without asking (security level 0).
  if (std::getenv("TESSARY_REGISTRY_DIR") == nullptr) {
    std::filesystem::path dir = out.parent_path() / "sample-registry";
    std::filesystem::create_directories(dir);
    setenv("TESSARY_REGISTRY_DIR", dir.c_str(), 1);
  }
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Tessary", 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    DWORD low = 0;
    RegSetValueExA(key, "SecurityLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&low),
                   sizeof low);
    RegCloseKey(key);
  }

  void* server = dlopen(PINDRELCORE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (server == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", PINDRELCORE_PATH, dlerror());
    return 1;
  }
  auto reg = reinterpret_cast<ServerEntry>(dlsym(server, "DllRegisterServer"));
  if (reg == nullptr || !Check(reg(), "DllRegisterServer")) return 1;
  // The data source reaches databases through "ADODB.Connection", a server of its own.
  void* ado = dlopen(TESSARY_ADO_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  auto adoReg = ado != nullptr ? reinterpret_cast<ServerEntry>(dlsym(ado, "DllRegisterServer")) : nullptr;
  if (adoReg == nullptr || !Check(adoReg(), "registering ADODB.Connection")) return 1;

  DispatchDriver label;
  if (!Check(label.CreateObject("Quorvane.comctl.Pindrel"), "creating the label control"))
    return 1;

  // A 60 x 30 mm label (units of 0.01 mm), six to a page.
  DispatchDriver layout, textDefaults, variables;
  if (!SubObject(label, "Label", layout) || !SubObject(label, "TextDefaults", textDefaults) ||
      !SubObject(label, "Variables", variables))
    return 1;
  variables.PutBool("UseDataSource", VARIANT_FALSE);  // fixed texts, no data records
  layout.PutLong("Width", 6000);
  layout.PutLong("Height", 3000);
  textDefaults.PutString("FontFace", "DejaVu Sans", 65001);
  label.PutString("Caption", "Sample labels", 65001);

  DispatchDriver frame, title, price, barcode;
  if (!NewElement(label, 3, "Frame", frame) || !NewElement(label, 1, "Title", title) ||
      !NewElement(label, 1, "Price", price) || !NewElement(label, 6, "Code", barcode))
    return 1;
  frame.PutLong("Shape", 3);  // rounded rectangle
  // Inside the label's 2 mm margins: printing clips to them.
  frame.PutLong("X", 250);
  frame.PutLong("Y", 250);
  frame.PutLong("Width", 5500);
  frame.PutLong("Height", 2500);
  title.PutString("Text", "Organic apples", 65001);
  title.PutLong("X", 600);
  title.PutLong("Y", 400);
  title.PutLong("FontSize", 500);
  title.PutBool("Bold", VARIANT_TRUE);
  price.PutString("Text", "1 kg  4,99 EUR", 65001);
  price.PutLong("X", 600);
  price.PutLong("Y", 1000);
  price.PutLong("FontSize", 400);
  barcode.PutLong("Code", 6);  // EAN-13
  barcode.PutString("Value", "400638133393", 65001);
  barcode.PutLong("X", 600);
  barcode.PutLong("Y", 1450);
  barcode.PutLong("Height", 800);

  Bstr printer(("pdf:" + out.string()).c_str());
  label.AddLongArg(6);
  label.AddStringArg(printer.Get());
  EXCEPINFO info{};
  platform::com::Variant printed = label.InvokeByNameV("PrintTo", &info);
  std::string why = Bstr(std::u16string_view(info.bstrDescription ? info.bstrDescription : u""))
                        .Utf8();
  ClearExcepInfo(&info);
  if (printed.vt == VT_ERROR) {
    std::fprintf(stderr, "PrintTo failed (0x%08X): %s\n", static_cast<unsigned>(printed.scode),
                 why.c_str());
    return 1;
  }

  Bstr commands = Bstr::Adopt(label.GetString("TextCommands"));
  std::printf("%s", commands.Utf8().c_str());
  std::printf("Printed 6 labels to %s\n", out.c_str());
  return 0;
}
