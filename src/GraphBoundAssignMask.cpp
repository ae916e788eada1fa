// Exact assignment bound of the mask search: the problem of
// GraphBoundAssign.cpp over the bits of the region, rows and columns by bit,
// so that a child's solve reads its parent's solution back by bit and the
// problem is written into fixed scratch with no index maps. On ladder
// (bench/path_families) 44 the general solver with its maps from vertex to
// row took half the run (solveAssignment 22 %, building the problem 15 %,
// the rows that may be left off 5 %, the warm start 5 %), for 32 k tries of
// 20 rows, of which 0.75 rows a try were left to augment.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

using T = PathTuning;
constexpr long long kNone = kAssignNone;  // no entry, no distance yet

// Calls f(column, cost) for each entry of row b.
template <class F>
void forRow(const MaskAssign &a, int b, F f) {
  const size_t lo = static_cast<size_t>(a.start[static_cast<size_t>(b)]);
  const size_t hi = lo + static_cast<size_t>(a.count[static_cast<size_t>(b)]);
  for (size_t e = lo; e < hi; e++)
    f(static_cast<int>(a.col[e]), a.cost[e]);
}

// Sets each row's dual to its least cost less v, which makes any column
// duals feasible, and returns the sum of the duals; kNone when some row has
// no entry.
long long reduceRows(MaskAssign &a) {
  long long sum = 0;
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    long long low = kNone;
    forRow(a, b, [&](int j, long long c) { low = std::min(low, c - a.v[static_cast<size_t>(j)]); });
    if (low == kNone)
      return kNone;
    a.u[static_cast<size_t>(b)] = low;
    sum += low + a.v[static_cast<size_t>(b)];
  }
  return sum;
}

// Of the rows proposed in colRow, keeps each whose entry is tight under the
// duals, one column a row; returns the rows left unmatched.
uint64_t keepTight(MaskAssign &a) {
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1)
    a.rowCol[static_cast<size_t>(std::countr_zero(bits))] = -1;
  uint64_t open = a.set;
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const int j = std::countr_zero(bits);
    const size_t sj = static_cast<size_t>(j);
    const int i = a.colRow[sj];
    if (i < 0)
      continue;
    const size_t si = static_cast<size_t>(i);
    bool tight = false;
    if (a.rowCol[si] < 0)
      forRow(a, i,
             [&](int c, long long w) { tight = tight || (c == j && w - a.u[si] - a.v[sj] == 0); });
    if (tight) {
      a.rowCol[si] = j;
      open &= ~(uint64_t{1} << i);
    } else {
      a.colRow[sj] = -1;
    }
  }
  return open;
}

// Matches `row` by a shortest augmenting path in reduced costs (Dijkstra
// over the columns, each matched column leading on through its row, the
// nearest column found by a scan of the bits reached), then moves the duals
// of the columns settled before the free one reached, and of their rows, so
// that they stay feasible and the path's entries tight. Returns the path's
// length, by which the duals' sum rises; kNone when no free column can be
// reached from the row.
long long augment(MaskAssign &a, int row) {
  uint64_t reached = 0, done = 0;
  auto relax = [&](int i, long long base) {
    const long long ui = a.u[static_cast<size_t>(i)];
    forRow(a, i, [&](int j, long long c) {
      const size_t sj = static_cast<size_t>(j);
      const uint64_t bit = uint64_t{1} << j;
      const long long dj = base + c - ui - a.v[sj];
      if ((done & bit) == 0 && ((reached & bit) == 0 || dj < a.dist[sj])) {
        a.dist[sj] = dj;
        a.pred[sj] = i;
        reached |= bit;
      }
    });
  };
  relax(row, 0);
  int free = -1;
  for (;;) {
    uint64_t open = reached & ~done;
    if (open == 0)
      return kNone;
    int j = std::countr_zero(open);
    for (open &= open - 1; open != 0; open &= open - 1) {
      const int c = std::countr_zero(open);
      if (a.dist[static_cast<size_t>(c)] < a.dist[static_cast<size_t>(j)])
        j = c;
    }
    done |= uint64_t{1} << j;
    if (a.colRow[static_cast<size_t>(j)] < 0) {
      free = j;
      break;
    }
    relax(a.colRow[static_cast<size_t>(j)], a.dist[static_cast<size_t>(j)]);
  }
  const long long reach = a.dist[static_cast<size_t>(free)];
  for (uint64_t bits = done & ~(uint64_t{1} << free); bits != 0; bits &= bits - 1) {
    const size_t sj = static_cast<size_t>(std::countr_zero(bits));
    const long long shift = reach - a.dist[sj];
    a.v[sj] -= shift;
    a.u[static_cast<size_t>(a.colRow[sj])] += shift;
  }
  a.u[static_cast<size_t>(row)] += reach;
  for (int j = free;;) {
    const int i = a.pred[static_cast<size_t>(j)];
    const int next = a.rowCol[static_cast<size_t>(i)];
    a.colRow[static_cast<size_t>(j)] = i;
    a.rowCol[static_cast<size_t>(i)] = j;
    if (i == row)
      break;
    j = next;
  }
  return reach;
}

