#include "label_control/page_messages.h"

#include "platform/com/bstr.h"

namespace label_control {

std::u16string BstrText(BSTR text) {
  return text != nullptr ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

std::u16string HexCode(HRESULT hr) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text = u"0x";
  for (int shift = 28; shift >= 0; shift -= 4)
    text += kDigits[(static_cast<unsigned long>(hr) >> shift) & 0xF];
  return text;
}

HRESULT FailureCode(HRESULT hr, const EXCEPINFO& excep) {
  return hr == DISP_E_EXCEPTION && FAILED(excep.scode) ? excep.scode : hr;
}

std::u16string MemberErrorText(const EXCEPINFO& excep, HRESULT hr, const char* member) {
  const std::u16string source = BstrText(excep.bstrSource);
  const std::u16string description = BstrText(excep.bstrDescription);
  if (!source.empty() && !description.empty()) return source + u" " + description;
  if (!source.empty() || !description.empty()) return source + description;
  return platform::com::Utf8ToUtf16(member) + u": " + HexCode(FailureCode(hr, excep));
}

std::u16string SourceErrorText(HRESULT hr, EXCEPINFO& excep) {
  if (excep.pfnDeferredFillIn != nullptr) excep.pfnDeferredFillIn(&excep);
  const HRESULT code = FailureCode(hr, excep);
  std::u16string source = excep.bstrSource != nullptr ? excep.bstrSource : u"";
  std::u16string description = excep.bstrDescription != nullptr ? excep.bstrDescription : u"";
  if (description.empty()) description = HexCode(code);
  return source + u" " + description;
}

}  // namespace label_control
