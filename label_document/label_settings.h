#pragma once
// The label's settings: every field that the control's settings objects show and that the
// settings lines of the label text format store, grouped as the objects group them. The control
// owns one LabelSettings (through its LabelDocument); nothing here fires events or redraws.
#include "platform/com/bstr.h"
#include "platform/com/types.h"
#include "platform/gdi/gdi_types.h"

namespace label_document {

// System colour indexes the stock colours default to.
constexpr int kColorAppWorkspace = 12;
constexpr int kColorWindowText = 8;

// The control's own stock properties that the LAYOUT line carries, and its caption.
struct StockSettings {
  platform::com::Bstr caption;
  COLORREF backColor = 0;
  LONG backStyle = -1;
  COLORREF borderColor = 0;
  LONG borderStyle = 0;
  SHORT borderVisible = TRUE;
  LONG borderWidth = 0;
  COLORREF foreColor = 0x800000;
};

// Transfer texts of the control (the PINDREL line stores all but Src and mergedOrigin).
struct TransferSettings {
  platform::com::Bstr src;
  platform::com::Bstr dst;
  platform::com::Bstr postVerb;
  platform::com::Bstr postParams;
  // The network address of content merged (MergeSrc) into a label whose Src uses no network;
  // empty when the label holds none. It lasts until the label is cleared.
  platform::com::Bstr mergedOrigin;
};

// Label size, margins, colours and border (the Label object).
struct LayoutSettings {
  LONG width = 12000;
  LONG height = 6000;
  LONG leftMargin = 200;
  LONG topMargin = 200;
  LONG rightMargin = 200;
  LONG bottomMargin = 200;
  LONG backStyle = -1;
  COLORREF backColor = 0xFFFFFF;
  LONG borderStyle = 0;
  COLORREF borderColor = 0;
  LONG borderWidth = 0;
  COLORREF foreColor = 0x800000;
};

// Printer page layout (the Page object).
struct PageSettings {
  LONG width = 0;
  LONG height = 0;
  LONG leftMargin = 1000;
  LONG topMargin = 1000;
  LONG rightMargin = 1000;
  LONG bottomMargin = 1000;
  LONG labelSpacingHorz = 500;
  LONG labelSpacingVert = 500;
};

// The Misc object. lastLoadError survives a reset to defaults.
struct MiscSettings {
  LONG units = 0;
  LONG saveFormat = 2;
  LONG printTimeout = 10000;
  SHORT failPrintOnTimeout = FALSE;
  LONG labelFlags = 0;
  SHORT hideNonPrintable = FALSE;
  LONG lastLoadError = 0;
};

// The Edit object's stored fields.
struct EditSettings {
  SHORT editMode = FALSE;
  SHORT showRulers = TRUE;
  SHORT showScrollBars = FALSE;
  LONG zoom = 100;
  LONG xTranslation = 0;
  LONG yTranslation = 0;
  SHORT protectLockedElements = FALSE;
  SHORT addElementsForbidden = FALSE;
};

// The text settings new elements start with (the TextDefaults object).
struct TextDefaultsSettings {
  platform::com::Bstr fontFace;
  LONG fontSize = 400;
  SHORT bold = FALSE;
  SHORT itallic = FALSE;
  SHORT underline = FALSE;
  LONG charset = 1;
  LONG alignment = -1;
  LONG orientation = 0;
  SHORT transparent = TRUE;
  LONG codePage = 0;
};

// The data source's flags that live in the control.
struct DataSettings {
  SHORT useDataSource = TRUE;
  SHORT saveCache = FALSE;
};

// What the defaults need from the running system.
struct SystemDefaults {
  DWORD tickCount = 0;
  COLORREF appWorkspaceColor = 0;
  COLORREF windowTextColor = 0;
};

struct LabelSettings {
  StockSettings stock;
  TransferSettings transfer;
  LayoutSettings layout;
  PageSettings page;
  MiscSettings misc;
  EditSettings edit;
  TextDefaultsSettings textDefaults;
  DataSettings data;

  // Every field to its default: the caption "New label " and the tick count (signed), the stock
  // colours from the system, PostVerb "POST", PostParams "LabelUID=" and a new GUID ("" when
  // none can be made), FontFace "Arial". Misc.lastLoadError keeps its value.
  void SetDefaults(const SystemDefaults& system);

  // Rules for values that later code divides by or steps with. Readers and property writes
  // refuse a value for which these give false, keeping the old one.
  static bool IsValidZoom(LONG zoom) { return zoom > 0; }
  static bool IsValidLabelSize(LONG size) { return size > 0; }
  static bool IsValidLabelSpacing(LONG spacing) { return spacing >= 0; }
  static bool IsValidSaveFormat(LONG form) { return form >= 1 && form <= 3; }
};

// "LabelUID=" and a new GUID in braces; "" when no GUID can be made.
platform::com::Bstr NewPostParams();

}  // namespace label_document
