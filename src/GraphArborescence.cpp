// Maximum-weight spanning arborescence by Chu and Liu's and Edmonds'
// contraction of cycles. Knows nothing of paths.
#include <cassert>
#include <climits>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

// Each level takes the heaviest edge into every node; the cycles those edges
// make are contracted into single nodes of the next level, an edge into a
// cycle worth what it gains over the cycle's own edge into the node it
// enters, until no cycle is left; expanding back, a cycle keeps all its own
// edges but the one into the node its chosen entering edge enters. The edges
// from the root are kept as one weight per node (rootW), since an edge into
// a node worth no more than that is never needed: swapping it for the edge
// from the root loses nothing and makes no cycle.
// One loop per contraction, then one per expansion, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long maxArborescence(Arborescence &arb, int n) {
  constexpr int kRoot = -1, kOpen = -2;  // pick entries besides edges
  std::vector<Arborescence::Level> &lv = arb.levels;
  assert(n >= 1 && !lv.empty());
#ifndef NDEBUG
  for (const Arborescence::Edge &e : lv[0].edges)
    assert(e.from >= 0 && e.from < n && e.to > 0 && e.to < n);
#endif
  size_t top = 0;
  lv[0].n = n;
  lv[0].root = 0;
  lv[0].rootW.assign(static_cast<size_t>(n), 0);
  for (;; top++) {
    if (lv.size() < top + 2)
      lv.resize(top + 2);
    Arborescence::Level &a = lv[top];
    const size_t an = static_cast<size_t>(a.n);
    a.in.assign(an, kRoot);
    arb.w = a.rootW;
    for (size_t i = 0; i < a.edges.size(); i++) {
      const Arborescence::Edge &e = a.edges[i];
      if (e.w > arb.w[static_cast<size_t>(e.to)]) {
        arb.w[static_cast<size_t>(e.to)] = e.w;
        a.in[static_cast<size_t>(e.to)] = static_cast<int>(i);
      }
    }
    a.comp.assign(an, -1);
    arb.mark.assign(an, -1);
    int count = 0;
    auto parent = [&a](int x) {
      const int i = a.in[static_cast<size_t>(x)];
      return i == kRoot ? a.root : a.edges[static_cast<size_t>(i)].from;
    };
    for (int v = 0; v < a.n; v++) {
      int x = v;
      while (x != a.root && arb.mark[static_cast<size_t>(x)] == -1) {
        arb.mark[static_cast<size_t>(x)] = v;
        x = parent(x);
      }
      if (x != a.root && arb.mark[static_cast<size_t>(x)] == v &&
          a.comp[static_cast<size_t>(x)] == -1) {
        int y = x;
        do {
          a.comp[static_cast<size_t>(y)] = count;
          y = parent(y);
        } while (y != x);
        count++;
      }
    }
    a.cycles = count;
    if (count == 0)
      break;
    assert(top + 1 < lv.size());
    Arborescence::Level &b = lv[top + 1];
    b.rootW.assign(static_cast<size_t>(count), LLONG_MIN);
    b.rootArg.assign(static_cast<size_t>(count), -1);
    for (size_t v = 0; v < an; v++) {
      if (a.comp[v] == -1) {
        a.comp[v] = count++;
        b.rootW.push_back(a.rootW[v]);
        b.rootArg.push_back(static_cast<int>(v));
      } else {
        // Into a cycle, an edge is worth what it gains over the cycle's own.
        const size_t c = static_cast<size_t>(a.comp[v]);
        const long long w = a.rootW[v] - arb.w[v];
        if (w > b.rootW[c]) {
          b.rootW[c] = w;
          b.rootArg[c] = static_cast<int>(v);
        }
      }
    }
    b.n = count;
    b.root = a.comp[static_cast<size_t>(a.root)];
    b.edges.clear();
    for (size_t i = 0; i < a.edges.size(); i++) {
      const Arborescence::Edge &e = a.edges[i];
      const int cf = a.comp[static_cast<size_t>(e.from)], ct = a.comp[static_cast<size_t>(e.to)];
      if (cf == ct)
        continue;
      const long long w = a.comp[static_cast<size_t>(e.to)] < a.cycles
                              ? e.w - arb.w[static_cast<size_t>(e.to)]
                              : e.w;
      if (w > b.rootW[static_cast<size_t>(ct)])
        b.edges.push_back({w, cf, ct, static_cast<int>(i)});
    }
  }
  arb.used = top + 1;
  // Back down: a contracted cycle keeps its own edges but the one into the
  // node that the edge chosen one level up enters.
  arb.pick = lv[top].in;
  for (size_t l = top; l-- > 0;) {
    const Arborescence::Level &a = lv[l], &b = lv[l + 1];
    arb.next.assign(static_cast<size_t>(a.n), kOpen);
    for (int v = 0; v < b.n; v++) {
      if (v == b.root)
        continue;
      const int i = arb.pick[static_cast<size_t>(v)];
      if (i == kRoot)
        arb.next[static_cast<size_t>(b.rootArg[static_cast<size_t>(v)])] = kRoot;
      else {
        const int back = b.edges[static_cast<size_t>(i)].back;
        arb.next[static_cast<size_t>(a.edges[static_cast<size_t>(back)].to)] = back;
      }
    }
    for (size_t v = 0; v < static_cast<size_t>(a.n); v++)
      if (a.comp[v] < a.cycles && arb.next[v] == kOpen)
        arb.next[v] = a.in[v];
    arb.pick.swap(arb.next);
  }
  assert(arb.pick.size() == static_cast<size_t>(n));
  long long total = 0;
  for (size_t v = 1; v < static_cast<size_t>(n); v++) {
    const int i = arb.pick[v];
    if (i != kRoot)
      total += lv[0].edges[static_cast<size_t>(i)].w;
  }
  return total;
}

}  // namespace graphimpl
