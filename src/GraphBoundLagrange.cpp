// Arborescence bound: the extension as a spanning arborescence whose degree
// constraints are priced (Lagrangian relaxation), for both kinds of component.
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

// The arborescence bound counts what it costs to stay connected. The
// extension is a path from u through vertices of R, perhaps ending with a
// step out of the component (to a node of its own, worth exitAt). With
// every vertex it leaves out hung from u by an edge worth 0, it is a
// spanning arborescence rooted at u over u, R and that node, in which each
// vertex has at most one edge out, and no vertex but u more edges out than
// edges in from the path. Those two constraints are priced (lam and mu, at
// least 0) instead of imposed (Lagrangian relaxation): for any prices, the
// heaviest arborescence under the priced weights, plus the sum of lam, is a
// bound on the extension; the prices are then moved toward a lower one
// along the constraints it breaks. Weights are scaled by kArbScale so that
// the prices move in small integer steps; the bound is exact integer
// arithmetic.
using T = PathTuning;

// Whether the bound is worth trying against `limit` (kNoLimit: nothing to
// cut) with steps out of the component worth at most `exitBest`: its scaled
// sums stay in range only for weights and limits well inside that of a
// path's value. Then the gate of the node's band decides: where its cuts
// save less work than its rounds over every edge of the region cost, it is
// left out.
// In the mask search the margin is kArbMarginMask.
bool arbApplies(PathData &d, long long limit, long long exitBest, bool mask) {
  if (limit == kNoLimit || std::abs(limit) >= T::kArbRange || exitBest >= T::kArbRange)
    return false;
  const int band = d.throttles.band;
  const double margin = mask                       ? T::kArbMarginMask
                        : band > T::kArbMarginBand ? T::kArbMarginLarge
                                                   : T::kArbMargin;
  return d.throttles.arborescence[static_cast<size_t>(band)].admit(gateModes.arborescence, margin);
}

// Fills arb.levels[0] with the steps under the current prices, leaving out
// those worth no more than the edge from u (0). The prices are first read
// into one array per end of a step, and every step is written but kept only
// when worth more than 0, which takes no branch on its weight.
void priceSteps(ArbBoundScratch &a, const int *slot, int exitNode) {
  const long long *lam = a.lam.data(), *mu = a.mu.data();
  const size_t nodes = static_cast<size_t>(exitNode) + 1;
  a.payOut.resize(nodes);
  a.payIn.resize(nodes);
  long long *payOut = a.payOut.data(), *payIn = a.payIn.data();
  payOut[0] = lam[slot[0]];
  payIn[0] = 0;  // no step enters u
  for (int i = 1; i < exitNode; i++) {
    payOut[i] = lam[slot[i]] + mu[slot[i]];
    payIn[i] = mu[slot[i]];
  }
  payOut[exitNode] = 0;  // no step leaves the node of the step out
  payIn[exitNode] = 0;
  std::vector<Arborescence::Edge> &edges = a.arb.levels[0].edges;
  edges.resize(a.steps.size());
  Arborescence::Edge *out = edges.data();
  size_t kept = 0;
  for (const ArbBoundScratch::Step &e : a.steps) {
    const long long w = e.g - payOut[e.from] + payIn[e.to];
    out[kept] = {w, e.from, e.to, -1};
    kept += w > 0 ? 1 : 0;
  }
  edges.resize(kept);
}

