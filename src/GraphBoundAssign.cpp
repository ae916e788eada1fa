// Exact assignment bound: the rest of the path as an assignment of each
// vertex it may still enter to what follows it, solved to optimality by
// shortest augmenting paths, each node's solve starting from its parent's.
#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

using T = PathTuning;
constexpr long long kNone = kAssignNone;  // no such entry, and no distance yet

long long &cost(AssignScratch &s, int i, int j) {
  return s.a[static_cast<size_t>(i - 1) * static_cast<size_t>(s.n) + static_cast<size_t>(j - 1)];
}

// The sum of the duals: a lower bound on the least cost of any assignment
// while they are feasible (u[i] + v[j] at most every entry).
long long dualSum(const AssignScratch &s) {
  long long sum = 0;
  for (size_t i = 1; i <= static_cast<size_t>(s.n); i++)
    sum += s.u[i] + s.v[i];
  return sum;
}

// Sizes the scratch for n rows and columns: costs all kNone, column duals
// 0, no column taken.
void startProblem(AssignScratch &s, int n) {
  const size_t m = static_cast<size_t>(n);
  s.n = n;
  s.a.assign(m * m, kNone);
  s.v.assign(m + 1, 0);
  s.p.assign(m + 1, 0);
  s.canEnd.assign(m, 0);
  s.rowV.resize(m);
}

// Marks each row's vertex in `at`, so that a vertex's row is found by vertex.
void stampRows(AssignScratch &s, size_t V) {
  if (s.at.size() < V) {
    s.at.assign(V, 0);
    s.atStamp.assign(V, 0);
  }
  if (++s.stamp == 0) {
    std::fill(s.atStamp.begin(), s.atStamp.end(), 0u);
    s.stamp = 1;
  }
  for (int i = 0; i < s.n; i++) {
    const size_t x = static_cast<size_t>(s.rowV[static_cast<size_t>(i)]);
    s.at[x] = i;
    s.atStamp[x] = s.stamp;
  }
}

// The row of vertex x in the current problem, -1 if none.
int rowOf(const AssignScratch &s, int x) {
  const size_t sx = static_cast<size_t>(x);
  return s.atStamp[sx] == s.stamp ? s.at[sx] : -1;
}

// Rows 1 .. n - 1 (the vertices of R) take their own column, worth 0, unless
// a maximal path must visit them: when no row can end the path by a step
// out of the component, the path stops at a row that may end it (canEnd),
// and all of that row's successors are then on the path; so a vertex that
// every other such row steps to is on it.
void allowLeftOff(AssignScratch &s) {
  const int n = s.n;
  bool leaves = false;
  for (int i = 1; i <= n; i++) {
    const long long c = cost(s, i, n);
    leaves = leaves || (c != kNone && s.canEnd[static_cast<size_t>(i - 1)] == 0);
  }
  for (int j = 1; j < n; j++) {
    bool must = !leaves;
    for (int i = 2; i <= n && must; i++)
      must = i == j + 1 || s.canEnd[static_cast<size_t>(i - 1)] == 0 || cost(s, i, j) != kNone;
    if (!must)
      cost(s, j + 1, j) = 0;
  }
}

// The child's solve starts from the last solution at the parent's length,
// when it was found in the same component: its column duals, and each row's
// column, which the solve keeps where it still fits.
void warmStart(AssignScratch &s, const PathData &d, int comp) {
  const size_t len = d.marks.length;
  if (len < 2 || s.byLength.size() < len)
    return;
  const AssignScratch::Solved &w = s.byLength[len - 2];
  if (w.comp != comp)
    return;
  const int m = static_cast<int>(w.rowV.size());
  auto colIn = [&](int c) {  // column c of w in the current problem, 0 if none
    if (c == m - 1)
      return s.n;
    const int i = rowOf(s, w.rowV[static_cast<size_t>(c) + 1]);
    return i >= 1 ? i : 0;
  };
  for (int c = 0; c < m; c++) {
    const int j = colIn(c);
    if (j > 0)
      s.v[static_cast<size_t>(j)] = w.v[static_cast<size_t>(c)];
  }
  for (int r = 0; r < m; r++) {
    const int i = rowOf(s, w.rowV[static_cast<size_t>(r)]);
    const int j = colIn(w.colOf[static_cast<size_t>(r)]);
    if (i >= 0 && j > 0 && s.p[static_cast<size_t>(j)] == 0)
      s.p[static_cast<size_t>(j)] = i + 1;
  }
}

// Keeps the solution at the current length, for the children.
void keepSolved(AssignScratch &s, const PathData &d, int comp) {
  const size_t len = d.marks.length;
  if (s.byLength.size() < len)
    s.byLength.resize(len);
  AssignScratch::Solved &w = s.byLength[len - 1];
  const size_t n = static_cast<size_t>(s.n);
  w.comp = comp;
  w.rowV.assign(s.rowV.begin(), s.rowV.begin() + static_cast<long>(n));
  w.colOf.assign(n, 0);
  w.v.assign(s.v.begin() + 1, s.v.begin() + 1 + static_cast<long>(n));
  for (size_t j = 1; j <= n; j++)
    w.colOf[static_cast<size_t>(s.p[j] - 1)] = static_cast<int>(j - 1);
}

