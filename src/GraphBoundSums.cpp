// Extension sums: the bounds every node of the search tries, from the
// vertices its path can still reach, in bit masks or in a marked region.
#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdint>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

constexpr long long kNoDeadEnd = LLONG_MIN;  // GainSum: no vertex without a step onwards yet

// What a step out of the component adds to the first sum (GainSum): its
// best, `exitBest`, when every vertex of the region has such a step, for a
// successor in a later component is never on the path, so none of them can
// end it and the path must leave; otherwise that best when it adds, else 0.
// Where every vertex has a costly leaf (bench family deadends, 64 vertices)
// charging for the leaf took the search from 2.8 s to 1.0 s.
long long exitShare(long long exitBest, bool allLeave) {
  assert(!allLeave || exitBest != kNoExit);
  return allLeave ? exitBest : std::max(0LL, exitBest);
}

// The first of the two sums: each vertex of R that has a step onwards at its
// gain, and of those without one, which end the path, only the best; plus
// the step out of the component's share (exitShare).
class GainSum {
 public:
  void add(long long g, bool moves) {
    if (moves)
      sum_ += g;
    else
      deadEnd_ = std::max(deadEnd_, g);
  }
  long long total(long long exitAdd) const {
    long long t = sum_ + exitAdd;
    if (deadEnd_ != kNoDeadEnd)
      t += deadEnd_;
    return t;
  }

 private:
  long long sum_ = 0, deadEnd_ = kNoDeadEnd;
};

// The second: u and each vertex of R take at most one step onwards, each at
// most its best; unless the path leaves the component, its last vertex takes
// none, so the least step is left out.
class StepSum {
 public:
  void add(long long step) {
    sum_ += step;
    least_ = std::min(least_, step);
  }
  long long total(long long exitBest) const { return exitBest == kNoExit ? sum_ - least_ : sum_; }

 private:
  long long sum_ = 0, least_ = LLONG_MAX;
};

// The bound for the child that steps to a vertex of gain `g`, from the two
// covers of a node's region: each vertex entered at most at its gain (their
// sum `entered`, with a step out of the component), or each vertex of the
// region left by at most its best step (`outRest`: that sum less u's own
// step). Either cover still holds for the child with t's share taken off.
long long childCapOf(long long entered, long long outRest, long long g) {
  return std::min(outRest, entered - g);
}

// childCapOf for every step of u in the mask search. `gainSum` is the sum of
// gainAt over R; `exitAdd` the exit's share (exitShare), which holds for the
// children too: their regions lie in this one.
void childCaps(long long gainSum, uint64_t steps, long long exitAdd, long long outRest,
               const long long *gainAt, long long *caps) {
  const long long entered = exitAdd + gainSum;
  for (uint64_t bits = steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    caps[b] = childCapOf(entered, outRest, gainAt[b]);
  }
}

// Whether to try the run bound at a node in component c: only in the
// components marked for it, as its gate lets it (forced modes: everywhere).
bool runsAdmitted(PathData &d, size_t c) {
  // Nor where the line bound is tried as measured (in every component
  // marked for the run bound that is beyond the mask search): after it the
  // run bound seldom cuts, and the region's scan need not gather the
  // neighbours it reads (smallworld (path_families) 120: 130,067 nodes with
  // it, 130,509 without, 0.091 s against 0.088 s; 195 seed 2 5.37 s
  // against 5.15 s).
  const bool lines = gateModes.lines == GateMode::kMeasured && d.lines.built[c] != 0;
  if (gateModes.runs == GateMode::kMeasured && (d.lists.runComponent[c] == 0 || lines))
    return false;
  return d.throttles.runs.admit(PathTuning::kRunGate, gateModes.runs);
}

