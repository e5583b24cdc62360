// The frame window on QMainWindow: QMenuBar from the menu table, one QToolBar per toolbar with
// breaks between rows, a QStatusBar whose simple text is a label, and a plain widget as the
// client area. Command states live in one map and are pushed to the actions that show them.
#include "platform/ui/frame_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <deque>
#include <map>

#include "platform/ui/qt_text.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/theme_icons.h"
#include "platform/ui/ui_thread.h"

namespace platform::ui {
namespace {

QString Q(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
std::u16string U(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

WORD KeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Cancel: return 0x03;
    default: return 0;
  }
}

std::deque<std::string>& OpenFileAnswers() {
  static std::deque<std::string> answers;
  return answers;
}

}  // namespace

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool checkable = false;
};

class FrameMainWindow;

struct FrameWindow::Impl {
  FrameHandler* handler = nullptr;
  QPointer<FrameMainWindow> window;
  QWidget* client = nullptr;
  QLabel* statusLabel = nullptr;
  std::vector<QToolBar*> toolbars;
  std::vector<QMenu*> popups;
  std::map<UINT, CommandState> states;
  std::multimap<UINT, QAction*> menuActions;
  std::multimap<UINT, QAction*> toolActions;
  bool destroyed = false;
  QObject* keyHook = nullptr;
  std::map<UINT, QPointer<QTimer>> timers;

  void Push(UINT id, bool toolbarsToo) {
    const CommandState& s = states[id];
    auto apply = [&](std::multimap<UINT, QAction*>& actions) {
      auto [first, last] = actions.equal_range(id);
      for (auto it = first; it != last; ++it) {
        it->second->setEnabled(s.enabled);
        it->second->setCheckable(s.checkable);
        it->second->setChecked(s.checked);
      }
    };
    apply(menuActions);
    if (toolbarsToo) apply(toolActions);
  }
  void DoDestroy();
};

class FrameMainWindow : public QMainWindow {
 public:
  explicit FrameMainWindow(FrameWindow::Impl* impl) : impl_(impl) {}
  void Detach() { impl_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (impl_ == nullptr || impl_->destroyed) return event->accept();
    if (!impl_->handler->OnClose()) return event->ignore();
    event->accept();
    impl_->DoDestroy();
  }

 private:
  FrameWindow::Impl* impl_;
};

// Key presses inside the frame go to the handler before the focused widget sees them.
class KeyHook : public QObject {
 public:
  explicit KeyHook(FrameWindow::Impl* impl) : impl_(impl) {}
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr || impl_->window == nullptr || widget->window() != impl_->window)
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const WORD vk = KeyOf(key->key());
    if (vk == 0) return false;
    KeyModifiers mods;
    mods.shift = (key->modifiers() & Qt::ShiftModifier) != 0;
    mods.control = (key->modifiers() & Qt::ControlModifier) != 0;
    mods.alt = (key->modifiers() & Qt::AltModifier) != 0;
    MSG msg;
    msg.hwnd = HostWindowOf(impl_->window);
    msg.message = mods.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = vk;
    return impl_->handler->OnKeyMessage(&msg, mods);
  }

 private:
  FrameWindow::Impl* impl_;
};

// Reports the client area's size.
class SizeHook : public QObject {
 public:
  explicit SizeHook(FrameWindow::Impl* impl) : impl_(impl) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && !impl_->destroyed) {
      auto* resize = static_cast<QResizeEvent*>(event);
      impl_->handler->OnClientSize(resize->size().width(), resize->size().height());
    }
    return false;
  }

 private:
  FrameWindow::Impl* impl_;
};

void FrameWindow::Impl::DoDestroy() {
  if (destroyed) return;
  destroyed = true;
  handler->OnDestroy();
  if (window != nullptr) {
    window->Detach();
    window->hide();
    window->deleteLater();
  }
}

