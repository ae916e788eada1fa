// The path search's bounds, reached through its private map: each bound,
// with its gate forced on, is at least the best extension a plain
// enumeration finds, and so are the bounds it leaves for the children; the
// whole report is the reference's with every gate always on and always off.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "GraphInternal.h"
#include "loaded_graph.h"
#include "reference.h"
#include "test_util.h"

namespace {

using graphimpl::GateMode;
using graphimpl::GateModes;

// Sets the gates' modes for the life of the guard.
struct GatesForced {
  explicit GatesForced(GateModes modes) { graphimpl::gateModes = modes; }
  ~GatesForced() { graphimpl::gateModes = GateModes{}; }
  GatesForced(const GatesForced &) = delete;
  GatesForced &operator=(const GatesForced &) = delete;
};

// The most any maximal extension of the path marked in `onPath`, which ends
// at u, adds to its value: every vertex entered and edge taken, to the end
// (in 64 bits: a step of two weights near -2^31 is worth about -2^32).
long long bestExtension(const ref::Model &m, int u, std::vector<bool> &onPath) {
  long long best = LLONG_MIN;
  bool terminal = true;
  for (int t = 0; t < m.V(); t++) {
    const int w = m.madj[static_cast<size_t>(u)][static_cast<size_t>(t)];
    if (w == 0 || onPath[static_cast<size_t>(t)])
      continue;
    terminal = false;
    onPath[static_cast<size_t>(t)] = true;
    best = std::max(best, static_cast<long long>(w) + m.weights[static_cast<size_t>(t)] +
                              bestExtension(m, t, onPath));
    onPath[static_cast<size_t>(t)] = false;
  }
  return terminal ? 0 : best;
}

// The gate settings each bound is checked under: each costlier bound alone
// over the sums, all of them, and the sums alone.
std::vector<GateModes> gateSettings() {
  const GateMode on = GateMode::kAlwaysOn, off = GateMode::kAlwaysOff, m = GateMode::kMeasured;
  return {{on, off, off, off, off, m, 0},    {off, on, off, off, off, m, 0},
          {off, off, on, off, off, m, 0},    {off, off, off, on, off, m, 0},
          {off, off, off, off, on, m, 0},    {on, on, on, on, on, m, 0},
          {off, off, off, off, off, m, 0},   {off, off, off, off, off, m, 0, m, on},
          {on, on, on, on, on, m, 0, m, on}, {off, off, off, off, off, m, 0, m, off}};
}

// For random partial paths inside one component of `m` (a start, then steps
// to unvisited successors in the component), checks extensionBound and its
// children's bounds against bestExtension under every gate setting, at
// limits just below the exact value and further below it. Paths take up to
// `maxSteps` steps.
void expectBoundsHold(const ref::Model &m, std::mt19937 &rng, int paths, int maxSteps = 6) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (const GateModes &modes : gateSettings()) {
    GatesForced forced(modes);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    graphimpl::preparePaths(g.G);
    graphimpl::buildSteps(g.G);
    graphimpl::PathData &d = g.G->paths;
    for (int round = 0; round < paths; round++) {
      const int start = pick(0, m.V() - 1);
      std::vector<int> path{start};
      std::vector<bool> onPath(static_cast<size_t>(m.V()), false);
      onPath[static_cast<size_t>(start)] = true;
      for (int len = pick(0, maxSteps); len > 0; len--) {
        std::vector<int> next;
        for (int t = 0; t < m.V(); t++)
          if (m.madj[static_cast<size_t>(path.back())][static_cast<size_t>(t)] != 0 &&
              !onPath[static_cast<size_t>(t)] &&
              d.prep.comp[static_cast<size_t>(t)] == d.prep.comp[static_cast<size_t>(start)])
            next.push_back(t);
        if (next.empty())
          break;
        path.push_back(next[static_cast<size_t>(pick(0, static_cast<int>(next.size()) - 1))]);
        onPath[static_cast<size_t>(path.back())] = true;
      }
      const int u = path.back();
      const long long exact = bestExtension(m, u, onPath);
      // What each child (a step to t within the component) can add after t.
      std::vector<long long> childExact(static_cast<size_t>(m.V()), LLONG_MIN);
      for (int t = 0; t < m.V(); t++)
        if (m.madj[static_cast<size_t>(u)][static_cast<size_t>(t)] != 0 &&
            !onPath[static_cast<size_t>(t)] &&
            d.prep.comp[static_cast<size_t>(t)] == d.prep.comp[static_cast<size_t>(u)]) {
          onPath[static_cast<size_t>(t)] = true;
          childExact[static_cast<size_t>(t)] = bestExtension(m, t, onPath);
          onPath[static_cast<size_t>(t)] = false;
        }
      for (int x : path)
        graphimpl::enter(d, static_cast<size_t>(x));
      for (long long limit : {exact - 1, exact - 2, exact - 7, exact / 2 - 1}) {
        if (limit >= exact)
          continue;
        const long long bound = graphimpl::extensionBound(g.G, u, limit);
        ASSERT_GT(bound, limit) << m.text() << "path ending at " << u << ", exact " << exact;
        if (limit == exact - 1) {
          ASSERT_GE(bound, exact) << m.text() << "path ending at " << u;
        }
        for (int t = 0; t < m.V(); t++) {
          if (childExact[static_cast<size_t>(t)] != LLONG_MIN) {
            ASSERT_GE(d.caps.at[static_cast<size_t>(t)], childExact[static_cast<size_t>(t)])
                << m.text() << "path ending at " << u << ", child " << t << ", limit " << limit;
          }
        }
      }
      // A node left to its child: that step is the only way on, and the
      // bound left for the child holds.
      if (graphimpl::oneWayOn(g.G, u)) {
        int ways = 0, only = -1;
        for (int t = 0; t < m.V(); t++)
          if (m.madj[static_cast<size_t>(u)][static_cast<size_t>(t)] != 0 &&
              !onPath[static_cast<size_t>(t)]) {
            ways++;
            only = t;
          }
        ASSERT_EQ(ways, 1) << m.text() << "path ending at " << u;
        ASSERT_GE(d.caps.at[static_cast<size_t>(only)], childExact[static_cast<size_t>(only)])
            << m.text() << "path ending at " << u;
      }
      for (int x : path)
        graphimpl::leave(d, static_cast<size_t>(x));
    }
  }
}

