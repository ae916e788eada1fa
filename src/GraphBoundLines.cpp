// Line bound: the extension as pieces of lines (chains of two-way edges)
// joined by the other edges, in a marked region of a larger component.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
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

// The states of the scan along a line piece, for the path's final end not
// yet taken (0) or taken (1): no segment open, the last vertex on one or
// none before it (`out`) or off them (`skip`), or the final end just taken
// there, which a maximal path leaves only where every line neighbour is on
// it, so that the next vertex must be on a segment (`owe`); a segment open
// that runs with the scan (`fwd`, entered behind), or one that runs
// against it (`bwd`, to be entered ahead, x on it).
struct LineStates {
  std::array<long long, 2> out{0, kNone}, skip{kNone, kNone}, fwd{kNone, kNone}, bwd{kNone, kNone};
  long long owe = kNone;
};

void raise(long long &at, long long v) {
  at = std::max(at, v);
}

long long plus(long long a, long long b) {
  return a == kNone || b == kNone ? kNone : a + b;
}

// No segment open, whatever came last: where a piece ends, and where the
// segment from u is joined to what lies beside it (`owed` counted too).
std::array<long long, 2> settled(const LineStates &s, bool owed) {
  return {std::max(s.out[0], s.skip[0]), std::max({s.out[1], s.skip[1], owed ? s.owe : kNone})};
}

// The states after the scan enters x, from those before it, `s`: x off
// every segment, or on one, entered or left at x or passed along the line
// (by the edge from the vertex before, `fw`, or back to it, `bw`; kNoEdge
// at the piece's first vertex). `in` is the best chord into x from R
// (kNoEdge: none), `leaves` whether a chord leaves it into R, `exit` its
// best step out of the component (kNoExit: none, when a path that ends
// there ends at a dead end: every line neighbour on it), `last` whether x
// is the last vertex of the scan. Inlined into both scans: called, it took
// smallworld (path_families) 120 0.084 s against 0.074 s, 195 seed 2 5.05 s
// against 4.40 s.
[[gnu::always_inline]] inline LineStates lineStep(const LineStates &s, long long wt, long long in,
                                                  bool leaves, long long exit, bool last,
                                                  long long fw, long long bw) {
  LineStates n;
  std::array<long long, 2> carried{kNone, kNone};  // the open segments run on to x
  for (size_t f = 0; f < 2; f++) {
    n.skip[f] = std::max(s.out[f], s.skip[f]);
    const long long start = f == 0 ? n.skip[0] : std::max(n.skip[1], s.owe);
    if (in != kNoEdge)
      raise(n.fwd[f], plus(start, in + wt));  // entered here, running on
    if (leaves)
      raise(n.bwd[f], plus(start, wt));  // left here, to be entered ahead
    if (fw != kNoEdge)
      carried[f] = plus(s.fwd[f], fw + wt);
    raise(n.fwd[f], carried[f]);
    if (bw != kNoEdge)
      raise(n.bwd[f], plus(s.bwd[f], bw + wt));
  }
  // Segments closed here: one running on, left here; one running against
  // the scan, entered here.
  for (size_t f = 0; f < 2; f++) {
    if (leaves)
      raise(n.out[f], n.fwd[f]);
    if (in != kNoEdge)
      raise(n.out[f], plus(n.bwd[f], in));
  }
  // The path's final end here.
  if (exit != kNoExit) {  // it leaves the component
    raise(n.out[1], plus(n.fwd[0], exit));
    raise(n.bwd[1], plus(n.skip[0], wt + exit));
  } else {  // a dead end: the line neighbours before and after x on the path
    long long ends = carried[0];
    if (in != kNoEdge)
      raise(ends, plus(s.out[0], in + wt));  // a segment of x alone
    raise(last ? n.out[1] : n.owe, ends);
    raise(n.bwd[1], plus(s.out[0], wt));  // the segment runs on ahead
  }
  return n;
}

// The best of two parts taken together, by whether the final end is taken.
std::array<long long, 2> joined(const std::array<long long, 2> &a,
                                const std::array<long long, 2> &b) {
  std::array<long long, 2> j{kNone, kNone};
  if (a[0] != kNone && b[0] != kNone)
    j[0] = a[0] + b[0];
  if (a[0] != kNone && b[1] != kNone)
    raise(j[1], a[0] + b[1]);
  if (a[1] != kNone && b[0] != kNone)
    raise(j[1], a[1] + b[0]);
  return j;
}

// The line neighbour of x in R other than `from` (-1: none), and its slot.
int onward(const LineScratch &l, const RegionScratch &r, size_t su, size_t x, int from, int &slot) {
  for (slot = 0; slot < 2; slot++) {
    const int z = l.nb[2 * x + static_cast<size_t>(slot)];
    if (z >= 0 && z != from && static_cast<size_t>(z) != su &&
        r.mark[static_cast<size_t>(z)] == r.stamp)
      return z;
  }
  return -1;
}

