#include "BST.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
// prefixes), some behind a shared stem of 7 to 9 bytes so that keys agree on
// their first 8 bytes, inserted in random, sorted and reverse-sorted order.
TEST(BST, MatchesMapOfEarliestIndex) {
  std::mt19937 rng(20261222);
  const std::string stems[] = {"", "", "abcdefg", "abcdefgh", "abcdefgh\xe9"};
  for (int order = 0; order < 3; order++) {
    for (int round = 0; round < 20; round++) {
      std::vector<std::string> keys;
      std::uniform_int_distribution<int> len(0, 4), ch(0, 3), stem(0, 4);
      for (int i = 0; i < 300; i++) {
        std::string k = stems[stem(rng)];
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

// Many insertions of one key among sorted keys: the first index is found, all
// are counted, and release goes through every node (checked under valgrind).
TEST(BST, ManyDuplicatesAmongSortedKeys) {
  BST bst = BSTinit();
  const int n = 20000;
  char key[16];
  for (int i = 0; i < n; i++) {
    std::snprintf(key, sizeof key, "k%08d", i);
    BSTinsert(bst, key, i);
    BSTinsert(bst, "same", n + i);
  }
  EXPECT_EQ(BSTcount(bst), 2 * n);
  EXPECT_EQ(BSTsearch(bst, "same"), n);
  for (int i = 0; i < n; i += 97) {
    std::snprintf(key, sizeof key, "k%08d", i);
    ASSERT_EQ(BSTsearch(bst, key), i) << key;
  }
  EXPECT_EQ(BSTsearch(bst, "k"), -1);
  BSTfree(bst);
}

// Long runs of searches between insertions, against std::map: each phase
// adds a few keys, then searches present and absent keys three times as
// often as the index has keys. Sizes run across powers of two; stems of
// 0xff bytes give keys whose first 8 bytes are all 0xff, the largest
// possible prefix.
TEST(BST, ManySearchesBetweenInsertionsMatchMap) {
  std::mt19937 rng(1222);
  const std::string stems[] = {"", "k", "abcdefgh", "\xff\xff\xff\xff\xff\xff\xff",
                               "\xff\xff\xff\xff\xff\xff\xff\xff"};
  std::uniform_int_distribution<int> len(0, 3), ch(0, 3), stem(0, 4);
  auto randomKey = [&] {
    std::string k = stems[stem(rng)];
    for (int n = len(rng); n > 0; n--)
      k.push_back("a\x01z\xff"[ch(rng)]);
    return k;
  };
  for (int round = 0; round < 6; round++) {
    BST bst = BSTinit();
    std::map<std::string, int> first;
    int inserted = 0;
    for (int phase : {1, 1, 1, 4, 1, 8, 240, 1, 1, 300}) {
      for (int i = 0; i < phase; i++) {
        const std::string k = randomKey();
        BSTinsert(bst, k.c_str(), inserted);
        first.emplace(k, inserted);
        inserted++;
      }
      for (int s = 0; s < 3 * inserted; s++) {
        const std::string k = randomKey();
        const auto it = first.find(k);
        ASSERT_EQ(BSTsearch(bst, k.c_str()), it == first.end() ? -1 : it->second)
            << "round " << round << ", " << inserted << " keys";
      }
      for (const auto &[k, i] : first)
        ASSERT_EQ(BSTsearch(bst, k.c_str()), i);
    }
    BSTfree(bst);
  }
}

// Keys each longer than every byte held for the insertions not yet in the
// tree (after a search has entered them, or from the start), then many short
// ones after a long one, against std::map: the room taken for each must hold
// it whole (checked under the address sanitizer and valgrind).
TEST(BST, KeysLongerThanAllHeldBeforeMatchMap) {
  for (bool searchBetween : {false, true}) {
    BST bst = BSTinit();
    std::map<std::string, int> first;
    int inserted = 0;
    auto insert = [&](const std::string &k) {
      BSTinsert(bst, k.c_str(), inserted);
      first.emplace(k, inserted);
      inserted++;
    };
    for (size_t n = 1; n <= 9000; n = n * 3 + 1) {
      insert(std::string(n, static_cast<char>('a' + n % 26)));
      insert(std::string(n + 1, 'z'));
      if (searchBetween) {
        ASSERT_EQ(BSTsearch(bst, std::string(n, static_cast<char>('a' + n % 26)).c_str()),
                  inserted - 2);
      }
    }
    for (int i = 0; i < 3000; i++)
      insert(std::string("s").append(std::to_string(i % 1500)));
    EXPECT_EQ(BSTcount(bst), inserted);
    for (const auto &[k, i] : first)
      ASSERT_EQ(BSTsearch(bst, k.c_str()), i) << k.size() << " bytes";
    EXPECT_EQ(BSTsearch(bst, std::string(9000, 'q').c_str()), -1);
    BSTfree(bst);
  }
}