// Moves the prices of nodes 0 .. n - 1 by a step toward a lower bound, along
// the constraints the arborescence in arb.pick breaks or leaves slack: the
// step is what the bound `raw` still misses `limit` by (both scaled), over the
// squared length of that direction. Returns false when no constraint gives a
// direction. Prices stay within kArbCap, which keeps every sum in range.
bool movePrices(ArbBoundScratch &a, const int *slot, int n, long long raw, long long limit) {
  long long *lam = a.lam.data(), *mu = a.mu.data();
  const size_t nodes = static_cast<size_t>(n) + 1;
  a.out.assign(nodes, 0);
  a.in.assign(nodes, 0);
  int *out = a.out.data(), *in = a.in.data();
  const int *pick = a.arb.pick.data();
  const Arborescence::Edge *edges = a.arb.levels[0].edges.data();
  for (size_t t = 1; t < nodes; t++) {
    const int i = pick[t];
    if (i >= 0) {
      out[edges[i].from]++;
      in[t] = 1;
    }
  }
  // Summed with no branch on which constraints count.
  long long norm = 0;
  for (int i = 0; i < n; i++) {
    const long long gl = out[i] - 1, gm = out[i] - in[i];
    norm += static_cast<int>(gl > 0) + static_cast<int>(lam[slot[i]] > 0) > 0 ? gl * gl : 0;
    if (i != 0)
      norm += static_cast<int>(gm > 0) + static_cast<int>(mu[slot[i]] > 0) > 0 ? gm * gm : 0;
  }
  if (norm == 0)
    return false;
  const long long step = std::clamp((raw - limit * T::kArbScale) / norm, 1LL, T::kArbCap);
  for (int i = 0; i < n; i++) {
    long long &l = lam[slot[i]];
    l = std::clamp(l + step * (out[i] - 1), 0LL, T::kArbCap);
    if (i != 0) {
      long long &m = mu[slot[i]];
      m = std::clamp(m + step * (out[i] - in[i]), 0LL, T::kArbCap);
    }
  }
  return true;
}

// Whether the rounds, `gained` on the bound over the first `round` (the
// bound then still `gap` over the limit), are too slow to reach the limit in
// the rounds left even at kArbStallPace times their pace so far; the steps
// shrink round by round, so the pace mostly falls. On bigrid
// (bench/path_families) 49, of the 36 k tries 18.6 k did not cut, each
// taking all 10 rounds, 80 % of the rounds; replayed on the bounds of each
// round, stopping from the second round on left out 59 % of the rounds and
// 18 % of the cuts (ladder 55: 57 % and 15 %, hamchords 264: 64 % and 9 %).
// Whole runs (seed 1, one core): bigrid 49 0.90 s before, 0.60-0.62 s
// (0.65-0.71 s from the third round; 0.56 s at pace 1, but ladder 55 seed 2
// 0.84 s against 0.87 s, and bigrid 49 seed 2 0.44 s against 0.35 s).
bool stalls(long long gap, long long gained, int round) {
  const int left = T::kArbRounds - 1 - round;
  return round >= T::kArbStallFrom &&
         static_cast<double>(gap) * round >
             T::kArbStallPace * static_cast<double>(gained) * static_cast<double>(left);
}

// The bound over nodes 0 (u) .. n - 1 and the node n of the step out, with
// the steps in a.steps; the prices of node i are lam and mu at slot[i].
// Returns the lowest bound found in at most kArbRounds rounds, stopping as
// soon as it is at most `limit`.
long long arborescenceBound(PathData &d, const int *slot, int n, long long limit) {
  ArbBoundScratch &a = d.arbBound;
  long long best = LLONG_MAX, first = 0;
  double work = 0;
  for (int round = 0; round < T::kArbRounds; round++) {
    priceSteps(a, slot, n);
    const long long weight = maxArborescenceWeight(a.arb, n + 1);
    long long raw = weight;
    work += static_cast<double>(a.steps.size());
    for (size_t l = 0; l < a.arb.used; l++)
      work += static_cast<double>(a.arb.levels[l].n) +
              static_cast<double>(a.arb.levels[l].edges.size());
    for (int i = 0; i < n; i++)
      raw += a.lam[static_cast<size_t>(slot[i])];
    // The bound is raw / kArbScale, rounded down (raw is at least 0).
    assert(raw >= 0);
    best = std::min(best, raw / T::kArbScale);
    if (round == 0)
      first = best;
    if (best <= limit || stalls(best - limit, first - best, round))
      break;
    arborescencePicks(a.arb, weight);
    if (!movePrices(a, slot, n, raw, limit))
      break;
  }
  PathThrottles &th = d.throttles;
  work *= T::kArbEntryWork;
  th.work += work;
  th.measure = th.arborescence[static_cast<size_t>(th.band)].tried(
      work, best <= limit, gateModes.arborescence, th.canMeasure);
  return th.measure > 0 ? LLONG_MAX : best;
}

