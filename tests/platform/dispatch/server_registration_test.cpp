// Registration scripts: what registering writes and what unregistering leaves.
#include <gtest/gtest.h>

#include "platform/dispatch/server_registration.h"
#include "tests/platform/dispatch/dispatch_test_util.h"
#include "tests/platform/dispatch/registry_util.h"

namespace {

using namespace platform::com;
using dispatch_test::KeyExists;
using dispatch_test::ReadValue;
using dispatch_test::WriteValue;

constexpr CLSID kClsid{0x7A000001, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
const std::u16string kClsidKey = u"CLSID\\" + FormatGuid(kClsid);

class RegistrationTest : public ::testing::Test {
 protected:
  dispatch_test::RegistryDir registry_;
};

TEST_F(RegistrationTest, ReplacedKeysAreWrittenAnewAndModuleIsSubstituted) {
  const RegistryScript script = {
      {u"Maker.Thing", KeyMode::Merge, {{u"", u"Thing"}}},
      {kClsidKey, KeyMode::Replace, {{u"", u"Thing"}}},
      {kClsidKey + u"\\DefaultIcon", KeyMode::Replace, {{u"", u"%MODULE%, 206"}}},
      {kClsidKey + u"\\EnableFullPage\\.tessary", KeyMode::Merge, {}},
  };
  WriteValue(kClsidKey + u"\\Stale", nullptr, u"from an older version");
  ASSERT_EQ(RegisterScript(script, u"/opt/lib/libthing.so"), S_OK);
  EXPECT_FALSE(KeyExists(kClsidKey + u"\\Stale"));
  EXPECT_EQ(ReadValue(kClsidKey + u"\\DefaultIcon"), u"/opt/lib/libthing.so, 206");
  EXPECT_TRUE(KeyExists(kClsidKey + u"\\EnableFullPage\\.tessary"));
  // Registering twice is the same as once.
  ASSERT_EQ(RegisterScript(script, u"/opt/lib/libthing.so"), S_OK);
  EXPECT_EQ(ReadValue(u"Maker.Thing"), u"Thing");

  ASSERT_EQ(UnregisterScript(script, u"/opt/lib/libthing.so"), S_OK);
  EXPECT_FALSE(KeyExists(kClsidKey));
  EXPECT_FALSE(KeyExists(u"Maker.Thing"));
  EXPECT_TRUE(KeyExists(u"CLSID"));
  // Nothing left to remove is no failure.
  EXPECT_EQ(UnregisterScript(script, u"/opt/lib/libthing.so"), S_OK);
}

// Re-registration rewrites a replaced key in place: a handle opened before still reads, and
// only what the script does not write goes (values and keys, at any depth, in any spelling).
TEST_F(RegistrationTest, ReplacedKeysStayInPlaceAndLoseOnlyWhatTheScriptDoesNotWrite) {
  const RegistryScript script = {
      {kClsidKey, KeyMode::Replace, {{u"", u"Thing"}}},
      {kClsidKey + u"\\InprocServer32", KeyMode::Merge,
       {{u"", u"%MODULE%"}, {u"ThreadingModel", u"Apartment"}}},
      {kClsidKey + u"\\verb\1", KeyMode::Merge, {{u"", u"&Properties ...,0,2"}}},
  };
  ASSERT_EQ(RegisterScript(script, u"/m.so"), S_OK);
  HKEY held = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (kClsidKey + u"\\inprocserver32").c_str(), 0,
                          KEY_QUERY_VALUE, &held),
            ERROR_SUCCESS);
  WriteValue(kClsidKey, u"Old", u"1");
  WriteValue(kClsidKey + u"\\InprocServer32", u"Old", u"1");
  WriteValue(kClsidKey + u"\\VERB", u"Old", u"1");
  WriteValue(kClsidKey + u"\\verb\2", nullptr, u"old verb");
  WriteValue(kClsidKey + u"\\Stale\\Deep", nullptr, u"old");

