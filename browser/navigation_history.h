#pragma once
// NavigationHistory: the locations the browser has shown, with the one standing for the label
// on screen. Every operation keeps 0 <= index < count, resetting a history that breaks it.
#include <cstddef>
#include <string>
#include <vector>

namespace browser {

class NavigationHistory {
 public:
  NavigationHistory() { Reset(); }

  // One empty entry, index 0.
  void Reset();
  // Resets an index outside the entries; whether the index is valid afterwards.
  bool Validate();
  // Before the label is replaced: drops the forward part, records src (when not empty) into the
  // current entry and, when that entry holds a location, appends an empty current one.
  void Push(const std::string& src);
  bool CanBack() const { return index_ > 0 && index_ < entries_.size(); }
  bool CanForward() const { return index_ + 1 < entries_.size(); }
  // Stores a non-empty src in the current entry.
  void RecordCurrent(const std::string& src);
  // Back removes an empty current entry, then moves back; Forward moves on from an entry that
  // holds a location, or removes an empty one so the next takes its place. Both give the
  // location to show, or false when nothing moves.
  bool StepBack(std::string* location);
  bool StepForward(std::string* location);

  const std::vector<std::string>& Entries() const { return entries_; }
  std::size_t Index() const { return index_; }
  // Breaks the invariant on purpose (for checking that every operation repairs it).
  void SetIndexForTest(std::size_t index) { index_ = index; }

 private:
  std::vector<std::string> entries_;
  std::size_t index_ = 0;
};

// What the control's Src gets for a location: an absolute local path becomes its file: URL
// (a bare path would resolve against the label shown, a web label's server); anything else
// stays as it is.
std::string LocationForControl(const std::string& location);

// The address of the online labels (a setting of the program).
const std::string& OnlineLabelsLocation();
void SetOnlineLabelsLocation(const std::string& location);

}  // namespace browser
