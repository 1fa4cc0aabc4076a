// The items of a list in their order, kept in a balanced tree that counts the items below each
// node: reaching, inserting and removing the item at an index, and finding the sorted place of a
// text, each take O(log n), so a sorted list of tens of thousands of entries fills in
// milliseconds. (A randomized tree: each node has a random priority, kept in heap order, which
// keeps the expected depth logarithmic whatever order the items arrive in.)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace telvane::controls {

struct ListItem {
  std::string text;
  std::uintptr_t data = 0;
};

class ListItemTree {
 public:
  ListItemTree();
  ~ListItemTree();
  ListItemTree(ListItemTree&& other) noexcept;
  ListItemTree& operator=(ListItemTree&& other) noexcept;
  ListItemTree(const ListItemTree&) = delete;
  ListItemTree& operator=(const ListItemTree&) = delete;

  int size() const;
  bool empty() const { return size() == 0; }
  // The item at `index` (0 <= index < size()); it stays where it is until it is removed.
  ListItem& at(int index) const;
  // Inserts before `index` (0 <= index <= size()).
  void insert(int index, ListItem item);
  void remove(int index);
  void clear();
  // The index after every item whose text `compare`s at or below `text` (compare < 0 means
  // "before"), as a binary search of a sorted list.
  int upperBound(std::string_view text, int (*compare)(std::string_view, std::string_view)) const;
  // Calls `visit(index, item)` for the items from `first` on, in order, while it answers true.
  void forEachFrom(int first, const std::function<bool(int, const ListItem&)>& visit) const;

 private:
  struct Node;
  using NodePtr = std::unique_ptr<Node>;
  static int SizeOf(const NodePtr& node);
  static void Update(Node& node);
  static void Split(NodePtr node, int count, NodePtr& left, NodePtr& right);
  static NodePtr Merge(NodePtr left, NodePtr right);
  static void Append(NodePtr& root, NodePtr node);
  std::uint32_t nextPriority();

  NodePtr root_;
  std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace telvane::controls
