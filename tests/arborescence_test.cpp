// The arborescence (maxArborescence, through the private map) against a
// brute force over every choice of one edge into each node.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GraphInternal.h"

namespace {

using graphimpl::Arborescence;

// The heaviest arborescence rooted at 0 by trying every choice of one edge
// (or the root's edge worth 0) into each other node, keeping those in which
// every node reaches the root.
long long bruteForce(const std::vector<Arborescence::Edge> &edges, int n) {
  std::vector<std::vector<int>> into(static_cast<size_t>(n));
  for (size_t i = 0; i < edges.size(); i++)
    into[static_cast<size_t>(edges[i].to)].push_back(static_cast<int>(i));
  std::vector<int> choice(static_cast<size_t>(n), -1);  // -1: the edge from the root
  long long best = LLONG_MIN;
  for (;;) {
    bool tree = true;
    long long total = 0;
    for (int v = 1; v < n && tree; v++) {
      int x = v;
      for (int steps = 0; x != 0 && steps <= n; steps++) {
        const int c = choice[static_cast<size_t>(x)];
        x = c < 0 ? 0 : edges[static_cast<size_t>(c)].from;
      }
      tree = x == 0;
      const int c = choice[static_cast<size_t>(v)];
      total += c < 0 ? 0 : edges[static_cast<size_t>(c)].w;
    }
    if (tree)
      best = std::max(best, total);
    // The next choice, as a counter over each node's options.
    int v = 1;
    for (; v < n; v++) {
      int &c = choice[static_cast<size_t>(v)];
      const std::vector<int> &opts = into[static_cast<size_t>(v)];
      size_t at = 0;
      while (c >= 0 && opts[at] != c)
        at++;
      const size_t nextAt = c < 0 ? 0 : at + 1;
      if (nextAt < opts.size()) {
        c = opts[nextAt];
        break;
      }
      c = -1;
    }
    if (v >= n)
      return best;
  }
}

// Runs maxArborescence and checks that its pick is an arborescence worth
// what it returns; returns that worth.
long long checkedArborescence(Arborescence &a, const std::vector<Arborescence::Edge> &edges,
                              int n) {
  a.levels.resize(1);
  a.levels[0].edges = edges;
  const long long got = graphimpl::maxArborescence(a, n);
  long long total = 0;
  for (int v = 1; v < n; v++) {
    const int i = a.pick[static_cast<size_t>(v)];
    if (i >= 0) {
      EXPECT_EQ(edges[static_cast<size_t>(i)].to, v);
      total += edges[static_cast<size_t>(i)].w;
    }
    int x = v;
    for (int steps = 0; x != 0 && steps <= n; steps++) {
      const int c = a.pick[static_cast<size_t>(x)];
      x = c < 0 ? 0 : edges[static_cast<size_t>(c)].from;
    }
    EXPECT_EQ(x, 0) << "node " << v << " does not reach the root";
  }
  EXPECT_EQ(total, got);
  return got;
}

std::string describe(const std::vector<Arborescence::Edge> &edges, int n) {
  std::ostringstream s;
  s << "n=" << n << ":";
  for (const Arborescence::Edge &e : edges)
    s << " " << e.from << ">" << e.to << "=" << e.w;
  return s.str();
}

}  // namespace

// Every graph on up to 4 nodes with each possible edge absent or worth 1 or 2
// (ties between sums included); one scratch record for all, as the bound keeps it.
TEST(Arborescence, MatchesBruteForceOnEverySmallGraph) {
  Arborescence a;
  for (int n = 1; n <= 4; n++) {
    std::vector<std::pair<int, int>> pairs;
    for (int from = 0; from < n; from++)
      for (int to = 1; to < n; to++)
        if (from != to)
          pairs.emplace_back(from, to);
    long long graphs = 1;
    for (size_t i = 0; i < pairs.size(); i++)
      graphs *= 3;
    for (long long code = 0; code < graphs; code++) {
      std::vector<Arborescence::Edge> edges;
      long long c = code;
      for (const auto &p : pairs) {
        const int w = static_cast<int>(c % 3);
        c /= 3;
        if (w != 0)
          edges.push_back({w, p.first, p.second, -1});
      }
      ASSERT_EQ(checkedArborescence(a, edges, n), bruteForce(edges, n)) << describe(edges, n);
    }
  }
}

