// The two searches: the cases that pin their definitions, then differential
// runs against the plain reference on many random graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Graph.h"
#include "reference.h"
#include "test_util.h"

namespace {

struct Loaded {
  explicit Loaded(const std::string &text) : G(loadFromString(text)) {}
  ~Loaded() { GRAPHfree(G); }
  Loaded(const Loaded &) = delete;
  Loaded &operator=(const Loaded &) = delete;
  Graph G;
};

struct Found {
  int len;
  long long val;
  std::vector<int> vertices;
};

Found search(Graph G, int src, long long entry) {
  Found f{-7, entry, {}};  // -7: shows whether len was written
  Edge *p = GRAPHlongestPath(G, src, f.len, f.val);
  if (f.val != entry) {
    f.vertices.push_back(src);
    for (int i = 0; i < f.len; i++) {
      EXPECT_EQ(p[i].v, f.vertices.back()) << "edges must chain";
      f.vertices.push_back(p[i].w);
    }
  }
  std::free(p);
  return f;
}

}  // namespace

TEST(Eccentricity, PinnedCases) {
  struct Case {
    const char *text;
    std::vector<int> ecc;
  };
  const Case cases[] = {
      {"3 A 1 B 1 C 1 A B 1 B C 1", {2, 1, 0}},               // chain
      {"3 A 1 B 1 C 1 A B 1 B C 1 C A 1", {2, 2, 2}},         // cycle
      {"4 A 1 B 1 C 1 D 1 A B 1 A C 1 A D 1", {1, 0, 0, 0}},  // star
      {"3 A 1 B 1 C 1 A B 1 B C 1 A C 1", {1, 1, 0}},         // shortcut
      {"2 A 1 B 1 A A 5 A B 1", {1, 0}},                      // self edge ignored
      {"5 A 1 B 1 C 1 D 1 E 1 A B 1 C D 1 D E 1", {1, 0, 2, 1, 0}},
      {"1 A 1", {0}},
  };
  for (const Case &c : cases) {
    Loaded g(c.text);
    ASSERT_NE(g.G, nullptr);
    for (size_t v = 0; v < c.ecc.size(); v++)
      EXPECT_EQ(GRAPHbfs(g.G, static_cast<int>(v)), c.ecc[v]) << c.text << " from " << v;
  }
}

TEST(LongestPath, PinnedCases) {
  {
    Loaded g("3 A 1 B 1 C 1 A B 1 B C 1 C A 1");  // closed cycle: A>B>C only
    Found f = search(g.G, 0, 0);
    EXPECT_EQ(f.val, 5);
    EXPECT_EQ(f.len, 2);
    EXPECT_EQ(f.vertices, (std::vector<int>{0, 1, 2}));
  }
  {
    Loaded g("2 A 5 B -10 A B 1");  // A alone is worth more, but is not maximal
    Found f = search(g.G, 0, 0);
    EXPECT_EQ(f.val, 0);
    EXPECT_EQ(f.len, -7) << "len must stay unchanged";
    EXPECT_EQ(search(g.G, 0, -5).val, -4);
  }
  {
    Loaded g("2 A 3 B 1 A A 9");  // no way out: the vertex alone
    Found f = search(g.G, 0, 0);
    EXPECT_EQ(f.val, 3);
    EXPECT_EQ(f.len, 0);
    EXPECT_EQ(search(g.G, 0, 3).len, -7) << "equal value does not beat the entry";
  }
  {
    // Two maximal paths worth 6: A>B>D and A>C>D; the lexically first is kept.
    Loaded g("4 A 1 B 1 C 1 D 1 A B 1 A C 1 B D 1 C D 1");
    EXPECT_EQ(search(g.G, 0, 0).vertices, (std::vector<int>{0, 1, 3}));
  }
}