// Writes the problem of the region `r` (path to end in `endIn`) into `a`:
// as assignmentBoundRegion's, a row per vertex of the region, each taking a
// vertex of R it steps to (a step to itself never: the path takes none),
// its own column when it may be left off, or the end. Returns the entries
// written that are steps or ends.
size_t writeProblem(const PathData &d, const MaskRegion &r, uint64_t endIn, MaskAssign &a) {
  const StepLists &sl = d.lists;
  const int *mem = d.prep.members.data() + r.base;
  const uint64_t *pred = sl.predMask.data() + r.base;
  const uint64_t reach = r.reach;
  // Some row ends the path by a step out of the component: exitAt is
  // filled only where the path may leave (see extensionBoundMask).
  const bool leaves = r.exitBest != kNoExit;
  // Rows that may stop the path: in R, with no step out, where endIn lets it end.
  const uint64_t canEnd = r.endable & reach & endIn;
  // A vertex of R may be left off unless a maximal path must visit it: when
  // no row leaves, the path stops at a row of canEnd, all of whose
  // successors are then on the path; so a vertex that every other such row
  // steps to is on it.
  uint64_t leftOff = reach;
  if (!leaves)
    for (uint64_t bits = reach; bits != 0; bits &= bits - 1) {
      const int j = std::countr_zero(bits);
      if ((canEnd & ~(uint64_t{1} << j) & ~pred[j]) == 0)
        leftOff &= ~(uint64_t{1} << j);
    }
  if (a.col.size() < MaskAssign::kEntries) {
    a.col.resize(MaskAssign::kEntries);
    a.cost.resize(MaskAssign::kEntries);
  }
  unsigned char *col = a.col.data();
  long long *cost = a.cost.data();
  a.set = r.region;
  size_t e = 0, written = 0;
  for (uint64_t bits = r.region; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    const size_t x = static_cast<size_t>(mem[b]);
    const size_t lo = e;
    // The steps come by promise: the first to each vertex is the best.
    uint64_t seen = uint64_t{1} << b;
    for (int k = sl.stepStart[x]; k < sl.stepStart[x + 1]; k++) {
      const int tb = sl.stepBit[static_cast<size_t>(k)];
      const uint64_t bit = uint64_t{1} << tb;
      if ((reach & bit & ~seen) != 0) {
        seen |= bit;
        col[e] = static_cast<unsigned char>(tb);
        cost[e++] = -sl.stepGain[static_cast<size_t>(k)];
      }
    }
    if ((leftOff >> b & 1) != 0) {
      col[e] = static_cast<unsigned char>(b);
      cost[e++] = 0;
    }
    if (r.exitAt[b] != kNoExit) {
      col[e] = static_cast<unsigned char>(r.uBit);
      cost[e++] = -r.exitAt[b];
    } else if ((canEnd >> b & 1) != 0) {
      col[e] = static_cast<unsigned char>(r.uBit);
      cost[e++] = 0;
    }
    a.start[static_cast<size_t>(b)] = static_cast<int>(lo);
    a.count[static_cast<size_t>(b)] = static_cast<int>(e - lo);
    written += e - lo - ((leftOff >> b & 1) != 0 ? 1 : 0);
  }
  return written;
}

