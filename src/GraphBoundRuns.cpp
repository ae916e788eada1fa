// Run bound: the extension sums with the chains of two-neighbour vertices
// taken whole, in a marked region (larger components) or in bit masks.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// The weight of the edge z -> x (in) or x -> z between neighbours, kNoEdge if none.
long long joinW(const RegionScratch &r, size_t x, int z, bool in) {
  const RegionScratch::Links &l = r.links[x];
  const int slot = l.nb[0] == z ? 0 : 1;
  if (l.nb[slot] != z)
    return kNoEdge;
  return in ? l.in[slot] : l.out[slot];
}

// The neighbour of link x other than `from` (-1: none).
int onward(const RegionScratch &r, size_t x, int from) {
  const RegionScratch::Links &l = r.links[x];
  return l.nb[0] == from ? l.nb[1] : l.nb[0];
}

// What a path entering the run from either end can add: entering from `a`
// (before run[0]) or from `b` (after its last link), the whole run and the
// edge on to the other end (`fullAB`, `fullBA`, kNoEdge when it cannot
// pass), and the best stop within it from each end (`stopA`, `stopB`,
// kNoEdge when it cannot enter from there). One pass for both ways:
// entering from b, a stop ends a suffix of the run, worth the gains from
// b's side after the last missing edge less a prefix of them, the least
// prefix giving the best stop.
// Walked once rather than once each way, the run bound took
// 1.19 G instructions against 1.31 G on smallworld (path_families) 100
// (callgrind), the whole search 4.63 G against 4.76 G.
void runBothWays(Graph G, const std::vector<int> &run, int a, int b, int u, long long &fullAB,
                 long long &fullBA, long long &stopA, long long &stopB) {
  const RegionScratch &r = G->paths.region;
  fullAB = fullBA = stopA = stopB = kNoEdge;
  const size_t k = run.size();
  long long fwd = 0, bwd = 0, bwdLeast = LLONG_MAX;
  bool fwdOn = a >= 0;     // the way from a is open up to here
  bool bwdWhole = b >= 0;  // every edge from b's side so far
  bool bwdAny = false;     // some suffix can be entered from b
  for (size_t i = 0; i < k; i++) {
    const size_t x = static_cast<size_t>(run[i]);
    const long long wt = G->tab[x].wt;
    if (fwdOn) {
      const long long w = joinW(r, x, i == 0 ? a : run[i - 1], true);
      if (w == kNoEdge) {
        fwdOn = false;
      } else {
        fwd += w + wt;
        stopA = std::max(stopA, fwd);
      }
    }
    const int next = i + 1 < k ? run[i + 1] : b;
    const long long w = next >= 0 ? joinW(r, x, next, true) : kNoEdge;
    if (w == kNoEdge) {
      // No suffix starting at or before x can be entered from b.
      bwdWhole = false;
      bwdAny = false;
      bwd = 0;
      bwdLeast = LLONG_MAX;
      continue;
    }
    bwdLeast = std::min(bwdLeast, bwd);  // the suffix from x: bwd at its end less this prefix
    bwd += w + wt;
    bwdAny = true;
  }
  if (bwdAny)
    stopB = bwd - bwdLeast;
  const int last = k > 0 ? run[k - 1] : -1;
  if (fwdOn && b >= 0 && b != u && b != a &&
      joinW(r, static_cast<size_t>(last), b, false) != kNoEdge)
    fullAB = fwd;
  if (bwdWhole && a >= 0 && a != u && a != b &&
      joinW(r, static_cast<size_t>(run[0]), a, false) != kNoEdge)
    fullBA = bwd;
}

// A link: a vertex of R with no step out of the component and at most two
// neighbours in the region. The path enters it from one and leaves to the
// other, or ends there; so a run of links is passed whole, or entered from
// one end and the path ends inside it.
bool isLink(const RegionScratch &r, int x, int u) {
  const size_t sx = static_cast<size_t>(x);
  return x != u && r.links[sx].count <= 2 && r.exitMax[sx] == kNoExit;
}

