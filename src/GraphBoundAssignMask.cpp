// Exact assignment bound of the mask search: the problem of
// GraphBoundAssign.cpp over the bits of the region, rows and columns by bit,
// each row's entries read from the step lists as the solve needs them, so
// that a node's solve starts from, or keeps, its parent's solution read back
// by bit, with no problem written and no index maps. On ladder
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

// The entries of MaskAssign's own arrays (solveMaskAssignment).
struct WrittenRows {
  const MaskAssign &a;
  // Calls f(column, cost) for each entry of row b.
  template <class F>
  void forRow(int b, F f) const {
    const size_t lo = static_cast<size_t>(a.start[static_cast<size_t>(b)]);
    const size_t hi = lo + static_cast<size_t>(a.count[static_cast<size_t>(b)]);
    for (size_t e = lo; e < hi; e++)
      f(static_cast<int>(a.col[e]), a.cost[e]);
  }
};

// The entries of the problem of a mask region, read from the step lists:
// as assignmentBoundRegion's, a row per vertex of the region, taking a
// vertex of R it steps to (a step to itself never: the path takes none), its
// own column when it may be left off (leftOff), or the end: a step out of
// the component (exitAt), or a stop where the path may stop (`canEnd`). A
// step listed twice gives two entries, the first the better.
struct RegionRows {
  const StepLists &sl;
  const int *mem;
  const uint64_t *pred;  // by bit, as StepLists::predMask
  const long long *exitAt;
  uint64_t reach, canEnd;
  int end;
  bool leaves;     // some row ends the path by a step out of the component
  size_t *looked;  // counts the steps looked at
  // A vertex of R may be left off unless a maximal path must visit it: when
  // no row leaves, the path stops at a row of canEnd, all of whose
  // successors are then on the path; so a vertex that every other such row
  // steps to is on it. Asked row by row, as the solve needs it: most nodes
  // keep their parent's columns and ask for few rows.
  bool leftOff(int b) const {
    return (reach >> b & 1) != 0 && (leaves || (canEnd & ~(uint64_t{1} << b) & ~pred[b]) != 0);
  }
  // The cost of row b's end, kNone if it has none.
  long long endCost(int b) const {
    if (exitAt[b] != kNoExit)
      return -exitAt[b];
    return (canEnd >> b & 1) != 0 ? 0 : kNone;
  }
  template <class F>
  void forRow(int b, F f) const {
    const size_t x = static_cast<size_t>(mem[b]);
    *looked += static_cast<size_t>(sl.stepStart[x + 1] - sl.stepStart[x]);
    for (int k = sl.stepStart[x]; k < sl.stepStart[x + 1]; k++) {
      const int tb = sl.stepBit[static_cast<size_t>(k)];
      if ((reach >> tb & 1) != 0 && tb != b)
        f(tb, -sl.stepGain[static_cast<size_t>(k)]);
    }
    if (leftOff(b))
      f(b, 0LL);
    const long long e = endCost(b);
    if (e != kNone)
      f(end, e);
  }
};

// Sets each row's dual to its least cost less v, which makes any column
// duals feasible, and returns the sum of the duals; kNone when some row has
// no entry.
template <class Rows>
long long reduceRows(MaskAssign &a, const Rows &rows) {
  long long sum = 0;
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    long long low = kNone;
    rows.forRow(b,
                [&](int j, long long c) { low = std::min(low, c - a.v[static_cast<size_t>(j)]); });
    if (low == kNone)
      return kNone;
    a.u[static_cast<size_t>(b)] = low;
    sum += low + a.v[static_cast<size_t>(b)];
  }
  return sum;
}

