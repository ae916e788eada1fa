#include "BST.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

TEST(BST, EmptyAndNullIndexFindNothing) {
  EXPECT_EQ(BSTsearch(nullptr, "A"), -1);
  EXPECT_EQ(BSTempty(nullptr), 1);
  EXPECT_EQ(BSTcount(nullptr), 0);
  BST bst = BSTinit();
  EXPECT_EQ(BSTempty(bst), 1);
  EXPECT_EQ(BSTcount(bst), 0);
  EXPECT_EQ(BSTsearch(bst, "A"), -1);
  EXPECT_EQ(BSTsearch(bst, ""), -1);
  BSTfree(bst);
}

TEST(BST, DuplicateKeyFindsEarliestInsertion) {
  BST bst = BSTinit();
  BSTinsert(bst, "m", 0);
  BSTinsert(bst, "dup", 3);
  BSTinsert(bst, "a", 1);
  BSTinsert(bst, "dup", 7);
  BSTinsert(bst, "z", 2);
  BSTinsert(bst, "dup", 9);
  EXPECT_EQ(BSTsearch(bst, "dup"), 3);
  EXPECT_EQ(BSTcount(bst), 6);
  EXPECT_EQ(BSTempty(bst), 0);
  BSTfree(bst);
}

TEST(BST, KeysDifferingInCaseOrLengthAreDistinct) {
  BST bst = BSTinit();
  const std::vector<std::string> keys = {"ab", "a", "B", "b", "A", "abc", "\xff", "\x7f", ""};
  for (size_t i = 0; i < keys.size(); i++)
    BSTinsert(bst, keys[i].c_str(), static_cast<int>(i));
  for (size_t i = 0; i < keys.size(); i++)
    EXPECT_EQ(BSTsearch(bst, keys[i].c_str()), static_cast<int>(i)) << keys[i];
  EXPECT_EQ(BSTsearch(bst, "abcd"), -1);
  EXPECT_EQ(BSTsearch(bst, "Ab"), -1);
  BSTfree(bst);
}

// Against std::map: random keys from a small alphabet (many repeats and
// prefixes), inserted in random, sorted and reverse-sorted order.
TEST(BST, MatchesMapOfEarliestIndex) {
  std::mt19937 rng(20261222);
  for (int order = 0; order < 3; order++) {
    for (int round = 0; round < 20; round++) {
      std::vector<std::string> keys;
      std::uniform_int_distribution<int> len(0, 4);
      std::uniform_int_distribution<int> ch(0, 3);
      for (int i = 0; i < 300; i++) {
        std::string k;
        for (int n = len(rng); n > 0; n--)
          k.push_back("aAb\xe9"[ch(rng)]);
        keys.push_back(k);
      }
      if (order == 1)
        std::sort(keys.begin(), keys.end());
      if (order == 2)
        std::sort(keys.rbegin(), keys.rend());
      BST bst = BSTinit();
      std::map<std::string, int> first;
      for (size_t i = 0; i < keys.size(); i++) {
        BSTinsert(bst, keys[i].c_str(), static_cast<int>(i));
        first.emplace(keys[i], static_cast<int>(i));
      }
      EXPECT_EQ(BSTcount(bst), static_cast<int>(keys.size()));
      for (const auto &[k, i] : first)
        ASSERT_EQ(BSTsearch(bst, k.c_str()), i) << k;
      EXPECT_EQ(BSTsearch(bst, "zzzzzz"), -1);
      BSTfree(bst);
    }
  }
}