// A cycle of n vertices with `chords` extra edges and a few edges out to a
// tail, so that its component is beyond the mask search yet has few paths.
ref::Model chordedCycle(std::mt19937 &rng, int n, int chords) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ref::Model m;
  const int tail = 3;
  for (int i = 0; i < n + tail; i++) {
    m.names.push_back(std::string(1, 'v').append(std::to_string(i)));
    m.weights.push_back(pick(-5, 9));
  }
  auto edge = [&](int a, int b) {
    m.records.push_back({m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)],
                         pick(0, 1) == 0 ? pick(1, 9) : -pick(1, 9)});
  };
  for (int i = 0; i < n; i++)
    edge(i, (i + 1) % n);
  for (int c = 0; c < chords; c++)
    edge(pick(0, n - 1), pick(0, n - 1));
  for (int i = 0; i < tail; i++)
    edge(pick(0, n - 1), n + i);
  for (int i = 0; i + 1 < tail; i++)
    edge(n + i, n + i + 1);
  m.rebuild();
  return m;
}

// A ring of n vertices, each ring edge reciprocal but for a few one way,
// with `chords` one-way chords, a few pendant vertices joined both ways to
// one ring vertex, and a few edges out to a tail: with n above 64, runs of
// two-neighbour vertices of every kind (passed both ways or one, ending at
// a pendant or at the path) in a component beyond the mask search, yet few
// enough paths for the literal search.
ref::Model twoWayRing(std::mt19937 &rng, int n, int chords) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ref::Model m;
  const int pendants = 3, tail = 2;
  for (int i = 0; i < n + pendants + tail; i++) {
    m.names.push_back(std::string(1, 'w').append(std::to_string(i)));
    m.weights.push_back(pick(-10, 10));
  }
  auto edge = [&](int a, int b) {
    const int w = pick(-10, 10);
    m.records.push_back(
        {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? 1 : w});
  };
  for (int i = 0; i < n; i++) {
    edge(i, (i + 1) % n);
    if (pick(0, 15) != 0)
      edge((i + 1) % n, i);
  }
  for (int c = 0; c < chords; c++)
    edge(pick(0, n - 1), pick(0, n - 1));
  for (int i = 0; i < pendants; i++) {
    const int at = pick(0, n - 1);
    edge(at, n + i);
    edge(n + i, at);
  }
  for (int i = 0; i < tail; i++)
    edge(pick(0, n - 1), n + pendants + i);
  edge(n + pendants, n + pendants + 1);
  m.rebuild();
  return m;
}

}  // namespace

// Mask components: random graphs of up to 9 vertices, both weight signs.
TEST(ExtensionBound, AtLeastBestExtensionWithEachGateForced) {
  std::mt19937 rng(2718);
  for (int round = 0; round < 300; round++) {
    ref::RandomShape shape;
    shape.maxV = 9;
    shape.negativeBias = (round % 4) * 0.25;
    shape.maxRecordsPerVertex = 2 + round % 4;
    const ref::Model m = ref::randomModel(rng, shape);
    if (m.V() == 0)
      continue;
    expectBoundsHold(m, rng, 6);
  }
}

// Components beyond the mask search (the marked-region sums and the
// arborescence bound over them).
TEST(ExtensionBound, AtLeastBestExtensionInLargerComponents) {
  std::mt19937 rng(31415);
  for (int round = 0; round < 6; round++)
    expectBoundsHold(chordedCycle(rng, 66 + round, 2 + round % 3), rng, 8);
  // Rings of reciprocal edges: runs of two-neighbour vertices (the run
  // bound), from paths of every length that leave arcs of the ring behind.
  for (int round = 0; round < 8; round++)
    expectBoundsHold(twoWayRing(rng, 65 + round, 2 + round % 4), rng, 12, 10 + 10 * (round % 4));
  // Smallworld rings (a chord every five vertices): paths whose end steps
  // into runs that end at a chord's end, where each such step's bound is the
  // best stop in the run or its pass and the rest of the region.
  for (int round = 0; round < 6; round++)
    expectBoundsHold(ref::smallWorldModel(rng, 65 + 2 * round), rng, 16, 20 + 12 * (round % 4));
}

namespace {

// A ladder of two rails of `rungs` vertices, every edge both ways, random
// weights of both signs, and an edge out from a random vertex to a tail of
// two: the shape whose region splits as the path crosses it.
ref::Model ladderModel(std::mt19937 &rng, int rungs) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ref::Model m;
  const int n = 2 * rungs;
  for (int i = 0; i < n + 2; i++) {
    m.names.push_back(std::string(1, 'l').append(std::to_string(i)));
    m.weights.push_back(pick(-6, 9));
  }
  auto both = [&](int a, int b) {
    for (int k = 0; k < 2; k++) {
      const int w = pick(-9, 9);
      m.records.push_back({m.names[static_cast<size_t>(k == 0 ? a : b)],
                           m.names[static_cast<size_t>(k == 0 ? b : a)], w == 0 ? 1 : w});
    }
  };
  for (int i = 0; i < rungs; i++) {
    both(i, rungs + i);
    if (i + 1 < rungs) {
      both(i, i + 1);
      both(rungs + i, rungs + i + 1);
    }
  }
  m.records.push_back({m.names[static_cast<size_t>(pick(0, n - 1))],
                       m.names[static_cast<size_t>(n)], pick(-9, 9) | 1});
  m.records.push_back(
      {m.names[static_cast<size_t>(n)], m.names[static_cast<size_t>(n) + 1], pick(1, 9)});
  m.rebuild();
  return m;
}

