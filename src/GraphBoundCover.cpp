// Assignment cover of the mask search: prices on the region's vertices that
// cover every step, and the forest of single ways in over the costs they give.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// A bound for the mask search from the assignment relaxation: every step of
// the extension, from p to t, uses p's only step onwards and t's only way
// in, and is worth at most stepGain (or, leaving the component, w + cap, by
// one step at most). So for any y (by vertex of R and u) and z (by vertex
// of R, and zx for the step out) that are at least 0 and cover every such
// step (y[p] + z[t] at least its worth), their sum is a bound; when no step
// leaves the component the last vertex takes none, and the least y can be
// left out. y starts at three quarters of each vertex's best step (stepAt;
// of the shares tried, the one that cut most in the benchmark families once
// the forest fold uses y); z is then the least that covers, and y again the
// least that covers given z. The cover found is left in y, z and zx.
long long dualBound(const PathData &d, size_t base, uint64_t reach, uint64_t region, bool leaves,
                    const long long *exitAt, const long long *stepAt, long long *y, long long *z,
                    long long &zx) {
  const int *mem = d.members.data() + base;
  // The first y, read where needed rather than stored: every y is written
  // again below before anything reads it. stepAt is at least 0, so the shift
  // is the division by 4.
  auto first = [stepAt](int b) { return (stepAt[b] * 3) >> 2; };
  long long total = 0;
  for (uint64_t f = reach; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t p = base + static_cast<size_t>(b);
    // The edges come heaviest first and y is at least 0, so once an edge's
    // weight alone cannot raise `need`, no later one can.
    long long need = 0;
    for (int i = d.inStart[p]; i < d.inStart[p + 1]; i++) {
      const long long w = d.inGain[static_cast<size_t>(i)];
      if (w <= need)
        break;
      const int from = d.inFrom[static_cast<size_t>(i)];
      if ((region >> from & 1) != 0)
        need = std::max(need, w - first(from));
    }
    z[b] = need;
    total += need;
  }
  zx = 0;
  if (leaves)
    for (uint64_t f = region; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      if (exitAt[b] != kNone)
        zx = std::max(zx, exitAt[b] - first(b));
    }
  total += zx;
  long long least = LLONG_MAX;
  for (uint64_t f = region; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t x = static_cast<size_t>(mem[b]);
    long long need = exitAt[b] == kNone ? 0 : std::max(0LL, exitAt[b] - zx);
    // Steps come by gain, highest first, and z is at least 0: stop at the
    // first whose gain alone cannot raise `need`.
    for (int k = d.stepStart[x]; k < d.stepStart[x + 1]; k++) {
      const long long g = d.stepGain[static_cast<size_t>(k)];
      if (g <= need)
        break;
      const int tb = d.stepBit[static_cast<size_t>(k)];
      if ((reach >> tb & 1) != 0)
        need = std::max(need, g - z[tb]);
    }
    total += need;
    least = std::min(least, need);
    y[b] = need;
  }
  return leaves ? total : total - least;
}

// A bound for the mask search that counts what it costs to get somewhere,
// given for each vertex of R a cost that bounds what entering it adds (see
// entryCost; negative ones included: a vertex worth less than nothing may
// be the way to more). A vertex of R whose only way in from the region is an
// edge from x can be entered only after x, and right after it; and x steps
// to at most one such vertex. These edges make a forest over the region,
// each vertex hanging from its only predecessor (the vertices with more stay
// roots), and the extension enters a subtree of it at u plus roots:
// below[x] is the most that one child of x can bring with what hangs from
// it. A vertex without a step onwards ends the path, so of those only the
// best counts; a step out of the component adds at most exitBest (kNone when
// the costs already cover it). The layers of the region by distance from u
// order the forest: a vertex's only predecessor is one layer closer. For
// each successor of u in `steps`, caps receives the bound for the child that
// steps there. `cost` gives the cost of a vertex by bit; it is asked once
// for each vertex of R.
template <class Cost>
long long forestBound(const uint64_t *pred, uint64_t reach, uint64_t self, uint64_t moving,
                      const uint64_t *layers, int layerCount, long long exitBest, Cost cost,
                      uint64_t steps, long long *caps) {
  const uint64_t region = reach | self;
  long long below[kMaskMax], val[kMaskMax];
  const int ub = std::countr_zero(self);
  below[ub] = 0;
  long long roots = 0, deadEnd = 0;
  for (uint64_t f = reach; f != 0; f &= f - 1)
    below[std::countr_zero(f)] = 0;
  for (int l = layerCount - 1; l >= 0; l--)
    for (uint64_t f = layers[l]; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      val[b] = cost(b) + below[b];
      if ((moving >> b & 1) == 0) {
        deadEnd = std::max(deadEnd, val[b]);
        continue;
      }
      const uint64_t pm = pred[b] & region;
      if ((pm & (pm - 1)) == 0) {
        const int x = std::countr_zero(pm);
        below[x] = std::max(below[x], val[b]);
      } else if (val[b] > 0) {
        roots += val[b];
      }
    }
  // After the step from u to a successor t, the vertices hanging from u are
  // out of reach but t's own subtree is not; a t that ends the path adds
  // nothing more.
  const long long rest = deadEnd + std::max(0LL, exitBest);
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    if ((moving >> b & 1) == 0) {
      caps[b] = 0;
      continue;
    }
    const uint64_t pm = pred[b] & region;
    const long long others = (pm & (pm - 1)) == 0 ? roots : roots - std::max(0LL, val[b]);
    caps[b] = below[b] + others + rest;
  }
  return below[ub] + roots + rest;
}

