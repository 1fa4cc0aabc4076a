/*
 * Keeps a list's items in a ListItemTree along with the selection, caret and top row, and keeps
 * those indexes on the same items as items come and go. Every insertion or removal goes through
 * insert or remove, which then shift the selection and caret. A removal also clamps the top row
 * again.
 */
#include "platform/controls/ListModel.h"

#include <algorithm>

#include "platform/system/system.h"

namespace telvane::controls {
int CompareItemText(std::string_view a, std::string_view b) { return system::CompareTextNoCase(a, b); }

bool HasPrefixNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AnsiUpperChar(static_cast<unsigned char>(text[i])) != AnsiUpperChar(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

int ListModel::add(std::string text, std::uintptr_t data) {
  // Equal texts go after those already there: for items "a", "b", "b", "c", adding "B" gets index
  // 3 and lands before "c".
  const int index = sorted_ ? items_.upperBound(text, CompareItemText) : count();
  return insert(index, std::move(text), data);
}

int ListModel::insert(int index, std::string text, std::uintptr_t data) {
  if (index == -1) index = count();
  // Any index outside 0..count() other than -1 is refused here, so the tree's asserting insert
  // never sees it.
  if (index < 0 || index > count()) return -1;
  items_.insert(index, ListItem{std::move(text), data});
  shiftAfterInsert(index);
  return index;
}

bool ListModel::remove(int index) {
  if (!valid(index)) return false;
  items_.remove(index);
  shiftAfterRemove(index);
  return true;
}

void ListModel::clear() {
  items_.clear();
  selection_ = -1;
  caret_ = -1;
  top_ = 0;
}

int ListModel::findPrefix(int startAfter, std::string_view prefix) const {
  const int n = count();
  if (n == 0) return -1;
  // For 5 items with startAfter 3, item 4 is searched first, then items 0..3 on the wrap, so
  // startAfter itself comes last.
  const int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
  int found = -1;
  auto match = [&](int index, const ListItem& item) {
    if (!HasPrefixNoCase(item.text, prefix)) return true;
    found = index;
    return false;
  };
  items_.forEachFrom(first, match);
  if (found == -1 && first > 0) {
    // The walk stops at index `first`, so no item is visited twice.
    items_.forEachFrom(0, [&](int index, const ListItem& item) { return index < first && match(index, item); });
  }
  return found;
}

bool ListModel::setSelection(int index) {
  if (index != -1 && !valid(index)) return false;
  selection_ = index;
  // Clearing the selection leaves the caret where it was.
  if (index != -1) caret_ = index;
  return true;
}

int ListModel::maxTop() const { return std::max(0, count() - page_); }

bool ListModel::setTop(int index) {
  const int clamped = std::clamp(index, 0, maxTop());
  if (clamped == top_) return false;
  top_ = clamped;
  return true;
}

void ListModel::setPageSize(int rows) {
  page_ = std::max(1, rows);
  setTop(top_);
}

bool ListModel::ensureVisible(int index) {
  if (!valid(index)) return false;
  if (index < top_) return setTop(index);
  // Scrolling down puts the item on the last row: with a page of 4 and index 9, the top becomes 6.
  if (index >= top_ + page_) return setTop(index - page_ + 1);
  return false;
}

void ListModel::shiftAfterInsert(int index) {
  if (selection_ >= index) ++selection_;
  if (caret_ >= index) ++caret_;
}

void ListModel::shiftAfterRemove(int index) {
  if (selection_ == index) {
    selection_ = -1;
  } else if (selection_ > index) {
    --selection_;
  }
  // The caret moves back only if it was past the removed item, or on it and now past the end: with
  // 3 items and caret 2, removing item 2 leaves caret 1.
  if (caret_ > index || (caret_ == index && caret_ >= count())) --caret_;
  // Fewer items can lower maxTop, so the top is clamped again.
  setTop(top_);
}

}  // namespace telvane::controls
