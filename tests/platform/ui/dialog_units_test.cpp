// Dialog units to pixels: base units of the dialog font, MapDialogRect's rounding, and the
// places the controls of a built dialog take.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/ui/dialog_recorder.h"

namespace {

using platform::ui::DialogBaseUnits;
using platform::ui::DialogTemplate;
namespace dlg = platform::ui::dlg;

// x * base / divisor rounded half up, for the positive values used here.
int Scale(int value, int base, int divisor) { return (2 * value * base + divisor) / (2 * divisor); }

TEST(DialogUnits, BaseUnitsFollowTheFont) {
  const SIZE sans8 = DialogBaseUnits(u"MS Sans Serif", 8);
  // The Windows dialog faces stand for DejaVu Sans.
  EXPECT_EQ(DialogBaseUnits(u"DejaVu Sans", 8), sans8);
  EXPECT_EQ(DialogBaseUnits(u"MS Shell Dlg", 8), sans8);
  // 8 points at 96 dpi ask for an 11-pixel font: a few pixels wide, a dozen or so high.
  EXPECT_GE(sans8.cx, 4);
  EXPECT_LE(sans8.cx, 9);
  EXPECT_GE(sans8.cy, 11);
  EXPECT_LE(sans8.cy, 16);
  const SIZE sans12 = DialogBaseUnits(u"MS Sans Serif", 12);
  EXPECT_GT(sans12.cx, sans8.cx);
  EXPECT_GT(sans12.cy, sans8.cy);
  // A face that is not installed falls back to a real font, never to nothing.
  const SIZE missing = DialogBaseUnits(u"No Such Face At All", 8);
  EXPECT_GT(missing.cx, 0);
  EXPECT_GT(missing.cy, 0);
}

struct FontCase {
  const char16_t* face;
  int points;
  const char* name;
};

void PrintTo(const FontCase& font, std::ostream* out) { *out << font.name; }

class DialogUnitsPlacement : public ::testing::TestWithParam<FontCase> {};

TEST_P(DialogUnitsPlacement, ControlsTakeTheirPixelRectangles) {
  DialogTemplate dialog;
  dialog.id = 900;
  dialog.caption = u"Placement";
  dialog.fontFace = GetParam().face;
  dialog.pointSize = GetParam().points;
  dialog.cx = 217;
  dialog.cy = 106;
  // Odd places on purpose: they exercise the rounding of halves.
  dialog.items = {
      dlg::DefPushButton(u"OK", IDOK, 160, 55, 50, 14),
      dlg::PushButton(u"Use default", IDCANCEL, 105, 55, 50, 14),
      dlg::LText(u"...", 11012, 5, 5, 205, 20),
      dlg::EditText(11013, 5, 30, 160, 12),
      dlg::PushButton(u"&Select ...", 11014, 165, 30, 45, 12),
      dlg::EtchedLine(IDC_STATIC, 5, 75, 205, 1),
      dlg::CheckBox(u"Check", 30, 3, 87, 61, 9),
      dlg::ProgressBar(31, 1, 97, 213, 7),
  };
  Recorder recorder;
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, RecordingProc,
                                        reinterpret_cast<LPARAM>(&recorder));
  ASSERT_NE(hwnd, nullptr);
  const SIZE units = DialogBaseUnits(GetParam().face, GetParam().points);

  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client, (RECT{0, 0, Scale(217, units.cx, 4), Scale(106, units.cy, 8)}));

  for (const auto& item : dialog.items) {
    if (item.id == IDC_STATIC) continue;
    SCOPED_TRACE(item.id);
    RECT expected{Scale(item.x, units.cx, 4), Scale(item.y, units.cy, 8),
                  Scale(item.x + item.cx, units.cx, 4), Scale(item.y + item.cy, units.cy, 8)};
    RECT mapped{item.x, item.y, item.x + item.cx, item.y + item.cy};
    ASSERT_TRUE(MapDialogRect(hwnd, &mapped));
    EXPECT_EQ(mapped, expected);

    RECT frame{};
    ASSERT_TRUE(GetWindowRect(GetDlgItem(hwnd, item.id), &frame));
    POINT topLeft{frame.left, frame.top};
    POINT bottomRight{frame.right, frame.bottom};
    ASSERT_TRUE(ScreenToClient(hwnd, &topLeft));
    ASSERT_TRUE(ScreenToClient(hwnd, &bottomRight));
    EXPECT_EQ((RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}), expected);
  }
  EXPECT_TRUE(DestroyWindow(hwnd));
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogUnitsPlacement,
                         ::testing::Values(FontCase{u"MS Sans Serif", 8, "MsSansSerif8"},
                                           FontCase{u"MS Sans Serif", 10, "MsSansSerif10"},
                                           FontCase{u"DejaVu Sans", 14, "DejaVuSans14"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogUnits, TemplateWithoutSetFontUsesTheSystemDialogFont) {
  DialogTemplate dialog;
  dialog.style &= ~DS_SETFONT;
  dialog.fontFace = u"DejaVu Sans";
  dialog.pointSize = 30;  // ignored without DS_SETFONT
  dialog.cx = 100;
  dialog.cy = 40;
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_NE(hwnd, nullptr);
  const SIZE units = DialogBaseUnits(u"MS Shell Dlg", 8);
  RECT rect{0, 0, 100, 40};
  ASSERT_TRUE(MapDialogRect(hwnd, &rect));
  EXPECT_EQ(rect, (RECT{0, 0, Scale(100, units.cx, 4), Scale(40, units.cy, 8)}));
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(MapDialogRect(hwnd, &rect));
}

}  // namespace
