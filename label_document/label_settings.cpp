/*
 * Resets a LabelSettings by replacing each group with a freshly constructed one and then filling
 * in the texts and system colours that the member initialisers cannot supply.
 */
#include "label_document/label_settings.h"

#include <string>

#include "platform/com/guid.h"

namespace label_document {

platform::com::Bstr NewPostParams() {
  GUID guid{};
  // The braced GUID text takes 38 characters and a terminating null, so 40 is enough.
  OLECHAR text[40] = {};
  if (FAILED(CoCreateGuid(&guid)) || StringFromGUID2(guid, text, 40) == 0) {
    return platform::com::Bstr(u"");
  }
  return platform::com::Bstr(u"LabelUID=" + std::u16string(text));
}

void LabelSettings::SetDefaults(const SystemDefaults& system) {
  // Saved first, because replacing misc as a whole would lose it.
  const LONG lastLoadError = misc.lastLoadError;

  stock = StockSettings{};
  // The cast makes large tick counts negative: 4294967295 gives "New label -1".
  const std::string tick = std::to_string(static_cast<LONG>(system.tickCount));
  stock.caption = platform::com::Bstr(u"New label " + platform::com::Utf8ToUtf16(tick));
  stock.backColor = system.appWorkspaceColor;
  stock.borderColor = system.windowTextColor;

  transfer = TransferSettings{};
  transfer.src = platform::com::Bstr(u"");
  transfer.dst = platform::com::Bstr(u"");
  transfer.postVerb = platform::com::Bstr(u"POST");
  transfer.postParams = NewPostParams();

  layout = LayoutSettings{};
  page = PageSettings{};
  misc = MiscSettings{};
  misc.lastLoadError = lastLoadError;
  edit = EditSettings{};
  textDefaults = TextDefaultsSettings{};
  textDefaults.fontFace = platform::com::Bstr(u"Arial");
  data = DataSettings{};
}

}  // namespace label_document
