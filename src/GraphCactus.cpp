// Best maximal simple paths on cactus-like graphs: the blocks from one
// depth-first search, the values of entering each cycle at each of its
// vertices in both directions, the two passes over the blocks, and the
// first best path.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <vector>

#include "GraphTree.h"

namespace graphimpl {

namespace {

constexpr long long kNone = LLONG_MIN;  // no arc, no way out: below every path value

size_t at(int i) {
  return static_cast<size_t>(i);
}

// The value of taking an arc of weight `wt` into a vertex of weight `w`,
// with `rest` the best way on from there (kNone: the path ends there).
long long arcValue(int wt, int w, long long rest) {
  return static_cast<long long>(wt) + w + (rest == kNone ? 0 : rest);
}

// The blocks from a depth-first search of the undirected graph. Each edge
// not in the search tree closes a cycle with the tree path it spans; the
// graph is cactus-like exactly when no tree edge is on two such cycles, and
// then the blocks are those cycles and the tree edges on none.
struct Blocks {
  std::vector<int> order;  // every vertex, in the search's preorder
  std::vector<int> up;     // v's Neighbours entry for the vertex it was reached from; -1 at roots
  std::vector<int> cover;  // the cycle holding the tree edge above v; -1: that edge is a block
  // Cycle c: cycleV[cycleStart[c] .. cycleStart[c + 1]), from its vertex
  // nearest the root down the tree; closing[c] is its last vertex's entry
  // for its first.
  std::vector<int> cycleStart, cycleV, closing;
};

// Returns false as soon as a tree edge is on two cycles. O(V + E): before
// that, each tree edge is walked over by one cycle at most.
bool decompose(const SuccessorView &g, const Neighbours &n, Blocks &b) {
  const size_t V = at(g.V);
  b.order.reserve(V);
  b.up.assign(V, -1);
  b.cover.assign(V, -1);
  b.cycleStart.assign(1, 0);
  std::vector<int> depth(V, -1), parent(V, -1), next(n.start.begin(), n.start.end() - 1), stack;
  for (int root = 0; root < g.V; root++) {
    if (depth[at(root)] >= 0)
      continue;
    depth[at(root)] = 0;
    stack.assign(1, root);
    b.order.push_back(root);
    while (!stack.empty()) {
      const int v = stack.back();
      if (next[at(v)] == n.start[at(v) + 1]) {
        stack.pop_back();
        continue;
      }
      const int e = next[at(v)]++;
      const int w = n.to[at(e)];
      if (depth[at(w)] < 0) {
        depth[at(w)] = depth[at(v)] + 1;
        parent[at(w)] = v;
        int back = n.start[at(w)];  // each vertex is reached once: O(E) in all
        while (n.to[at(back)] != v)
          back++;
        b.up[at(w)] = back;
        stack.push_back(w);
        b.order.push_back(w);
      } else if (w != parent[at(v)] && depth[at(w)] < depth[at(v)]) {
        // w is an ancestor of v (an undirected search has no cross edges).
        const int c = static_cast<int>(b.closing.size());
        const size_t first = b.cycleV.size();
        for (int x = v; x != w; x = parent[at(x)]) {
          if (b.cover[at(x)] >= 0)
            return false;
          b.cover[at(x)] = c;
          b.cycleV.push_back(x);
        }
        b.cycleV.push_back(w);
        std::reverse(b.cycleV.begin() + static_cast<std::ptrdiff_t>(first), b.cycleV.end());
        b.closing.push_back(e);
        b.cycleStart.push_back(static_cast<int>(b.cycleV.size()));
      }
    }
  }
  return true;
}

// One cycle, travelled one way round: position k (taken modulo L) is the
// cycle's k-th vertex that way from its first; arc(k) goes from position k
// to k + 1 (-1 where there is none); exit(k) is the best value of leaving
// the cycle at position k (kNone: no arc out of the cycle there).
struct CycleWay {
  const SuccessorView *g;
  const int *v, *next, *prev;
  const long long *exitAt;
  int L;
  bool back;