// The bound for u's step to the vertex of row i: any assignment in which u
// takes that column is worth at most what the duals cover less u's and the
// column's reduced worth, and the step's own gain is not the child's to add.
long long childCap(const AssignScratch &s, long long bound, int j) {
  return bound + s.u[1] + s.v[static_cast<size_t>(j)];
}

// Whether the bound applies against `limit` with steps out worth at most
// `exitBest`: values well inside the range of a path's, so that sums of
// duals stay exact.
bool inRange(long long limit, long long exitBest) {
  return limit != kNoLimit && std::abs(limit) < T::kArbRange && exitBest < T::kArbRange;
}

}  // namespace

namespace {

// Sets each row's dual to its least cost less v, which makes any column
// duals feasible. Returns false when some row has no entry.
bool reduceRows(AssignScratch &s) {
  const int n = s.n;
  for (int i = 1; i <= n; i++) {
    const long long *row = &cost(s, i, 1);
    long long low = kNone;
    for (int j = 1; j <= n; j++)
      if (row[j - 1] != kNone)
        low = std::min(low, row[j - 1] - s.v[static_cast<size_t>(j)]);
    if (low == kNone)
      return false;
    s.u[static_cast<size_t>(i)] = low;
  }
  return true;
}

// Of the rows proposed in p, keeps each whose entry is tight under the
// duals, one column a row; marks the rows kept in `used`.
void keepTight(AssignScratch &s) {
  std::fill(s.used.begin(), s.used.end(), 0);
  for (int j = 1; j <= s.n; j++) {
    const size_t sj = static_cast<size_t>(j);
    const int i = s.p[sj];
    if (i == 0)
      continue;
    const long long c = cost(s, i, j);
    const bool fits = s.used[static_cast<size_t>(i)] == 0 && c != kNone &&
                      c - s.u[static_cast<size_t>(i)] - s.v[sj] == 0;
    if (fits)
      s.used[static_cast<size_t>(i)] = 1;
    else
      s.p[sj] = 0;
  }
}

// Matches `row` by a shortest augmenting path in reduced costs, moving the
// duals so that they stay feasible and the path's entries tight. Returns
// false when no free column can be reached from the row.
bool augment(AssignScratch &s, int row) {
  const int n = s.n;
  s.p[0] = row;
  int j0 = 0;
  std::fill(s.minv.begin(), s.minv.end(), kNone);
  std::fill(s.used.begin(), s.used.end(), 0);
  do {
    s.used[static_cast<size_t>(j0)] = 1;
    const int i0 = s.p[static_cast<size_t>(j0)];
    const long long *costs = &cost(s, i0, 1);
    const long long ui = s.u[static_cast<size_t>(i0)];
    long long delta = kNone;
    int j1 = 0;
    for (int j = 1; j <= n; j++) {
      const size_t sj = static_cast<size_t>(j);
      if (s.used[sj] != 0)
        continue;
      if (costs[j - 1] != kNone && costs[j - 1] - ui - s.v[sj] < s.minv[sj]) {
        s.minv[sj] = costs[j - 1] - ui - s.v[sj];
        s.way[sj] = j0;
      }
      if (s.minv[sj] < delta) {
        delta = s.minv[sj];
        j1 = j;
      }
    }
    if (delta == kNone)
      return false;
    for (int j = 0; j <= n; j++) {
      const size_t sj = static_cast<size_t>(j);
      if (s.used[sj] != 0) {
        s.u[static_cast<size_t>(s.p[sj])] += delta;
        s.v[sj] -= delta;
      } else if (s.minv[sj] != kNone) {
        s.minv[sj] -= delta;
      }
    }
    j0 = j1;
  } while (s.p[static_cast<size_t>(j0)] != 0);
  do {
    const int j1 = s.way[static_cast<size_t>(j0)];
    s.p[static_cast<size_t>(j0)] = s.p[static_cast<size_t>(j1)];
    j0 = j1;
  } while (j0 != 0);
  s.v[0] = 0;
  return true;
}

}  // namespace

// Shortest augmenting paths (the Hungarian method) over feasible duals:
// the rows' duals from any column duals (reduceRows), the proposed entries
// that are then tight kept, and each row left over matched by a shortest
// augmenting path, which raises the duals' sum. The sum bounds the least
// cost throughout, so the solve stops once it shows the cut.
long long solveAssignment(AssignScratch &s, long long limit) {
  const int n = s.n;
  assert(n >= 1);
  const size_t m = static_cast<size_t>(n) + 1;
  s.u.resize(m);
  s.minv.resize(m);
  s.way.resize(m);
  s.used.resize(m);
  if (!reduceRows(s))
    return kLowest;
  keepTight(s);
  s.todo.clear();
  for (int i = 1; i <= n; i++)
    if (s.used[static_cast<size_t>(i)] == 0)
      s.todo.push_back(i);
  for (size_t k = 0;; k++) {
    if (limit != kNoLimit && -dualSum(s) <= limit)
      return -dualSum(s);
    if (k == s.todo.size())
      return -dualSum(s);
    if (!augment(s, s.todo[k]))
      return kLowest;
  }
}

