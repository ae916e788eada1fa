// The exact assignment bound's solver against the plain enumeration of
// every assignment, from cold and from arbitrary warm starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "GraphInternal.h"

namespace {

using graphimpl::AssignScratch;
using graphimpl::kAssignNone;

// The dense costs of AssignScratch's problem (n x n, row-major, kAssignNone:
// no entry), the cheapest entry where a row has several to one column.
std::vector<long long> denseCosts(const AssignScratch &s) {
  const size_t n = static_cast<size_t>(s.n);
  std::vector<long long> cost(n * n, kAssignNone);
  for (size_t i = 0; i < n; i++) {
    for (int e = s.start[i]; e < s.start[i + 1]; e++) {
      long long &c = cost[i * n + static_cast<size_t>(s.col[static_cast<size_t>(e)])];
      c = std::min(c, s.cost[static_cast<size_t>(e)]);
    }
    if (s.leftOff[i] != 0)
      cost[i * n + i - 1] = std::min(cost[i * n + i - 1], 0LL);
  }
  return cost;
}

// The most any assignment of `cost` (n x n, row-major, kAssignNone: no
// entry) is worth, the worth being the cost negated; LLONG_MIN if none.
long long bestByEnumeration(const std::vector<long long> &cost, int n) {
  std::vector<int> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 0);
  long long best = LLONG_MIN;
  do {
    long long sum = 0;
    bool ok = true;
    for (int i = 0; i < n && ok; i++) {
      const long long c = cost[static_cast<size_t>(i) * static_cast<size_t>(n) +
                               static_cast<size_t>(perm[static_cast<size_t>(i)])];
      ok = c != kAssignNone;
      sum -= ok ? c : 0;
    }
    if (ok)
      best = std::max(best, sum);
  } while (std::next_permutation(perm.begin(), perm.end()));
  return best;
}

// A problem of n rows: each entry present with chance 1 - `missing` at a
// cost from [-spread, spread], sometimes twice, in random order; rows 1 ..
// n - 1 left off at random; column duals and proposed rows at random when
// `warm`.
void fill(AssignScratch &s, std::mt19937 &rng, int n, double missing, bool warm, int spread = 20) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::bernoulli_distribution gone(missing);
  const size_t m = static_cast<size_t>(n);
  s.n = n;
  s.start.assign(1, 0);
  s.col.clear();
  s.cost.clear();
  s.leftOff.assign(m, 0);
  for (size_t i = 0; i < m; i++) {
    std::vector<int> cols;
    for (int j = 0; j < n; j++)
      if (!gone(rng))
        cols.insert(cols.begin() + pick(0, static_cast<int>(cols.size())), j);
    if (!cols.empty() && pick(0, 3) == 0)
      cols.push_back(cols[static_cast<size_t>(pick(0, static_cast<int>(cols.size()) - 1))]);
    for (int j : cols) {
      s.col.push_back(j);
      s.cost.push_back(pick(-spread, spread));
    }
    s.start.push_back(static_cast<int>(s.col.size()));
    s.leftOff[i] = i > 0 && pick(0, 2) == 0 ? 1 : 0;
  }
  s.v.assign(m, 0);
  s.colRow.assign(m, -1);
  if (!warm)
    return;
  for (size_t j = 0; j < m; j++) {
    s.v[j] = pick(-40, 40);
    s.colRow[j] = pick(-1, n - 1);  // repeats and misfits included
  }
}

}  // namespace

// Cold and warm, dense and sparse, with and without a limit: the value is
// the enumeration's exactly unless it shows a cut, and a cut only when the
// enumeration's value is at most the limit; no assignment gives kLowest.
TEST(SolveAssignment, MatchesEnumeration) {
  std::mt19937 rng(4242);
  AssignScratch s;
  for (int round = 0; round < 1500; round++) {
    const int n = 1 + round % 7;
    const double missing = (round / 7 % 4) * 0.2;
    const bool warm = round % 2 == 1;
    fill(s, rng, n, missing, warm);
    const AssignScratch given = s;
    const std::vector<long long> cost = denseCosts(s);
    const long long exact = bestByEnumeration(cost, n);
    ASSERT_EQ(graphimpl::solveAssignment(s, graphimpl::kNoLimit),
              exact == LLONG_MIN ? graphimpl::kLowest : exact)
        << "round " << round;
    if (exact == LLONG_MIN)
      continue;
    // The solution left behind: every column taken once, by the row that
    // takes it, at the value found.
    long long sum = 0;
    for (int j = 0; j < n; j++) {
      const int i = s.colRow[static_cast<size_t>(j)];
      ASSERT_GE(i, 0) << "round " << round;
      ASSERT_EQ(s.rowCol[static_cast<size_t>(i)], j) << "round " << round;
      sum -= cost[static_cast<size_t>(i) * static_cast<size_t>(n) + static_cast<size_t>(j)];
    }
    ASSERT_EQ(sum, exact) << "round " << round;
    for (long long limit : {exact - 1, exact, exact + 3, exact - 9}) {
      s = given;
      const long long got = graphimpl::solveAssignment(s, limit);
      ASSERT_GE(got, exact) << "round " << round << ", limit " << limit;
      ASSERT_EQ(got <= limit, exact <= limit) << "round " << round << ", limit " << limit;
      if (got > limit) {
        ASSERT_EQ(got, exact) << "round " << round << ", limit " << limit;
      }
    }
  }
}

