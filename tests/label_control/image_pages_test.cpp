// The image pages (Size on the label, Image type, Size adjustment, Transformations) on real
// image and text block elements in a real frame on the offscreen platform, with pictures
// loaded from PNG files the tests write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "label_control/pindrel.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "label_document/element_object.h"
#include "label_document/error_report.h"
#include "label_document/image_element.h"
#include "platform/com/property_pages.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/image/picture.h"
#include "platform/net/transfer_callbacks.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window.h"
#include "tests/label_control/page_test_support.h"
#include "tests/label_control/pindrel_test_support.h"

using namespace label_document;

namespace {

namespace fs = std::filesystem;
namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;
using namespace pindrel_test;
using namespace page_test;
using platform::image::MakePixel;
using platform::image::Picture;

// Control ids of the pages.
constexpr int kSizeWidth = 338, kSizeHeight = 339, kSizeUnits = 1101, kImageTypeList = 373,
              kStretch = 367, kOverflowWidth = 368, kOverflowHeight = 369;
// Both constant groups contain 338: kSizeWidth and kApplyAndClear sit on different pages. An id is
// therefore only meaningful together with the page window it is looked up in.
constexpr int kResizeWidth = 317, kResizeHeight = 318, kMirror = 319, kFlip = 320, kRotate = 321,
              kGray = 322, kNegative = 323, kDither = 324, kGamma = 325, kNoise = 326,
              kThreshold = 327, kBrightness = 328, kContrast = 329, kEffect = 330, kHue = 331,
              kSaturation = 332, kRed = 333, kGreen = 334, kBlue = 335, kClearAll = 336,
              kApplyAndClear = 338;

// The number properties of Transformations with their edits and cleared values.
const struct {
  // Row order matters to the fill test, which hands out 11, 12, 13, 14 and so on down this table
  // and later expects 14 in TransNoise, the fourth row.
  const char16_t* property;
  int edit;
  // What the edit shows after Clear all and what the element holds after OK. The Clear all test
  // turns it into text by choosing between "0" and "-1" only, so a row with a third value needs
  // that expectation extended.
  LONG cleared;
} kNumbers[] = {
    {u"TransResizeWidth", kResizeWidth, 0},  {u"TransResizeHeight", kResizeHeight, 0},
    {u"TransGamma", kGamma, 0},              {u"TransNoise", kNoise, 0},
    {u"TransThreshold", kThreshold, -1},     {u"TransBrightness", kBrightness, 0},
    {u"TransContrast", kContrast, 0},        {u"TransColorizeEffect", kEffect, 0},
    {u"TransColorizeHue", kHue, 0},          {u"TransColorizeSat", kSaturation, 0},
    {u"TransRedAdjust", kRed, 0},            {u"TransGreenAdjust", kGreen, 0},
    {u"TransBlueAdjust", kBlue, 0},
};
// Only the check boxes. TransRotate and TransDither are combo boxes with several rows, so the
// tests handle them by name next to this table.
const struct {
  const char16_t* property;
  int box;
} kFlags[] = {{u"TransMirror", kMirror},
              {u"TransFlip", kFlip},
              {u"TransGray", kGray},
              {u"TransNegative", kNegative}};

// An unchecked downcast that takes no reference: the element must have been created as
// kElementImage, never as a text block, and the caller's ComPtr must outlive the returned pointer.
PDImage* AsImage(IDispatch* element) {
  return static_cast<PDImage*>(static_cast<IPDImage*>(element));
}

// A 4 x 2 picture: its left half in one colour, its right half in another.
void WritePng(const fs::path& file, platform::image::Pixel left, platform::image::Pixel right) {
  // The ASSERT macros return from this helper only. After a failure here the calling test is
  // marked failed but keeps running.
  Picture picture;
  // Pixels go row by row, so the first four make the top row and the last four the bottom row.
  // Both rows are equal, which leaves only the left-right order to tell apart when drawn.
  ASSERT_TRUE(picture.Assign(4, 2, {left, left, right, right, left, left, right, right}));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(picture.Encode(platform::image::kImagePng, bytes)) << picture.LastError();
  // Truncating replaces a file of the same name, which lets a test swap the picture while Src
  // stays as it is. The stream closes at the end of the function, so the bytes are written out
  // before a caller starts a load.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The element drawn at 10 pixels a millimetre (it is placed at 0, 0 and 4 x 2 mm large): the
// colours at the middle of its left and of its right half.
std::pair<COLORREF, COLORREF> DrawnHalves(IDispatch* element) {
  // 254 dots per inch divided by 25.4 mm gives 10 pixels a millimetre, so the bitmap covers 6 x 4
  // mm and the element takes up its top left 40 x 20 pixels.
  platform::gdi::ImageDC image(60, 40, 254, 254);
  // No test expects this grey, so an element that draws nothing shows up as a wrong colour rather
  // than as a chance match.
  image.Clear(RGB(128, 128, 128));
  // MM_HIMETRIC counts in hundredths of a millimetre with y growing upwards, hence the negative
  // bottom edge of the label rectangle below.
  SetMapMode(&image, MM_HIMETRIC);
  const RECT label{0, 0, 6000, -4000};
  EXPECT_EQ(AsImage(element)->Draw(&image, label, 100), S_OK);
  // The left half spans x 0 to 19 and the right half 20 to 39. Sampling at x 10 and 30, y 10,
  // stays clear of the edges, where scaling could blend colours.
  return {image.Pixel(10, 10), image.Pixel(30, 10)};
}

// Adds picture files to the page tests: each test gets a directory of its own, and LoadedImage
// puts a two-coloured PNG there and loads it through Src. The control, page and frame used by the
// tests are inherited.
class ImagePagesTest : public page_test::ControlPageTest<> {
 protected:
  ImagePagesTest() { caption = u"Image"; }
  void SetUp() override {
    ControlPageTest::SetUp();
    // The process id and the test name together keep tests that run at the same time in separate
    // processes from deleting or overwriting each other's pictures.
    dir = fs::temp_directory_path() /
          ("tessary-image-pages-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left behind; a directory that
    // does not exist is no error here.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The order matters: the control is released and the transfer callbacks are waited for before
    // the directory goes, because a load may still be using a file in it.
    ControlPageTest::TearDown();
    control = nullptr;
    platform::net::WaitForTransferCallbacks(20);
    // With an error code remove_all does not throw for file system errors, so a file that cannot
    // be deleted does not fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // An image at 0, 0, 4 x 2 mm, loaded from a PNG file of the test (left and right colour).
  ComPtr<IDispatch> LoadedImage(const char16_t* name, platform::image::Pixel left,
                                platform::image::Pixel right) {
    // The size is given in hundredths of a millimetre, 400 x 200 for 4 x 2 mm. DrawnHalves relies
    // on exactly this position and size for its sample points.
    ComPtr<IDispatch> e = Create(kElementImage, name);
    Put(e.Get(), u"X", Variant::I4(0));
    Put(e.Get(), u"Y", Variant::I4(0));
    Put(e.Get(), u"Width", Variant::I4(400));
    Put(e.Get(), u"Height", Variant::I4(200));
    picture = dir / (Utf8(name) + ".png");
    WritePng(picture, left, right);
    const std::u16string src = platform::com::Utf8ToUtf16("file://" + picture.string());
    // Writing Src starts the load, so the file has to be complete by now. The load finishes later,
    // while WaitLoaded pumps messages.
    EXPECT_TRUE(SUCCEEDED(Put(e.Get(), u"Src", Variant::Str(src.c_str())).hr));
    // A failed load is reported here, yet the element is still returned. A caller that checks the
    // result for null learns only that the element exists, not that its picture arrived.
    EXPECT_TRUE(WaitLoaded(e.Get()));
    return e;
  }
  bool WaitLoaded(IDispatch* e) {
    // State 1 counts as still loading, and any other state ends the wait. Call this only after the
    // step that starts a load, or the state and picture from before are what gets judged. Success
    // needs state 4 as well as a picture, so a load that ended in another state gives false.
    return PumpUntil([&] { return GetLong(e, u"ObjectState") != 1; }) &&
           GetLong(e, u"ObjectState") == 4 && AsImage(e)->Picture() != nullptr;
  }

  fs::path dir;
  // The file written by the latest LoadedImage call; a second call in the same test replaces the
  // path. The reload test writes a new original to it.
  fs::path picture;
};

TEST_F(ImagePagesTest, ImagesAndTextBlocksListThePages) {
  // The lambda returns a bool, so it can use EXPECT but not ASSERT, which needs a void function.
  const auto has = [](IDispatch* object, REFCLSID clsid) {
    ComPtr<ISpecifyPropertyPages> specify;
    EXPECT_EQ(object->QueryInterface(ISpecifyPropertyPages::kIid, specify.PutVoid()), S_OK);
    // Starting from an empty array means that a failed GetPages that leaves it untouched gives no
    // pages to walk and a null pointer, which CoTaskMemFree accepts.
    CAUUID pages{0, nullptr};
    EXPECT_EQ(specify->GetPages(&pages), S_OK);
    bool found = false;
    for (ULONG i = 0; i < pages.cElems; ++i) found = found || pages.pElems[i] == clsid;
    // GetPages hands over an array allocated with the COM task allocator, and the caller has to
    // free it.
    CoTaskMemFree(pages.pElems);
    return found;
  };
  ComPtr<IDispatch> image = Create(kElementImage, u"I");
  ComPtr<IDispatch> block = Create(kElementText, u"T");
  // Images must list all four pages, text blocks only the first. The page is looked up by dialog
  // number and then compared by class id, which is what GetPages returns.
  const struct {
    int dialog;
    bool onTextBlocks;
  } rows[] = {{342, true}, {382, false}, {376, false}, {322, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dialog);
    const auto* info = label_control::FindPropertyPageByDialog(row.dialog);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->create, nullptr);  // built
    EXPECT_TRUE(has(image.Get(), info->clsid));
    EXPECT_EQ(has(block.Get(), info->clsid), row.onTextBlocks);
  }
}

TEST_F(ImagePagesTest, SizeOnTheLabelShowsTheLastObjectAndWritesEveryOne) {
  // The unit labels expected below depend on this setting: with Units at 2 the page shows "* 0.1
  // mm" beside both edits.
  Put(GetObject(control.Get(), u"Misc").Get(), u"Units", Variant::I4(2));
  ComPtr<IDispatch> image = Create(kElementImage, u"I");
  ComPtr<IDispatch> block = Create(kElementText, u"T");
  Put(image.Get(), u"Width", Variant::I4(500));
  Put(image.Get(), u"Height", Variant::I4(300));
  Put(block.Get(), u"Width", Variant::I4(700));
  Put(block.Get(), u"Height", Variant::I4(400));
  // The block comes last in the selection, so its 700 x 400 fills the edits and not the image's
  // 500 x 300.
  HWND p = Open(&label_control::CreateImageSizePage, {image.Get(), block.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, kSizeWidth), u"700");
  EXPECT_EQ(Text(p, kSizeHeight), u"400");
  EXPECT_EQ(Text(p, kSizeUnits), u"* 0.1 mm");
  EXPECT_EQ(Text(p, kSizeUnits + 1), u"* 0.1 mm");
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("image_size.png");
  SetDlgItemTextW(p, kSizeWidth, u"800");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  // Only the width was edited, yet both edits are written to both objects: the image's height goes
  // from 300 to 400, the value shown for the block.
  for (IDispatch* object : {image.Get(), block.Get()}) {
    EXPECT_EQ(GetLong(object, u"Width"), 800);
    // Only the width was edited, but the page writes both edits to both objects.
    EXPECT_EQ(GetLong(object, u"Height"), 400);
  }
}

TEST_F(ImagePagesTest, SizeOnTheLabelKeepsTheFrameOpenWhenTheElementRefusesASize) {
  // Images and text blocks take no size below 1.
  const struct {
    LONG type;
    const char16_t* width;
  } cases[] = {{kElementImage, u"-5"}, {kElementText, u"-5"}, {kElementText, u"0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + Utf8(c.width));
    // Each round reuses the name "I", which is why the element is removed at the end of the loop.
    ComPtr<IDispatch> e = Create(c.type, u"I");
    Put(e.Get(), u"Width", Variant::I4(500));
    Put(e.Get(), u"Height", Variant::I4(300));
    HWND p = Open(&label_control::CreateImageSizePage, {e.Get()});
    ASSERT_NE(p, nullptr);
    SetDlgItemTextW(p, kSizeWidth, c.width);
    SetDlgItemTextW(p, kSizeHeight, u"250");
    std::u16string refusal;
    // The helper's own fatal failures would return only from the helper; the wrapper ends the test
    // too, so the checks below do not run on a missing refusal text.
    ASSERT_NO_FATAL_FAILURE(PressOkRefused(u"Size on the label", &refusal));
    EXPECT_NE(refusal.find(u"Width"), std::u16string::npos) << Utf8(refusal);
    // The two sizes are written independently: the refused width keeps its old 500 while the valid
    // height of 250 is stored, so a refusal does not roll the page back.
    EXPECT_EQ(GetLong(e.Get(), u"Width"), 500);
    EXPECT_EQ(GetLong(e.Get(), u"Height"), 250);  // what the element took stays
    // The refusal left the frame open, so it has to be closed before the next round opens another.
    Press(IDCANCEL);
    EXPECT_FALSE(IsWindow(frame));
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"I")});
  }
}

TEST_F(ImagePagesTest, ImageTypeShowsTheTypeAndWritesTheRow) {
  // The value selects the row with the same number, from 0 to 13, and the chosen row number is
  // what gets written: 13 shows PGX, choosing row 10 stores 10. A value of 14 is past the 14 rows,
  // so nothing is selected and an untouched page still turns it into 0.
  const struct {
    LONG value;
    const char16_t* shown;
    int chosen;  // -1: left as shown
    LONG written;
  } rows[] = {
      {4, u"PNG", -1, 4},
      {0, u"(unspecified/invalid)", 6, 6},
      {13, u"PGX", 10, 10},
      {14, u"<none>", -1, 0},  // no row: Apply writes 0
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    ComPtr<IDispatch> image = Create(kElementImage, u"Typed");
    Put(image.Get(), u"ImageType", Variant::I4(row.value));
    HWND p = Open(&label_control::CreateImageTypePage, {image.Get()});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(p, kImageTypeList, CB_GETCOUNT, 0, 0), 14);
    EXPECT_EQ(ComboText(p, kImageTypeList), row.shown);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    if (row.chosen >= 0) {
      Choose(p, kImageTypeList, row.chosen);
      EXPECT_EQ(page->IsPageDirty(), S_OK);
    }
    if (row.value == 13) SavePicture("image_type.png");
    // Apply is called directly so that the rows left as shown are written too; pressing OK on a
    // clean page would not test them.
    EXPECT_EQ(page->Apply(), S_OK);  // the frame applies dirty pages only
    DestroyWindow(frame);
    EXPECT_EQ(GetLong(image.Get(), u"ImageType"), row.written);
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Typed")});
  }
}

