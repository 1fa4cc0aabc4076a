#include "platform/controls/ListItemTree.h"

#include <cassert>
#include <utility>
#include <vector>

namespace telvane::controls {

struct ListItemTree::Node {
  ListItem item;
  std::uint32_t priority = 0;
  int count = 1;   // the items of this subtree, this one included
  NodePtr left;
  NodePtr right;
};

ListItemTree::ListItemTree() = default;

ListItemTree::~ListItemTree() { clear(); }

ListItemTree::ListItemTree(ListItemTree&& other) noexcept : root_(std::move(other.root_)), seed_(other.seed_) {}

ListItemTree& ListItemTree::operator=(ListItemTree&& other) noexcept {
  if (this != &other) {
    clear();
    root_ = std::move(other.root_);
    seed_ = other.seed_;
  }
  return *this;
}

int ListItemTree::SizeOf(const NodePtr& node) { return node ? node->count : 0; }

void ListItemTree::Update(Node& node) { node.count = 1 + SizeOf(node.left) + SizeOf(node.right); }

// Cuts the tree into its first `count` items and the rest.
void ListItemTree::Split(NodePtr node, int count, NodePtr& left, NodePtr& right) {
  if (!node) {
    left.reset();
    right.reset();
    return;
  }
  if (SizeOf(node->left) < count) {
    NodePtr rest;
    Split(std::move(node->right), count - SizeOf(node->left) - 1, node->right, rest);
    Update(*node);
    left = std::move(node);
    right = std::move(rest);
  } else {
    NodePtr first;
    Split(std::move(node->left), count, first, node->left);
    Update(*node);
    right = std::move(node);
    left = std::move(first);
  }
}

// Joins two trees, every item of `left` before every item of `right`.
ListItemTree::NodePtr ListItemTree::Merge(NodePtr left, NodePtr right) {
  if (!left) return right;
  if (!right) return left;
  if (left->priority > right->priority) {
    left->right = Merge(std::move(left->right), std::move(right));
    Update(*left);
    return left;
  }
  right->left = Merge(std::move(left), std::move(right->left));
  Update(*right);
  return right;
}

std::uint32_t ListItemTree::nextPriority() {
  // xorshift32: fixed seed, so lists behave the same in every run.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return seed_;
}

int ListItemTree::size() const { return SizeOf(root_); }

ListItem& ListItemTree::at(int index) const {
  assert(index >= 0 && index < size());
  Node* node = root_.get();
  for (;;) {
    const int before = SizeOf(node->left);
    if (index < before) {
      node = node->left.get();
    } else if (index == before) {
      return node->item;
    } else {
      index -= before + 1;
      node = node->right.get();
    }
  }
}

void ListItemTree::insert(int index, ListItem item) {
  assert(index >= 0 && index <= size());
  auto node = std::make_unique<Node>();
  node->item = std::move(item);
  node->priority = nextPriority();
  if (index == size()) {
    Append(root_, std::move(node));
    return;
  }
  NodePtr left, right;
  Split(std::move(root_), index, left, right);
  root_ = Merge(Merge(std::move(left), std::move(node)), std::move(right));
}

// The last item goes down the right edge only, as far as its priority lets it; what it passes
// below takes it as the rest of the edge, every item of which comes before it.
void ListItemTree::Append(NodePtr& root, NodePtr node) {
  NodePtr* slot = &root;
  while (*slot && (*slot)->priority > node->priority) {
    ++(*slot)->count;
    slot = &(*slot)->right;
  }
  node->left = std::move(*slot);
  Update(*node);
  *slot = std::move(node);
}

void ListItemTree::remove(int index) {
  assert(index >= 0 && index < size());
  NodePtr left, middle, right;
  Split(std::move(root_), index, left, middle);
  NodePtr removed;
  Split(std::move(middle), 1, removed, right);
  root_ = Merge(std::move(left), std::move(right));
}

void ListItemTree::clear() {
  // Taken apart without recursion, whatever the tree's depth.
  std::vector<NodePtr> pending;
  if (root_) pending.push_back(std::move(root_));
  while (!pending.empty()) {
    NodePtr node = std::move(pending.back());
    pending.pop_back();
    if (node->left) pending.push_back(std::move(node->left));
    if (node->right) pending.push_back(std::move(node->right));
  }
}

int ListItemTree::upperBound(std::string_view text, int (*compare)(std::string_view, std::string_view)) const {
  int index = 0;
  const Node* node = root_.get();
  while (node) {
    if (compare(text, node->item.text) < 0) {
      node = node->left.get();
    } else {
      index += SizeOf(node->left) + 1;
      node = node->right.get();
    }
  }
  return index;
}

void ListItemTree::forEachFrom(int first, const std::function<bool(int, const ListItem&)>& visit) const {
  if (first < 0) first = 0;
  // The path down to item `first`, then an in-order walk from there.
  std::vector<const Node*> stack;
  const Node* node = root_.get();
  int skip = first;
  while (node) {
    const int before = SizeOf(node->left);
    if (skip <= before) {
      stack.push_back(node);
      if (skip == before) break;
      node = node->left.get();
    } else {
      skip -= before + 1;
      node = node->right.get();
    }
  }
  int index = first;
  while (!stack.empty()) {
    const Node* current = stack.back();
    stack.pop_back();
    if (!visit(index++, current->item)) return;
    for (const Node* next = current->right.get(); next; next = next->left.get()) stack.push_back(next);
  }
}

}  // namespace telvane::controls
