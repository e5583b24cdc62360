// The browser's dialogs as a user first sees them: every text, check box, button and group box
// title shown whole in its control, and the focus where Enter does what the dialog is for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/dialogs.h"
#include "browser/registration.h"
#include "browser/save_label_dialog.h"
#include "browser/upload.h"
#include "platform/com/variant.h"
#include "platform/ui/dialog.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/theme_icons.h"

namespace {

namespace scripted = platform::ui::scripted;
using scripted::DialogAnswer;

std::string Utf8(const std::u16string& text) { return platform::com::Utf16ToUtf8(text); }

TEST(DialogLayout, EveryDialogShowsItsTextsWhole) {
  struct Case {
    int templateId;
    int button;  // that ends it
    std::function<INT_PTR()> run;
  };
  std::string url = "http://127.0.0.1/a.tessary", params = "?", verb = "POST", path = "a.tessary",
              folder = "/tmp";
  DWORD options = 0;
  unsigned number = 1;
  const Case cases[] = {
      {browser::dlgid::kOpenUrl, IDOK, [&] { return browser::RunOpenUrlDialog(nullptr, &url, {}); }},
      {browser::dlgid::kPrintSettings, IDCANCEL,
       [&] { return browser::RunPrintSettingsDialog(nullptr, true, &number, nullptr); }},
      {browser::dlgid::kHtmlCode, IDOK, [&] { return browser::RunHtmlCodeDialog(nullptr, "<p>"); }},
      {browser::dlgid::kAbout, IDOK, [&] { return browser::RunAboutDialog(nullptr); }},
      {browser::dlgid::kUploadLabel, IDCANCEL,
       [&] { return browser::RunUploadDialog(nullptr, &url, &params, &verb, &options); }},
      {browser::dlgid::kSaveLabel, IDCANCEL,
       [&] { return browser::RunSaveLabelDialog(nullptr, &path, &folder, &options); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId);
    scripted::Reset();
    scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(c.templateId).Press(c.button));
    EXPECT_EQ(c.run(), c.button);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    for (const std::u16string& cut : asked[0].initialFields.CutTexts())
      ADD_FAILURE() << "cut: \"" << Utf8(cut) << "\"";
    // Enter does what the dialog is for: Proceed prints, not Page settings.
    if (c.templateId == browser::dlgid::kPrintSettings) {
      EXPECT_EQ(asked[0].initialFields.Focused(), IDOK);
    }
  }
  scripted::Reset();
}

// The About box draws the program's icon, which the build ships beside the program.
TEST(DialogLayout, AboutDrawsTheProgramsIcon) {
  platform::ui::SetImageIcon(browser::dlgid::kProgramIcon, browser::ProgramIconPath(TESSVIEW_PATH));
  platform::ui::DialogTemplate about = browser::DialogTemplateById(browser::dlgid::kAbout);
  about.style |= WS_VISIBLE;
  HWND dialog = CreateDialogIndirectParam(nullptr, &about, nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  scripted::ProcessPendingEvents();
  const scripted::WindowImage image = scripted::RenderWindow(dialog);
  const COLORREF face = image.Pixel(1, 1);
  RECT place{10, 10, 30, 30};
  MapDialogRect(dialog, &place);
  int ink = 0;
  for (int y = place.top; y < place.bottom; ++y)
    for (int x = place.left; x < place.right; ++x) ink += image.Pixel(x, y) != face;
  EXPECT_GT(ink, 100);
  DestroyWindow(dialog);
}

}  // namespace
