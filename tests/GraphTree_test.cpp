// The forest part of the path search, through its private header: hand-worked
// cases, then every start vertex of many random forests against the literal
// enumeration, and the forest test against a plain union-find.
#include "GraphTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "reference.h"

namespace {

// A graph given by its matrix, with the successor arrays the part reads
// (self edges kept in them: the part must skip them itself).
struct Arrays {
  std::vector<int> vwt, start, to, wt;

  explicit Arrays(const ref::Model &m) : vwt(m.weights), start{0} {
    for (size_t u = 0; u < m.madj.size(); u++) {
      for (size_t v = 0; v < m.madj.size(); v++)
        if (m.madj[u][v] != 0) {
          to.push_back(static_cast<int>(v));
          wt.push_back(m.madj[u][v]);
        }
      start.push_back(static_cast<int>(to.size()));
    }
  }

  graphimpl::SuccessorView view() const {
    return {static_cast<int>(vwt.size()), vwt.data(), start.data(), to.data(), wt.data()};
  }
};

ref::Model emptyModel(int V) {
  ref::Model m;
  for (int i = 0; i < V; i++)
    m.names.push_back(std::string("v").append(std::to_string(i)));
  m.weights.assign(static_cast<size_t>(V), 0);
  m.madj.assign(static_cast<size_t>(V), std::vector<int>(static_cast<size_t>(V), 0));
  return m;
}

// The two tables and the paths read from them.
bool build(const graphimpl::SuccessorView &g, graphimpl::ForestPaths &t) {
  return graphimpl::forestPaths(g, t);
}
bool build(const graphimpl::SuccessorView &g, graphimpl::CactusPaths &t) {
  return graphimpl::cactusPaths(g, t);
}
int firstPath(const graphimpl::SuccessorView &g, const graphimpl::ForestPaths &t, int s,
              Edge *out) {
  return graphimpl::forestPath(g, t, s, t.best[static_cast<size_t>(s)], out);
}
int firstPath(const graphimpl::SuccessorView &g, const graphimpl::CactusPaths &t, int s,
              Edge *out) {
  return graphimpl::cactusPath(g, t, s, t.best[static_cast<size_t>(s)], out);
}

// The first best path from s read from table `t`, as its vertex sequence,
// checking that its edges chain and carry the matrix's weights.
template <class Table>
std::vector<int> pathFrom(const ref::Model &m, const Arrays &a, const Table &t, int s) {
  std::vector<Edge> edges(static_cast<size_t>(std::max(m.V(), 1)));
  const int len = firstPath(a.view(), t, s, edges.data());
  std::vector<int> vertices{s};
  for (int i = 0; i < len; i++) {
    const Edge &e = edges[static_cast<size_t>(i)];
    EXPECT_EQ(e.v, vertices.back()) << "edges must chain";
    EXPECT_EQ(e.wt, m.madj[static_cast<size_t>(e.v)][static_cast<size_t>(e.w)]);
    vertices.push_back(e.w);
  }
  return vertices;
}

// Every start of `m`, against the literal enumeration entered below every value.
template <class Table>
void expectMatchesLiteral(const ref::Model &m, const std::string &what) {
  const Arrays a(m);
  Table t;
  ASSERT_TRUE(build(a.view(), t)) << what;
  ASSERT_EQ(t.best.size(), static_cast<size_t>(m.V()));
  for (int s = 0; s < m.V(); s++) {
    const ref::PathResult want = ref::longestPath(m, s, LLONG_MIN);
    ASSERT_EQ(t.best[static_cast<size_t>(s)], want.val) << what << " from " << s;
    ASSERT_EQ(pathFrom(m, a, t, s), want.vertices) << what << " from " << s;
  }
}

}  // namespace

namespace {

// Small graphs worked by hand: vertex weights, edges, and for each start
// its best value and first best path.
struct Arc {
  int v, w, wt;
};
struct Case {
  const char *what;
  std::vector<int> weights;
  std::vector<Arc> arcs;
  std::vector<long long> best;
  std::vector<std::vector<int>> paths;
};

template <class Table>
void expectCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    ref::Model m = emptyModel(static_cast<int>(c.weights.size()));
    m.weights = c.weights;
    for (const Arc &e : c.arcs)
      m.madj[static_cast<size_t>(e.v)][static_cast<size_t>(e.w)] = e.wt;
    const Arrays a(m);
    Table t;
    ASSERT_TRUE(build(a.view(), t)) << c.what;
    EXPECT_EQ(t.best, c.best) << c.what;
    for (int s = 0; s < m.V(); s++)
      EXPECT_EQ(pathFrom(m, a, t, s), c.paths[static_cast<size_t>(s)]) << c.what << " from " << s;
  }
}