// The child's solve starts from the last solution at the parent's length,
// when it was found there and in the same component: its column duals, and
// each row's column, which the solve keeps where it still fits. The
// parent's end column is u's bit there, the child's its own u's.
void warmStart(MaskAssign &a, const PathData &d, int comp, int end) {
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const size_t j = static_cast<size_t>(std::countr_zero(bits));
    a.v[j] = 0;
    a.colRow[j] = -1;
  }
  const size_t len = d.marks.length;
  if (len < 2 || a.byLength.size() < std::min(len - 1, T::kAssignKept))
    return;
  const MaskAssign::Solved &w = a.byLength[(len - 2) % T::kAssignKept];
  if (w.comp != comp || w.length != len - 1)
    return;
  const uint64_t cols = a.set & ~(uint64_t{1} << end);  // the vertex columns
  auto colIn = [&](int c) {  // column c of w in the current problem, -1 if none
    if (c == w.end)
      return end;
    return c >= 0 && (cols >> c & 1) != 0 ? c : -1;
  };
  for (uint64_t bits = cols & w.set; bits != 0; bits &= bits - 1) {
    const size_t j = static_cast<size_t>(std::countr_zero(bits));
    a.v[j] = w.v[j];
  }
  a.v[static_cast<size_t>(end)] = w.v[static_cast<size_t>(w.end)];
  for (uint64_t bits = a.set & w.set; bits != 0; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    const int j = colIn(w.rowCol[static_cast<size_t>(i)]);
    if (j >= 0 && a.colRow[static_cast<size_t>(j)] < 0)
      a.colRow[static_cast<size_t>(j)] = i;
  }
}

// The record the solution at the current length goes to, for the children.
MaskAssign::Solved &recordHere(MaskAssign &a, const PathData &d) {
  const size_t len = d.marks.length;
  if (a.byLength.size() < std::min(len, T::kAssignKept))
    a.byLength.resize(std::min(len, T::kAssignKept));
  return a.byLength[(len - 1) % T::kAssignKept];
}

// Keeps the solution at the current length, for the children.
void keepSolved(MaskAssign &a, const PathData &d, int comp, int end, uint64_t endIn) {
  MaskAssign::Solved &w = recordHere(a, d);
  w.comp = comp;
  w.length = d.marks.length;
  w.set = a.set;
  w.endIn = endIn;
  w.end = end;
  w.u = a.u;
  w.v = a.v;
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const size_t i = static_cast<size_t>(std::countr_zero(bits));
    w.rowCol[i] = a.rowCol[i];
  }
}

// The node's problem from the solution kept at the parent's length, with
// no problem written and nothing solved, when that solution still fits.
// Every entry of the node's problem is one of the kept problem's, worth no
// more there, when the node's rows lie in the kept ones, the kept end is
// not among them, and the path may end only where it could then (so that
// no row may now end or leave the component, or be left off, that could
// not then); the worth of a step out only falls, as the bounds on what
// follows it do. The kept duals then still cover every entry. If besides
// each row's kept column (the end read as the node's) is an entry of the
// node's problem, worth what it was, those columns are an assignment whose
// worth the duals' sum meets: the optimum, found in one pass over the rows.
// On ladder (bench/path_families) 44, 12 k of the 20 k tries at children of
// the value search that did not cut had the bound their parent left them.
// Returns false when it does not fit; otherwise sets `bound` and keeps the
// solution for the children.
bool inherit(MaskAssign &a, const PathData &d, const MaskRegion &r, uint64_t endIn, int comp,
             long long &bound) {
  const size_t len = d.marks.length;
  if (len < 2 || a.byLength.size() < std::min(len, T::kAssignKept))
    return false;
  const MaskAssign::Solved &w = a.byLength[(len - 2) % T::kAssignKept];
  const uint64_t set = r.region;
  if (w.comp != comp || w.length != len - 1 || (set & ~w.set) != 0 || (set >> w.end & 1) != 0 ||
      (endIn & ~w.endIn) != 0)
    return false;
  const uint64_t canEnd = r.endable & r.reach & endIn;
  uint64_t keptOff = 0;  // rows that keep their own column
  long long sum = 0;
  for (uint64_t bits = set; bits != 0; bits &= bits - 1) {
    const int x = std::countr_zero(bits);
    const int c = w.rowCol[static_cast<size_t>(x)];
    if (c < 0)
      return false;
    const long long cost = w.u[static_cast<size_t>(x)] + w.v[static_cast<size_t>(c)];
    if (c == w.end) {
      const long long now = r.exitAt[x] != kNoExit   ? -r.exitAt[x]
                            : (canEnd >> x & 1) != 0 ? 0
                                                     : kNone;
      if (now != cost)
        return false;
    } else if (c == x) {
      keptOff |= uint64_t{1} << x;
    } else if ((r.reach >> c & 1) == 0) {
      return false;  // a column no longer in the problem
    }
    sum += cost;
  }
  // Left off: in R (not u), and not a vertex a maximal path must visit.
  if ((keptOff & ~r.reach) != 0)
    return false;
  const uint64_t *pred = d.lists.predMask.data() + r.base;
  if (r.exitBest == kNoExit)
    for (uint64_t bits = keptOff; bits != 0; bits &= bits - 1) {
      const int j = std::countr_zero(bits);
      if ((canEnd & ~(uint64_t{1} << j) & ~pred[j]) == 0)
        return false;
    }
  bound = -sum;
  MaskAssign::Solved &k = a.byLength[(len - 1) % T::kAssignKept];
  k.comp = comp;
  k.length = len;
  k.set = set;
  k.endIn = endIn;
  k.end = r.uBit;
  k.u = w.u;
  k.v = w.v;
  k.v[static_cast<size_t>(r.uBit)] = w.v[static_cast<size_t>(w.end)];
  for (uint64_t bits = set; bits != 0; bits &= bits - 1) {
    const size_t x = static_cast<size_t>(std::countr_zero(bits));
    k.rowCol[x] = w.rowCol[x] == w.end ? r.uBit : w.rowCol[x];
  }
  return true;
}

}  // namespace

