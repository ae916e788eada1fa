// The two searches: the cases that pin their definitions, then differential
// runs against the plain reference on many random graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Graph.h"
#include "GraphInternal.h"
#include "loaded_graph.h"
#include "reference.h"
#include "test_util.h"

namespace {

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

// The searches of the report on the graph of `text`: from every vertex in
// order, each against the best found so far (the first against 0).
std::vector<Found> searchEveryStart(const std::string &text) {
  std::vector<Found> runs;
  Loaded g(text);
  EXPECT_NE(g.G, nullptr);
  if (g.G == nullptr)
    return runs;
  long long running = 0;
  for (int v = 0; v < GRAPHnumV(g.G); v++) {
    runs.push_back(search(g.G, v, running));
    running = std::max(running, runs.back().val);
  }
  return runs;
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

namespace {

// A component of n vertices (a cycle through the shuffled vertices with a
// few chords) and `smalls` small ones (cycles of 1 to 12 vertices with up to
// two chords), each joined to what came before it by one edge, out of it or
// into it, built by a file that takes the long way round: self edges on about
// half of the vertices (most worth -10 to -1, a fifth 20 to 60, a few removed
// again), edges written first with another weight and some removed and
// written again, unknown names, and pairs that are filled and emptied again.
// When `dense`, such pairs are added until the insertions that find their
// cell empty (the loader's log of cells) exceed V * V / 32, so that the
// successor lists come from whole matrix rows; otherwise they stay below.
// About a quarter of the vertices weigh -40 to -11.
ref::Model loggedComponent(std::mt19937 &rng, int n, int smalls, bool dense) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto nonZero = [&](int lo, int hi) {
    const int w = pick(lo, hi);
    return w == 0 ? -1 : w;
  };
  std::vector<int> sizes{n};
  for (int b = 0; b < smalls; b++)
    sizes.push_back(pick(1, 12));
  int V = 0;
  for (int k : sizes)
    V += k;
  const std::vector<int> slot = shuffledSlots(V, rng);
  ref::Model m;
  for (int i = 0; i < V; i++) {
    m.names.push_back(std::string("g").append(std::to_string(i)));
    m.weights.push_back(pick(0, 3) == 0 ? pick(-40, -11) : pick(-10, 30));
  }
  // Each pair's records in order; the pairs are interleaved at random below.
  std::vector<std::vector<ref::EdgeRecord>> pairs;
  std::set<std::pair<int, int>> used;
  auto name = [&](int a) { return m.names[static_cast<size_t>(slot[static_cast<size_t>(a)])]; };
  auto edge = [&](int a, int b) {
    if (!used.insert({a, b}).second)
      return;
    std::vector<ref::EdgeRecord> seq;
    switch (pick(0, 3)) {
      case 0:  // an earlier weight replaced
        seq.push_back({name(a), name(b), nonZero(-10, 10)});
        break;
      case 1:  // removed and written again
        seq.push_back({name(a), name(b), nonZero(-10, 10)});
        seq.push_back({name(a), name(b), 0});
        break;
      default:
        break;
    }
    seq.push_back({name(a), name(b), nonZero(-10, 10)});
    pairs.push_back(seq);
  };
  int first = 0;
  for (size_t b = 0; b < sizes.size(); b++) {
    const int k = sizes[b];
    if (k > 1)
      for (int i = 0; i < k; i++)
        edge(first + i, first + (i + 1) % k);
    for (int c = b == 0 ? pick(2, 5) : pick(0, 2); c > 0 && k > 2; c--) {
      const int x = first + pick(0, k - 1), y = first + pick(0, k - 1);
      if (x != y)
        edge(x, y);
    }
    // Short chords, forwards and back: where the path closes in on its
    // start, they leave small regions whose vertices are entered from all
    // but one of the others.
    for (int c = b == 0 ? pick(4, 12) : 0; c > 0; c--) {
      const int x = pick(0, k - 1), offsets[] = {-2, -1, 2, 3};
      edge(first + x, first + (x + k + offsets[pick(0, 3)]) % k);
    }
    if (b > 0) {  // one edge between this component and an earlier vertex
      const int in = first + pick(0, k - 1), old = pick(0, first - 1);
      if (pick(0, 1) == 0)
        edge(old, in);
      else
        edge(in, old);
    }
    first += k;
  }
  for (int i = 0; i < V; i++)
    if (pick(0, 1) == 0) {
      used.insert({i, i});
      const int w = pick(0, 4) == 0 ? pick(20, 60) : pick(-10, -1);
      std::vector<ref::EdgeRecord> seq{{name(i), name(i), w}};
      if (pick(0, 4) == 0)
        seq.push_back({name(i), name(i), 0});
      pairs.push_back(seq);
    }
  pairs.push_back({{"unknown", name(0), 5}, {name(1), "unknown", 5}});
  // Insertions that find their cell at 0, as the loader logs them.
  auto logged = [&] {
    std::set<std::pair<std::string, std::string>> full;
    size_t count = 0;
    for (const auto &seq : pairs)
      for (const ref::EdgeRecord &r : seq) {
        if (m.indexOf(r.from) < 0 || m.indexOf(r.to) < 0)
          continue;
        const bool was = full.contains({r.from, r.to});
        count += was ? 0 : 1;
        if (r.wt == 0)
          full.erase({r.from, r.to});
        else
          full.insert({r.from, r.to});
      }
    return count;
  };
  const size_t threshold = static_cast<size_t>(V) * static_cast<size_t>(V) / 32;
  size_t count = logged();
  while (dense && count <= threshold) {
    const int a = pick(0, V - 1), b = pick(0, V - 1);
    if (!used.insert({a, b}).second)
      continue;
    if (pick(0, 1) == 0) {
      pairs.push_back({{name(a), name(b), nonZero(-10, 10)}, {name(a), name(b), 0}});
      count++;
    } else {
      pairs.push_back({{name(a), name(b), 0}});  // an empty cell written with 0
      count++;
    }
  }
  EXPECT_EQ(count, logged());
  if (dense)
    EXPECT_GT(count, threshold) << "the successor lists would come from the log";
  else
    EXPECT_LE(count, threshold) << "the successor lists would come from whole rows";
  std::vector<size_t> next(pairs.size(), 0);
  std::vector<size_t> open(pairs.size());
  for (size_t i = 0; i < open.size(); i++)
    open[i] = i;
  while (!open.empty()) {
    const size_t k = static_cast<size_t>(pick(0, static_cast<int>(open.size()) - 1));
    const size_t p = open[k];
    m.records.push_back(pairs[p][next[p]++]);
    if (next[p] == pairs[p].size()) {
      open[k] = open.back();
      open.pop_back();
    }
  }
  m.rebuild();
  return m;
}

// The searches on `m` against the literal search, which runs once per start:
// for any value to beat below its best it keeps the first path of that best
// value, and above it nothing. When `eachStart`, every start with nothing to
// beat (LLONG_MIN); then, always, on a fresh graph, the searches as the
// report makes them, each start's value to beat the best found so far.
void expectSameSearchesOnce(const ref::Model &m, bool eachStart) {
  const std::string text = m.text();
  std::vector<ref::PathResult> want;
  want.reserve(static_cast<size_t>(m.V()));
  for (int v = 0; v < m.V(); v++)
    want.push_back(ref::longestPath(m, v, LLONG_MIN));
  Loaded g(text);
  ASSERT_NE(g.G, nullptr);
  for (int v = 0; v < m.V() && eachStart; v++) {
    const ref::PathResult &w = want[static_cast<size_t>(v)];
    const Found got = search(g.G, v, LLONG_MIN);
    ASSERT_EQ(got.val, w.val) << "from " << v << "\n" << text;
    ASSERT_EQ(got.vertices, w.vertices) << "from " << v << "\n" << text;
  }
  Loaded fresh(text);
  long long running = 0;
  for (int v = 0; v < m.V(); v++) {
    const ref::PathResult &w = want[static_cast<size_t>(v)];
    const Found got = search(fresh.G, v, running);
    ASSERT_EQ(got.val, std::max(running, w.val)) << "report order, from " << v << "\n" << text;
    if (w.val > running) {
      ASSERT_EQ(got.vertices, w.vertices) << "report order, from " << v << "\n" << text;
      running = w.val;
    } else {
      ASSERT_EQ(got.len, -7) << "report order, from " << v << "\n" << text;
    }
  }
}

}  // namespace

// Components beyond the bit-mask search (65 to 80 vertices, and one of 110
// to 130 searched as the report does only), half of them with small
// components before and after them, built by files with self edges, repeated
// and removed records and unknown names, with the successor lists taken from
// whole matrix rows (three rounds in four) and from the log of cells. Where
// no edge leaves the large component, the bound on the rest of the path
// counts a vertex worth less than nothing only when every other vertex left
// enters it; self edges and the short chords test that count.
TEST(LongestPath, MatchesReferenceOnLargeComponentsWithSelfEdgesAndDenseRows) {
  std::mt19937 rng(1);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 16; round++) {
    const bool large = round == 15;
    const int n = large ? pick(110, 130) : pick(65, 80);
    const bool dense = round % 4 != 3;
    const int smalls = round % 2 == 0 ? 0 : pick(1, 8);
    const ref::Model m = loggedComponent(rng, n, smalls, dense);
    expectSameSearchesOnce(m, !large);
  }
}

