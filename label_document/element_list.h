#pragma once
// ElementList: the control's elements in z-order (drawn first to last), with the list
// operations of the object model, selection and hit testing. The label document owns one; it
// reads the Edit and TextDefaults settings from that document, and errors go through the
// host's error reporting.
#include <vector>

#include "label_document/element_record.h"
#include "label_document/label_host.h"
#include "platform/com/variant.h"

namespace label_document {

class LabelDocument;

class ElementList {
 public:
  // Error ids of the list operations.
  static constexpr unsigned kErrorLabelGone = 10001;
  static constexpr unsigned kErrorAddFailed = 10002;
  static constexpr unsigned kErrorInvalidElement = 10003;
  static constexpr unsigned kErrorLocked = 10008;
  static constexpr unsigned kErrorCreationForbidden = 10009;

  // ReorderElement positions.
  static constexpr LONG kToStart = -1;
  static constexpr LONG kOneBack = -2;
  static constexpr LONG kToEnd = -3;
  static constexpr LONG kNoChange = -4;

  // The list of document (which it does not use while being built).
  ElementList(LabelHost* host, LabelDocument& document);
  ElementList(const ElementList&) = delete;
  ElementList& operator=(const ElementList&) = delete;
  // Detaches and releases every element.
  ~ElementList();

  int Count() const { return static_cast<int>(entries_.size()); }
  const ElementRecord& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  ElementRecord& At(int index) { return entries_[static_cast<std::size_t>(index)]; }

  // CreateElement: a new element appended at the end, named name or, when that is empty,
  // "Element <counter>.<tick count>"; *out receives its IDispatch with a reference.
  HRESULT CreateElement(LONG type, BSTR name, IDispatch** out);
  // Creates, appends, attaches and gives defaults (the shared part of CreateElement and of
  // element lines); *index receives the new entry's position. No redraw.
  HRESULT AppendNew(LONG type, BSTR name, int* index);
  // The creation counter of automatic names returns to 0 when the control is reset.
  void ResetCreationCounter() { creationCounter_ = 0; }

  // A name (first match without regard to case, system ANSI code page) or a zero-based
  // index; -1 when out of range, a failure HRESULT when the value does not convert.
  int ResolveElementIndex(const VARIANT* index) const;
  HRESULT Element(const VARIANT* index, IDispatch** out) const;
  HRESULT RemoveElement(const VARIANT* index);
  HRESULT ReorderElement(const VARIANT* index, LONG pos);
  // Removes the entries from the last to the first, each detached first; while the
  // document protects locked elements, locked ones stay. No redraw.
  void ClearElements();

  HRESULT GetElementName(IDispatch* element, BSTR* name) const;
  // The new name is converted with the label's text code page.
  HRESULT SetElementName(IDispatch* element, BSTR name);
  int IndexOfElement(IDispatch* element) const;

  // Selection.
  void ClearSelection();
  void SelectElement(int index);
  int GetSelectedIndex() const;
  // The hit code of the selected element at the point; 0 when nothing is selected.
  int HitTestSelection(HDC hdc, const RECT& labelRect, int zoom, int x, int y) const;
  // From the last element to the first, the first one hit (a selected element by any code, an
  // unselected one by its inside); -1 when none.
  int ElementAtPoint(HDC hdc, const RECT& labelRect, int zoom, int x, int y) const;

 private:
  int ResolveEntry(const VARIANT* index, HRESULT* failure) const;
  void Detach(ElementRecord& entry);
  // Edit.ProtectLockedElements of the document.
  bool ProtectsLocked() const;

  LabelHost* host_;
  LabelDocument& document_;
  std::vector<ElementRecord> entries_;
  unsigned creationCounter_ = 0;
};

}  // namespace label_document
