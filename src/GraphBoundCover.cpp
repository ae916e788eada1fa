// Assignment cover of the mask search: prices on the region's vertices that
// cover every step, and the forest of single ways in over the costs they give.
// Both scan the edges into a vertex from the region, heaviest first, for the
// largest worth less a price (see inEdgeShare).
#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdint>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// The largest of worth[i] less price(bit[i]) over the entries i of [lo, hi)
// whose bit lies in `mask`, never below `floor`. The entries come by worth,
// highest first, and the prices are at least 0, so once an entry's worth
// alone cannot raise the result, no later one can. Serves both the edges
// into a vertex (inGain, inFrom) and the steps out of one (stepGain, stepBit).
template <class Price>
long long bestOverPrice(const long long *worth, const unsigned char *bit, int lo, int hi,
                        uint64_t mask, long long floor, Price price) {
  long long best = floor;
  for (int i = lo; i < hi; i++) {
    const long long w = worth[i];
    if (w <= best)
      break;
    const int b = bit[i];
    if ((mask >> b & 1) != 0)
      best = std::max(best, w - price(b));
  }
  return best;
}

// bestOverPrice over the edges into the vertex at position `p` from `region`.
template <class Price>
long long inEdgeShare(const StepLists &s, size_t p, uint64_t region, long long floor, Price price) {
  return bestOverPrice(s.inGain.data(), s.inFrom.data(), s.inStart[p], s.inStart[p + 1], region,
                       floor, price);
}