// Of the rows proposed in colRow, keeps each whose entry is tight under the
// duals, one column a row; returns the rows left unmatched.
template <class Rows>
uint64_t keepTight(MaskAssign &a, const Rows &rows) {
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
      rows.forRow(
          i, [&](int c, long long w) { tight = tight || (c == j && w - a.u[si] - a.v[sj] == 0); });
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
template <class Rows>
long long augment(MaskAssign &a, const Rows &rows, int row) {
  uint64_t reached = 0, done = 0;
  auto relax = [&](int i, long long base) {
    const long long ui = a.u[static_cast<size_t>(i)];
    rows.forRow(i, [&](int j, long long c) {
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

// From feasible duals summing to `sum` and a matching on tight entries that
// leaves the rows of `open` unmatched: matches them one by one, stopping as
// soon as the duals show a bound at most `limit`. Returns the bound (the
// optimum when every row is matched), kLowest when there is no assignment.
template <class Rows>
long long finish(MaskAssign &a, const Rows &rows, long long sum, uint64_t open, long long limit) {
  for (;; open &= open - 1) {
    if ((limit != kNoLimit && -sum <= limit) || open == 0)
      return -sum;
    const long long reach = augment(a, rows, std::countr_zero(open));
    if (reach == kNone)
      return kLowest;
    sum += reach;
  }
}

// The solution kept at the parent's length, when it was found there and in
// the same component; nullptr otherwise.
const MaskAssign::Solved *parentRecord(const MaskAssign &a, const PathData &d, int comp) {
  const size_t len = d.marks.length;
  if (len < 2 || a.byLength.size() < std::min(len - 1, T::kAssignKept))
    return nullptr;
  const MaskAssign::Solved &w = a.byLength[(len - 2) % T::kAssignKept];
  return w.comp == comp && w.length == len - 1 ? &w : nullptr;
}

// The kept solution `w`'s duals, over the node's rows and columns (w's end
// column read as the node's), with each row's kept column where it is still
// an entry worth what it was; returns the duals' sum and sets `open` to the
// rows left unmatched.
// The duals still cover every entry when the node's rows lie in w's, w's
// end is not among them, and the path may end only where it could then (so
// that no row may now end or leave the component, or be left off, where it
// could not then): every entry is then one of w's, and worth no more than
// there (the worth of a step out only falls, as the bounds on what follows
// it do). With no row unmatched, the columns kept are an assignment whose
// worth the duals' sum meets: the optimum, in one pass over the rows. On
// ladder (bench/path_families) 44, 12 k of the 20 k tries at children of the
// value search that did not cut had the bound their parent left them.
// REQUIRES: that condition (see keptDualsFit).
long long keptDuals(MaskAssign &a, const MaskAssign::Solved &w, const RegionRows &rows,
                    uint64_t &open) {
  const int end = rows.end;
  long long sum = 0;
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const size_t x = static_cast<size_t>(std::countr_zero(bits));
    a.u[x] = w.u[x];
    a.v[x] = w.v[x];
    a.colRow[x] = -1;
    sum += a.u[x] + a.v[x];
  }
  sum += w.v[static_cast<size_t>(w.end)] - a.v[static_cast<size_t>(end)];
  a.v[static_cast<size_t>(end)] = w.v[static_cast<size_t>(w.end)];
  open = 0;
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const int x = std::countr_zero(bits);
    const size_t sx = static_cast<size_t>(x);
    const int c = w.rowCol[sx];
    int j = -1;
    if (c == w.end)
      j = rows.endCost(x) == w.u[sx] + w.v[static_cast<size_t>(c)] ? end : -1;
    else if (c == x)
      j = rows.leftOff(x) ? x : -1;
    else if (c >= 0 && (rows.reach >> c & 1) != 0)
      j = c;  // a step: worth what it was
    a.rowCol[sx] = j;
    if (j >= 0)
      a.colRow[static_cast<size_t>(j)] = x;
    else
      open |= uint64_t{1} << x;
  }
  return sum;
}

// Whether the kept solution's duals cover every entry of the node's problem
// (see keptDuals).
bool keptDualsFit(const MaskAssign::Solved &w, uint64_t set, uint64_t endIn) {
  return (set & ~w.set) == 0 && (set >> w.end & 1) == 0 && (endIn & ~w.endIn) == 0;
}

// Otherwise the solve starts from the kept solution's column duals and each
// row's column, which it keeps where they still fit.
void warmStart(MaskAssign &a, const MaskAssign::Solved *w, int end) {
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const size_t j = static_cast<size_t>(std::countr_zero(bits));
    a.v[j] = 0;
    a.colRow[j] = -1;
  }
  if (w == nullptr)
    return;
  const uint64_t cols = a.set & ~(uint64_t{1} << end);  // the vertex columns
  auto colIn = [&](int c) {  // column c of w in the current problem, -1 if none
    if (c == w->end)
      return end;
    return c >= 0 && (cols >> c & 1) != 0 ? c : -1;
  };
  for (uint64_t bits = cols & w->set; bits != 0; bits &= bits - 1) {
    const size_t j = static_cast<size_t>(std::countr_zero(bits));
    a.v[j] = w->v[j];
  }
  a.v[static_cast<size_t>(end)] = w->v[static_cast<size_t>(w->end)];
  for (uint64_t bits = a.set & w->set; bits != 0; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    const int j = colIn(w->rowCol[static_cast<size_t>(i)]);
    if (j >= 0 && a.colRow[static_cast<size_t>(j)] < 0)
      a.colRow[static_cast<size_t>(j)] = i;
  }
}

// Keeps the solution at the current length, for the children.
void keepSolved(MaskAssign &a, const PathData &d, int comp, int end, uint64_t endIn) {
  const size_t len = d.marks.length;
  if (a.byLength.size() < std::min(len, T::kAssignKept))
    a.byLength.resize(std::min(len, T::kAssignKept));
  MaskAssign::Solved &w = a.byLength[(len - 1) % T::kAssignKept];
  w.comp = comp;
  w.length = len;
  w.set = a.set;
  w.endIn = endIn;
  w.end = end;
  for (uint64_t bits = a.set; bits != 0; bits &= bits - 1) {
    const size_t x = static_cast<size_t>(std::countr_zero(bits));
    w.u[x] = a.u[x];
    w.v[x] = a.v[x];
    w.rowCol[x] = a.rowCol[x];
  }
}

#ifndef NDEBUG
// The same optimum, the problem written out and solved from the start.
long long solvedFromStart(const RegionRows &rows, uint64_t set) {
  MaskAssign a;
  a.set = set;
  a.col.resize(MaskAssign::kEntries);
  a.cost.resize(MaskAssign::kEntries);
  int e = 0;
  for (uint64_t bits = set; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    a.start[static_cast<size_t>(b)] = e;
    rows.forRow(b, [&](int j, long long c) {
      a.col[static_cast<size_t>(e)] = static_cast<unsigned char>(j);
      a.cost[static_cast<size_t>(e++)] = c;
    });
    a.count[static_cast<size_t>(b)] = e - a.start[static_cast<size_t>(b)];
    a.v[static_cast<size_t>(b)] = 0;
    a.colRow[static_cast<size_t>(b)] = -1;
  }
  return solveMaskAssignment(a, kNoLimit);
}
#endif

}  // namespace

// Shortest augmenting paths over feasible duals, as solveAssignment.
long long solveMaskAssignment(MaskAssign &a, long long limit) {
  assert(a.set != 0);
  const WrittenRows rows{a};
  const long long sum = reduceRows(a, rows);
  if (sum == kNone)
    return kLowest;
  return finish(a, rows, sum, keepTight(a, rows), limit);
}

bool assignmentBoundMask(PathData &d, const MaskRegion &r, long long limit, uint64_t endIn,
                         long long &best, long long *caps) {
  // Values well inside the range of a path's, so that sums of duals stay exact.
  if (limit == kNoLimit || std::abs(limit) >= T::kArbRange || r.exitBest >= T::kArbRange ||
      r.reach == 0 || gateModes.assignment == GateMode::kAlwaysOff)
    return false;
  MaskAssign &a = d.maskAssign;
  const StepLists &sl = d.lists;
  const int *mem = d.prep.members.data() + r.base;
  const int comp = d.prep.comp[static_cast<size_t>(mem[r.uBit])];
  // Some row ends the path by a step out of the component when one may:
  // exitAt is filled only where the path may leave (see
  // extensionBoundMask). The rows that may stop it: in R, with no step out,
  // where endIn lets it end.
  size_t looked = 0;
  const RegionRows rows{sl,
                        mem,
                        sl.predMask.data() + r.base,
                        r.exitAt,
                        r.reach,
                        r.endable & r.reach & endIn,
                        r.uBit,
                        r.exitBest != kNoExit,
                        &looked};
  a.set = r.region;
  const int n = std::popcount(r.region);
  const MaskAssign::Solved *w = parentRecord(a, d, comp);
  uint64_t open = 0;
  long long sum = 0;
  const bool kept = w != nullptr && keptDualsFit(*w, r.region, endIn);
  if (kept)
    sum = keptDuals(a, *w, rows, open);
  d.throttles.work += static_cast<double>(n);
  long long bound = -sum;
  // The kept solution, when it fits whole, costs a pass over the rows: no gate.
  if (!kept || open != 0) {
    Throttle &gate = d.throttles.assignment[static_cast<size_t>(d.throttles.band)];
    if (!gate.admit(T::kAssignGate, gateModes.assignment))
      return false;
    if (!kept) {
      warmStart(a, w, r.uBit);
      sum = reduceRows(a, rows);
      open = sum == kNone ? 0 : keepTight(a, rows);
    }
    bound = sum == kNone ? kLowest : finish(a, rows, sum, open, limit);
    d.throttles.work += static_cast<double>(looked);
    if (bound <= limit)
      gate.cut();
  }
  assert(bound <= limit || bound == solvedFromStart(rows, r.region));
  best = std::min(best, bound);
  if (best <= limit)
    return true;
  keepSolved(a, d, comp, r.uBit, endIn);
  // The successor u takes in the optimum (its own column: the path ends).
  const int next = a.rowCol[static_cast<size_t>(r.uBit)];
  d.caps.follow = next >= 0 && next != r.uBit ? mem[next] : -1;
  // Any assignment in which u takes column b is worth at most what the
  // duals cover less u's dual and the column's, and the step's own gain is
  // not the child's to add.
  for (uint64_t bits = r.steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    caps[b] =
        std::min(caps[b], bound + a.u[static_cast<size_t>(r.uBit)] + a.v[static_cast<size_t>(b)]);
  }
  return false;
}

}  // namespace graphimpl
