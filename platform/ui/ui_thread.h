#pragma once
// Internal: the Qt application behind the windowing calls and the UI thread they run on.
#include <functional>
#include <type_traits>

namespace platform::ui::detail {

// Makes the widget application on first use when the program has no Qt application yet (the
// first windowing call of a program should come from its main thread). False when windows
// cannot be made: the program made a Qt application without widgets first.
bool EnsureApplication();
// True on a display-less platform (offscreen, minimal): no user can answer a modal window.
bool IsHeadless();
// Runs fn on the UI thread: at once when called there, else queued and waited for. False (fn
// not run) when there is no widget application.
bool RunOnUiThread(const std::function<void()>& fn);

// RunOnUiThread with a result; fallback when fn could not run.
template <typename F>
auto OnUiThread(F&& fn, std::invoke_result_t<F&> fallback = {}) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  Result result = fallback;
  RunOnUiThread([&] { result = fn(); });
  return result;
}

}  // namespace platform::ui::detail
