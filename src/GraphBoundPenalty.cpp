// Cycle penalties of the exact assignment bound: the cycles an optimum
// closes away from the path's end are priced, Lagrangian fashion, by the
// inequality that a path from outside a set enters it before it visits
// any of its vertices.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

using T = PathTuning;

// The largest price: with at most kAssignLargestSparse rows the entries stay far
// inside kArbRange.
constexpr double kPriceCap = 1 << 16;

// The set of row i's vertex (-1: none, and for row 0, the path's end,
// which lies outside every set).
int rowSet(const PathData &d, int i) {
  return i == 0 ? -1 : d.penalty.setOf[static_cast<size_t>(d.assign.rowV[static_cast<size_t>(i)])];
}

// The set of column j's vertex (-1: none, or the end column).
int colSet(const PathData &d, int j) {
  return j + 1 < d.assign.n ? rowSet(d, j + 1) : -1;
}

// Counts the rows of each set in the current problem (row 0 excluded);
// returns whether some set with a price has rows.
bool countRows(PathData &d) {
  PenaltyScratch &p = d.penalty;
  const int n = d.assign.n;
  for (int i = 1; i < n; i++) {
    const int q = rowSet(d, i);
    if (q >= 0)
      p.count[static_cast<size_t>(q)] = 0;
  }
  bool any = false;
  for (int i = 1; i < n; i++) {
    const int q = rowSet(d, i);
    if (q >= 0) {
      p.count[static_cast<size_t>(q)]++;
      any = any || p.price[static_cast<size_t>(q)] > 0;
    }
  }
  return any;
}

// The cycles of the optimum in AssignScratch that do not pass row 0, each
// of whose rows lies in no set yet, become sets with price 0.
void addCycles(PathData &d) {
  PenaltyScratch &p = d.penalty;
  const AssignScratch &s = d.assign;
  const size_t n = static_cast<size_t>(s.n);
  auto next = [&](int i) {
    const int j = s.rowCol[static_cast<size_t>(i)];
    return j == s.n - 1 ? 0 : j + 1;
  };
  p.seen.assign(n, 0);
  int i0 = 0;
  do {
    p.seen[static_cast<size_t>(i0)] = 1;
    i0 = next(i0);
  } while (i0 != 0);
  for (int i = 1; i < s.n; i++) {
    if (p.seen[static_cast<size_t>(i)] != 0)
      continue;
    p.cycle.clear();
    bool free = true;
    for (int k = i; p.seen[static_cast<size_t>(k)] == 0; k = next(k)) {
      p.seen[static_cast<size_t>(k)] = 1;
      p.cycle.push_back(k);
      free = free && rowSet(d, k) < 0;
    }
    if (p.cycle.size() < 2 || !free || p.price.size() >= T::kPenaltySets)
      continue;
    const int q = static_cast<int>(p.price.size());
    for (const int k : p.cycle) {
      const int x = s.rowV[static_cast<size_t>(k)];
      p.setOf[static_cast<size_t>(x)] = q;
      p.members.push_back(x);
    }
    p.price.push_back(0);
    p.real.push_back(0);
    p.count.push_back(0);
  }
}

// The subgradient of the bound in the prices at the optimum in
// AssignScratch, in p.slope: for each set, |S| times the entries into it
// taken less its rows that take another column. Returns its squared norm.
double subgradient(PathData &d) {
  PenaltyScratch &p = d.penalty;
  const AssignScratch &s = d.assign;
  countRows(d);
  p.slope.assign(p.price.size(), 0);
  for (int i = 0; i < s.n; i++) {
    const int j = s.rowCol[static_cast<size_t>(i)];
    if (i > 0 && j == i - 1)
      continue;  // left off: enters nothing
    const int qi = rowSet(d, i), qj = colSet(d, j);
    if (qi >= 0)
      p.slope[static_cast<size_t>(qi)] -= 1;
    if (qj >= 0 && qj != qi)
      p.slope[static_cast<size_t>(qj)] += static_cast<double>(p.count[static_cast<size_t>(qj)]);
  }
  return std::inner_product(p.slope.begin(), p.slope.end(), p.slope.begin(), 0.0);
}

}  // namespace

bool penaltySized(const PathData &d, size_t c) {
  const size_t size = static_cast<size_t>(d.prep.first[c + 1] - d.prep.first[c]);
  if (size >= static_cast<size_t>(T::kPenaltySmallest))
    return true;
  // Steps x -> t with a step t -> x, against all steps; the steps of a
  // vertex are few where this is asked (sparseComponent).
  const StepLists &sl = d.lists;
  size_t steps = 0, twoWay = 0;
  for (int i = d.prep.first[c]; i < d.prep.first[c + 1]; i++) {
    const int x = d.prep.members[static_cast<size_t>(i)];
    const size_t sx = static_cast<size_t>(x);
    for (int k = sl.stepStart[sx]; k < sl.stepStart[sx + 1]; k++) {
      const size_t t = static_cast<size_t>(sl.stepTo[static_cast<size_t>(k)]);
      const auto from = sl.stepTo.begin() + sl.stepStart[t];
      const auto to = sl.stepTo.begin() + sl.stepStart[t + 1];
      steps++;
      if (std::find(from, to, x) != to)
        twoWay++;
    }
  }
  return steps > 0 && T::kPenaltyTwoWayDen * twoWay >= T::kPenaltyTwoWayNum * steps;
}

