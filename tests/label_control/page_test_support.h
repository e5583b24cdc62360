#pragma once
// Driving property pages in a real modeless frame on the offscreen platform: the frame and its
// page, what the page's controls show, a user's clicks and choices, the scripted colour dialog,
// and pictures of the frame for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_control/pindrel.h"
#include "label_control/property_page_table.h"
#include "platform/com/property_page.h"
#include "platform/dispatch/class_factory.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window.h"
#include "tests/label_control/pindrel_test_support.h"

class QWidget;

namespace page_test {

using namespace pindrel_test;

// The text of a dialog control.
std::u16string Text(HWND dialog, int id);
// The chosen row of a drop-down list, "<none>" when none is.
std::u16string ComboText(HWND dialog, int id);
// Every row of a list box or drop-down list, read with the messages given.
std::vector<std::u16string> Rows(HWND dialog, int id, UINT countMessage, UINT textMessage);
std::vector<std::u16string> ListRows(HWND dialog, int id);
std::vector<std::u16string> ComboRows(HWND dialog, int id);

// A user's choice of a row in a drop-down list or a list box: the row, then the notification.
void Choose(HWND dialog, int id, int row);
void ChooseInList(HWND dialog, int id, int row);
void Click(HWND dialog, int id);

// A flag property that must read as a boolean.
bool Flag(IDispatch* object, const char16_t* name);
std::u16string Digits(LONG value);

// Answers the next colour dialog: a colour typed and OK, or Cancel.
void AnswerColor(const char16_t* typed);

// The page table's row of that name, nullptr when there is none.
const label_control::PropertyPageClass* PageClassNamed(const char16_t* name);
// Frees the texts GetPageInfo gave.
void FreePageInfo(PROPPAGEINFO& info);

// Saves the widget's picture to page_pictures/ under the test's working directory.
void SavePicture(QWidget* widget, const std::string& name);

// One page at a time in a modeless frame on the objects.
class PageFrame {
 public:
  // Closes the frame open before, opens a frame with the page the function creates; the page
  // window.
  HWND Open(platform::com::CreateInstanceFunction create, std::vector<IUnknown*> objects);
  void CloseFrame();
  // Presses a button of the frame (OK, Cancel, Apply).
  void Press(int id);
  // Presses OK on a value an object refuses: the frame stays open with the page dirty, and one
  // message box of that caption says why; its text in *text.
  void PressOkRefused(const std::u16string& caption, std::u16string* text);
  void SavePicture(const std::string& name);
  static void SavePicture(QWidget* widget, const std::string& name) {
    page_test::SavePicture(widget, name);
  }

  const char16_t* caption = u"Element";  // of the frames; a fixture may name its own
  ComPtr<IPropertyPage> page;
  HWND frame = nullptr;
};

// A control made in this process, with the scripted answerer reset around each test.
template <class Base = ::testing::Test>
class ControlPageTest : public Base, public PageFrame {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (::testing::Test::HasFatalFailure()) return;
    RegisterTypeLibrary();
    IsWindow(nullptr);  // the application
    platform::ui::scripted::Reset();
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()),
              S_OK);
  }
  void TearDown() override {
    CloseFrame();
    platform::ui::scripted::Reset();
    Base::TearDown();
  }
  ComPtr<IDispatch> Create(LONG type, const char16_t* name) {
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(name)});
    EXPECT_EQ(c.hr, S_OK);
    return c.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(c.result.pdispVal) : ComPtr<IDispatch>();
  }

  ComPtr<IDispatch> control;
};

}  // namespace page_test