// The chords into each vertex of R from R, and whether one leaves it into
// R; the steps of u into R kept apart (LineScratch::steps), their ends
// marked (done 2) for their pieces to be scanned both ways.
void markChords(Graph G, size_t su) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  LineScratch &l = d.lines;
  const Successors &adj = G->succ;
  for (const int x : r.region) {
    l.entry[static_cast<size_t>(x)] = kNoEdge;
    l.leaves[static_cast<size_t>(x)] = 0;
    l.done[static_cast<size_t>(x)] = 0;
  }
  l.steps.clear();
  for (const int xi : r.region) {
    const size_t x = static_cast<size_t>(xi);
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      const long long w = adj.wt[static_cast<size_t>(k)];
      if (t == su || r.mark[t] != r.stamp)
        continue;
      if (x == su) {
        l.steps.push_back({w, kNone, static_cast<int>(t)});
        l.done[t] = 2;
      } else if (!lineNeighbours(l, t, xi)) {
        raise(l.entry[t], w);
        l.leaves[x] = 1;
      }
    }
  }
}

// Scans the line piece of `start` from one end, appending its vertices to
// LineScratch::order with the states after each; `out` receives the
// states at its end, `stepped` whether a step of u enters it. Returns
// false when the piece closes on itself (a ring).
bool scanPiece(Graph G, size_t su, int start, std::array<long long, 2> &out, bool &stepped) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  LineScratch &l = d.lines;
  int prev = -1, cur = start, slot = 0;
  for (;;) {  // back to one end
    const int next = onward(l, r, su, static_cast<size_t>(cur), prev, slot);
    if (next < 0)
      break;
    if (next == start)
      return false;
    prev = cur;
    cur = next;
  }
  stepped = false;
  LineStates s;
  prev = -1;
  long long fw = kNoEdge, bw = kNoEdge;  // the line edges from the vertex before and back to it
  for (;;) {
    const size_t x = static_cast<size_t>(cur);
    stepped = stepped || l.done[x] == 2;
    l.done[x] = 1;
    const int next = onward(l, r, su, x, prev, slot);
    s = lineStep(s, G->tab[x].wt, l.entry[x], l.leaves[x] != 0, r.exitMax[x], next < 0, fw, bw);
    l.order.push_back({cur, fw, bw, settled(s, true), s.bwd});
    if (next < 0)
      break;
    fw = l.w[2 * x + static_cast<size_t>(slot)];
    const size_t sn = static_cast<size_t>(next);
    bw = l.w[2 * sn + (l.nb[2 * sn] == cur ? 0 : 1)];
    prev = cur;
    cur = next;
  }
  out = settled(s, false);
  return true;
}

// What the piece adds with the segment from u entered at its vertex of
// order entry o, by step `w`: what lies before o (`before`, the first
// scan's states) joined to the segment running against that scan (`on`,
// the second scan's bwd, o on it), or the segment running with it (o's
// own bwd) joined to what lies after o (`after`, the second scan's);
// `otherExtra` what the final end adds in another piece.
long long throughStep(const LineOrder &o, long long w, const std::array<long long, 2> &before,
                      const std::array<long long, 2> &on, const std::array<long long, 2> &after,
                      long long otherExtra) {
  std::array<long long, 2> fromU{kNone, kNone}, backU{kNone, kNone};
  for (size_t f = 0; f < 2; f++) {
    if (on[f] != kNone)
      fromU[f] = on[f] + w;
    if (o.bwd[f] != kNone)
      backU[f] = o.bwd[f] + w;
  }
  const std::array<long long, 2> a = joined(before, fromU), b = joined(backU, after);
  long long v = kNone;
  for (const std::array<long long, 2> &j : {a, b}) {
    raise(v, plus(j[0], otherExtra));
    raise(v, j[1]);
  }
  return v;
}

// The second scan of the piece at [lo, hi) of LineScratch::order, the
// other way: sets the value of each step of u into it, with `others` what
// the other pieces add without the final end.
void stepValues(Graph G, size_t lo, size_t hi, long long others, long long otherExtra) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  LineScratch &l = d.lines;
  LineStates s;
  for (size_t i = hi; i-- > lo;) {
    const LineOrder &o = l.order[i];
    const size_t x = static_cast<size_t>(o.v);
    // Against the first scan: the edges from the vertex before (this scan's way) and back to it.
    const long long fw = i + 1 < hi ? l.order[i + 1].bw : kNoEdge;
    const long long bw = i + 1 < hi ? l.order[i + 1].fw : kNoEdge;
    const std::array<long long, 2> after = settled(s, true);
    s = lineStep(s, G->tab[x].wt, l.entry[x], l.leaves[x] != 0, r.exitMax[x], i == lo, fw, bw);
    const std::array<long long, 2> before =
        i > lo ? l.order[i - 1].out : std::array<long long, 2>{0, kNone};
    for (LineStep &st : l.steps) {
      if (st.t != o.v)
        continue;
      const long long v = throughStep(o, st.w, before, s.bwd, after, otherExtra);
      st.value = v == kNone ? kNone : others + v;
    }
  }
}

