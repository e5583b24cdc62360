/*
 * Checks the installer's table of user-visible texts: its key rows, the built-in defaults, the
 * overrides from a configuration section, and the filling of markers. A text is looked up by
 * number, and the first fetch keeps what it found, so overrides have to be loaded before a text is
 * used. The table is one instance for the process, which is why the fixture clears it around each
 * test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "datatree/section.h"
#include "installer/text_table.h"

namespace {

using namespace installer;

class TextTableTest : public ::testing::Test {
 protected:
  void SetUp() override { TextTable::Instance().ClearForTesting(); }
  void TearDown() override { TextTable::Instance().ClearForTesting(); }
  TextTable& table = TextTable::Instance();
};

TEST_F(TextTableTest, TheKeyTableHasItsSeventyTwoRowsAndDefaults) {
  ASSERT_EQ(TextKeyCount(), 72u);
  std::set<std::string> keys;
  std::set<unsigned> ids;
  for (std::size_t i = 0; i < TextKeyCount(); ++i) {
    keys.insert(TextKeys()[i].key);
    ids.insert(TextKeys()[i].id);
  }
  EXPECT_EQ(keys.size(), 72u);
  EXPECT_EQ(ids.size(), 72u);
  // 1042 has a default text but no key, so a configuration section has no name by which to replace
  // it.
  EXPECT_EQ(ids.count(1042), 0u);
  EXPECT_STREQ(TextKeys()[0].key, "WelcomeTitle");
  EXPECT_EQ(TextKeys()[71].id, 1063u);
  for (unsigned id = 1001; id <= 1063; ++id) EXPECT_NE(DefaultText(id), nullptr) << id;
  for (unsigned id : {6u, 7u, 11007u, 11008u, 101u, 11000u, 11020u, 11014u, 1u, 1100u})
    EXPECT_EQ(DefaultText(id), nullptr) << id;
  EXPECT_STREQ(table.GetText(1042), "Error");
  EXPECT_STREQ(table.GetText(1002), "Installation finished successfuly!");
}

TEST_F(TextTableTest, OverridesReplaceOnlyKnownNonEmptyKeys) {
  datatree::Section texts("TEXTS");
  // An empty value counts as no override, so the default of WelcomeQuestion stays in force.
  texts.SetString("WelcomeQuestion", "");
  texts.SetString("NoSuchKey", "ignored");
  texts.SetString("farewelltext", "All set.");
  texts.SetString("PleaseWait", "Einen Moment...");
  EXPECT_FALSE(table.LoadOverrides(datatree::EmptySection()));
  EXPECT_FALSE(table.HasText(11000));
  EXPECT_TRUE(table.LoadOverrides(&texts));
  EXPECT_TRUE(table.HasText(11000));
  EXPECT_STREQ(table.GetText(11000), "Einen Moment...");
  EXPECT_STREQ(table.GetText(1002), "All set.");
  EXPECT_EQ(std::string(table.GetText(1010)), DefaultText(1010));
  // 1042 has a default, yet nothing has fetched or overridden it here, and HasText reports only
  // what the table already holds.
  EXPECT_FALSE(table.HasText(1042));
}

TEST_F(TextTableTest, MissingTextsAreNullAndNeverCached) {
  EXPECT_EQ(table.GetText(4242), nullptr);
  // Asked twice so that a first miss which left an entry behind would show.
  EXPECT_EQ(table.GetText(4242), nullptr);
  EXPECT_FALSE(table.HasText(4242));
  label_document::AnsiString copy = table.GetTextCopy(4242);
  EXPECT_EQ(copy.GetState(), label_document::AnsiString::kMissingResource);
  EXPECT_EQ(copy.GetText(), nullptr);
  EXPECT_STREQ(table.GetTextCopy(1041).GetText(), "Warning");
  // The copy above went through the table, so the default is now held there.
  EXPECT_TRUE(table.HasText(1041));
}

TEST_F(TextTableTest, AnEarlierFetchWinsOverALaterOverride) {
  // This fetch stores the default, and the later load does not displace it.
  EXPECT_STREQ(table.GetText(1001), DefaultText(1001));
  datatree::Section texts("TEXTS");
  texts.SetString("TermWarn", "Stop?");
  table.LoadOverrides(&texts);
  EXPECT_STREQ(table.GetText(1001), DefaultText(1001));
}

TEST_F(TextTableTest, OverrideMarkersAreSubstitutedNeverFormatted) {
  datatree::Section texts("TEXTS");
  texts.SetString("CreateDirError", "Cannot create %s (%d%%, %n, %s)");
  texts.SetString("CopyFileError", "Copy failed");
  texts.SetString("RegisterError", "Register %s failed: ");
  table.LoadOverrides(&texts);
  // The default has one marker: only the first %s is filled; the rest stays as written.
  EXPECT_EQ(table.Format(text_id::kCreateDirError, {"/opt/a%sb", "extra"}),
            "Cannot create /opt/a%sb (%d%%, %n, %s)");
  EXPECT_EQ(table.Format(text_id::kCopyFileError, {"/x"}), "Copy failed");
  // A default without markers takes no argument at all.
  EXPECT_EQ(table.Format(text_id::kRegisterError, {"/x"}), "Register %s failed: ");
  EXPECT_EQ(table.Format(text_id::kCantOpenFile, {"a b"}), "Cannot open file: a b");
  EXPECT_EQ(table.Format(4242, {"x"}), "");
  // The first marker takes the only argument, the second stays as written, and so does the lone
  // percent sign at the end.
  EXPECT_EQ(SubstituteMarkers("%s%s%", 5, {"1"}), "1%s%");
}

}  // namespace
