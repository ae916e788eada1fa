// Subtour lookahead of the exact assignment bound: where the optimal
// assignment closes cycles among the vertices left beyond the path, every
// real extension leaves out at least one edge of each cycle. So the
// assignments are split as Carpaneto, Dell'Amico and Toth branch on a
// subtour (edge k left out, the edges before it kept), and the best of the
// parts bounds the extension; each part is solved from the optimum by one
// augmenting path. At gap 1 on complete graphs, where the optimum is all
// 2-cycles but for the path, this cut what the plain bound could not:
// complete (path_gen) 80 seed 4 from over 280 s to 0.95 s.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

using T = PathTuning;

// A cost no assignment worth anything takes: an entry left out is given it,
// so that the duals stay feasible and a solve that still needs the entry
// comes out below every limit. A row's entries are within 2^33 (an edge's
// weight and its end's) but for the one to the column of the path's end
// (within 2^41), and rows at most kAssignLargestSparse: an assignment that
// takes no entry left out is worth less than kBanned / 2 either way, and the
// duals' sum of one that takes one in every row stays inside the range.
constexpr long long kBanned = 1LL << 52;
static_assert((1LL << 41) + static_cast<long long>(T::kAssignLargestSparse) * (1LL << 33) <
              kBanned / 2);
static_assert(static_cast<long long>(T::kAssignLargestSparse) * kBanned <= (LLONG_MAX >> 1) + 1);

// The row after row i in the assignment's permutation of rows: the row of
// the column it takes, or row 0 (the path's end) from the last column.
int nextRow(const AssignScratch &s, int i) {
  const int j = s.rowCol[static_cast<size_t>(i)];
  return j == s.n - 1 ? 0 : j + 1;
}

// The cycles of at least two rows that do not pass row 0, shortest first,
// each as (length, first row) in t.found (takeCycle lists its rows). None
// when the assignment is one path from the end of the path and vertices
// left off.
void findSubtours(const AssignScratch &s, SubtourScratch &t) {
  const size_t n = static_cast<size_t>(s.n);
  t.seen.assign(n, 0);
  int i0 = 0;  // row 0's cycle first: it is the path, no subtour
  do {
    t.seen[static_cast<size_t>(i0)] = 1;
    i0 = nextRow(s, i0);
  } while (i0 != 0);
  t.found.clear();
  for (int i = 1; i < s.n; i++) {
    if (t.seen[static_cast<size_t>(i)] != 0)
      continue;
    int len = 0;
    for (int k = i; t.seen[static_cast<size_t>(k)] == 0; k = nextRow(s, k)) {
      t.seen[static_cast<size_t>(k)] = 1;
      len++;
    }
    if (len >= 2)
      t.found.emplace_back(len, i);
  }
  std::sort(t.found.begin(), t.found.end());
}

// The rows of cycle (length, first row) in order, in t.cycle.
void takeCycle(const AssignScratch &s, SubtourScratch &t, std::pair<int, int> c) {
  t.cycle.clear();
  int k = c.second;
  do {
    t.cycle.push_back(k);
    k = nextRow(s, k);
  } while (k != c.second);
}

// The sum of the duals: the least cost of the assignment they are optimal for.
long long sumOfDuals(const AssignScratch &s) {
  long long sum = 0;
  for (size_t i = 0; i < static_cast<size_t>(s.n); i++)
    sum += s.u[i] + s.v[i];
  return sum;
}

// Gives the entries of row i to column j (`to`: all the others, and its own
// column) the cost kBanned.
void ban(AssignScratch &s, int i, int j, bool to) {
  const size_t si = static_cast<size_t>(i);
  for (int e = s.start[si]; e < s.start[si + 1]; e++) {
    const size_t se = static_cast<size_t>(e);
    if ((s.col[se] == j) == to)
      s.cost[se] = kBanned;
  }
  if (!to)
    s.leftOff[si] = 0;
}

// Puts back the entries of row i, the k-th of the cycle, and whether it
// may take its own column.
void restoreRow(AssignScratch &s, int i, const SubtourScratch &t, size_t k) {
  const size_t si = static_cast<size_t>(i);
  size_t at = 0;
  for (size_t r = 0; r < k; r++) {
    const size_t sr = static_cast<size_t>(t.cycle[r]);
    at += static_cast<size_t>(s.start[sr + 1] - s.start[sr]);
  }
  std::copy(t.saved.begin() + static_cast<long>(at),
            t.saved.begin() + static_cast<long>(at) + (s.start[si + 1] - s.start[si]),
            s.cost.begin() + s.start[si]);
  s.leftOff[si] = t.off[k];
}

