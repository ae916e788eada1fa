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