TEST_F(ImagePagesTest, SizeAdjustmentChecksTheRadioOfTheValueAndWritesTheChecked) {
  // Values 0, 1 and 2 belong to stretch, overflow width and overflow height in that order. The
  // value 7 matches no radio, so none is checked, and applying the untouched page replaces it with
  // 0.
  const struct {
    LONG value;
    int checked;   // 0: none
    int clicked;   // 0: none
    LONG written;
  } rows[] = {
      {0, kStretch, 0, 0},
      {1, kOverflowWidth, kOverflowHeight, 2},
      {2, kOverflowHeight, kStretch, 0},
      {7, 0, 0, 0},  // no radio: Apply writes 0
      {0, kStretch, kOverflowWidth, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    ComPtr<IDispatch> image = Create(kElementImage, u"Adjusted");
    Put(image.Get(), u"SizeAdjust", Variant::I4(row.value));
    HWND p = Open(&label_control::CreateSizeAdjustPage, {image.Get()});
    ASSERT_NE(p, nullptr);
    for (int id : {kStretch, kOverflowWidth, kOverflowHeight})
      EXPECT_EQ(IsDlgButtonChecked(p, id), id == row.checked ? BST_CHECKED : BST_UNCHECKED) << id;
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    if (row.clicked != 0) {
      Click(p, row.clicked);
      EXPECT_EQ(page->IsPageDirty(), S_OK);
      // All three radios are looked at again, because the click must also uncheck the one that was
      // set before.
      for (int id : {kStretch, kOverflowWidth, kOverflowHeight})
        EXPECT_EQ(IsDlgButtonChecked(p, id), id == row.clicked ? BST_CHECKED : BST_UNCHECKED);
    }
    if (row.value == 1) SavePicture("size_adjust.png");
    EXPECT_EQ(page->Apply(), S_OK);
    DestroyWindow(frame);
    EXPECT_EQ(GetLong(image.Get(), u"SizeAdjust"), row.written);
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Adjusted")});
  }
}

TEST_F(ImagePagesTest, TransformationsFillFromEveryPropertyAndApplyWritesThemBack) {
  ComPtr<IDispatch> image = Create(kElementImage, u"I");
  // The thirteen numbers get the distinct values 11 to 23, so two edits mixed up by the page would
  // show. Threshold and red are then overwritten with negative values to cover the sign.
  LONG value = 11;
  for (const auto& number : kNumbers) Put(image.Get(), number.property, Variant::I4(value++));
  Put(image.Get(), u"TransThreshold", Variant::I4(-1));
  Put(image.Get(), u"TransRedAdjust", Variant::I4(-200));
  Put(image.Get(), u"TransFlip", Variant::Bool(true));
  Put(image.Get(), u"TransNegative", Variant::Bool(true));
  Put(image.Get(), u"TransRotate", Variant::I4(180));
  Put(image.Get(), u"TransDither", Variant::I4(3));
  HWND p = Open(&label_control::CreateImageTransformPage, {image.Get()});
  ASSERT_NE(p, nullptr);
  for (const auto& number : kNumbers) {
    SCOPED_TRACE(Utf8(number.property));
    // Compared with what the element holds now, not with the running number, since two of the
    // properties have been overwritten since.
    const LONG held = GetLong(image.Get(), number.property);
    EXPECT_EQ(Text(p, number.edit), platform::com::Utf8ToUtf16(std::to_string(held)));
  }
  EXPECT_EQ(Text(p, kRed), u"-200");
  for (const auto& flag : kFlags)
    EXPECT_EQ(IsDlgButtonChecked(p, flag.box),
              Flag(image.Get(), flag.property) ? BST_CHECKED : BST_UNCHECKED)
        << Utf8(flag.property);
  EXPECT_EQ(ComboText(p, kRotate), u"180°");
  EXPECT_EQ(ComboText(p, kDither), u"Burkes");
  EXPECT_EQ(SendDlgItemMessageW(p, kDither, CB_GETCOUNT, 0, 0), 9);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, kApplyAndClear)));  // hidden
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, kClearAll)));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("transformations.png");

  // Every kind of control marks the page dirty; Apply writes the page's values.
  const std::vector<std::function<void()>> changes = {
      [&] { SetDlgItemTextW(p, kGamma, u"40"); },
      [&] { Click(p, kMirror); },
      [&] { Click(p, kFlip); },
      [&] { Choose(p, kRotate, 3); },
      [&] { Choose(p, kDither, 8); },
  };
  // Each round applies first to get a clean page; without that, the dirty mark of the previous
  // change would hide a control that fails to set its own. The last change is not applied in the
  // loop, so the page is still dirty when OK is pressed, as the frame needs in order to apply it.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    changes[i]();
    EXPECT_EQ(page->IsPageDirty(), S_OK);
  }
  // Written while the object holds other values: every property comes from the page.
  Put(image.Get(), u"TransNoise", Variant::I4(99));
  Put(image.Get(), u"TransGray", Variant::Bool(true));
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(image.Get(), u"TransGamma"), 40);
  EXPECT_EQ(GetLong(image.Get(), u"TransNoise"), 14);
  EXPECT_EQ(GetLong(image.Get(), u"TransThreshold"), -1);
  EXPECT_EQ(GetLong(image.Get(), u"TransRedAdjust"), -200);
  EXPECT_TRUE(Flag(image.Get(), u"TransMirror"));
  // Flip was set at the start and the click in the loop unchecked it, whereas mirror went the
  // other way.
  EXPECT_FALSE(Flag(image.Get(), u"TransFlip"));
  EXPECT_FALSE(Flag(image.Get(), u"TransGray"));
  EXPECT_TRUE(Flag(image.Get(), u"TransNegative"));
  // Row 3 of the combo box is the third quarter turn, 3 x 90 = 270 degrees.
  EXPECT_EQ(GetLong(image.Get(), u"TransRotate"), 270);
  EXPECT_EQ(GetLong(image.Get(), u"TransDither"), 8);
  EXPECT_EQ(GetText(image.Get(), u"Src"), "");  // nothing to reload
}