const std::vector<Case> kForestCases = {
    // A alone would be worth 5, but A has a way on: 5 + 1 - 10.
    {"must go on", {5, -10}, {{0, 1, 1}}, {-4, -10}, {{0, 1}, {1}}},
    // From B: to A (1 + 1 + 1) or C (1 + 1 + 1); A, the lower, is kept.
    // From A: A B, then B must go on to C: 1 + 2 + 2 = 5.
    {"tie, bidirected path",
     {1, 1, 1},
     {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}},
     {5, 3, 5},
     {{0, 1, 2}, {1, 0}, {2, 1, 0}}},
    // The pair A B counts as one edge, with a weight each way: from B,
    // B A is worth 2 + 7 + 1, and A's only successor is B, so it ends.
    {"antiparallel pair", {1, 2}, {{0, 1, -3}, {1, 0, 7}}, {0, 10}, {{0, 1}, {1, 0}}},
    // Edges into the root: from the root no way on; from a leaf, one step.
    {"in-tree", {3, 4, 5}, {{1, 0, 1}, {2, 0, 2}}, {3, 8, 10}, {{0}, {1, 0}, {2, 0}}},
    // A self edge is never followed.
    {"self edge", {3, 1}, {{0, 0, 9}, {1, 1, 9}, {1, 0, 2}}, {3, 6}, {{0}, {1, 0}}},
};

}  // namespace

TEST(ForestPaths, HandWorkedCases) {
  expectCases<graphimpl::ForestPaths>(kForestCases);
}

// Forests are cactus-like too; and cycles, where the path may end only
// after a full round or where no arc goes on round.
TEST(CactusPaths, HandWorkedCases) {
  expectCases<graphimpl::CactusPaths>(kForestCases);
  const std::vector<Case> cycles = {
      // Round the directed triangle from any vertex: 1 + 2 + 2.
      {"directed triangle",
       {1, 1, 1},
       {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}},
       {5, 5, 5},
       {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}},
      // Both ways round are worth 5; the lower successor first.
      {"bidirected triangle",
       {1, 1, 1},
       {{0, 1, 1}, {1, 0, 1}, {1, 2, 1}, {2, 1, 1}, {2, 0, 1}, {0, 2, 1}},
       {5, 5, 5},
       {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}}},
      // Triangle A B C (C worth -100) with a tail B D. From A: A B D is
      // 1 + 2 + 6 = 9 (A B C, a full round, only -96). From C: after C A B,
      // B may not end the path while D is left: -100 + 2 + 2 + 6 = -90.
      {"triangle with a tail",
       {1, 1, -100, 5},
       {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}, {1, 3, 1}},
       {9, 7, -90, 5},
       {{0, 1, 3}, {1, 3}, {2, 0, 1, 3}, {3}}},
  };
  expectCases<graphimpl::CactusPaths>(cycles);
}

namespace {

enum class Shape { kRandom, kStar, kPath, kSpine };
enum class Orient { kBoth, kDown, kUp, kMixed };
enum class Weights { kSmall, kPositive, kNegative, kLimits };

struct ForestShape {
  Shape shape;
  Orient orient;
  Weights weights;
  int V;
  double drop;  // chance that a tree edge is left out (more trees, isolated vertices)
  double self;  // chance of a self edge at a vertex
};

int randomWeight(std::mt19937 &rng, Weights kind, bool nonZero) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int w = 0;
  switch (kind) {
    case Weights::kSmall:
      w = pick(-10, 10);
      break;
    case Weights::kPositive:
      w = pick(1, 10);
      break;
    case Weights::kNegative:
      w = pick(-10, -1);
      break;
    case Weights::kLimits:
      // Near either end of the 32-bit range, or small, so that sums far
      // beyond 32 bits meet ties and sign changes.
      switch (pick(0, 2)) {
        case 0:
          w = INT_MAX - pick(0, 3);
          break;
        case 1:
          w = INT_MIN + pick(0, 3);
          break;
        default:
          w = pick(-2, 2);
      }
      break;
  }
  return (nonZero && w == 0) ? 1 : w;
}

