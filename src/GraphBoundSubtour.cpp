// Subtour lookahead of the exact assignment bound: where the optimal
// assignment closes cycles among the vertices left beyond the path, every
// real extension leaves out at least one edge of each cycle, so the bound
// is the best of the assignments that each leave out one edge of a cycle.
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
// comes out below every limit. Entries are within 2^41 and rows at most
// kAssignLargest, so that sums of duals stay far inside the range.
constexpr long long kBanned = 1LL << 52;

// The row after row i in the assignment's permutation of rows: the row of
// the column it takes, or row 0 (the path's end) from the last column.
int nextRow(const AssignScratch &s, int i) {
  const int j = s.rowCol[static_cast<size_t>(i)];
  return j == s.n - 1 ? 0 : j + 1;
}

// The rows of the shortest cycle of at least two rows that does not pass
// row 0, in order, in `cycle`; empty when there is none (the assignment is
// one path from the end of the path and vertices left off).
void shortestSubtour(const AssignScratch &s, std::vector<int> &cycle, std::vector<int> &seen) {
  cycle.clear();
  const size_t n = static_cast<size_t>(s.n);
  seen.assign(n, 0);
  int i0 = 0;  // row 0's cycle first: it is the path, no subtour
  do {
    seen[static_cast<size_t>(i0)] = 1;
    i0 = nextRow(s, i0);
  } while (i0 != 0);
  size_t bestLen = SIZE_MAX;
  int bestStart = -1;
  for (int i = 1; i < s.n; i++) {
    if (seen[static_cast<size_t>(i)] != 0)
      continue;
    size_t len = 0;
    for (int k = i; seen[static_cast<size_t>(k)] == 0; k = nextRow(s, k)) {
      seen[static_cast<size_t>(k)] = 1;
      len++;
    }
    if (len >= 2 && len < bestLen) {
      bestLen = len;
      bestStart = i;
    }
  }
  if (bestStart < 0)
    return;
  int k = bestStart;
  do {
    cycle.push_back(k);
    k = nextRow(s, k);
  } while (k != bestStart);
}

// Gives every entry of row i to column j the cost `c` (or, when `saved`,
// records their costs there first).
void setEntries(AssignScratch &s, int i, int j, long long c, std::vector<long long> *saved) {
  const size_t si = static_cast<size_t>(i);
  for (int e = s.start[si]; e < s.start[si + 1]; e++) {
    const size_t se = static_cast<size_t>(e);
    if (s.col[se] != j)
      continue;
    if (saved != nullptr)
      saved->push_back(s.cost[se]);
    s.cost[se] = c;
  }
}

// Puts back the costs setEntries recorded for row i and column j.
void restoreEntries(AssignScratch &s, int i, int j, const std::vector<long long> &saved) {
  const size_t si = static_cast<size_t>(i);
  size_t next = 0;
  for (int e = s.start[si]; e < s.start[si + 1]; e++) {
    const size_t se = static_cast<size_t>(e);
    if (s.col[se] == j)
      s.cost[se] = saved[next++];
  }
}

}  // namespace

long long subtourBound(PathData &d, long long bound, long long limit) {
  SubtourScratch &t = d.subtour;
  AssignScratch &s = d.assign;
  t.capped = false;
  if (subtourMode == GateMode::kAlwaysOff)
    return bound;
  if (subtourMode == GateMode::kMeasured && bound - limit > T::kSubtourGap)
    return bound;
  shortestSubtour(s, t.cycle, t.seen);
  if (t.cycle.empty() ||
      (subtourMode == GateMode::kMeasured && t.cycle.size() > T::kSubtourLongest))
    return bound;
  Throttle &gate = d.throttles.subtour;
  if (!gate.admit(T::kSubtourGate, subtourMode))
    return bound;
  const size_t n = static_cast<size_t>(s.n);
  // The optimum found, put back after each edge's solve.
  t.u.assign(s.u.begin(), s.u.begin() + static_cast<long>(n));
  t.v.assign(s.v.begin(), s.v.begin() + static_cast<long>(n));
  t.colRow.assign(s.colRow.begin(), s.colRow.begin() + static_cast<long>(n));
  t.rowCol.assign(s.rowCol.begin(), s.rowCol.begin() + static_cast<long>(n));
  t.cap.assign(n, kLowest);
  long long worst = kLowest;  // the best of the solves so far
  for (const int i : t.cycle) {
    const int j = t.rowCol[static_cast<size_t>(i)];
    t.saved.clear();
    setEntries(s, i, j, kBanned, &t.saved);
    std::copy(t.v.begin(), t.v.end(), s.v.begin());
    std::copy(t.colRow.begin(), t.colRow.end(), s.colRow.begin());
    s.colRow[static_cast<size_t>(j)] = -1;
    const long long b = solveAssignment(s, limit);
    d.throttles.work += static_cast<double>(s.col.size() + n);
    restoreEntries(s, i, j, t.saved);
    // No assignment leaves the edge out (or none worth anything does):
    // nothing through this edge left out bounds an extension.
    if (b <= kLowest / 2 || b < -kBanned / 2)
      continue;
    worst = std::max(worst, b);
    for (size_t c = 0; c < n; c++)
      t.cap[c] = std::max(t.cap[c], b + s.u[0] + s.v[c]);
  }
  std::copy(t.u.begin(), t.u.end(), s.u.begin());
  std::copy(t.v.begin(), t.v.end(), s.v.begin());
  std::copy(t.colRow.begin(), t.colRow.end(), s.colRow.begin());
  std::copy(t.rowCol.begin(), t.rowCol.end(), s.rowCol.begin());
  assert(worst <= bound);
  if (worst <= limit) {
    gate.cut();
    return worst;
  }
  t.capped = true;
  return worst;
}

long long subtourCap(const PathData &d, int j) {
  const SubtourScratch &t = d.subtour;
  return t.capped ? t.cap[static_cast<size_t>(j)] : LLONG_MAX;
}

}  // namespace graphimpl
