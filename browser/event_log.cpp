/*
 * Collects log lines into one bounded text and puts a failed call's code into words.
 */
#include "browser/event_log.h"

#include <cstring>

#include "platform/com/hresult_text.h"
#include "platform/dispatch/dispatch_driver.h"
#include "platform/text/code_page.h"

namespace browser {

void EventLog::Append(const char* text) {
  if (text == nullptr) return;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length >= kCapacity - 2) return;
  // The whole log is dropped, not just its oldest lines: 31990 stored plus 8 new plus 2 for the
  // line end makes 32000 and clears it.
  if (text_.size() + length + 2 >= kCapacity) text_.clear();
  text_.append(text, length);
  text_ += "\r\n";
}

std::string FailureText(HRESULT code, const EXCEPINFO* excep) {
  char reason[512] = {};
  if (excep != nullptr)
    platform::com::FormatExcepInfo(excep, reason, sizeof reason, platform::text::CP_ACP);
  // A member's own failure travels in the error information.
  if (code == DISP_E_EXCEPTION && excep != nullptr && FAILED(excep->scode)) code = excep->scode;
  const std::string described = platform::com::DescribeHResult(code);
  // Without an error description the code's text stands alone, with no added parentheses.
  if (reason[0] == 0) return described;
  return std::string(reason) + " (" + described + ")";
}

}  // namespace browser