// Paths grown one step at a time inside a mask component, the bound tried
// at every node with the exact assignment alone forced on, so that a node's
// solve starts from its parent's or keeps it (in debug builds the one kept
// is checked against a solve from the start): each node's bound, at limits
// just under the best extension and further under it, is at least that,
// and so is each child's.
void expectBoundsAlongPaths(const ref::Model &m, std::mt19937 &rng, int paths) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const GateMode off = GateMode::kAlwaysOff;
  GatesForced forced({off, off, off, GateMode::kAlwaysOn, off, GateMode::kMeasured, 0});
  Loaded g(m.text());
  ASSERT_NE(g.G, nullptr);
  graphimpl::preparePaths(g.G);
  graphimpl::buildSteps(g.G);
  graphimpl::PathData &d = g.G->paths;
  const auto &comp = d.prep.comp;
  for (int round = 0; round < paths; round++) {
    std::vector<int> path{pick(0, m.V() - 1)};
    std::vector<bool> onPath(static_cast<size_t>(m.V()), false);
    onPath[static_cast<size_t>(path[0])] = true;
    graphimpl::enter(d, static_cast<size_t>(path[0]));
    for (;;) {
      const int u = path.back();
      const size_t su = static_cast<size_t>(u);
      std::vector<int> next;
      for (int t = 0; t < m.V(); t++)
        if (m.madj[su][static_cast<size_t>(t)] != 0 && !onPath[static_cast<size_t>(t)] &&
            comp[static_cast<size_t>(t)] == comp[su])
          next.push_back(t);
      const long long exact = bestExtension(m, u, onPath);
      for (long long limit : {exact - 1, exact - 4}) {
        const long long bound = graphimpl::extensionBound(g.G, u, limit);
        ASSERT_GT(bound, limit) << m.text() << "path ending at " << u << ", exact " << exact;
        if (limit == exact - 1) {
          ASSERT_GE(bound, exact) << m.text() << "path ending at " << u;
        }
        for (int t : next) {
          onPath[static_cast<size_t>(t)] = true;
          const long long after = bestExtension(m, t, onPath);
          onPath[static_cast<size_t>(t)] = false;
          ASSERT_GE(d.caps.at[static_cast<size_t>(t)], after)
              << m.text() << "path ending at " << u << ", child " << t;
        }
      }
      if (next.empty())
        break;
      path.push_back(next[static_cast<size_t>(pick(0, static_cast<int>(next.size()) - 1))]);
      onPath[static_cast<size_t>(path.back())] = true;
      graphimpl::enter(d, static_cast<size_t>(path.back()));
    }
    for (int x : path)
      graphimpl::leave(d, static_cast<size_t>(x));
  }
}

}  // namespace

// Ladders, grids and random graphs of up to 12 vertices.
TEST(ExtensionBound, AssignmentAlongPathsAtLeastBestExtension) {
  std::mt19937 rng(1618);
  for (int round = 0; round < 90; round++) {
    ref::Model m;
    if (round % 3 == 0) {
      m = ladderModel(rng, 3 + round % 4);
    } else if (round % 3 == 1) {
      m = ref::familyModel(rng, ref::Family::kGrid, 9 + round % 8);
    } else {
      ref::RandomShape shape;
      shape.maxV = 10;
      shape.maxRecordsPerVertex = 2 + round % 4;
      shape.negativeBias = (round % 8) * 0.125;
      m = ref::randomModel(rng, shape);
    }
    if (m.V() == 0)
      continue;
    expectBoundsAlongPaths(m, rng, 12);
  }
}

namespace {

// Every start vertex of `m`, from entry values 0 and LLONG_MIN, against the
// literal search.
void expectSameAsLiteral(const ref::Model &m) {
  Loaded g(m.text());
  ASSERT_NE(g.G, nullptr);
  for (int v = 0; v < m.V(); v++)
    for (long long entry : {0LL, LLONG_MIN}) {
      const ref::PathResult want = ref::longestPath(m, v, entry);
      int len = -7;
      long long val = entry;
      Edge *p = GRAPHlongestPath(g.G, v, len, val);
      std::vector<int> vertices;
      if (val != entry) {
        vertices.push_back(v);
        for (int i = 0; i < len; i++)
          vertices.push_back(p[i].w);
      }
      std::free(p);
      ASSERT_EQ(val, want.val) << m.text() << "from " << v;
      ASSERT_EQ(vertices, want.vertices) << m.text() << "from " << v;
    }
}

}  // namespace

// The whole search with every gate always on and always off: each start
// vertex, against the literal search.
TEST(LongestPath, MatchesReferenceWithGatesForced) {
  const GateMode modes[] = {GateMode::kAlwaysOn, GateMode::kAlwaysOff};
  for (GateMode mode : modes) {
    GatesForced forced({mode, mode, mode, mode, mode, GateMode::kMeasured, 0});
    std::mt19937 rng(mode == GateMode::kAlwaysOn ? 11 : 12);
    for (int round = 0; round < 240; round++) {
      ref::Model m;
      if (round % 2 == 0) {
        ref::RandomShape shape;
        shape.maxV = 10;
        shape.negativeBias = (round % 8) * 0.125;
        m = ref::randomModel(rng, shape);
      } else {
        const ref::Family families[] = {ref::Family::kComplete, ref::Family::kSparse,
                                        ref::Family::kPositive};
        const ref::Family family = families[round / 2 % 3];
        m = ref::familyModel(rng, family, family == ref::Family::kComplete ? 6 : 12);
      }
      expectSameAsLiteral(m);
    }
  }
}

