// Best maximal simple paths on forests: the underlying undirected graph, a
// rooting of each of its trees, and the two passes over the arcs.
#include "GraphTree.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <vector>

namespace graphimpl {

namespace {

constexpr long long kNone = LLONG_MIN;  // no arc: below every path value

// The arcs into each vertex, by increasing source: a counting sort of the
// arcs taken in source order, O(V + E). Self edges are left out.
struct ArcsIn {
  std::vector<int> start, from, arc;  // vertex v's: from[start[v] .. start[v + 1]), arc beside
};

ArcsIn arcsIn(const SuccessorView &g) {
  const size_t V = static_cast<size_t>(g.V);
  ArcsIn in;
  in.start.assign(V + 1, 0);
  for (int u = 0; u < g.V; u++)
    for (int k = g.start[u]; k < g.start[u + 1]; k++)
      if (g.to[k] != u)
        in.start[static_cast<size_t>(g.to[k]) + 1]++;
  for (size_t v = 0; v < V; v++)
    in.start[v + 1] += in.start[v];
  in.from.resize(static_cast<size_t>(in.start[V]));
  in.arc.resize(in.from.size());
  std::vector<int> fill(in.start.begin(), in.start.end() - 1);
  for (int u = 0; u < g.V; u++)
    for (int k = g.start[u]; k < g.start[u + 1]; k++)
      if (g.to[k] != u) {
        const size_t at = static_cast<size_t>(fill[static_cast<size_t>(g.to[k])]++);
        in.from[at] = u;
        in.arc[at] = k;
      }
  return in;
}

}  // namespace

// Each vertex's arcs out merged with its arcs in, both by increasing
// neighbour; an antiparallel pair meets in one entry.
Neighbours neighbours(const SuccessorView &g) {
  const ArcsIn in = arcsIn(g);
  Neighbours n;
  n.start.assign(static_cast<size_t>(g.V) + 1, 0);
  n.to.reserve(2 * in.from.size());  // as many arcs out (self edges aside) as in
  n.outArc.reserve(2 * in.from.size());
  n.inArc.reserve(2 * in.from.size());
  for (int v = 0; v < g.V; v++) {
    int i = g.start[v];
    int j = in.start[static_cast<size_t>(v)];
    const int iEnd = g.start[v + 1], jEnd = in.start[static_cast<size_t>(v) + 1];
    for (;;) {
      while (i < iEnd && g.to[i] == v)
        i++;
      const int a = i < iEnd ? g.to[i] : INT_MAX;
      const int b = j < jEnd ? in.from[static_cast<size_t>(j)] : INT_MAX;
      if (a == INT_MAX && b == INT_MAX)
        break;
      n.to.push_back(a < b ? a : b);
      n.outArc.push_back(a <= b ? i++ : -1);
      n.inArc.push_back(b <= a ? in.arc[static_cast<size_t>(j++)] : -1);
    }
    n.start[static_cast<size_t>(v) + 1] = static_cast<int>(n.to.size());
  }
  return n;
}

namespace {

// A breadth-first order of every vertex, each tree from its lowest vertex;
// up[v] is v's entry in `Neighbours` for the vertex it was reached from (-1
// at the roots). The graph is a forest exactly when it has V - trees edges.
struct Rooting {
  std::vector<int> order, up;
  int trees = 0;
};

Rooting rooting(const SuccessorView &g, const Neighbours &n) {
  const size_t V = static_cast<size_t>(g.V);
  Rooting r;
  r.order.reserve(V);
  r.up.assign(V, -1);
  std::vector<unsigned char> seen(V, 0);
  for (int root = 0; root < g.V; root++) {
    if (seen[static_cast<size_t>(root)])
      continue;
    r.trees++;
    seen[static_cast<size_t>(root)] = 1;
    size_t head = r.order.size();
    r.order.push_back(root);
    for (; head < r.order.size(); head++) {
      const int v = r.order[head];
      for (int e = n.start[static_cast<size_t>(v)]; e < n.start[static_cast<size_t>(v) + 1]; e++) {
        const size_t w = static_cast<size_t>(n.to[static_cast<size_t>(e)]);
        if (seen[w])
          continue;
        seen[w] = 1;
        r.order.push_back(static_cast<int>(w));
        // w's entry for v: v is among w's neighbours, found by a scan of
        // them; each vertex is reached once, so the scans cost O(E) in all.
        int back = n.start[w];
        while (n.to[static_cast<size_t>(back)] != v)
          back++;
        r.up[w] = back;
      }
    }
  }
  return r;
}

bool forestShape(const SuccessorView &g, const Neighbours &n, const Rooting &r) {
  return n.to.size() == 2 * (static_cast<size_t>(g.V) - static_cast<size_t>(r.trees));
}

}  // namespace

bool isForest(const SuccessorView &g) {
  const Neighbours n = neighbours(g);
  return forestShape(g, n, rooting(g, n));
}

namespace {

// The value of taking an arc of weight `wt` into a vertex of weight `w`,
// with `rest` the best way on from there (kNone: the path ends there).
long long arcValue(int wt, int w, long long rest) {
  return static_cast<long long>(wt) + w + (rest == kNone ? 0 : rest);
}

// Leaves first: the arc from each vertex's parent into it, from the arcs
// into its children (all of v's successors but its parent are children).
void downPass(const SuccessorView &g, const Neighbours &n, const Rooting &r,
              std::vector<long long> &f) {
  for (size_t i = r.order.size(); i-- > 0;) {
    const int v = r.order[i];
    const int up = r.up[static_cast<size_t>(v)];
    const int k = up < 0 ? -1 : n.inArc[static_cast<size_t>(up)];
    if (k < 0)
      continue;
    long long rest = kNone;
    for (int e = n.start[static_cast<size_t>(v)]; e < n.start[static_cast<size_t>(v) + 1]; e++) {
      const int out = n.outArc[static_cast<size_t>(e)];
      if (e != up && out >= 0)
        rest = std::max(rest, f[static_cast<size_t>(out)]);
    }
    f[static_cast<size_t>(k)] = arcValue(g.wt[k], g.vwt[v], rest);
  }
}

// The two best arcs out of a vertex: the best's value and end, and the
// value of the best of the others (kNone where there is none).
struct TopTwo {
  long long first = kNone, second = kNone;
  int firstTo = -1;
};

// Roots first: the arc from each vertex to its parent, from the parent's
// best arc out that does not come back; then the vertex's two best arcs
// out, all of which are now known, and its best value.
void upPass(const SuccessorView &g, const Neighbours &n, const Rooting &r, ForestPaths &out) {
  std::vector<long long> &f = out.arc;
  std::vector<TopTwo> top(r.order.size());
  for (const int v : r.order) {
    const size_t sv = static_cast<size_t>(v);
    const int up = r.up[sv];
    const int k = up < 0 ? -1 : n.outArc[static_cast<size_t>(up)];
    if (k >= 0) {
      const TopTwo &p = top[static_cast<size_t>(g.to[k])];
      f[static_cast<size_t>(k)] =
          arcValue(g.wt[k], g.vwt[g.to[k]], p.firstTo == v ? p.second : p.first);
    }
    TopTwo &t = top[sv];
    for (int a = g.start[v]; a < g.start[v + 1]; a++) {
      const long long x = f[static_cast<size_t>(a)];
      if (g.to[a] == v || x <= t.second)
        continue;
      if (x > t.first) {
        t.second = t.first;
        t.first = x;
        t.firstTo = g.to[a];
      } else {
        t.second = x;
      }
    }
    out.best[sv] = arcValue(0, g.vwt[v], t.first);
  }
}

}  // namespace

bool forestPaths(const SuccessorView &g, ForestPaths &out) {
  const Neighbours n = neighbours(g);
  const Rooting r = rooting(g, n);
  if (!forestShape(g, n, r))
    return false;
  out.arc.assign(static_cast<size_t>(g.start[g.V]), kNone);
  out.best.assign(static_cast<size_t>(g.V), 0);
  downPass(g, n, r, out.arc);
  upPass(g, n, r, out);
  return true;
}

int forestPath(const SuccessorView &g, const ForestPaths &fp, int s, long long target, Edge *out) {
  assert(target == fp.best[static_cast<size_t>(s)]);
  // At each vertex the path must go on when it can, and its first successor
  // (by index) whose arc still reaches the target is the lexically first way.
  long long rest = target - g.vwt[s];
  int len = 0;
  int from = -1;
  for (int v = s;;) {
    int next = -1;
    for (int k = g.start[v]; k < g.start[v + 1]; k++)
      if (g.to[k] != v && g.to[k] != from && fp.arc[static_cast<size_t>(k)] == rest) {
        next = k;
        break;
      }
    if (next < 0)
      break;
    const int w = g.to[next];
    out[len++] = Edge{v, w, g.wt[next]};
    rest -= static_cast<long long>(g.wt[next]) + g.vwt[w];
    from = v;
    v = w;
  }
  assert(rest == 0);
  return len;
}

}  // namespace graphimpl