// Whether to try a bound whose gate runs in `mode` (the arborescence bound,
// the exact assignment) in component c: not in those marked for the run
// bound, unless a test forces its gate. There the arborescence bound's cuts
// pay less than its tries cost, which its gate, warming up and sampling in
// each band of region size, learns too slowly (smallworld (path_families)
// 60, 84, 100, 112: 0.20, 0.58, 2.05, 6.38 s with it, 0.04, 0.27, 1.48,
// 4.35 s without; seeds 2 and 3 at 100 and 112 alike), and the assignment
// cuts next to nothing (smallworld 104, seed 1: 1,097,318 nodes with it,
// 1,117,979 without) for a third of the time (3.7-4.9 s with it, 2.8-3.0 s
// without; 112: 5.6-6.1 s and 4.0-4.9 s; user time, three runs each).
bool triedInComponent(const PathData &d, GateMode mode, size_t c) {
  return mode != GateMode::kMeasured || d.lists.runComponent[c] == 0;
}

// Whether to try the line bound at a node in component c: where its lines
// are built, as its gate lets it.
bool linesAdmitted(PathData &d, size_t c) {
  return d.lines.built[c] != 0 && d.throttles.lines.admit(PathTuning::kLineGate, gateModes.lines);
}

// Lowers `best` to `bound`, the run bound, tried after the arborescence
// bound: tried before it, where it cuts it takes the nodes the arborescence
// bound would have cut, whose gate, measuring less, then tries it less where
// the run bound does not cut (hamchords 88: 341 k nodes against 146 k without
// the run bound; after it, 77 k; bigrid 56: 551 k, 240 k, 175 k). A cut of
// the arborescence bound that was to be measured (see CostGate) counts as
// measured, with no work saved below it. Returns whether the node is cut.
// The line bound is counted the same way, by its own gate (`gate`).
bool cutsAfterArborescence(PathThrottles &th, Throttle &gate, long long bound, long long limit,
                           long long &best) {
  best = std::min(best, bound);
  if (best > limit)
    return false;
  gate.cut();
  if (th.measure > 0) {
    th.arborescence[static_cast<size_t>(th.band)].measured(0);
    th.measure = 0;
  }
  return true;
}

// The region of u in the mask search: the closure of successor masks from
// u's successors, avoiding the path, by layers of distance from u.
uint64_t maskReach(const uint64_t *succ, int uBit, uint64_t avail, MaskRegion &r) {
  uint64_t reach = succ[uBit] & avail, frontier = reach;
  int depth = 0;
  while (frontier != 0) {
    assert(depth < kMaskMax);
    r.layers[depth++] = frontier;
    uint64_t next = 0;
    for (uint64_t bits = frontier; bits != 0; bits &= bits - 1)
      next |= succ[std::countr_zero(bits)];
    frontier = next & avail & ~reach;
    reach |= frontier;
  }
  r.depth = depth;
  return reach;
}

// Tries the piece chain when its gate lets it; lowers `best` and the caps.
// Returns true when the node is cut.
bool tryPieceChain(PathData &d, const uint64_t *succ, const MaskRegion &r, long long limit,
                   long long &best, long long *caps) {
  if (limit == kNoLimit || !d.throttles.pieces.admit(PathTuning::kPieceGate, gateModes.pieces))
    return false;
  long long chainAt[kMaskMax];
  best = std::min(best, pieceChainBound(succ, r.reach, r.self, r.exitAt, r.gainAt, chainAt));
  if (best <= limit) {
    d.throttles.pieces.cut();
    return true;
  }
  // A child that steps to t goes on within the pieces from t's on.
  for (uint64_t bits = r.steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    caps[b] = std::min(caps[b], chainAt[b] - r.gainAt[b]);
  }
  return false;
}