// The two largest gains of taking the final end in one piece, the first's piece with it.
struct FinalGains {
  long long top = kNone, second = kNone;
  size_t piece = SIZE_MAX;
  void add(long long gain, size_t p) {
    if (gain > top) {
      second = top;
      top = gain;
      piece = p;
    } else {
      raise(second, gain);
    }
  }
  // The largest in a piece other than p (kNone: none can hold the final end).
  long long besides(size_t p) const { return p == piece ? second : top; }
};

// Whether component c gets lines: as measured, from kLineMaskMin vertices
// when marked for the run bound; forced on, every component, those of the
// mask search too.
bool linesWanted(const PathData &d, size_t c) {
  if (gateModes.lines != GateMode::kMeasured)
    return gateModes.lines == GateMode::kAlwaysOn;
  return d.prep.first[c + 1] - d.prep.first[c] >= PathTuning::kLineMaskMin &&
         d.lists.runComponent[c] != 0;
}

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
    l.built[c] = linesWanted(d, c) ? 1 : 0;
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
// from one end to the other, joined by the other edges (chords). The first
// segment is entered from u; every other one is entered from a chord, into
// its first vertex, and every segment but the last leaves by a chord, from
// its last; a segment's value is its edge in, its vertices and the line
// edges between them. With each chord's two ends taken apart, the best
// choice of disjoint segments, one entered by u's edge, the others where a
// chord from R enters, each left where a chord leaves into R but for one,
// where the path ends, bounds the extension. A maximal path ends where it
// leaves the component (by the best step out from there), or at a dead
// end, whose line neighbours are all on it (its chords are not looked at);
// it ends at u only by leaving there, or when u has no step into R.
// Found along each line piece of the region by a scan of three states, and
// for a piece holding a step of u, by a second scan the other way: the
// two meet at the step's end t, which gives the best choice whose segment
// from u is entered at t, and so t's child bound.
long long lineBound(Graph G, int u) {
  PathData &d = G->paths;
  const RegionScratch &r = d.region;
  LineScratch &l = d.lines;
  const size_t su = static_cast<size_t>(u);
  markChords(G, su);
  // Over the pieces: the sum of their best without the final end, and the
  // gains of taking it in one of them.
  long long sum = 0;
  FinalGains gains;
  l.pieceStart.clear();
  l.order.clear();
  l.pieceOut.clear();
  for (size_t i = 1; i < r.region.size(); i++) {
    const int start = r.region[i];
    if (l.done[static_cast<size_t>(start)] == 1)
      continue;
    const size_t first = l.order.size();
    std::array<long long, 2> out{};
    bool stepped = false;
    if (!scanPiece(G, su, start, out, stepped))
      return LLONG_MAX;  // a ring: left to the other bounds
    l.pieceOut.push_back(out);
    l.pieceStart.push_back(stepped ? first : SIZE_MAX);
    l.pieceStart.push_back(l.order.size());
    sum += out[0];
    gains.add(out[1] == kNone ? kNone : out[1] - out[0], l.pieceOut.size() - 1);
  }
  // No segment from u: the path leaves the component at u, or ends there
  // when it has no step into R.
  long long best = r.exitMax[su] != kNoExit ? r.exitMax[su] : l.steps.empty() ? 0 : kNone;
  for (size_t p = 0; p < l.pieceOut.size(); p++)
    if (l.pieceStart[2 * p] != SIZE_MAX)
      stepValues(G, l.pieceStart[2 * p], l.pieceStart[2 * p + 1], sum - l.pieceOut[p][0],
                 gains.besides(p));
  for (const LineStep &st : l.steps)
    raise(best, st.value);
  return best;
}

long long lineBoundMask(Graph G, int u, const MaskRegion &m, long long *caps) {
  PathData &d = G->paths;
  RegionScratch &r = d.region;
  const int *mem = d.prep.members.data() + m.base;
  r.start(u);
  r.exitMax[static_cast<size_t>(u)] = m.exitAt[m.uBit];
  for (uint64_t bits = m.reach; bits != 0; bits &= bits - 1) {
    const int b = std::countr_zero(bits);
    const size_t x = static_cast<size_t>(mem[b]);
    r.region.push_back(mem[b]);
    r.mark[x] = r.stamp;
    r.exitMax[x] = m.exitAt[b];
  }
  const long long bound = lineBound(G, u);
  if (bound == LLONG_MAX)
    return bound;
  for (const LineStep &st : d.lines.steps) {
    const size_t t = static_cast<size_t>(st.t);
    const int b = std::countr_zero(d.lists.bit[t]);
    caps[b] = std::min(caps[b], st.value == kNone ? kLowest : st.value - st.w - G->tab[t].wt);
  }
  return bound;
}

void lineChildCaps(Graph G) {
  PathData &d = G->paths;
  for (const LineStep &st : d.lines.steps) {
    const size_t t = static_cast<size_t>(st.t);
    long long &at = d.caps.at[t];
    // No extension through t: any cap holds; the lowest the search reads.
    at = st.value == kNone ? std::min(at, kLowest) : std::min(at, st.value - st.w - G->tab[t].wt);
  }
}

}  // namespace graphimpl