  [[nodiscard]] int index(int k) const {
    k %= L;
    return back ? (L - k) % L : k;
  }
  [[nodiscard]] int vertex(int k) const { return v[index(k)]; }
  [[nodiscard]] int arc(int k) const { return back ? prev[index(k)] : next[index(k)]; }
  [[nodiscard]] long long exit(int k) const { return exitAt[index(k)]; }
  // What stepping into position k adds: the arc into it and its weight.
  [[nodiscard]] long long gain(int k) const {
    const int a = arc(k - 1);
    return static_cast<long long>(g->wt[a]) + g->vwt[vertex(k)];
  }
  // The best of what the path can still add when it stops going round at
  // position k: leaving the cycle when it can, else ending there, which it
  // may when no arc goes on round (or the next vertex is the entry: `full`).
  [[nodiscard]] long long settle(int k, bool full) const {
    const long long x = exit(k);
    if (x != kNone)
      return x;
    return (full || arc(k) < 0) ? 0 : kNone;
  }
};

// Scratch of cycleValues, kept between cycles.
struct CycleScratch {
  std::vector<long long> prefix, queueVal;
  std::vector<int> run, queue;
};

// Writes to e[i], for each position i, the value of entering the cycle at
// position i and going round this way (kNone where arc(i) is absent): the
// best over the stops j = 1 .. R of the gains up to position i + j plus
// settle there, R being how far the arcs from i go (at most L - 1, when the
// path comes round to the vertex before the entry). The stops short of a
// full round are a window [i + 1, i + min(R, L - 2)] whose ends both move
// right as i does: one sliding-window maximum, O(L) for all entries.
void cycleValues(const CycleWay &c, CycleScratch &s, long long *e) {
  const int L = c.L;
  s.prefix.assign(2 * at(L), 0);
  for (int m = 1; m < 2 * L; m++)
    s.prefix[at(m)] = s.prefix[at(m) - 1] + (c.arc(m - 1) >= 0 ? c.gain(m) : 0);
  s.run.assign(2 * at(L) + 1, 0);
  for (int m = 2 * L - 1; m >= 0; m--)
    s.run[at(m)] = c.arc(m) >= 0 ? std::min(L - 1, s.run[at(m) + 1] + 1) : 0;
  s.queue.clear();
  s.queueVal.clear();
  size_t head = 0;
  int pushed = 0;
  for (int i = 0; i < L; i++) {
    const int R = s.run[at(i)];
    const int hi = i + std::min(R, L - 2);
    while (pushed < hi) {
      pushed++;
      const long long t = c.settle(pushed, false);
      if (t == kNone)
        continue;
      const long long q = s.prefix[at(pushed)] + t;
      while (s.queue.size() > head && s.queueVal.back() <= q) {
        s.queue.pop_back();
        s.queueVal.pop_back();
      }
      s.queue.push_back(pushed);
      s.queueVal.push_back(q);
    }
    while (head < s.queue.size() && s.queue[head] < i + 1)
      head++;
    long long best = head < s.queue.size() ? s.queueVal[head] - s.prefix[at(i)] : kNone;
    if (R == L - 1)
      best = std::max(best, s.prefix[at(i + L - 1)] + c.settle(i + L - 1, true) - s.prefix[at(i)]);
    e[i] = R > 0 ? best : kNone;
  }
}

// The two blocks of best value among the arcs out of a vertex.
struct TopTwo {
  long long first = kNone, second = kNone;
  int firstBlock = -1, secondBlock = -1;

  void add(long long x, int block) {
    if (block == firstBlock) {
      first = std::max(first, x);
    } else if (block == secondBlock) {
      second = std::max(second, x);
      if (second > first) {
        std::swap(first, second);
        std::swap(firstBlock, secondBlock);
      }
    } else if (x > first) {
      second = first;
      secondBlock = firstBlock;
      first = x;
      firstBlock = block;
    } else if (x > second) {
      second = x;
      secondBlock = block;
    }
  }
  [[nodiscard]] long long without(int block) const { return block == firstBlock ? second : first; }
};

// The table's passes over the blocks. Blocks are numbered cycles first
// (0 .. C - 1), then each edge block by C plus its lower end in the tree.
class CactusTable {
 public:
  CactusTable(const SuccessorView &g, const Neighbours &n, const Blocks &b, CactusPaths &out)
      : g_(g), n_(n), b_(b), out_(out), cycles_(static_cast<int>(b.closing.size())) {}

  void run() {
    arcsOfCycles();
    blocksByTop();
    const size_t V = at(g_.V);
    downX_.assign(V, kNone);
    for (size_t i = V; i-- > 0;)
      down(b_.order[i]);
    for (const int v : b_.order)
      up(v);
  }

