// Extension sums: the bounds every node of the search tries, from the
// vertices its path can still reach, in bit masks or in a marked region.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// Bounds for the children of a node that did not cut, from two covers of
// its region's steps: each vertex entered at most at its gain (plus one step
// out of the component), or each vertex of the region left by at most its
// best step (`outRest`: that sum less u's own step). Either cover still
// holds for the child that steps from u to t, with t's share taken off: what
// follows that step is worth at most the cover less t's gain, or at most
// outRest. A child whose step plus this cannot beat the best is skipped
// before its region is built. `gainSum` is the sum of gainAt over R.
void childCaps(long long gainSum, uint64_t steps, long long exitBest, long long outRest,
               const long long *gainAt, long long *caps) {
  const long long in = std::max(0LL, exitBest) + gainSum;
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    caps[b] = std::min(outRest, in - gainAt[b]);
  }
}

// extensionBound for a vertex of a component of at most kMaskMax vertices:
// the same two sums, from bit masks, then dualBound and chainBound if need
// be. The region is a closure of successor masks; a vertex's best step into
// the region is the first of its successors by promise that lies there, and
// the in-max of a region vertex the first of its incoming edges by weight
// that comes from the region or u.
// One pass per bound over the region, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long extensionBoundMask(Graph G, int u, long long limit, uint64_t endIn) {
  const PathData &d = G->paths;
  const size_t su = static_cast<size_t>(u);
  const size_t base = static_cast<size_t>(d.first[static_cast<size_t>(d.comp[su])]);
  const int *mem = d.members.data() + base;
  const uint64_t *succ = d.succMask.data() + base;
  const int ub = std::countr_zero(d.bit[su]);
  const uint64_t avail = ~d.onPath[static_cast<size_t>(d.comp[su])];
  // Filled as the bounds go; the costlier ones read it whole.
  MaskRegion r;  // NOLINT(cppcoreguidelines-pro-type-member-init): filled before read
  uint64_t reach = succ[ub] & avail, frontier = reach;
  uint64_t *layers = r.layers;  // the region by distance from u
  int depth = 0;
  while (frontier != 0) {
    layers[depth++] = frontier;
    uint64_t next = 0;
    for (uint64_t f = frontier; f != 0; f &= f - 1)
      next |= succ[std::countr_zero(f)];
    frontier = next & avail & ~reach;
    reach |= frontier;
  }
  // A vertex the path must still visit is out of reach: nothing here beats the limit.
  if ((d.need[static_cast<size_t>(d.comp[su])] & ~reach & avail) != 0)
    return limit;
  const uint64_t region = reach | d.bit[su];
  // Nor when none of the vertices where the path may still end lies in endIn.
  if ((endIn & region) == 0)
    return limit;
  long long exitBest = kNone;
  long long outSum = 0;
  long long minStep = LLONG_MAX;
  uint64_t moving = 0;           // region vertices with a step onwards
  long long *exitAt = r.exitAt;  // best step out of the component, by bit
  long long *gainAt = r.gainAt;  // largest positive gain of entering, by bit
  long long *stepAt = r.stepAt;  // best step onwards, at least 0, by bit
  for (uint64_t f = region; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t x = static_cast<size_t>(mem[b]);
    long long step = 0;
    exitAt[b] = kNone;
    bool moves = false;
    // A path that must end at a vertex of endIn never leaves the component.
    const int exits = endIn == ~uint64_t{0} ? d.exitStart[x + 1] : d.exitStart[x];
    for (int k = d.exitStart[x]; k < exits; k++) {
      const long long gone = d.exitW[static_cast<size_t>(k)] +
                             d.cap[static_cast<size_t>(d.exitTo[static_cast<size_t>(k)])];
      exitBest = std::max(exitBest, gone);
      exitAt[b] = std::max(exitAt[b], gone);
      step = std::max(step, gone);
      moves = true;
    }
    if ((succ[b] & reach) != 0) {
      moves = true;
      for (int k = d.stepStart[x];; k++)
        if ((reach >> d.stepBit[static_cast<size_t>(k)] & 1) != 0) {
          step = std::max(step, d.stepGain[static_cast<size_t>(k)]);
          break;
        }
    }
    if (moves)
      moving |= f & (~f + 1);
    stepAt[b] = step;
    outSum += step;
    minStep = std::min(minStep, step);
  }
  if (exitBest == kNone)
    outSum -= minStep;
  if (outSum <= limit)  // cut already: the in-edge sum cannot change that
    return outSum;
  long long sum = 0, deadEnd = kNone, gainSum = 0;
  for (uint64_t f = reach; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t p = base + static_cast<size_t>(b);
    long long g = kNone;  // every vertex of R has an edge into it from the region
    for (int i = d.inStart[p];; i++)
      if ((region >> d.inFrom[static_cast<size_t>(i)] & 1) != 0) {
        g = d.inGain[static_cast<size_t>(i)];
        break;
      }
    gainAt[b] = std::max(g, 0LL);
    gainSum += gainAt[b];
    // Clamped unless every other vertex of the region has an edge to t.
    if (exitBest != kNone || (region & ~(f & (~f + 1)) & ~d.predMask[p]) != 0)
      g = std::max(g, 0LL);
    if ((moving & f & (~f + 1)) != 0)
      sum += g;
    else
      deadEnd = std::max(deadEnd, g);
  }
  if (deadEnd != kNone)
    sum += deadEnd;
  if (exitBest > 0)
    sum += exitBest;
  long long best = std::min(sum, outSum);
  if (best <= limit)
    return best;
  PathData &m = G->paths;
  const uint64_t steps = succ[ub] & reach;
  long long caps[kMaskMax];
  childCaps(gainSum, steps, exitBest, outSum - stepAt[ub], gainAt, caps);
  r.base = base;
  r.reach = reach;
  r.region = region;
  r.self = d.bit[su];
  r.ub = ub;
  r.moving = moving;
  r.steps = steps;
  r.depth = depth;
  r.exitBest = exitBest;
  // The assignment cover: a bound of its own, and per-vertex costs for the forest.
  if (coverBound(m, r, limit, best, caps))
    return best;
  // The arborescence bound, the strongest and costliest; its weights are
  // scaled, so it is left to the others on graphs with weights near the
  // range of a path's value.
  best = std::min(best, lagrangeMask(m, r, limit));
  if (best <= limit)
    return best;
  if (limit != kNone && chainWorthTrying(m)) {
    long long chainAt[kMaskMax];
    best = std::min(best, chainBound(succ, reach, d.bit[su], exitAt, gainAt, chainAt));
    if (best <= limit) {
      m.chainCuts++;
      return best;
    }
    // A child that steps to t goes on within the pieces from t's on.
    for (uint64_t f = steps; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      caps[b] = std::min(caps[b], chainAt[b] - gainAt[b]);
    }
  }
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    m.childCap[static_cast<size_t>(mem[b])] = caps[b];
  }
  return best;
}

}  // namespace

