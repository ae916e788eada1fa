// Exact assignment bound: the rest of the path as an assignment of each
// vertex it may still enter to what follows it, solved to optimality by
// shortest augmenting paths, each node's solve starting from its parent's.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

using T = PathTuning;
constexpr long long kNone = kAssignNone;  // no distance yet

// The sum of the duals: a lower bound on the least cost of any assignment
// while they are feasible (u[i] + v[j] at most every entry).
long long dualSum(const AssignScratch &s) {
  long long sum = 0;
  for (size_t i = 0; i < static_cast<size_t>(s.n); i++)
    sum += s.u[i] + s.v[i];
  return sum;
}

// Starts a problem of n rows and columns, no entries yet.
void startProblem(AssignScratch &s, int n) {
  const size_t m = static_cast<size_t>(n);
  s.n = n;
  s.start.assign(1, 0);
  s.col.clear();
  s.cost.clear();
  s.leftOff.assign(m, 0);
  s.canEnd.assign(m, 0);
  s.v.assign(m, 0);
  s.colRow.assign(m, -1);
  s.rowV.resize(m);
}

// Adds an entry to the row being filled (the last one started).
void addEntry(AssignScratch &s, int j, long long c) {
  s.col.push_back(j);
  s.cost.push_back(c);
}

// Ends the row being filled.
void endRow(AssignScratch &s) {
  s.start.push_back(static_cast<int>(s.col.size()));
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

// Rows 1 .. n - 1 (the vertices of R) may take their own column, worth 0,
// unless a maximal path must visit them: when no row can end the path by a
// step out of the component (`leaves` false), the path stops at a row that
// may (canEnd), and all of that row's successors are then on the path; so
// a vertex that every other such row steps to is on it.
void allowLeftOff(AssignScratch &s, bool leaves) {
  const int n = s.n;
  if (leaves) {
    std::fill(s.leftOff.begin() + 1, s.leftOff.end(), 1);
    return;
  }
  int enders = 0;
  std::vector<int> &steppedTo = s.todo;  // by column: the rows that may stop and step there
  std::vector<int> &seenBy = s.pred;     // by column: the last row counted there
  steppedTo.assign(static_cast<size_t>(n), 0);
  seenBy.assign(static_cast<size_t>(n), -1);
  for (int i = 0; i < n; i++) {
    if (s.canEnd[static_cast<size_t>(i)] == 0)
      continue;
    enders++;
    for (int e = s.start[static_cast<size_t>(i)]; e < s.start[static_cast<size_t>(i) + 1]; e++) {
      const size_t j = static_cast<size_t>(s.col[static_cast<size_t>(e)]);
      if (j + 1 != static_cast<size_t>(n) && seenBy[j] != i) {
        seenBy[j] = i;
        steppedTo[j]++;
      }
    }
  }
  for (int j = 0; j + 1 < n; j++) {
    const int others = enders - (s.canEnd[static_cast<size_t>(j) + 1] != 0 ? 1 : 0);
    s.leftOff[static_cast<size_t>(j) + 1] = steppedTo[static_cast<size_t>(j)] >= others ? 0 : 1;
  }
}

// The child's solve starts from the last solution at the parent's length,
// when it was found there and in the same component: its column duals, and
// each row's column, which the solve keeps where it still fits.
void warmStart(AssignScratch &s, const PathData &d, int comp) {
  const size_t len = d.marks.length;
  if (len < 2 || s.byLength.size() < std::min(len - 1, T::kAssignKept))
    return;
  const AssignScratch::Solved &w = s.byLength[(len - 2) % T::kAssignKept];
  if (w.comp != comp || w.length != len - 1)
    return;
  const int m = static_cast<int>(w.rowV.size());
  auto colIn = [&](int c) {  // column c of w in the current problem, -1 if none
    if (c == m - 1)
      return s.n - 1;
    const int i = rowOf(s, w.rowV[static_cast<size_t>(c) + 1]);
    return i >= 1 ? i - 1 : -1;
  };
  for (int c = 0; c < m; c++) {
    const int j = colIn(c);
    if (j >= 0)
      s.v[static_cast<size_t>(j)] = w.v[static_cast<size_t>(c)];
  }
  for (int r = 0; r < m; r++) {
    const int i = rowOf(s, w.rowV[static_cast<size_t>(r)]);
    const int j = colIn(w.colOf[static_cast<size_t>(r)]);
    if (i >= 0 && j >= 0 && s.colRow[static_cast<size_t>(j)] < 0)
      s.colRow[static_cast<size_t>(j)] = i;
  }
}

// Keeps the solution at the current length, for the children.
void keepSolved(AssignScratch &s, const PathData &d, int comp) {
  const size_t len = d.marks.length;
  if (s.byLength.size() < std::min(len, T::kAssignKept))
    s.byLength.resize(std::min(len, T::kAssignKept));
  AssignScratch::Solved &w = s.byLength[(len - 1) % T::kAssignKept];
  const size_t n = static_cast<size_t>(s.n);
  w.comp = comp;
  w.length = len;
  w.rowV.assign(s.rowV.begin(), s.rowV.begin() + static_cast<long>(n));
  w.colOf.assign(s.rowCol.begin(), s.rowCol.begin() + static_cast<long>(n));
  w.v.assign(s.v.begin(), s.v.begin() + static_cast<long>(n));
}

// The path's end's successor in the optimum, for the value search's order.
void followOptimum(PathData &d) {
  const AssignScratch &s = d.assign;
  const int j = s.rowCol[0];
  d.caps.follow = j >= 0 && j + 1 < s.n ? s.rowV[static_cast<size_t>(j) + 1] : -1;
}

// The bound for u's step to column j: any assignment in which u takes it is
// worth at most what the duals cover less u's dual and the column's, and the
// step's own gain is not the child's to add.
long long childCap(const AssignScratch &s, long long bound, int j) {
  return bound + s.u[0] + s.v[static_cast<size_t>(j)];
}

// Whether the bound applies against `limit` with steps out worth at most
// `exitBest`: values well inside the range of a path's, so that sums of
// duals stay exact.
bool inRange(long long limit, long long exitBest) {
  return limit != kNoLimit && std::abs(limit) < T::kArbRange && exitBest < T::kArbRange;
}

// Whether to look for the tight chain at `slack` over the limit (see tightMode).
bool tightTried(long long slack) {
  if (tightMode != GateMode::kMeasured)
    return tightMode == GateMode::kAlwaysOn;
  return slack <= T::kTightSlack;
}

// Calls f(column, cost) for each entry of row i, its own column included
// where it may take it.
template <class F>
void forEntries(const AssignScratch &s, int i, F f) {
  const size_t si = static_cast<size_t>(i);
  for (int e = s.start[si]; e < s.start[si + 1]; e++)
    f(s.col[static_cast<size_t>(e)], s.cost[static_cast<size_t>(e)]);
  if (s.leftOff[si] != 0)
    f(i - 1, 0LL);
}

// Sets each row's dual to its least cost less v, which makes any column
// duals feasible. Returns false when some row has no entry.
bool reduceRows(AssignScratch &s) {
  for (int i = 0; i < s.n; i++) {
    long long low = kNone;
    forEntries(s, i,
               [&](int j, long long c) { low = std::min(low, c - s.v[static_cast<size_t>(j)]); });
    if (low == kNone)
      return false;
    s.u[static_cast<size_t>(i)] = low;
  }
  return true;
}

// Of the rows proposed in colRow, keeps each whose entry is tight under the
// duals, one column a row.
void keepTight(AssignScratch &s) {
  std::fill(s.rowCol.begin(), s.rowCol.end(), -1);
  for (int j = 0; j < s.n; j++) {
    const size_t sj = static_cast<size_t>(j);
    const int i = s.colRow[sj];
    if (i < 0)
      continue;
    bool tight = false;
    forEntries(s, i, [&](int c, long long w) {
      tight = tight || (c == j && w - s.u[static_cast<size_t>(i)] - s.v[sj] == 0);
    });
    if (tight && s.rowCol[static_cast<size_t>(i)] < 0)
      s.rowCol[static_cast<size_t>(i)] = j;
    else
      s.colRow[sj] = -1;
  }
}

// Matches `row` by a shortest augmenting path in reduced costs (Dijkstra
// over the columns, each matched column leading on through its row), then
// moves the duals of the columns settled before the free one reached, and
// of their rows, so that they stay feasible and the path's entries tight;
// their sum rises by the path's length. Once the columns left are all more
// than `stopAt` away, the duals are moved as if the path were that long
// (the next column's distance) and the row is left free: they stay
// feasible, and their sum rises by more than `stopAt`, which is all a
// caller that cuts at that rise needs. Returns false when no free column
// can be reached from the row.
bool augment(AssignScratch &s, int row, long long stopAt) {
  const size_t n = static_cast<size_t>(s.n);
  std::fill(s.dist.begin(), s.dist.begin() + static_cast<long>(n), kNone);
  std::fill(s.done.begin(), s.done.begin() + static_cast<long>(n), 0);
  s.heap.clear();
  s.scanned.clear();
  const auto later = std::greater<>();
  auto relax = [&](int i, long long base) {
    const long long ui = s.u[static_cast<size_t>(i)];
    forEntries(s, i, [&](int j, long long c) {
      const size_t sj = static_cast<size_t>(j);
      const long long dj = base + c - ui - s.v[sj];
      if (s.done[sj] == 0 && dj < s.dist[sj]) {
        s.dist[sj] = dj;
        s.pred[sj] = i;
        s.heap.emplace_back(dj, j);
        std::push_heap(s.heap.begin(), s.heap.end(), later);
      }
    });
  };
  relax(row, 0);
  int free = -1;
  long long reach = 0;
  while (free < 0) {
    if (s.heap.empty())
      return false;
    std::pop_heap(s.heap.begin(), s.heap.end(), later);
    const auto [dj, j] = s.heap.back();
    s.heap.pop_back();
    const size_t sj = static_cast<size_t>(j);
    if (s.done[sj] != 0 || dj != s.dist[sj])
      continue;
    s.done[sj] = 1;
    if (dj > stopAt) {
      reach = dj;
      break;
    }
    if (s.colRow[sj] < 0) {
      free = j;
      reach = dj;
    } else {
      s.scanned.push_back(j);
      relax(s.colRow[sj], dj);
    }
  }
  for (const int j : s.scanned) {
    const size_t sj = static_cast<size_t>(j);
    const long long shift = reach - s.dist[sj];
    s.v[sj] -= shift;
    s.u[static_cast<size_t>(s.colRow[sj])] += shift;
  }
  s.u[static_cast<size_t>(row)] += reach;
  for (int j = free; j >= 0;) {
    const int i = s.pred[static_cast<size_t>(j)];
    const int next = s.rowCol[static_cast<size_t>(i)];
    s.colRow[static_cast<size_t>(j)] = i;
    s.rowCol[static_cast<size_t>(i)] = j;
    if (i == row)
      break;
    j = next;
  }
  return true;
}

}  // namespace

