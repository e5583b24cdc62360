#pragma once
// Internal: the Qt application behind the windowing calls and the UI thread they run on.
#include <functional>
#include <type_traits>

namespace platform::ui::detail {

// Creates the application object on first use (the first windowing call of a program should
// come from its main thread).
void EnsureApplication();
// True on a display-less platform (offscreen, minimal): no user can answer a modal window.
bool IsHeadless();
// Runs fn on the UI thread: at once when called there, else queued and waited for.
void RunOnUiThread(const std::function<void()>& fn);

template <typename F>
auto OnUiThread(F&& fn) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<Result>) {
    RunOnUiThread(fn);
  } else {
    Result result{};
    RunOnUiThread([&] { result = fn(); });
    return result;
  }
}

}  // namespace platform::ui::detail
