// The Text page (the element's text in a multi-line edit) and the two Orientation pages (the
// angle in an edit, with preset buttons that put their angle into it). They fill from the
// first edited object only.
#include <iterator>

#include "label_control/property_page.h"
#include "platform/ui/dialog.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;

class TextPage final : public PropertyPageBase {
 public:
  explicit TextPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  static constexpr int kText = 231;
  std::vector<platform::ui::DialogItem> Controls() const override {
    return {
        dlg::LText(u"Text", IDC_STATIC, 7, 7, 100, 8),
        dlg::EditText(kText, 7, 18, 257, 101,
                      ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL),
    };
  }
  std::vector<int> PropertyControls() const override { return {kText}; }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    SendDlgItemMessageW(Window(), kText, EM_LIMITTEXT, 4095, 0);
    FillText(object, "Text", kText);
  }
  void OnCommand(int id, WORD code) override {
    if (id == kText && code == EN_CHANGE) SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override { PutText(object, "Text", kText); }
};

// One preset button: its id and the angle it puts into the edit.
struct Preset {
  int id;
  int angle;
  const char16_t* caption;
};

// The Orientation pages differ in their edit's id, the presets and whether a preset click
// marks the page dirty itself (the edit's change does so anyway).
template <int kEdit, const Preset* kPresets, std::size_t kCount>
class OrientationPage final : public PropertyPageBase {
 public:
  explicit OrientationPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::GroupBox(u"Orientation", IDC_STATIC, 7, 7, 257, 112),
        dlg::LText(u"Orientation:", IDC_STATIC, 14, 22, 50, 8),
        dlg::EditText(kEdit, 66, 20, 50, 12, ES_AUTOHSCROLL),
    };
    for (std::size_t i = 0; i < kCount; ++i) {
      const int column = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
      items.push_back(dlg::PushButton(kPresets[i].caption, kPresets[i].id, 14 + column * 62,
                                      44 + row * 20, 56, 14));
    }
    return items;
  }
  std::vector<int> PropertyControls() const override { return {kEdit}; }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    FillInt(object, "Orientation", kEdit);
  }
  void OnCommand(int id, WORD code) override {
    if (id == kEdit && code == EN_CHANGE) {
      SetDirty(true);
      return;
    }
    if (code != BN_CLICKED) return;
    for (std::size_t i = 0; i < kCount; ++i) {
      if (kPresets[i].id != id) continue;
      if (IsWindowEnabled(GetDlgItem(Window(), kEdit)))
        SetDlgItemInt(Window(), kEdit, static_cast<UINT>(kPresets[i].angle), TRUE);
      SetDirty(true);
    }
  }
  void WriteTo(DispatchDriver& object) override { PutInt(object, "Orientation", kEdit); }
};

constexpr Preset kEightWays[] = {{239, 0, u"0°"},     {240, 45, u"45°"},   {241, 90, u"90°"},
                                 {242, 135, u"135°"}, {243, 180, u"180°"}, {244, 225, u"225°"},
                                 {245, 270, u"270°"}, {246, 315, u"315°"}};
constexpr Preset kFourWays[] = {
    {287, 0, u"0°"}, {288, 90, u"90°"}, {289, 180, u"180°"}, {290, 270, u"270°"}};

using Orientation = OrientationPage<238, kEightWays, std::size(kEightWays)>;
using OrientationOrt = OrientationPage<286, kFourWays, std::size(kFourWays)>;

}  // namespace

HRESULT CreateTextPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<TextPage, 141>(outer, iid, out);
}

HRESULT CreateOrientationPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<Orientation, 151>(outer, iid, out);
}

HRESULT CreateOrientationOrtPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<OrientationOrt, 290>(outer, iid, out);
}

}  // namespace label_control