std::unique_ptr<FrameWindow> FrameWindow::Create(const FrameDescription& description, FrameHandler* handler) {
  if (handler == nullptr || !detail::EnsureApplication()) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->handler = handler;
  auto* window = new FrameMainWindow(impl.get());
  impl->window = window;
  window->setWindowTitle(Q(description.title));
  if (const QIcon icon = detail::ThemeIcon(description.windowIcon); !icon.isNull())
    window->setWindowIcon(icon);
  window->resize(1280, 800);

  std::map<UINT, const CommandText*> texts;
  for (const CommandText& text : description.texts) texts[text.id] = &text;
  std::map<UINT, QIcon> icons;
  for (const CommandIcon& icon : description.icons) {
    const QIcon themed = detail::ThemeIcon(icon.name);
    if (!themed.isNull()) icons[icon.id] = themed;
  }
  Impl* raw = impl.get();
  auto makeAction = [&](QObject* parent, UINT id, const QString& label) {
    auto* action = new QAction(label, parent);
    if (auto it = icons.find(id); it != icons.end()) action->setIcon(it->second);
    if (auto it = texts.find(id); it != texts.end()) {
      action->setStatusTip(Q(it->second->help));
      if (!it->second->tooltip.empty()) action->setToolTip(Q(it->second->tooltip));
    }
    QObject::connect(action, &QAction::triggered, window, [raw, id] {
      // A check box action flips itself; the handler decides the state.
      raw->Push(id, true);
      raw->handler->OnCommand(id);
    });
    return action;
  };

  QMenu* popup = nullptr;
  for (const MenuEntry& entry : description.menu) {
    if (entry.level == 0) {
      popup = window->menuBar()->addMenu(Q(entry.text));
      impl->popups.push_back(popup);
    } else if (popup != nullptr) {
      if (entry.id == 0) {
        popup->addSeparator();
        continue;
      }
      QString label = Q(entry.text);
      if (!entry.keyText.empty()) label += QLatin1Char('\t') + Q(entry.keyText);
      QAction* action = makeAction(popup, entry.id, label);
      popup->addAction(action);
      impl->menuActions.emplace(entry.id, action);
    }
  }

  for (const ToolbarDescription& bar : description.toolbars) {
    if (bar.newRow && !impl->toolbars.empty()) window->addToolBarBreak();
    auto* toolbar = new QToolBar(Q(bar.title), window);
    toolbar->setObjectName(QString::number(bar.windowId));
    toolbar->setMovable(false);
    // Pictures; a button whose command has none shows its words.
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setIconSize(QSize(16, 16));
    for (UINT id : bar.buttons) {
      if (id == 0) {
        toolbar->addSeparator();
        continue;
      }
      QString label = QString::number(id);
      if (auto it = texts.find(id); it != texts.end() && !it->second->tooltip.empty())
        label = Q(it->second->tooltip);
      QAction* action = makeAction(toolbar, id, label);
      toolbar->addAction(action);
      impl->toolActions.emplace(id, action);
    }
    window->addToolBar(Qt::TopToolBarArea, toolbar);
    impl->toolbars.push_back(toolbar);
  }

  impl->statusLabel = new QLabel(Q(description.idleText));
  window->statusBar()->addWidget(impl->statusLabel, 1);
  window->statusBar()->setSizeGripEnabled(true);

  impl->client = new QWidget(window);
  impl->client->setAutoFillBackground(true);
  window->setCentralWidget(impl->client);
  auto* sizeHook = new SizeHook(raw);
  sizeHook->setParent(impl->client);
  impl->client->installEventFilter(sizeHook);
  impl->keyHook = new KeyHook(raw);
  qApp->installEventFilter(impl->keyHook);
  return std::unique_ptr<FrameWindow>(new FrameWindow(std::move(impl)));
}

FrameWindow::FrameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FrameWindow::~FrameWindow() {
  Destroy();
  qApp->removeEventFilter(impl_->keyHook);
  delete impl_->keyHook;
  if (impl_->window != nullptr) delete impl_->window.data();
}

HWND FrameWindow::Frame() const {
  return impl_->window != nullptr ? HostWindowOf(impl_->window) : nullptr;
}
HWND FrameWindow::ClientArea() const {
  return impl_->window != nullptr ? HostWindowOf(impl_->client) : nullptr;
}
RECT FrameWindow::ClientRect() const {
  if (impl_->window == nullptr) return RECT{0, 0, 0, 0};
  return RECT{0, 0, impl_->client->width(), impl_->client->height()};
}

void FrameWindow::Show(int command) {
  if (impl_->window == nullptr) return;
  if (command == SW_HIDE) return impl_->window->hide();
  if (command == SW_SHOWMAXIMIZED) return impl_->window->showMaximized();
  if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE) return impl_->window->showMinimized();
  impl_->window->show();
}

void FrameWindow::SetTitle(const std::u16string& title) {
  if (impl_->window != nullptr) impl_->window->setWindowTitle(Q(title));
}
std::u16string FrameWindow::Title() const {
  return impl_->window != nullptr ? U(impl_->window->windowTitle()) : std::u16string();
}

