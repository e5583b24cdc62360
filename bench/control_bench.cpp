// Creating a control, building a 100-element label through the object model by name and saving
// it: controls per second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

#include "label_control/control_module.h"
#include "label_control/pindrel_interfaces.h"
#include "platform/com/dispatch.h"
#include "platform/dispatch/server_registration.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"

using namespace label_document;

namespace {

using platform::com::ComPtr;
using platform::com::Variant;

// A name that is not found leaves DISPID_UNKNOWN, which the caller passes on to Invoke; the
// HRESULT is not reported separately.
DISPID IdOf(IDispatch* object, const char16_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

// The arguments come last parameter first, the order in which DISPPARAMS holds them.
HRESULT CallByName(IDispatch* object, const char16_t* name, WORD flags, VARIANT* reversedArgs,
                   UINT count, VARIANT* result) {
  // A property put must pass its new value as a named argument with this id; a method call has no
  // named arguments.
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
  DISPPARAMS params{reversedArgs, put ? &named : nullptr, count, put ? 1u : 0u};
  return object->Invoke(IdOf(object, name), IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                        nullptr, nullptr);
}

// The benchmark's registry lives in a directory of its own, with the type library registered
// so that the control resolves its names.
std::string& RegistryDir() {
  // The first call comes before the exit handler is registered, so the handler runs before this
  // string is destroyed.
  static std::string dir;
  return dir;
}

bool PrepareRegistry() {
  std::string dir = (std::filesystem::temp_directory_path() / "tessary-bench-XXXXXX").string();
  // mkdtemp replaces the X characters in the string's own buffer, so from here on dir holds the
  // real name.
  if (mkdtemp(dir.data()) == nullptr) return false;
  RegistryDir() = dir;
  // The lambda must not capture to be usable with atexit, so it gets the path through
  // RegistryDir().
  std::atexit([] {
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing during exit.
    std::filesystem::remove_all(RegistryDir(), ec);
  });
  // This must come before the registration below, so that the entries land in the benchmark's own
  // directory.
  setenv("TESSARY_REGISTRY_DIR", dir.c_str(), 1);
  const std::u16string path = label_control::ControlModulePath();
  return SUCCEEDED(platform::com::RegisterScript(label_control::TypeLibraryScript(path), path));
}

void BuildAndSave(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static prepares the registry only once.
  static const bool prepared = PrepareRegistry();
  if (!prepared) {
    state.SkipWithError("no registry for the benchmark");
    return;
  }
  constexpr LONG kTypes[] = {1, 3, 4, 6};  // text label, shape, symbol, barcode
  for (auto _ : state) {
    // The control lives for one iteration, so creating and releasing it are both timed.
    ComPtr<IDispatch> control;
    if (FAILED(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()))) {
      state.SkipWithError("the control cannot be created");
      return;
    }
    for (int i = 0; i < 100; ++i) {
      const std::u16string name = u"Element" + platform::com::Utf8ToUtf16(std::to_string(i));
      // Reversed order again: the element type is the first parameter and the name the second. The
      // types repeat every four elements, which gives 25 of each.
      Variant args[2] = {Variant::Str(name), Variant::I4(kTypes[i % 4])};
      Variant element;
      CallByName(control.Get(), u"CreateElement", DISPATCH_METHOD, args, 2, &element);
      // The HRESULT of the call is dropped; a failure shows here, as a result that holds no
      // object.
      if (element.vt != VT_DISPATCH || element.pdispVal == nullptr) {
        state.SkipWithError("CreateElement failed");
        return;
      }
      Variant x = Variant::I4(100 * i);
      CallByName(element.pdispVal, u"X", DISPATCH_PROPERTYPUT, &x, 1, nullptr);
    }
    ComPtr<IStream> stream;
    platform::com::CreateMemoryStream(stream.Put());
    ComPtr<IPersistStreamInit> persist;
    // A failed query leaves the pointer null, and the test below catches that together with a
    // failed save.
    control->QueryInterface(IPersistStreamInit::kIid, persist.PutVoid());
    // TRUE asks the control to clear its modified state after saving.
    if (!persist || FAILED(persist->Save(stream.Get(), TRUE))) {
      state.SkipWithError("the label cannot be saved");
      return;
    }
    benchmark::DoNotOptimize(stream.Get());
  }
  state.counters["controls/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BuildAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
