#pragma once
// Internal: the standard controls of dialogs, each a Window with its window procedure, backed by
// a Qt widget that only the .cpp files know.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/window_object.h"

class QFont;
class QWidget;

namespace platform::ui {

// Builds the control of a template item inside the dialog's widget; geometry in pixels.
std::unique_ptr<Window> CreateControl(const DialogItem& item, DialogWindow* dialog, QWidget* parent,
                                      const QFont& font, const RECT& pixels);

class ButtonControl : public Window {
 public:
  ButtonControl(const DialogItem& item, QWidget* parent, const QFont& font);
  ControlClass Class() const override { return ControlClass::Button; }
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::u16string Text() const override { return text_; }
  bool SetText(const std::u16string& text) override;
  bool UserSetCheck(UINT state, std::string* error) override;
  bool UserClick(std::string* error) override;
  void Describe(scripted::ControlState* state) const override;
  void Placed() override { ShowText(); }

  DWORD Type() const { return Style() & BS_TYPEMASK; }
  bool IsCheckable() const;
  bool IsRadio() const;
  UINT Check() const;
  void SetCheck(UINT state);

 private:
  // The user's click after Qt or the answerer pressed the button: state change, BN_CLICKED.
  void Clicked();
  // The text on the widget; BS_MULTILINE breaks it into lines that fit the button.
  void ShowText();

  std::u16string text_;
  UINT check_ = BST_UNCHECKED;
};

class EditControl : public Window {
 public:
  EditControl(const DialogItem& item, QWidget* parent, const QFont& font);
  ControlClass Class() const override { return ControlClass::Edit; }
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::u16string Text() const override;
  bool SetText(const std::u16string& text) override;
  bool UserSetText(const std::u16string& text, std::string* error) override;

  bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }

 private:
  void ShowText(const std::u16string& text);
  void UserEdited();

  std::size_t limit_ = 32767;
  bool showing_ = false;
};

class StaticControl : public Window {
 public:
  StaticControl(const DialogItem& item, QWidget* parent, const QFont& font);
  ~StaticControl() override;
  ControlClass Class() const override { return ControlClass::Static; }
  std::u16string Text() const override { return text_; }
  bool SetText(const std::u16string& text) override;
  // With SS_NOTIFY a click sends STN_CLICKED; otherwise a static cannot be clicked.
  bool UserClick(std::string* error) override;
  // WM_SETFONT (a font handle, shown from then on) and WM_GETFONT.
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::u16string text_;
  WPARAM font_ = 0;
};

// The entries of a list box or a combo box's list, in Windows order.
struct ListEntries {
  std::vector<std::u16string> texts;
  std::vector<LRESULT> data;
  int selection = -1;
  bool sorted = false;

  // The index an added text takes; the text goes in.
  int Add(const std::u16string& text);
  int Insert(int index, const std::u16string& text);
  bool Delete(int index);
  // Case-insensitive, from the entry after start (start -1: from the first), wrapping.
  int Find(int start, const std::u16string& text, bool exact) const;
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(texts.size()); }
};

class ListBoxControl : public Window {
 public:
  ListBoxControl(const DialogItem& item, QWidget* parent, const QFont& font);
  ControlClass Class() const override { return ControlClass::ListBox; }
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool UserSelect(int index, std::string* error) override;
  void Describe(scripted::ControlState* state) const override;

 private:
  void Show();
  void UserChose(int index);

  ListEntries entries_;
  bool showing_ = false;
};

class ComboBoxControl : public Window {
 public:
  ComboBoxControl(const DialogItem& item, QWidget* parent, const QFont& font);
  ControlClass Class() const override { return ControlClass::ComboBox; }
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::u16string Text() const override;
  bool SetText(const std::u16string& text) override;
  bool UserSetText(const std::u16string& text, std::string* error) override;
  bool UserSelect(int index, std::string* error) override;
  void Describe(scripted::ControlState* state) const override;

  bool HasEdit() const { return (Style() & CBS_TYPEMASK) != CBS_DROPDOWNLIST; }

 private:
  void Show();
  void UserChose(int index);
  void UserEdited();

  ListEntries entries_;
  std::u16string editText_;
  std::size_t limit_ = 0;
  bool showing_ = false;
};

class UpDownControl : public Window {
 public:
  UpDownControl(const DialogItem& item, QWidget* parent, const QFont& font);
  ControlClass Class() const override { return ControlClass::UpDown; }
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool UserClick(std::string* error) override;
  bool UserStep(int steps, std::string* error) override;
  void Describe(scripted::ControlState* state) const override;

  // With UDS_ARROWKEYS the buddy's up and down keys step the control.
  void SetBuddy(Window* buddy);
  // Moves the control onto its buddy's edge as UDS_ALIGNRIGHT / UDS_ALIGNLEFT ask.
  void AlignWithBuddy();
  // A press of an arrow: one step up (towards the upper end of the range) or down.
  void Step(bool up);

 private:
  int Clamp(int pos) const;
  void SetPos(int pos);
  void ReadBuddy();
  // The value as the buddy shows it (thousands separators unless UDS_NOTHOUSANDS).
  std::u16string Digits(int value) const;
  // Whether the buddy edit is wide enough to show the value whole.
  bool BuddyHolds(int value) const;

  int lower_ = 100;
  int upper_ = 0;
  int pos_ = 0;
  Window* buddy_ = nullptr;
};

class ProgressControl : public Window {
 public:
  ProgressControl(const DialogItem& item, QWidget* parent, const QFont& font);
  ControlClass Class() const override { return ControlClass::ProgressBar; }
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Describe(scripted::ControlState* state) const override;

 private:
  void SetPos(int pos);
  void Show();

  int low_ = 0;
  int high_ = 100;
  int pos_ = 0;
  int step_ = 10;
};

}  // namespace platform::ui