namespace {

// A one-way cycle through n vertices with `chords` random chords, weights in
// [-10, 10] (edges never 0): with n above 64, a component searched with
// region lists, yet few enough paths for the literal search.
ref::Model ringWithChords(std::mt19937 &rng, int n, int chords) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ref::Model m;
  for (int i = 0; i < n; i++) {
    m.names.push_back(std::string("r").append(std::to_string(i)));
    m.weights.push_back(pick(-10, 10));
  }
  auto edge = [&](int a, int b) {
    const int w = pick(-10, 10);
    m.records.push_back(
        {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? 1 : w});
  };
  for (int i = 0; i < n; i++)
    edge(i, (i + 1) % n);
  for (int c = 0; c < chords; c++)
    edge(pick(0, n - 1), pick(0, n - 1));
  m.rebuild();
  return m;
}

// The small graph of round `round` of a differential loop: a random one on
// even rounds (its weights more often negative as the round grows), a
// sparse, positive or grid family graph of 12 vertices on odd ones.
ref::Model smallModel(std::mt19937 &rng, int round) {
  if (round % 2 == 0) {
    ref::RandomShape shape;
    shape.maxV = 10;
    shape.negativeBias = (round % 8) * 0.125;
    return ref::randomModel(rng, shape);
  }
  const ref::Family families[] = {ref::Family::kSparse, ref::Family::kPositive, ref::Family::kGrid};
  return ref::familyModel(rng, families[round / 2 % 3], 12);
}

}  // namespace

// The components the run bound is tried in: those of which at least half
// the vertices have no edge out and at most two neighbours in it.
TEST(RunBound, MarksComponentsOfMostlyTwoNeighbourVertices) {
  std::mt19937 rng(77);
  struct Case {
    ref::Model m;
    bool marked;
  };
  const Case cases[] = {
      {twoWayRing(rng, 70, 3), true},
      {ringWithChords(rng, 66, 2), true},
      {ringWithChords(rng, 66, 60), false},
      {ref::familyModel(rng, ref::Family::kComplete, 7), false},
  };
  for (const Case &c : cases) {
    Loaded g(c.m.text());
    ASSERT_NE(g.G, nullptr);
    graphimpl::preparePaths(g.G);
    graphimpl::buildSteps(g.G);
    const graphimpl::PathData &d = g.G->paths;
    EXPECT_EQ(d.lists.runComponent[static_cast<size_t>(d.prep.comp[0])] != 0, c.marked)
        << c.m.text();
  }
}

// Rings of reciprocal edges beyond the mask search, whose nodes the run
// bound cuts, under the measured gates and with the run bound alone always
// tried: each start vertex, against the literal search.
TEST(LongestPath, MatchesReferenceOnTwoWayRings) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 4; round++) {
    GateModes modes;
    if (round % 2 == 1)
      modes = {GateMode::kAlwaysOff,
               GateMode::kAlwaysOff,
               GateMode::kAlwaysOff,
               GateMode::kAlwaysOff,
               GateMode::kAlwaysOn,
               GateMode::kMeasured,
               0};
    GatesForced forced(modes);
    expectSameAsLiteral(twoWayRing(rng, 65 + 7 * round, 1 + round % 3));
  }
}

// Nodes with one way on left to their child everywhere (mask components
// too) and nowhere, with the other gates measured: random graphs, the
// benchmark families' shapes, and rings beyond the bit masks, where the
// path goes on one way at most nodes.
TEST(LongestPath, MatchesReferenceWithOneWayNodesForced) {
  for (GateMode mode : {GateMode::kAlwaysOn, GateMode::kAlwaysOff}) {
    GateModes modes;
    modes.oneWay = mode;
    GatesForced forced(modes);
    std::mt19937 rng(mode == GateMode::kAlwaysOn ? 515 : 516);
    for (int round = 0; round < 40; round++) {
      ref::Model m;
      if (round % 8 == 7) {
        m = round % 16 == 7 ? twoWayRing(rng, 65 + round % 5, 1 + round % 3)
                            : ringWithChords(rng, 65 + round % 5, 2 + round % 3);
      } else {
        m = smallModel(rng, round);
      }
      expectSameAsLiteral(m);
    }
  }
}

namespace {

// Every start of `m` in order, each against the best found so far from
// `entry` on as the report searches, then each again against that best:
// the searches' bounds kept by region (RegionMemo) between calls. Returns
// that best, and its path's vertices in `path`.
long long expectSameAsLiteralInReportOrder(const ref::Model &m, Graph G, long long entry,
                                           std::vector<int> &path) {
  long long running = entry;
  for (int pass = 0; pass < 2; pass++)
    for (int v = 0; v < m.V(); v++) {
      const ref::PathResult want = ref::longestPath(m, v, running);
      int len = -7;
      long long val = running;
      Edge *p = GRAPHlongestPath(G, v, len, val);
      std::vector<int> vertices;
      if (val != running) {
        vertices.push_back(v);
        for (int i = 0; i < len; i++)
          vertices.push_back(p[i].w);
      }
      std::free(p);
      EXPECT_EQ(val, want.val) << m.text() << "from " << v << " entry " << running;
      EXPECT_EQ(vertices, want.vertices) << m.text() << "from " << v;
      if (pass == 0 && val != running) {
        running = val;
        path = vertices;
      }
    }
  return running;
}

}  // namespace

