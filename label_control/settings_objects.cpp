/*
 * Lets clients read and change a label control's settings through five COM objects that share the
 * one LabelSettings held by the control. A property call mostly runs through a macro-made accessor
 * into ReadWith, WriteWith or WriteChecked, which fetch the settings with Fields(), move one
 * member and, for a write, end in Redraw(). Methods that do more, such as opening a property frame
 * or starting a placement, take the control from Control() and test it for null themselves,
 * because Detach may have cut the link before the call.
 */
#include "label_control/settings_objects.h"

#include <new>

#include "label_control/control_help.h"
#include "label_control/control_module.h"
#include "label_control/edit_view.h"
#include "label_control/pindrel.h"
#include "label_document/error_report.h"
#include "platform/com/bstr.h"

using namespace label_document;

namespace label_control {

using platform::com::Bstr;

// ---- SettingsObject

template <class I, const platform::com::MemberTable& T>
HRESULT SettingsObject<I, T>::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  // Both out-fields are cleared before anything can fail, so on E_OUTOFMEMORY the caller finds an
  // empty list and not stale data.
  pages->cElems = 0;
  pages->pElems = nullptr;
  if (pages_.empty()) return S_OK;
  // The array passes to the caller, who frees it with CoTaskMemFree; memory from new would not do
  // here. PindrelLayout returns 2 ids this way, PindrelTextDefaults 3.
  auto* list = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * pages_.size()));
  if (list == nullptr) return E_OUTOFMEMORY;
  for (std::size_t i = 0; i < pages_.size(); ++i) list[i] = pages_[i];
  pages->cElems = static_cast<ULONG>(pages_.size());
  pages->pElems = list;
  return S_OK;
}

template <class I, const platform::com::MemberTable& T>
HRESULT SettingsObject<I, T>::ShowProperties() {
  if (control_ == nullptr) return Gone();
  // The control may go while the frame is open: hold it.
  platform::com::ComPtr<IDispatch> keep;
  control_->GetControlDispatch(keep.Put());
  // A copy of the pointer, because Detach can null control_ while the frame is open and the event
  // below still needs the control.
  Pindrel* control = control_;
  // The frame edits this settings object itself, not the control. The this-> is needed since
  // GetUnknown comes from a base class that depends on the template arguments.
  const HRESULT hr = control->ShowPropertyFrame(this->GetUnknown(), caption_);
  // Fired whatever hr holds, so listeners can hear it after a frame that failed, too.
  control->Events().FireOnModeChanged();
  return hr;
}

template <class I, const platform::com::MemberTable& T>
HRESULT SettingsObject<I, T>::get_Pindrel(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (control_ == nullptr) return Gone();
  // The settings pages come this way: LabelFormatPage reads the property "Pindrel" to get from the
  // layout object to the control's caption.
  return control_->GetControlDispatch(out);
}

template <class I, const platform::com::MemberTable& T>
HRESULT SettingsObject<I, T>::Gone() const {
  return Fail(kErrLabelGone);
}

template <class I, const platform::com::MemberTable& T>
HRESULT SettingsObject<I, T>::Fail(unsigned id) const {
  // The error is reported under clsid_, so the same id raised by two settings objects can be told
  // apart by its class.
  return label_document::ReportError(clsid_, id);
}

template <class I, const platform::com::MemberTable& T>
LabelSettings* SettingsObject<I, T>::Fields() const {
  // The pointer leads into the control's own data, not to a copy: a store through it takes effect
  // at once, and it must not be kept past the control's life.
  return control_ != nullptr ? &control_->MutableSettings() : nullptr;
}

template <class I, const platform::com::MemberTable& T>
void SettingsObject<I, T>::Redraw() const {
  // Does nothing when detached, so a caller need not test the control again after its store.
  if (control_ != nullptr) control_->FireViewChange();
}

// The member bodies above are visible in this source alone, so each interface and table pair has
// to be instantiated here. A new settings object needs its own line, or code elsewhere that uses
// these members will not link.
template class SettingsObject<IPindrelLayout, kPindrelLayoutTable>;
template class SettingsObject<IPindrelMisc, kPindrelMiscTable>;
template class SettingsObject<IPindrelPage, kPindrelPageTable>;
template class SettingsObject<IPindrelTextDefaults, kPindrelTextDefaultsTable>;
template class SettingsObject<IPindrelEdit, kPindrelEditTable>;

