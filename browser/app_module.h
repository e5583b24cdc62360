#pragma once
// The program's module: the lock count that keeps the process alive, and the shutdown monitor
// thread that posts the quit message once no lock has been held for the time-out.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace browser {

class AppModule {
 public:
  AppModule();
  ~AppModule();
  AppModule(const AppModule&) = delete;
  AppModule& operator=(const AppModule&) = delete;

  long Lock();
  // The new count; at 0 the activity flag is set and the monitor woken.
  long Unlock();
  long LockCount() const { return locks_.load(); }

  // What the monitor does at the end (posts the quit message to the UI thread by default).
  void SetQuit(std::function<void()> quit) { quit_ = std::move(quit); }
  // Starts the monitor thread; false when it could not be started.
  bool StartMonitor();
  // True once the monitor has posted the quit message.
  bool MonitorFinished() const { return finished_.load(); }

  std::atomic<unsigned> timeoutMs{5000};
  std::atomic<unsigned> pauseMs{1000};

 private:
  void MonitorShutdown();
  // The auto-reset event: Signal sets it, Wait takes it.
  void Signal();
  bool Wait(unsigned ms, bool forever);

  std::atomic<long> locks_{0};
  std::atomic<bool> activity_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool signalled_ = false;
  bool started_ = false;
  std::function<void()> quit_;
  std::thread* thread_ = nullptr;
};

// The process's module.
AppModule& Module();

}  // namespace browser
