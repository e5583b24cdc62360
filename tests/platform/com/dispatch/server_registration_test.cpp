// Registration scripts: what registering writes and what unregistering leaves.
#include <gtest/gtest.h>

#include "platform/com/dispatch/server_registration.h"
#include "tests/platform/com/dispatch/dispatch_test_util.h"
#include "tests/platform/com/dispatch/registry_util.h"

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