// extensionBound for a vertex of a component of at most kMaskMax vertices:
// the same two sums, from bit masks, then the costlier bounds if need be. A
// vertex's best step into the region is the first of its successors by
// promise that lies there, and the in-max of a region vertex the first of
// its incoming edges by weight that comes from the region or u.
// One pass per sum over the region, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long extensionBoundMask(Graph G, int u, long long limit, uint64_t endIn) {
  PathData &d = G->paths;
  const StepLists &s = d.lists;
  const size_t su = static_cast<size_t>(u);
  const size_t cu = static_cast<size_t>(d.prep.comp[su]);
  const size_t base = static_cast<size_t>(d.prep.first[cu]);
  const int *mem = d.prep.members.data() + base;
  const uint64_t *succ = s.succMask.data() + base;
  const int uBit = std::countr_zero(s.bit[su]);
  const uint64_t avail = ~d.marks.onPath[cu];
  assert((d.marks.onPath[cu] & s.bit[su]) != 0);  // u is on the path
  // Filled as the bounds go; the costlier ones read it whole.
  MaskRegion r;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled before read
  const uint64_t reach = maskReach(succ, uBit, avail, r);
  // A vertex the path must still visit is out of reach: nothing here beats the limit.
  if ((d.marks.mustVisit[cu] & ~reach & avail) != 0)
    return limit;
  const uint64_t region = reach | s.bit[su];
  const long long known = memoFindMask(d, u, reach);
  if (known <= limit) {
    d.memo.hits++;
    d.throttles.memo.cut();
    return known;
  }
  const int size = std::popcount(region);
  d.throttles.band = arbBand(static_cast<size_t>(size));
  d.throttles.work += PathTuning::kMaskEntryWork * size;
  // Nor when none of the vertices where the path may still end lies in endIn.
  if ((endIn & region) == 0)
    return limit;
  long long exitBest = kNoExit;
  StepSum out;
  uint64_t moving = 0, endable = 0;
  bool allLeave = true;
  for (uint64_t bits = region; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    const size_t x = static_cast<size_t>(mem[b]);
    long long step = 0;
    r.exitAt[b] = kNoExit;
    bool moves = false;
    // A path that must end at a vertex of endIn never leaves the component.
    const int exits = endIn == ~uint64_t{0} ? s.exitStart[x + 1] : s.exitStart[x];
    for (int k = s.exitStart[x]; k < exits; k++) {
      const long long gone = s.exitW[static_cast<size_t>(k)] +
                             d.values.cap[static_cast<size_t>(s.exitTo[static_cast<size_t>(k)])];
      exitBest = std::max(exitBest, gone);
      r.exitAt[b] = std::max(r.exitAt[b], gone);
      step = std::max(step, gone);
      moves = true;
    }
    allLeave = allLeave && s.exitStart[x] < exits;
    if (s.exitStart[x] == s.exitStart[x + 1])
      endable |= bits & (~bits + 1);
    if ((succ[b] & reach) != 0) {
      moves = true;
      // Some step of x enters the region: the scan stops at the first.
      for (int k = s.stepStart[x];; k++) {
        assert(k < s.stepStart[x + 1]);
        if ((reach >> s.stepBit[static_cast<size_t>(k)] & 1) != 0) {
          step = std::max(step, s.stepGain[static_cast<size_t>(k)]);
          break;
        }
      }
    }
    if (moves)
      moving |= bits & (~bits + 1);
    r.stepAt[b] = step;
    out.add(step);
  }
  // A vertex with a step out of the component never ends a maximal path
  // (what it steps to is never on the path), so a path that must end at a
  // vertex of endIn must end at one without: when there is none, nothing
  // here beats the limit. Where every vertex has a leaf of its own (bench
  // family deadends, 64 vertices, seed 1) this took the search from 1.0 s
  // to 0.05 s.
  if (endIn != ~uint64_t{0} && (endIn & endable) == 0)
    return limit;
  const long long outSum = out.total(exitBest);
  if (outSum <= limit)  // cut already: the in-edge sum cannot change that
    return outSum;
  GainSum in;
  long long gainSum = 0;
  for (uint64_t bits = reach; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    const size_t p = base + static_cast<size_t>(b);
    // Every vertex of R has an edge into it from the region: the scan stops
    // at the first, the heaviest.
    long long g = 0;
    for (int i = s.inStart[p];; i++) {
      assert(i < s.inStart[p + 1]);
      if ((region >> s.inFrom[static_cast<size_t>(i)] & 1) != 0) {
        g = s.inGain[static_cast<size_t>(i)];
        break;
      }
    }
    r.gainAt[b] = std::max(g, 0LL);
    gainSum += r.gainAt[b];
    // Clamped unless every other vertex of the region has an edge to t.
    if (exitBest != kNoExit || (region & ~(bits & (~bits + 1)) & ~s.predMask[p]) != 0)
      g = std::max(g, 0LL);
    in.add(g, (moving >> b & 1) != 0);
  }
  const long long exitAdd = exitShare(exitBest, allLeave);
  long long best = std::min(in.total(exitAdd), outSum);
  if (best <= limit)
    return best;
  const uint64_t steps = succ[uBit] & reach;
  long long caps[kMaskMax];
  childCaps(gainSum, steps, exitAdd, outSum - r.stepAt[uBit], r.gainAt, caps);
  r.base = base;
  r.reach = reach;
  r.region = region;
  r.self = s.bit[su];
  r.uBit = uBit;
  r.moving = moving;
  r.endable = endable;
  r.steps = steps;
  r.exitBest = exitBest;
  r.allLeave = allLeave;
  // The assignment cover: a bound of its own, and per-vertex costs for the forest.
  if (coverBound(d, r, limit, best, caps))
    return best;
  // The exact assignment: costlier than the cover, cheaper than the arborescence.
  if (triedInComponent(d, gateModes.assignment, cu) &&
      assignmentBoundMask(d, r, limit, endIn, best, caps))
    return best;
  // The arborescence bound, the strongest and costliest; its weights are
  // scaled, so it is left to the others on graphs with weights near the
  // range of a path's value.
  if (triedInComponent(d, gateModes.arborescence, cu))
    best = std::min(best, arborescenceBoundMask(d, r, limit));
  if (best <= limit)
    return best;
  if (limit != kNoLimit && linesAdmitted(d, cu) &&
      cutsAfterArborescence(d.throttles, d.throttles.lines, lineBoundMask(G, u, r, caps), limit,
                            best))
    return best;
  if (limit != kNoLimit && runsAdmitted(d, cu) &&
      cutsAfterArborescence(d.throttles, d.throttles.runs, runBoundMask(d, r), limit, best))
    return best;
  if (tryPieceChain(d, succ, r, limit, best, caps))
    return best;
  for (uint64_t bits = steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    d.caps.at[static_cast<size_t>(mem[b])] = caps[b];
  }
  return best;
}