// The run of link x, in RegionScratch::run from one end to the other, each
// marked, and the vertices beyond its ends, `a` before and `b` after (-1:
// none). Returns false when the links close a ring by themselves.
bool walkRun(RegionScratch &r, int x, int u, int &a, int &b) {
  // Back to the first link of the run, then along it to the far end.
  int prev = r.links[static_cast<size_t>(x)].nb[1], cur = x;
  for (;;) {
    const int next = onward(r, static_cast<size_t>(cur), prev);
    if (next < 0 || !isLink(r, next, u))
      break;
    if (next == x)
      return false;
    prev = cur;
    cur = next;
  }
  a = onward(r, static_cast<size_t>(cur), prev);
  prev = a;
  r.run.clear();
  for (;;) {
    r.run.push_back(cur);
    r.runMark[static_cast<size_t>(cur)] = r.stamp;
    const int next = onward(r, static_cast<size_t>(cur), prev);
    if (next < 0 || !isLink(r, next, u)) {
      b = next;
      return true;
    }
    prev = cur;
    cur = next;
  }
}

// The bit of the neighbour in `nbs` other than `from` (-1: none).
int onwardBit(uint64_t nbs, int from) {
  const uint64_t rest = from >= 0 ? nbs & ~(uint64_t{1} << from) : nbs;
  return rest != 0 ? std::countr_zero(rest) : -1;
}

// runFrom for the mask search: `run` holds k bits, the in-edges are read
// from the step lists at `base`.
void runFromMask(const PathData &d, const MaskRegion &r, const int *run, int k, bool forward,
                 int end, int far, long long &full, long long &stop) {
  const StepLists &s = d.lists;
  full = stop = kNoEdge;
  if (end < 0)
    return;
  long long sum = 0;
  int prev = end;
  for (int i = 0; i < k; i++) {
    const int x = run[forward ? i : k - 1 - i];
    const size_t p = r.base + static_cast<size_t>(x);
    long long g = kNoEdge;
    for (int e = s.inStart[p]; e < s.inStart[p + 1]; e++)
      if (s.inFrom[static_cast<size_t>(e)] == prev) {
        g = s.inGain[static_cast<size_t>(e)];
        break;
      }
    if (g == kNoEdge)
      return;
    sum += g;
    stop = std::max(stop, sum);
    prev = x;
  }
  if (far >= 0 && far != r.uBit && far != end &&
      (s.succMask[r.base + static_cast<size_t>(prev)] >> far & 1) != 0)
    full = sum;
}

// Counts a run walked both ways: passing it end to end adds the better of
// the two passes (at least 0) to `sum`; ending inside it (`stop`, kNoEdge if
// it cannot) may add what that is worth beyond the pass, once for the whole
// region, in `stopExtra`.
void addRun(long long fullAB, long long fullBA, long long stop, long long &sum,
            long long &stopExtra) {
  const long long passed = std::max({0LL, fullAB, fullBA});
  sum += passed;
  if (stop != kNoEdge)
    stopExtra = std::max(stopExtra, stop - passed);
}

// Keeps the child bound of u's step to t, the first link of a run entered
// from u: an extension through t ends inside the run, worth at most `stop`
// (the best stop from u's side, the step to t included), or passes it whole,
// worth `full` (kNoEdge: it cannot), and then the rest of the region adds
// at most the run bound less the run's share `passed`.
void keepLinkCap(Graph G, int t, int u, long long stop, long long full, long long passed) {
  RegionScratch &r = G->paths.region;
  const size_t st = static_cast<size_t>(t);
  const long long g = joinW(r, st, u, true) + G->tab[st].wt;
  r.linkCaps.push_back({stop - g, full == kNoEdge ? kNoEdge : full - passed - g, t});
}

}  // namespace

