// ChooseColor answered by the scripted answerer: a typed colour with OK, Cancel, and no answer.
#include "platform/ui/color_dialog.h"

#include <gtest/gtest.h>

#include "platform/ui/scripted_answers.h"
#include "platform/ui/window.h"

namespace {

namespace scripted = platform::ui::scripted;

struct ColorDialogTest : ::testing::Test {
  void SetUp() override {
    IsWindow(nullptr);  // the application
    scripted::Reset();
    choose.lStructSize = sizeof(choose);
    choose.rgbResult = RGB(0x10, 0x20, 0x30);
    choose.lpCustColors = custom;
    choose.Flags = CC_ANYCOLOR | CC_FULLOPEN | CC_RGBINIT;
  }
  void TearDown() override { scripted::Reset(); }
  CHOOSECOLORW choose{};
  COLORREF custom[16] = {};
};

TEST_F(ColorDialogTest, ScriptedAnswersChooseOrCancel) {
  const struct {
    const char16_t* typed;
    int button;
    BOOL result;
    COLORREF after;
  } rows[] = {
      {u"#FF8000", IDOK, TRUE, RGB(0xFF, 0x80, 0x00)},
      {u"#00FF00", IDCANCEL, FALSE, RGB(0x10, 0x20, 0x30)},
      {nullptr, IDOK, TRUE, RGB(0x10, 0x20, 0x30)},
  };
  for (const auto& row : rows) {
    choose.rgbResult = RGB(0x10, 0x20, 0x30);
    auto answer = scripted::DialogAnswer::ForTemplate(platform::ui::kChooseColorTemplateId);
    if (row.typed != nullptr) answer.SetText(platform::ui::kChooseColorValueId, row.typed);
    scripted::QueueDialogAnswer(answer.Press(row.button));
    EXPECT_EQ(ChooseColorW(&choose), row.result);
    EXPECT_EQ(choose.rgbResult, row.after);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].answered) << asked[0].failure;
    EXPECT_EQ(asked[0].initialFields.Text(platform::ui::kChooseColorValueId), u"#102030");
  }
}

TEST_F(ColorDialogTest, WithoutAnAnswerItFailsAndIsRecorded) {
  EXPECT_EQ(ChooseColorW(&choose), FALSE);
  EXPECT_EQ(choose.rgbResult, RGB(0x10, 0x20, 0x30));
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].answered);
  EXPECT_EQ(ChooseColorW(nullptr), FALSE);
}

}  // namespace