// The region memo kept in every larger component and in none, the other
// gates measured: rings beyond the bit masks, one-way and two-way, whose
// paths reach the same end with the same region by many routes, searched
// as the report does; then again, against the best before, after an edge
// from the best path's end to a vertex off it makes a better path (the
// memo must be emptied: its bounds no longer hold); and small graphs,
// where it is never kept.
TEST(LongestPath, MatchesReferenceWithRegionMemoForced) {
  for (GateMode mode : {GateMode::kAlwaysOn, GateMode::kAlwaysOff}) {
    GateModes modes;
    modes.memo = mode;
    GatesForced forced(modes);
    std::mt19937 rng(mode == GateMode::kAlwaysOn ? 8080 : 8081);
    for (int round = 0; round < 12; round++) {
      if (round % 3 == 2) {
        expectSameAsLiteral(smallModel(rng, round));
        continue;
      }
      ref::Model m = round % 3 == 0 ? twoWayRing(rng, 65 + round % 6, 1 + round % 3)
                                    : ringWithChords(rng, 65 + round % 6, 2 + round % 3);
      Loaded g(m.text());
      ASSERT_NE(g.G, nullptr);
      std::vector<int> path;
      const long long best =
          expectSameAsLiteralInReportOrder(m, g.G, round % 2 == 0 ? LLONG_MIN : 0, path);
      int off = 0;
      while (off < m.V() && std::find(path.begin(), path.end(), off) != path.end())
        off++;
      if (path.empty() || off == m.V())
        continue;
      GRAPHinsertE(g.G, path.back(), off, 60);
      m.madj[static_cast<size_t>(path.back())][static_cast<size_t>(off)] = 60;
      expectSameAsLiteralInReportOrder(m, g.G, best, path);
    }
  }
}

// Every cut of the arborescence bound measured instead of applied, the
// measure given up at once, after some work, or never: the branch explored
// and then dropped must leave the path, its marks and the searches' stacks
// as the cut would have, in mask components and larger ones.
TEST(LongestPath, MatchesReferenceWithCutsMeasured) {
  for (double budget : {1.0, 40.0, 1e15}) {
    GateModes modes;
    modes.arborescence = GateMode::kAlwaysOn;
    modes.runs = GateMode::kAlwaysOn;  // its cuts after a measured one
    modes.arbMeasure = budget;
    GatesForced forced(modes);
    std::mt19937 rng(static_cast<unsigned>(budget) % 1000 + 31);
    for (int round = 0; round < 20; round++) {
      ref::Model m;
      if (round % 10 == 9) {
        m = ringWithChords(rng, 65 + round % 7, 3);
      } else if (round == 7 && budget == 40.0) {
        m = twoWayRing(rng, 65, 1);  // run cuts after measured ones, at some work
      } else {
        m = smallModel(rng, round);
      }
      expectSameAsLiteral(m);
    }
  }
}

// The exact assignment bound alone over the sums, its solves warm from node
// to node along the search: complete graphs (where it forbids leaving any
// vertex off), the benchmark families, and rings beyond the bit masks.
TEST(LongestPath, MatchesReferenceWithAssignmentAlone) {
  const GateMode off = GateMode::kAlwaysOff;
  GatesForced forced({off, off, off, GateMode::kAlwaysOn, off, GateMode::kMeasured, 0});
  std::mt19937 rng(2024);
  for (int round = 0; round < 45; round++) {
    ref::Model m;
    if (round % 15 == 14) {
      m = ringWithChords(rng, 65 + round % 4, 4);
    } else if (round % 3 == 0) {
      ref::RandomShape shape;
      shape.maxV = 10;
      shape.maxRecordsPerVertex = 2 + round % 5;
      shape.negativeBias = (round % 8) * 0.125;
      m = ref::randomModel(rng, shape);
    } else {
      const ref::Family families[] = {ref::Family::kComplete, ref::Family::kSparse,
                                      ref::Family::kPositive, ref::Family::kLayered,
                                      ref::Family::kGrid};
      const ref::Family family = families[round % 5];
      m = ref::familyModel(rng, family, family == ref::Family::kComplete ? 5 + round % 3 : 12);
    }
    expectSameAsLiteral(m);
  }
}

namespace {

// `m` with its weights replaced: each vertex and edge weight one of the
// ends of the 32-bit range or next to them, or a small one now and then.
ref::Model withExtremeWeights(ref::Model m, std::mt19937 &rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto extreme = [&] {
    const int k = pick(0, 5);
    return k == 0   ? INT_MAX
           : k == 1 ? INT_MIN
           : k == 2 ? INT_MAX - pick(1, 9)
           : k == 3 ? INT_MIN + pick(1, 9)
                    : pick(1, 9);
  };
  for (int &w : m.weights)
    w = extreme();
  for (ref::EdgeRecord &r : m.records)
    r.wt = extreme();
  m.rebuild();
  return m;
}

}  // namespace

// Two-way rings beyond the bit masks with weights near the ends of the
// 32-bit range: the run bound's walks (both ways in one pass) and the caps
// it leaves for the children sum steps near 2^32 each. The bounds at least
// the best extension under every gate setting, and every start's search
// the literal one's, under the measured gates and with the run bound alone.
TEST(RunBound, HoldsOnTwoWayRingsWithExtremeWeights) {
  std::mt19937 rng(2147);
  for (int round = 0; round < 8; round++) {
    const ref::Model m = withExtremeWeights(twoWayRing(rng, 65 + 3 * round, 1 + round % 3), rng);
    expectBoundsHold(m, rng, 10, 10 + 10 * (round % 3));
    GateModes modes;
    if (round % 2 == 1)
      modes = {GateMode::kAlwaysOff,
               GateMode::kAlwaysOff,
               GateMode::kAlwaysOff,
               GateMode::kAlwaysOff,
               GateMode::kAlwaysOn,
               GateMode::kMeasured,
               0};
    GatesForced forced(modes);
    expectSameAsLiteral(m);
  }
}