// Shortest augmenting paths (the Hungarian method) over feasible duals:
// the rows' duals from any column duals (reduceRows), the proposed entries
// that are then tight kept, and each row left over matched by a shortest
// augmenting path, which raises the duals' sum. The sum bounds the least
// cost throughout, so the solve stops once it shows the cut.
long long solveAssignment(AssignScratch &s, long long limit) {
  assert(s.n >= 1);
  const size_t n = static_cast<size_t>(s.n);
  s.u.resize(n);
  s.rowCol.resize(n);
  s.dist.resize(n);
  s.pred.resize(n);
  s.done.resize(n);
  if (!reduceRows(s))
    return kLowest;
  keepTight(s);
  s.todo.clear();
  for (int i = 0; i < s.n; i++)
    if (s.rowCol[static_cast<size_t>(i)] < 0)
      s.todo.push_back(i);
  for (size_t k = 0;; k++) {
    if (limit != kNoLimit && -dualSum(s) <= limit)
      return -dualSum(s);
    if (k == s.todo.size())
      return -dualSum(s);
    // A path longer than what the duals leave over the limit cuts.
    if (!augment(s, s.todo[k], limit == kNoLimit ? LLONG_MAX : -dualSum(s) - limit))
      return kLowest;
  }
}

bool augmentRow(AssignScratch &s, int row, long long stopAt) {
  assert(s.rowCol[static_cast<size_t>(row)] < 0);
  return augment(s, row, stopAt);
}

