// The exact assignment bound's solver against the plain enumeration of
// every assignment, from cold and from arbitrary warm starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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
// cost from [-20, 20], sometimes twice, in random order; rows 1 .. n - 1
// left off at random; column duals and proposed rows at random when `warm`.
void fill(AssignScratch &s, std::mt19937 &rng, int n, double missing, bool warm) {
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
      s.cost.push_back(pick(-20, 20));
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