TEST_F(ImagePagesTest, RotateShowsTheQuarterTurnAndWritesItInDegrees) {
  // Whole turns drop out: 450 - 360 = 90, -90 + 360 = 270 and 720 gives 0, while 45 falls to 0.
  // Applying the page stores the shown angle, so merely opening and applying it turns 450 into 90.
  const struct {
    LONG value;
    const char16_t* shown;
    LONG written;
  } rows[] = {{0, u"0°", 0}, {90, u"90°", 90}, {450, u"90°", 90}, {45, u"0°", 0},
              {-90, u"270°", 270}, {720, u"0°", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    ComPtr<IDispatch> image = Create(kElementImage, u"Turned");
    Put(image.Get(), u"TransRotate", Variant::I4(row.value));
    HWND p = Open(&label_control::CreateImageTransformPage, {image.Get()});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ComboText(p, kRotate), row.shown);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(GetLong(image.Get(), u"TransRotate"), row.written);
    DestroyWindow(frame);
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Turned")});
  }
}

TEST_F(ImagePagesTest, TransformationsShowTheLastObjectAnyFlagAndBothReceiveApply) {
  ComPtr<IDispatch> a = Create(kElementImage, u"A");
  ComPtr<IDispatch> b = Create(kElementImage, u"B");
  // Only the first image is mirrored. The box must still be checked, because a flag shows as set
  // when either image has it, while numbers and combo boxes come from the last one.
  Put(a.Get(), u"TransMirror", Variant::Bool(true));
  Put(a.Get(), u"TransGamma", Variant::I4(10));
  Put(a.Get(), u"TransDither", Variant::I4(2));
  Put(b.Get(), u"TransGamma", Variant::I4(30));
  Put(b.Get(), u"TransRotate", Variant::I4(90));
  Put(b.Get(), u"TransDither", Variant::I4(5));
  HWND p = Open(&label_control::CreateImageTransformPage, {a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, kGamma), u"30");
  EXPECT_EQ(ComboText(p, kRotate), u"90°");
  EXPECT_EQ(ComboText(p, kDither), u"Jarvis-Judice-Ninke");
  EXPECT_EQ(IsDlgButtonChecked(p, kMirror), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessageW(p, kRotate, CB_GETCOUNT, 0, 0), 4);  // rows added once
  // An edit is needed to make the page dirty, otherwise OK would write nothing to the two images.
  SetDlgItemTextW(p, kNoise, u"7");
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  // Both images end up equal: A takes gamma 30, rotation 90 and dither 5 from B, and B gains A's
  // mirror flag.
  for (IDispatch* object : {a.Get(), b.Get()}) {
    EXPECT_EQ(GetLong(object, u"TransGamma"), 30);
    EXPECT_EQ(GetLong(object, u"TransNoise"), 7);
    EXPECT_EQ(GetLong(object, u"TransRotate"), 90);
    EXPECT_EQ(GetLong(object, u"TransDither"), 5);
    EXPECT_TRUE(Flag(object, u"TransMirror"));
  }
}

