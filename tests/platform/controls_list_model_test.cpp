#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/ListModel.h"

namespace telvane::controls {
namespace {

ListModel ModelOf(const std::vector<std::string>& texts, bool sorted = false) {
  ListModel model(sorted);
  for (const std::string& t : texts) model.add(t);
  return model;
}

std::vector<std::string> Texts(const ListModel& model) {
  std::vector<std::string> out;
  for (int i = 0; i < model.count(); ++i) out.push_back(model.item(i)->text);
  return out;
}

struct FindCase {
  int startAfter;
  const char* prefix;
  int expected;
};

TEST(ListModelFind, PrefixWithoutCaseFromStartWrapping) {
  const ListModel model = ModelOf({"Ann Lee", "Bob Stone", "anna Green", "Carl", "ANDY"});
  const FindCase cases[] = {
      {-1, "ann", 0},      // from the top
      {0, "ann", 2},       // starts after the index given
      {2, "ann", 0},       // wraps round to the start
      {-1, "AN", 0},       // case ignored both ways
      {0, "an", 2},
      {2, "an", 4},
      {4, "an", 0},
      {-1, "carl", 3},
      {-1, "Carlos", -1},  // longer than every text
      {-1, "x", -1},       // no match at all
      {99, "bob", 1},      // a start past the end searches from the top
      {-1, "", 0},         // an empty prefix matches the first item searched
      {3, "", 4},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(model.findPrefix(c.startAfter, c.prefix), c.expected) << c.startAfter << " '" << c.prefix << "'";
  }
}

TEST(ListModelFind, FoldsCodePage1252Letters) {
  const ListModel model = ModelOf({"\xC9mile", "\xE9tienne"});   // Émile, étienne
  EXPECT_EQ(model.findPrefix(-1, "\xE9"), 0);
  EXPECT_EQ(model.findPrefix(0, "\xC9"), 1);
  EXPECT_EQ(ModelOf({}).findPrefix(-1, "a"), -1);
}

TEST(ListModelSort, AddsAtTheAlphabeticalPlaceWithoutRegardToCase) {
  ListModel model(true);
  EXPECT_EQ(model.add("beta"), 0);
  EXPECT_EQ(model.add("Alpha"), 0);
  EXPECT_EQ(model.add("gamma"), 2);
  EXPECT_EQ(model.add("alphabet"), 1);
  EXPECT_EQ(model.add("[..]"), 0);   // punctuation before letters, as directory lists want
  EXPECT_EQ(Texts(model), (std::vector<std::string>{"[..]", "Alpha", "alphabet", "beta", "gamma"}));
  // Inserting at a position never sorts.
  EXPECT_EQ(model.insert(0, "zulu"), 0);
  EXPECT_EQ(model.insert(-1, "aaa"), 6);   // the end, out of order
  EXPECT_EQ(model.insert(8, "past the end"), -1);
  EXPECT_EQ(model.item(0)->text, "zulu");
}

// Thousands of adds in a scrambled order, inserts at indexes and removals, checked against a
// plain vector kept the same way: the tree behind the list keeps every item at its index.
TEST(ListModelSort, LargeListsKeepTheirOrderThroughInsertsAndRemovals) {
  ListModel model(true);
  std::vector<std::string> expected;
  unsigned seed = 99;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int i = 0; i < 5000; ++i) {
    const std::string text = (next() % 2 ? "item " : "Item ") + std::to_string(next() % 2000);
    const auto at = std::upper_bound(expected.begin(), expected.end(), text,
                                     [](const std::string& a, const std::string& b) { return CompareItemText(a, b) < 0; });
    const int index = static_cast<int>(at - expected.begin());
    expected.insert(at, text);
    ASSERT_EQ(model.add(text), index) << text;
  }
  for (int i = 0; i < 1000; ++i) {
    const int index = static_cast<int>(next() % expected.size());
    if (i % 3 == 0) {
      ASSERT_EQ(model.insert(index, "inserted"), index);
      expected.insert(expected.begin() + index, "inserted");
    } else {
      ASSERT_TRUE(model.remove(index));
      expected.erase(expected.begin() + index);
    }
  }
  EXPECT_EQ(Texts(model), expected);
  // The search from any start finds the first match after it, wrapping round.
  const int start = model.count() - 3;
  int found = -1;
  for (int k = 1; k <= model.count() && found == -1; ++k) {
    const int i = (start + k) % model.count();
    if (expected[static_cast<size_t>(i)] == "inserted") found = i;
  }
  EXPECT_EQ(model.findPrefix(start, "INSERTED"), found);
  model.clear();
  EXPECT_EQ(model.count(), 0);
  EXPECT_EQ(model.item(0), nullptr);
}

// An unsorted list filled item after item, with inserts and removals among the additions: each
// addition lands last, and every item stays at its index.
TEST(ListModelSort, AdditionsToAnUnsortedListStayInTheirOrder) {
  ListModel model(false);
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string text = "user " + std::to_string(i);
    ASSERT_EQ(model.add(text), static_cast<int>(expected.size()));
    expected.push_back(text);
    if (i % 7 == 3) {
      const int index = (i * 31) % static_cast<int>(expected.size());
      ASSERT_EQ(model.insert(index, "inserted"), index);
      expected.insert(expected.begin() + index, "inserted");
    }
    if (i % 11 == 5) {
      const int index = (i * 17) % static_cast<int>(expected.size());
      ASSERT_TRUE(model.remove(index));
      expected.erase(expected.begin() + index);
    }
  }
  ASSERT_EQ(model.count(), static_cast<int>(expected.size()));
  EXPECT_EQ(Texts(model), expected);
  const auto last = std::find(expected.begin(), expected.end(), "user 4998");
  ASSERT_NE(last, expected.end());
  EXPECT_EQ(model.findPrefix(-1, "USER 4998"), static_cast<int>(last - expected.begin()));
}

TEST(ListModelSelection, FollowsInsertionsAndRemovals) {
  ListModel model = ModelOf({"a", "b", "c", "d"});
  EXPECT_EQ(model.selection(), -1);
  EXPECT_EQ(model.caret(), 0);   // the focus rests on the first item until one is chosen
  ASSERT_TRUE(model.setSelection(2));
  model.insert(0, "new");
  EXPECT_EQ(model.selection(), 3);
  EXPECT_EQ(model.item(model.selection())->text, "c");
  model.remove(0);
  EXPECT_EQ(model.selection(), 2);
  model.remove(3);
  EXPECT_EQ(model.selection(), 2);
  model.remove(2);   // removing the selected item leaves no selection
  EXPECT_EQ(model.selection(), -1);
  EXPECT_FALSE(model.setSelection(7));
  EXPECT_FALSE(model.setSelection(-2));
  EXPECT_TRUE(model.setSelection(-1));
  model.clear();
  EXPECT_EQ(model.caret(), -1);
}

TEST(ListModelView, KeepsAWholePageAndScrollsTheLeastToShowAnItem) {
  ListModel model = ModelOf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  model.setPageSize(4);
  EXPECT_EQ(model.maxTop(), 6);
  EXPECT_TRUE(model.ensureVisible(5));
  EXPECT_EQ(model.top(), 2);
  EXPECT_FALSE(model.ensureVisible(3));
  EXPECT_TRUE(model.ensureVisible(0));
  EXPECT_EQ(model.top(), 0);
  EXPECT_TRUE(model.setTop(50));
  EXPECT_EQ(model.top(), 6);
  model.remove(9);
  model.remove(8);
  EXPECT_EQ(model.top(), 4);   // removals pull the view back so the page stays full
}

}  // namespace
}  // namespace telvane::controls