namespace {

// Forces one of the steps after the exact assignment (`step`: subtourMode,
// the lookahead past its cycles, subtourBound, or tightMode, the tight
// chain, tightChainCuts) on or off for the life of the guard, with the
// exact assignment always tried.
class AssignStepForced {
 public:
  AssignStepForced(GateMode &step, GateMode mode) : step_(step) {
    step_ = mode;
    graphimpl::gateModes.assignment = GateMode::kAlwaysOn;
  }
  ~AssignStepForced() {
    step_ = GateMode::kMeasured;
    graphimpl::gateModes = GateModes{};
  }
  AssignStepForced(const AssignStepForced &) = delete;
  AssignStepForced &operator=(const AssignStepForced &) = delete;

 private:
  GateMode &step_;
};

}  // namespace

// The lookahead past the assignment's cycles tried at every node where the
// optimum has one: the bound and the children's bounds at least the best
// extension on two-way rings beyond the bit masks (their reciprocal edges
// are cycles of two), where the general search takes it; and, forced on,
// the mask search's bounds as valid on random graphs and complete ones of
// up to 8 vertices.
TEST(ExtensionBound, AtLeastBestExtensionWithSubtoursLookedPast) {
  std::mt19937 rng(1618);
  for (int round = 0; round < 120; round++) {
    ref::Model m;
    if (round % 3 == 0) {
      m = ref::familyModel(rng, ref::Family::kComplete, 5 + round % 4);
    } else {
      ref::RandomShape shape;
      shape.maxV = 9;
      shape.negativeBias = (round % 4) * 0.25;
      shape.maxRecordsPerVertex = 2 + round % 4;
      m = ref::randomModel(rng, shape);
    }
    if (m.V() == 0)
      continue;
    const AssignStepForced forced(graphimpl::subtourMode, GateMode::kAlwaysOn);
    expectBoundsHold(m, rng, 6);
  }
  for (int round = 0; round < 4; round++) {
    const AssignStepForced forced(graphimpl::subtourMode, GateMode::kAlwaysOn);
    expectBoundsHold(twoWayRing(rng, 65 + round, 2 + round), rng, 10, 10 + 10 * round);
  }
}

// The whole search with the lookahead at every node and at none (the
// exact assignment always tried): every start, against the literal
// search, on small random and family graphs, complete ones (ties
// everywhere) and two-way rings beyond the bit masks (the only ones where
// the lookahead runs: the mask search takes it nowhere).
TEST(LongestPath, MatchesReferenceWithSubtoursLookedPast) {
  for (GateMode mode : {GateMode::kAlwaysOn, GateMode::kAlwaysOff}) {
    std::mt19937 rng(mode == GateMode::kAlwaysOn ? 2236 : 2237);
    for (int round = 0; round < 60; round++) {
      const AssignStepForced forced(graphimpl::subtourMode, mode);
      ref::Model m;
      if (round % 10 == 9)
        m = twoWayRing(rng, 65 + round % 4, 1 + round % 3);
      else if (round % 3 == 0)
        m = ref::familyModel(rng, ref::Family::kComplete, 5 + round % 3);
      else
        m = smallModel(rng, round);
      expectSameAsLiteral(m);
    }
  }
}

// The chain through the assignment's tight entries tried at every node,
// whatever the slack: the bound and the children's bounds at least the best
// extension on two-way rings beyond the bit masks, where the general exact
// assignment runs, at limits from just under the best extension (slack 0
// where the assignment is exact there) down.
TEST(ExtensionBound, AtLeastBestExtensionWithTightChain) {
  std::mt19937 rng(2718);
  for (int round = 0; round < 8; round++) {
    const AssignStepForced forced(graphimpl::tightMode, GateMode::kAlwaysOn);
    expectBoundsHold(twoWayRing(rng, 65 + round, 1 + round % 4), rng, 12, 10 + 10 * (round % 3));
  }
}

// The whole search with the tight chain at every node and at none (the
// exact assignment always tried), every start against the literal search,
// on two-way rings beyond the bit masks.
TEST(LongestPath, MatchesReferenceWithTightChain) {
  for (GateMode mode : {GateMode::kAlwaysOn, GateMode::kAlwaysOff}) {
    std::mt19937 rng(mode == GateMode::kAlwaysOn ? 3141 : 3142);
    for (int round = 0; round < 6; round++) {
      const AssignStepForced forced(graphimpl::tightMode, mode);
      expectSameAsLiteral(twoWayRing(rng, 65 + round % 4, 1 + round % 3));
    }
  }
}

// The cycle penalties tuned at the root of every search (and at the first
// node where the exact assignment is tried), with the exact assignment
// always tried: the bound and the children's bounds at least the best
// extension on two-way rings (their reciprocal edges are cycles of two)
// and rings with chords beyond the bit masks, whose prices come from
// another root than the node's, and on random paths away from it.
TEST(ExtensionBound, AtLeastBestExtensionWithCyclePenalties) {
  std::mt19937 rng(5772);
  for (int round = 0; round < 8; round++) {
    const AssignStepForced forced(graphimpl::penaltyMode, GateMode::kAlwaysOn);
    const ref::Model m = round % 2 == 0 ? twoWayRing(rng, 65 + round, 1 + round % 4)
                                        : chordedCycle(rng, 66 + round, 2 + round % 3);
    expectBoundsHold(m, rng, 12, 10 + 10 * (round % 3));
  }
}