// Every start vertex and several entry values, against the literal search.
TEST(LongestPath, MatchesReferenceOnRandomGraphs) {
  std::mt19937 rng(4242);
  const long long entries[] = {0, LLONG_MIN, -3, 5, 40};
  for (int round = 0; round < 3000; round++) {
    ref::RandomShape shape;
    shape.maxV = 9;
    shape.negativeBias = (round % 4) * 0.25;
    ref::Model m = ref::randomModel(rng, shape);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr) << m.text();
    for (int v = 0; v < m.V(); v++) {
      ASSERT_EQ(GRAPHbfs(g.G, v), ref::eccentricity(m, v)) << m.text() << "from " << v;
      for (long long entry : entries) {
        ref::PathResult want = ref::longestPath(m, v, entry);
        Found got = search(g.G, v, entry);
        ASSERT_EQ(got.val, want.val) << m.text() << "from " << v << " entry " << entry;
        if (want.vertices.empty()) {
          ASSERT_EQ(got.len, -7);
        } else {
          ASSERT_EQ(got.len, want.len);
          ASSERT_EQ(got.vertices, want.vertices) << m.text() << "from " << v;
        }
      }
    }
  }
}

namespace {

// Compares every start vertex of `m`, for each of `entries` and for the value
// of the reference's own best path from there (and one below it), with the
// literal search.
void expectSameSearches(const ref::Model &m, Graph G, const std::vector<long long> &entries) {
  for (int v = 0; v < m.V(); v++) {
    std::vector<long long> tried = entries;
    const long long own = ref::longestPath(m, v, LLONG_MIN).val;
    tried.push_back(own);
    tried.push_back(own - 1);
    for (long long entry : tried) {
      ref::PathResult want = ref::longestPath(m, v, entry);
      Found got = search(G, v, entry);
      ASSERT_EQ(got.val, want.val) << m.text() << "from " << v << " entry " << entry;
      ASSERT_EQ(got.len, want.vertices.empty() ? -7 : want.len) << m.text() << "from " << v;
      if (!want.vertices.empty()) {
        ASSERT_EQ(got.vertices, want.vertices) << m.text() << "from " << v;
      }
    }
  }
}

// The indices 0 .. V-1 in a random order: vertex i of a built graph is given
// index slot[i], so that structure does not follow index order.
std::vector<int> shuffledSlots(int V, std::mt19937 &rng) {
  std::vector<int> slot(static_cast<size_t>(V));
  for (int i = 0; i < V; i++)
    slot[static_cast<size_t>(i)] = i;
  std::shuffle(slot.begin(), slot.end(), rng);
  return slot;
}

// Small dense components of random graphs, linked by edges from earlier
// blocks to later ones, with vertex indices shuffled: many components, so
// the best path from a vertex entered across a boundary is reused often.
ref::Model blockModel(std::mt19937 &rng, int blocks, int weightRange) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<int> blockOf;
  for (int b = 0; b < blocks; b++)
    for (int i = pick(1, 4); i > 0; i--)
      blockOf.push_back(b);
  const int V = static_cast<int>(blockOf.size());
  const std::vector<int> slot = shuffledSlots(V, rng);
  ref::Model m;
  for (int i = 0; i < V; i++) {
    m.names.push_back(std::string("b").append(std::to_string(i)));
    m.weights.push_back(pick(-weightRange, weightRange));
  }
  for (int a = 0; a < V; a++)
    for (int b = 0; b < V; b++) {
      const int ba = blockOf[static_cast<size_t>(a)], bb = blockOf[static_cast<size_t>(b)];
      const bool keep =
          (ba == bb && pick(0, 2) != 0) || (ba < bb && bb <= ba + 2 && pick(0, 5) == 0);
      if (keep && a != b) {
        int w = pick(-weightRange, weightRange);
        m.records.push_back({m.names[static_cast<size_t>(slot[static_cast<size_t>(a)])],
                             m.names[static_cast<size_t>(slot[static_cast<size_t>(b)])],
                             w == 0 ? 1 : w});
      }
    }
  m.rebuild();
  return m;
}

}  // namespace

