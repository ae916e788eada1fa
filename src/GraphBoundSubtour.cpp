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
    std::copy(t.v.begin(), t.v.end(), s.v.begin());
    std::copy(t.colRow.begin(), t.colRow.end(), s.colRow.begin());
    s.colRow[static_cast<size_t>(j)] = -1;
    const long long b = solveAssignment(s, limit);
    d.throttles.work += static_cast<double>(s.col.size() + n);
    // No assignment of this kind (or none worth anything): it bounds
    // nothing.
    if (b < -kBanned / 2)
      continue;
    worst = std::max(worst, b);
    for (size_t c = 0; c < n; c++)
      t.cap[c] = std::max(t.cap[c], b + s.u[0] + s.v[c]);
  }
  for (size_t k = 0; k < t.cycle.size(); k++)
    restoreRow(s, t.cycle[k], t, k);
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