namespace {

// The objects keep a span over these arrays, not a copy, so the arrays must have static storage.
// Their order is the order in which GetPages lists the pages.
constexpr CLSID kLayoutPages[] = {settings_pages::kLabel, settings_pages::kLabelDesign};
constexpr CLSID kMiscPages[] = {settings_pages::kMisc};
constexpr CLSID kPagePages[] = {settings_pages::kPage};
// Text defaults borrow the pages of the elements instead of having their own; those pages
// therefore have to find the property names they use on PindrelTextDefaults as well.
constexpr CLSID kTextDefaultsPages[] = {element_pages::kFont, element_pages::kOrientation,
                                        element_pages::kTextColor};
constexpr CLSID kEditPages[] = {settings_pages::kEdit};

// Validator for checked fields without a limit: an XTranslation of -50 passes it, is stored and
// causes a redraw like any other number.
bool AnyLong(LONG) { return true; }

}  // namespace

// Field accessors: a read and a write of one member of one settings group.
#define TESSARY_FIELD(Class, Name, group, field)                                              \
  HRESULT Class::get_##Name(LONG* out) {                                                      \
    return ReadWith(out, [](const LabelSettings& s) { return static_cast<LONG>(s.group.field); }); \
  }                                                                                           \
  HRESULT Class::put_##Name(LONG value) {                                                     \
    return WriteWith([value](LabelSettings& s) { s.group.field = static_cast<decltype(s.group.field)>(value); }); \
  }
// The store has no cast, unlike the plain field macro, so the member must accept a LONG as it is.
// valid has to be a function that takes a LONG and returns bool, because WriteChecked takes a
// plain function pointer.
#define TESSARY_CHECKED_FIELD(Class, Name, group, field, valid)                              \
  HRESULT Class::get_##Name(LONG* out) {                                                      \
    return ReadWith(out, [](const LabelSettings& s) { return static_cast<LONG>(s.group.field); }); \
  }                                                                                           \
  HRESULT Class::put_##Name(LONG value) {                                                     \
    return WriteChecked(value, valid, [value](LabelSettings& s) { s.group.field = value; });  \
  }
// Nothing here turns the value into VARIANT_TRUE, so code that tests a flag compares it with 0, as
// ShowElementProperties and InteractiveNew do.
#define TESSARY_FLAG(Class, Name, group, field)                                               \
  HRESULT Class::get_##Name(VARIANT_BOOL* out) {                                              \
    return ReadWith(out, [](const LabelSettings& s) { return s.group.field; });               \
  }                                                                                           \
  HRESULT Class::put_##Name(VARIANT_BOOL value) {                                             \
    return WriteWith([value](LabelSettings& s) { s.group.field = value; });                   \
  }

// ---- PindrelLayout

PindrelLayout::PindrelLayout(Pindrel* control)
    : SettingsObject(control, kClsidPindrelLayout, "Label layout", kLayoutPages) {}

// A refused width or height returns before the store and the redraw. The margins, styles and
// colors below have no such test: a negative margin is cast to the member's type and kept.
TESSARY_CHECKED_FIELD(PindrelLayout, Width, layout, width, LabelSettings::IsValidLabelSize)
TESSARY_CHECKED_FIELD(PindrelLayout, Height, layout, height, LabelSettings::IsValidLabelSize)
TESSARY_FIELD(PindrelLayout, LeftMargin, layout, leftMargin)
TESSARY_FIELD(PindrelLayout, TopMargin, layout, topMargin)
TESSARY_FIELD(PindrelLayout, RightMargin, layout, rightMargin)
TESSARY_FIELD(PindrelLayout, BottomMargin, layout, bottomMargin)
TESSARY_FIELD(PindrelLayout, BackStyle, layout, backStyle)
TESSARY_FIELD(PindrelLayout, BackColor, layout, backColor)
TESSARY_FIELD(PindrelLayout, BorderStyle, layout, borderStyle)
TESSARY_FIELD(PindrelLayout, BorderColor, layout, borderColor)
TESSARY_FIELD(PindrelLayout, BorderWidth, layout, borderWidth)
TESSARY_FIELD(PindrelLayout, ForeColor, layout, foreColor)

