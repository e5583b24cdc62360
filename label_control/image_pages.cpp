// The pages of the image element (and the size of text blocks): Size on the label, Image type,
// Size adjustment and Transformations. Size on the label and Transformations walk all edited
// objects; the other two fill from the first one.
#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "label_document/error_report.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using platform::ui::DialogItem;

// A static text that wraps over several lines.
DialogItem Note(const char16_t* text, int x, int y, int cx, int cy) {
  // Notes share IDC_STATIC, so none of them can be found by id later; their text is fixed when the
  // page is built.
  return dlg::LText(text, IDC_STATIC, x, y, cx, cy);
}

// ---- Size on the label

constexpr int kSizeWidth = 338, kSizeWidthSpin = 220, kSizeHeight = 339, kSizeHeightSpin = 222,
              kSizeWidthUnits = kFirstUnits, kSizeHeightUnits = kFirstUnits + 1;

// Shows and writes Width and Height as plain integers. Each edit is tied to a spin and a units
// text by the ids handed to AddSpinEdit, so the three ids of a row belong together.
class ImageSizePage final : public PropertyPageBase {
 public:
  explicit ImageSizePage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<DialogItem> Controls() const override {
    std::vector<DialogItem> items;
    // The first four numbers are the caption's x and width, then the edit's x and width: caption
    // from 7 to 57, edit from 60 to 110. The last two matter for rows that have a units text.
    constexpr SpinColumns kColumns{7, 50, 60, 50, 122, 60};
    AddSpinEdit(items, kColumns, u"Width:", 7, kSizeWidth, kSizeWidthSpin, kSizeWidthUnits);
    AddSpinEdit(items, kColumns, u"Height:", 23, kSizeHeight, kSizeHeightSpin, kSizeHeightUnits);
    items.push_back(
        Note(u"Note that these values set the size of the element on the label. They do not "
             u"invoke transformation of the data that defines the object contents. See the "
             u"documentation for more information.",
             7, 47, 257, 40));
    return items;
  }
  // With true here, FillFrom is called for each edited object and its index tells the first one
  // apart.
  bool WalksAllObjects() const override { return true; }
  std::vector<int> PropertyControls() const override { return {kSizeWidth, kSizeHeight}; }
  void FillFrom(DispatchDriver& object, std::size_t index) override {
    // Ranges and units belong to the controls and not to one object, so they are set once, with
    // the first object. The two fills below run for every object.
    if (index == 0) {
      // The spin starts at 1, so its arrows cannot bring a size down to 0.
      SetSpinRange(kSizeWidthSpin, 1, 32000);
      SetSpinRange(kSizeHeightSpin, 1, 32000);
      // The 2 covers both units texts, whose ids follow each other from kFirstUnits.
      ShowUnits(object, kSizeWidthUnits, 2);
    }
    FillInt(object, "Width", kSizeWidth);
    FillInt(object, "Height", kSizeHeight);
  }
  void OnCommand(int id, WORD code) override {
    // EN_CHANGE also arrives when the spin changes the text, so typing and spinning both mark the
    // page dirty here.
    if ((id == kSizeWidth || id == kSizeHeight) && code == EN_CHANGE) SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    PutInt(object, "Width", kSizeWidth);
    PutInt(object, "Height", kSizeHeight);
  }
};

// ---- Image type

constexpr int kImageType = 373;