// The children's bounds for extensionBound in a larger component, from the
// region and in-maxima it has just built; `entered` is the gains of R (each
// at least 0) with the exit's share.
void regionChildCaps(Graph G, int u, long long entered, long long outRest) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  const Successors &adj = G->succ;
  const int cu = d.prep.comp[static_cast<size_t>(u)];
  auto gainOf = [&](size_t t) { return std::max(0LL, G->tab[t].wt + r.inMax[t]); };
  for (int k = adj.start[static_cast<size_t>(u)]; k < adj.start[static_cast<size_t>(u) + 1]; k++) {
    const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
    if (d.prep.comp[t] == cu && d.marks.visited[t] == 0)
      d.caps.at[t] = childCapOf(entered, outRest, gainOf(t));
  }
}

// The region's scan meets the step x -> t, t in the region: t enters it
// at its first such step (t's in-max, in-count and, with `links`, its
// neighbours start from it), or adds it to what it has.
void meetStep(RegionScratch &r, size_t x, size_t t, long long w, bool links) {
  if (r.mark[t] != r.stamp) {
    r.mark[t] = r.stamp;
    r.inMax[t] = w;
    r.inCount[t] = 1;
    // Its first neighbour, written whole: cleared and then joined, the
    // record was read back before its stores had landed, a stall that took
    // a sixth of the scan on smallworld (path_families) 112 (perf).
    if (links)
      r.links[t] = {{static_cast<int>(x), -1}, 1, {w, kNoEdge}, {kNoEdge, kNoEdge}};
    r.region.push_back(static_cast<int>(t));
  } else {
    if (links)
      r.join(t, static_cast<int>(x), w, true);
    r.inMax[t] = std::max(r.inMax[t], w);
    r.inCount[t]++;
  }
  if (links)
    r.join(x, static_cast<int>(t), w, false);
}