// ---- PindrelMisc

PindrelMisc::PindrelMisc(Pindrel* control)
    : SettingsObject(control, kClsidPindrelMisc, "Miscellaneous", kMiscPages) {}

// The 5000 to 32000 range that the Miscellaneous page sets on its spin is not enforced by
// put_PrintTimeout; a client can store a value outside it.
TESSARY_FIELD(PindrelMisc, Units, misc, units)
TESSARY_FIELD(PindrelMisc, PrintTimeout, misc, printTimeout)
TESSARY_FIELD(PindrelMisc, LabelFlags, misc, labelFlags)
TESSARY_FLAG(PindrelMisc, FailPrintOnTimeout, misc, failPrintOnTimeout)
TESSARY_FLAG(PindrelMisc, HideNonPrintable, misc, hideNonPrintable)

HRESULT PindrelMisc::get_SaveFormat(LONG* out) {
  return ReadWith(out, [](const LabelSettings& s) { return s.misc.saveFormat; });
}

// Written by hand because WriteChecked differs in two ways: it would answer a bad value with a
// bare E_INVALIDARG where clients get a reported error here, and it would redraw.
HRESULT PindrelMisc::put_SaveFormat(LONG value) {
  LabelSettings* s = Fields();
  // The link is tested before the value, so a detached object given a bad format reports the
  // missing label and not the format.
  if (s == nullptr) return Gone();
  if (!LabelSettings::IsValidSaveFormat(value)) return Fail(kErrorInvalidFormat);
  s->misc.saveFormat = value;  // no redraw: nothing on screen shows it
  return S_OK;
}

// Has no matching put: clients can read the value but not set or reset it through this object.
HRESULT PindrelMisc::get_LastLoadError(LONG* out) {
  return ReadWith(out, [](const LabelSettings& s) { return s.misc.lastLoadError; });
}

// ---- PindrelPage

PindrelPage::PindrelPage(Pindrel* control)
    : SettingsObject(control, kClsidPindrelPage, "Page size and layout", kPagePages) {}

// Page width and height go unchecked where the label's are checked, because 0 has a meaning here:
// the Page setup page tells users to set both to 0 to take the paper size from the printer.
TESSARY_FIELD(PindrelPage, LeftMargin, page, leftMargin)
TESSARY_FIELD(PindrelPage, TopMargin, page, topMargin)
TESSARY_FIELD(PindrelPage, RightMargin, page, rightMargin)
TESSARY_FIELD(PindrelPage, BottomMargin, page, bottomMargin)
TESSARY_FIELD(PindrelPage, Width, page, width)
TESSARY_FIELD(PindrelPage, Height, page, height)
TESSARY_CHECKED_FIELD(PindrelPage, LabelSpacingHorz, page, labelSpacingHorz,
                      LabelSettings::IsValidLabelSpacing)
TESSARY_CHECKED_FIELD(PindrelPage, LabelSpacingVert, page, labelSpacingVert,
                      LabelSettings::IsValidLabelSpacing)

// ---- PindrelTextDefaults

PindrelTextDefaults::PindrelTextDefaults(Pindrel* control)
    : SettingsObject(control, kClsidPindrelTextDefaults, "Text default", kTextDefaultsPages) {}

