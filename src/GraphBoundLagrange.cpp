// Arborescence bound: the extension as a spanning arborescence whose degree
// constraints are priced (Lagrangian relaxation), for both kinds of component.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// The arborescence bound (lagrangeBound), for both searches, counts what it
// costs to stay connected. The extension is a path from u through vertices of
// R, perhaps ending with a step out of the component (to a node of its own,
// worth exitAt). With every vertex it leaves out hung from u by an edge worth
// 0, it is a spanning arborescence rooted at u over u, R and that node, in
// which each vertex has at most one edge out, and no vertex but u more edges
// out than edges in from the path. Those two constraints are priced (lam and
// mu, at least 0) instead of imposed: for any prices, the heaviest
// arborescence under the priced weights, plus the sum of lam, is a bound on
// the extension; the prices are then moved toward a lower one along the
// constraints it breaks. Weights are scaled by kLagScale so that the prices
// move in small integer steps; the bound is exact integer arithmetic.
constexpr long long kLagScale = 64;
constexpr long long kLagRange = 1LL << 40;            // larger weights or limits: not tried
constexpr int kLagRounds = 10;                        // per node; the prices carry over to the next
constexpr size_t kLagLargest = 1024;                  // regions larger than this: not tried
constexpr long long kLagCap = kLagRange * kLagScale;  // largest price and price step

constexpr long long kLagRate = 8;  // see lagrangeApplies

// Whether the bound is worth trying against `limit` (kNone: nothing to cut)
// with steps out of the component worth at most `exitBest`: its scaled sums
// stay in range only for weights and limits well inside that of a path's value.
// It is tried while at least one try in kLagRate cuts, otherwise at every
// sixteenth chance, so that its rate stays known: where it seldom cuts, its
// rounds over every edge of the region cost more than the nodes it saves.
// The choice only changes how soon a branch is cut, never what is found.
bool lagrangeApplies(PathData &d, long long limit, long long exitBest) {
  if (limit == kNone || std::abs(limit) >= kLagRange || exitBest >= kLagRange)
    return false;
  const long long n = d.lagTries;
  if (n < 64 || kLagRate * d.lagCuts >= n || (d.lagSeen++ & 15) == 0) {
    d.lagTries++;
    return true;
  }
  return false;
}

// Fills arb.levels[0] with the steps of lagEdges under the current prices, leaving
// out those worth no more than the edge from u (0).
void priceSteps(PathData &d, const int *slot, int exitNode) {
  const long long *lam = d.lam.data(), *mu = d.mu.data();
  std::vector<Arborescence::Edge> &edges = d.arb.levels[0].edges;
  edges.clear();
  for (const PathData::LagEdge &e : d.lagEdges) {
    long long w = e.g - lam[slot[e.from]];
    if (e.from != 0)
      w -= mu[slot[e.from]];
    if (e.to != exitNode)
      w += mu[slot[e.to]];
    if (w > 0)
      edges.push_back({w, e.from, e.to, -1});
  }
}

// Moves the prices of nodes 0 .. n - 1 by a step toward a lower bound, along
// the constraints the arborescence in arb.pick breaks or leaves slack: the
// step is what the bound `raw` still misses `limit` by (both scaled), over the
// squared length of that direction. Returns false when no constraint gives a
// direction. Prices stay within kLagCap, which keeps every sum in range.
bool movePrices(PathData &d, const int *slot, int n, long long raw, long long limit) {
  long long *lam = d.lam.data(), *mu = d.mu.data();
  const size_t nodes = static_cast<size_t>(n) + 1;
  d.lagOut.assign(nodes, 0);
  d.lagIn.assign(nodes, 0);
  int *out = d.lagOut.data(), *in = d.lagIn.data();
  for (size_t t = 1; t < nodes; t++) {
    const int i = d.arb.pick[t];
    if (i >= 0) {
      out[d.arb.levels[0].edges[static_cast<size_t>(i)].from]++;
      in[t] = 1;
    }
  }
  long long norm = 0;
  for (int i = 0; i < n; i++) {
    const long long gl = out[i] - 1, gm = out[i] - in[i];
    if (gl > 0 || lam[slot[i]] > 0)
      norm += gl * gl;
    if (i != 0 && (gm > 0 || mu[slot[i]] > 0))
      norm += gm * gm;
  }
  if (norm == 0)
    return false;
  const long long step = std::clamp((raw - limit * kLagScale) / norm, 1LL, kLagCap);
  for (int i = 0; i < n; i++) {
    long long &l = lam[slot[i]];
    l = std::clamp(l + step * (out[i] - 1), 0LL, kLagCap);
    if (i != 0) {
      long long &m = mu[slot[i]];
      m = std::clamp(m + step * (out[i] - in[i]), 0LL, kLagCap);
    }
  }
  return true;
}