// One strongly connected component (a cycle with a few chords, of 3 to 90
// vertices: bit-mask searches and region searches) whose vertex and edge
// weights lie mostly within 100 of INT_MAX, some within 100 of INT_MIN, a
// few small: a single step inside the component gains up to 2^32 - 2 or
// loses up to 2^32, so every best path is worth more than 2^31 and only
// 64-bit sums of the steps rank the paths right.
TEST(LongestPath, StepGainsBeyond32BitsInsideOneComponent) {
  std::mt19937 rng(4294967);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto weight = [&] {
    const int kind = pick(0, 5);
    if (kind < 4)
      return pick(INT_MAX - 100, INT_MAX);
    if (kind == 4)
      return pick(INT_MIN, INT_MIN + 100);
    const int w = pick(-10, 10);
    return w == 0 ? 1 : w;
  };
  for (int n : {3, 5, 9, 12, 20, 40, 63, 64, 65, 90}) {
    for (int round = 0; round < 2; round++) {
      const std::vector<int> slot = shuffledSlots(n, rng);
      ref::Model m;
      for (int i = 0; i < n; i++) {
        m.names.push_back(std::string("h").append(std::to_string(i)));
        m.weights.push_back(weight());
      }
      auto edge = [&](int a, int b) {
        m.records.push_back({m.names[static_cast<size_t>(slot[static_cast<size_t>(a)])],
                             m.names[static_cast<size_t>(slot[static_cast<size_t>(b)])], weight()});
      };
      for (int i = 0; i < n; i++)
        edge(i, (i + 1) % n);
      for (int c = pick(1, n < 20 ? n : 4); c > 0; c--)
        edge(pick(0, n - 1), pick(0, n - 1));
      m.rebuild();
      long long best = LLONG_MIN;
      for (int v = 0; v < n; v++)
        best = std::max(best, ref::longestPath(m, v, LLONG_MIN).val);
      ASSERT_GT(best, 1LL << 31) << m.text();
      Loaded g(m.text());
      ASSERT_NE(g.G, nullptr);
      expectSameSearches(m, g.G, {0, LLONG_MIN, 1LL << 32});
    }
  }
}