// Puts the edge between a and b into m in one or both directions (with
// independent weights) as the orientation says: down is from a to b.
void placeEdge(std::mt19937 &rng, const ForestShape &f, ref::Model &m, int a, int b) {
  int dir = 0;  // 0 both, 1 down, 2 up
  switch (f.orient) {
    case Orient::kBoth:
      dir = 0;
      break;
    case Orient::kDown:
      dir = 1;
      break;
    case Orient::kUp:
      dir = 2;
      break;
    case Orient::kMixed:
      dir = std::uniform_int_distribution<int>(0, 2)(rng);
      break;
  }
  const size_t sa = static_cast<size_t>(a), sb = static_cast<size_t>(b);
  if (dir != 2)
    m.madj[sa][sb] = randomWeight(rng, f.weights, true);
  if (dir != 1)
    m.madj[sb][sa] = randomWeight(rng, f.weights, true);
}

void addSelfEdges(std::mt19937 &rng, const ForestShape &f, ref::Model &m) {
  for (int v = 0; v < f.V; v++)
    if (std::bernoulli_distribution(f.self)(rng))
      m.madj[static_cast<size_t>(v)][static_cast<size_t>(v)] = randomWeight(rng, f.weights, true);
}

// A random forest on shuffled vertex indices: tree edges from each vertex
// to one placed before it, as the shape says, each kept in one or both
// directions (with independent weights) as the orientation says.
ref::Model randomForest(std::mt19937 &rng, const ForestShape &f) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
  ref::Model m = emptyModel(f.V);
  std::vector<int> label(static_cast<size_t>(f.V));
  std::iota(label.begin(), label.end(), 0);
  std::shuffle(label.begin(), label.end(), rng);
  std::generate(m.weights.begin(), m.weights.end(),
                [&]() { return randomWeight(rng, f.weights, false); });
  int spineEnd = 0;
  for (int i = 1; i < f.V; i++) {
    int parent = 0;
    switch (f.shape) {
      case Shape::kRandom:
        parent = pick(0, i - 1);
        break;
      case Shape::kStar:
        parent = 0;
        break;
      case Shape::kPath:
        parent = i - 1;
        break;
      case Shape::kSpine:  // a path with legs of one or two vertices
        if (chance(0.5)) {
          parent = spineEnd;
          spineEnd = i;
        } else {
          parent = (i - 1 != spineEnd && chance(0.5)) ? i - 1 : spineEnd;
        }
        break;
    }
    if (!chance(f.drop))
      placeEdge(rng, f, m, label[static_cast<size_t>(parent)], label[static_cast<size_t>(i)]);
  }
  addSelfEdges(rng, f, m);
  return m;
}

// A random cactus-like graph on shuffled vertex indices: from the first
// vertex, each step hangs from a vertex already placed (as the shape says:
// any, always the first, the last, or one of the last three) one new vertex
// by an edge, or a cycle of 3 to 6 vertices through it. Edges are dropped,
// oriented and weighted as in randomForest.
ref::Model randomCactus(std::mt19937 &rng, const ForestShape &f) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
  ref::Model m = emptyModel(f.V);
  std::vector<int> label(static_cast<size_t>(f.V));
  std::iota(label.begin(), label.end(), 0);
  std::shuffle(label.begin(), label.end(), rng);
  std::generate(m.weights.begin(), m.weights.end(),
                [&]() { return randomWeight(rng, f.weights, false); });
  auto join = [&](int i, int j) {
    if (!chance(f.drop))
      placeEdge(rng, f, m, label[static_cast<size_t>(i)], label[static_cast<size_t>(j)]);
  };
  for (int placed = 1; placed < f.V;) {
    int a = 0;
    switch (f.shape) {
      case Shape::kRandom:
        a = pick(0, placed - 1);
        break;
      case Shape::kStar:
        a = 0;
        break;
      case Shape::kPath:
        a = placed - 1;
        break;
      case Shape::kSpine:
        a = std::max(0, placed - pick(1, 3));
        break;
    }
    const int L = std::min(pick(2, 6), f.V - placed + 1);  // 2: an edge
    int prev = a;
    for (int i = 0; i < L - 1; i++, placed++) {
      join(prev, placed);
      prev = placed;
    }
    if (L >= 3)
      join(prev, a);
  }
  addSelfEdges(rng, f, m);
  return m;
}