// The families of the benchmark, small enough for the literal search.
TEST(LongestPath, MatchesReferenceOnBenchmarkFamilies) {
  struct Range {
    ref::Family family;
    int lo, hi;
  };
  const Range ranges[] = {
      {ref::Family::kComplete, 1, 7},  {ref::Family::kSparse, 2, 13},
      {ref::Family::kPositive, 2, 13}, {ref::Family::kLayered, 4, 24},
      {ref::Family::kGrid, 1, 36},
  };
  std::mt19937 rng(99);
  for (const Range &r : ranges)
    for (int n = r.lo; n <= r.hi; n++)
      for (int seed = 0; seed < 3; seed++) {
        ref::Model m = ref::familyModel(rng, r.family, n);
        Loaded g(m.text());
        ASSERT_NE(g.G, nullptr);
        expectSameSearches(m, g.G, {0, LLONG_MIN, 20});
        // Entry values near the ends of the 64-bit range, each on a fresh
        // graph (a search remembers what it has learnt): the differences
        // the bounds take must not overflow.
        for (long long entry : {LLONG_MIN + 1, -(1LL << 62), LLONG_MAX}) {
          Loaded fresh(m.text());
          expectSameSearches(m, fresh.G, {entry});
        }
      }
}

// Many components, with weights from a narrow range so that equal values,
// and so tie-breaks, are common.
TEST(LongestPath, MatchesReferenceAcrossComponentsAndTies) {
  std::mt19937 rng(7);
  for (int round = 0; round < 400; round++) {
    ref::Model m = blockModel(rng, 2 + round % 7, round % 3 == 0 ? 1 : 10);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    expectSameSearches(m, g.G, {0, LLONG_MIN});
  }
  for (int round = 0; round < 1500; round++) {
    ref::RandomShape shape;
    shape.maxV = 10;
    shape.weightRange = 1 + round % 3;
    shape.negativeBias = (round % 5) * 0.2;
    shape.maxRecordsPerVertex = 1 + round % 4;
    ref::Model m = ref::randomModel(rng, shape);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    expectSameSearches(m, g.G, {0});
  }
}

// Weights near the ends of the 32-bit range: sums and bounds need 64 bits.
TEST(LongestPath, MatchesReferenceWithExtremeWeights) {
  std::mt19937 rng(31);
  for (int round = 0; round < 300; round++) {
    ref::RandomShape shape;
    shape.maxV = 8;
    shape.weightRange = 2147483647;
    shape.negativeBias = (round % 3) * 0.25;
    ref::Model m = ref::randomModel(rng, shape);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    expectSameSearches(m, g.G, {0, LLONG_MIN, 3000000000LL, LLONG_MAX});
  }
}

// What a search keeps between calls must not depend on their order or entry
// values, and must follow changes of the matrix.
TEST(LongestPath, ResultsIndependentOfCallOrderAndFollowInsertions) {
  std::mt19937 rng(5);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; round++) {
    ref::Model m = round % 2 == 0 ? blockModel(rng, 2 + round % 5, 10)
                                  : ref::randomModel(rng, ref::RandomShape());
    if (m.V() == 0)
      continue;
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    for (int change = 0; change < 4; change++) {
      for (int call = 0; call < 2 * m.V(); call++) {
        const int v = pick(0, m.V() - 1);
        const long long entry = pick(-30, 60);
        ref::PathResult want = ref::longestPath(m, v, entry);
        Found got = search(g.G, v, entry);
        ASSERT_EQ(got.val, want.val) << m.text() << "from " << v << " entry " << entry;
        if (!want.vertices.empty()) {
          ASSERT_EQ(got.vertices, want.vertices) << m.text();
        }
      }
      const int a = pick(0, m.V() - 1), b = pick(0, m.V() - 1), w = pick(-10, 10);
      GRAPHinsertE(g.G, a, b, w);
      m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] = w;
    }
  }
}

