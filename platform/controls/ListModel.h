// The contents and view state of a single-selection list: items (text and item data), the
// selection, the focus item (caret) and the first visible row.
//
// ListModel knows nothing of windows; the list box and the combo box's dropped list keep one each
// and turn its answers into painting and notifications. Indexes are ints as the list box
// messages carry them; -1 means "none" (no selection, or "from the top" for searches).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/controls/ListItemTree.h"

namespace telvane::controls {

// Order of a sorted list: the system's comparison without regard to case (lstrcmpi).
int CompareItemText(std::string_view a, std::string_view b);

// True when `text` begins with `prefix`, compared without regard to case.
bool HasPrefixNoCase(std::string_view text, std::string_view prefix);

class ListModel {
 public:
  explicit ListModel(bool sorted = false) : sorted_(sorted) {}

  bool sorted() const { return sorted_; }
  void setSorted(bool sorted) { sorted_ = sorted; }

  int count() const { return items_.size(); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  // Reaching an item takes O(log n); a pointer stays valid until its item is removed.
  const ListItem* item(int index) const { return valid(index) ? &items_.at(index) : nullptr; }
  ListItem* item(int index) { return valid(index) ? &items_.at(index) : nullptr; }

  // Adds at the sorted place (after equal texts) or at the end, in O(log n); returns the index.
  int add(std::string text, std::uintptr_t data = 0);
  // Inserts before `index` (-1: at the end), never sorting; returns the index or -1 when
  // `index` is past the end.
  int insert(int index, std::string text, std::uintptr_t data = 0);
  // Returns false for an index out of range.
  bool remove(int index);
  void clear();

  // The first item after `startAfter` (-1: from the top) whose text begins with `prefix`
  // (case ignored), wrapping round to the start; -1 when none matches. An empty prefix matches
  // the first item searched.
  int findPrefix(int startAfter, std::string_view prefix) const;

  int selection() const { return selection_; }
  // -1 clears; returns false (and changes nothing) for an index out of range.
  bool setSelection(int index);
  // The item that shows the focus: the last item selected or moved to, else the first item;
  // -1 only for an empty list.
  int caret() const { return valid(caret_) ? caret_ : (items_.empty() ? -1 : 0); }
  void setCaret(int index) { caret_ = index; }

  int top() const { return top_; }
  // Clamped so that a full page stays in view where possible; returns true when it moved.
  bool setTop(int index);
  int pageSize() const { return page_; }
  void setPageSize(int rows);
  // Scrolls the least needed to show `index`; returns true when the top moved.
  bool ensureVisible(int index);
  int maxTop() const;

 private:
  void shiftAfterInsert(int index);
  void shiftAfterRemove(int index);

  ListItemTree items_;
  bool sorted_ = false;
  int selection_ = -1;
  int caret_ = -1;
  int top_ = 0;
  int page_ = 1;
};

}  // namespace telvane::controls
