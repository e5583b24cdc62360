#pragma once
// The UI thread's message loop over the widget application's event loop: idle handlers that run
// once after each burst of input (mouse moves, paints and timers do not re-arm them), and the
// quit message, which any thread may post.
#include <vector>

namespace platform::ui {

class IdleHandler {
 public:
  // counter: 0, 1, ... within one idle time. True asks for another call.
  virtual bool OnIdle(int counter) = 0;

 protected:
  ~IdleHandler() = default;
};

class MessageLoop {
 public:
  MessageLoop();
  ~MessageLoop();
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  void AddIdleHandler(IdleHandler* handler);
  void RemoveIdleHandler(IdleHandler* handler);
  // Runs until PostQuitMessage; returns its code. A quit posted before Run ends it at once.
  int Run();
  // Calls the idle handlers now, in registration order, as the loop does at idle time.
  void RunIdleHandlers();

  // The loop registered for the UI thread, or null.
  static MessageLoop* Current();

 private:
  std::vector<IdleHandler*> idle_;
  MessageLoop* previous_ = nullptr;
};

}  // namespace platform::ui

// Ends the running (or next) MessageLoop::Run with the code; callable from any thread.
void PostQuitMessage(int code);