namespace {

using graphimpl::MaskAssign;

// A problem of MaskAssign over `n` bits drawn at random from the 64 (the
// first, lowest or highest at times, so that the word's ends are reached),
// its entries as in fill; written into `a` and, by the position of each
// bit in the set, as AssignScratch's dense costs (row-major, kAssignNone:
// no entry). Column duals and proposed rows at random when `warm`.
std::vector<long long> fillMask(MaskAssign &a, std::mt19937 &rng, int n, double missing,
                                bool warm) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::bernoulli_distribution gone(missing);
  std::vector<int> bits(64);
  std::iota(bits.begin(), bits.end(), 0);
  std::shuffle(bits.begin(), bits.end(), rng);
  bits.resize(static_cast<size_t>(n));
  if (pick(0, 3) == 0)
    bits[0] = pick(0, 1) == 0 ? 0 : 63;
  std::sort(bits.begin(), bits.end());
  bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
  const size_t m = bits.size();
  a.set = 0;
  for (int b : bits)
    a.set |= uint64_t{1} << b;
  a.col.assign(MaskAssign::kEntries, 0);
  a.cost.assign(MaskAssign::kEntries, 0);
  std::vector<long long> cost(m * m, kAssignNone);
  int e = 0;
  for (size_t i = 0; i < m; i++) {
    const size_t b = static_cast<size_t>(bits[i]);
    a.start[b] = e;
    for (size_t j = 0; j < m; j++)
      for (int copies = gone(rng) ? 0 : pick(1, 2); copies > 0; copies--) {
        const long long c = pick(-20, 20);
        a.col[static_cast<size_t>(e)] = static_cast<unsigned char>(bits[j]);
        a.cost[static_cast<size_t>(e++)] = c;
        cost[i * m + j] = std::min(cost[i * m + j], c);
      }
    a.count[b] = e - a.start[b];
  }
  for (size_t j = 0; j < m; j++) {
    const size_t b = static_cast<size_t>(bits[j]);
    a.v[b] = warm ? pick(-40, 40) : 0;
    const int r = warm ? pick(-1, static_cast<int>(m) - 1) : -1;  // repeats and misfits included
    a.colRow[b] = r < 0 ? -1 : bits[static_cast<size_t>(r)];
  }
  return cost;
}

}  // namespace