// Random graphs on up to 7 nodes, with parallel edges and weights at, below
// and above the root's 0.
TEST(Arborescence, MatchesBruteForceOnRandomGraphs) {
  std::mt19937 rng(77);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Arborescence a;
  for (int round = 0; round < 3000; round++) {
    const int n = pick(2, 7);
    const int count = pick(0, 3 * n);
    std::vector<Arborescence::Edge> edges;
    for (int i = 0; i < count; i++) {
      const int to = pick(1, n - 1);
      int from = pick(0, n - 1);
      if (from == to)
        from = 0;
      edges.push_back({pick(-3, 9), from, to, -1});
    }
    ASSERT_EQ(checkedArborescence(a, edges, n), bruteForce(edges, n)) << describe(edges, n);
  }
}

namespace {

// The arborescence by the plain form of the same contraction, which
// maxArborescence must match edge for edge, ties included (the bound's prices
// move along the edges it picks): every level walks from every node, copies
// the root's weights whole and keeps its arrays to itself. Returns the worth
// and fills `pick` with the edge into each node, -1 for the root's, and
// `sizes` with the nodes and edges of each level it went through.
long long plainArborescence(const std::vector<Arborescence::Edge> &edges0, int n,
                            std::vector<int> &pick, std::vector<std::pair<int, size_t>> &sizes) {
  constexpr int kRoot = -1, kOpen = -2;
  struct Level {
    std::vector<Arborescence::Edge> edges;
    std::vector<int> in, comp, rootArg;
    std::vector<long long> rootW;
    int cycles = 0, n = 0, root = 0;
  };
  std::vector<Level> lv(1);
  lv[0].edges = edges0;
  lv[0].n = n;
  lv[0].rootW.assign(static_cast<size_t>(n), 0);
  size_t top = 0;
  for (;; top++) {
    lv.resize(top + 2);
    Level &a = lv[top];
    const size_t an = static_cast<size_t>(a.n);
    a.in.assign(an, kRoot);
    std::vector<long long> w = a.rootW;
    for (size_t i = 0; i < a.edges.size(); i++) {
      const Arborescence::Edge &e = a.edges[i];
      if (e.w > w[static_cast<size_t>(e.to)]) {
        w[static_cast<size_t>(e.to)] = e.w;
        a.in[static_cast<size_t>(e.to)] = static_cast<int>(i);
      }
    }
    a.comp.assign(an, -1);
    std::vector<int> mark(an, -1);
    int count = 0;
    auto parent = [&a](int x) {
      const int i = a.in[static_cast<size_t>(x)];
      return i == kRoot ? a.root : a.edges[static_cast<size_t>(i)].from;
    };
    for (int v = 0; v < a.n; v++) {
      int x = v;
      while (x != a.root && mark[static_cast<size_t>(x)] == -1) {
        mark[static_cast<size_t>(x)] = v;
        x = parent(x);
      }
      if (x != a.root && mark[static_cast<size_t>(x)] == v &&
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
    Level &b = lv[top + 1];
    b.rootW.assign(static_cast<size_t>(count), LLONG_MIN);
    b.rootArg.assign(static_cast<size_t>(count), -1);
    for (size_t v = 0; v < an; v++) {
      if (a.comp[v] == -1) {
        a.comp[v] = count++;
        b.rootW.push_back(a.rootW[v]);
        b.rootArg.push_back(static_cast<int>(v));
      } else {
        const size_t c = static_cast<size_t>(a.comp[v]);
        const long long gain = a.rootW[v] - w[v];
        if (gain > b.rootW[c]) {
          b.rootW[c] = gain;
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
      const long long ew = ct < a.cycles ? e.w - w[static_cast<size_t>(e.to)] : e.w;
      if (ew > b.rootW[static_cast<size_t>(ct)])
        b.edges.push_back({ew, cf, ct, static_cast<int>(i)});
    }
  }
  sizes.clear();
  for (size_t l = 0; l <= top; l++)
    sizes.emplace_back(lv[l].n, lv[l].edges.size());
  pick = lv[top].in;
  std::vector<int> next;
  for (size_t l = top; l-- > 0;) {
    const Level &a = lv[l], &b = lv[l + 1];
    next.assign(static_cast<size_t>(a.n), kOpen);
    for (int v = 0; v < b.n; v++) {
      if (v == b.root)
        continue;
      const int i = pick[static_cast<size_t>(v)];
      if (i == kRoot)
        next[static_cast<size_t>(b.rootArg[static_cast<size_t>(v)])] = kRoot;
      else {
        const int back = b.edges[static_cast<size_t>(i)].back;
        next[static_cast<size_t>(a.edges[static_cast<size_t>(back)].to)] = back;
      }
    }
    for (size_t v = 0; v < static_cast<size_t>(a.n); v++)
      if (a.comp[v] < a.cycles && next[v] == kOpen)
        next[v] = a.in[v];
    pick.swap(next);
  }
  long long total = 0;
  for (size_t v = 1; v < static_cast<size_t>(n); v++)
    if (pick[v] != kRoot)
      total += edges0[static_cast<size_t>(pick[v])].w;
  return total;
}

}  // namespace

// maxArborescence against the plain contraction on random graphs of up to 40
// nodes with few distinct weights (many ties, cycles within cycles) and some
// nodes without an edge in: the same worth and the same edge into every node,
// through one scratch record kept from graph to graph as the bound keeps it,
// and with the levels and sizes the bound's work count reads.
TEST(Arborescence, PicksAsThePlainContraction) {
  std::mt19937 rng(2026);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Arborescence a;
  a.levels.resize(2);
  size_t deepest = 0;
  for (int round = 0; round < 4000; round++) {
    const int n = pick(1, round % 4 == 0 ? 40 : 9);
    const int count = n < 2 ? 0 : pick(0, 4 * n);
    const int top = pick(1, 4);  // weights 1 .. top, as priceSteps gives them (above 0)
    // Each node but the root is left without an edge in with chance 0, 1/3 or 2/3.
    const int loose = pick(0, 2);
    std::vector<int> into;
    for (int v = 1; v < n; v++)
      if (pick(0, 2) >= loose)
        into.push_back(v);
    std::vector<Arborescence::Edge> edges;
    for (int i = 0; i < count && !into.empty(); i++) {
      const int to = into[static_cast<size_t>(pick(0, static_cast<int>(into.size()) - 1))];
      int from = pick(0, n - 1);
      if (from == to)
        from = 0;
      edges.push_back({pick(1, top), from, to, -1});
    }
    std::vector<int> want;
    std::vector<std::pair<int, size_t>> sizes;
    const long long worth = plainArborescence(edges, n, want, sizes);
    a.levels[0].edges = edges;
    ASSERT_EQ(graphimpl::maxArborescence(a, n), worth) << describe(edges, n);
    ASSERT_EQ(a.pick, want) << describe(edges, n);
    ASSERT_EQ(a.used, sizes.size()) << describe(edges, n);
    for (size_t l = 0; l < a.used; l++) {
      ASSERT_EQ(a.levels[l].n, sizes[l].first) << describe(edges, n);
      ASSERT_EQ(a.levels[l].edges.size(), sizes[l].second) << describe(edges, n);
    }
    deepest = std::max(deepest, a.used);
  }
  EXPECT_GE(deepest, 3U);  // cycles were contracted within contracted cycles
}
