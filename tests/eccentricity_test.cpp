// The eccentricity against the literal breadth-first search of the reference,
// on random graphs of many shapes and sizes, including vertex counts around
// the sizes of the groups of sources searched together.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Graph.h"
#include "reference.h"
#include "test_util.h"

namespace {

// A graph over V distinct vertices with the given edges, as a model and as
// the program's graph built through GRAPHinsertE.
struct Pair {
  ref::Model m;
  Graph G = nullptr;
  explicit Pair(int V) : G(GRAPHinit(V)) {
    for (int i = 0; i < V; i++) {
      std::string name = "v";
      name += std::to_string(i);
      m.names.push_back(name);
      m.weights.push_back(1);
    }
    m.madj.assign(static_cast<size_t>(V), std::vector<int>(static_cast<size_t>(V), 0));
  }
  ~Pair() { GRAPHfree(G); }
  Pair(const Pair &) = delete;
  Pair &operator=(const Pair &) = delete;
  void insert(int a, int b, int wt) {
    m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] = wt;
    GRAPHinsertE(G, a, b, wt);
  }
};

enum class Shape { kRandom, kChain, kLayers, kTree };

// Fills `p` with edges of the given shape; `density` scales the edge count.
void fill(Pair &p, Shape shape, double density, std::mt19937 &rng) {
  const int V = p.m.V();
  if (V == 0)
    return;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto chance = [&](double q) { return std::bernoulli_distribution(q)(rng); };
  std::vector<int> order(static_cast<size_t>(V));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);  // vertex indices unrelated to the shape
  auto at = [&](int i) { return order[static_cast<size_t>(i)]; };
  switch (shape) {
    case Shape::kRandom:
      for (int a = 0; a < V; a++)
        for (int b = 0; b < V; b++)
          if (chance(density))
            p.insert(a, b, pick(1, 9));
      break;
    case Shape::kChain:  // a long path with a few shortcuts and back edges
      for (int i = 0; i + 1 < V; i++)
        p.insert(at(i), at(i + 1), -1);
      for (int k = static_cast<int>(density * V); k > 0; k--)
        p.insert(at(pick(0, V - 1)), at(pick(0, V - 1)), 2);
      break;
    case Shape::kLayers:  // edges only from one layer to the next
      for (int i = 0; i < V; i++)
        for (int j = i + 1; j < V && j < i + 12; j++)
          if (chance(density * 4))
            p.insert(at(i), at(j), 3);
      break;
    case Shape::kTree:  // every vertex hangs below an earlier one, plus a few cross edges
      for (int i = 1; i < V; i++)
        p.insert(at(pick(0, i - 1)), at(i), 1);
      for (int k = static_cast<int>(density * V); k > 0; k--)
        p.insert(at(pick(0, V - 1)), at(pick(0, V - 1)), 1);
      break;
  }
}

// Asks for every eccentricity in a random order and compares.
void expectMatches(const Pair &p, std::mt19937 &rng, const std::string &what) {
  std::vector<int> order(static_cast<size_t>(p.m.V()));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), rng);
  for (int v : order)
    ASSERT_EQ(GRAPHbfs(p.G, v), ref::eccentricity(p.m, v)) << what << " from " << v;
}

}  // namespace

TEST(Eccentricity, MatchesReferenceAroundGroupSizes) {
  std::mt19937 rng(64);
  const int sizes[] = {1, 2, 63, 64, 65, 127, 128, 129, 191, 192, 193, 255, 256, 257, 300};
  const Shape shapes[] = {Shape::kRandom, Shape::kChain, Shape::kLayers, Shape::kTree};
  const double densities[] = {0.002, 0.02, 0.2};
  for (int V : sizes)
    for (Shape shape : shapes)
      for (double density : densities) {
        Pair p(V);
        fill(p, shape, density, rng);
        std::string what = "V=";
        what += std::to_string(V) + " shape " + std::to_string(static_cast<int>(shape)) +
                " density " + std::to_string(density);
        expectMatches(p, rng, what);
      }
}

// Self edges, weight-0 removals and edges added after some eccentricities
// were asked for: the next answers follow the changed graph.
TEST(Eccentricity, FollowsChangesToTheGraph) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; round++) {
    const int V = round < 36 ? std::uniform_int_distribution<int>(1, 140)(rng) : 254 + round;
    Pair p(V);
    fill(p, Shape::kChain, 0.05, rng);
    for (int step = 0; step < 6; step++) {
      std::uniform_int_distribution<int> any(0, V - 1);
      const int probe = any(rng);
      ASSERT_EQ(GRAPHbfs(p.G, probe), ref::eccentricity(p.m, probe)) << "round " << round;
      for (int k = 0; k < 5; k++) {
        const int a = any(rng);
        p.insert(a, k == 0 ? a : any(rng), k % 2 == 0 ? 0 : 5);  // self edges and removals too
      }
      std::string what = "round ";
      what += std::to_string(round) + " step " + std::to_string(step);
      expectMatches(p, rng, what);
    }
  }
}

// Graphs loaded from text, with duplicate and unknown names, self edges,
// repeated pairs and weight-0 records.
TEST(Eccentricity, MatchesReferenceOnLoadedRandomModels) {
  std::mt19937 rng(99);
  for (int round = 0; round < 400; round++) {
    ref::RandomShape shape;
    shape.maxV = round % 2 == 0 ? 12 : 140;
    shape.maxRecordsPerVertex = 1 + round % 6;
    ref::Model m = ref::randomModel(rng, shape);
    Graph G = loadFromString(m.text());
    ASSERT_NE(G, nullptr) << m.text();
    for (int v = m.V() - 1; v >= 0; v--)
      ASSERT_EQ(GRAPHbfs(G, v), ref::eccentricity(m, v)) << m.text() << "from " << v;
    GRAPHfree(G);
  }
}
