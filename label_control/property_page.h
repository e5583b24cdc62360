#pragma once
// The base of the control's property pages: a modeless child dialog built from the page's
// controls in dialog units, filled from the edited objects when it is created, marked dirty
// from its controls' notifications, and written back by member name through IDispatch.
//
// A control whose property no edited object has stays empty and disabled, and Apply leaves it
// out. A put that an object refuses (anything but a missing member) keeps the page dirty, shows
// the object's error text and fails Apply with the object's code, so the frame stays open.
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "label_control/dispatch_driver.h"
#include "label_control/property_page_table.h"
#include "platform/com/property_page.h"
#include "platform/ui/control_messages.h"
#include "platform/ui/dialog_template.h"

namespace label_control {

// The whole text of a dialog's item.
std::u16string ItemText(HWND dialog, int id);
// Holds the object that the object's property gives; false when the property cannot be read or
// gives no object.
bool AttachProperty(DispatchDriver& object, const char* name, DispatchDriver& property);

class PropertyPageBase : public platform::com::ComObject<IPropertyPage> {
 public:
  explicit PropertyPageBase(const PropertyPageClass& info) : info_(info) {}
  ~PropertyPageBase() override;

  HRESULT SetPageSite(IPropertyPageSite* site) override;
  HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
  HRESULT Deactivate() override;
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT Show(UINT command) override;
  HRESULT Move(const RECT* rect) override;
  HRESULT IsPageDirty() override { return dirty_ ? S_OK : S_FALSE; }
  HRESULT Apply() override;
  HRESULT Help(const OLECHAR* helpDir) override;
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

  // The page window (null before Activate and after Deactivate).
  HWND Window() const { return window_; }
  // The page's size in pixels, from its dialog size and font.
  SIZE PageSize() const;
  // The unit caption of an object: "* 0.01 mm" and so on by its control's Misc.Units; empty
  // when a step fails.
  static std::u16string UnitCaption(IUnknown* object);

 protected:
  // The page's controls.
  virtual std::vector<platform::ui::DialogItem> Controls() const = 0;
  // Filling from one object (index 0 first); pages that walk all objects get every one.
  virtual void FillFrom(DispatchDriver& object, std::size_t index) = 0;
  virtual bool WalksAllObjects() const { return false; }
  // The ids of the controls that edit a property; those no object could fill get disabled.
  virtual std::vector<int> PropertyControls() const = 0;
  // A control's notification (not sent while the page fills itself).
  virtual void OnCommand(int id, WORD code) = 0;
  // Writes every owned property into one object.
  virtual void WriteTo(DispatchDriver& object) = 0;
  // An owner-drawn control of the page to draw.
  virtual void OnDrawItem(const DRAWITEMSTRUCT&) {}

  void SetDirty(bool dirty);
  std::size_t ObjectCount() const { return objects_.size(); }
  IUnknown* FirstObject() const { return objects_.empty() ? nullptr : objects_.front(); }
  // Holds the first edited object; false when there is none or it does not answer IDispatch.
  bool AttachFirst(DispatchDriver& driver) const {
    driver.AttachUnknown(FirstObject());
    return driver.Object() != nullptr;
  }
  // Calls visit(DispatchDriver&) for every edited object that answers IDispatch, in order. The
  // page and the objects stay alive while the calls run, whatever the objects' events do.
  template <class Visit>
  void ForEachObject(Visit visit) {
    const platform::com::ComPtr<IPropertyPage> keep(this);
    const std::vector<platform::com::ComPtr<IUnknown>> objects(objects_.begin(), objects_.end());
    for (const platform::com::ComPtr<IUnknown>& unknown : objects) {
      DispatchDriver object;
      object.AttachUnknown(unknown.Get());
      if (object.Object() != nullptr) visit(object);
    }
  }

  // Filling helpers: false when the object cannot give the property (the control is kept).
  bool FillInt(DispatchDriver& object, const char* name, int id);
  bool FillFlag(DispatchDriver& object, const char* name, int id);  // only ever checks
  bool FillText(DispatchDriver& object, const char* name, int id);
  // A colour the page keeps itself (its button or swatch `id` shows it).
  bool FillColor(DispatchDriver& object, const char* name, int id, COLORREF& color);
  void MarkFilled(int id) { filled_.insert(id); }
  // Apply helpers; a disabled control is not written.
  void PutInt(DispatchDriver& object, const char* name, int id);
  void PutFlag(DispatchDriver& object, const char* name, int id);
  void PutText(DispatchDriver& object, const char* name, int id);
  void PutColor(DispatchDriver& object, const char* name, int id, COLORREF color);
  // A check box into a long property: 1 checked, else 0.
  void PutCheck(DispatchDriver& object, const char* name, int id);
  // Puts of values that come from no single control.
  void PutLongValue(DispatchDriver& object, const char* name, LONG value);
  void PutBstrValue(DispatchDriver& object, const char* name, BSTR value);
  // The colour dialog with the colour preselected; on OK the colour is replaced. The 16 custom
  // colours are shared by all pages of the module. Returns whether a colour was chosen.
  bool PickColor(COLORREF& color);
  // Shows the object's unit caption in the `count` captions from id `first` on.
  void ShowUnits(DispatchDriver& object, int first, int count);
  // Sets an up-down control's range.
  void SetSpinRange(int id, int lower, int upper);
  // Drop-down lists: rows appended in order; the selected row (CB_ERR when none).
  void AddRows(int id, std::initializer_list<const char16_t*> rows);
  LRESULT Row(int id) const;
  // Shows a value at row value + offset (no row for a value outside the list); false when the
  // object cannot give the property.
  bool FillRow(DispatchDriver& object, const char* name, int id, int offset);
  // Writes the selected row - offset; nothing when no row is selected or the list is disabled.
  void PutRow(DispatchDriver& object, const char* name, int id, int offset);
  // Setting an owner-drawn static's text draws it again.
  void Redraw(int id);
  // The shape preview: a shape (0 line, 1 rectangle, 2 ellipse, 3 round rectangle) inside
  // `box`, pen of a line-style row (width 0) in `line`, brush solid in `fill` for fill row 0 or
  // less, else hatch style row - 1.
  static void DrawStyledShape(HDC dc, const RECT& box, int shape, int lineStyle, int fillRow,
                              COLORREF line, COLORREF fill, int radius);

 private:
  static INT_PTR PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Fill();
  void Record(HRESULT hr, const char* name, const EXCEPINFO& excep);

  const PropertyPageClass& info_;
  platform::com::ComPtr<IPropertyPageSite> site_;
  std::vector<IUnknown*> objects_;  // each with a reference of ours
  HWND window_ = nullptr;
  bool dirty_ = false;
  bool filling_ = false;
  std::set<int> filled_;
  HRESULT refusal_ = S_OK;
  std::u16string refusalText_;
};

// The creation function of a page class: the page of the table's entry with the dialog id.
template <class Page, int kDialogId>
HRESULT CreatePage(IUnknown* outer, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  const PropertyPageClass* info = FindPropertyPageByDialog(kDialogId);
  if (info == nullptr) return E_UNEXPECTED;
  auto* page = new Page(*info);
  const HRESULT hr = page->QueryInterface(iid, out);
  page->Release();
  return hr;
}

}  // namespace label_control
