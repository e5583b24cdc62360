#pragma once
// The table of the control's property pages: class name, CLSID, dialog resource and size (in
// dialog units of "MS Sans Serif" 8), title and help topic, and the creation function of each
// page that is built (null for a page not built yet).
#include <span>

#include "platform/com/guid.h"
#include "platform/dispatch/class_factory.h"

namespace label_control {

struct PropertyPageClass {
  const char16_t* name;
  CLSID clsid;
  int dialogId;
  int width;   // dialog units
  int height;  // dialog units
  unsigned titleId;
  const char16_t* title;
  const char16_t* topic;
  platform::com::CreateInstanceFunction create;
};

// The 28 pages in object-map order.
std::span<const PropertyPageClass> PropertyPageClasses();
// The entry of a CLSID, or null.
const PropertyPageClass* FindPropertyPageClass(REFCLSID clsid);
// The entry of a dialog resource id, or null.
const PropertyPageClass* FindPropertyPageByDialog(int dialogId);

// Help file names the pages give the frame.
inline constexpr const char16_t* kPageHelpFile = u"PindrelAx.chm";
inline constexpr const char16_t* kPageDocString = u"Topic";

// Creation functions of the settings objects' pages.
HRESULT CreateLabelFormatPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreatePageSetupPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateMiscPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateEditModePage(IUnknown* outer, REFIID iid, void** out);

// Creation functions of the pages that are built.
HRESULT CreatePositionPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateFontPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateFontSymbolPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateTextColorPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateTextColor2Page(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateShapePage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateBarcodePage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateBarcodeVisualPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateVariablesPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateTextPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateOrientationPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateOrientationOrtPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateImageSizePage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateImageTypePage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateSizeAdjustPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateImageTransformPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateGeneralPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateElementsPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateLabelDesignPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateFieldsPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateDataConnectionPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateLoadSavePage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateConnectionSettingsPage(IUnknown* outer, REFIID iid, void** out);
HRESULT CreateSecurityPage(IUnknown* outer, REFIID iid, void** out);

}  // namespace label_control
