#include "platform/controls/ListModel.h"

#include <algorithm>

namespace telvane::controls {
namespace {

// Folds a code page 1252 byte to its upper-case form.
// FIXME: use the system area's AnsiUpper once it is available, so both agree on one table.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;   // s caron
    case 0x9C: return 0x8C;   // oe
    case 0x9E: return 0x8E;   // z caron
    case 0xFF: return 0x9F;   // y diaeresis
    default: return c;
  }
}

}  // namespace

int CompareItemText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool HasPrefixNoCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(text[i])) != FoldCase(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

int ListModel::add(std::string text, std::uintptr_t data) {
  int index = count();
  if (sorted_) {
    auto at = std::upper_bound(items_.begin(), items_.end(), text, [](const std::string& t, const ListItem& item) {
      return CompareItemText(t, item.text) < 0;
    });
    index = static_cast<int>(at - items_.begin());
  }
  return insert(index, std::move(text), data);
}

int ListModel::insert(int index, std::string text, std::uintptr_t data) {
  if (index == -1) index = count();
  if (index < 0 || index > count()) return -1;
  items_.insert(items_.begin() + index, ListItem{std::move(text), data});
  shiftAfterInsert(index);
  return index;
}

bool ListModel::remove(int index) {
  if (!valid(index)) return false;
  items_.erase(items_.begin() + index);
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
  const int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    if (HasPrefixNoCase(items_[static_cast<size_t>(i)].text, prefix)) return i;
  }
  return -1;
}

bool ListModel::setSelection(int index) {
  if (index != -1 && !valid(index)) return false;
  selection_ = index;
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
  if (caret_ > index || (caret_ == index && caret_ >= count())) --caret_;
  setTop(top_);
}

}  // namespace telvane::controls
