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

// A problem of n rows: costs from [-20, 20], each entry missing with the
// given chance; column duals and proposed rows at random when `warm`.
void fill(AssignScratch &s, std::mt19937 &rng, int n, double missing, bool warm) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::bernoulli_distribution gone(missing);
  s.n = n;
  s.a.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
  for (long long &c : s.a)
    c = gone(rng) ? kAssignNone : pick(-20, 20);
  s.v.assign(static_cast<size_t>(n) + 1, 0);
  s.p.assign(static_cast<size_t>(n) + 1, 0);
  if (!warm)
    return;
  for (int j = 1; j <= n; j++) {
    s.v[static_cast<size_t>(j)] = pick(-40, 40);
    s.p[static_cast<size_t>(j)] = pick(0, n);  // repeats and misfits included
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
    const std::vector<long long> cost = s.a;
    const std::vector<long long> v = s.v;
    const std::vector<int> p = s.p;
    const long long exact = bestByEnumeration(cost, n);
    ASSERT_EQ(graphimpl::solveAssignment(s, graphimpl::kNoLimit),
              exact == LLONG_MIN ? graphimpl::kLowest : exact)
        << "round " << round;
    if (exact == LLONG_MIN)
      continue;
    // The solution left behind: every column taken once, at the value found.
    long long sum = 0;
    std::vector<int> rows(s.p.begin() + 1, s.p.end());
    std::sort(rows.begin(), rows.end());
    for (int j = 1; j <= n; j++) {
      ASSERT_EQ(rows[static_cast<size_t>(j - 1)], j) << "round " << round;
      sum -= cost[static_cast<size_t>(s.p[static_cast<size_t>(j)] - 1) * static_cast<size_t>(n) +
                  static_cast<size_t>(j - 1)];
    }
    ASSERT_EQ(sum, exact) << "round " << round;
    for (long long limit : {exact - 1, exact, exact + 3, exact - 9}) {
      s.a = cost;
      s.v = v;
      s.p = p;
      const long long got = graphimpl::solveAssignment(s, limit);
      ASSERT_GE(got, exact) << "round " << round << ", limit " << limit;
      ASSERT_EQ(got <= limit, exact <= limit) << "round " << round << ", limit " << limit;
      if (got > limit) {
        ASSERT_EQ(got, exact) << "round " << round << ", limit " << limit;
      }
    }
  }
}