namespace {

// The children's bounds for extensionBound, as childCaps gives them for the
// mask search, from the region and in-maxima it has just built.
void regionChildCaps(Graph G, int u, long long exitBest, long long outRest) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const int cu = d.comp[static_cast<size_t>(u)];
  long long in = std::max(0LL, exitBest);
  for (size_t i = 1; i < d.region.size(); i++) {
    const size_t t = static_cast<size_t>(d.region[i]);
    in += std::max(0LL, G->tab[t].wt + d.inMax[t]);
  }
  for (int k = adj.start[static_cast<size_t>(u)]; k < adj.start[static_cast<size_t>(u) + 1]; k++) {
    const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
    if (d.comp[t] == cu && d.visited[t] == 0)
      d.childCap[t] = std::min(outRest, in - std::max(0LL, G->tab[t].wt + d.inMax[t]));
  }
}

}  // namespace

long long extensionBound(Graph G, int u, long long limit, uint64_t endIn) {
  PathData &d = G->paths;
  if (d.bit[static_cast<size_t>(u)] != 0)
    return extensionBoundMask(G, u, limit, endIn);
  const Successors &adj = G->succ;
  const int cu = d.comp[static_cast<size_t>(u)];
  if (++d.stamp == 0) {
    std::fill(d.mark.begin(), d.mark.end(), 0u);
    d.stamp = 1;
  }
  d.region.clear();
  d.region.push_back(u);
  d.mark[static_cast<size_t>(u)] = d.stamp;
  for (size_t i = 0; i < d.region.size(); i++) {
    const size_t x = static_cast<size_t>(d.region[i]);
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      if (d.comp[t] == cu && d.visited[t] == 0 && d.mark[t] != d.stamp) {
        d.mark[t] = d.stamp;
        d.inMax[t] = kNone;
        d.inCount[t] = 0;
        d.region.push_back(static_cast<int>(t));
      }
    }
  }
  long long exitBest = kNone;
  long long outSum = 0;  // u and each vertex of R take at most one step onwards
  long long minStep = LLONG_MAX, stepU = 0;
  for (int x : d.region) {
    long long step = 0, gone = kNone;
    unsigned char moves = 0;
    for (int k = adj.start[static_cast<size_t>(x)]; k < adj.start[static_cast<size_t>(x) + 1];
         k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      const long long w = adj.wt[static_cast<size_t>(k)];
      if (d.comp[t] != cu) {
        gone = std::max(gone, w + d.cap[t]);
        moves = 1;
      } else if (static_cast<int>(t) != u && d.mark[t] == d.stamp) {
        d.inMax[t] = std::max(d.inMax[t], w);
        d.inCount[t]++;
        step = std::max(step, w + G->tab[t].wt);
        moves = 1;
      }
    }
    exitBest = std::max(exitBest, gone);
    step = std::max(step, gone);
    d.exitMax[static_cast<size_t>(x)] = gone;
    d.moves[static_cast<size_t>(x)] = moves;
    if (x == u)
      stepU = step;
    outSum += step;
    minStep = std::min(minStep, step);
  }
  // Unless the path leaves the component, its last vertex takes no step.
  if (exitBest == kNone)
    outSum -= minStep;
  const int others = static_cast<int>(d.region.size()) - 1;
  // A vertex of R without a step onwards ends the path: of those, at most one
  // is entered.
  long long sum = 0, deadEnd = kNone;
  for (size_t i = 1; i < d.region.size(); i++) {
    const size_t t = static_cast<size_t>(d.region[i]);
    long long g = G->tab[t].wt + d.inMax[t];
    if (exitBest != kNone || d.inCount[t] != others)
      g = std::max(g, 0LL);
    if (d.moves[t] != 0)
      sum += g;
    else
      deadEnd = std::max(deadEnd, g);
  }
  if (deadEnd != kNone)
    sum += deadEnd;
  if (exitBest > 0)
    sum += exitBest;
  long long best = std::min(sum, outSum);
  if (best > limit)
    best = std::min(best, lagrangeRegion(G, u, limit, exitBest));
  regionChildCaps(G, u, exitBest, outSum - stepU);
  return best;
}

}  // namespace graphimpl
