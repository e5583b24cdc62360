// Message boxes answered by script: the result must be one of the box's buttons, and the
// caption and text shown are recorded.
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/code_page.h"
#include "platform/ui/scripted_answers.h"

namespace {

namespace scripted = platform::ui::scripted;

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
  void TearDown() override { scripted::Reset(); }
};

TEST_F(MessageBoxes, TheAnswerIsReturnedWhenTheBoxOffersIt) {
  struct Case {
    UINT type;
    int answer;
    int expected;
  };
  const Case cases[] = {
      {MB_OK, IDOK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL, IDCANCEL},
      {MB_YESNO, IDYES, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO, IDNO},
      {MB_YESNOCANCEL | MB_ICONWARNING, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDIGNORE, IDIGNORE},
      {MB_RETRYCANCEL, IDRETRY, IDRETRY},
      // Buttons the box does not have.
      {MB_OK, IDYES, 0},
      {MB_YESNO, IDCANCEL, 0},
      {MB_OKCANCEL, IDNO, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " answered " + std::to_string(c.answer));
    scripted::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Question", c.type), c.expected);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, scripted::AskedQuestion::Kind::MessageBox);
    EXPECT_EQ(asked[0].type, c.type);
    EXPECT_EQ(asked[0].answered, c.expected != 0);
    EXPECT_EQ(asked[0].result, c.expected);
    EXPECT_EQ(asked[0].failure.empty(), c.expected != 0);
  }
  EXPECT_EQ(scripted::PendingAnswerCount(), 0u);
}

TEST_F(MessageBoxes, CaptionAndTextAreRecordedAsShown) {
  scripted::QueueMessageBoxAnswer(IDOK);
  scripted::QueueMessageBoxAnswer(IDOK);
  scripted::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "Cannot access the system registry.", "", MB_OK), IDOK);
  // The A form reads the ANSI code page (UTF-8 by default).
  EXPECT_EQ(MessageBoxA(nullptr,
                        "Gr\xC3\xBC\xC3\x9F"
                        "e",
                        "Quorvane Installer", MB_OK),
            IDOK);
  // A null caption reads "Error".
  EXPECT_EQ(
      MessageBox(nullptr, u"Cannot create Tessary ActiveX control", nullptr, MB_OK | MB_ICONERROR),
      IDOK);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].caption, u"test_platform_ui");  // an empty caption gives the program's name
  EXPECT_EQ(asked[0].text, u"Cannot access the system registry.");
  EXPECT_EQ(asked[1].caption, u"Quorvane Installer");
  EXPECT_EQ(asked[1].text, u"Grüße");
  EXPECT_EQ(asked[2].caption, u"Error");
  EXPECT_EQ(asked[2].type, MB_OK | MB_ICONERROR);
}

TEST_F(MessageBoxes, BoxesShowTheStandardIconsOfTheDesktopTheme) {
  const struct {
    UINT type;
    const char* icon;
  } cases[] = {
      {MB_OK | MB_ICONERROR, "dialog-error"},       {MB_YESNO | MB_ICONQUESTION, "dialog-question"},
      {MB_OK | MB_ICONWARNING, "dialog-warning"},   {MB_OK | MB_ICONINFORMATION, "dialog-information"},
      {MB_OK, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    scripted::QueueMessageBoxAnswer((c.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK);
    MessageBoxW(nullptr, u"Text", u"Caption", c.type);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    // Recorded only when the theme has the picture: the box is never left with an empty space.
    EXPECT_EQ(asked[0].icon, c.icon);
  }
}

TEST_F(MessageBoxes, AnUnansweredBoxFailsAndADialogAnswerIsNotTaken) {
  EXPECT_EQ(MessageBoxW(nullptr, u"Proceed?", u"Question", MB_YESNO), 0);
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(101).Press(IDOK));
  EXPECT_EQ(MessageBoxW(nullptr, u"Proceed?", u"Question", MB_YESNO), 0);
  EXPECT_EQ(scripted::PendingAnswerCount(), 1u);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].failure.find("no answer"), std::string::npos) << asked[0].failure;
  EXPECT_NE(asked[1].failure.find("101"), std::string::npos) << asked[1].failure;
  EXPECT_EQ(asked[1].text, u"Proceed?");
}

TEST_F(MessageBoxes, MessageBeepSucceeds) { EXPECT_TRUE(MessageBeep(MB_ICONASTERISK)); }

}  // namespace