// Per-vertex costs from the y of a cover (at least 0 over the region): cost
// of t is y[t] plus the most that a step into t is worth beyond the y of the
// vertex it comes from. With them, the value of any extension is at most
// y[u], plus the step out of the component if any (zx), plus the costs of
// the vertices it enters: each step p -> t is worth at most y[p] plus t's
// share, and each vertex takes at most one step. The shares are not raised
// to 0: a vertex that costs to enter may be the only way on, and the forest
// fold decides whether it pays. Gives the cost of the vertex of bit b of R.
long long entryCost(const PathData &d, size_t base, uint64_t region, const long long *y, int b) {
  const size_t p = base + static_cast<size_t>(b);
  // Every vertex of R has a step into it from the region. The edges come
  // heaviest first and y is at least 0: once an edge's weight alone cannot
  // raise the share, no later one can.
  long long share = kNone;
  for (int i = d.inStart[p]; i < d.inStart[p + 1]; i++) {
    const long long w = d.inGain[static_cast<size_t>(i)];
    if (w <= share)
      break;
    const int from = d.inFrom[static_cast<size_t>(i)];
    if ((region >> from & 1) != 0)
      share = std::max(share, w - y[from]);
  }
  return y[b] + share;
}

// The band of dualWorthTrying that a miss of the cheaper bounds falls in:
// kDualBands bands of 1/kDualBands of their bound, the last taking all the
// larger misses.
size_t dualBand(long long bound, long long limit) {
  if (limit <= 0)  // a miss of the whole bound or more; also keeps the product in range
    return kDualBands - 1;
  const long long band = (bound - limit) * kDualBands / bound;
  return static_cast<size_t>(std::min<long long>(band, kDualBands - 1));
}

// Whether to try the dual cover (dualBound, then the forest over its costs)
// when the cheaper bounds came to `bound`, above `limit`. A band of the miss
// is tried while at least one in kDualRate of its tries cuts, otherwise at
// every sixteenth chance, so that its rate stays known: where the cover
// seldom cuts (dense graphs, where each vertex reaches all the others) it
// costs more than the nodes it saves. The choice only changes how soon a
// branch is cut, never what is found.
bool dualWorthTrying(PathData &d, long long bound, long long limit) {
  if (limit == kNone || bound <= 0)
    return false;
  const size_t band = dualBand(bound, limit);
  const long long n = d.dualTries[band];
  if (n < 64 || kDualRate * d.dualCuts[band] >= n || (d.dualSeen[band]++ & 15) == 0) {
    d.dualTries[band]++;
    return true;
  }
  return false;
}

}  // namespace

bool coverBound(PathData &d, const MaskRegion &r, long long limit, long long &best,
                long long *caps) {
  if (!dualWorthTrying(d, best, limit))
    return false;
  const size_t base = r.base;
  const uint64_t reach = r.reach, region = r.region, steps = r.steps, moving = r.moving;
  const int ub = r.ub;
  const size_t band = dualBand(best, limit);
  // Filled over the region (y) and R (z) before they are read; left
  // uninitialised, since clearing them costs more than the cover on small regions.
  long long y[kMaskMax], z[kMaskMax], zx = 0;
  const long long dual =
      dualBound(d, base, reach, region, r.exitBest != kNone, r.exitAt, r.stepAt, y, z, zx);
  best = std::min(best, dual);
  if (best <= limit) {
    d.dualCuts[band]++;
    return true;
  }
  // The cover holds for each child too, less u's share and t's.
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    caps[b] = std::min(caps[b], dual - y[ub] - z[b]);
  }
  // The same y, vertex by vertex, over the forest of single ways in.
  long long forestCaps[kMaskMax];  // filled over R before it is read
  const auto cost = [&d, base, region, &y](int b) { return entryCost(d, base, region, y, b); };
  best = std::min(best, y[ub] + zx +
                            forestBound(d.predMask.data() + base, reach, r.self, moving, r.layers,
                                        r.depth, kNone, cost, steps, forestCaps));
  if (best <= limit) {
    d.dualCuts[band]++;
    return true;
  }
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    if ((moving >> b & 1) != 0)
      caps[b] = std::min(caps[b], y[b] + zx + forestCaps[b]);
    else
      caps[b] = 0;
  }
  return false;
}

}  // namespace graphimpl