namespace {

// The three stress families of bench/path_families that the arborescence
// bound's gate was tuned on, as models (names v0, v1, ...; weights from
// [-10, 10], edge weights never 0):
//   kSmallWorld  a ring of reciprocal edges plus n/5 random one-way chords
//   kDeadEnds    n/2 core vertices with 3 random edges each, and a leaf of
//                weight [-100, -50] hung from every core vertex
//   kBiGrid      k x k grid, k = floor(sqrt(n)), neighbours both ways
enum class Stress { kSmallWorld, kDeadEnds, kBiGrid };

ref::Model stressModel(std::mt19937 &rng, Stress family, int n) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ref::Model m;
  auto vertex = [&](int lo, int hi) {
    m.names.push_back(std::string("v").append(std::to_string(m.V())));
    m.weights.push_back(pick(lo, hi));
  };
  auto edge = [&](int a, int b) {
    const int w = pick(-10, 10);
    m.records.push_back(
        {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? 1 : w});
  };
  if (family == Stress::kSmallWorld)
    return ref::smallWorldModel(rng, n);
  if (family == Stress::kDeadEnds) {
    const int core = std::max(2, n / 2);
    for (int i = 0; i < core; i++)
      vertex(-10, 10);
    std::set<std::pair<int, int>> pairs;
    while (static_cast<int>(pairs.size()) < std::min(3 * core, core * (core - 1))) {
      const int a = pick(0, core - 1), b = pick(0, core - 1);
      if (a != b && pairs.insert({a, b}).second)
        edge(a, b);
    }
    for (int i = 0; i < core; i++) {
      vertex(-100, -50);
      edge(i, m.V() - 1);
    }
  } else {
    int k = 1;
    while ((k + 1) * (k + 1) <= n)
      k++;
    for (int i = 0; i < k * k; i++)
      vertex(-10, 10);
    for (int r = 0; r < k; r++)
      for (int c = 0; c < k; c++) {
        if (c + 1 < k) {
          edge(r * k + c, r * k + c + 1);
          edge(r * k + c + 1, r * k + c);
        }
        if (r + 1 < k) {
          edge(r * k + c, (r + 1) * k + c);
          edge((r + 1) * k + c, r * k + c);
        }
      }
  }
  m.rebuild();
  return m;
}

}  // namespace

// Rings with chords (in and beyond the bit-mask search), cores whose every
// vertex has a costly dead end, and grids both ways, under the program's own
// gates: the arborescence bound's cuts that are measured rather than applied,
// and the measures cut short, must leave every answer as the literal search's.
TEST(LongestPath, MatchesReferenceOnStressFamilies) {
  struct Range {
    Stress family;
    int lo, hi, step, seeds;
  };
  // Sizes the literal search answers quickly (a ring of 65, beyond the bit
  // masks, alone took it a second); rings of 65 to 100 with one-way edges
  // are in MatchesReferenceOnLargeComponents.
  const Range ranges[] = {
      {Stress::kSmallWorld, 3, 35, 8, 2},
      {Stress::kDeadEnds, 4, 36, 8, 2},
      {Stress::kBiGrid, 4, 20, 5, 2},
  };
  std::mt19937 rng(1105);
  for (const Range &r : ranges)
    for (int n = r.lo; n <= r.hi; n += r.step)
      for (int seed = 0; seed < r.seeds; seed++) {
        const ref::Model m = stressModel(rng, r.family, n);
        Loaded g(m.text());
        ASSERT_NE(g.G, nullptr);
        expectSameSearches(m, g.G, {0, LLONG_MIN, 40});
      }
}

// Smallworld rings of 34 to 64 vertices, in the bit-mask search, where the
// line bound is tried from 32 vertices on: with it as measured, at every
// node and at none, each start's search against the literal one's, with
// and without a limit.
TEST(LongestPath, MaskLineBoundMatchesReferenceOnSmallWorldRings) {
  const graphimpl::GateMode modes[] = {graphimpl::GateMode::kMeasured,
                                       graphimpl::GateMode::kAlwaysOn,
                                       graphimpl::GateMode::kAlwaysOff};
  std::mt19937 rng(4064);
  for (const int n : {34, 52, 64}) {
    const ref::Model m = ref::smallWorldModel(rng, n);
    for (const graphimpl::GateMode mode : modes) {
      graphimpl::gateModes.lines = mode;
      Loaded g(m.text());
      ASSERT_NE(g.G, nullptr);
      expectSameSearches(m, g.G, {LLONG_MIN, 0});
      graphimpl::gateModes.lines = graphimpl::GateMode::kMeasured;
      if (HasFatalFailure())
        return;
    }
  }
}

namespace {

// Every ordered pair of n vertices, weights drawn from [-range, range] (an
// edge weight 0 taken as -1), so that every maximal path visits them all and
// equal values are common.
ref::Model completeModel(std::mt19937 &rng, int n, int range) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ref::Model m;
  for (int i = 0; i < n; i++) {
    m.names.push_back(std::string("k").append(std::to_string(i)));
    m.weights.push_back(pick(-range, range));
  }
  for (int a = 0; a < n; a++)
    for (int b = 0; b < n; b++)
      if (a != b) {
        const int w = pick(-range, range);
        m.records.push_back(
            {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? -1 : w});
      }
  m.rebuild();
  return m;
}

// Each vertex with three successors drawn at random (as bench/path_gen's
// sparse family), weights drawn from [-range, range] (0 taken as -1).
ref::Model sparseModel(std::mt19937 &rng, int n, int range) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ref::Model m;
  for (int i = 0; i < n; i++) {
    m.names.push_back(std::string("s").append(std::to_string(i)));
    m.weights.push_back(pick(-range, range));
  }
  for (int a = 0; a < n; a++)
    for (int k = 0; k < 3; k++) {
      const int b = pick(0, n - 1), w = pick(-range, range);
      if (b != a)
        m.records.push_back(
            {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? -1 : w});
    }
  m.rebuild();
  return m;
}

// Forces the search from above (beatsFromAbove) on or off for its lifetime.
struct FromAboveForced {
  explicit FromAboveForced(graphimpl::GateMode mode) { graphimpl::fromAboveMode = mode; }
  ~FromAboveForced() { graphimpl::fromAboveMode = graphimpl::GateMode::kMeasured; }
  FromAboveForced(const FromAboveForced &) = delete;
  FromAboveForced &operator=(const FromAboveForced &) = delete;
};

}  // namespace