long long assignmentBoundRegion(Graph G, int u, long long limit, long long exitBest) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  const size_t size = r.region.size();
  if (size < 2 || !assignSized(size, r.arcs) || !inRange(limit, exitBest))
    return LLONG_MAX;
  Throttle &gate = d.throttles.assignment[static_cast<size_t>(d.throttles.band)];
  if (!gate.admit(T::kAssignGate, gateModes.assignment))
    return LLONG_MAX;
  AssignScratch &s = d.assign;
  const StepLists &sl = d.lists;
  // Forced on, the penalties are tuned at the root of every search, and at
  // the first node tried when none has been.
  if (penaltyMode == GateMode::kAlwaysOn && (d.marks.length == 1 || d.penalty.setOf.empty()))
    tunePenalties(G, u);
  buildRegionProblem(G, u);
  const int comp = d.prep.comp[static_cast<size_t>(u)];
  warmStart(s, d, comp);
  const long long bound = solveAssignment(s, limit);
  d.throttles.work += static_cast<double>(s.col.size() + size);
  long long looked = bound > limit ? subtourBound(d, bound, limit) : bound;
  if (looked > limit && tightTried(bound - limit - 1) &&
      tightChainCuts(s, d.tight, bound - limit - 1))
    looked = limit;
  if (looked <= limit) {
    gate.cut();
    return looked;
  }
  keepSolved(s, d, comp);
  followOptimum(d);
  const size_t su = static_cast<size_t>(u);
  for (int k = sl.stepStart[su]; k < sl.stepStart[su + 1]; k++) {
    const int t = sl.stepTo[static_cast<size_t>(k)];
    const int it = rowOf(s, t);
    if (it >= 1) {
      // The step's gain from the penalties is the child's to add back.
      const long long bonus = d.penalty.applied ? penaltyBonus(d, it - 1) : 0;
      const long long past = subtourCap(d, it - 1);
      long long &cap = d.caps.at[static_cast<size_t>(t)];
      cap = std::min(
          {cap, childCap(s, bound, it - 1) + bonus, past == LLONG_MAX ? LLONG_MAX : past + bonus});
    }
  }
  return looked;
}