// Fills a.steps, in the order of entries e = 0 .. count - 1, for the vertex
// vertexOf(e), node nodeOf(e): its steps of the step lists whose ends `to`
// maps to a node (-1: not in the region), then its step out of the
// component, worth exitOf(e), to node `exitNode` when that is worth more
// than 0. The order of the steps decides ties between arborescences.
template <class VertexOf, class NodeOf, class To, class ExitOf>
void collectArbSteps(const PathData &d, ArbBoundScratch &a, int count, int exitNode,
                     VertexOf vertexOf, NodeOf nodeOf, To to, ExitOf exitOf) {
  const StepLists &s = d.lists;
  a.steps.clear();
  for (int e = 0; e < count; e++) {
    const size_t x = vertexOf(e);
    const int from = nodeOf(e);
    for (int k = s.stepStart[x]; k < s.stepStart[x + 1]; k++) {
      const int t = to(static_cast<size_t>(k));
      if (t >= 0) {
        assert(t != 0 && t < exitNode);  // no step back to u
        a.steps.push_back({s.stepGain[static_cast<size_t>(k)] * T::kArbScale, from, t});
      }
    }
    const long long exit = exitOf(e);
    if (exit > 0)  // kNoExit when none
      a.steps.push_back({exit * T::kArbScale, from, exitNode});
  }
}

}  // namespace

long long arborescenceBoundMask(PathData &d, const MaskRegion &r, long long limit) {
  if (!arbApplies(d, limit, r.exitBest, true))
    return LLONG_MAX;
  const size_t base = r.base;
  const uint64_t reach = r.reach;
  const int *mem = d.prep.members.data() + base;
  // Node 0 is u, then R by bit; the steps are taken from the region by bit.
  int node[kMaskMax];
  int slot[kMaskMax];
  int byBit[kMaskMax];
  int n = 0;
  node[r.uBit] = n;
  slot[n++] = static_cast<int>(base) + r.uBit;
  for (uint64_t bits = reach; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    node[b] = n;
    slot[n++] = static_cast<int>(base) + b;
  }
  int count = 0;
  for (uint64_t bits = r.region; bits != 0; bits &= bits - 1)
    byBit[count++] = std::countr_zero(bits);
  const StepLists &s = d.lists;
  collectArbSteps(
      d, d.arbBound, count, n, [&](int e) { return static_cast<size_t>(mem[byBit[e]]); },
      [&](int e) { return node[byBit[e]]; },
      [&](size_t k) {
        const int tb = s.stepBit[k];
        return (reach >> tb & 1) != 0 ? node[tb] : -1;
      },
      [&](int e) { return r.exitAt[byBit[e]]; });
  return arborescenceBound(d, slot, n, limit);
}

long long arborescenceBoundRegion(Graph G, int u, long long limit, long long exitBest) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  if (r.region.size() > T::kArbLargest || !arbApplies(d, limit, exitBest, false))
    return LLONG_MAX;
  ArbBoundScratch &a = d.arbBound;
  a.node.resize(static_cast<size_t>(G->V));
  a.slot.clear();
  for (size_t i = 0; i < r.region.size(); i++) {
    const size_t x = static_cast<size_t>(r.region[i]);
    a.node[x] = static_cast<int>(i);
    a.slot.push_back(static_cast<int>(d.lists.pos[x]));
  }
  const int n = static_cast<int>(r.region.size());
  const StepLists &s = d.lists;
  collectArbSteps(
      d, a, n, n, [&](int e) { return static_cast<size_t>(r.region[static_cast<size_t>(e)]); },
      [](int e) { return e; },
      [&](size_t k) {
        const size_t t = static_cast<size_t>(s.stepTo[k]);
        return static_cast<int>(t) != u && r.mark[t] == r.stamp ? a.node[t] : -1;
      },
      [&](int e) { return r.exitMax[static_cast<size_t>(r.region[static_cast<size_t>(e)])]; });
  return arborescenceBound(d, a.slot.data(), n, limit);
}

}  // namespace graphimpl
