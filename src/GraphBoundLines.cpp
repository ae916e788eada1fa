// Line bound: the extension as pieces of lines (chains of two-way edges)
// joined by the other edges, in a marked region of a larger component.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

constexpr long long kNone = kLowest;  // a state no extension reaches

// The weight of the edge x -> t, kNoEdge if none.
long long edgeWeight(const Successors &adj, size_t x, int t) {
  const auto lo = adj.to.begin() + adj.start[x], hi = adj.to.begin() + adj.start[x + 1];
  const auto it = std::lower_bound(lo, hi, t);
  return it != hi && *it == t ? adj.wt[static_cast<size_t>(it - adj.to.begin())] : kNoEdge;
}

bool lineNeighbours(const LineScratch &l, size_t x, int z) {
  return l.nb[2 * x] == z || l.nb[2 * x + 1] == z;
}

// The states of the scan along a line piece, for a final end not yet
// taken (0) or taken (1): no segment open (`out`), a segment open that runs
// with the scan (`fwd`, entered behind), one that runs against it (`bwd`,
// to be entered ahead).
struct LineStates {
  std::array<long long, 2> out{0, kNone}, fwd{kNone, kNone}, bwd{kNone, kNone};
};

}  // namespace

void buildLines(Graph G) {
  PathData &d = G->paths;
  LineScratch &l = d.lines;
  const Successors &adj = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  l = LineScratch{};
  const size_t count = d.prep.first.size() - 1;
  l.built.assign(count, 0);
  bool any = false;
  for (size_t c = 0; c < count; c++) {
    const bool large = d.prep.first[c + 1] - d.prep.first[c] > kMaskMax;
    const bool marked = gateModes.lines == GateMode::kAlwaysOn ||
                        (gateModes.lines == GateMode::kMeasured && d.lists.runComponent[c] != 0);
    l.built[c] = large && marked ? 1 : 0;
    any = any || l.built[c] != 0;
  }
  if (!any)
    return;  // no room taken where the bound is never tried
  const auto wanted = [&](size_t x) { return l.built[static_cast<size_t>(d.prep.comp[x])] != 0; };
  // Each vertex's partners: the vertices of its component it has edges to
  // and from; a line edge joins two vertices of at most two partners each.
  std::vector<int> partners(V, 0);
  std::vector<std::array<int, 2>> first(V, {-1, -1});
  for (size_t x = 0; x < V; x++) {
    if (!wanted(x))
      continue;
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const int t = adj.to[static_cast<size_t>(k)];
      const size_t st = static_cast<size_t>(t);
      if (d.prep.comp[st] != d.prep.comp[x] || (k > adj.start[x] && adj.to[k - 1] == t) ||
          edgeWeight(adj, st, static_cast<int>(x)) == kNoEdge)
        continue;
      if (partners[x] < 2)
        first[x][static_cast<size_t>(partners[x])] = t;
      partners[x]++;
    }
  }
  l.nb.assign(2 * V, -1);
  l.w.assign(2 * V, kNoEdge);
  for (size_t x = 0; x < V; x++) {
    if (partners[x] > 2)
      continue;
    int slot = 0;
    for (const int t : first[x])
      if (t >= 0 && partners[static_cast<size_t>(t)] <= 2) {
        l.nb[2 * x + static_cast<size_t>(slot)] = t;
        l.w[2 * x + static_cast<size_t>(slot)] = edgeWeight(adj, x, t);
        slot++;
      }
  }
  l.entry.assign(V, kNoEdge);
  l.leaves.assign(V, 0);
  l.done.assign(V, 0);
}

