#pragma once
// The callbacks of asynchronous transfers wait in a queue of the thread that started them. On
// the Qt application thread its event loop runs them; any thread can run its own queue here.
#include <cstddef>

namespace platform::net {

// Runs the callbacks waiting for this thread; returns how many ran.
std::size_t DeliverTransferCallbacks();
// Waits up to timeoutMs for at least one callback of this thread, then runs all that wait.
std::size_t WaitForTransferCallbacks(unsigned timeoutMs);

}  // namespace platform::net