// The start's value searched for from the root's bound down, one floor
// after another (beatsFromAbove), forced on everywhere: every entry value
// from the best less 12 to the best plus 2, each on a fresh graph, and all
// of them from the highest down on one graph, so that the searches not
// beaten leave lowered caps to the next. Complete graphs of 9 vertices
// (above the size settled before any search) with narrow weights,
// so that equal values are everywhere, and sparse ones of 10 to 18.
TEST(LongestPath, MatchesReferenceForEntriesUnderTheBest) {
  const FromAboveForced forced(graphimpl::GateMode::kAlwaysOn);
  std::mt19937 rng(4242);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 12; round++) {
    const ref::Model m = round < 4 ? completeModel(rng, 9, 1 + round % 2)
                                   : sparseModel(rng, pick(10, 18), 1 + round % 10);
    const std::string text = m.text();
    Loaded descending(text);
    ASSERT_NE(descending.G, nullptr);
    for (int v = 0; v < std::min(m.V(), round < 4 ? 2 : 3); v++) {
      // Against any entry, the reference keeps its best path from v when it
      // is worth more, and nothing otherwise.
      const ref::PathResult best = ref::longestPath(m, v, LLONG_MIN);
      for (long long entry = best.val + 2; entry >= best.val - 12; entry--) {
        const bool beaten = best.val > entry;
        Loaded fresh(text);
        for (Graph G : {fresh.G, descending.G}) {
          const Found got = search(G, v, entry);
          ASSERT_EQ(got.val, beaten ? best.val : entry)
              << text << "from " << v << " entry " << entry;
          ASSERT_EQ(got.vertices, beaten ? best.vertices : std::vector<int>{})
              << text << "from " << v << " entry " << entry;
        }
      }
    }
  }
}

// The report's searches as the program runs them: the floor first
// (GRAPHpathFloor), then every start in order against the best so far or
// the floor, when that is higher; a start's path is kept when it beats
// what it was searched against.
std::vector<Found> searchEveryStartOverFloor(Graph G, long long floor) {
  std::vector<Found> runs;
  long long running = 0;
  for (int v = 0; v < GRAPHnumV(G); v++) {
    const long long beat = std::max(running, floor);
    runs.push_back(search(G, v, beat));
    if (runs.back().val > beat)
      running = runs.back().val;
  }
  return runs;
}

// The floor is one less than the best value over all starts, or none, and
// what its search leaves behind (the values found, the caps of the starts'
// bounds and of floors not beaten) keeps every search of the report exact:
// each start against the best so far or the floor, against the reference,
// and the path kept the reference report's. The search from above forced
// on everywhere, so that small graphs take the floor's search, and the
// bounds' gates as measured, all on and all off: complete graphs of 9
// vertices with narrow weights (equal values everywhere, so that a tie at
// a lower start must win), sparse ones of 10 to 18, with wide and narrow
// weights, some of weights all negative (no floor), and sparse ones with
// vertices no edge enters, alone in their components, stepping into the
// rest or to one another (their bounds come from those of the vertices
// they step to), weights positive, so that they often start the best path.
class ReportOverTheFloor : public ::testing::TestWithParam<graphimpl::GateMode> {
 protected:
  void SetUp() override {
    const graphimpl::GateMode mode = GetParam();
    graphimpl::GateModes &g = graphimpl::gateModes;
    g.cover = g.pieces = g.arborescence = g.assignment = g.runs = g.oneWay = g.memo = g.lines =
        mode;
  }
  void TearDown() override { graphimpl::gateModes = graphimpl::GateModes{}; }
};

INSTANTIATE_TEST_SUITE_P(Gates, ReportOverTheFloor,
                         ::testing::Values(graphimpl::GateMode::kMeasured,
                                           graphimpl::GateMode::kAlwaysOn,
                                           graphimpl::GateMode::kAlwaysOff));

TEST_P(ReportOverTheFloor, MatchesReference) {
  const FromAboveForced forced(graphimpl::GateMode::kAlwaysOn);
  std::mt19937 rng(5150);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  enum class Kind { kComplete, kSparseWide, kSparseNarrow, kNegative, kSources };
  const struct {
    Kind kind;
    int rounds;
  } cases[] = {{Kind::kComplete, 6},
               {Kind::kSparseWide, 24},
               {Kind::kSparseNarrow, 24},
               {Kind::kNegative, 4},
               {Kind::kSources, 24}};
  int floors = 0;
  for (const auto &c : cases)
    for (int round = 0; round < c.rounds; round++) {
      ref::Model m = c.kind == Kind::kComplete
                         ? completeModel(rng, 9, 1)
                         : sparseModel(rng, pick(10, 18), c.kind == Kind::kSparseNarrow ? 1 : 10);
      if (c.kind == Kind::kNegative) {
        for (int &w : m.weights)
          w = -std::abs(w) - 1;
        for (auto &r : m.records)
          r.wt = -std::abs(r.wt);
        m.rebuild();
      }
      if (c.kind == Kind::kSources) {
        const int inner = m.V(), sources = pick(3, 6);
        for (int i = 0; i < sources; i++) {
          m.names.push_back(std::string("z").append(std::to_string(i)));
          m.weights.push_back(pick(1, 10));
          for (int k = pick(1, 3); k > 0; k--)
            m.records.push_back(
                {m.names.back(), m.names[static_cast<size_t>(pick(0, inner - 1))], pick(1, 10)});
          if (i > 0 && pick(0, 1) == 0)
            m.records.push_back({m.names.back(), "z0", pick(1, 10)});
        }
        m.rebuild();
      }
      const std::string text = m.text();
      ref::PathResult best;
      for (int v = 0; v < m.V(); v++) {
        const ref::PathResult r = ref::longestPath(m, v, 0);
        if (r.val > best.val)
          best = r;
      }
      Loaded g(text);
      ASSERT_NE(g.G, nullptr);
      const long long floor = GRAPHpathFloor(g.G);
      if (floor != LLONG_MIN) {
        ASSERT_EQ(floor, best.val - 1) << text;
        floors++;
      }
      if (c.kind == Kind::kNegative) {
        ASSERT_EQ(floor, LLONG_MIN) << text;
      }
      const std::vector<Found> runs = searchEveryStartOverFloor(g.G, floor);
      long long running = 0;
      std::vector<int> kept;
      for (int v = 0; v < m.V(); v++) {
        const long long beat = std::max(running, floor);
        const ref::PathResult want = ref::longestPath(m, v, beat);
        const Found &got = runs[static_cast<size_t>(v)];
        ASSERT_EQ(got.val, want.val) << text << "from " << v << " entry " << beat;
        ASSERT_EQ(got.vertices, want.vertices) << text << "from " << v << " entry " << beat;
        if (got.val > beat) {
          running = got.val;
          kept = got.vertices;
        }
      }
      ASSERT_EQ(running, best.val) << text;
      ASSERT_EQ(kept, best.val > 0 ? best.vertices : std::vector<int>{}) << text;
    }
  EXPECT_GT(floors, 40);  // the floor's search was taken
}

