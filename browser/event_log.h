#pragma once
// The event log: a bounded text of CR LF ended lines that restarts when it would overflow;
// and the text that says why a call failed.
#include <string>

#include "platform/com/dispatch.h"

namespace browser {

class EventLog {
 public:
  static constexpr std::size_t kCapacity = 32000;

  // Nothing for a null or empty text or one of 31998 characters or more. When the log plus the
  // text plus CR LF would reach the capacity, the log is emptied first.
  void Append(const char* text);
  void Append(const std::string& text) { Append(text.c_str()); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// Why a call failed: the error information's description (with its source) when there is one,
// then the code in hexadecimal with the system's text for it, e.g.
// "Not in interactive edit mode. (0x80020009: Exception occurred.)".
std::string FailureText(HRESULT code, const EXCEPINFO* excep);

}  // namespace browser
