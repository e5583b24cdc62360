// The message loop over QEventLoop: a zero-time timer runs the idle handlers after input, and
// the quit code travels through an atomic so that the monitor thread can post it.
#include "platform/ui/message_loop.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include "platform/ui/ui_thread.h"

namespace platform::ui {
namespace {

MessageLoop* current = nullptr;
std::atomic<bool> quitPosted{false};
std::atomic<int> quitCode{0};
QEventLoop* running = nullptr;

// Re-arms idle processing after every event but mouse moves, paints and timers.
class IdleWatch : public QObject {
 public:
  explicit IdleWatch(MessageLoop* loop) : loop_(loop) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { loop_->RunIdleHandlers(); });
    timer_.start();
  }
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::HoverMove:
      case QEvent::Paint:
      case QEvent::UpdateRequest:
      case QEvent::Timer:
      case QEvent::MetaCall:
        break;
      default:
        if (event->spontaneous() && !timer_.isActive()) timer_.start();
    }
    return false;
  }

 private:
  MessageLoop* loop_;
  QTimer timer_;
};

}  // namespace

MessageLoop::MessageLoop() : previous_(current) { current = this; }

MessageLoop::~MessageLoop() {
  if (current == this) current = previous_;
}

MessageLoop* MessageLoop::Current() { return current; }

void MessageLoop::AddIdleHandler(IdleHandler* handler) {
  if (handler != nullptr) idle_.push_back(handler);
}

void MessageLoop::RemoveIdleHandler(IdleHandler* handler) {
  idle_.erase(std::remove(idle_.begin(), idle_.end(), handler), idle_.end());
}

void MessageLoop::RunIdleHandlers() {
  // A copy: a handler may remove itself.
  const std::vector<IdleHandler*> handlers = idle_;
  int counter = 0;
  for (IdleHandler* handler : handlers) {
    if (std::find(idle_.begin(), idle_.end(), handler) == idle_.end()) continue;
    handler->OnIdle(counter++);
  }
}

int MessageLoop::Run() {
  if (!detail::EnsureApplication()) return 0;
  if (!quitPosted.exchange(false)) {
    QEventLoop loop;
    IdleWatch watch(this);
    qApp->installEventFilter(&watch);
    QEventLoop* outer = running;
    running = &loop;
    loop.exec();
    running = outer;
    qApp->removeEventFilter(&watch);
    quitPosted.store(false);
  }
  return quitCode.load();
}

}  // namespace platform::ui

void PostQuitMessage(int code) {
  using namespace platform::ui;
  quitCode.store(code);
  quitPosted.store(true);
  if (QCoreApplication::instance() == nullptr) return;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        if (running != nullptr && quitPosted.exchange(false)) running->exit(0);
      },
      Qt::QueuedConnection);
}
