#include "platform/net/callback_queue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>

#include "platform/net/transfer_callbacks.h"

namespace platform::net {
namespace detail {

std::shared_ptr<CallbackQueue> CallbackQueue::ForCurrentThread() {
  thread_local std::shared_ptr<CallbackQueue> queue = [] {
    auto q = std::make_shared<CallbackQueue>();
    q->owner_ = QThread::currentThread();
    return q;
  }();
  return queue;
}

void CallbackQueue::Post(std::function<void()> fn) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(fn));
    if (!wakePending_) wake = wakePending_ = true;
  }
  ready_.notify_all();
  if (!wake) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || app->thread() != owner_) return;
  std::weak_ptr<CallbackQueue> weak = weak_from_this();
  QMetaObject::invokeMethod(
      app,
      [weak] {
        if (auto q = weak.lock()) q->Drain();
      },
      Qt::QueuedConnection);
}

std::size_t CallbackQueue::Drain() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (items_.empty()) {
        wakePending_ = false;
        return ran;
      }
      fn = std::move(items_.front());
      items_.pop_front();
    }
    fn();
    ++ran;
  }
}

std::size_t CallbackQueue::WaitAndDrain(unsigned timeoutMs) {
  {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !items_.empty(); });
  }
  return Drain();
}

}  // namespace detail

std::size_t DeliverTransferCallbacks() {
  return detail::CallbackQueue::ForCurrentThread()->Drain();
}

std::size_t WaitForTransferCallbacks(unsigned timeoutMs) {
  return detail::CallbackQueue::ForCurrentThread()->WaitAndDrain(timeoutMs);
}

}  // namespace platform::net