 private:
  // Each cycle's arcs round it both ways, and each arc's cycle and position.
  void arcsOfCycles() {
    const size_t E = at(g_.start[g_.V]);
    out_.arc.assign(E, kNone);
    out_.best.assign(at(g_.V), 0);
    out_.arcCycle.assign(E, -1);
    out_.arcPos.assign(E, -1);
    out_.cycleStart = b_.cycleStart;
    out_.cycleV = b_.cycleV;
    out_.cycleNext.assign(b_.cycleV.size(), -1);
    out_.cyclePrev.assign(b_.cycleV.size(), -1);
    out_.cycleExit.assign(b_.cycleV.size(), kNone);
    for (int c = 0; c < cycles_; c++) {
      const int first = b_.cycleStart[at(c)], last = b_.cycleStart[at(c) + 1] - 1;
      for (int p = first; p < last; p++) {
        const int e = b_.up[at(b_.cycleV[at(p) + 1])];  // the next vertex's entry for this one
        out_.cycleNext[at(p)] = n_.inArc[at(e)];
        out_.cyclePrev[at(p) + 1] = n_.outArc[at(e)];
      }
      const int e = b_.closing[at(c)];
      out_.cycleNext[at(last)] = n_.outArc[at(e)];
      out_.cyclePrev[at(first)] = n_.inArc[at(e)];
      for (int p = first; p <= last; p++)
        for (const int k : {out_.cycleNext[at(p)], out_.cyclePrev[at(p)]})
          if (k >= 0) {
            out_.arcCycle[at(k)] = c;
            out_.arcPos[at(k)] = p;
          }
    }
  }

  // The blocks hanging below each vertex: kids_[kidStart_[v] .. kidStart_[v + 1]).
  void blocksByTop() {
    const size_t V = at(g_.V);
    kidStart_.assign(V + 1, 0);
    auto eachBlock = [this](auto &&f) {
      for (int c = 0; c < cycles_; c++)
        f(b_.cycleV[at(b_.cycleStart[at(c)])], c);
      for (int x = 0; x < g_.V; x++)
        if (b_.up[at(x)] >= 0 && b_.cover[at(x)] < 0)
          f(n_.to[at(b_.up[at(x)])], cycles_ + x);
    };
    eachBlock([this](int top, int) { kidStart_[at(top) + 1]++; });
    for (size_t v = 0; v < V; v++)
      kidStart_[v + 1] += kidStart_[v];
    kids_.resize(at(kidStart_[V]));
    std::vector<int> fill(kidStart_.begin(), kidStart_.end() - 1);
    eachBlock([this, &fill](int top, int block) { kids_[at(fill[at(top)]++)] = block; });
  }

  // The block of the arc k from u.
  [[nodiscard]] int blockOf(int k, int u) const {
    if (out_.arcCycle[at(k)] >= 0)
      return out_.arcCycle[at(k)];
    const int x = g_.to[k];
    const int upX = b_.up[at(x)];
    return cycles_ + ((upX >= 0 && n_.to[at(upX)] == u) ? x : u);
  }

  CycleWay way(int c, bool back) const {
    const size_t first = at(out_.cycleStart[at(c)]);
    return {&g_,
            out_.cycleV.data() + first,
            out_.cycleNext.data() + first,
            out_.cyclePrev.data() + first,
            out_.cycleExit.data() + first,
            out_.cycleStart[at(c) + 1] - out_.cycleStart[at(c)],
            back};
  }

  // The values of entering cycle c at each position, both ways round, from
  // its exits as they stand, given to the arcs from its first vertex
  // (`firstOnly`) or from all the others. Returns the best arc from the
  // first vertex.
  long long cycleArcs(int c, bool firstOnly) {
    long long best = kNone;
    for (const bool back : {false, true}) {
      const CycleWay w = way(c, back);
      values_.resize(at(w.L));
      cycleValues(w, scratch_, values_.data());
      for (int i = firstOnly ? 0 : 1; i < (firstOnly ? 1 : w.L); i++) {
        const int k = w.arc(i);
        if (k >= 0)
          out_.arc[at(k)] = values_[at(i)];
      }
      if (w.arc(0) >= 0)
        best = std::max(best, values_[0]);
    }
    return best;
  }

  // Leaves first: the arcs from v into the blocks below it, from the best
  // exits of those blocks' other vertices, all of which hang further down.
  void down(int v) {
    for (int i = kidStart_[at(v)]; i < kidStart_[at(v) + 1]; i++) {
      const int block = kids_[at(i)];
      if (block >= cycles_) {
        const int x = block - cycles_;
        const int k = n_.inArc[at(b_.up[at(x)])];
        if (k >= 0) {
          out_.arc[at(k)] = arcValue(g_.wt[k], g_.vwt[x], downX_[at(x)]);
          downX_[at(v)] = std::max(downX_[at(v)], out_.arc[at(k)]);
        }
        continue;
      }
      const int first = out_.cycleStart[at(block)], end = out_.cycleStart[at(block) + 1];
      for (int p = first + 1; p < end; p++)
        out_.cycleExit[at(p)] = downX_[at(out_.cycleV[at(p)])];
      downX_[at(v)] = std::max(downX_[at(v)], cycleArcs(block, true));
    }
  }