// Beyond the reach of the reference: sparse graphs of 70 to 80 vertices,
// the report's searches over the floor where the program takes it (the
// search from above where it measures it) against those with no floor:
// the same values kept, the same paths.
TEST(LongestPath, ReportOverTheFloorMatchesPlainReportOnSparseGraphs) {
  std::mt19937 rng(6160);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int floors = 0;
  for (int round = 0; round < 3; round++) {
    const std::string text = sparseModel(rng, pick(70, 80), 10).text();
    Loaded over(text), plain(text);
    ASSERT_NE(over.G, nullptr);
    ASSERT_NE(plain.G, nullptr);
    const long long floor = GRAPHpathFloor(over.G);
    floors += floor != LLONG_MIN ? 1 : 0;
    const std::vector<Found> got = searchEveryStartOverFloor(over.G, floor);
    const std::vector<Found> want = searchEveryStartOverFloor(plain.G, LLONG_MIN);
    auto kept = [](const std::vector<Found> &runs, long long floor) {
      long long running = 0;
      std::vector<int> path;
      for (const Found &f : runs)
        if (f.val > std::max(running, floor)) {
          running = f.val;
          path = f.vertices;
        }
      return std::make_pair(running, path);
    };
    ASSERT_EQ(kept(got, floor), kept(want, LLONG_MIN)) << text;
  }
  EXPECT_GT(floors, 0);
}

// What the floor's search keeps (values, the caps of the starts' bounds and
// of floors not beaten) holds for the edges it was found on only: after
// each edge changed, the floor again and searches from the starts in a
// random order against any entry value, those under the floor included,
// against the reference on the changed graph; then the report over the
// new floor. The search from above forced on everywhere, so that small
// graphs take the floor's search; sparse graphs of 10 to 16 vertices and
// complete ones of 9, the edges changed drawn wide so that the best value
// moves (removals too).
TEST(LongestPath, FloorAfterEdgeChangesMatchesReference) {
  const FromAboveForced forced(graphimpl::GateMode::kAlwaysOn);
  std::mt19937 rng(7272);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int floors = 0, moved = 0;
  for (int round = 0; round < 10; round++) {
    ref::Model m = round < 3 ? completeModel(rng, 9, 2) : sparseModel(rng, pick(10, 16), 10);
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    long long before = LLONG_MIN;
    for (int change = 0; change < 5; change++) {
      const std::string at = "round " + std::to_string(round) + " change " + std::to_string(change);
      ref::PathResult best;
      for (int v = 0; v < m.V(); v++) {
        const ref::PathResult r = ref::longestPath(m, v, 0);
        if (r.val > best.val)
          best = r;
      }
      moved += before != LLONG_MIN && best.val != before ? 1 : 0;
      before = best.val;
      const long long floor = GRAPHpathFloor(g.G);
      if (floor != LLONG_MIN) {
        ASSERT_EQ(floor, best.val - 1) << at;
        floors++;
      }
      for (int call = 0; call < m.V(); call++) {
        const int v = pick(0, m.V() - 1);
        const long long entry = call % 3 == 0 ? 0 : best.val - pick(-1, 6);
        const ref::PathResult want = ref::longestPath(m, v, entry);
        const Found got = search(g.G, v, entry);
        ASSERT_EQ(got.val, want.val) << at << " from " << v << " entry " << entry;
        ASSERT_EQ(got.vertices, want.vertices) << at << " from " << v << " entry " << entry;
      }
      // The floor again, after searches from above against other values.
      ASSERT_EQ(GRAPHpathFloor(g.G), floor) << at;
      const std::vector<Found> runs = searchEveryStartOverFloor(g.G, floor);
      long long running = 0;
      std::vector<int> kept;
      for (const Found &f : runs)
        if (f.val > std::max(running, floor)) {
          running = f.val;
          kept = f.vertices;
        }
      ASSERT_EQ(running, best.val) << at;
      ASSERT_EQ(kept, best.val > 0 ? best.vertices : std::vector<int>{}) << at;
      // An edge of the best path made heavier or removed, or another edge
      // anywhere changed.
      int a = pick(0, m.V() - 1), b = pick(0, m.V() - 1);
      if (change % 2 == 0 && best.vertices.size() > 1) {
        const size_t k = static_cast<size_t>(pick(0, static_cast<int>(best.vertices.size()) - 2));
        a = best.vertices[k];
        b = best.vertices[k + 1];
      }
      if (a == b)
        b = (a + 1) % m.V();
      const int w = pick(0, 3) == 0 ? 0 : pick(-20, 30);
      GRAPHinsertE(g.G, a, b, w);
      m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] = w;
    }
  }
  EXPECT_GT(floors, 20);  // the floor's search was taken
  EXPECT_GT(moved, 10);   // and the changes moved the best value
}

// Beyond the reach of the reference: sparse graphs of 72 to 80 vertices
// (region searches and bit-mask ones), in the report's order (each search
// against the best so far), with the search from above where the program
// takes it and nowhere: the same values and paths.
TEST(LongestPath, SearchFromAboveMatchesPlainSearchOnSparseGraphs) {
  std::mt19937 rng(2512);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 3; round++) {
    const std::string text = sparseModel(rng, pick(72, 80), 10).text();
    std::vector<Found> runs[2];
    for (int on = 0; on < 2; on++) {
      const FromAboveForced forced(on == 1 ? graphimpl::GateMode::kMeasured
                                           : graphimpl::GateMode::kAlwaysOff);
      runs[on] = searchEveryStart(text);
    }
    ASSERT_EQ(runs[1].size(), runs[0].size());
    for (size_t v = 0; v < runs[0].size(); v++) {
      ASSERT_EQ(runs[1][v].val, runs[0][v].val) << text << "from " << v;
      ASSERT_EQ(runs[1][v].vertices, runs[0][v].vertices) << text << "from " << v;
    }
  }
}