void penaltiesReset(PathData &d) {
  PenaltyScratch &p = d.penalty;
  p.setOf.clear();  // made at the first tuning: most graphs have none
  p.members.clear();
  p.price.clear();
  p.real.clear();
  p.count.clear();
  p.applied = false;
  p.priced = false;
}

void penaltiesDrop(PathData &d) {
  PenaltyScratch &p = d.penalty;
  if (p.kept)
    return;
  std::fill(p.price.begin(), p.price.end(), 0);
  std::fill(p.real.begin(), p.real.end(), 0.0);
  p.priced = false;
}

void penalize(PathData &d) {
  PenaltyScratch &p = d.penalty;
  p.applied = false;
  if (!p.priced || penaltyMode == GateMode::kAlwaysOff || !countRows(d))
    return;
  p.applied = true;
  AssignScratch &s = d.assign;
  for (int i = 0; i < s.n; i++) {
    const int qi = rowSet(d, i);
    const long long pay = qi >= 0 ? p.price[static_cast<size_t>(qi)] : 0;
    for (int e = s.start[static_cast<size_t>(i)]; e < s.start[static_cast<size_t>(i) + 1]; e++) {
      const size_t se = static_cast<size_t>(e);
      const int qj = colSet(d, s.col[se]);
      s.cost[se] += pay;
      if (qj >= 0 && qj != qi)
        s.cost[se] -= p.price[static_cast<size_t>(qj)] * p.count[static_cast<size_t>(qj)];
    }
  }
}

long long penaltyBonus(const PathData &d, int j) {
  const PenaltyScratch &p = d.penalty;
  const int q = p.applied ? colSet(d, j) : -1;
  return q >= 0 ? p.price[static_cast<size_t>(q)] * p.count[static_cast<size_t>(q)] : 0;
}

long long tunePenalties(Graph G, int u) {
  PathData &d = G->paths;
  PenaltyScratch &p = d.penalty;
  const RegionScratch &r = d.region;
  if (penaltyMode == GateMode::kAlwaysOff || r.region.size() < 2 ||
      !assignSized(r.region.size(), r.arcs))
    return 0;
  // Afresh: the sets of another root's optimum seldom fit this one's.
  if (p.setOf.empty())
    p.setOf.assign(d.prep.comp.size(), -1);
  for (const int x : p.members)
    p.setOf[static_cast<size_t>(x)] = -1;
  p.members.clear();
  p.price.clear();
  p.real.clear();
  p.count.clear();
  AssignScratch &s = d.assign;
  buildRegionProblem(G, u, false);
  p.base = s.cost;
  long long best = LLONG_MAX, plain = LLONG_MAX;
  p.bestPrice = p.price;
  p.priced = true;  // while tuning, whatever the prices
  for (int round = 0; round < T::kPenaltyRounds; round++) {
    std::copy(p.base.begin(), p.base.end(), s.cost.begin());
    penalize(d);
    const long long bound = solveAssignment(s, kNoLimit);
    if (bound == kLowest)
      break;
    if (round == 0)
      plain = bound;  // no set priced yet
    if (bound < best) {
      best = bound;
      p.bestPrice = p.price;
    }
    addCycles(d);
    const double norm = subgradient(d);
    if (norm == 0)
      break;
    // A step towards kPenaltyAim under the lowest bound so far, shrinking,
    // and at least one unit where the slope is steepest.
    const double aim = static_cast<double>(best - T::kPenaltyAim);
    const double step = std::max(
        std::pow(T::kPenaltyDecay, round) * (static_cast<double>(bound) - aim) / norm, 1 / norm);
    for (size_t q = 0; q < p.price.size(); q++) {
      p.real[q] = std::clamp(p.real[q] - step * p.slope[q], 0.0, kPriceCap);
      p.price[q] = std::llround(p.real[q]);
    }
    // The solve's matching seeds the next one (its duals are repaired).
  }
  p.bestPrice.resize(p.price.size(), 0);
  p.price = p.bestPrice;
  // Prices that lower this root's bound by less than kPenaltyGain are
  // dropped: tuned for one root, they may loosen the bound at others.
  if (plain == LLONG_MAX || plain - best < T::kPenaltyGain)
    std::fill(p.price.begin(), p.price.end(), 0);
  p.kept = plain != LLONG_MAX && plain - best >= T::kPenaltyKept;
  p.priced = std::any_of(p.price.begin(), p.price.end(), [](long long x) { return x > 0; });
  std::transform(p.price.begin(), p.price.end(), p.real.begin(),
                 [](long long x) { return static_cast<double>(x); });
  p.applied = false;
  return plain == LLONG_MAX ? 0 : plain - best;
}

}  // namespace graphimpl