// Searches as the report makes them, but from the start vertices in a random
// order, each entry value the best found so far, then each start again just
// below and at its own best: every search runs after others have lowered the
// bounds kept for many vertices, which later searches prune with.
TEST(LongestPath, MatchesReferenceAfterEarlierSearches) {
  std::mt19937 rng(17);
  const ref::Family families[] = {ref::Family::kSparse, ref::Family::kPositive};
  for (int round = 0; round < 240; round++) {
    ref::Model m;
    if (round % 3 == 2) {
      ref::RandomShape shape;
      shape.maxV = 10;
      shape.negativeBias = (round % 4) * 0.25;
      m = ref::randomModel(rng, shape);
    } else {
      m = ref::familyModel(rng, families[round % 3], 4 + round % 10);
    }
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    long long running = round % 2 == 0 ? 0 : LLONG_MIN;
    for (int v : shuffledSlots(m.V(), rng)) {
      ref::PathResult want = ref::longestPath(m, v, running);
      Found got = search(g.G, v, running);
      ASSERT_EQ(got.val, want.val) << m.text() << "from " << v << " entry " << running;
      ASSERT_EQ(got.vertices, want.vertices) << m.text() << "from " << v;
      running = got.val;
    }
    expectSameSearches(m, g.G, {running});
  }
}

namespace {

// One strongly connected component of n vertices, a cycle through the
// shuffled vertices with chordsLo to chordsHi chords, and a tail of `tail`
// single vertices each hanging from an earlier vertex. Vertex weights in
// [-10, heaviest], edge weights in [-10, 10] (0 made -1). Few chords keep the
// number of simple paths small enough for the literal search.
ref::Model cycleWithChords(std::mt19937 &rng, int n, int tail, int heaviest, int chordsLo,
                           int chordsHi) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int V = n + tail;
  const std::vector<int> slot = shuffledSlots(V, rng);
  ref::Model m;
  for (int i = 0; i < V; i++) {
    m.names.push_back(std::string("c").append(std::to_string(i)));
    m.weights.push_back(pick(-10, heaviest));
  }
  auto edge = [&](int a, int b) {
    const int w = pick(-10, 10);
    m.records.push_back({m.names[static_cast<size_t>(slot[static_cast<size_t>(a)])],
                         m.names[static_cast<size_t>(slot[static_cast<size_t>(b)])],
                         w == 0 ? -1 : w});
  };
  for (int i = 0; i < n; i++)
    edge(i, (i + 1) % n);
  for (int c = pick(chordsLo, chordsHi); c > 0; c--)
    edge(pick(0, n - 1), pick(0, n - 1));
  for (int i = n; i < V; i++)
    edge(pick(0, i - 1), i);
  m.rebuild();
  return m;
}

}  // namespace

// Components of 63, 64 and 65 vertices, at the limit of the bit-mask search.
// Some rounds add a tail of small components behind it, so that steps leave
// the large one.
TEST(LongestPath, MatchesReferenceOnComponentsAtTheMaskLimit) {
  std::mt19937 rng(64);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n : {63, 64, 65})
    for (int round = 0; round < 4; round++) {
      const int tail = round % 2 == 0 ? 0 : pick(1, 5);
      const ref::Model m = cycleWithChords(rng, n, tail, round < 2 ? 10 : 30, 2, 5);
      Loaded g(m.text());
      ASSERT_NE(g.G, nullptr);
      expectSameSearches(m, g.G, {0, LLONG_MIN, 100});
    }
}

// Components beyond the bit-mask search, searched with region lists: the
// same shape, from 65 to 100 vertices, with more chords (so that the bounds,
// not the shape, decide), and tails so that steps leave the large one.
TEST(LongestPath, MatchesReferenceOnLargeComponents) {
  std::mt19937 rng(6502);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 20; round++) {
    const int n = pick(65, 100), tail = round % 3 == 0 ? 0 : pick(1, 6);
    const ref::Model m = cycleWithChords(rng, n, tail, round % 2 == 0 ? 10 : 30, 3, 7);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    expectSameSearches(m, g.G, {0, LLONG_MIN, 150});
  }
}