// Shortest augmenting paths over feasible duals, as solveAssignment.
long long solveMaskAssignment(MaskAssign &a, long long limit) {
  assert(a.set != 0);
  long long sum = reduceRows(a);
  if (sum == kNone)
    return kLowest;
  for (uint64_t open = keepTight(a);; open &= open - 1) {
    if ((limit != kNoLimit && -sum <= limit) || open == 0)
      return -sum;
    const long long reach = augment(a, std::countr_zero(open));
    if (reach == kNone)
      return kLowest;
    sum += reach;
  }
}

bool assignmentBoundMask(PathData &d, const MaskRegion &r, long long limit, uint64_t endIn,
                         long long &best, long long *caps) {
  // Values well inside the range of a path's, so that sums of duals stay exact.
  if (limit == kNoLimit || std::abs(limit) >= T::kArbRange || r.exitBest >= T::kArbRange ||
      r.reach == 0)
    return false;
  if (gateModes.assignment == GateMode::kAlwaysOff)
    return false;
  MaskAssign &a = d.maskAssign;
  const int comp =
      d.prep.comp[static_cast<size_t>(d.prep.members[r.base + static_cast<size_t>(r.uBit)])];
  const int n = std::popcount(r.region);
  long long bound = 0;
  // The solution kept at the parent's length, when it fits, costs a pass
  // over the rows: no gate.
  const bool inherited = inherit(a, d, r, endIn, comp, bound);
  if (inherited) {
    d.throttles.work += static_cast<double>(n);
#ifndef NDEBUG
    // The same optimum solved from the start.
    writeProblem(d, r, endIn, a);
    for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
      a.v[static_cast<size_t>(std::countr_zero(bits))] = 0;
      a.colRow[static_cast<size_t>(std::countr_zero(bits))] = -1;
    }
    assert(solveMaskAssignment(a, kNoLimit) == bound);
#endif
  } else {
    Throttle &gate = d.throttles.assignment[static_cast<size_t>(d.throttles.band)];
    if (!gate.admit(T::kAssignGate, gateModes.assignment))
      return false;
    const size_t written = writeProblem(d, r, endIn, a);
    warmStart(a, d, comp, r.uBit);
    bound = solveMaskAssignment(a, limit);
    d.throttles.work += static_cast<double>(written + static_cast<size_t>(n));
    if (bound <= limit)
      gate.cut();
    else
      keepSolved(a, d, comp, r.uBit, endIn);
  }
  best = std::min(best, bound);
  if (best <= limit)
    return true;
  // Any assignment in which u takes column b is worth at most what the
  // duals cover less u's dual and the column's, and the step's own gain is
  // not the child's to add. The kept record holds them.
  const MaskAssign::Solved &k = a.byLength[(d.marks.length - 1) % T::kAssignKept];
  for (uint64_t bits = r.steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    caps[b] =
        std::min(caps[b], bound + k.u[static_cast<size_t>(r.uBit)] + k.v[static_cast<size_t>(b)]);
  }
  return false;
}

}  // namespace graphimpl