namespace {

// The report's searches of `text` from every start with `mode` (one of the
// search's switches) off, as the program measures it and always on: the
// same values and paths in all three.
void expectSameUnderEveryMode(graphimpl::GateMode &mode, const std::string &text) {
  const graphimpl::GateMode modes[] = {graphimpl::GateMode::kAlwaysOff,
                                       graphimpl::GateMode::kMeasured,
                                       graphimpl::GateMode::kAlwaysOn};
  std::vector<Found> runs[3];
  for (size_t k = 0; k < 3; k++) {
    mode = modes[k];
    runs[k] = searchEveryStart(text);
    mode = graphimpl::GateMode::kMeasured;
  }
  for (size_t k = 1; k < 3; k++) {
    ASSERT_EQ(runs[k].size(), runs[0].size());
    for (size_t v = 0; v < runs[0].size(); v++) {
      ASSERT_EQ(runs[k][v].val, runs[0][v].val) << text << "from " << v << " mode " << k;
      ASSERT_EQ(runs[k][v].vertices, runs[0][v].vertices) << text << "from " << v;
    }
  }
}

}  // namespace

namespace {

// A ladder of `rungs` rungs, every edge both ways, weights in [-100, 100]:
// one component whose root bounds are far over its best values.
std::string ladderText(std::mt19937 &rng, int rungs) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int n = 2 * rungs;
  std::string text = std::to_string(n);
  auto name = [&text](int v) { text.append(" v").append(std::to_string(v)); };
  for (int v = 0; v < n; v++) {
    name(v);
    text.append(" ").append(std::to_string(pick(-100, 100)));
  }
  auto both = [&](int a, int b) {
    for (int k = 0; k < 2; k++) {
      const int w = pick(-100, 100);
      name(k == 0 ? a : b);
      name(k == 0 ? b : a);
      text.append(" ").append(std::to_string(w == 0 ? 1 : w));
    }
  };
  for (int i = 0; i < rungs; i++) {
    both(i, rungs + i);
    if (i + 1 < rungs) {
      both(i, i + 1);
      both(rungs + i, rungs + i + 1);
    }
  }
  return text;
}

}  // namespace

// Beyond the reach of the reference: ladders of 66 to 76 vertices, whose
// starts the search from above leaves to the search from below once a
// best value lies far under its root's bound (PathData's looseRoot), in the
// report's order, with the search from above where the
// program takes it, everywhere and nowhere: the same values and paths; and
// the rule was taken.
TEST(LongestPath, LooseRootBoundsSearchedFromBelowOnLadders) {
  std::mt19937 rng(3107);
  int loose = 0;
  for (int round = 0; round < 3; round++) {
    const std::string text = ladderText(rng, 33 + round * 2);
    const graphimpl::GateMode modes[] = {graphimpl::GateMode::kAlwaysOff,
                                         graphimpl::GateMode::kMeasured,
                                         graphimpl::GateMode::kAlwaysOn};
    std::vector<Found> runs[3];
    for (size_t k = 0; k < 3; k++) {
      const FromAboveForced forced(modes[k]);
      Loaded g(text);
      ASSERT_NE(g.G, nullptr);
      long long running = 0;
      for (int v = 0; v < GRAPHnumV(g.G); v++) {
        runs[k].push_back(search(g.G, v, running));
        running = std::max(running, runs[k].back().val);
      }
      const std::vector<unsigned char> &marks = g.G->paths.lists.looseRoot;
      loose += static_cast<int>(std::count(marks.begin(), marks.end(), 1));
    }
    for (size_t k = 1; k < 3; k++) {
      ASSERT_EQ(runs[k].size(), runs[0].size());
      for (size_t v = 0; v < runs[0].size(); v++) {
        ASSERT_EQ(runs[k][v].val, runs[0][v].val) << text << "from " << v << " mode " << k;
        ASSERT_EQ(runs[k][v].vertices, runs[0][v].vertices) << text << "from " << v;
      }
    }
  }
  EXPECT_GT(loose, 0);  // some ladder's component was searched from below
}

// Beyond the reach of the reference: sparse graphs of 66 to 80 vertices,
// in the report's order, under each rule's switch where the program takes
// it, always and never: the assignment's lookahead past its cycles
// (subtourBound; always: at every node) and its cycle penalties (penalize;
// always: tuned at every search's root). The same values and paths.
TEST(LongestPath, SparseRulesMatchPlainBoundOnSparseGraphs) {
  const struct {
    graphimpl::GateMode &mode;
    unsigned seed;
  } rules[] = {{graphimpl::subtourMode, 1414}, {graphimpl::penaltyMode, 1577}};
  for (const auto &rule : rules) {
    std::mt19937 rng(rule.seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 3; round++) {
      const std::string text = sparseModel(rng, pick(66, 80), 10).text();
      ASSERT_NO_FATAL_FAILURE(expectSameUnderEveryMode(rule.mode, text)) << "seed " << rule.seed;
    }
  }
}

// Beyond the reach of the reference: complete graphs of 66 to 72 vertices,
// where the root's bound is often the best value, in the report's order,
// with the chain through the exact assignment's tight entries
// (tightChainCuts) where the program takes it, at every slack, and at none:
// the same values and paths.
TEST(LongestPath, TightChainMatchesPlainBoundOnCompleteGraphs) {
  std::mt19937 rng(1732);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2; round++) {
    const std::string text = ref::familyModel(rng, ref::Family::kComplete, pick(66, 72)).text();
    ASSERT_NO_FATAL_FAILURE(expectSameUnderEveryMode(graphimpl::tightMode, text));
  }
}

// Beyond the reach of the reference: smallworld rings of 70 to 90 vertices
// (lines of two-way edges, one-way chords), in the report's order, with the
// line bound (lineBound) where the program takes it, at every node of the
// larger components, and at none: the same values and paths.
TEST(LongestPath, LineBoundMatchesPlainBoundOnSmallWorldRings) {
  std::mt19937 rng(1618);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2; round++) {
    const std::string text = ref::smallWorldModel(rng, pick(70, 90)).text();
    ASSERT_NO_FATAL_FAILURE(expectSameUnderEveryMode(graphimpl::gateModes.lines, text));
  }
}

