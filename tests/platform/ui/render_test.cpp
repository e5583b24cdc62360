// A real dialog drawn offscreen: every control shows up at the pixel rectangle its dialog units
// give, on the dialog's plain face.
#include <gtest/gtest.h>

#include "platform/ui/dialog.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/theme_icons.h"

namespace {

using platform::ui::DialogTemplate;
namespace dlg = platform::ui::dlg;
namespace scripted = platform::ui::scripted;

TEST(RenderedDialog, ControlsAppearAtTheirPixelRectangles) {
  DialogTemplate dialog;
  dialog.id = 104;
  dialog.caption = u"HTML Representation";
  dialog.style |= WS_VISIBLE;
  dialog.cx = 200;
  dialog.cy = 120;
  dialog.items = {
      dlg::EditText(1004, 10, 10, 120, 40, ES_MULTILINE | WS_VSCROLL),
      dlg::ListBox(1022, 140, 10, 50, 40),
      dlg::CheckBox(u"Images", 1014, 10, 60, 60, 10),
      dlg::DefPushButton(u"OK", IDOK, 140, 96, 50, 14),
  };
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_NE(hwnd, nullptr);
  SendDlgItemMessageW(hwnd, 1022, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"entry"));
  scripted::ProcessPendingEvents();

  const scripted::WindowImage image = scripted::RenderWindow(hwnd);
  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  ASSERT_EQ(image.width, client.right);
  ASSERT_EQ(image.height, client.bottom);
  const COLORREF face = image.Pixel(1, 1);

  for (const auto& item : dialog.items) {
    SCOPED_TRACE(item.id);
    RECT rect{item.x, item.y, item.x + item.cx, item.y + item.cy};
    ASSERT_TRUE(MapDialogRect(hwnd, &rect));
    // A ring two pixels outside the control is the dialog's face.
    for (int x = rect.left - 2; x <= rect.right + 1; ++x) {
      EXPECT_EQ(image.Pixel(x, rect.top - 2), face) << x;
      EXPECT_EQ(image.Pixel(x, rect.bottom + 1), face) << x;
    }
    for (int y = rect.top - 2; y <= rect.bottom + 1; ++y) {
      EXPECT_EQ(image.Pixel(rect.left - 2, y), face) << y;
      EXPECT_EQ(image.Pixel(rect.right + 1, y), face) << y;
    }
    // Inside, the dialog shows what the control draws by itself, and that is not empty face.
    const scripted::WindowImage control = scripted::RenderWindow(GetDlgItem(hwnd, item.id));
    ASSERT_EQ(control.width, rect.right - rect.left);
    ASSERT_EQ(control.height, rect.bottom - rect.top);
    int differing = 0;
    int drawn = 0;
    for (int y = 3; y < control.height - 3; ++y) {
      for (int x = 3; x < control.width - 3; ++x) {
        if (image.Pixel(rect.left + x, rect.top + y) != control.Pixel(x, y)) ++differing;
        if (control.Pixel(x, y) != face) ++drawn;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 0);
  }
  // The edit's writing area is white, as an editable edit's is.
  RECT edit{10, 10, 130, 50};
  MapDialogRect(hwnd, &edit);
  EXPECT_EQ(image.Pixel(edit.left + 10, edit.bottom - 5), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(scripted::RenderWindow(hwnd).pixels.empty());
}

TEST(RenderedDialog, AGroupBoxFramesTheControlsALineBelowItsTop) {
  // As the upload dialog lays out its options: the box at 60, its check boxes at 71.
  DialogTemplate dialog;
  dialog.id = 108;
  dialog.caption = u"Upload label";
  dialog.style |= WS_VISIBLE;
  dialog.cx = 200;
  dialog.cy = 60;
  dialog.items = {
      dlg::GroupBox(u"Upload also the", 1013, 7, 10, 186, 26),
      dlg::CheckBox(u"Images", 1014, 14, 21, 40, 10),
  };
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_NE(hwnd, nullptr);
  scripted::ProcessPendingEvents();
  const scripted::WindowImage image = scripted::RenderWindow(hwnd);
  const COLORREF face = image.Pixel(1, 1);
  RECT box{7, 10, 193, 36}, check{14, 21, 54, 31};
  MapDialogRect(hwnd, &box);
  MapDialogRect(hwnd, &check);
  // The frame's top line, found down the box's right part (clear of the title).
  const int x = box.right - 4;
  int line = -1;
  for (int y = box.top; y < box.bottom && line < 0; ++y)
    if (image.Pixel(x, y) != face) line = y;
  ASSERT_GE(line, 0);
  EXPECT_LE(line + 3, check.top) << "the frame's top runs through the check box";
  // The title stands on the line: the frame is open under it.
  int titleInk = 0;
  for (int y = box.top; y < line + 3; ++y)
    for (int tx = box.left + 12; tx < box.left + 40; ++tx) titleInk += image.Pixel(tx, y) != face;
  EXPECT_GT(titleInk, 0);
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(RenderedDialog, StandardIconsShowTheDesktopThemesPictures) {
  DialogTemplate dialog;
  dialog.id = 109;
  dialog.caption = u"Icons";
  dialog.style |= WS_VISIBLE;
  dialog.cx = 200;
  dialog.cy = 40;
  const int images[] = {platform::ui::kIconQuestion, platform::ui::kIconInformation,
                        platform::ui::kIconWarning,  platform::ui::kIconError,
                        platform::ui::kIconShield,   4711};  // the last names no picture
  for (int i = 0; i < 6; ++i)
    dialog.items.push_back(dlg::Icon(images[i], 1100 + i, 5 + 30 * i, 5, 20, 20));
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_NE(hwnd, nullptr);
  scripted::ProcessPendingEvents();
  const scripted::WindowImage image = scripted::RenderWindow(hwnd);
  const COLORREF face = image.Pixel(1, 1);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(images[i]);
    RECT place{5 + 30 * i, 5, 25 + 30 * i, 25};
    MapDialogRect(hwnd, &place);
    int ink = 0;
    for (int y = place.top; y < place.bottom; ++y)
      for (int x = place.left; x < place.right; ++x) ink += image.Pixel(x, y) != face;
    if (i < 5) {
      EXPECT_GT(ink, 100);  // a picture, not an empty space
    } else {
      EXPECT_EQ(ink, 0);
    }
  }
  EXPECT_TRUE(DestroyWindow(hwnd));
}

}  // namespace
