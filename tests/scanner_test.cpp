// The loader's scanner: its fast record paths (readNameNameInt,
// readShortNameNameInt, readNameInt) against its byte path (readName,
// readInt) on random blocks that cross its block boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "GraphScanner.h"

namespace {

using graphimpl::kNameMax;
using graphimpl::Scanner;

// One record as read: both names, the first one's length, the weight and
// how the weight read.
struct Record {
  std::string name1, name2;
  size_t length1 = 0;
  int wt = 0;
  Scanner::Num num = Scanner::Num::kMissing;
  bool complete = false;  // both names were there
  bool operator==(const Record &) const = default;
};

// The name held in `n`: its bytes up to the first zero byte.
std::string textOf(const Scanner::Words &n) {
  char bytes[sizeof n.w + 1] = {};
  std::memcpy(bytes, n.w, sizeof n.w);
  return bytes;
}

// The words of a name of at most kNameMax bytes, zero-padded.
Scanner::Words wordsOf(const std::string &name) {
  Scanner::Words n{};
  std::memcpy(n.w, name.data(), name.size() < sizeof n.w ? name.size() : sizeof n.w);
  return n;
}

// Reads one record by the byte path alone.
Record byBytes(Scanner &s) {
  Record r;
  char n1[kNameMax + 1], n2[kNameMax + 1];
  size_t l2 = 0;
  if (!s.readName(n1, r.length1))
    return r;
  r.name1 = n1;
  if (!s.readName(n2, l2))
    return r;
  r.name2 = n2;
  r.complete = true;
  r.num = s.readInt(r.wt);
  if (r.num != Scanner::Num::kOk)
    r.wt = 0;
  return r;
}

// Random text of edge-like records: names of 1 to 23 bytes, now and then a
// control, NUL or high byte; weights of up to 11 digits with or without a
// sign, now and then glued to what follows or missing; any white space.
std::string randomRecords(std::mt19937 &rng, size_t bytes) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char spaces[] = {' ', '\t', '\n', '\r', '\v', '\f'};
  auto space = [&](std::string &s) {
    for (int i = pick(1, pick(0, 9) == 0 ? 4 : 1); i > 0; i--)
      s.push_back(spaces[pick(0, pick(0, 4) == 0 ? 5 : 0)]);
  };
  auto name = [&](std::string &s) {
    const int len = pick(0, 5) == 0 ? pick(17, 23) : pick(1, 12);
    for (int i = 0; i < len; i++) {
      const int kind = pick(0, 60);
      s.push_back(kind == 0   ? '\0'
                  : kind == 1 ? '\x01'
                  : kind == 2 ? '\xc3'
                              : static_cast<char>(pick(33, 126)));
    }
  };
  std::string s;
  while (s.size() < bytes) {
    name(s);
    space(s);
    name(s);
    space(s);
    const int kind = pick(0, 30);
    if (kind == 0) {
      s.push_back('x');  // no number
    } else {
      const int sign = pick(0, 4);
      if (sign < 2)
        s.push_back(sign == 0 ? '-' : '+');
      const int digits = kind == 1 ? pick(8, 11) : pick(1, 7);
      for (int i = 0; i < digits; i++)
        s.push_back(static_cast<char>('0' + pick(0, 9)));
      if (kind == 2)
        s.push_back('C');  // glued to the next token
    }
    space(s);
  }
  return s;
}

}  // namespace