ForestShape shapeOf(std::mt19937 &rng, int round, int maxV) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  ForestShape f{};
  f.shape = static_cast<Shape>(round % 4);
  f.orient = static_cast<Orient>(round / 4 % 4);
  f.weights = static_cast<Weights>(round / 16 % 4);
  f.V = pick(0, maxV);
  f.drop = (round / 64 % 3) * 0.1;  // 0, 0.1, 0.2
  f.self = (round / 192 % 2) * 0.3;
  return f;
}

// The vertex weights and the edges, for failure messages. Built by
// appending: GCC 12 warns falsely (-Wrestrict) on " " + std::string.
std::string describe(const ref::Model &m) {
  std::string s("V ");
  s.append(std::to_string(m.V())).append(":");
  for (int w : m.weights)
    s.append(" ").append(std::to_string(w));
  for (int u = 0; u < m.V(); u++)
    for (int v = 0; v < m.V(); v++)
      if (m.madj[static_cast<size_t>(u)][static_cast<size_t>(v)] != 0)
        s.append(" ")
            .append(std::to_string(u))
            .append(">")
            .append(std::to_string(v))
            .append(":")
            .append(std::to_string(m.madj[static_cast<size_t>(u)][static_cast<size_t>(v)]));
  return s;
}

}  // namespace

// Every combination of shape, orientation, weights, dropped edges and self
// edges, many times over, on small forests.
TEST(ForestPaths, MatchesLiteralSearchOnRandomForests) {
  std::mt19937 rng(20261223);
  for (int round = 0; round < 3840; round++) {
    const ref::Model m = randomForest(rng, shapeOf(rng, round, 12));
    expectMatchesLiteral<graphimpl::ForestPaths>(m, describe(m));
    if (HasFatalFailure())
      return;
  }
}

// Fewer, larger forests: long paths, wide stars, deep rerooting.
TEST(ForestPaths, MatchesLiteralSearchOnLargerForests) {
  std::mt19937 rng(77);
  for (int round = 0; round < 64; round++) {
    ForestShape f = shapeOf(rng, round, 120);
    f.V = std::max(f.V, 60);
    f.drop /= 4;
    const ref::Model m = randomForest(rng, f);
    expectMatchesLiteral<graphimpl::ForestPaths>(m, describe(m));
    if (HasFatalFailure())
      return;
  }
}

namespace {

// The plain forest test: union-find over the unordered pairs joined by an
// edge in either direction; a pair whose ends are already joined is a cycle.
bool unionFindForest(const ref::Model &m) {
  std::vector<int> parent(static_cast<size_t>(m.V()));
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&parent](int x) {
    while (parent[static_cast<size_t>(x)] != x)
      x = parent[static_cast<size_t>(x)];
    return x;
  };
  for (int u = 0; u < m.V(); u++)
    for (int v = u + 1; v < m.V(); v++)
      if (m.madj[static_cast<size_t>(u)][static_cast<size_t>(v)] != 0 ||
          m.madj[static_cast<size_t>(v)][static_cast<size_t>(u)] != 0) {
        const int a = find(u), b = find(v);
        if (a == b)
          return false;
        parent[static_cast<size_t>(a)] = b;
      }
  return true;
}

}  // namespace

// Random forests with 0 to 2 random edges added (a cycle, an antiparallel
// twin that is no cycle, or a self edge), and unstructured random graphs.
TEST(IsForest, MatchesUnionFind) {
  std::mt19937 rng(5150);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int forests = 0, others = 0;
  for (int round = 0; round < 4000; round++) {
    ref::Model m;
    if (round % 4 == 3) {
      ref::RandomShape shape;
      shape.maxV = 10;
      shape.maxRecordsPerVertex = round % 8 == 3 ? 1 : 2;
      m = ref::randomModel(rng, shape);
    } else {
      m = randomForest(rng, shapeOf(rng, round, 12));
      for (int extra = pick(0, 2); extra > 0 && m.V() > 0; extra--)
        m.madj[static_cast<size_t>(pick(0, m.V() - 1))][static_cast<size_t>(pick(0, m.V() - 1))] =
            pick(1, 5);
    }
    const bool want = unionFindForest(m);
    (want ? forests : others)++;
    const Arrays a(m);
    graphimpl::ForestPaths fp;
    ASSERT_EQ(graphimpl::isForest(a.view()), want) << describe(m);
    ASSERT_EQ(graphimpl::forestPaths(a.view(), fp), want) << describe(m);
  }
  // Both answers must be well represented for the comparison to mean much.
  EXPECT_GT(forests, 500);
  EXPECT_GT(others, 500);
}