// Offers the image format as a list whose row number is the ImageType value itself. Inserting or
// moving a row in FillFrom would therefore change what gets written.
class ImageTypePage final : public PropertyPageBase {
 public:
  explicit ImageTypePage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<DialogItem> Controls() const override {
    return {
        dlg::LText(u"Image type:", IDC_STATIC, 7, 9, 50, 8),
        dlg::ComboBox(kImageType, 60, 7, 120, 150, CBS_DROPDOWNLIST | WS_VSCROLL),
        Note(u"When the image is loaded successfully this indicates the image format detected. "
             u"you can change it to force a new image format for consequent save/upload "
             u"operations.",
             7, 30, 257, 32),
        Note(u"If no image is loaded yet by specifying a valid image format Quorvane Tessary is "
             u"instructed to attempt the specified format if the autodetection fails.",
             7, 68, 257, 32),
        Note(u"Note: Some actions in the other property pages may invoke reload operation and new "
             u"type detection. This may change your setting.",
             7, 106, 257, 32),
    };
  }
  std::vector<int> PropertyControls() const override { return {kImageType}; }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    // Row order is the numbering of ImageType: row 0 is the unspecified format, Bitmap is 1, PNG
    // is 4 and PGX is 13. The rows must be added before FillRow can select one.
    AddRows(kImageType, {u"(unspecified/invalid)", u"Bitmap", u"GIF", u"Jpeg", u"PNG",
                         u"Windows icon", u"TIFF", u"TGA", u"PCX", u"WBMP", u"Windows metafile",
                         u"Jpeg 2000", u"JPC", u"PGX"});
    FillRow(object, "ImageType", kImageType, 0);
  }
  void OnCommand(int id, WORD code) override {
    // Windows sends CBN_SELCHANGE for a choice by the user and not for CB_SETCURSEL, so selecting
    // a row from code does not come through here.
    if (id == kImageType && code == CBN_SELCHANGE) SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    // A disabled list is skipped, which leaves the object's ImageType as it was.
    if (!IsWindowEnabled(GetDlgItem(Window(), kImageType))) return;
    const LRESULT row = Row(kImageType);
    // Row is negative when nothing is selected, and that is written as 0, the unspecified format.
    // Jpeg in row 3 is written as 3.
    PutLongValue(object, "ImageType", row >= 0 ? static_cast<LONG>(row) : 0);
  }
};

// ---- Size adjustment

constexpr int kStretch = 367, kOverflowWidth = 368, kOverflowHeight = 369;

// Maps three radio buttons to the SizeAdjust values 0, 1 and 2. The value is the distance of the
// button's id from kStretch, so the three ids must stay consecutive and in this order.
class SizeAdjustPage final : public PropertyPageBase {
 public:
  explicit SizeAdjustPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<DialogItem> Controls() const override {
    // WS_GROUP stands on the first button alone, which makes the three buttons one group for the
    // arrow keys.
    return {
        dlg::GroupBox(u"Keep aspect ratio", IDC_STATIC, 7, 7, 257, 60),
        dlg::RadioButton(u"Don't - resize to the placeholder", kStretch, 15, 21, 200, 10,
                         WS_GROUP | WS_TABSTOP),
        dlg::RadioButton(u"Overflow width", kOverflowWidth, 15, 35, 200, 10),
        dlg::RadioButton(u"Overflow height", kOverflowHeight, 15, 49, 200, 10),
    };
  }
  std::vector<int> PropertyControls() const override {
    return {kStretch, kOverflowWidth, kOverflowHeight};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    HRESULT hr = S_OK;
    const LONG value = object.GetLong("SizeAdjust", &hr);
    // When the property cannot be read, no button is marked as filled and none is checked.
    if (FAILED(hr)) return;
    // One property feeds all three buttons, so they are marked together; each of them is listed in
    // PropertyControls.
    for (int id : PropertyControls()) MarkFilled(id);
    // A value of 2 checks 367 + 2 = 369, Overflow height. A value outside 0 to 2 checks nothing,
    // because the sum would be the id of no button in the group.
    if (value >= 0 && value <= kOverflowHeight - kStretch)
      CheckRadioButton(Window(), kStretch, kOverflowHeight, kStretch + static_cast<int>(value));
  }
  void OnCommand(int id, WORD code) override {
    if (id >= kStretch && id <= kOverflowHeight && code == BN_CLICKED) SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    HWND page = Window();
    // The first button speaks for the whole group, since FillFrom marks all three or none.
    if (!IsWindowEnabled(GetDlgItem(page, kStretch))) return;
    // Value 0 covers both the first button and the case where none is checked.
    LONG value = 0;
    if (IsDlgButtonChecked(page, kOverflowWidth) == BST_CHECKED) value = 1;
    if (IsDlgButtonChecked(page, kOverflowHeight) == BST_CHECKED) value = 2;
    PutLongValue(object, "SizeAdjust", value);
  }
};

// ---- Transformations

constexpr int kResizeWidth = 317, kResizeHeight = 318, kMirror = 319, kFlip = 320, kRotate = 321,
              kGray = 322, kNegative = 323, kDither = 324, kGamma = 325, kNoise = 326,
              kThreshold = 327, kBrightness = 328, kContrast = 329, kColorizeEffect = 330,
              kColorizeHue = 331, kColorizeSat = 332, kRedAdjust = 333, kGreenAdjust = 334,
              kBlueAdjust = 335, kClearAll = 336, kApplyAndClear = 338;