  ASSERT_EQ(RegisterScript(script, u"/m2.so"), S_OK);
  char16_t text[64] = {};
  DWORD size = sizeof text;
  EXPECT_EQ(RegQueryValueExW(held, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"/m2.so");
  RegCloseKey(held);
  EXPECT_EQ(ReadValue(kClsidKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(ReadValue(kClsidKey + u"\\verb\1"), u"&Properties ...,0,2");
  EXPECT_FALSE(ReadValue(kClsidKey, u"Old"));
  EXPECT_FALSE(ReadValue(kClsidKey + u"\\InprocServer32", u"Old"));
  EXPECT_FALSE(ReadValue(kClsidKey + u"\\verb", u"Old"));
  EXPECT_FALSE(KeyExists(kClsidKey + u"\\verb\2"));
  EXPECT_FALSE(KeyExists(kClsidKey + u"\\Stale"));
}

// A script that fails part-way leaves nothing of itself, not even the keys it had replaced.
TEST_F(RegistrationTest, AFailingScriptLeavesNothingOfItself) {
  WriteValue(kClsidKey, nullptr, u"the old registration");
  WriteValue(kClsidKey + u"\\Stale", nullptr, u"old");
  const RegistryScript script = {
      {u"Maker.Thing", KeyMode::Merge, {{u"", u"Thing"}}},
      {kClsidKey, KeyMode::Replace, {{u"", u"Thing"}}},
      {kClsidKey + u"\\" + std::u16string(300, u'x'), KeyMode::Merge, {}},  // a name too long
  };
  EXPECT_EQ(RegisterScript(script, u"/m.so"), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(KeyExists(u"Maker.Thing"));
  EXPECT_EQ(ReadValue(kClsidKey), u"the old registration");
  EXPECT_TRUE(KeyExists(kClsidKey + u"\\Stale"));
}

TEST_F(RegistrationTest, MergedKeysKeepWhatOthersWrote) {
  const RegistryScript script = {
      {u".tessary", KeyMode::Merge, {{u"", u"Maker.Thing"}, {u"Content Type", u"application/x-tessary"}}},
  };
  ASSERT_EQ(RegisterScript(script, u"/m.so"), S_OK);
  WriteValue(u".tessary", u"Content Type", u"text/other");  // changed by someone since
  WriteValue(u".tessary", u"PerceivedType", u"document");
  ASSERT_EQ(UnregisterScript(script, u"/m.so"), S_OK);
  EXPECT_FALSE(ReadValue(u".tessary"));
  EXPECT_EQ(ReadValue(u".tessary", u"Content Type"), u"text/other");
  EXPECT_EQ(ReadValue(u".tessary", u"PerceivedType"), u"document");
}

TEST_F(RegistrationTest, InprocClassScriptShapes) {
  struct Case {
    const char* what;
    bool progIdValues;
    std::u16string typeLib;
  } cases[] = {
      {"object-model class", true, u"{4D0503DB-D048-4FB3-891B-CB6AEAC912D3}"},
      {"property page", false, u""},
  };
  for (const auto& c : cases) {
    ClassRegistration reg;
    reg.clsid = kClsid;
    reg.description = u"Maker Thing Class";
    reg.progId = u"Maker.Thing.1";
    reg.versionIndependentProgId = u"Maker.Thing";
    reg.progIdValuesUnderClsid = c.progIdValues;
    reg.typeLib = c.typeLib;
    const RegistryScript script = InprocClassScript(reg);
    ASSERT_EQ(RegisterScript(script, u"/lib/libm.so"), S_OK) << c.what;
    EXPECT_EQ(ReadValue(u"Maker.Thing.1"), u"Maker Thing Class") << c.what;
    EXPECT_EQ(ReadValue(u"Maker.Thing.1\\CLSID"), FormatGuid(kClsid)) << c.what;
    EXPECT_EQ(ReadValue(u"Maker.Thing\\CurVer"), u"Maker.Thing.1") << c.what;
    EXPECT_EQ(ReadValue(kClsidKey), u"Maker Thing Class") << c.what;
    EXPECT_EQ(ReadValue(kClsidKey + u"\\InprocServer32"), u"/lib/libm.so") << c.what;
    EXPECT_EQ(ReadValue(kClsidKey + u"\\InprocServer32", u"ThreadingModel"), u"Apartment") << c.what;
    EXPECT_TRUE(KeyExists(kClsidKey + u"\\Programmable")) << c.what;
    EXPECT_EQ(KeyExists(kClsidKey + u"\\ProgID"), c.progIdValues) << c.what;
    EXPECT_EQ(KeyExists(kClsidKey + u"\\VersionIndependentProgID"), c.progIdValues) << c.what;
    EXPECT_EQ(KeyExists(kClsidKey + u"\\TypeLib"), !c.typeLib.empty()) << c.what;
    ASSERT_EQ(UnregisterScript(script, u"/lib/libm.so"), S_OK) << c.what;
    EXPECT_FALSE(KeyExists(kClsidKey)) << c.what;
    EXPECT_FALSE(KeyExists(u"Maker.Thing")) << c.what;
    EXPECT_FALSE(KeyExists(u"Maker.Thing.1")) << c.what;
  }
}

}  // namespace
