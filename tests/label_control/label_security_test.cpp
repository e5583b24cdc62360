// The security level and the privileged sites: the level and the bind flags read from the user
// key then the machine key and written to both, with a read-only machine root; privileged-site
// matching with its boundary; the upload check at each level with the question answered by the
// scripted answerer; and the privileged sites editor.
#include "label_control/label_security.h"

#include <gtest/gtest.h>

#include <string>

#include "label_document/error_report.h"
#include "platform/com/platform_object.h"
#include "platform/text/code_page.h"
#include "platform/ui/scripted_answers.h"
#include "tests/label_control/control_test_registry.h"

using namespace label_document;

namespace {

using namespace label_control;
namespace scripted = platform::ui::scripted;
using control_test::ReadDword;
using control_test::WriteDword;
using platform::com::ComPtr;

// The key path is narrow because RegDeleteTreeA and the DWORD helpers take char strings; the site
// list path is UTF-16 because the string helpers take that. The sites live in a subkey of kKey, so
// both constants must keep the same stem.
constexpr const char* kKey = "Software\\Quorvane\\Tessary";
constexpr const char16_t* kSites = u"Software\\Quorvane\\Tessary\\PrivilegedSites";

// LabelSecurityImpl is instantiated through PlatformObject so that the tests can hold it in a
// ComPtr and call it directly, without creating a whole control.
class SecurityObject : public platform::com::PlatformObject<LabelSecurityImpl> {};

// Queued answers and recorded questions are shared by the whole process, so they are reset before
// and after each test. An answer that a failing test left in the queue would otherwise be consumed
// by the next test's question.
class LabelSecurityTest : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    scripted::Reset();
  }
  // Undoes SetUp in reverse order: the script is emptied first and the base class gives up the
  // isolated registry last.
  void TearDown() override {
    scripted::Reset();
    IsolatedRegistry::TearDown();
  }

  // Each call gives a fresh object. Tests ask a second object for the level when they need to show
  // that it was read back from the registry and not from a member of the object that set it.
  static ComPtr<SecurityObject> NewObject() {
    return ComPtr<SecurityObject>::Adopt(new SecurityObject);
  }
  // The site list of a root, as the editor writes it: "0", "1", ...
  static void WriteSites(HKEY root, std::initializer_list<const char16_t*> sites) {
    // Values are numbered from 0 in the order given. Nothing is deleted first, so writing a
    // shorter list over a longer one would leave the old tail in place.
    int i = 0;
    for (const char16_t* site : sites) {
      const std::u16string name = platform::com::Utf8ToUtf16(std::to_string(i++));
      control_test::WriteString(root, kSites, name.c_str(), site);
    }
  }
  // Reads up to the first missing number, so a gap would hide every later site. Comparing the
  // result with a full list therefore also checks that the numbering runs from 0 without holes.
  static std::vector<std::u16string> ReadSites(HKEY root) {
    std::vector<std::u16string> sites;
    for (int i = 0;; ++i) {
      auto text = control_test::ReadString(root, kSites, platform::com::Utf8ToUtf16(std::to_string(i)).c_str());
      if (!text) break;
      sites.push_back(*text);
    }
    return sites;
  }
};

TEST_F(LabelSecurityTest, LevelComesFromTheUserKeyThenTheMachineKeyThenMedium) {
  struct Case {
    const char* what;
    // An absent optional means the value is not written at all, which differs from a stored 0: in
    // the row "user wins" the user key's 0 must beat the machine key's 2 and must not be taken for
    // "not set".
    std::optional<DWORD> user, machine;
    LONG expected;
  } cases[] = {
      {"neither", std::nullopt, std::nullopt, 1},
      {"machine only", std::nullopt, 2, 2},
      {"user wins", 0, 2, 0},
      {"taken as stored", 7, std::nullopt, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one fixture, so both trees are deleted before each row. Without this, the
    // machine value 2 of the second row would still be there in the later rows.
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey);
    if (c.user) WriteDword(HKEY_CURRENT_USER, kKey, "SecurityLevel", *c.user);
    if (c.machine) WriteDword(HKEY_LOCAL_MACHINE, kKey, "SecurityLevel", *c.machine);
    EXPECT_EQ(LoadSecurityLevel(), c.expected);
    // Starts at a value no row expects, so a GetLevel that returned S_OK without filling its
    // argument would be noticed.
    LONG level = -5;
    EXPECT_EQ(NewObject()->GetLevel(&level), S_OK);
    EXPECT_EQ(level, c.expected);
  }
  EXPECT_EQ(NewObject()->GetLevel(nullptr), E_POINTER);
}