// The region of u in a larger component: u, then the vertices of its
// component reachable from it without touching the path, marked by a new
// stamp, found breadth first. Each edge is looked at once: the region is
// closed under steps to unvisited vertices of the component, so every such
// step of a region vertex ends in the region, and the in-maxima, in-counts
// and best steps (onwards, out of the component) and, with `links`, the
// neighbours of the run bound are gathered as the edges are met. Adds each
// region vertex's best step (at least 0) to `out`, sets `stepU` to u's,
// `arcs` to the edges looked at and `allLeave` to whether every region
// vertex has a step out of the component; returns the best step out of the
// component (kNoExit if none). Sets the bit of each vertex of R in the
// memo's key, when it has one (memoKey).
long long scanRegion(Graph G, int u, StepSum &out, long long &stepU, size_t &arcs, bool &allLeave,
                     bool links) {
  PathData &d = G->paths;
  RegionScratch &r = d.region;
  const Successors &adj = G->succ;
  const int cu = d.prep.comp[static_cast<size_t>(u)];
  uint64_t *key = memoKey(d, u);
  const size_t base = static_cast<size_t>(d.prep.first[static_cast<size_t>(cu)]);
  r.start(u);
  if (links)
    r.clearLinks(static_cast<size_t>(u));
  long long exitBest = kNoExit;
  arcs = 0;
  allLeave = true;
  for (size_t i = 0; i < r.region.size(); i++) {
    const size_t x = static_cast<size_t>(r.region[i]);
    if (key != nullptr && i > 0) {
      const size_t q = d.lists.pos[x] - base;
      key[q / 64] |= uint64_t{1} << (q % 64);
    }
    long long step = 0, gone = kNoExit;
    unsigned char moves = 0;
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      const long long w = adj.wt[static_cast<size_t>(k)];
      if (d.prep.comp[t] != cu) {
        gone = std::max(gone, w + d.values.cap[t]);
        moves = 1;
      } else if (d.marks.visited[t] == 0) {
        meetStep(r, x, t, w, links);
        step = std::max(step, w + G->tab[t].wt);
        moves = 1;
      }
    }
    arcs += static_cast<size_t>(adj.start[x + 1] - adj.start[x]);
    exitBest = std::max(exitBest, gone);
    allLeave = allLeave && gone != kNoExit;
    step = std::max(step, gone);
    r.exitMax[x] = gone;
    r.moves[x] = moves;
    if (i == 0)
      stepU = step;
    out.add(step);
  }
  return exitBest;
}

}  // namespace

// On smallworld (path_families) 112, 1.04 M of the 1.43 M nodes have one
// way on, each of them a scan of a region of 70 vertices on average, and
// their child's scan cuts whatever theirs would have (its region lies in
// theirs, its sums are at most theirs less the step): left to the child,
// 2.56 M nodes in 2.2 s against 1.43 M in 4.7 s. In the mask search, where
// a node's sums are cheaper, it gained nothing (ladder 55 0.34 s both ways,
// bigrid 49 1.58 s against 1.44 s), and outside the ring-like components of
// the run bound it lost: prefattach 360 seed 5 and 390 seed 3 took 6.33 s
// and 10.89 s with it, 5.12 s and 9.28 s with it only in those components
// (smallworld 112: 1.52 s and 1.69 s; without it, 4.40 s).
bool oneWayOn(Graph G, int u) {
  PathData &d = G->paths;
  const StepLists &s = d.lists;
  const size_t su = static_cast<size_t>(u);
  const GateMode mode = gateModes.oneWay;
  const bool ringLike = s.bit[su] == 0 && s.runComponent[static_cast<size_t>(d.prep.comp[su])] != 0;
  if (mode == GateMode::kAlwaysOff || (mode == GateMode::kMeasured && !ringLike) ||
      s.exitStart[su] != s.exitStart[su + 1])
    return false;
  int only = -1;
  for (int k = s.stepStart[su]; k < s.stepStart[su + 1]; k++) {
    const int t = s.stepTo[static_cast<size_t>(k)];
    if (d.marks.visited[static_cast<size_t>(t)] != 0)
      continue;
    if (only >= 0)
      return false;  // a second way on (or a second edge to the same vertex)
    only = t;
  }
  if (only < 0)
    return false;
  const size_t t = static_cast<size_t>(only);
  d.caps.at[t] = d.prep.ubFrom[t] - G->tab[t].wt;
  return true;
}