  // Roots first: every arc out of v is now known, so its best value and its
  // best exit from each block below it; from those, the arcs from the other
  // vertices of those blocks.
  void up(int v) {
    TopTwo top;
    for (int k = g_.start[v]; k < g_.start[v + 1]; k++)
      if (g_.to[k] != v)
        top.add(out_.arc[at(k)], blockOf(k, v));
    out_.best[at(v)] = arcValue(0, g_.vwt[v], top.first);
    for (int i = kidStart_[at(v)]; i < kidStart_[at(v) + 1]; i++) {
      const int block = kids_[at(i)];
      const long long exitV = top.without(block);
      if (block >= cycles_) {
        const int x = block - cycles_;
        const int k = n_.outArc[at(b_.up[at(x)])];
        if (k >= 0)
          out_.arc[at(k)] = arcValue(g_.wt[k], g_.vwt[v], exitV);
        continue;
      }
      out_.cycleExit[at(out_.cycleStart[at(block)])] = exitV;
      cycleArcs(block, false);
    }
  }

  const SuccessorView &g_;
  const Neighbours &n_;
  const Blocks &b_;
  CactusPaths &out_;
  const int cycles_;
  std::vector<int> kidStart_, kids_;
  std::vector<long long> downX_;  // best arc from each vertex into the blocks below it
  std::vector<long long> values_;
  CycleScratch scratch_;
};

}  // namespace

bool isCactus(const SuccessorView &g) {
  Blocks b;
  return decompose(g, neighbours(g), b);
}

bool cactusPaths(const SuccessorView &g, CactusPaths &out) {
  const Neighbours n = neighbours(g);
  Blocks b;
  if (!decompose(g, n, b))
    return false;
  CactusTable(g, n, b, out).run();
  return true;
}

namespace {

// The path's progress round the cycle it is in: entered at position `entry`
// of `way`, now at position entry + j; rest[j'] is the best the path can
// still add at position entry + j' (j' = 1 .. R).
struct Round {
  CycleWay way{};
  int entry = 0, j = 0;
  std::vector<long long> rest;
};

// Enters cycle c by the arc k from its position p.
void enterCycle(const SuccessorView &g, const CactusPaths &cp, int k, Round &r) {
  const int c = cp.arcCycle[at(k)];
  const int first = cp.cycleStart[at(c)];
  const int L = cp.cycleStart[at(c) + 1] - first;
  const int p = cp.arcPos[at(k)] - first;
  const bool back = cp.cycleNext[at(cp.arcPos[at(k)])] != k;
  r.way = {&g,
           cp.cycleV.data() + first,
           cp.cycleNext.data() + first,
           cp.cyclePrev.data() + first,
           cp.cycleExit.data() + first,
           L,
           back};
  r.entry = back ? (L - p) % L : p;
  r.j = 1;
  int R = 0;
  while (R < L - 1 && r.way.arc(r.entry + R) >= 0)
    R++;
  r.rest.assign(at(R) + 1, kNone);
  for (int j = R; j >= 1; j--) {
    const int m = r.entry + j;
    long long best = r.way.settle(m, j == L - 1);
    if (j < R)
      best = std::max(best, r.way.gain(m + 1) + r.rest[at(j) + 1]);
    r.rest[at(j)] = best;
  }
}

}  // namespace

int cactusPath(const SuccessorView &g, const CactusPaths &cp, int s, long long target, Edge *out) {
  assert(target == cp.best[at(s)]);
  // At each vertex the path must go on when it can, and its first successor
  // (by index) that still reaches the target is the lexically first way:
  // round the cycle it is in, worth what `Round` says, or into another
  // block, worth the arc's value.
  long long rest = target - g.vwt[s];
  int len = 0, from = -1, cycle = -1;
  Round r;
  for (int v = s;;) {
    int next = -1;
    bool along = false;
    for (int k = g.start[v]; k < g.start[v + 1]; k++) {
      if (g.to[k] == v || g.to[k] == from)
        continue;
      along = cycle >= 0 && cp.arcCycle[at(k)] == cycle;
      if (along && r.j == r.way.L - 1)
        continue;  // the entry, at the end of a full round
      const long long val =
          along ? r.way.gain(r.entry + r.j + 1) + r.rest[at(r.j) + 1] : cp.arc[at(k)];
      if (val == rest) {
        next = k;
        break;
      }
    }
    if (next < 0)
      break;
    const int w = g.to[next];
    out[len++] = Edge{v, w, g.wt[next]};
    rest -= static_cast<long long>(g.wt[next]) + g.vwt[w];
    if (along) {
      r.j++;
    } else {
      cycle = cp.arcCycle[at(next)];
      if (cycle >= 0)
        enterCycle(g, cp, next, r);
    }
    from = v;
    v = w;
  }
  assert(rest == 0);
  return len;
}

}  // namespace graphimpl