HRESULT PindrelTextDefaults::get_FontFace(BSTR* out) {
  // The out-pointer is cleared ahead of the detached test, so a failing call never leaves the
  // caller with a string to free.
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  LabelSettings* s = Fields();
  if (s == nullptr) return Gone();
  *out = SysAllocStringLen(s->textDefaults.fontFace.View().data(), s->textDefaults.fontFace.Length());
  // An empty font name still yields an allocated string of length 0, so null can mean just one
  // thing, lack of memory. The caller frees the result with SysFreeString.
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT PindrelTextDefaults::put_FontFace(BSTR value) {
  LabelSettings* s = Fields();
  if (s == nullptr) return Gone();
  // A null BSTR counts as an empty string, and SysStringLen gives 0 for it. The length comes from
  // the BSTR's prefix and not from a terminator, so value must be a real BSTR; a plain wide string
  // would give a random length.
  Bstr copy{std::u16string_view(value != nullptr ? value : u"", SysStringLen(value))};
  // The copy is made and tested before the settings are touched, so a failed allocation keeps the
  // old font name.
  if (copy.Get() == nullptr) return E_OUTOFMEMORY;
  s->textDefaults.fontFace = std::move(copy);
  Redraw();
  return S_OK;
}

// The macro pastes the name into get_ and put_, so the spelling, Itallic included, must match the
// declarations in the header and the interface.
TESSARY_FIELD(PindrelTextDefaults, FontSize, textDefaults, fontSize)
TESSARY_FLAG(PindrelTextDefaults, Bold, textDefaults, bold)
TESSARY_FLAG(PindrelTextDefaults, Itallic, textDefaults, itallic)
TESSARY_FLAG(PindrelTextDefaults, Underline, textDefaults, underline)
TESSARY_FIELD(PindrelTextDefaults, Charset, textDefaults, charset)
TESSARY_FIELD(PindrelTextDefaults, Alignment, textDefaults, alignment)
TESSARY_FIELD(PindrelTextDefaults, Orientation, textDefaults, orientation)
TESSARY_FLAG(PindrelTextDefaults, Transparent, textDefaults, transparent)
TESSARY_FIELD(PindrelTextDefaults, CodePage, textDefaults, codePage)

// ---- PindrelEdit

PindrelEdit::PindrelEdit(Pindrel* control)
    : SettingsObject(control, kClsidPindrelEdit, "Editing and View", kEditPages) {}

// Two of these flags steer methods of this class: protectLockedElements is read by
// ShowElementProperties, addElementsForbidden by InteractiveNew. The translations use the checked
// macro with AnyLong, so they are never refused.
TESSARY_FLAG(PindrelEdit, EditMode, edit, editMode)
TESSARY_CHECKED_FIELD(PindrelEdit, Zoom, edit, zoom, LabelSettings::IsValidZoom)
TESSARY_CHECKED_FIELD(PindrelEdit, XTranslation, edit, xTranslation, AnyLong)
TESSARY_CHECKED_FIELD(PindrelEdit, YTranslation, edit, yTranslation, AnyLong)
TESSARY_FLAG(PindrelEdit, ShowRulers, edit, showRulers)
TESSARY_FLAG(PindrelEdit, ShowScrollBars, edit, showScrollBars)
TESSARY_FLAG(PindrelEdit, ProtectLockedElements, edit, protectLockedElements)
TESSARY_FLAG(PindrelEdit, AddElementsForbidden, edit, addElementsForbidden)

HRESULT PindrelEdit::ShowElementProperties(VARIANT index) {
  Pindrel* control = Control();
  if (control == nullptr) return Gone();
  // Holds the control while the frame is open; the event after the frame still uses it.
  platform::com::ComPtr<IDispatch> keep;
  control->GetControlDispatch(keep.Put());
  platform::com::ComPtr<IDispatch> element;
  HRESULT hr = control->Element(index, element.Put());
  if (FAILED(hr)) return hr;
  // The lock counts only while protection is on; otherwise a locked element's properties open like
  // any other's.
  if (control->Document().Settings().edit.protectLockedElements != 0) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[1] = {const_cast<LPOLESTR>(u"Locked")};
    platform::com::Variant locked;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // The element is asked by name through IDispatch, so no element type has to be known here. If
    // any step fails, say because the element has no Locked property, it is treated as not locked
    // and the frame opens.
    if (SUCCEEDED(element->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) &&
        SUCCEEDED(element->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                  &locked, nullptr, nullptr)) &&
        SUCCEEDED(VariantChangeType(&locked, &locked, 0, VT_BOOL)) && locked.boolVal != 0)
      return label_document::ReportError(kClsidPindrelEdit, kErrElementLocked);
  }
  hr = control->ShowPropertyFrame(element.Get(), "Element");
  // Only S_OK raises the event; another success code such as S_FALSE does not. The index is looked
  // up after the frame has closed, so it is the element's place at that time.
  if (hr == S_OK) control->Events().FireOnElementChanged(control->IndexOfElement(element.Get()));
  return hr;
}