// Where the measured cycle penalties are tuned: components of at least 192
// vertices, and smaller ones where at least half of the steps have a step
// back. Rings of n vertices, one way, `back` of whose edges are also
// reciprocal (2 * back of n + back steps two-way).
TEST(CyclePenalties, TunedInLargeOrMostlyTwoWayComponents) {
  struct Case {
    int n, back;
    bool tuned;
  };
  const Case cases[] = {{80, 0, false}, {80, 20, false}, {80, 27, true},
                        {80, 80, true}, {200, 0, true},  {191, 0, false}};
  for (const Case &c : cases) {
    ref::Model m;
    for (int i = 0; i < c.n; i++) {
      m.names.push_back(std::string(1, 'r').append(std::to_string(i)));
      m.weights.push_back(i % 7 - 3);
    }
    for (int i = 0; i < c.n; i++) {
      const std::string &a = m.names[static_cast<size_t>(i)];
      const std::string &b = m.names[static_cast<size_t>((i + 1) % c.n)];
      m.records.push_back({a, b, 1 + i % 5});
      if (i < c.back)
        m.records.push_back({b, a, 2});
    }
    m.rebuild();
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    graphimpl::preparePaths(g.G);
    graphimpl::buildSteps(g.G);
    const graphimpl::PathData &d = g.G->paths;
    EXPECT_EQ(graphimpl::penaltySized(d, static_cast<size_t>(d.prep.comp[0])), c.tuned)
        << c.n << " vertices, " << c.back << " two-way";
  }
}

// The whole search with the cycle penalties tuned at every search's root,
// as the program measures it, and never (the exact assignment always
// tried), every start against the literal search, on two-way rings and
// rings with chords beyond the bit masks.
TEST(LongestPath, MatchesReferenceWithCyclePenalties) {
  for (GateMode mode : {GateMode::kAlwaysOn, GateMode::kMeasured, GateMode::kAlwaysOff}) {
    std::mt19937 rng(mode == GateMode::kAlwaysOn   ? 5773
                     : mode == GateMode::kMeasured ? 5774
                                                   : 5775);
    for (int round = 0; round < 6; round++) {
      const AssignStepForced forced(graphimpl::penaltyMode, mode);
      expectSameAsLiteral(round % 2 == 0 ? twoWayRing(rng, 65 + round % 4, 1 + round % 3)
                                         : chordedCycle(rng, 66 + round % 4, 2 + round % 3));
    }
  }
}

namespace {

// Forces the search from above (beatsFromAbove) on or off for the life of
// the guard.
struct AboveForced {
  explicit AboveForced(GateMode mode) { graphimpl::fromAboveMode = mode; }
  ~AboveForced() { graphimpl::fromAboveMode = GateMode::kMeasured; }
  AboveForced(const AboveForced &) = delete;
  AboveForced &operator=(const AboveForced &) = delete;
};

// `calls` searches of G (loaded from m) from random starts, each against an
// entry value next to that start's best (one under, equal, one over, a few
// under) or none at all, against the literal search: the region memo's
// records then come from searches against every kind of entry value, and
// from floors above the best, and are read by the others. After each call
// the search must have left every node it opened (the memo's stacks too).
void expectSameAsLiteralAtEntryValues(const ref::Model &m, Graph G, std::mt19937 &rng, int calls,
                                      const std::string &what) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int c = 0; c < calls; c++) {
    const int v = pick(0, m.V() - 1);
    // The literal search against an entry value keeps what it finds from
    // LLONG_MIN when that beats the entry, and nothing otherwise.
    const ref::PathResult all = ref::longestPath(m, v, LLONG_MIN);
    const long long top = all.val;
    const long long entries[] = {LLONG_MIN, top - 1, top, top + 1, top - pick(2, 12), 0};
    const long long entry = entries[pick(0, 5)];
    ref::PathResult want = all;
    if (top <= entry)
      want = ref::PathResult{0, entry, {}};
    int len = -7;
    long long val = entry;
    Edge *p = GRAPHlongestPath(G, v, len, val);
    std::vector<int> vertices;
    if (val != entry) {
      vertices.push_back(v);
      for (int i = 0; i < len; i++)
        vertices.push_back(p[i].w);
    }
    std::free(p);
    ASSERT_EQ(val, want.val) << what << m.text() << "from " << v << " entry " << entry;
    ASSERT_EQ(vertices, want.vertices) << what << m.text() << "from " << v << " entry " << entry;
    // Every node the call opened was left: no state on the memo's stacks,
    // no frame, no child bound kept, no vertex on the path.
    const graphimpl::PathData &d = G->paths;
    ASSERT_TRUE(d.memo.open.empty() && d.memo.openKeys.empty()) << what << "from " << v;
    ASSERT_TRUE(d.valueSearch.frames.empty() && d.valueSearch.searches.empty() &&
                d.firstPath.frames.empty() && d.caps.stack.empty())
        << what << "from " << v;
    ASSERT_EQ(std::count(d.marks.visited.begin(), d.marks.visited.end(), 0),
              static_cast<long>(d.marks.visited.size()))
        << what << "from " << v;
  }
}

}  // namespace