void FrameWindow::MoveTo(int x, int y) {
  if (impl_->window != nullptr) impl_->window->move(x, y);
}
POINT FrameWindow::Position() const {
  if (impl_->window == nullptr) return POINT{0, 0};
  const QPoint at = impl_->window->pos();
  return POINT{at.x(), at.y()};
}
POINT FrameWindow::WorkAreaOrigin() const {
  QScreen* screen = impl_->window != nullptr ? impl_->window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return POINT{0, 0};
  const QRect area = screen->availableGeometry();
  return POINT{area.x(), area.y()};
}

void FrameWindow::Close() {
  if (impl_->window != nullptr && !impl_->destroyed) impl_->window->close();
}
void FrameWindow::PostClose() {
  QPointer<FrameMainWindow> window = impl_->window;
  QTimer::singleShot(0, qApp, [window] {
    if (window != nullptr) window->close();
  });
}
void FrameWindow::SetTimer(UINT id, UINT ms) {
  KillTimer(id);
  if (impl_->window == nullptr) return;
  auto* timer = new QTimer(impl_->window);
  timer->setInterval(static_cast<int>(ms));
  Impl* impl = impl_.get();
  QObject::connect(timer, &QTimer::timeout, timer, [impl, id] {
    if (!impl->destroyed && impl->handler != nullptr) impl->handler->OnTimer(id);
  });
  impl_->timers[id] = timer;
  timer->start();
}

void FrameWindow::KillTimer(UINT id) {
  auto found = impl_->timers.find(id);
  if (found == impl_->timers.end()) return;
  if (QTimer* timer = found->second) {
    timer->stop();
    timer->deleteLater();
  }
  impl_->timers.erase(found);
}

bool FrameWindow::Alive() const { return impl_->window != nullptr && !impl_->destroyed; }
void FrameWindow::Destroy() { impl_->DoDestroy(); }

void FrameWindow::EnableCommand(UINT id, bool enable) {
  impl_->states[id].enabled = enable;
  impl_->Push(id, false);
}
void FrameWindow::CheckCommand(UINT id, bool check) {
  CommandState& s = impl_->states[id];
  s.checked = check;
  s.checkable = true;
  impl_->Push(id, false);
}
bool FrameWindow::IsCommandEnabled(UINT id) const {
  auto it = impl_->states.find(id);
  return it == impl_->states.end() || it->second.enabled;
}
bool FrameWindow::IsCommandChecked(UINT id) const {
  auto it = impl_->states.find(id);
  return it != impl_->states.end() && it->second.checked;
}
void FrameWindow::UpdateToolbars() {
  for (auto& [id, state] : impl_->states) impl_->Push(id, true);
}

void FrameWindow::ShowToolbar(int index, bool show) {
  if (index < 0 || index >= static_cast<int>(impl_->toolbars.size())) return;
  impl_->toolbars[static_cast<std::size_t>(index)]->setVisible(show);
}
bool FrameWindow::IsToolbarShown(int index) const {
  if (index < 0 || index >= static_cast<int>(impl_->toolbars.size())) return false;
  return !impl_->toolbars[static_cast<std::size_t>(index)]->isHidden();
}
int FrameWindow::ToolbarBandIndex(int index) const { return index + 1; }
void FrameWindow::ShowStatusBar(bool show) {
  if (impl_->window != nullptr) impl_->window->statusBar()->setVisible(show);
}
bool FrameWindow::IsStatusBarShown() const {
  return impl_->window != nullptr && !impl_->window->statusBar()->isHidden();
}
void FrameWindow::SetStatusText(const std::u16string& text) {
  if (impl_->statusLabel != nullptr && impl_->window != nullptr) impl_->statusLabel->setText(Q(text));
}
std::u16string FrameWindow::StatusText() const {
  return impl_->statusLabel != nullptr && impl_->window != nullptr ? U(impl_->statusLabel->text())
                                                                   : std::u16string();
}
void FrameWindow::Relayout() {
  if (impl_->window == nullptr) return;
  if (QLayout* layout = impl_->window->layout()) layout->activate();
}