// The most the assignments that leave out an edge of the cycle in t.cycle
// are worth (kLowest: there are none), or a bound at most `limit` where they
// are worth no more, with by column in t.capAt the child bound they give. The assignment's optimum
// is in t and AssignScratch is left with its entries as they were.
long long lookPast(PathData &d, long long limit) {
  SubtourScratch &t = d.subtour;
  AssignScratch &s = d.assign;
  const size_t n = static_cast<size_t>(s.n);
  t.capAt.assign(n, kLowest);
  // The rows' entries, put back at the end: edge k's assignments keep
  // the edges before it and leave it out, so that each extension, which
  // leaves out some edge of the cycle, falls in the one of the first it
  // leaves out.
  t.saved.clear();
  t.off.clear();
  for (const int i : t.cycle) {
    const size_t si = static_cast<size_t>(i);
    t.saved.insert(t.saved.end(), s.cost.begin() + s.start[si], s.cost.begin() + s.start[si + 1]);
    t.off.push_back(s.leftOff[si]);
  }
  long long worst = kLowest;  // the best of the solves so far
  for (size_t k = 0; k < t.cycle.size(); k++) {
    const int i = t.cycle[k];
    const int j = t.rowCol[static_cast<size_t>(i)];
    if (k > 0) {  // edge k - 1 kept from now on
      const int pi = t.cycle[k - 1];
      restoreRow(s, pi, t, k - 1);
      ban(s, pi, t.rowCol[static_cast<size_t>(pi)], false);
    }
    ban(s, i, j, true);
    // From the optimum, with the edge's row unmatched: the duals stay
    // feasible (entries only got costlier), so one augmenting path solves it.
    std::copy(t.u.begin(), t.u.end(), s.u.begin());
    std::copy(t.v.begin(), t.v.end(), s.v.begin());
    std::copy(t.colRow.begin(), t.colRow.end(), s.colRow.begin());
    std::copy(t.rowCol.begin(), t.rowCol.end(), s.rowCol.begin());
    s.colRow[static_cast<size_t>(j)] = -1;
    s.rowCol[static_cast<size_t>(i)] = -1;
    // A part the path's length shows is worth at most the limit is not
    // solved further (see augmentRow).
    const long long b = augmentRow(s, i, -sumOfDuals(s) - limit) ? -sumOfDuals(s) : kLowest;
    d.throttles.work += static_cast<double>(s.col.size() + n);
    // No assignment of this kind (or none worth anything): it bounds
    // nothing.
    if (b < -kBanned / 2)
      continue;
    worst = std::max(worst, b);
    for (size_t c = 0; c < n; c++)
      t.capAt[c] = std::max(t.capAt[c], b + s.u[0] + s.v[c]);
  }
  for (size_t k = 0; k < t.cycle.size(); k++)
    restoreRow(s, t.cycle[k], t, k);
  return worst;
}

}  // namespace

long long subtourBound(PathData &d, long long bound, long long limit) {
  SubtourScratch &t = d.subtour;
  AssignScratch &s = d.assign;
  t.capped = false;
  if (subtourMode == GateMode::kAlwaysOff)
    return bound;
  findSubtours(s, t);
  if (t.found.empty() || (subtourMode == GateMode::kMeasured &&
                          static_cast<size_t>(t.found[0].first) > T::kSubtourLongest))
    return bound;
  Throttle &gate = d.throttles.subtour;
  if (!gate.admit(T::kSubtourGate, subtourMode))
    return bound;
  const size_t n = static_cast<size_t>(s.n);
  // The optimum found, put back after each cycle's solves.
  t.u.assign(s.u.begin(), s.u.begin() + static_cast<long>(n));
  t.v.assign(s.v.begin(), s.v.begin() + static_cast<long>(n));
  t.colRow.assign(s.colRow.begin(), s.colRow.begin() + static_cast<long>(n));
  t.rowCol.assign(s.rowCol.begin(), s.rowCol.begin() + static_cast<long>(n));
  t.cap.assign(n, LLONG_MAX);
  long long best = bound;
  const size_t tries = std::min(t.found.size(), T::kSubtourCycles);
  for (size_t c = 0; c < tries && best > limit; c++) {
    takeCycle(s, t, t.found[c]);
    best = std::min(best, lookPast(d, limit));
    for (size_t j = 0; j < n; j++)
      t.cap[j] = std::min(t.cap[j], t.capAt[j]);
  }
  std::copy(t.u.begin(), t.u.end(), s.u.begin());
  std::copy(t.v.begin(), t.v.end(), s.v.begin());
  std::copy(t.colRow.begin(), t.colRow.end(), s.colRow.begin());
  std::copy(t.rowCol.begin(), t.rowCol.end(), s.rowCol.begin());
  if (best <= limit) {
    gate.cut();
    return best;
  }
  t.capped = true;
  return best;
}

long long subtourCap(const PathData &d, int j) {
  const SubtourScratch &t = d.subtour;
  return t.capped ? t.cap[static_cast<size_t>(j)] : LLONG_MAX;
}

}  // namespace graphimpl