// Apply reloads the picture from Src and the element transforms the fresh original: applying
// again transforms once, not twice.
TEST_F(ImagePagesTest, ApplyReloadsThePictureAndTransformsTheOriginal) {
  const auto red = MakePixel(255, 0, 0), blue = MakePixel(0, 0, 255), green = MakePixel(0, 255, 0),
             white = MakePixel(255, 255, 255);
  // Mirroring swaps the halves; negating takes each channel from 255, so red 255, 0, 0 becomes 0,
  // 255, 255. Both undo themselves when done twice, so a picture transformed a second time would
  // come out as its original and fail the comparison.
  const struct {
    int box;
    COLORREF left, right;                  // drawn from red | blue
    COLORREF leftAfterNew, rightAfterNew;  // drawn from green | white
  } rows[] = {
      {kMirror, RGB(0, 0, 255), RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 255, 0)},
      {kNegative, RGB(0, 255, 255), RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 0, 0)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.box);
    ComPtr<IDispatch> image = LoadedImage(u"Pic", red, blue);
    ASSERT_TRUE(image);
    // Checks the untransformed drawing first, so that a later mismatch points to the page and not
    // to the loading.
    EXPECT_EQ(DrawnHalves(image.Get()), std::make_pair(RGB(255, 0, 0), RGB(0, 0, 255)));
    HWND p = Open(&label_control::CreateImageTransformPage, {image.Get()});
    ASSERT_NE(p, nullptr);
    Click(p, row.box);
    // The frame's Apply button keeps the frame open, so the same page can be applied again below.
    Press(ui::kPropertyFrameApplyId);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    ASSERT_TRUE(WaitLoaded(image.Get()));
    EXPECT_EQ(DrawnHalves(image.Get()), std::make_pair(row.left, row.right));

    // Applied again, over a new original in the same file.
    WritePng(picture, green, white);
    // Src has not changed, so the new colours can only appear if Apply reads the file again. With
    // mirror, green | white must come out as white | green.
    EXPECT_EQ(page->Apply(), S_OK);
    ASSERT_TRUE(WaitLoaded(image.Get()));
    EXPECT_EQ(DrawnHalves(image.Get()), std::make_pair(row.leftAfterNew, row.rightAfterNew));
    // The direct Apply left nothing to write, and closing with OK must not transform the picture
    // once more: the colours stay as they were.
    Press(IDOK);
    ASSERT_TRUE(WaitLoaded(image.Get()));
    EXPECT_EQ(DrawnHalves(image.Get()), std::make_pair(row.leftAfterNew, row.rightAfterNew));
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Pic")});
  }
}

