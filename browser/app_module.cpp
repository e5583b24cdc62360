/*
 * Counts locks and, on a thread of its own, waits for the moment to quit. Unlock at zero signals
 * that thread, which then lets a time-out pass and checks the count. The destructor uses the same
 * signal, with stopping_ set first, to end the thread before joining it.
 */
#include "browser/app_module.h"

#include <chrono>

#include "platform/ui/message_loop.h"

namespace browser {

AppModule::AppModule() : quit_([] { PostQuitMessage(0); }) {}

AppModule::~AppModule() {
  if (thread_ != nullptr) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stopping_ = true;
      signalled_ = true;
    }
    wake_.notify_all();
    thread_->join();
    delete thread_;
  }
}

AppModule& Module() {
  static AppModule module;
  return module;
}

long AppModule::Lock() { return locks_.fetch_add(1) + 1; }

long AppModule::Unlock() {
  const long left = locks_.fetch_sub(1) - 1;
  if (left == 0) {
    activity_.store(true);
    Signal();
  }
  return left;
}

void AppModule::Signal() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    signalled_ = true;
  }
  wake_.notify_all();
}

bool AppModule::Wait(unsigned ms, bool forever) {
  std::unique_lock<std::mutex> hold(mutex_);
  if (forever) {
    wake_.wait(hold, [this] { return signalled_; });
  } else if (!wake_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return signalled_; })) {
    return false;
  }
  signalled_ = false;
  return true;
}

bool AppModule::StartMonitor() {
  if (started_) return true;
  try {
    thread_ = new std::thread([this] { MonitorShutdown(); });
  } catch (...) {
    thread_ = nullptr;
    return false;
  }
  started_ = true;
  return true;
}

void AppModule::MonitorShutdown() {
  for (;;) {
    Wait(0, true);
    if (stopping_) return;
    // Each signal starts the time-out anew: at 5000 ms, drops to zero at 0 and 3000 ms put the
    // check at 8000 ms. If a lock is held then, the outer loop waits for the next signal.
    do {
      activity_.store(false);
    } while (Wait(timeoutMs.load(), false) && !stopping_);
    if (stopping_) return;
    if (!activity_.load() && locks_.load() == 0) break;
  }
  finished_.store(true);
  if (quit_) quit_();
}

}  // namespace browser