void buildRegionProblem(Graph G, int u, bool priced) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  AssignScratch &s = d.assign;
  const StepLists &sl = d.lists;
  const int n = static_cast<int>(r.region.size());
  startProblem(s, n);
  std::copy(r.region.begin(), r.region.end(), s.rowV.begin());
  stampRows(s, static_cast<size_t>(G->V));
  bool leaves = false;
  for (int i = 0; i < n; i++) {
    const size_t x = static_cast<size_t>(s.rowV[static_cast<size_t>(i)]);
    for (int k = sl.stepStart[x]; k < sl.stepStart[x + 1]; k++) {
      const int t = sl.stepTo[static_cast<size_t>(k)];
      const int it = t == u ? -1 : rowOf(s, t);
      if (it >= 1)
        addEntry(s, it - 1, -sl.stepGain[static_cast<size_t>(k)]);
    }
    if (sl.exitStart[x + 1] > sl.exitStart[x]) {
      if (r.exitMax[x] != kNoExit) {
        addEntry(s, n - 1, -r.exitMax[x]);
        leaves = true;
      }
    } else if (i != 0) {
      addEntry(s, n - 1, 0);
      s.canEnd[static_cast<size_t>(i)] = 1;
    }
    endRow(s);
  }
  allowLeftOff(s, leaves);
  if (priced)
    penalize(d);
}

}  // namespace graphimpl
