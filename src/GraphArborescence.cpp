// Maximum-weight spanning arborescence by Chu and Liu's and Edmonds'
// contraction of cycles. Knows nothing of paths.
#include <bit>
#include <cassert>
#include <climits>
#include <cstdint>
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
// Only a node whose heaviest edge in beats the root's can be on a cycle, so
// the walks start only from those, in order, read from a bit set (active)
// rather than tested node by node, and follow up (the node each one's
// heaviest edge comes from, -1 for the root's) to the first node hanging
// from the root. The worth is summed on the way up, not from the picks: a
// cycle's edges count in full at its level, and an edge into it by what it
// gains there; so it is the heaviest edges of the cycles of every level plus
// those of the top level, where the root's edge into a node counts what it
// is worth there (arb.w starts as rootW). With the expansion by one pass
// over the nodes, this took graphreport on path_gen sparse 122 from 1.52-1.60
// s to 1.20-1.29 s, the same search.
namespace {
constexpr int kRoot = -1, kOpen = -2;  // pick entries besides edges
}  // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long maxArborescenceWeight(Arborescence &arb, int n) {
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
  long long total = 0;
  for (;; top++) {
    if (lv.size() < top + 2)
      lv.resize(top + 2);
    Arborescence::Level &a = lv[top];
    const size_t an = static_cast<size_t>(a.n);
    a.in.assign(an, kRoot);
    arb.up.assign(an, -1);
    arb.active.assign((an + 63) / 64, 0);
    arb.w.assign(a.rootW.begin(), a.rootW.end());
    int *in = a.in.data(), *up = arb.up.data();
    uint64_t *active = arb.active.data();
    long long *heavy = arb.w.data();
    const long long *rootW = a.rootW.data();
    const Arborescence::Edge *edges = a.edges.data();
    const size_t m = a.edges.size();
    for (size_t i = 0; i < m; i++) {
      const size_t t = static_cast<size_t>(edges[i].to);
      if (edges[i].w > heavy[t]) {
        heavy[t] = edges[i].w;
        in[t] = static_cast<int>(i);
        up[t] = edges[i].from;
        active[t / 64] |= uint64_t{1} << (t % 64);
      }
    }
    // No edge enters the root (none does at level 0, so none at any level
    // above), so the walks stop there as at any node hanging from it.
    assert(in[a.root] == kRoot);
    a.comp.assign(an, -1);
    arb.mark.assign(an, -1);
    int *comp = a.comp.data(), *mark = arb.mark.data();
    int count = 0;
    for (size_t word = 0; word < arb.active.size(); word++)
      for (uint64_t bits = active[word]; bits != 0; bits &= bits - 1) {
        const int v = static_cast<int>(word * 64) + std::countr_zero(bits);
        int x = v;
        while (x >= 0 && mark[x] == -1) {
          mark[x] = v;
          x = up[x];
        }
        if (x >= 0 && mark[x] == v) {
          int y = x;
          do {
            comp[y] = count;
            y = up[y];
          } while (y != x);
          count++;
        }
      }
    a.cycles = count;
    if (count == 0) {
      assert(heavy[a.root] == 0);  // the root's own weight, 0 from level 0 up
      for (size_t v = 0; v < an; v++)
        total += heavy[v];
      break;
    }
    assert(top + 1 < lv.size());
    Arborescence::Level &b = lv[top + 1];
    b.rootW.assign(static_cast<size_t>(count), LLONG_MIN);
    b.rootArg.assign(static_cast<size_t>(count), -1);
    for (size_t v = 0; v < an; v++) {
      if (comp[v] == -1) {
        comp[v] = count++;
        b.rootW.push_back(rootW[v]);
        b.rootArg.push_back(static_cast<int>(v));
      } else {
        // Into a cycle, an edge is worth what it gains over the cycle's own.
        const size_t c = static_cast<size_t>(comp[v]);
        total += heavy[v];
        const long long w = rootW[v] - heavy[v];
        if (w > b.rootW[c]) {
          b.rootW[c] = w;
          b.rootArg[c] = static_cast<int>(v);
        }
      }
    }
    b.n = count;
    b.root = comp[a.root];
    b.edges.clear();
    const long long *bRootW = b.rootW.data();
    for (size_t i = 0; i < m; i++) {
      const Arborescence::Edge &e = edges[i];
      const int cf = comp[e.from], ct = comp[e.to];
      if (cf == ct)
        continue;
      const long long w = ct < a.cycles ? e.w - heavy[e.to] : e.w;
      if (w > bRootW[ct])
        b.edges.push_back({w, cf, ct, static_cast<int>(i)});
    }
  }
  arb.used = top + 1;
  return total;
}

void arborescencePicks(Arborescence &arb, [[maybe_unused]] long long total) {
  std::vector<Arborescence::Level> &lv = arb.levels;
  const size_t top = arb.used - 1;
  // Back down: a contracted cycle keeps its own edges but the one into the
  // node that the edge chosen one level up enters. The top level's choice is
  // not read again, so its vector is taken rather than copied.
  arb.pick.swap(lv[top].in);
  for (size_t l = top; l-- > 0;) {
    const Arborescence::Level &a = lv[l], &b = lv[l + 1];
    const size_t an = static_cast<size_t>(a.n);
    arb.next.resize(an);
    int *next = arb.next.data();
    const int *pick = arb.pick.data(), *comp = a.comp.data(), *in = a.in.data();
    const Arborescence::Edge *bEdges = b.edges.data();
    // A node on no cycle is a node of its own one level up and takes its
    // edge; one on a cycle keeps the cycle's, but the node each cycle is
    // entered at, which takes the edge into the cycle.
    for (size_t v = 0; v < an; v++) {
      const int c = comp[v];
      if (c < a.cycles)
        next[v] = in[v];
      else {
        const int i = pick[c];  // kOpen for the root, set right after
        next[v] = i < 0 ? kRoot : bEdges[i].back;
      }
    }
    next[a.root] = kOpen;  // the root takes no edge
    for (int c = 0; c < a.cycles; c++) {
      const int i = pick[c];
      if (i == kRoot)
        next[b.rootArg[static_cast<size_t>(c)]] = kRoot;
      else {
        const int back = bEdges[i].back;
        next[a.edges[static_cast<size_t>(back)].to] = back;
      }
    }
    arb.pick.swap(arb.next);
  }
  [[maybe_unused]] const size_t n = static_cast<size_t>(lv[0].n);
  assert(arb.pick.size() == n);
#ifndef NDEBUG
  long long picked = 0;
  for (size_t v = 1; v < n; v++)
    if (arb.pick[v] != kRoot)
      picked += lv[0].edges[static_cast<size_t>(arb.pick[v])].w;
  assert(picked == total);
#endif
}

long long maxArborescence(Arborescence &arb, int n) {
  const long long total = maxArborescenceWeight(arb, n);
  arborescencePicks(arb, total);
  return total;
}

}  // namespace graphimpl
