#pragma once
// The scripted answerer (a test seam, compiled into every build): tests queue answers for the
// modal dialogs and message boxes the code under test will show, and read back what was asked.
//
// Answers are taken first in, first out, one per modal dialog or message box. A dialog answer
// is a list of user actions on the dialog's controls: typing a text, setting a check, choosing a
// list entry, clicking a button. DialogBoxIndirectParam with an answer runs the real dialog
// procedure: WM_INITDIALOG, then the actions in order with the notifications the user's actions
// cause, and returns what EndDialog gave. A click that ends the dialog ends the answer; a
// message box shown meanwhile takes the next queued answer. The call fails (-1 for a dialog, 0
// for a message box) and the failure is recorded when the answer names another dialog, an
// action needs a missing, hidden, disabled or read-only control or a button the box lacks, an
// action remains after the dialog ended, or the dialog is still open after the last action.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"

namespace platform::ui::scripted {

struct DialogAction {
  enum class Kind { SetText, SetCheck, Select, Click, Step };
  Kind kind = Kind::Click;
  int controlId = 0;
  std::u16string text;
  int value = 0;
};

class DialogAnswer {
 public:
  // The dialog answered: by template id, or by the caption it shows after WM_INITDIALOG.
  static DialogAnswer ForTemplate(int templateId);
  static DialogAnswer ForCaption(std::u16string caption);

  // Types the text into an edit (or a combo box's edit field), replacing what it held.
  DialogAnswer& SetText(int controlId, std::u16string text);
  // Clicks a check box until it shows the state, or a radio button to check it.
  DialogAnswer& SetCheck(int controlId, UINT state);
  // Chooses entry index of a list box or combo box.
  DialogAnswer& Select(int controlId, int index);
  // Presses an up-down control's up arrow (steps > 0) or down arrow (steps < 0) that often.
  DialogAnswer& Step(int controlId, int steps);
  // Clicks a button; Press is the same, read as the answer's closing click.
  DialogAnswer& Click(int controlId);
  DialogAnswer& Press(int buttonId) { return Click(buttonId); }

  std::optional<int> templateId;
  std::optional<std::u16string> caption;
  std::vector<DialogAction> actions;
};

// The state of one control as a user would read it.
struct ControlState {
  int id = 0;
  ControlClass controlClass = ControlClass::Static;
  std::u16string text;                // window text; an edit's line breaks read "\r\n"
  UINT check = 0;                     // buttons: BST_ state
  int selection = -1;                 // list and combo boxes: the selected index;
                                      // up-down controls and progress bars: the position
  std::vector<std::u16string> items;  // list and combo boxes: the entries in list order
  bool enabled = true;
  bool visible = true;
  bool focused = false;  // the control that has, or gets when the dialog shows, the focus
  bool cut = false;  // a shown text, check box, button or group box title its control cuts
};

// The controls of a dialog at one moment, in template order.
struct FieldSnapshot {
  std::vector<ControlState> controls;

  // The first control with the id, or null.
  const ControlState* Find(int id) const;
  // Convenience look-ups; a missing control reads as "", 0, -1, no items, false.
  std::u16string Text(int id) const;
  UINT Check(int id) const;
  int Selection(int id) const;
  std::vector<std::u16string> Items(int id) const;
  bool Enabled(int id) const;
  bool Visible(int id) const;
  // The id of the focused control; 0 when none.
  int Focused() const;
  // The controls that cut what they show, as "#<id> <text>".
  std::vector<std::u16string> CutTexts() const;
};

struct AskedQuestion {
  enum class Kind { Dialog, MessageBox };
  Kind kind = Kind::Dialog;
  int templateId = 0;            // dialogs
  std::u16string caption;        // a dialog's caption after WM_INITDIALOG (the template's
                                 // when it never ran); a box's caption
  std::u16string text;           // message boxes
  UINT type = 0;                 // message boxes: the MB_ flags
  // Message boxes: the theme icon the box shows (its freedesktop name); "" for none, or where
  // the theme has no such icon.
  std::string icon;
  FieldSnapshot initialFields;   // dialogs: right after WM_INITDIALOG
  FieldSnapshot answeredFields;  // dialogs: just before the click that ended the dialog
  bool answered = false;         // false: the call failed (see failure)
  INT_PTR result = 0;            // what the call returned
  std::string failure;           // why the call failed; empty when answered
};

void QueueDialogAnswer(DialogAnswer answer);
// The button id the box returns (IDOK, IDYES, ...); it must be one of the box's buttons.
void QueueMessageBoxAnswer(int result);

// Answers not yet taken.
std::size_t PendingAnswerCount();
// Everything asked since the last Take or Reset, in order; TakeAsked clears the record.
std::vector<AskedQuestion> Asked();
std::vector<AskedQuestion> TakeAsked();
// Drops queued answers and the record.
void Reset();

// The window drawn into pixels (COLORREF 0x00BBGGRR, rows top to bottom), as shown on screen:
// its client area for a dialog, the control itself for a control. Empty for a bad handle.
struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
WindowImage RenderWindow(HWND hwnd);
// What a live dialog (a modeless one, a property page) shows now; empty for any other handle.
FieldSnapshot SnapshotOf(HWND dialog);

// Runs the UI thread's pending events (repaints, queued calls of other threads) once.
void ProcessPendingEvents();

}  // namespace platform::ui::scripted