HRESULT PindrelEdit::get_SelectedElement(VARIANT* out) {
  if (out == nullptr) return E_POINTER;
  // Done before the detached test, so a failing call leaves VT_EMPTY. VariantInit does not free
  // earlier contents, so the caller must pass a variant that owns nothing.
  VariantInit(out);
  Pindrel* control = Control();
  if (control == nullptr) return Gone();
  out->vt = VT_I4;
  out->lVal = control->GetSelectedIndex();
  return S_OK;
}

HRESULT PindrelEdit::put_SelectedElement(VARIANT value) {
  Pindrel* control = Control();
  if (control == nullptr) return Gone();
  // The old selection goes before the new index is resolved. A value that matches no element
  // therefore leaves nothing selected, and the call still returns S_OK; clients can use this to
  // deselect.
  control->ClearSelection();
  const int index = control->Document().Elements().ResolveElementIndex(&value);
  if (index >= 0) control->SelectElement(index);
  return S_OK;
}

HRESULT PindrelEdit::CopyTextCmd(VARIANT_BOOL* result) {
  if (result == nullptr) return E_POINTER;
  *result = FALSE;
  Pindrel* control = Control();
  // Here a detached object does not report an error: the caller gets S_FALSE and a false result,
  // the same answer as for a copy that did not work.
  if (control == nullptr) return S_FALSE;
  const HRESULT hr = control->View().CopySelection();
  // Failure codes are folded into S_FALSE, so a script sees a false result and not a raised error.
  if (hr != S_OK) return S_FALSE;
  *result = VARIANT_TRUE;
  return S_OK;
}

HRESULT PindrelEdit::PasteTextCmd(VARIANT_BOOL* result) {
  if (result == nullptr) return E_POINTER;
  *result = FALSE;
  Pindrel* control = Control();
  if (control == nullptr) return S_FALSE;
  if (control->View().PasteElement() != S_OK) return S_FALSE;
  *result = VARIANT_TRUE;
  // Pasting changes what is shown, copying does not, so the redraw is found here alone and follows
  // a successful paste.
  control->FireViewChange();
  return S_OK;
}

HRESULT PindrelEdit::InteractiveNew(LONG type, BSTR name) {
  Pindrel* control = Control();
  if (control == nullptr) return S_OK;
  // The tests run from the general to the special, and the first that fails decides the error:
  // with edit mode off, a bad type still reports the missing edit mode. The type range includes
  // both ends.
  if (control->MutableSettings().edit.editMode == 0)
    return label_document::ReportError(kClsidPindrelEdit, kErrNotInteractiveEdit);
  if (type < kFirstElementType || type > kLastElementType)
    return label_document::ReportError(kClsidPindrelEdit, kErrInvalidElementType);
  // A placement would end in a refused creation.
  if (control->MutableSettings().edit.addElementsForbidden != 0)
    return label_document::ReportError(kClsidPindrelEdit,
                                       label_document::ElementList::kErrorCreationForbidden);
  return control->BeginPlacement(type, name);
}

HRESULT PindrelEdit::InteractiveCancel() {
  // Gives S_OK whether or not a placement was under way, so clients may call it without asking
  // first.
  if (Pindrel* control = Control()) control->CancelPlacement();
  return S_OK;
}

HRESULT PindrelEdit::ShowHelp(BSTR topic) {
  // The control serves just as a sign that the object is still linked; the help call itself does
  // not use it.
  if (Control() == nullptr) return E_UNEXPECTED;
  // A null topic becomes empty text, and the BSTR is copied by its stored length.
  const std::u16string text = topic != nullptr ? std::u16string(topic, SysStringLen(topic)) : u"";
  ShowHelpTopic(text);
  return S_OK;
}

#undef TESSARY_FIELD
#undef TESSARY_CHECKED_FIELD
#undef TESSARY_FLAG

}  // namespace label_control
