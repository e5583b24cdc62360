/*
 * Gives the settings objects one template base that carries the link to the control, the error
 * reporting and the read and write paths, so that a derived class adds little beyond its property
 * list. A client's call reaches a get_ or put_ method, which hands a small function to ReadWith,
 * WriteWith or WriteChecked; these find the control's settings through Fields() and apply the
 * function to them. The back pointer is raw, so Detach has to be called before the control is
 * destroyed. After that the objects may live on in clients' hands.
 */
#pragma once
// The control's settings objects: PindrelLayout (Label), PindrelMisc, PindrelPage,
// PindrelTextDefaults and PindrelEdit. None keeps a value of its own: each holds a back pointer
// to its control and reads and writes the control's fields. Once the control is gone
// (ISubObjectLink::Detach) every member fails with error 10001, except Edit.InteractiveNew and
// Edit.InteractiveCancel (S_OK, nothing done) and Edit.ShowHelp (E_UNEXPECTED).
//
// Reads give E_POINTER for a null out-argument. Writes store the value as given and redraw
// the control; no event. Values that later code divides by (Label.Width, Label.Height,
// Edit.Zoom) or steps with (Page.LabelSpacingHorz, Page.LabelSpacingVert) are refused with
// E_INVALIDARG when not usable, keeping the old value; Misc.SaveFormat takes only 1 to 3
// (else error 10007).
#include <span>

#include "label_control/pindrel_interfaces.h"
#include "label_document/element_interfaces.h"
#include "label_document/label_settings.h"
#include "platform/dispatch/dispatch_impl.h"
#include "platform/com/error_info.h"

namespace label_control {

// Declared by name only, so inline code here can pass the pointer around but not use it. This is
// why Fields, Redraw and the other bodies that call into the control stand in the source file.
class Pindrel;

// What every settings object shares: the back pointer, ISubObjectLink, ISupportErrorInfo,
// ISpecifyPropertyPages, ShowProperties and Pindrel.
template <class Interface, const platform::com::MemberTable& Table>
class SettingsObject
    : public platform::com::ComObject<platform::com::DispatchImpl<Interface, Table>,
                                      ISupportErrorInfo, label_document::ISubObjectLink,
                                      ISpecifyPropertyPages> {
 public:
  // Tells callers that error details are to be fetched for the settings interface itself; for
  // another one, such as ISpecifyPropertyPages, the answer is S_FALSE.
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == Interface::kIid ? S_OK : S_FALSE;
  }
  // Drops the pointer and releases nothing, as no reference was held. A second call changes
  // nothing.
  HRESULT Detach() override {
    control_ = nullptr;
    return S_OK;
  }
  HRESULT GetPages(CAUUID* pages) override;
  HRESULT ShowProperties() override;
  HRESULT get_Pindrel(IDispatch** out) override;

  // Null once detached, and not counted for the caller. A method that opens a window or otherwise
  // lets messages run must hold the control first, as ShowElementProperties does.
  Pindrel* Control() const { return control_; }

 protected:
  // The class id, caption and page list are kept by reference, pointer and span. They must outlive
  // the object, which the constants passed by the derived classes do.
  SettingsObject(Pindrel* control, const CLSID& clsid, const char* caption,
                 std::span<const CLSID> pages)
      : control_(control), clsid_(clsid), caption_(caption), pages_(pages) {}
  // Protected, so outside code cannot delete an object through this base and has to use Release.
  ~SettingsObject() override = default;

  // Error 10001 with the object's class.
  HRESULT Gone() const;
  // Serves Gone() and also errors of a single class, such as PindrelMisc's refused save format.
  HRESULT Fail(unsigned id) const;
  // The control's settings; null when detached.
  label_document::LabelSettings* Fields() const;

  // A read: E_POINTER, 10001 when detached, else the field.
  template <class Get, class U>
  HRESULT ReadWith(U* out, Get get) const {
    // Tested ahead of the link, so a null pointer on a detached object gives E_POINTER. When
    // detached, the caller's variable is left as it was, not zeroed.
    if (out == nullptr) return E_POINTER;
    label_document::LabelSettings* s = Fields();
    if (s == nullptr) return Gone();
    *out = static_cast<U>(get(*s));
    return S_OK;
  }
  // A write: 10001 when detached, else store and redraw.
  template <class Set>
  HRESULT WriteWith(Set set) {
    // set works on the live settings, not on a copy, and runs before Redraw so that the repaint
    // finds the new value. It should do no more than store, as it has no way to report a failure.
    label_document::LabelSettings* s = Fields();
    if (s == nullptr) return Gone();
    set(*s);
    Redraw();
    return S_OK;
  }
  // A write that is refused (E_INVALIDARG) when valid(value) is false.
  template <class Set, class V>
  HRESULT WriteChecked(V value, bool (*valid)(LONG), Set set) {
    // The link is tested before the value: a detached object given an unusable value reports the
    // missing label, not E_INVALIDARG.
    label_document::LabelSettings* s = Fields();
    if (s == nullptr) return Gone();
    // Leaving here skips both the store and the redraw, so a refused write has no visible effect.
    if (!valid(value)) return E_INVALIDARG;
    set(*s);
    Redraw();
    return S_OK;
  }
  void Redraw() const;

