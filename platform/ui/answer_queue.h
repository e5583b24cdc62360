#pragma once
// Internal: the answerer's side that modal dialogs and message boxes use.
#include <optional>
#include <string>

#include "platform/ui/scripted_answers.h"

namespace platform::ui::detail {

// The front answer when it is for a dialog and does not name another template (it is taken);
// otherwise nullopt, with *failure set when an answer of another kind or dialog is in front.
std::optional<scripted::DialogAnswer> TakeDialogAnswer(int templateId, std::string* failure);
// The front answer when it is for a message box (it is taken); *failure as above.
std::optional<int> TakeMessageBoxAnswer(std::string* failure);

// Appends a question to the record and returns its place, to fill in later.
std::size_t RecordQuestion(const scripted::AskedQuestion& question);
void UpdateQuestion(std::size_t place, const scripted::AskedQuestion& question);

}  // namespace platform::ui::detail