// The number edits with their property, spin and range, in the order Apply writes them.
struct NumberEdit {
  // The id of the edit control. PropertyControls, FillFrom, OnCommand, WriteTransforms and
  // ClearControls all go through the table by this field.
  int id;
  const char* property;
  int spin;  // 0: none
  // Limits for the spin, used only when spin is not 0. The zeros in the two resize rows are
  // therefore no limits.
  int lower, upper;
  int cleared;  // the value "Clear all transformations" sets
};
// One row per number edit drives listing, filling, change detection, writing and clearing. A new
// number needs a row here and a control with the same id in Controls. Threshold is the one row
// cleared to -1, the lower end of its range; the others go back to 0.
constexpr NumberEdit kNumbers[] = {
    {kResizeWidth, "TransResizeWidth", 0, 0, 0, 0},
    {kResizeHeight, "TransResizeHeight", 0, 0, 0, 0},
    {kGamma, "TransGamma", 337, 0, 100, 0},
    {kNoise, "TransNoise", 271, 0, 255, 0},
    {kThreshold, "TransThreshold", 272, -1, 255, -1},
    {kBrightness, "TransBrightness", 273, -100, 100, 0},
    {kContrast, "TransContrast", 274, -100, 100, 0},
    {kColorizeEffect, "TransColorizeEffect", 275, 0, 100, 0},
    {kColorizeHue, "TransColorizeHue", 276, 0, 255, 0},
    {kColorizeSat, "TransColorizeSat", 277, 0, 255, 0},
    {kRedAdjust, "TransRedAdjust", 278, -255, 255, 0},
    {kGreenAdjust, "TransGreenAdjust", 279, -255, 255, 0},
    {kBlueAdjust, "TransBlueAdjust", 280, -255, 255, 0},
};
// The boxes written as their check state (0 or 1), then Negative written as a flag.
constexpr struct {
  int id;
  const char* property;
} kStateBoxes[] = {{kMirror, "TransMirror"}, {kFlip, "TransFlip"}, {kGray, "TransGray"}};

// Finds the table row of an edit. An id that is not in the table gets the first row, whose spin is
// 0, so callers must pass a listed id.
const NumberEdit& Number(int id) {
  for (const NumberEdit& edit : kNumbers)
    if (edit.id == id) return edit;
  return kNumbers[0];
}

// Edits the Trans properties and starts the work that uses them. The base has a single write hook,
// WriteTo, so step_ selects what one walk over the objects does, and a job with two stages makes
// two walks.
class TransformPage final : public PropertyPageBase {
 public:
  explicit TransformPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

  // Writes the transformations into every object, then reloads every object that has a source,
  // so the element applies them over its original picture.
  HRESULT Apply() override {
    // This is the first of two complete walks: every object has its new settings before any
    // picture is loaded again. The base calls back into WriteTo, which looks at step_.
    step_ = Step::kTransforms;
    HRESULT hr = PropertyPageBase::Apply();
    // A failed first walk skips the reload, and its error is what the caller gets.
    if (SUCCEEDED(hr)) {
      step_ = Step::kReload;
      hr = PropertyPageBase::Apply();
    }
    // The step goes back to its resting value on success and on failure, so a later write starts
    // with the settings again.
    step_ = Step::kTransforms;
    return hr;
  }