std::vector<std::u16string> FrameWindow::MenuTitles() const {
  std::vector<std::u16string> titles;
  for (QMenu* popup : impl_->popups) titles.push_back(U(popup->title()));
  return titles;
}
std::vector<std::u16string> FrameWindow::MenuItems(int popup) const {
  std::vector<std::u16string> items;
  if (popup < 0 || popup >= static_cast<int>(impl_->popups.size())) return items;
  for (QAction* action : impl_->popups[static_cast<std::size_t>(popup)]->actions())
    items.push_back(action->isSeparator() ? u"-" : U(action->text()));
  return items;
}
std::vector<std::u16string> FrameWindow::ToolbarTooltips(int index) const {
  std::vector<std::u16string> tips;
  if (index < 0 || index >= static_cast<int>(impl_->toolbars.size())) return tips;
  for (QAction* action : impl_->toolbars[static_cast<std::size_t>(index)]->actions())
    if (!action->isSeparator()) tips.push_back(U(action->toolTip()));
  return tips;
}

std::vector<std::u16string> FrameWindow::ToolbarButtonsWithoutIcon(int index) const {
  std::vector<std::u16string> words;
  if (index < 0 || index >= static_cast<int>(impl_->toolbars.size())) return words;
  for (QAction* action : impl_->toolbars[static_cast<std::size_t>(index)]->actions())
    if (!action->isSeparator() && action->icon().isNull()) words.push_back(U(action->toolTip()));
  return words;
}

std::vector<std::u16string> FrameWindow::ToolbarButtonsOutOfSight(int index) const {
  std::vector<std::u16string> hidden;
  if (index < 0 || index >= static_cast<int>(impl_->toolbars.size())) return hidden;
  QToolBar* toolbar = impl_->toolbars[static_cast<std::size_t>(index)];
  for (QAction* action : toolbar->actions()) {
    if (action->isSeparator()) continue;
    QWidget* button = toolbar->widgetForAction(action);
    if (button == nullptr || !button->isVisible() ||
        !toolbar->rect().contains(button->geometry()))
      hidden.push_back(U(action->toolTip()));
  }
  return hidden;
}

bool FrameWindow::MenuItemHasIcon(int popup, int item) const {
  if (popup < 0 || popup >= static_cast<int>(impl_->popups.size())) return false;
  const QList<QAction*> actions = impl_->popups[static_cast<std::size_t>(popup)]->actions();
  return item >= 0 && item < actions.size() && !actions[item]->icon().isNull();
}

bool FrameWindow::SaveScreenshot(const std::string& path) const {
  if (impl_->window == nullptr) return false;
  return impl_->window->grab().save(QString::fromStdString(path), "PNG");
}

void QueueOpenFileAnswer(const std::string& path) { OpenFileAnswers().push_back(path); }

static std::u16string& OpenFileTitle() {
  static std::u16string title;
  return title;
}

std::u16string LastOpenFileTitle() { return OpenFileTitle(); }

std::string GetOpenFileNameDialog(HWND owner,
                                  const std::vector<std::pair<std::u16string, std::u16string>>& filter,
                                  const std::u16string& defaultExt, const std::u16string& title) {
  OpenFileTitle() = title;
  if (!OpenFileAnswers().empty()) {
    std::string answer = OpenFileAnswers().front();
    OpenFileAnswers().pop_front();
    return answer;
  }
  if (detail::IsHeadless()) return {};
  QStringList filters;
  for (const auto& [name, patterns] : filter) {
    QString p = Q(patterns);
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << Q(name) + QStringLiteral(" (") + p + QLatin1Char(')');
  }
  QFileDialog dialog(WidgetOf(owner));
  if (!title.empty()) dialog.setWindowTitle(Q(title));
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(Q(defaultExt));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

static std::deque<std::string>& SaveFileAnswers() {
  static std::deque<std::string> answers;
  return answers;
}

void QueueSaveFileAnswer(const std::string& path) { SaveFileAnswers().push_back(path); }

std::string GetSaveFileNameDialog(HWND owner,
                                  const std::vector<std::pair<std::u16string, std::u16string>>& filter,
                                  const std::u16string& defaultExt, const std::string& initialName) {
  if (!SaveFileAnswers().empty()) {
    std::string answer = SaveFileAnswers().front();
    SaveFileAnswers().pop_front();
    return answer;
  }
  if (detail::IsHeadless()) return {};
  QStringList filters;
  for (const auto& [name, patterns] : filter) {
    QString p = Q(patterns);
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << Q(name) + QStringLiteral(" (") + p + QLatin1Char(')');
  }
  QFileDialog dialog(WidgetOf(owner));
  dialog.setNameFilters(filters);
  if (!defaultExt.empty()) dialog.setDefaultSuffix(Q(defaultExt));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (!initialName.empty()) dialog.selectFile(QString::fromStdString(initialName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace platform::ui