 private:
  // Not counted, so this object does not keep the control alive; Detach sets it to null.
  Pindrel* control_;
  // A reference to a constant elsewhere; used as the source class of reported errors.
  const CLSID& clsid_;
  // Title handed to the control's property frame by ShowProperties.
  const char* caption_;
  // May be empty, in which case GetPages returns S_OK with no pages.
  std::span<const CLSID> pages_;
};

// Class ids of the settings objects' property pages.
namespace settings_pages {
// GetPages hands these ids to whoever builds the property frame, which creates the pages from
// them. Each must equal the id its page class is registered under, or the page cannot be created.
inline constexpr CLSID kLabel{0xC51C8BA6, 0x5B6E, 0x4612, {0xA5, 0xDE, 0x46, 0xC1, 0xC7, 0x59, 0x1C, 0xE5}};
inline constexpr CLSID kLabelDesign{0xFB56F663, 0x33C5, 0x46D7, {0x80, 0xEF, 0x12, 0x06, 0x57, 0xF7, 0x5B, 0x99}};
inline constexpr CLSID kMisc{0x8AB96D2D, 0x61C3, 0x403B, {0xB4, 0x2D, 0x78, 0x3D, 0x04, 0xC5, 0xA5, 0x50}};
inline constexpr CLSID kPage{0xC4081B0E, 0x3CAF, 0x4E8D, {0x94, 0xE5, 0x0E, 0xA2, 0x26, 0x34, 0x77, 0x94}};
inline constexpr CLSID kEdit{0x7AB08839, 0xA522, 0x4FF0, {0xB4, 0x3D, 0x0E, 0x5D, 0x94, 0x58, 0x92, 0x64}};
}  // namespace settings_pages

class PindrelLayout final : public SettingsObject<IPindrelLayout, kPindrelLayoutTable> {
 public:
  explicit PindrelLayout(Pindrel* control);
  // The macros in the source file make the bodies of these pairs. A new property needs its
  // declaration here, a macro line there and a declaration in the interface, which override
  // checks.
  HRESULT get_Width(LONG* out) override;
  HRESULT put_Width(LONG value) override;
  HRESULT get_Height(LONG* out) override;
  HRESULT put_Height(LONG value) override;
  HRESULT get_LeftMargin(LONG* out) override;
  HRESULT put_LeftMargin(LONG value) override;
  HRESULT get_TopMargin(LONG* out) override;
  HRESULT put_TopMargin(LONG value) override;
  HRESULT get_RightMargin(LONG* out) override;
  HRESULT put_RightMargin(LONG value) override;
  HRESULT get_BottomMargin(LONG* out) override;
  HRESULT put_BottomMargin(LONG value) override;
  HRESULT get_BackStyle(LONG* out) override;
  HRESULT put_BackStyle(LONG value) override;
  HRESULT get_BackColor(LONG* out) override;
  HRESULT put_BackColor(LONG value) override;
  HRESULT get_BorderStyle(LONG* out) override;
  HRESULT put_BorderStyle(LONG value) override;
  HRESULT get_BorderColor(LONG* out) override;
  HRESULT put_BorderColor(LONG value) override;
  HRESULT get_BorderWidth(LONG* out) override;
  HRESULT put_BorderWidth(LONG value) override;
  HRESULT get_ForeColor(LONG* out) override;
  HRESULT put_ForeColor(LONG value) override;
};

class PindrelMisc final : public SettingsObject<IPindrelMisc, kPindrelMiscTable> {
 public:
  // Raised by put_SaveFormat in place of E_INVALIDARG.
  static constexpr unsigned kErrorInvalidFormat = 10007;
  explicit PindrelMisc(Pindrel* control);
  HRESULT get_Units(LONG* out) override;
  HRESULT put_Units(LONG value) override;
  HRESULT get_SaveFormat(LONG* out) override;
  HRESULT put_SaveFormat(LONG value) override;
  HRESULT get_LastLoadError(LONG* out) override;
  HRESULT get_PrintTimeout(LONG* out) override;
  HRESULT put_PrintTimeout(LONG value) override;
  HRESULT get_FailPrintOnTimeout(VARIANT_BOOL* out) override;
  HRESULT put_FailPrintOnTimeout(VARIANT_BOOL value) override;
  HRESULT get_LabelFlags(LONG* out) override;
  HRESULT put_LabelFlags(LONG value) override;
  HRESULT get_HideNonPrintable(VARIANT_BOOL* out) override;
  HRESULT put_HideNonPrintable(VARIANT_BOOL value) override;
};