// As for forests, with cycles: chains of cycles, flowers of cycles through
// one vertex, cycles in any orientation, some of their edges dropped.
TEST(CactusPaths, MatchesLiteralSearchOnRandomCacti) {
  std::mt19937 rng(8128);
  for (int round = 0; round < 3840; round++) {
    const ref::Model m = randomCactus(rng, shapeOf(rng, round, 12));
    expectMatchesLiteral<graphimpl::CactusPaths>(m, describe(m));
    if (HasFatalFailure())
      return;
  }
}

TEST(CactusPaths, MatchesLiteralSearchOnRandomForests) {
  std::mt19937 rng(496);
  for (int round = 0; round < 768; round++) {
    const ref::Model m = randomForest(rng, shapeOf(rng, round, 12));
    expectMatchesLiteral<graphimpl::CactusPaths>(m, describe(m));
    if (HasFatalFailure())
      return;
  }
}

TEST(CactusPaths, MatchesLiteralSearchOnLargerCacti) {
  std::mt19937 rng(33550336);
  for (int round = 0; round < 64; round++) {
    ForestShape f = shapeOf(rng, round, 40);
    f.V = std::max(f.V, 20);
    f.drop /= 4;
    const ref::Model m = randomCactus(rng, f);
    expectMatchesLiteral<graphimpl::CactusPaths>(m, describe(m));
    if (HasFatalFailure())
      return;
  }
}

namespace {

// The plain cactus test: every edge {u, v} has at most one other simple
// path between its ends (none for an edge alone in its block, the rest of
// the cycle for an edge of a cycle block, two or more in any other block).
bool otherPathsAtMostOne(const ref::Model &m) {
  const size_t V = static_cast<size_t>(m.V());
  auto joined = [&m](size_t a, size_t b) {
    return a != b && (m.madj[a][b] != 0 || m.madj[b][a] != 0);
  };
  std::vector<bool> on(V, false);
  // Simple paths from x to `goal` not using the edge {from, goal}, up to two.
  auto count = [&](auto &&self, size_t x, size_t from, size_t goal) -> int {
    if (x == goal)
      return 1;
    on[x] = true;
    int found = 0;
    for (size_t y = 0; y < V && found < 2; y++)
      if (joined(x, y) && !on[y] && !(x == from && y == goal))
        found += self(self, y, from, goal);
    on[x] = false;
    return found;
  };
  for (size_t u = 0; u < V; u++)
    for (size_t v = u + 1; v < V; v++)
      if (joined(u, v) && count(count, u, u, v) > 1)
        return false;
  return true;
}

}  // namespace

// Random cacti with 0 to 2 random edges added (a chord, a second cycle
// through an edge, or an edge that stays cactus-like), and random graphs.
TEST(IsCactus, MatchesOtherPathCount) {
  std::mt19937 rng(2718);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int cacti = 0, others = 0;
  for (int round = 0; round < 3000; round++) {
    ref::Model m;
    if (round % 4 == 3) {
      ref::RandomShape shape;
      shape.maxV = 10;
      shape.maxRecordsPerVertex = round % 8 == 3 ? 1 : 2;
      m = ref::randomModel(rng, shape);
    } else {
      m = randomCactus(rng, shapeOf(rng, round, 10));
      for (int extra = pick(0, 2); extra > 0 && m.V() > 0; extra--)
        m.madj[static_cast<size_t>(pick(0, m.V() - 1))][static_cast<size_t>(pick(0, m.V() - 1))] =
            pick(1, 5);
    }
    const bool want = otherPathsAtMostOne(m);
    (want ? cacti : others)++;
    const Arrays a(m);
    graphimpl::CactusPaths cp;
    ASSERT_EQ(graphimpl::isCactus(a.view()), want) << describe(m);
    ASSERT_EQ(graphimpl::cactusPaths(a.view(), cp), want) << describe(m);
  }
  EXPECT_GT(cacti, 300);
  EXPECT_GT(others, 300);
}