// The mask search's solver, rows and columns by bit: as SolveAssignment's
// test, against the enumeration over the bits' positions.
TEST(SolveMaskAssignment, MatchesEnumeration) {
  std::mt19937 rng(777);
  MaskAssign a;
  for (int round = 0; round < 1500; round++) {
    const int n = 1 + round % 7;
    const double missing = (round / 7 % 4) * 0.2;
    const bool warm = round % 2 == 1;
    const std::vector<long long> cost = fillMask(a, rng, n, missing, warm);
    const MaskAssign given = a;
    const int m = std::popcount(a.set);
    const long long exact = bestByEnumeration(cost, m);
    ASSERT_EQ(graphimpl::solveMaskAssignment(a, graphimpl::kNoLimit),
              exact == LLONG_MIN ? graphimpl::kLowest : exact)
        << "round " << round;
    if (exact == LLONG_MIN)
      continue;
    // The solution left behind: every column taken once, by the row that
    // takes it, at the value found, under duals that cover every entry.
    std::vector<int> position(64, -1);
    int p = 0;
    for (uint64_t bits = a.set; bits != 0; bits &= bits - 1)
      position[static_cast<size_t>(std::countr_zero(bits))] = p++;
    long long sum = 0, duals = 0;
    for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
      const int j = std::countr_zero(bits);
      const int i = a.colRow[static_cast<size_t>(j)];
      ASSERT_GE(i, 0) << "round " << round;
      ASSERT_EQ(a.rowCol[static_cast<size_t>(i)], j) << "round " << round;
      sum -= cost[static_cast<size_t>(position[static_cast<size_t>(i)]) * static_cast<size_t>(m) +
                  static_cast<size_t>(position[static_cast<size_t>(j)])];
      duals += a.u[static_cast<size_t>(j)] + a.v[static_cast<size_t>(j)];
      for (uint64_t rows = a.set; rows != 0; rows &= rows - 1) {
        const int r = std::countr_zero(rows);
        const long long c =
            cost[static_cast<size_t>(position[static_cast<size_t>(r)]) * static_cast<size_t>(m) +
                 static_cast<size_t>(position[static_cast<size_t>(j)])];
        if (c != kAssignNone) {
          ASSERT_GE(c, a.u[static_cast<size_t>(r)] + a.v[static_cast<size_t>(j)])
              << "round " << round;
        }
      }
    }
    ASSERT_EQ(sum, exact) << "round " << round;
    ASSERT_EQ(-duals, exact) << "round " << round;
    for (long long limit : {exact - 1, exact, exact + 3, exact - 9}) {
      a = given;
      const long long got = graphimpl::solveMaskAssignment(a, limit);
      ASSERT_GE(got, exact) << "round " << round << ", limit " << limit;
      ASSERT_EQ(got <= limit, exact <= limit) << "round " << round << ", limit " << limit;
      if (got > limit) {
        ASSERT_EQ(got, exact) << "round " << round << ", limit " << limit;
      }
    }
  }
}

namespace {

// The most a path-shaped assignment of `cost` (as bestByEnumeration's) is
// worth: row 0 on through the row of each column it takes (row j + 1 for
// column j) to the last column, every row off that path on its own column
// (row i on column i - 1); LLONG_MIN if none.
long long bestPathByEnumeration(const std::vector<long long> &cost, int n) {
  const size_t m = static_cast<size_t>(n);
  std::vector<int> perm(m);
  std::iota(perm.begin(), perm.end(), 0);
  std::vector<unsigned char> on(m);
  long long best = LLONG_MIN;
  do {
    std::fill(on.begin(), on.end(), 0);
    long long sum = 0;
    bool ok = true;
    for (size_t i = 0;;) {
      on[i] = 1;
      const long long c = cost[i * m + static_cast<size_t>(perm[i])];
      ok = ok && c != kAssignNone;
      sum -= ok ? c : 0;
      if (perm[i] == n - 1)
        break;
      i = static_cast<size_t>(perm[i]) + 1;
    }
    for (size_t i = 1; i < m && ok; i++) {
      if (on[i] == 0) {
        ok = perm[i] + 1 == static_cast<int>(i) && cost[i * m + i - 1] != kAssignNone;
        sum -= ok ? cost[i * m + i - 1] : 0;
      }
    }
    if (ok)
      best = std::max(best, sum);
  } while (std::next_permutation(perm.begin(), perm.end()));
  return best;
}

}  // namespace

// The tight chain (tightChainCuts) after a full solve, at every slack from
// 0 (the limit just under the optimum) up, against the best path-shaped
// assignment: never a cut where that beats the limit. Costs from a narrow
// range, so that optima tie and rows left off share them with rows on the
// path. The cuts it does make are counted, so that the test shows it tried.
TEST(TightChain, NeverCutsWherePathBeatsLimit) {
  std::mt19937 rng(9191);
  AssignScratch s;
  graphimpl::TightScratch t;
  int cuts = 0, kept = 0;
  for (int round = 0; round < 3000; round++) {
    const int n = 2 + round % 6;
    const double missing = (round / 6 % 3) * 0.25;
    fill(s, rng, n, missing, round % 2 == 1, 1 + round / 18 % 3);
    const std::vector<long long> cost = denseCosts(s);
    const long long bound = graphimpl::solveAssignment(s, graphimpl::kNoLimit);
    if (bound == graphimpl::kLowest)
      continue;
    const long long path = bestPathByEnumeration(cost, n);
    for (long long limit = bound - 1; limit >= bound - 4; limit--) {
      const bool cut = graphimpl::tightChainCuts(s, t, bound - limit - 1);
      if (path > limit) {
        ASSERT_FALSE(cut) << "round " << round << ", limit " << limit;
        kept++;
      }
      cuts += cut ? 1 : 0;
    }
  }
  EXPECT_GT(cuts, 0);
  EXPECT_GT(kept, 0);
}