// The margins here are those of the page and separate from the label's margins in PindrelLayout:
// same names, but another settings group.
class PindrelPage final : public SettingsObject<IPindrelPage, kPindrelPageTable> {
 public:
  explicit PindrelPage(Pindrel* control);
  HRESULT get_LeftMargin(LONG* out) override;
  HRESULT put_LeftMargin(LONG value) override;
  HRESULT get_TopMargin(LONG* out) override;
  HRESULT put_TopMargin(LONG value) override;
  HRESULT get_RightMargin(LONG* out) override;
  HRESULT put_RightMargin(LONG value) override;
  HRESULT get_BottomMargin(LONG* out) override;
  HRESULT put_BottomMargin(LONG value) override;
  HRESULT get_Width(LONG* out) override;
  HRESULT put_Width(LONG value) override;
  HRESULT get_Height(LONG* out) override;
  HRESULT put_Height(LONG value) override;
  HRESULT get_LabelSpacingHorz(LONG* out) override;
  HRESULT put_LabelSpacingHorz(LONG value) override;
  HRESULT get_LabelSpacingVert(LONG* out) override;
  HRESULT put_LabelSpacingVert(LONG value) override;
};

class PindrelTextDefaults final
    : public SettingsObject<IPindrelTextDefaults, kPindrelTextDefaultsTable> {
 public:
  explicit PindrelTextDefaults(Pindrel* control);
  // The font name alone is written out by hand, since a string needs allocation and can fail for
  // lack of memory; the other pairs come from the macros.
  HRESULT get_FontFace(BSTR* out) override;
  HRESULT put_FontFace(BSTR value) override;
  HRESULT get_FontSize(LONG* out) override;
  HRESULT put_FontSize(LONG value) override;
  HRESULT get_Bold(VARIANT_BOOL* out) override;
  HRESULT put_Bold(VARIANT_BOOL value) override;
  HRESULT get_Itallic(VARIANT_BOOL* out) override;
  HRESULT put_Itallic(VARIANT_BOOL value) override;
  HRESULT get_Underline(VARIANT_BOOL* out) override;
  HRESULT put_Underline(VARIANT_BOOL value) override;
  HRESULT get_Charset(LONG* out) override;
  HRESULT put_Charset(LONG value) override;
  HRESULT get_Alignment(LONG* out) override;
  HRESULT put_Alignment(LONG value) override;
  HRESULT get_Orientation(LONG* out) override;
  HRESULT put_Orientation(LONG value) override;
  HRESULT get_Transparent(VARIANT_BOOL* out) override;
  HRESULT put_Transparent(VARIANT_BOOL value) override;
  HRESULT get_CodePage(LONG* out) override;
  HRESULT put_CodePage(LONG value) override;
};

class PindrelEdit final : public SettingsObject<IPindrelEdit, kPindrelEditTable> {
 public:
  explicit PindrelEdit(Pindrel* control);
  // Can refuse an element that is locked, depending on ProtectLockedElements.
  HRESULT ShowElementProperties(VARIANT index) override;
  HRESULT get_EditMode(VARIANT_BOOL* out) override;
  HRESULT put_EditMode(VARIANT_BOOL value) override;
  HRESULT get_Zoom(LONG* out) override;
  HRESULT put_Zoom(LONG value) override;
  HRESULT get_XTranslation(LONG* out) override;
  HRESULT put_XTranslation(LONG value) override;
  HRESULT get_YTranslation(LONG* out) override;
  HRESULT put_YTranslation(LONG value) override;
  HRESULT get_ShowRulers(VARIANT_BOOL* out) override;
  HRESULT put_ShowRulers(VARIANT_BOOL value) override;
  HRESULT get_ShowScrollBars(VARIANT_BOOL* out) override;
  HRESULT put_ShowScrollBars(VARIANT_BOOL value) override;
  // Reads give an integer index, while writes take a VARIANT that the element list resolves, so a
  // client may pass in other forms than it gets back if the list knows them.
  HRESULT get_SelectedElement(VARIANT* out) override;
  HRESULT put_SelectedElement(VARIANT value) override;
  HRESULT get_ProtectLockedElements(VARIANT_BOOL* out) override;
  HRESULT put_ProtectLockedElements(VARIANT_BOOL value) override;
  HRESULT get_AddElementsForbidden(VARIANT_BOOL* out) override;
  HRESULT put_AddElementsForbidden(VARIANT_BOOL value) override;
  // Both commands report through the result flag and S_FALSE, even when detached, and return a
  // failure code only for a null result pointer.
  HRESULT CopyTextCmd(VARIANT_BOOL* result) override;
  HRESULT PasteTextCmd(VARIANT_BOOL* result) override;
  // Starts a placement and needs edit mode to be on; InteractiveCancel ends it.
  HRESULT InteractiveNew(LONG type, BSTR name) override;
  HRESULT InteractiveCancel() override;
  HRESULT ShowHelp(BSTR topic) override;
};

}  // namespace label_control
