// Creating the driven object by ProgID or CLSID text from a server registered in the test
// registry, and the failures of unknown classes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "label_control/dispatch_driver.h"
#include "platform/dispatch/class_creation.h"
#include "tests/label_control/component/probe_server.h"
#include "tests/label_control/test_objects.h"

using namespace label_document;

namespace {

using label_control::DispatchDriver;
using label_control_test::RecordingObject;
using platform::com::ComPtr;

// Loads the probe server library and lets it register its own class, so the tests create a real
// object through the registry lookup.
class CreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_LOCAL keeps the server's symbols out of the global scope, so its entry point is looked
    // up through the handle. RTLD_NODELETE keeps the code mapped after dlclose, so a pointer into
    // it stays valid.
    library_ = ::dlopen(PROBE_SERVER_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library_, nullptr) << ::dlerror();
    auto reg = reinterpret_cast<DllRegisterServerFunction>(::dlsym(library_, "DllRegisterServer"));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
  }
  void TearDown() override {
    // The object's code lives in the library, so the object goes first, then COM may drop servers
    // no longer in use, and the test's own handle is closed last.
    driver_.Release();
    CoFreeUnusedLibraries();
    if (library_) ::dlclose(library_);
  }
  void* library_ = nullptr;
  DispatchDriver driver_;
};

TEST_F(CreationTest, ByProgIdOrClsidText) {
  const std::string clsidText = platform::com::FormatGuidA(kServedProbeClsid);
  std::string lower = clsidText;
  // tolower is undefined for negative values, hence the cast to unsigned char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& name : {std::string(kServedProbeProgId),
                                  std::string(kServedProbeIndependentProgId), clsidText, lower}) {
    SCOPED_TRACE(name);
    // Starts each name with an empty driver, so an object left from the previous name cannot make
    // the row pass.
    driver_.Release();
    ASSERT_EQ(driver_.CreateObject(name.c_str()), S_OK);
    ASSERT_NE(driver_.Object(), nullptr);
    EXPECT_EQ(driver_.PutLong("Count", 41), S_OK);
    HRESULT hr = E_FAIL;
    EXPECT_EQ(driver_.GetLong("Count", &hr), 41);
    EXPECT_EQ(hr, S_OK);
  }
}

TEST_F(CreationTest, PendingArgumentsSurviveCreation) {
  driver_.AddStringArg(nullptr);
  driver_.AddLongArg(3);
  // Creating an object keeps the pending arguments, whereas Attach drops them.
  ASSERT_EQ(driver_.CreateObjectByClsid(kServedProbeClsid, CLSCTX_INPROC_SERVER), S_OK);
  // The two pending arguments reach the new object's put as index and value: too many.
  platform::com::Variant v = driver_.PutProperty("Count");
  EXPECT_EQ(v.vt, VT_ERROR);
  EXPECT_EQ(v.scode, DISP_E_BADPARAMCOUNT);
}

TEST_F(CreationTest, UnknownClassesFail) {
  ComPtr<RecordingObject> held = ComPtr<RecordingObject>::Adopt(new RecordingObject());
  driver_.Attach(held.Get());
  struct Case {
    const char* text;
    HRESULT code;
  } cases[] = {
      {"Tessary.NoSuchClass", CO_E_CLASSSTRING},
      {"", CO_E_CLASSSTRING},
      {"{5D3A7E20-42B1", CO_E_CLASSSTRING},
      {"Back\\slash", CO_E_CLASSSTRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(driver_.CreateObject(c.text), c.code);
    EXPECT_EQ(driver_.Object(), static_cast<IDispatch*>(held.Get()));  // kept
  }
  EXPECT_EQ(driver_.CreateObject(nullptr), E_INVALIDARG);
  EXPECT_EQ(driver_.Object(), static_cast<IDispatch*>(held.Get()));

  // A well-formed CLSID of no registered class: the held object is released first.
  EXPECT_EQ(driver_.CreateObject("{5D3A7E2F-42B1-4C77-9E21-6A0B3C4D5E6F}"), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(driver_.Object(), nullptr);
  // The class is registered as an in-process server only, so asking for a local server finds none.
  EXPECT_EQ(driver_.CreateObjectByClsid(kServedProbeClsid, CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(driver_.Object(), nullptr);
}

}  // namespace