long long extensionBound(Graph G, int u, long long limit, uint64_t endIn) {
  PathData &d = G->paths;
  assert(d.stage >= PathStage::kStepsBuilt);
  assert(d.marks.visited[static_cast<size_t>(u)] != 0);
  if (d.lists.bit[static_cast<size_t>(u)] != 0)
    return extensionBoundMask(G, u, limit, endIn);
  StepSum out;
  long long stepU = 0;
  size_t arcs = 0;
  // Whether to try the run bound, decided first: the region's scan finds
  // the neighbours it reads.
  const bool runs = limit != kNoLimit &&
                    runsAdmitted(d, static_cast<size_t>(d.prep.comp[static_cast<size_t>(u)]));
  bool allLeave = false;
  const long long exitBest = scanRegion(G, u, out, stepU, arcs, allLeave, runs);
  RegionScratch &r = d.region;
  r.arcs = arcs;
  d.throttles.band = arbBand(r.region.size());
  // The region, and its edges; before a single pass found both, the sums
  // looked at each edge twice, which is what an entry's cost is measured by.
  d.throttles.work += static_cast<double>(r.region.size() + 2 * arcs);
  const long long known = memoFind(d, u);
  if (known <= limit) {
    d.memo.hits++;
    d.throttles.memo.cut();
    return known;
  }
  const long long outSum = out.total(exitBest);
  const int others = static_cast<int>(r.region.size()) - 1;
  GainSum in;
  long long gains = 0;  // of R, each at least 0, for the children's bounds
  for (size_t i = 1; i < r.region.size(); i++) {
    const size_t t = static_cast<size_t>(r.region[i]);
    // Every vertex of R has an edge into it from the region.
    assert(r.inMax[t] != kNoEdge);
    const long long g = G->tab[t].wt + r.inMax[t];
    const long long gain = std::max(g, 0LL);
    gains += gain;
    in.add(exitBest != kNoExit || r.inCount[t] != others ? gain : g, r.moves[t] != 0);
  }
  const long long exitAdd = exitShare(exitBest, allLeave);
  long long best = std::min(in.total(exitAdd), outSum);
  // The children's bounds first: the assignment bound lowers them.
  regionChildCaps(G, u, exitAdd + gains, outSum - stepU);
  const size_t cu = static_cast<size_t>(d.prep.comp[static_cast<size_t>(u)]);
  if (best > limit && triedInComponent(d, gateModes.assignment, cu))
    best = std::min(best, assignmentBoundRegion(G, u, limit, exitBest));
  if (best > limit && triedInComponent(d, gateModes.arborescence, cu))
    best = std::min(best, arborescenceBoundRegion(G, u, limit, exitBest));
  if (best > limit && limit != kNoLimit && linesAdmitted(d, cu)) {
    const long long bound = lineBound(G, u);
    if (cutsAfterArborescence(d.throttles, d.throttles.lines, bound, limit, best))
      return best;
    if (bound != LLONG_MAX)
      lineChildCaps(G);
  }
  if (runs && best > limit) {
    const long long bound = runBound(G, u, exitBest);
    if (!cutsAfterArborescence(d.throttles, d.throttles.runs, bound, limit, best) &&
        bound != LLONG_MAX)
      runChildCaps(G, u, bound);
  }
  return best;
}

}  // namespace graphimpl