 protected:
  std::vector<DialogItem> Controls() const override {
    std::vector<DialogItem> items = {
        dlg::LText(u"Resize:", IDC_STATIC, 7, 9, 35, 8),
        dlg::EditText(kResizeWidth, 45, 7, 40, 12, ES_AUTOHSCROLL),
        dlg::CText(u"x", IDC_STATIC, 86, 9, 8, 8),
        dlg::EditText(kResizeHeight, 95, 7, 40, 12, ES_AUTOHSCROLL),
        dlg::LText(u"pixels", IDC_STATIC, 139, 9, 30, 8),
        dlg::CheckBox(u"Mirror", kMirror, 7, 24, 50, 10),
        dlg::CheckBox(u"Flip", kFlip, 60, 24, 50, 10),
        dlg::LText(u"Rotate:", IDC_STATIC, 139, 25, 40, 8),
        dlg::ComboBox(kRotate, 190, 23, 74, 80, CBS_DROPDOWNLIST),
        dlg::CheckBox(u"Negative", kNegative, 7, 39, 50, 10),
        dlg::CheckBox(u"Gray scale", kGray, 60, 39, 50, 10),
        dlg::LText(u"Dithering:", IDC_STATIC, 139, 40, 40, 8),
        dlg::ComboBox(kDither, 190, 38, 74, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
    };
    // Places a caption with a 40 wide edit right behind it and takes the spin id from the table.
    // For gamma, x 7 and label width 68 put the edit at 75, with spin 337.
    const auto number = [&items](const char16_t* caption, int id, int x, int y, int labelWidth) {
      AddSpinEdit(items, {x, labelWidth, x + labelWidth, 40}, caption, y, id, Number(id).spin);
    };
    number(u"Gamma correction:", kGamma, 7, 54, 68);
    number(u"Noise:", kNoise, 139, 54, 51);
    number(u"Threshold:", kThreshold, 7, 69, 68);
    items.push_back(dlg::GroupBox(u"Brightness and contrast", IDC_STATIC, 7, 86, 125, 46));
    number(u"Brightness:", kBrightness, 13, 98, 55);
    number(u"Contrast:", kContrast, 13, 114, 55);
    items.push_back(dlg::GroupBox(u"Colorize", IDC_STATIC, 139, 86, 125, 62));
    number(u"Effect:", kColorizeEffect, 145, 98, 55);
    number(u"Hue:", kColorizeHue, 145, 114, 55);
    number(u"Saturation:", kColorizeSat, 145, 130, 55);
    items.push_back(dlg::GroupBox(u"Color adjust", IDC_STATIC, 7, 134, 125, 62));
    number(u"Red:", kRedAdjust, 13, 146, 55);
    number(u"Green:", kGreenAdjust, 13, 162, 55);
    number(u"Blue:", kBlueAdjust, 13, 178, 55);
    items.push_back(dlg::PushButton(u"Clear all transformations", kClearAll, 139, 156, 125, 14));
    items.push_back(Hidden(dlg::PushButton(u"Apply and clear", kApplyAndClear, 139, 174, 125, 14)));
    items.push_back(Note(u"When you click Apply or OK the image will be reloaded and the new "
                         u"transformations will be applied over the original.",
                         7, 199, 257, 16));
    return items;
  }
  bool WalksAllObjects() const override { return true; }
  // Negative, rotation and dithering are in neither table, so they are added by hand. The two
  // buttons hold no property and stay out.
  std::vector<int> PropertyControls() const override {
    std::vector<int> ids;
    for (const NumberEdit& edit : kNumbers) ids.push_back(edit.id);
    for (const auto& box : kStateBoxes) ids.push_back(box.id);
    ids.insert(ids.end(), {kNegative, kRotate, kDither});
    return ids;
  }
  void FillFrom(DispatchDriver& object, std::size_t index) override {
    // FillFrom runs once per object here, so without this test the list rows would be added again
    // for every further object.
    if (index == 0) {
      AddRows(kRotate, {u"0°", u"90°", u"180°", u"270°"});
      // The first dithering row takes its wording from the text table and falls back to a fixed
      // one when the lookup gives null.
      const char16_t* none = label_document::FindErrorText(label_document::kTextNone);
      AddRows(kDither, {none != nullptr ? none : u"(none)", u"Floyd-Steinberg", u"Ordered (4x4)",
                        u"Burkes", u"Stucki", u"Jarvis-Judice-Ninke", u"Sierra",
                        u"Stevenson-Arce", u"Bayer (4x4)"});
      for (const NumberEdit& edit : kNumbers)
        if (edit.spin != 0) SetSpinRange(edit.spin, edit.lower, edit.upper);
    }
    for (const NumberEdit& edit : kNumbers) FillInt(object, edit.property, edit.id);
    for (const auto& box : kStateBoxes) FillFlag(object, box.property, box.id);
    FillFlag(object, "TransNegative", kNegative);
    HRESULT hr = S_OK;
    const LONG rotate = object.GetLong("TransRotate", &hr);
    if (SUCCEEDED(hr)) {
      MarkFilled(kRotate);
      // In C++ the remainder of a negative number is negative or zero, hence the added turn: -90
      // becomes 270 and selects row 3, while 450 becomes 90 and selects row 1.
      const LONG turn = ((rotate % 360) + 360) % 360;  // a whole turn more or less is the same
      SendDlgItemMessageW(Window(), kRotate, CB_SETCURSEL, static_cast<WPARAM>(turn / 90), 0);
    }
    FillRow(object, "TransDither", kDither, 0);
  }
  void OnCommand(int id, WORD code) override {
    // Clearing changes the controls alone; the objects get the cleared values with the next Apply.
    // SetDirty is called here because unchecking boxes and selecting rows from code sends no click
    // or selection notice.
    if (id == kClearAll && code == BN_CLICKED) {
      ClearControls();
      SetDirty(true);
      return;
    }
    if (id == kApplyAndClear && code == BN_CLICKED) {
      ApplyAndClear();
      return;
    }
    const bool box = (id == kMirror || id == kFlip || id == kGray || id == kNegative) &&
                     code == BN_CLICKED;
    const bool list = (id == kRotate || id == kDither) && code == CBN_SELCHANGE;
    bool edit = false;
    for (const NumberEdit& number : kNumbers) edit = edit || (id == number.id && code == EN_CHANGE);
    if (box || list || edit) SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    switch (step_) {
      case Step::kTransforms: WriteTransforms(object); break;
      case Step::kReload: Reload(object); break;
      case Step::kApplyTransform: RunApplyTransform(object); break;
    }
  }

 private:
  enum class Step { kTransforms, kReload, kApplyTransform };

  void WriteTransforms(DispatchDriver& object) {
    HWND page = Window();
    for (const NumberEdit& edit : kNumbers) PutInt(object, edit.property, edit.id);
    for (const auto& box : kStateBoxes) PutCheck(object, box.property, box.id);
    PutFlag(object, "TransNegative", kNegative);
    // Reverses the fill: row 3 is written as 270. Without a selected row or with a disabled list
    // the object keeps its angle, as a negative row would otherwise give -90.
    if (IsWindowEnabled(GetDlgItem(page, kRotate)) && Row(kRotate) >= 0)
      PutLongValue(object, "TransRotate", static_cast<LONG>(Row(kRotate)) * 90);
    PutRow(object, "TransDither", kDither, 0);
  }
  // Src written back unchanged: the element loads its picture again.
  void Reload(DispatchDriver& object) {
    HRESULT hr = S_OK;
    BSTR src = object.GetString("Src", &hr);
    // An object without a source has nothing to load again and is passed over.
    if (SUCCEEDED(hr) && src != nullptr) PutBstrValue(object, "Src", src);
    // The string belongs to this method once GetString returns it, and SysFreeString accepts null,
    // so one call covers all paths.
    SysFreeString(src);
  }
  // A transformation applied for good clears the controls and says so.
  void RunApplyTransform(DispatchDriver& object) {
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = object.InvokeByName("ApplyTransform", &result);
    VariantClear(&result);
    // S_FALSE counts as success for SUCCEEDED, so the test has to compare with S_OK.
    if (hr != S_OK) return;  // S_FALSE: a stage failed, the settings from it on stay pending
    // This step reads no control, so clearing them in the middle of a walk changes nothing for the
    // objects after this one.
    ClearControls();
    const char16_t* text = label_document::FindErrorText(label_document::kTextTransformApplied);
    MessageBoxW(Window(), text != nullptr ? text : u"", u"", MB_OK);
  }
  void ApplyAndClear() {
    step_ = Step::kTransforms;
    // The base method is called by its qualified name because the override above would add a
    // reload walk. The settings must be in the objects before ApplyTransform is invoked on them.
    if (SUCCEEDED(PropertyPageBase::Apply())) {
      step_ = Step::kApplyTransform;
      PropertyPageBase::Apply();
    }
    step_ = Step::kTransforms;
    // The page is left dirty whatever the outcome, so what the controls now show can still be
    // applied.
    SetDirty(true);
  }
  void ClearControls() {
    HWND page = Window();
    // TRUE makes the number print as signed. Threshold's -1 becomes a large unsigned value in the
    // cast and still appears as -1 in the edit.
    for (const NumberEdit& edit : kNumbers)
      SetDlgItemInt(page, edit.id, static_cast<UINT>(edit.cleared), TRUE);
    for (int id : {kMirror, kFlip, kGray, kNegative}) CheckDlgButton(page, id, BST_UNCHECKED);
    SendDlgItemMessageW(page, kRotate, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageW(page, kDither, CB_SETCURSEL, 0, 0);
  }

  // Stays at kTransforms except while Apply or ApplyAndClear runs another stage; both set it back
  // before they return.
  Step step_ = Step::kTransforms;
};

}  // namespace

// The page classes live in the unnamed namespace, so other files create them through these four
// functions. An outer object, the requested interface and the result pointer are passed on
// unchanged.
HRESULT CreateImageSizePage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<ImageSizePage, 342>(outer, iid, out);
}
HRESULT CreateImageTypePage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<ImageTypePage, 382>(outer, iid, out);
}
HRESULT CreateSizeAdjustPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<SizeAdjustPage, 376>(outer, iid, out);
}
HRESULT CreateImageTransformPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<TransformPage, 322>(outer, iid, out);
}

}  // namespace label_control