TEST_F(LabelSecurityTest, SetLevelWritesBothKeys) {
  auto object = NewObject();
  EXPECT_EQ(object->SetLevel(2), S_OK);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "SecurityLevel"), 2u);
  // Both roots must hold the new level. Since the user key is read first, writing only the machine
  // key would let an older user value win on the next load.
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "SecurityLevel"), 2u);
  LONG level = 0;
  object->GetLevel(&level);
  EXPECT_EQ(level, 2);
  EXPECT_EQ(object->SetLevel(9), S_OK);  // no range check
  // A new object has to load the level, so the 9 seen here has passed through the registry
  // unchanged.
  EXPECT_EQ(NewObject()->SecurityLevelValue(), 9);
}

TEST_F(LabelSecurityTest, ReadOnlyMachineRootKeepsItsLevelAndTheUserKeyTakesTheNewOne) {
  WriteDword(HKEY_LOCAL_MACHINE, kKey, "SecurityLevel", 2);
  // The switch comes after the machine value is written, so that a 2 is already stored when the
  // root turns read-only.
  RegistrySetMachineReadOnlyForTesting(true);
  EXPECT_EQ(LoadSecurityLevel(), 2);  // reading the machine key still works
  auto object = NewObject();
  // Success is reported even though the machine key cannot take the value: the user key alone is
  // enough, because it is read first.
  EXPECT_EQ(object->SetLevel(0), S_OK);
  LONG level = -1;
  object->GetLevel(&level);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "SecurityLevel"), 0u);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "SecurityLevel"), 2u);
  EXPECT_EQ(NewObject()->SecurityLevelValue(), 0);  // the user key wins
}

TEST_F(LabelSecurityTest, BindFlagsAreMaskedAndComeFromTheUserKeyFirst) {
  // With no value in either key the default is 19, which is 0x13.
  EXPECT_EQ(LoadBindFlags(), 19u);
  // 0x80003 consists only of permitted bits and already has the two lowest set, so it comes back
  // unchanged.
  WriteDword(HKEY_LOCAL_MACHINE, kKey, "BindFlags", 0x80003);
  EXPECT_EQ(LoadBindFlags(), 0x80003u);
  // With all 32 bits set, what comes back is the mask of permitted bits, 0xA233B. The machine key
  // still holds 0x80003, so the result also shows that the user key was the one read.
  WriteDword(HKEY_CURRENT_USER, kKey, "BindFlags", 0xFFFFFFFF);
  EXPECT_EQ(LoadBindFlags(), 0xA233Bu);
  // Checked at compile time, so EffectiveBindFlags must stay constexpr. The two lowest bits are
  // always added: 0x10 becomes 0x10 | 3 = 0x13 = 19, and 0 becomes 3.
  static_assert(EffectiveBindFlags(0x10) == 19);
  static_assert(EffectiveBindFlags(0) == 3);
}