TEST_F(ImagePagesTest, ApplyReloadsNothingForAnImageWithoutSource) {
  ComPtr<IDispatch> loaded = LoadedImage(u"Loaded", MakePixel(255, 0, 0), MakePixel(0, 0, 255));
  ComPtr<IDispatch> empty = Create(kElementImage, u"Empty");
  // Remembered before the page opens, so the later check compares with the element's own state
  // instead of a fixed number.
  const LONG emptyState = GetLong(empty.Get(), u"ObjectState");
  // The image without a source comes first, so the test also shows that skipping its reload does
  // not stop the one after it.
  HWND p = Open(&label_control::CreateImageTransformPage, {empty.Get(), loaded.Get()});
  ASSERT_NE(p, nullptr);
  Click(p, kMirror);
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(empty.Get(), u"ObjectState"), emptyState);  // no download started
  EXPECT_EQ(GetText(empty.Get(), u"Src"), "");
  EXPECT_EQ(AsImage(empty.Get())->Picture(), nullptr);
  EXPECT_TRUE(Flag(empty.Get(), u"TransMirror"));
  ASSERT_TRUE(WaitLoaded(loaded.Get()));  // the other one reloads
  EXPECT_EQ(DrawnHalves(loaded.Get()), std::make_pair(RGB(0, 0, 255), RGB(255, 0, 0)));
}

