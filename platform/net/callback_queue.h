#pragma once
// Internal: the queue of transfer callbacks that one thread runs.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace platform::net::detail {

class CallbackQueue : public std::enable_shared_from_this<CallbackQueue> {
 public:
  // The queue of the calling thread, made on first use.
  static std::shared_ptr<CallbackQueue> ForCurrentThread();

  // From any thread. On the Qt application thread the event loop is woken to run it.
  void Post(std::function<void()> fn);
  // On the owning thread: runs what waits, also what callbacks post meanwhile.
  std::size_t Drain();
  std::size_t WaitAndDrain(unsigned timeoutMs);

 private:
  QThread* owner_ = nullptr;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> items_;
  bool wakePending_ = false;
};

}  // namespace platform::net::detail