// The bound over nodes 0 (u) .. n - 1 and the node n of the step out, with
// the steps in lagEdges; the prices of node i are lam and mu at slot[i].
// Returns the lowest bound found in at most kLagRounds rounds, stopping as
// soon as it is at most `limit`.
long long lagrangeBound(PathData &d, const int *slot, int n, long long limit) {
  long long best = LLONG_MAX;
  for (int round = 0; round < kLagRounds; round++) {
    priceSteps(d, slot, n);
    long long raw = maxArborescence(d.arb, n + 1);
    for (int i = 0; i < n; i++)
      raw += d.lam[static_cast<size_t>(slot[i])];
    // The bound is raw / kLagScale, rounded down (raw is at least 0).
    best = std::min(best, raw / kLagScale);
    if (best <= limit) {
      d.lagCuts++;
      break;
    }
    if (!movePrices(d, slot, n, raw, limit))
      break;
  }
  return best;
}

}  // namespace

// lagrangeBound for the mask search: u is bit ub, R the bits of `reach`.
long long lagrangeMask(PathData &d, const MaskRegion &r, long long limit) {
  if (!lagrangeApplies(d, limit, r.exitBest))
    return LLONG_MAX;
  const size_t base = r.base;
  const uint64_t reach = r.reach, region = r.region;
  const int ub = r.ub;
  const long long *exitAt = r.exitAt;
  const int *mem = d.members.data() + base;
  int node[kMaskMax];
  int slot[kMaskMax];
  int n = 0;
  node[ub] = n;
  slot[n++] = static_cast<int>(base) + ub;
  for (uint64_t f = reach; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    node[b] = n;
    slot[n++] = static_cast<int>(base) + b;
  }
  const int exitNode = n;  // used only when some step out is worth more than 0
  d.lagEdges.clear();
  for (uint64_t f = region; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t x = static_cast<size_t>(mem[b]);
    for (int k = d.stepStart[x]; k < d.stepStart[x + 1]; k++) {
      const int tb = d.stepBit[static_cast<size_t>(k)];
      if ((reach >> tb & 1) != 0)
        d.lagEdges.push_back({d.stepGain[static_cast<size_t>(k)] * kLagScale, node[b], node[tb]});
    }
    if (exitAt[b] > 0)  // kNone when none
      d.lagEdges.push_back({exitAt[b] * kLagScale, node[b], exitNode});
  }
  return lagrangeBound(d, slot, n, limit);
}

// lagrangeBound for a larger component: u and R are d.region, marked by
// the current stamp, with the steps out in exitMax; LLONG_MAX when not tried (see lagrangeApplies;
// regions of more than kLagLargest vertices).
long long lagrangeRegion(Graph G, int u, long long limit, long long exitBest) {
  PathData &d = G->paths;
  if (d.region.size() > kLagLargest || !lagrangeApplies(d, limit, exitBest))
    return LLONG_MAX;
  d.lagNode.resize(static_cast<size_t>(G->V));
  d.lagSlot.clear();
  for (size_t i = 0; i < d.region.size(); i++) {
    const size_t x = static_cast<size_t>(d.region[i]);
    d.lagNode[x] = static_cast<int>(i);
    d.lagSlot.push_back(static_cast<int>(d.pos[x]));
  }
  const int n = static_cast<int>(d.region.size()), exitNode = n;
  d.lagEdges.clear();
  for (int i = 0; i < n; i++) {
    const size_t x = static_cast<size_t>(d.region[static_cast<size_t>(i)]);
    for (int k = d.stepStart[x]; k < d.stepStart[x + 1]; k++) {
      const int t = d.stepTo[static_cast<size_t>(k)];
      if (t != u && d.mark[static_cast<size_t>(t)] == d.stamp)
        d.lagEdges.push_back(
            {d.stepGain[static_cast<size_t>(k)] * kLagScale, i, d.lagNode[static_cast<size_t>(t)]});
    }
    if (d.exitMax[x] > 0)  // kNone when none
      d.lagEdges.push_back({d.exitMax[x] * kLagScale, i, exitNode});
  }
  return lagrangeBound(d, d.lagSlot.data(), n, limit);
}

}  // namespace graphimpl