// A simple path is a sequence of segments, each an interval of a line run
// from one end to the other, joined by the other edges (chords). Every
// segment but the first is entered from a chord, into its first vertex,
// and every segment but the last leaves by a chord, from its last; a
// segment's value is its chord in (the edge from u for the first), its
// vertices and the line edges between them. With each chord's two ends
// taken apart, the best choice of disjoint segments, each entered where a
// chord or u's edge enters and left where a chord leaves, but for one,
// where the path ends (or leaves the component), bounds the extension:
// found along each line piece of the region by a scan of three states.
// LLONG_MAX when a line of the region closes on itself.
long long lineBound(Graph G, int u) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  LineScratch &l = d.lines;
  const Successors &adj = G->succ;
  const size_t su = static_cast<size_t>(u);
  const auto inR = [&](size_t z) { return z != su && r.mark[z] == r.stamp; };
  for (const int x : r.region) {
    l.entry[static_cast<size_t>(x)] = kNoEdge;
    l.leaves[static_cast<size_t>(x)] = 0;
    l.done[static_cast<size_t>(x)] = 0;
  }
  // The chords into each vertex of R, from R or u, and out of it, into R.
  for (const int xi : r.region) {
    const size_t x = static_cast<size_t>(xi);
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      if (!inR(t) || (x != su && lineNeighbours(l, t, xi)))
        continue;
      l.entry[t] = std::max(l.entry[t], static_cast<long long>(adj.wt[static_cast<size_t>(k)]));
      if (x != su)
        l.leaves[x] = 1;
    }
  }
  // The line neighbour of x in R other than `from` (-1: none), and the slot it is in.
  const auto onward = [&](size_t x, int from, int &slot) {
    for (slot = 0; slot < 2; slot++) {
      const int z = l.nb[2 * x + static_cast<size_t>(slot)];
      if (z >= 0 && z != from && inR(static_cast<size_t>(z)))
        return z;
    }
    return -1;
  };
  long long total = 0, finalExtra = std::max(0LL, r.exitMax[su]);
  for (size_t i = 1; i < r.region.size(); i++) {
    const int start = r.region[i];
    if (l.done[static_cast<size_t>(start)] != 0)
      continue;
    // Back to one end of the piece.
    int prev = -1, cur = start, slot = 0;
    for (;;) {
      const int next = onward(static_cast<size_t>(cur), prev, slot);
      if (next < 0)
        break;
      if (next == start)
        return LLONG_MAX;  // a ring: left to the other bounds
      prev = cur;
      cur = next;
    }
    // Along it, from that end.
    LineStates s;
    prev = -1;
    long long fw = 0, bw = 0;  // the line edges from the previous vertex and back to it
    for (;;) {
      const size_t x = static_cast<size_t>(cur);
      l.done[x] = 1;
      const long long wt = G->tab[x].wt, in = l.entry[x];
      const long long fin = std::max(0LL, r.exitMax[x]);
      LineStates n;
      for (size_t f = 0; f < 2; f++) {
        long long fwd = kNone, bwd = kNone;
        if (in != kNoEdge && s.out[f] != kNone)
          fwd = s.out[f] + in + wt;  // a segment entered here, running on
        if (prev >= 0 && s.fwd[f] != kNone)
          fwd = std::max(fwd, s.fwd[f] + fw + wt);
        if (prev >= 0 && s.bwd[f] != kNone)
          bwd = s.bwd[f] + bw + wt;
        if (s.out[f] != kNone) {  // a segment left here, to be entered ahead
          if (l.leaves[x] != 0)
            bwd = std::max(bwd, s.out[f] + wt);
          if (f == 0)
            n.bwd[1] = std::max(n.bwd[1], s.out[0] + wt + fin);
        }
        n.fwd[f] = std::max(n.fwd[f], fwd);
        n.bwd[f] = std::max(n.bwd[f], bwd);
        n.out[f] = std::max(n.out[f], s.out[f]);
      }
      for (size_t f = 0; f < 2; f++) {
        // Segments closed here: one running on, left here; one running
        // against the scan, entered here.
        if (n.fwd[f] != kNone) {
          if (l.leaves[x] != 0)
            n.out[f] = std::max(n.out[f], n.fwd[f]);
          if (f == 0)
            n.out[1] = std::max(n.out[1], n.fwd[0] + fin);
        }
        if (in != kNoEdge && n.bwd[f] != kNone)
          n.out[f] = std::max(n.out[f], n.bwd[f] + in);
      }
      s = n;
      const int next = onward(x, prev, slot);
      if (next < 0)
        break;
      fw = l.w[2 * x + static_cast<size_t>(slot)];
      const size_t sn = static_cast<size_t>(next);
      bw = l.w[2 * sn + (l.nb[2 * sn] == cur ? 0 : 1)];
      prev = cur;
      cur = next;
    }
    total += s.out[0];
    if (s.out[1] != kNone)
      finalExtra = std::max(finalExtra, s.out[1] - s.out[0]);
  }
  return total + finalExtra;
}

}  // namespace graphimpl