// A bound for the mask search from the assignment relaxation: every step of
// the extension, from p to t, uses p's only step onwards and t's only way
// in, and is worth at most stepGain (or, leaving the component, w + cap, by
// one step at most). So for any y (by vertex of R and u) and z (by vertex
// of R, and zx for the step out) that are at least 0 and cover every such
// step (y[p] + z[t] at least its worth), their sum is a bound; zx may be
// below 0 when the path must leave (`allLeave`: it takes that step exactly
// once). When no step leaves the component the last vertex takes none, and
// the least y can be left out. y starts at a share of each vertex's best step (stepAt; see
// PathTuning::kCoverShareNum); z is then the least that covers, and y again
// the least that covers given z. The cover found is left in y, z and zx.
long long assignmentCover(const PathData &d, size_t base, uint64_t reach, uint64_t region,
                          bool leaves, bool allLeave, const long long *exitAt,
                          const long long *stepAt, long long *y, long long *z, long long &zx) {
  const StepLists &s = d.lists;
  const int *mem = d.prep.members.data() + base;
  // The first y, read where needed rather than stored: every y is written
  // again below before anything reads it. stepAt is at least 0, so the shift
  // is the division.
  auto first = [stepAt](int b) {
    return (stepAt[b] * PathTuning::kCoverShareNum) >> PathTuning::kCoverShareShift;
  };
  long long total = 0;
  for (uint64_t bits = reach; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    assert(stepAt[b] >= 0);
    z[b] = inEdgeShare(s, base + static_cast<size_t>(b), region, 0, first);
    total += z[b];
  }
  // The price of the step out: at least 0 where the path may leave or not,
  // any value where it must leave, once (allLeave).
  zx = allLeave ? LLONG_MIN : 0;
  if (leaves)
    for (uint64_t bits = region; bits != 0; bits &= bits - 1) {
      const int b = std::countr_zero(bits);
      if (exitAt[b] != kNoExit)
        zx = std::max(zx, exitAt[b] - first(b));
    }
  assert(zx != LLONG_MIN);
  total += zx;
  long long least = LLONG_MAX;
  for (uint64_t bits = region; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    const size_t x = static_cast<size_t>(mem[b]);
    // The least price that covers x's steps into R, given z.
    const long long price = bestOverPrice(
        s.stepGain.data(), s.stepBit.data(), s.stepStart[x], s.stepStart[x + 1], reach,
        exitAt[b] == kNoExit ? 0 : std::max(0LL, exitAt[b] - zx), [z](int tb) { return z[tb]; });
    total += price;
    least = std::min(least, price);
    y[b] = price;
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
// best counts; a step out of the component adds at most exitBest (kNoExit when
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
  const int uBit = std::countr_zero(self);
  below[uBit] = 0;
  long long roots = 0, deadEnd = 0;
  for (uint64_t bits = reach; bits != 0; bits &= bits - 1)
    below[std::countr_zero(bits)] = 0;
  for (int l = layerCount - 1; l >= 0; l--)
    for (uint64_t bits = layers[l]; bits != 0; bits &= bits - 1) {
      const int b = std::countr_zero(bits);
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
  for (uint64_t bits = steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    if ((moving >> b & 1) == 0) {
      caps[b] = 0;
      continue;
    }
    const uint64_t pm = pred[b] & region;
    const long long others = (pm & (pm - 1)) == 0 ? roots : roots - std::max(0LL, val[b]);
    caps[b] = below[b] + others + rest;
  }
  return below[uBit] + roots + rest;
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
  // Every vertex of R has a step into it from the region, so the share is
  // raised above kNoEdge.
  const long long share = inEdgeShare(d.lists, base + static_cast<size_t>(b), region, kNoEdge,
                                      [y](int from) { return y[from]; });
  assert(share != kNoEdge);
  return y[b] + share;
}

// The band of the cover's gate that a miss of the cheaper bounds falls in:
// kCoverBands bands of 1/kCoverBands of their bound, the last taking all
// the larger misses. REQUIRES: bound > 0 and bound > limit.
size_t coverBand(long long bound, long long limit) {
  constexpr int kBands = PathTuning::kCoverBands;
  assert(bound > 0 && bound > limit);
  if (limit <= 0)  // a miss of the whole bound or more; also keeps the product in range
    return kBands - 1;
  const long long band = (bound - limit) * kBands / bound;
  return static_cast<size_t>(std::min<long long>(band, kBands - 1));
}

}  // namespace

bool coverBound(PathData &d, const MaskRegion &r, long long limit, long long &best,
                long long *caps) {
  // Where the cover seldom cuts (dense graphs, where each vertex reaches all
  // the others) it costs more than the nodes it saves: its gate, by band.
  if (limit == kNoLimit || best <= 0)
    return false;
  Throttle &gate = d.throttles.cover[coverBand(best, limit)];
  if (!gate.admit(PathTuning::kCoverGate, gateModes.cover))
    return false;
  const size_t base = r.base;
  const uint64_t reach = r.reach, region = r.region, steps = r.steps, moving = r.moving;
  const int uBit = r.uBit;
  // Filled over the region (y) and R (z) before they are read; left
  // uninitialised, since clearing them costs more than the cover on small regions.
  long long y[kMaskMax], z[kMaskMax], zx = 0;
  const long long cover = assignmentCover(d, base, reach, region, r.exitBest != kNoExit, r.allLeave,
                                          r.exitAt, r.stepAt, y, z, zx);
  best = std::min(best, cover);
  if (best <= limit) {
    gate.cut();
    return true;
  }
  // The cover holds for each child too, less u's share and t's.
  for (uint64_t bits = steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    caps[b] = std::min(caps[b], cover - y[uBit] - z[b]);
  }
  // The same y, vertex by vertex, over the forest of single ways in.
  long long forestCaps[kMaskMax];  // filled over R before it is read
  const auto cost = [&d, base, region, &y](int b) { return entryCost(d, base, region, y, b); };
  best = std::min(best, y[uBit] + zx +
                            forestBound(d.lists.predMask.data() + base, reach, r.self, moving,
                                        r.layers, r.depth, kNoExit, cost, steps, forestCaps));
  if (best <= limit) {
    gate.cut();
    return true;
  }
  for (uint64_t bits = steps; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    if ((moving >> b & 1) != 0)
      caps[b] = std::min(caps[b], y[b] + zx + forestCaps[b]);
    else
      caps[b] = 0;
  }
  return false;
}

}  // namespace graphimpl