// Both addresses are parsed before they are compared, so the rows test meaning and not text. Port
// 80 equals no port for http, case is ignored in host and path, and dot segments are resolved
// first: /app/./x/../y becomes /app/y and stays under /app/, while /app/../p becomes /p and leaves
// it. After the entry's last character the URL must end or go on at a separator, so /labels does
// not cover /labelsx/post.
TEST(PrivilegedSiteMatches, MatchesTheParsedAddressOnABoundaryOnly) {
  struct Case {
    // An entry needs a scheme of its own. "trusted.example" does not even match
    // "trusted.example/x", and an empty entry matches nothing, although as plain text it would be
    // a prefix of every URL.
    const char* entry;
    // Non-ASCII characters are given as UTF-8 bytes. One literal is split after \xB1 because a hex
    // escape takes in every hex digit that follows, and the "b" of "bm" is one.
    const char* url;
    bool match;
  } cases[] = {
      {"http://trusted.example", "http://trusted.example", true},
      {"http://trusted.example", "http://trusted.example/upload.php", true},
      {"http://trusted.example", "http://trusted.example:80/upload", true},
      {"http://trusted.example:80", "http://trusted.example/upload", true},
      {"http://trusted.example", "http://trusted.example:8080/upload", false},
      {"http://trusted.example", "http://trusted.example?id=1", true},
      {"http://trusted.example", "http://trusted.example#top", true},
      {"HTTP://TRUSTED.EXAMPLE/Labels", "http://trusted.example/labels/post", true},
      {"http://trusted.example/labels/", "http://trusted.example/labels/post", true},
      {"http://trusted.example/\xC3\x84rger", "http://trusted.example/\xC3\xA4rger/x", true},
      // Userinfo hides the real host.
      {"http://trusted.example", "http://trusted.example:x@127.0.0.1:8080/p", false},
      {"http://trusted.example", "http://trusted.example:@127.0.0.1:8080/p", false},
      {"http://trusted.example", "HTTP://TRUSTED.EXAMPLE:80@127.0.0.1:8080/p", false},
      {"http://trusted.example", "http://trusted.example@attacker.test/", false},
      {"http://trusted.example", "http://@trusted.example/", false},
      {"http://trusted.example", "http://user@trusted.example/", false},
      {"http://trusted.example", "http://trusted.example\\@attacker.test/", false},
      // Dot segments, also escaped ones, and other spellings of a separator.
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app/../p", false},
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app/%2E%2E/p", false},
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app/%2e./p", false},
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app/..%2Fp", false},
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app\\..\\p", false},
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app/./x/../y", true},
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app/x/%2E%2E/y", true},
      {"http://127.0.0.1:8080/app/", "http://127.0.0.1:8080/app/a%2Fb", true},
      // Other hosts.
      {"http://trusted.example", "http://trusted.example.attacker.test/", false},
      {"http://trusted.example", "http://trusted.examples.test/", false},
      {"http://trusted.example", "http://attacker.test/.trusted.example", false},
      {".trusted.example", "http://evil.trusted.example/", false},
      {"http://trusted.example", "http://trusted.example./", false},
      {"http://trusted.example", "http://trusted.example\\.attacker.test/", false},
      {"http://trusted.example", "http://trusted.exampl", false},
      {"http://ibm.example", "http://\xC4\xB1" "bm.example/", false},             // dotless i
      {"http://trusted.example", "http://trusted.ex\xD0\xB0mple/", false},       // Cyrillic a
      {"http://trusted.example", "http://trusted.example\xE3\x80\x82test/", false},  // ideographic stop
      {"http://xn--80ak6aa92e.example", "http://\xD0\xB0pple.example/", false},
      // Other schemes and what parses to no address.
      {"http://trusted.example", "https://trusted.example/", false},
      {"http://trusted.example", "ftp://trusted.example/", false},
      {"http://trusted.example", "file:///trusted.example/", false},
      {"http://trusted.example/labels", "http://trusted.example/labelsx/post", false},
      {"http://trusted.example/labels/", "http://trusted.example/labels", false},
      {"", "http://trusted.example/", false},
      {"trusted.example", "trusted.example/x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrivilegedSiteMatches(c.entry, c.url), c.match) << c.entry << " / " << c.url;
}

TEST_F(LabelSecurityTest, LevelLowAllowsEverythingWithoutTheRegistry) {
  auto object = NewObject();
  object->SetLevel(0);
  // The snapshot is taken after SetLevel, which itself writes to the machine key; taken earlier,
  // it would differ for that reason alone.
  const auto before = control_test::DumpRoot(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://anywhere.example/", u"anywhere.example"), S_OK);
  EXPECT_EQ(control_test::Describe(control_test::DumpRoot(HKEY_LOCAL_MACHINE)),
            control_test::Describe(before));
  EXPECT_TRUE(scripted::Asked().empty());
}

TEST_F(LabelSecurityTest, LevelHighAllowsPrivilegedSitesOnlyWithoutAsking) {
  WriteSites(HKEY_LOCAL_MACHINE, {u"HTTP://UPLOAD.EXAMPLE/LABELS", u"http://trusted.example"});
  auto object = NewObject();
  object->SetLevel(2);
  struct Case {
    // The domain argument is the same in every row while the results differ, so the decision has
    // to come from the URL and the site list.
    const char16_t* url;
    HRESULT expected;
  } cases[] = {
      {u"http://upload.example/labels/post.php", S_OK},
      {u"http://upload.example/other/post.php", S_FALSE},
      {u"http://trusted.example:80/x", S_OK},
      {u"http://trusted.example:81/x", S_FALSE},
      {u"http://trusted.example:x@127.0.0.1:81/p", S_FALSE},
      {u"http://trusted.example.attacker.test/", S_FALSE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(object->CheckUpload(nullptr, c.url, u"domain"), c.expected)
        << platform::com::Utf16ToUtf8(c.url);
  // No answer is queued in this test. An unanswered question would still be recorded, so an empty
  // record shows that none was put.
  EXPECT_TRUE(scripted::Asked().empty());
}

TEST_F(LabelSecurityTest, UserKeySitesCountAndNonTextValuesAreSkipped) {
  // A DWORD sits under the name "0", where the first site is expected. It must be passed over
  // without ending the search, or the user key's site would not be found.
  WriteDword(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Tessary\\PrivilegedSites", "0", 1);
  WriteSites(HKEY_CURRENT_USER, {u"http://user.example"});
  RegistrySetMachineReadOnlyForTesting(true);
  auto object = NewObject();
  object->SetLevel(2);
  // The domain may be null here, because the site list settles the matter before any text has to
  // be shown.
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://user.example/a", nullptr), S_OK);
  // The counterpart to the line above: a skipped value must not turn into an entry that matches
  // everything.
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://other.example/a", nullptr), S_FALSE);
}

TEST_F(LabelSecurityTest, LevelMediumAsksAndOnlyYesAllows) {
  auto object = NewObject();
  object->SetLevel(1);

  // OK with the default answer refuses.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(367).Press(IDOK));
  // Pressing OK leaves the radio buttons as the dialog set them. No is preselected, as the initial
  // fields below show, so agreeing by habit refuses.
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://ask.example/post", u"ask.example"), S_FALSE);
  // TakeAsked also empties the record, so each size of 1 in this test counts only the latest call.
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  EXPECT_EQ(asked[0].caption, u"Security question");
  EXPECT_EQ(asked[0].initialFields.Text(kIdcUploadUrl), u"http://ask.example/post");
  EXPECT_EQ(asked[0].initialFields.Text(kIdcUploadDomain), u"ask.example");
  EXPECT_EQ(asked[0].initialFields.Check(kIdcUploadNo), BST_CHECKED);
  EXPECT_EQ(asked[0].initialFields.Check(kIdcUploadYes), BST_UNCHECKED);

  // Yes and OK allow.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(367)
                                  .SetCheck(kIdcUploadYes, BST_CHECKED)
                                  .Press(IDOK));
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://ask.example/post", u"ask.example"), S_OK);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;

  // A question that cannot be shown refuses.
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://ask.example/post", u"ask.example"), S_FALSE);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].answered);
}

TEST_F(LabelSecurityTest, PrivilegedSiteAtMediumAndUnknownLevelsNeverAsk) {
  WriteSites(HKEY_LOCAL_MACHINE, {u"http://trusted.example"});
  auto object = NewObject();
  // At Medium the site list is consulted before the user, so a listed site goes through without a
  // dialog.
  object->SetLevel(1);
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://trusted.example/x", u"d"), S_OK);
  // SetLevel stores 7 as it is. A level outside the known ones refuses an unlisted site like High
  // does, and does not fall back to the question of Medium.
  object->SetLevel(7);
  EXPECT_EQ(object->CheckUpload(nullptr, u"http://elsewhere.example/x", u"d"), S_FALSE);
  EXPECT_TRUE(scripted::Asked().empty());
}

// In a code page that cannot hold the URL, its stand-in '?' must not pass for a boundary.
TEST_F(LabelSecurityTest, UrlThatTheAnsiPageCannotHoldMatchesNoSite) {
  WriteSites(HKEY_LOCAL_MACHINE, {u"http://trusted.example"});
  // The ANSI code page is a setting of the process, so the old one is kept and put back before the
  // results are checked; later tests depend on it.
  const unsigned page = platform::text::GetAnsiCodePage();
  platform::text::SetAnsiCodePage(1252);
  auto object = NewObject();
  object->SetLevel(2);
  const HRESULT spoofed = object->CheckUpload(nullptr, u"http://trusted.example\u4E00.attacker.test/", u"");
  // U+00E9 does exist in page 1252, so this URL converts and matches. It shows that the other one
  // is refused for the unmappable character and not for being non-ASCII.
  const HRESULT plain = object->CheckUpload(nullptr, u"http://trusted.example/caf\u00E9", u"");
  platform::text::SetAnsiCodePage(page);
  EXPECT_EQ(spoofed, S_FALSE);
  EXPECT_EQ(plain, S_OK);
}

// Sites are compared in the ANSI page whatever it is; one it cannot hold allows nothing.
TEST_F(LabelSecurityTest, SitesAreComparedInTheAnsiPage) {
  WriteSites(HKEY_LOCAL_MACHINE, {u"http://trusted.example/Caf\u00C9", u"http://other.example/\u4E00"});
  const unsigned page = platform::text::GetAnsiCodePage();
  platform::text::SetAnsiCodePage(1252);
  auto object = NewObject();
  object->SetLevel(2);
  // Case is folded beyond ASCII: the entry ends in a capital U+00C9 and the URL has the small
  // U+00E9, followed by a slash as the boundary.
  const HRESULT accented = object->CheckUpload(nullptr, u"http://trusted.example/caf\u00E9/x", u"");
  const HRESULT unmappable = object->CheckUpload(nullptr, u"http://other.example/?q", u"");
  platform::text::SetAnsiCodePage(page);
  EXPECT_EQ(accented, S_OK);
  EXPECT_EQ(unmappable, S_FALSE);
}

TEST_F(LabelSecurityTest, TargetsWithoutNetworkAreAlwaysAllowed) {
  auto object = NewObject();
  object->SetLevel(2);
  // The first argument tells whether the target uses the network. With false the upload is allowed
  // even at High with an empty site list; with true the same empty list refuses it.
  EXPECT_EQ(object->CheckUploadTarget(false, u"file:///tmp/label.txt", u""), S_OK);
  EXPECT_EQ(object->CheckUploadTarget(true, u"http://elsewhere.example/", u""), S_FALSE);
  EXPECT_EQ(ProtocolUsesNetwork("file:///tmp/x"), false);
  EXPECT_EQ(ProtocolUsesNetwork("HTTPS://a.example/"), true);
  // There are three outcomes: yes, no, and no value at all for text without a scheme, which must
  // not be mistaken for "no network".
  EXPECT_EQ(ProtocolUsesNetwork("trusted.example"), std::nullopt);
}

TEST_F(LabelSecurityTest, EditorListsAddsRemovesAndWritesTheMachineList) {
  // Stored out of order on purpose. The dialog has to show a before b, and the list it writes back
  // is sorted too.
  WriteSites(HKEY_LOCAL_MACHINE, {u"http://b.example", u"http://a.example"});
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrivilegedSitesDialog)
                                  .SetText(kIdcSitesEdit, u"HTTP://A.EXAMPLE")
                                  .Click(kIdcSitesAdd)  // differs only in case: 10032
                                  .SetText(kIdcSitesEdit, u"file:///tmp")
                                  .Click(kIdcSitesAdd)  // no network: 10030
                                  .SetText(kIdcSitesEdit, u"http://c.example")
                                  .Click(kIdcSitesAdd)
                                  .Select(kIdcSitesList, 1)  // the sorted list: a, b, c
                                  .Click(kIdcSitesRemove)
                                  .Press(IDOK));
  // One answer for each Add that is turned down, in the order of the clicks: first the duplicate,
  // then the address without network.
  scripted::QueueMessageBoxAnswer(IDOK);
  scripted::QueueMessageBoxAnswer(IDOK);
  auto object = NewObject();
  EXPECT_EQ(object->EditPrivilegedSites(nullptr), S_OK);
  const auto asked = scripted::TakeAsked();
  // The dialog opened first and is entry 0; the two message boxes appeared while it was open and
  // follow as 1 and 2.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].kind, scripted::AskedQuestion::Kind::MessageBox);
  EXPECT_EQ(asked[1].text, FindErrorText(kErrEntryExists));
  EXPECT_EQ(asked[1].caption, u"test_label_control");  // the program's name
  EXPECT_EQ(asked[2].text, FindErrorText(kErrProtocolNoNetwork));
  const auto& dialog = asked[0];
  EXPECT_TRUE(dialog.answered) << dialog.failure;
  EXPECT_EQ(dialog.caption, u"Privileged sites");
  EXPECT_EQ(dialog.initialFields.Items(kIdcSitesList),
            (std::vector<std::u16string>{u"http://a.example", u"http://b.example"}));
  // Removing an entry puts its text back into the edit field, so it can be corrected and added
  // again.
  EXPECT_EQ(dialog.answeredFields.Text(kIdcSitesEdit), u"http://b.example");  // the removed one
  // ReadSites stops at a gap, so this also shows that the remaining sites were renumbered to 0 and
  // 1 after b was removed.
  EXPECT_EQ(ReadSites(HKEY_LOCAL_MACHINE),
            (std::vector<std::u16string>{u"http://a.example", u"http://c.example"}));
  EXPECT_TRUE(ReadSites(HKEY_CURRENT_USER).empty());
}

TEST_F(LabelSecurityTest, EditorWritesOnlyOnClose) {
  WriteSites(HKEY_LOCAL_MACHINE, {u"http://a.example"});
  // The answer ends without Close: the dialog goes without writing.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrivilegedSitesDialog)
                                  .SetText(kIdcSitesEdit, u"http://c.example")
                                  .Click(kIdcSitesAdd));
  // Called directly, without a security object: the editor works on the registry alone.
  RunPrivilegedSitesDialog(nullptr);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  // The script ran out before a button closed the dialog, so the question counts as unanswered,
  // even though the Add had been carried out.
  EXPECT_FALSE(asked[0].answered);
  EXPECT_EQ(ReadSites(HKEY_LOCAL_MACHINE), (std::vector<std::u16string>{u"http://a.example"}));
}

TEST_F(LabelSecurityTest, EditorUsesTheUserListWhenTheMachineRootIsReadOnly) {
  // The two roots hold different sites, so the list shown in the dialog tells which root was read.
  WriteSites(HKEY_LOCAL_MACHINE, {u"http://machine.example"});
  WriteSites(HKEY_CURRENT_USER, {u"http://user.example"});
  RegistrySetMachineReadOnlyForTesting(true);
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrivilegedSitesDialog)
                                  .SetText(kIdcSitesEdit, u"http://new.example")
                                  .Click(kIdcSitesAdd)
                                  .Press(IDOK));
  RunPrivilegedSitesDialog(nullptr);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initialFields.Items(kIdcSitesList),
            (std::vector<std::u16string>{u"http://user.example"}));
  EXPECT_EQ(ReadSites(HKEY_CURRENT_USER),
            (std::vector<std::u16string>{u"http://new.example", u"http://user.example"}));
  // The machine list must be neither shown nor changed. The new site ends up in the user key only,
  // sorted before the one already there.
  EXPECT_EQ(ReadSites(HKEY_LOCAL_MACHINE), (std::vector<std::u16string>{u"http://machine.example"}));
}

}  // namespace