// Beyond the reach of the reference: smallworld rings of 70 to 90 vertices
// with the line bound and the frontier values forced on (the line bound
// then at every node of the larger components), searched in the report's
// order, then after a few edges changed between searches (one way of a
// ring edge removed, a chord made two-way, a weight changed), again on the
// same graph: the same values and paths as the changed graph loaded
// afresh, so that nothing built for the old edges (the lines above all)
// outlives them.
TEST(LongestPath, EdgeChangesBetweenSearchesMatchFreshLoadWithLineBound) {
  std::mt19937 rng(1620);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Forced for the life of the test, put back however it ends.
  struct Forced {
    Forced() {
      graphimpl::gateModes.lines = graphimpl::gateModes.frontier = graphimpl::GateMode::kAlwaysOn;
    }
    ~Forced() { graphimpl::gateModes = graphimpl::GateModes{}; }
    Forced(const Forced &) = delete;
    Forced &operator=(const Forced &) = delete;
  } const forced;
  auto reportOrder = [](Graph G) {
    std::vector<Found> runs;
    long long running = 0;
    for (int v = 0; v < GRAPHnumV(G); v++) {
      runs.push_back(search(G, v, running));
      running = std::max(running, runs.back().val);
    }
    return runs;
  };
  for (int round = 0; round < 3; round++) {
    ref::Model m = ref::smallWorldModel(rng, pick(70, 90));
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    reportOrder(g.G);
    for (int change = 0; change < 3; change++) {
      for (int k = pick(1, 3); k > 0; k--) {
        const ref::EdgeRecord e =
            m.records[static_cast<size_t>(pick(0, static_cast<int>(m.records.size()) - 1))];
        const int kind = pick(0, 2), w = pick(1, 10);
        ref::EdgeRecord r = kind == 1 ? ref::EdgeRecord{e.to, e.from, w} : e;
        r.wt = kind == 0 ? 0 : w;
        m.records.push_back(r);
        GRAPHinsertE(g.G, m.indexOf(r.from), m.indexOf(r.to), r.wt);
      }
      const std::vector<Found> again = reportOrder(g.G);
      Loaded fresh(m.text());
      ASSERT_NE(fresh.G, nullptr);
      const std::vector<Found> want = reportOrder(fresh.G);
      ASSERT_EQ(again.size(), want.size());
      for (size_t v = 0; v < want.size(); v++) {
        ASSERT_EQ(again[v].val, want[v].val) << m.text() << "from " << v << " change " << change;
        ASSERT_EQ(again[v].vertices, want[v].vertices) << m.text() << "from " << v;
      }
    }
  }
}

// Weights near the ends of the 32-bit range that cancel along each step
// (a vertex worth about +-2^31, each edge into it about minus that), so
// that the steps gain little and the search from above is taken where the
// program measures it, on rings with chords of 65 to 72 vertices: every
// start in the report's order (each against the best so far, the first
// against none), then entries next to the ends of the value range on a fresh
// graph, against the reference.
TEST(LongestPath, MatchesReferenceOnLargeComponentsWithCancellingWeights) {
  std::mt19937 rng(7331);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 4; round++) {
    const int n = pick(65, 72);
    ref::Model m;
    for (int i = 0; i < n; i++) {
      m.names.push_back(std::string("c").append(std::to_string(i)));
      m.weights.push_back(round % 2 == 0 ? INT_MAX - pick(11, 14) : INT_MIN + pick(11, 14));
    }
    auto edge = [&](int a, int b) {
      const int w = pick(-10, 10) - m.weights[static_cast<size_t>(b)];
      m.records.push_back(
          {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? 1 : w});
    };
    for (int i = 0; i < n; i++)
      edge(i, (i + 1) % n);
    for (int c = 0; c < 2 * n / 5; c++)
      edge(pick(0, n - 1), pick(0, n - 1));
    m.rebuild();
    const std::string text = m.text();
    Loaded g(text);
    ASSERT_NE(g.G, nullptr);
    long long running = LLONG_MIN;
    for (int v = 0; v < n; v++) {
      const ref::PathResult want = ref::longestPath(m, v, running);
      const Found got = search(g.G, v, running);
      ASSERT_EQ(got.val, want.val) << text << "from " << v << " entry " << running;
      ASSERT_EQ(got.vertices, want.vertices) << text << "from " << v << " entry " << running;
      running = got.val;
    }
    // On a graph of its own, so that no value is known before the search.
    for (long long entry : {LLONG_MIN + 1, LLONG_MAX - 1}) {
      const int v = pick(0, n - 1);
      const ref::PathResult want = ref::longestPath(m, v, entry);
      Loaded fresh(text);
      ASSERT_NE(fresh.G, nullptr);
      const Found got = search(fresh.G, v, entry);
      ASSERT_EQ(got.val, want.val) << text << "from " << v << " entry " << entry;
      ASSERT_EQ(got.vertices, want.vertices) << text << "from " << v << " entry " << entry;
    }
  }
}

// What searches leave behind (the children's bounds a node with one way on
// or the run bound sets, the caps of floors not beaten, the components'
// marks) must not change a later search from another start: components of
// 65 to 100 vertices beyond the bit masks, one-way and two-way cycles with
// few chords and a tail of small components, every start in a shuffled
// order against the best so far, then each again against that best,
// against the reference.
TEST(LongestPath, MatchesReferenceAfterEarlierSearchesInLargeComponents) {
  std::mt19937 rng(6500);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 6; round++) {
    const int n = pick(65, 100);
    ref::Model m = cycleWithChords(rng, n, round % 3, 10 + 10 * (round % 2), 1, 4);
    if (round % 2 == 1) {  // the cycle both ways, but for a few edges
      for (int i = 0; i < n; i++) {
        const ref::EdgeRecord &r = m.records[static_cast<size_t>(i)];
        if (pick(0, 15) != 0)
          m.records.push_back({r.to, r.from, pick(1, 10)});
      }
      m.rebuild();
    }
    Loaded g(m.text());
    ASSERT_NE(g.G, nullptr);
    long long running = round % 3 == 0 ? LLONG_MIN : 0;
    for (int v : shuffledSlots(m.V(), rng)) {
      const ref::PathResult want = ref::longestPath(m, v, running);
      const Found got = search(g.G, v, running);
      ASSERT_EQ(got.val, want.val) << m.text() << "from " << v << " entry " << running;
      ASSERT_EQ(got.vertices, want.vertices) << m.text() << "from " << v;
      running = got.val;
    }
    expectSameSearches(m, g.G, {running, running - 1});
  }
}