TEST(Scanner, RecordPathMatchesBytePath) {
  std::mt19937 rng(1234);
  long long fast = 0, fastShort = 0;
  for (int round = 0; round < 12; round++) {
    // A count first, as in a graph file: readRecord reads only from a block
    // the byte path has loaded.
    std::string text = "7\n" + randomRecords(rng, round < 4 ? 600 : 150000);  // 64 KiB blocks
    FILE *fa = fmemopen(text.data(), text.size(), "r");
    FILE *fb = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    Scanner a(fa), b(fb);
    int count = 0;
    ASSERT_EQ(a.readInt(count), Scanner::Num::kOk);
    ASSERT_EQ(b.readInt(count), Scanner::Num::kOk);
    for (int i = 0;; i++) {
      Record ra;
      Scanner::Words n1{}, n2{};
      uint64_t s1 = 0, s2 = 0;
      // Every third record is tried by the path for short names first.
      if (i % 3 == 0 && a.readShortNameNameInt(s1, s2, ra.wt)) {
        fastShort++;
        ra.name1 = textOf(Scanner::Words{{s1, 0, 0}});
        ra.name2 = textOf(Scanner::Words{{s2, 0, 0}});
        ra.length1 = ra.name1.size();
        ra.num = Scanner::Num::kOk;
        ra.complete = true;
        // The whole name in the word, zero bytes after it.
        EXPECT_LT(ra.name1.size(), 8u);
        EXPECT_LT(ra.name2.size(), 8u);
        EXPECT_EQ(Scanner::Words({{s1, 0, 0}}), wordsOf(ra.name1));
        EXPECT_EQ(Scanner::Words({{s2, 0, 0}}), wordsOf(ra.name2));
      } else if (a.readNameNameInt(n1, n2, ra.wt)) {
        fast++;
        ra.name1 = textOf(n1);
        ra.name2 = textOf(n2);
        ra.length1 = ra.name1.size();
        ra.num = Scanner::Num::kOk;
        ra.complete = true;
        // Zero bytes after the name, as the name table compares them.
        EXPECT_EQ(n1, wordsOf(ra.name1));
        EXPECT_EQ(n2, wordsOf(ra.name2));
      } else {
        ra = byBytes(a);
      }
      const Record rb = byBytes(b);
      ASSERT_EQ(ra, rb) << "record " << i << " of round " << round << ": " << ra.name1 << " "
                        << ra.name2 << " " << ra.wt << " / " << rb.name1 << " " << rb.name2 << " "
                        << rb.wt;
      if (!rb.complete)
        break;
    }
    EXPECT_FALSE(a.failed());
    std::fclose(fa);
    std::fclose(fb);
  }
  EXPECT_GT(fast, 10000);      // the fast path did take most records
  EXPECT_GT(fastShort, 1000);  // and the path for short names its share
}

// The same for vertex-like records ("%s %d"): the same random text read as
// a name and a number at a time, by readNameInt where it reads and by the
// byte path elsewhere, against the byte path alone.
TEST(Scanner, NameIntPathMatchesBytePath) {
  std::mt19937 rng(4321);
  long long fast = 0;
  for (int round = 0; round < 12; round++) {
    std::string text = "7\n" + randomRecords(rng, round < 4 ? 600 : 150000);
    FILE *fa = fmemopen(text.data(), text.size(), "r");
    FILE *fb = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    Scanner a(fa), b(fb);
    int count = 0;
    ASSERT_EQ(a.readInt(count), Scanner::Num::kOk);
    ASSERT_EQ(b.readInt(count), Scanner::Num::kOk);
    for (int i = 0;; i++) {
      // One token pair: name and number. The byte path's results for both.
      char nb[kNameMax + 1];
      size_t lb = 0;
      const bool gotName = b.readName(nb, lb);
      int wb = 0;
      const Scanner::Num numB = gotName ? b.readInt(wb) : Scanner::Num::kMissing;
      Scanner::Words na{};
      int wa = 0;
      if (a.readNameInt(na, wa)) {
        fast++;
        ASSERT_TRUE(gotName) << "pair " << i << " of round " << round;
        ASSERT_EQ(numB, Scanner::Num::kOk) << "pair " << i << " of round " << round;
        EXPECT_EQ(textOf(na), std::string(nb)) << "pair " << i << " of round " << round;
        EXPECT_EQ(textOf(na).size(), lb);
        EXPECT_EQ(na, wordsOf(nb));
        EXPECT_EQ(wa, wb) << "pair " << i << " of round " << round;
      } else {
        char n[kNameMax + 1];
        size_t l = 0;
        ASSERT_EQ(a.readName(n, l), gotName) << "pair " << i << " of round " << round;
        if (!gotName)
          break;
        ASSERT_EQ(std::string(n), std::string(nb));
        ASSERT_EQ(l, lb);
        int w = 0;
        ASSERT_EQ(a.readInt(w), numB) << "pair " << i << " of round " << round;
        if (numB == Scanner::Num::kOk) {
          EXPECT_EQ(w, wb);
        }
      }
      if (numB != Scanner::Num::kOk) {
        // The byte path stopped on a token that is no number; both skip it
        // as a name, so that the pairs stay in step.
        char skip[kNameMax + 1];
        size_t l = 0;
        const bool more = b.readName(skip, l);
        ASSERT_EQ(a.readName(skip, l), more);
        if (!more)
          break;
      }
    }
    EXPECT_FALSE(a.failed());
    std::fclose(fa);
    std::fclose(fb);
  }
  EXPECT_GT(fast, 10000);  // the fast path did take most pairs
}