long long runBoundMask(const PathData &d, const MaskRegion &r) {
  const StepLists &s = d.lists;
  const uint64_t *succ = s.succMask.data() + r.base;
  const uint64_t *pred = s.predMask.data() + r.base;
  // Links as in runBound: an edge into u is no way onwards.
  uint64_t nbs[kMaskMax];
  uint64_t links = 0;
  for (uint64_t bits = r.reach; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    nbs[b] = (pred[b] & r.region) | (succ[b] & r.reach);
    const uint64_t more = nbs[b] & (nbs[b] - 1);  // all but the first neighbour
    if ((more & (more - 1)) == 0 && r.exitAt[b] == kNoExit)
      links |= bits & (~bits + 1);
  }
  long long sum = std::max(0LL, r.exitBest), stopExtra = 0;
  for (uint64_t bits = r.reach & ~links; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    if ((r.moving >> b & 1) != 0)
      sum += r.gainAt[b];
    else
      stopExtra = std::max(stopExtra, r.gainAt[b]);  // a dead end ends the path
  }
  const auto isLink = [links](int b) { return b >= 0 && (links >> b & 1) != 0; };
  int run[kMaskMax];
  for (uint64_t todo = links; todo != 0;) {
    const int x = std::countr_zero(todo);
    // Back to the first link of the run, then along it to the far end.
    const uint64_t more = nbs[x] & (nbs[x] - 1);
    int prev = more != 0 ? std::countr_zero(more) : -1, cur = x;
    for (;;) {
      const int next = onwardBit(nbs[cur], prev);
      if (!isLink(next))
        break;
      if (next == x)
        return LLONG_MAX;  // a ring of links alone: left to the other bounds
      prev = cur;
      cur = next;
    }
    const int a = onwardBit(nbs[cur], prev);
    int k = 0, b = -1;
    prev = a;
    for (;;) {
      run[k++] = cur;
      todo &= ~(uint64_t{1} << cur);
      const int next = onwardBit(nbs[cur], prev);
      if (!isLink(next)) {
        b = next;
        break;
      }
      prev = cur;
      cur = next;
    }
    long long fullAB = 0, stopAB = 0, fullBA = 0, stopBA = 0;
    runFromMask(d, r, run, k, true, a, b, fullAB, stopAB);
    runFromMask(d, r, run, k, false, b, a, fullBA, stopBA);
    addRun(fullAB, fullBA, std::max(stopAB, stopBA), sum, stopExtra);
  }
  return sum + stopExtra;
}

// A link t, counted whole with its run, takes what runBound kept for it
// (keepLinkCap). On smallworld (path_families) 100: 855,835 nodes against
// 867,842 with the sums' caps alone, 4.76 G instructions against 5.02 G
// (callgrind), with the steps to links left at the sums' caps; with the
// caps of the links too, smallworld 112 seed 1 took 1,515,455 nodes
// against 2,061,886 without them (0.72 s against 0.77 s, median of 3).
void runChildCaps(Graph G, int u, long long bound) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  const StepLists &s = d.lists;
  const size_t su = static_cast<size_t>(u);
  for (int k = s.stepStart[su]; k < s.stepStart[su + 1]; k++) {
    const int t = s.stepTo[static_cast<size_t>(k)];
    const size_t st = static_cast<size_t>(t);
    if (d.marks.visited[st] != 0 || isLink(r, t, u) || r.moves[st] == 0)
      continue;
    const long long share = std::max(0LL, G->tab[st].wt + r.inMax[st]);
    d.caps.at[st] = std::min(d.caps.at[st], bound - share);
  }
  for (const RegionScratch::LinkCap &c : r.linkCaps) {
    const long long cap = c.pass == kNoEdge ? c.stop : std::max(c.stop, c.pass + bound);
    long long &at = d.caps.at[static_cast<size_t>(c.t)];
    at = std::min(at, cap);
  }
}

long long runBound(Graph G, int u, long long exitBest) {
  RegionScratch &r = G->paths.region;
  r.linkCaps.clear();
  long long sum = std::max(0LL, exitBest), stopExtra = 0;
  for (size_t i = 1; i < r.region.size(); i++) {
    const int x = r.region[i];
    const size_t sx = static_cast<size_t>(x);
    if (!isLink(r, x, u)) {
      const long long g = std::max(0LL, G->tab[sx].wt + r.inMax[sx]);
      if (r.moves[sx] != 0)
        sum += g;
      else
        stopExtra = std::max(stopExtra, g);  // a dead end ends the path
      continue;
    }
    int a = -1, b = -1;
    if (r.runMark[sx] == r.stamp)
      continue;
    if (!walkRun(r, x, u, a, b))
      return LLONG_MAX;  // left to the other bounds
    long long fullAB = 0, fullBA = 0, stopA = 0, stopB = 0;
    runBothWays(G, r.run, a, b, u, fullAB, fullBA, stopA, stopB);
    const long long passed = std::max({0LL, fullAB, fullBA});
    addRun(fullAB, fullBA, std::max(stopA, stopB), sum, stopExtra);
    if (a == u && stopA != kNoEdge)
      keepLinkCap(G, r.run.front(), u, stopA, fullAB, passed);
    if (b == u && stopB != kNoEdge)
      keepLinkCap(G, r.run.back(), u, stopB, fullBA, passed);
  }
  return sum + stopExtra;
}

}  // namespace graphimpl