namespace {

// A rows x cols grid with vertex indices shuffled, each neighbour pair
// linked both ways but for one way dropped now and then (`oneWay` in 8),
// weights from [-range, range]; or a graph of random edges (rows 0) on cols
// vertices.
ref::Model narrowModel(std::mt19937 &rng, int rows, int cols, int oneWay, int range) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int V = rows == 0 ? cols : rows * cols;
  const std::vector<int> slot = shuffledSlots(V, rng);
  ref::Model m;
  for (int i = 0; i < V; i++) {
    m.names.push_back(std::string("g").append(std::to_string(i)));
    m.weights.push_back(pick(-range, range));
  }
  auto edge = [&](int a, int b) {
    const int w = pick(-range, range);
    m.records.push_back({m.names[static_cast<size_t>(slot[static_cast<size_t>(a)])],
                         m.names[static_cast<size_t>(slot[static_cast<size_t>(b)])],
                         w == 0 ? 1 : w});
  };
  auto pair = [&](int a, int b) {
    const int drop = pick(0, 15);
    if (drop >= oneWay || drop % 2 == 0)
      edge(a, b);
    if (drop >= oneWay || drop % 2 == 1)
      edge(b, a);
  };
  if (rows == 0) {
    for (int k = pick(0, 3 * V); k > 0; k--)
      edge(pick(0, V - 1), pick(0, V - 1));
  } else {
    for (int r = 0; r < rows; r++)
      for (int c = 0; c < cols; c++) {
        if (c + 1 < cols)
          pair(r * cols + c, r * cols + c + 1);
        if (r + 1 < rows)
          pair(r * cols + c, (r + 1) * cols + c);
      }
  }
  m.rebuild();
  return m;
}

struct NarrowCase {
  int rows, colsLo, colsHi, oneWay, range, rounds;
};

// Grids of 1 to 3 rows (bidirected, or with some edges one way, weights
// wide or narrow so that ties are common), ladders up to 2 x 9, and random
// graphs of up to 9 vertices.
constexpr NarrowCase kNarrowCases[] = {
    {1, 1, 6, 0, 10, 4}, {2, 2, 9, 0, 10, 3}, {2, 2, 9, 6, 2, 3},   {3, 2, 5, 0, 10, 3},
    {3, 2, 5, 8, 1, 3},  {3, 3, 5, 4, 10, 3}, {0, 1, 9, 0, 10, 40},
};

}  // namespace

// The frontier values are the best maximal paths' values from every start,
// as the literal search finds them, wherever they are narrow enough; and
// against a floor, those above it.
TEST(FrontierValues, MatchReferenceOnNarrowGraphs) {
  std::mt19937 rng(8080);
  int applied = 0;
  for (const NarrowCase &c : kNarrowCases)
    for (int cols = c.colsLo; cols <= c.colsHi; cols++)
      for (int round = 0; round < c.rounds; round++) {
        const ref::Model m = narrowModel(rng, c.rows, cols, c.oneWay, c.range);
        Loaded g(m.text());
        ASSERT_NE(g.G, nullptr);
        std::vector<long long> best;
        if (!graphimpl::frontierValues(g.G, graphimpl::kNoLimit, best))
          continue;
        applied++;
        std::vector<long long> want;
        for (int v = 0; v < m.V(); v++) {
          want.push_back(ref::longestPath(m, v, LLONG_MIN).val);
          ASSERT_EQ(best[static_cast<size_t>(v)], want.back()) << m.text() << "from " << v;
        }
        // Against a floor: exact above it, and at most it where the best is.
        const long long floor = want[static_cast<size_t>(round) % want.size()] - round % 3;
        ASSERT_TRUE(graphimpl::frontierValues(g.G, floor, best));
        for (int v = 0; v < m.V(); v++) {
          const long long got = best[static_cast<size_t>(v)], own = want[static_cast<size_t>(v)];
          if (own > floor) {
            ASSERT_EQ(got, own) << m.text() << "from " << v << " floor " << floor;
          } else {
            ASSERT_LE(got, floor) << m.text() << "from " << v << " floor " << floor;
          }
        }
      }
  EXPECT_GT(applied, 200);
}

// With the frontier values taken as caps at the first search (and the
// floor's), every start against several entry values keeps the reference's
// path, and the floor, where there is one, is one less than the best over
// all starts.
TEST(FrontierValues, SearchesMatchReferenceWhenTaken) {
  graphimpl::gateModes.frontier = graphimpl::GateMode::kAlwaysOn;
  std::mt19937 rng(8081);
  for (const NarrowCase &c : kNarrowCases)
    for (int cols = c.colsLo; cols <= c.colsHi; cols += 2) {
      const ref::Model m = narrowModel(rng, c.rows, cols, c.oneWay, c.range);
      long long top = 0;
      for (int v = 0; v < m.V(); v++)
        top = std::max(top, ref::longestPath(m, v, 0).val);
      {
        Loaded g(m.text());
        ASSERT_NE(g.G, nullptr);
        const long long floor = GRAPHpathFloor(g.G);
        if (floor != LLONG_MIN) {
          ASSERT_EQ(floor, top - 1) << m.text();
        }
        expectSameSearches(m, g.G, {0, top, top - 1, LLONG_MIN});
      }
      Loaded fresh(m.text());
      expectSameSearches(m, fresh.G, {0, LLONG_MIN});
    }
  graphimpl::gateModes = graphimpl::GateModes{};
}