// One strongly connected component where gains lie behind costs: a cycle
// through the shuffled vertices plus a few chords, so that many vertices have
// a single way in; most vertices and edges are worth less than nothing and a
// few vertices much more. Reaching a heavy vertex means paying for the chain
// of cheap ones before it, and only one of the vertices that hang from the
// same single predecessor can follow it.
TEST(LongestPath, MatchesReferenceOnCostlyWaysIn) {
  std::mt19937 rng(2718);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 400; round++) {
    const int n = pick(4, 13);
    const std::vector<int> slot = shuffledSlots(n, rng);
    ref::Model m;
    for (int i = 0; i < n; i++) {
      m.names.push_back(std::string("d").append(std::to_string(i)));
      m.weights.push_back(pick(0, 4) == 0 ? pick(10, 40) : pick(-12, 2));
    }
    auto edge = [&](int a, int b) {
      const int w = pick(-8, 3);
      m.records.push_back({m.names[static_cast<size_t>(slot[static_cast<size_t>(a)])],
                           m.names[static_cast<size_t>(slot[static_cast<size_t>(b)])],
                           w == 0 ? -1 : w});
    };
    for (int i = 0; i < n; i++)
      edge(i, (i + 1) % n);
    for (int c = pick(1, n); c > 0; c--)
      edge(pick(0, n - 1), pick(0, n - 1));
    m.rebuild();
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    expectSameSearches(m, g.G, {0, LLONG_MIN, 15});
  }
}

// The store against a plain V x V matrix over long random sequences of
// insertions: repeated pairs (the later weight wins), weight 0 (removes the
// edge, also one never stored), self edges (stored, never followed), bursts
// of insertions between searches and searches between single insertions, on
// graphs loaded with their edges and on graphs whose every edge is inserted.
TEST(Store, InsertionsMatchMatrixModel) {
  std::mt19937 rng(23);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 120; round++) {
    ref::Model m = ref::randomModel(rng, ref::RandomShape());
    if (m.V() == 0)
      continue;
    if (round % 2 == 1) {  // the vertices alone; every edge comes by insertion
      m.records.clear();
      m.rebuild();
    }
    Graph G = loadFromString(m.text());
    ASSERT_NE(G, nullptr);
    const int V = m.V();
    // A few hot pairs make repeats frequent.
    std::vector<std::pair<int, int>> hot;
    hot.reserve(4);
    for (int i = 0; i < 4; i++)
      hot.emplace_back(pick(0, V - 1), pick(0, V - 1));
    for (int step = 0; step < 12; step++) {
      const int burst = step % 3 == 0 ? 1 : pick(2, 3 * V);
      for (int i = 0; i < burst; i++) {
        int a = pick(0, V - 1), b = pick(0, V - 1);
        if (pick(0, 3) == 0)
          std::tie(a, b) = hot[static_cast<size_t>(pick(0, 3))];
        if (pick(0, 9) == 0)
          b = a;
        const int w = pick(0, 3) == 0 ? 0 : pick(-9, 9);
        GRAPHinsertE(G, a, b, w);
        m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] = w;
      }
      for (int v = 0; v < V; v++)
        ASSERT_EQ(GRAPHbfs(G, v), ref::eccentricity(m, v)) << "round " << round << " from " << v;
      const int v = pick(0, V - 1);
      ref::PathResult want = ref::longestPath(m, v, LLONG_MIN);
      Found got = search(G, v, LLONG_MIN);
      ASSERT_EQ(got.val, want.val) << "round " << round << " from " << v;
      ASSERT_EQ(got.vertices, want.vertices) << "round " << round << " from " << v;
    }
    GRAPHfree(G);
  }
}
