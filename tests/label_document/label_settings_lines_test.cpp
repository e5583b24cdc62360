#include <gtest/gtest.h>

#include <string>

#include "label_document/label_settings.h"
#include "label_document/label_settings_lines.h"
#include "label_format_test_support.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

using namespace label_document;

namespace {

using label_format_test::U;
using label_format_test::Utf8;
using platform::com::Bstr;

class SettingsLinesTest : public ::testing::Test {
 protected:
  SettingsLinesTest() {
    platform::com::SetGuidSourceForTesting(
        [] { return GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}; });
    SystemDefaults system;
    system.tickCount = 0xFFFFFFFE;  // shown signed
    system.appWorkspaceColor = 0x0C0C0C;
    system.windowTextColor = 0x080808;
    settings_.SetDefaults(system);
  }
  ~SettingsLinesTest() override { platform::com::SetGuidSourceForTesting(nullptr); }

  std::string Line(SettingsLine which) {
    Bstr out;
    EXPECT_EQ(FormatSettingsLine(which, settings_, locale_, out.Put()), S_OK);
    return out.Utf8();
  }
  // Executes the fields of "KEYWORD:fields" into the settings.
  void Read(const char* line) {
    const std::u16string text = U(line);
    const std::size_t colon = text.find(u':');
    SettingsLine which;
    ASSERT_TRUE(FindSettingsLine(Utf8(text.substr(0, colon)).c_str(), &which)) << line;
    ReadSettingsLine(which, colon == std::u16string::npos ? nullptr : text.c_str() + colon + 1,
                     settings_);
  }

  LabelSettings settings_;
  FormatLocale locale_{true};
};

TEST_F(SettingsLinesTest, DefaultsWriteTheseLines) {
  EXPECT_EQ(Line(SettingsLine::kPindrel),
            "PINDREL:1,0:,LabelUID={00000001-0002-0003-0405-060708090A0B},POST:New label -2");
  EXPECT_EQ(Line(SettingsLine::kLayout),
            "LAYOUT:12000,6000,200,200,200,200:-1,16777215,0,0,0,8388608:"
            "-1,789516,0,526344,0,8388608,1");
  EXPECT_EQ(Line(SettingsLine::kPage), "PAGE:0,0,1000,1000,1000,1000,500,500");
  EXPECT_EQ(Line(SettingsLine::kMisc), "MISC:0,1,2,0,0");
  EXPECT_EQ(Line(SettingsLine::kEdit), "EDIT:0,1,0,100,0,0");
  EXPECT_EQ(Line(SettingsLine::kTextDefaults), "TEXTDEFAULTS:1,-1,Arial,1,0,0,0,0,0");
}

TEST_F(SettingsLinesTest, ResetKeepsOnlyTheLastLoadError) {
  settings_.misc.lastLoadError = 7;
  settings_.edit.zoom = 5;
  settings_.textDefaults.fontFace = Bstr(u"Courier");
  settings_.SetDefaults(SystemDefaults{});
  EXPECT_EQ(settings_.misc.lastLoadError, 7);
  EXPECT_EQ(settings_.edit.zoom, 100);
  EXPECT_EQ(settings_.textDefaults.fontFace.Utf8(), "Arial");
  EXPECT_EQ(settings_.stock.caption.Utf8(), "New label 0");
}

TEST_F(SettingsLinesTest, EveryFieldReadsBackFromItsWrittenLine) {
  Read("PINDREL:9,9:http://x/\\Cy?a=1\\cb,P\\Q,PUT:Cap\\ston");
  Read("LAYOUT:11,12,13,14,15,16:17,18,19,20,21,22:23,24,25,26,27,28,-1");
  Read("PAGE:31,32,33,34,35,36,37,38");
  Read("MISC:3,-1,1,-1,41");
  Read("EDIT:-1,0,-1,250,-1,-1");
  Read("TEXTDEFAULTS:0,2,Times \\C\\c\\r\\nNew,204,-1,-1,-1,90,1251");
  EXPECT_EQ(settings_.transfer.dst.Utf8(), "http://x/:y?a=1,b");
  EXPECT_EQ(settings_.transfer.postParams.Utf8(), "P\"");
  EXPECT_EQ(settings_.transfer.postVerb.Utf8(), "PUT");
  EXPECT_EQ(settings_.stock.caption.Utf8(), "Cap;ton");
  EXPECT_EQ(settings_.layout.width, 11);
  EXPECT_EQ(settings_.layout.foreColor, 22u);
  EXPECT_EQ(settings_.stock.foreColor, 28u);
  EXPECT_EQ(settings_.stock.borderVisible, -1);
  EXPECT_EQ(settings_.page.labelSpacingVert, 38);
  EXPECT_EQ(settings_.data.useDataSource, -1);
  EXPECT_EQ(settings_.misc.saveFormat, 1);
  EXPECT_EQ(settings_.edit.zoom, 250);
  EXPECT_EQ(settings_.textDefaults.fontFace.Utf8(), "Times :,\r\nNew");
  EXPECT_EQ(settings_.textDefaults.codePage, 1251);

  // Writing and reading again changes nothing.
  std::string lines[6];
  for (int i = 0; i < 6; ++i) lines[i] = Line(kSettingsLineOrder[i]);
  settings_.SetDefaults(SystemDefaults{});
  for (const std::string& l : lines) Read(l.c_str());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Line(kSettingsLineOrder[i]), lines[i]);
  EXPECT_EQ(lines[5], "TEXTDEFAULTS:0,2,Times \\C\\c\\r\\nNew,204,-1,-1,-1,90,1251");
}