bool assignmentBoundMask(PathData &d, const MaskRegion &r, long long limit, uint64_t endIn,
                         long long &best, long long *caps) {
  if (!inRange(limit, r.exitBest) || r.reach == 0)
    return false;
  Throttle &gate = d.throttles.assignment[static_cast<size_t>(d.throttles.band)];
  if (!gate.admit(T::kAssignGate, gateModes.assignment))
    return false;
  AssignScratch &s = d.assign;
  const StepLists &sl = d.lists;
  const int *mem = d.prep.members.data() + r.base;
  const int n = std::popcount(r.region);
  startProblem(s, n);
  int row[kMaskMax];  // by bit, 1-based
  row[r.uBit] = 1;
  s.rowV[0] = mem[r.uBit];
  int next = 2;
  for (uint64_t bits = r.reach; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    row[b] = next;
    s.rowV[static_cast<size_t>(next - 1)] = mem[b];
    next++;
  }
  for (uint64_t bits = r.region; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    const int i = row[b];
    const size_t x = static_cast<size_t>(mem[b]);
    for (int k = sl.stepStart[x]; k < sl.stepStart[x + 1]; k++) {
      const int tb = sl.stepBit[static_cast<size_t>(k)];
      if ((r.reach >> tb & 1) != 0) {
        long long &c = cost(s, i, row[tb] - 1);
        c = std::min(c, -sl.stepGain[static_cast<size_t>(k)]);
      }
    }
    // The end: a step out of the component from a vertex that has one (none
    // when the path must end in endIn); otherwise a stop, not at u, whose
    // steps all enter R, and only where endIn lets the path end.
    if (sl.exitStart[x + 1] > sl.exitStart[x]) {
      if (endIn == ~uint64_t{0} && r.exitAt[b] != kNoExit)
        cost(s, i, n) = -r.exitAt[b];
    } else if (i != 1 && (endIn >> b & 1) != 0) {
      cost(s, i, n) = 0;
      s.canEnd[static_cast<size_t>(i - 1)] = 1;
    }
  }
  allowLeftOff(s);
  stampRows(s, d.prep.comp.size());
  const int comp = d.prep.comp[static_cast<size_t>(mem[r.uBit])];
  warmStart(s, d, comp);
  const long long bound = solveAssignment(s, limit);
  d.throttles.work += static_cast<double>(n) * n;
  best = std::min(best, bound);
  if (best <= limit) {
    gate.cut();
    return true;
  }
  keepSolved(s, d, comp);
  for (uint64_t bits = r.steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    caps[b] = std::min(caps[b], childCap(s, bound, row[b] - 1));
  }
  return false;
}

long long assignmentBoundRegion(Graph G, int u, long long limit, long long exitBest) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  const size_t size = r.region.size();
  if (size < 2 || size > T::kAssignLargest || !inRange(limit, exitBest))
    return LLONG_MAX;
  Throttle &gate = d.throttles.assignment[static_cast<size_t>(d.throttles.band)];
  if (!gate.admit(T::kAssignGate, gateModes.assignment))
    return LLONG_MAX;
  AssignScratch &s = d.assign;
  const StepLists &sl = d.lists;
  const int n = static_cast<int>(size);
  startProblem(s, n);
  std::copy(r.region.begin(), r.region.end(), s.rowV.begin());
  stampRows(s, static_cast<size_t>(G->V));
  for (int i = 1; i <= n; i++) {
    const size_t x = static_cast<size_t>(s.rowV[static_cast<size_t>(i - 1)]);
    for (int k = sl.stepStart[x]; k < sl.stepStart[x + 1]; k++) {
      const int t = sl.stepTo[static_cast<size_t>(k)];
      const int it = t == u ? -1 : rowOf(s, t);
      if (it >= 1) {
        long long &c = cost(s, i, it);
        c = std::min(c, -sl.stepGain[static_cast<size_t>(k)]);
      }
    }
    if (sl.exitStart[x + 1] > sl.exitStart[x]) {
      if (r.exitMax[x] != kNoExit)
        cost(s, i, n) = -r.exitMax[x];
    } else if (i != 1) {
      cost(s, i, n) = 0;
      s.canEnd[static_cast<size_t>(i - 1)] = 1;
    }
  }
  allowLeftOff(s);
  const int comp = d.prep.comp[static_cast<size_t>(u)];
  warmStart(s, d, comp);
  const long long bound = solveAssignment(s, limit);
  d.throttles.work += static_cast<double>(n) * n;
  if (bound <= limit) {
    gate.cut();
    return bound;
  }
  keepSolved(s, d, comp);
  const size_t su = static_cast<size_t>(u);
  for (int k = sl.stepStart[su]; k < sl.stepStart[su + 1]; k++) {
    const int t = sl.stepTo[static_cast<size_t>(k)];
    const int it = rowOf(s, t);
    if (it >= 1) {
      long long &cap = d.caps.at[static_cast<size_t>(t)];
      cap = std::min(cap, childCap(s, bound, it));
    }
  }
  return bound;
}

}  // namespace graphimpl