TEST_F(ImagePagesTest, ClearAllResetsTheControlsAndCancelLeavesTheImage) {
  ComPtr<IDispatch> image = Create(kElementImage, u"I");
  for (const auto& number : kNumbers) Put(image.Get(), number.property, Variant::I4(20));
  for (const auto& flag : kFlags) Put(image.Get(), flag.property, Variant::Bool(true));
  Put(image.Get(), u"TransRotate", Variant::I4(270));
  Put(image.Get(), u"TransDither", Variant::I4(4));
  // Cancel has to come first: it must leave the values at 20, which are then the starting point
  // for the OK round. The other way round, Cancel would start from an already cleared image.
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    HWND p = Open(&label_control::CreateImageTransformPage, {image.Get()});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    Click(p, kClearAll);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    for (const auto& number : kNumbers)
      EXPECT_EQ(Text(p, number.edit), number.cleared == 0 ? u"0" : u"-1") << Utf8(number.property);
    for (const auto& flag : kFlags) EXPECT_EQ(IsDlgButtonChecked(p, flag.box), BST_UNCHECKED);
    EXPECT_EQ(ComboText(p, kRotate), u"0°");
    EXPECT_EQ(ComboText(p, kDither), u"(none)");
    Press(button);
    EXPECT_FALSE(IsWindow(frame));
    // OK stores the cleared values, -1 for the threshold and 0 for the others; after Cancel the 20
    // set at the start is still there.
    for (const auto& number : kNumbers)
      EXPECT_EQ(GetLong(image.Get(), number.property), button == IDOK ? number.cleared : 20)
          << Utf8(number.property);
    for (const auto& flag : kFlags) EXPECT_EQ(Flag(image.Get(), flag.property), button != IDOK);
    EXPECT_EQ(GetLong(image.Get(), u"TransRotate"), button == IDOK ? 0 : 270);
    EXPECT_EQ(GetLong(image.Get(), u"TransDither"), button == IDOK ? 0 : 4);
  }
}