// The region memo (measured: kept in the components marked for the run
// bound, and forced on), with the search from above forced on and off, on
// smallworld rings and two-way rings of 65 to 77 vertices, some with
// weights near the ends of the 32-bit range: searches from random starts
// against entry values around the best, one graph at a time; then edges
// inserted that end the best path of a start (a step on from its last
// vertex, of the lowest weight: the best falls), change a ring edge's
// weight or remove an edge of a best path (weight 0), each followed by
// more searches (the memo's bounds must go).
TEST(LongestPath, MatchesReferenceWithRegionMemoAtEntryValues) {
  std::mt19937 rng(6590);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 6; round++) {
    GateModes modes;
    if (round % 2 == 1)
      modes.memo = GateMode::kAlwaysOn;
    GatesForced forced(modes);
    AboveForced above(round % 4 < 2 ? GateMode::kAlwaysOn : GateMode::kMeasured);
    const int n = 65 + pick(0, 12);
    ref::Model m =
        round % 3 == 2 ? twoWayRing(rng, n, 1 + round % 3) : ref::smallWorldModel(rng, n);
    if (round % 4 == 3)
      m = withExtremeWeights(m, rng);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    const std::string what = "round " + std::to_string(round) + ":\n";
    expectSameAsLiteralAtEntryValues(m, g.G, rng, 6, what);
    for (int change = 0; change < 3; change++) {
      const int v = pick(0, m.V() - 1);
      const ref::PathResult best = ref::longestPath(m, v, LLONG_MIN);
      const int last = best.vertices.back();
      int off = 0;
      while (off < m.V() &&
             std::find(best.vertices.begin(), best.vertices.end(), off) != best.vertices.end())
        off++;
      int from = last, to = off, wt = INT_MIN;
      if (off == m.V() || change == 1) {  // a ring edge's weight changed instead
        from = pick(0, n - 1);
        to = (from + 1) % n;
        wt = pick(0, 1) == 0 ? -pick(1, 9) : INT_MAX - pick(0, 9);
      }
      if (change == 2 && best.vertices.size() >= 2) {  // an edge of the best path removed
        const size_t k = static_cast<size_t>(pick(0, static_cast<int>(best.vertices.size()) - 2));
        from = best.vertices[k];
        to = best.vertices[k + 1];
        wt = 0;
      }
      GRAPHinsertE(g.G, from, to, wt);
      m.records.push_back(
          {m.names[static_cast<size_t>(from)], m.names[static_cast<size_t>(to)], wt});
      m.rebuild();
      expectSameAsLiteralAtEntryValues(m, g.G, rng, 4, what + "after change:\n");
    }
  }
}

// The region memo where its lookups are gated (larger components not
// marked for the run bound: one-way rings of 65 to 70 vertices with many
// chords), the other gates measured: searches from random starts against
// entry values around the best, as the literal one's. Over the rounds the
// memo must cut nodes and outgrow its first records (moving them over), or
// the test would not reach that code.
TEST(LongestPath, MatchesReferenceWithRegionMemoGated) {
  std::mt19937 rng(6610);
  long long hits = 0;
  size_t largest = 0;
  for (int round = 0; round < 8; round++) {
    ref::Model m = ringWithChords(rng, 65 + round % 6, 40 + round % 5);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    int len = 0;
    long long val = LLONG_MIN;
    std::free(GRAPHlongestPath(g.G, 0, len, val));  // builds the search's state
    const graphimpl::PathData &d = g.G->paths;
    ASSERT_EQ(d.prep.first.size(), 2u) << m.text();  // one component
    ASSERT_EQ(d.memo.kept[0], 2) << m.text();        // looked up as the gate lets it
    expectSameAsLiteralAtEntryValues(m, g.G, rng, 8, "round " + std::to_string(round) + ":\n");
    hits += d.memo.hits;
    largest = std::max(largest, d.memo.slots.size());
  }
  EXPECT_GT(hits, 0);
  EXPECT_GT(largest, graphimpl::PathTuning::kMemoFirstSlots);
}

// The region memo in the mask search (components of 33 to 64 vertices),
// forced on and measured, with the exact assignment forced on in most
// rounds (where the path must end at some vertices, its bound holds only
// for the extensions that end there, and is lower than what the memo may
// keep): one-way and two-way rings with chords, some with weights near the
// ends of the 32-bit range, every start against the literal search, then
// in report order from two entry values and from random starts against
// entry values around the best. The memo must cut nodes, or the test would
// not reach it.
TEST(LongestPath, MatchesReferenceWithMaskRegionMemo) {
  std::mt19937 rng(6620);
  long long hits = 0;
  for (int round = 0; round < 12; round++) {
    GateModes modes;
    if (round % 2 == 0)
      modes.memo = GateMode::kAlwaysOn;
    if (round % 4 != 3)
      modes.assignment = GateMode::kAlwaysOn;
    GatesForced forced(modes);
    const int n = 40 + (round * 7) % 25;
    ref::Model m = round % 4 < 2 ? twoWayRing(rng, n - 5, 1 + round % 3)
                                 : ringWithChords(rng, n, 2 + round % 5);
    if (round % 3 == 1)
      m = withExtremeWeights(m, rng);
    expectSameAsLiteral(m);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    std::vector<int> path;
    expectSameAsLiteralInReportOrder(m, g.G, round % 3 == 0 ? LLONG_MIN : 0, path);
    expectSameAsLiteralAtEntryValues(m, g.G, rng, 6, "round " + std::to_string(round) + ":\n");
    hits += g.G->paths.memo.hits;
  }
  EXPECT_GT(hits, 0);
}

// Components of 63, 64 and 65 vertices: the mask search's largest (bit 63
// a row, a column and the end column of the exact assignment, which warm
// starts and keeps solutions by bit) and the region lists' smallest. One-way
// and two-way rings, with weights near the ends of the 32-bit range now
// and then, the exact assignment always tried and measured: bounds at least
// the best extension along random paths, and every start's search the
// literal one's.
TEST(LongestPath, MatchesReferenceAtTheMaskSearchsLargestComponents) {
  std::mt19937 rng(6364);
  for (int round = 0; round < 6; round++) {
    const int n = 63 + round % 3;
    ref::Model m = round % 2 == 0 ? ringWithChords(rng, n, 2 + round % 4)
                                  : twoWayRing(rng, n - 3, 1 + round % 2);
    if (round >= 3)
      m = withExtremeWeights(m, rng);
    if (round % 3 == 1)
      expectBoundsHold(m, rng, 3, 12);
    GateModes modes;
    if (round != 5)
      modes.assignment = GateMode::kAlwaysOn;
    GatesForced forced(modes);
    expectSameAsLiteral(m);
  }
}