TEST_F(SettingsLinesTest, MissingFieldsKeepValuesButClearedTextsEmpty) {
  settings_.layout.backColor = 0x123456;
  Read("LAYOUT:1,2,3,4,5,6");
  EXPECT_EQ(settings_.layout.width, 1);
  EXPECT_EQ(settings_.layout.bottomMargin, 6);
  EXPECT_EQ(settings_.layout.backColor, 0x123456u);
  EXPECT_EQ(settings_.stock.borderVisible, TRUE);

  Read("PINDREL:1,0");
  EXPECT_EQ(settings_.transfer.dst.Length(), 0u);
  EXPECT_EQ(settings_.transfer.postVerb.Length(), 0u);
  EXPECT_EQ(settings_.stock.caption.Utf8(), "New label -2");
  Read("PINDREL:1,0:a,b,c:");
  EXPECT_EQ(settings_.stock.caption.Utf8(), "New label -2");
  Read("PINDREL:1,0:a,b,c::");
  EXPECT_EQ(settings_.stock.caption.Utf8(), "");

  Read("TEXTDEFAULTS:0,2");
  EXPECT_EQ(settings_.textDefaults.fontFace.Length(), 0u);
  EXPECT_EQ(settings_.textDefaults.charset, 1);
  Read("PAGE");
  EXPECT_EQ(settings_.page.leftMargin, 1000);
}

TEST_F(SettingsLinesTest, NumbersReadWithPercentIRulesAndFlagsIn16Bits) {
  Read("EDIT:70000,0x10,abc,017");
  EXPECT_EQ(settings_.edit.editMode, 4464);
  EXPECT_EQ(settings_.edit.showRulers, 16);
  EXPECT_EQ(settings_.edit.showScrollBars, 0);
  EXPECT_EQ(settings_.edit.zoom, 15);
  Read("LAYOUT:100,100,0,0,0,0:0,0xFFFFFF");
  EXPECT_EQ(settings_.layout.backColor, 0xFFFFFFu);
}

TEST_F(SettingsLinesTest, ValuesThatWouldDivideByZeroOrLoopAreRefused) {
  Read("EDIT:0,0,0,0");
  EXPECT_EQ(settings_.edit.zoom, 100);
  Read("EDIT:0,0,0,-5");
  EXPECT_EQ(settings_.edit.zoom, 100);
  Read("EDIT:0,0,0,abc");
  EXPECT_EQ(settings_.edit.zoom, 100);
  Read("LAYOUT:0,-1,7");
  EXPECT_EQ(settings_.layout.width, 12000);
  EXPECT_EQ(settings_.layout.height, 6000);
  EXPECT_EQ(settings_.layout.leftMargin, 7);
  Read("PAGE:0,0,0,0,0,0,-1,-500");
  EXPECT_EQ(settings_.page.labelSpacingHorz, 500);
  EXPECT_EQ(settings_.page.labelSpacingVert, 500);
  Read("PAGE:0,0,0,0,0,0,0,0");
  EXPECT_EQ(settings_.page.labelSpacingHorz, 0);
  Read("MISC:0,0,4");
  EXPECT_EQ(settings_.misc.saveFormat, 2);
  Read("MISC:0,0,0");
  EXPECT_EQ(settings_.misc.saveFormat, 2);
}

TEST(SettingsLineKeywords, MatchWithoutRegardToCaseAndNothingElse) {
  SettingsLine which;
  EXPECT_TRUE(FindSettingsLine("textdefaults", &which));
  EXPECT_EQ(which, SettingsLine::kTextDefaults);
  EXPECT_TRUE(FindSettingsLine("Pindrel", &which));
  EXPECT_EQ(which, SettingsLine::kPindrel);
  EXPECT_FALSE(FindSettingsLine(" PAGE", &which));
  EXPECT_FALSE(FindSettingsLine("PAGES", &which));
  EXPECT_FALSE(FindSettingsLine("", &which));
}

}  // namespace