// The hidden "Apply and clear" button: the transformations applied to the picture for good.
TEST_F(ImagePagesTest, ApplyAndClearAppliesForGoodClearsAndTellsTheUser) {
  ComPtr<IDispatch> a = LoadedImage(u"A", MakePixel(255, 0, 0), MakePixel(0, 0, 255));
  ComPtr<IDispatch> b = LoadedImage(u"B", MakePixel(0, 255, 0), MakePixel(255, 255, 255));
  HWND p = Open(&label_control::CreateImageTransformPage, {a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  Click(p, kNegative);
  SetDlgItemTextW(p, kGamma, u"0");
  ASSERT_EQ(page->Apply(), S_OK);  // Apply reloads both, negated
  ASSERT_TRUE(WaitLoaded(a.Get()));
  ASSERT_TRUE(WaitLoaded(b.Get()));
  // Negative is still checked, so the button will apply both. Image A started as red | blue, the
  // reload negated it to cyan | yellow, negating again gives red | blue, and mirroring ends at
  // blue | red.
  Click(p, kMirror);
  // Both answers must be queued before the click, because the message boxes come up while
  // SendMessageW is still running, one for each image.
  scripted::QueueMessageBoxAnswer(IDOK);
  scripted::QueueMessageBoxAnswer(IDOK);
  // The button is hidden, so its click notification is sent straight to the page. The call returns
  // only after the page has handled it, so everything asked can be collected right away.
  SendMessageW(p, WM_COMMAND, MAKEWPARAM(kApplyAndClear, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(p, kApplyAndClear)));
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);  // once for each image
  for (const auto& question : asked) {
    EXPECT_EQ(question.kind, scripted::AskedQuestion::Kind::MessageBox);
    // Compared through the error text table, so rewording the message there does not break the
    // test.
    EXPECT_EQ(question.text, FindErrorText(kTextTransformApplied));
    EXPECT_EQ(question.caption, u"test_label_control");  // the program's name
    // The low four bits of the type hold the set of buttons; the mask leaves out the icon and
    // other flags.
    EXPECT_EQ(question.type & 0xF, static_cast<UINT>(MB_OK));
  }
  // The page is dirty although the images' own flags are already cleared, as the two checks
  // further down show.
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_EQ(IsDlgButtonChecked(p, kMirror), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, kNegative), BST_UNCHECKED);
  for (IDispatch* object : {a.Get(), b.Get()}) {
    EXPECT_FALSE(Flag(object, u"TransMirror"));  // applied, so no longer pending
    EXPECT_FALSE(Flag(object, u"TransNegative"));
  }
  // The loaded pictures were negated by the reload and now negated and mirrored once more.
  EXPECT_EQ(DrawnHalves(a.Get()), std::make_pair(RGB(0, 0, 255), RGB(255, 0, 0)));
  // The same path for B: green | white, magenta | black after the reload, green | white negated
  // again, and white | green once mirrored.
  EXPECT_EQ(DrawnHalves(b.Get()), std::make_pair(RGB(255, 255, 255), RGB(0, 255, 0)));
  Press(IDCANCEL);
}

}  // namespace
