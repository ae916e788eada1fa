// The breadth-first engine and the exact diameter, reached through their
// private header, against the literal searches of the reference on random
// graphs of many shapes from fixed seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GraphReach.h"
#include "reference.h"

namespace {

using graphimpl::Csr;

// A graph as a reference model (matrix) and as successor arrays built from
// it the way the Graph store builds them: by increasing index, no self arcs.
struct Arcs {
  ref::Model m;
  std::vector<int> start, to;
  explicit Arcs(int V) {
    m.names.assign(static_cast<size_t>(V), "v");
    m.weights.assign(static_cast<size_t>(V), 1);
    m.madj.assign(static_cast<size_t>(V), std::vector<int>(static_cast<size_t>(V), 0));
  }
  int V() const { return m.V(); }
  void add(int a, int b) { m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] = 1; }
  Csr csr() {
    start.assign(1, 0);
    to.clear();
    for (int a = 0; a < V(); a++) {
      for (int b = 0; b < V(); b++)
        if (a != b && m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] != 0)
          to.push_back(b);
      start.push_back(static_cast<int>(to.size()));
    }
    return Csr{V(), start.data(), to.data()};
  }
};

enum class Shape {
  kNoArcs,
  kRandomSparse,
  kOneBigComponent,
  kManySmallComponents,
  kDag,
  kDagWithShortcuts,
  kChain,
  kCycle,
  kOutTree,
  kInTree,
  kGrid,
  kSeparateParts,  // the largest distance lies in a weakly separate part
  kIsolatedMix,
  kDense,    // every ordered pair with probability 0.3: wide levels, bottom-up
  kHistory,  // a trunk, branches forked from it, merged into each other and back
};
constexpr Shape kShapes[] = {Shape::kNoArcs,
                             Shape::kRandomSparse,
                             Shape::kOneBigComponent,
                             Shape::kManySmallComponents,
                             Shape::kDag,
                             Shape::kDagWithShortcuts,
                             Shape::kChain,
                             Shape::kCycle,
                             Shape::kOutTree,
                             Shape::kInTree,
                             Shape::kGrid,
                             Shape::kSeparateParts,
                             Shape::kIsolatedMix,
                             Shape::kDense,
                             Shape::kHistory};

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one case per shape
void fill(Arcs &g, Shape shape, std::mt19937 &rng) {
  const int V = g.V();
  if (V == 0)
    return;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<int> at(static_cast<size_t>(V));  // vertex numbers unrelated to the shape
  std::iota(at.begin(), at.end(), 0);
  std::shuffle(at.begin(), at.end(), rng);
  auto arc = [&](int i, int j) { g.add(at[static_cast<size_t>(i)], at[static_cast<size_t>(j)]); };
  switch (shape) {
    case Shape::kNoArcs:
      break;
    case Shape::kRandomSparse:
      for (int k = 0; k < 2 * V; k++)
        arc(pick(0, V - 1), pick(0, V - 1));
      break;
    case Shape::kOneBigComponent:  // a cycle through all, with chords
      for (int i = 0; i < V; i++)
        arc(i, (i + 1) % V);
      for (int k = pick(0, V); k > 0; k--)
        arc(pick(0, V - 1), pick(0, V - 1));
      break;
    case Shape::kManySmallComponents:  // cycles of 1 to 5 vertices, joined forward
      for (int i = 0; i < V;) {
        const int n = std::min(pick(1, 5), V - i);
        for (int j = 0; j < n && n > 1; j++)
          arc(i + j, i + (j + 1) % n);
        if (i + n < V)
          for (int k = pick(0, 2); k >= 0; k--)
            arc(pick(i, i + n - 1), pick(i + n, V - 1));
        i += n;
      }
      break;
    case Shape::kDag:
      for (int k = 0; k < 2 * V; k++) {
        const int a = pick(0, V - 1), b = pick(0, V - 1);
        if (a < b)
          arc(a, b);
      }
      break;
    case Shape::kDagWithShortcuts:  // a history: a chain with branches that merge back
      for (int i = 1; i < V; i++) {
        arc(i, i - 1);
        if (pick(0, 3) == 0)
          arc(i, pick(0, i - 1));
      }
      break;
    case Shape::kChain:
      for (int i = 0; i + 1 < V; i++)
        arc(i, i + 1);
      break;
    case Shape::kCycle:
      for (int i = 0; i < V; i++)
        arc(i, (i + 1) % V);
      break;
    case Shape::kOutTree:
      for (int i = 1; i < V; i++)
        arc(pick(0, i - 1), i);
      break;
    case Shape::kInTree:
      for (int i = 1; i < V; i++)
        arc(i, pick(0, i - 1));
      break;
    case Shape::kGrid: {
      const int side = std::max(1, static_cast<int>(std::sqrt(V)));
      for (int i = 0; i < V; i++) {
        if ((i + 1) % side != 0 && i + 1 < V)
          arc(i, i + 1);
        if (i + side < V)
          arc(i, i + side);
        if (pick(0, 9) == 0 && i >= side)
          arc(i, i - side);  // a few arcs back make components
      }
      break;
    }
    case Shape::kSeparateParts: {  // a dense cycle part and a long chain part
      const int cut = V / 3;
      for (int i = 0; i < cut; i++)
        for (int k = 0; k < 3; k++)
          arc(i, pick(0, cut - 1));
      for (int i = cut; i + 1 < V; i++)
        arc(i, i + 1);
      break;
    }
    case Shape::kIsolatedMix:
      for (int k = 0; k < V / 2; k++)
        arc(pick(0, V / 2), pick(0, V / 2));
      break;
    case Shape::kHistory: {
      std::vector<int> heads{0};  // heads[0] is the trunk's
      for (int c = 1; c < V; c++) {
        if (heads.size() < 6 && pick(0, 9) == 0)
          heads.push_back(heads[0]);
        const auto b = static_cast<size_t>(pick(0, static_cast<int>(heads.size()) - 1));
        arc(c, heads[b]);
        if (const auto o = static_cast<size_t>(pick(0, static_cast<int>(heads.size()) - 1));
            o != b && pick(0, 5) == 0)
          arc(c, heads[o]);
        heads[b] = c;
        if (b != 0 && pick(0, 14) == 0 && c + 1 < V) {
          c++;
          arc(c, heads[0]);
          arc(c, heads[b]);
          heads[0] = c;
          heads.erase(heads.begin() + static_cast<std::ptrdiff_t>(b));
        }
      }
      break;
    }
    case Shape::kDense:
      for (int a = 0; a < V; a++)
        for (int b = 0; b < V; b++)
          if (std::bernoulli_distribution(0.3)(rng))
            arc(a, b);
      break;
  }
}

// Hop distances from `s` over the model's matrix, entering only the vertices
// where `inside` is set.
std::vector<int> plainDistances(const ref::Model &m, int s, const std::vector<bool> &inside,
                                bool backward) {
  std::vector<int> d(static_cast<size_t>(m.V()), -1);
  std::deque<int> q{s};
  d[static_cast<size_t>(s)] = 0;
  while (!q.empty()) {
    const int u = q.front();
    q.pop_front();
    for (int v = 0; v < m.V(); v++) {
      const int a = backward ? v : u, b = backward ? u : v;
      if (a != b && m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] != 0 &&
          inside[static_cast<size_t>(v)] && d[static_cast<size_t>(v)] < 0) {
        d[static_cast<size_t>(v)] = d[static_cast<size_t>(u)] + 1;
        q.push_back(v);
      }
    }
  }
  return d;
}

std::string describe(Shape shape, int V, int round) {
  std::string s = "shape ";
  s += std::to_string(static_cast<int>(shape)) + " V=" + std::to_string(V) + " round " +
       std::to_string(round);
  return s;
}

}  // namespace

// The diameter equals the largest eccentricity of the plain searches, which
// equal the reference's; the batched searches (one and four words, and the
// engine's own choice) give the same eccentricities.
TEST(Reach, DiameterAndEccentricitiesMatchReference) {
  std::mt19937 rng(2026);
  const int sizes[] = {0, 1, 2, 3, 5, 8, 13, 30, 63, 64, 65, 100, 129, 200, 257};
  for (int round = 0; round < 3; round++)
    for (Shape shape : kShapes)
      for (int V : sizes) {
        Arcs g(V);
        fill(g, shape, rng);
        const Csr csr = g.csr();
        const std::string what = describe(shape, V, round);
        graphimpl::Reach r(csr);
        std::vector<int> plain(static_cast<size_t>(V)), src(static_cast<size_t>(V));
        int largest = 0;
        for (int v = 0; v < V; v++) {
          plain[static_cast<size_t>(v)] = r.eccentricity(v);
          ASSERT_EQ(plain[static_cast<size_t>(v)], ref::eccentricity(g.m, v)) << what << " " << v;
          largest = std::max(largest, plain[static_cast<size_t>(v)]);
        }
        ASSERT_EQ(graphimpl::diameter(csr), largest) << what;
        ASSERT_EQ(graphimpl::sweepDiameter(csr), largest) << what << " (sweep)";
        // Sources in random order, some twice.
        for (int &s : src)
          s = V > 0 ? std::uniform_int_distribution<int>(0, V - 1)(rng) : 0;
        for (int mode = 0; mode < 3; mode++) {
          std::vector<int> ecc(src.size(), -1);
          if (mode < 2)
            r.batched(src.data(), V, ecc.data(), mode == 0 ? 1 : 4);
          else
            r.eccentricities(src.data(), V, ecc.data());
          for (size_t i = 0; i < src.size(); i++)
            ASSERT_EQ(ecc[i], plain[static_cast<size_t>(src[i])]) << what << " mode " << mode;
        }
      }
}

// Larger graphs, where the exact phase and the batches that finish it both
// have work to do: the diameter against the plain searches alone.
TEST(Reach, DiameterMatchesPlainSearchesOnLargerGraphs) {
  std::mt19937 rng(77);
  for (Shape shape : kShapes)
    for (int V : {400, 700}) {
      Arcs g(V);
      fill(g, shape, rng);
      const Csr csr = g.csr();
      graphimpl::Reach r(csr);
      int largest = 0;
      for (int v = 0; v < V; v++)
        largest = std::max(largest, r.eccentricity(v));
      EXPECT_EQ(graphimpl::diameter(csr), largest) << describe(shape, V, 0);
      EXPECT_EQ(graphimpl::sweepDiameter(csr), largest) << describe(shape, V, 0) << " (sweep)";
      // Searches run exactly when there is an arc to follow.
      EXPECT_EQ(graphimpl::lastDiameterSearches() > 0, !g.to.empty()) << describe(shape, V, 0);
    }
}

// The stopping searches' bounds lie between the exact eccentricity and tau,
// whatever bounds they start from (exact or loose), whichever spine the
// lower bounds pick and however small the budget; with room for any distance
// and no budget limit they always give one. Both directions.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): two directions, many graphs
TEST(Reach, PrunedBoundsHoldAndStayWithinTau) {
  std::mt19937 rng(91);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 2; round++)
    for (Shape shape : kShapes)
      for (int V : {1, 2, 7, 30, 100, 240}) {
        Arcs g(V);
        fill(g, shape, rng);
        const Csr out = g.csr();
        const graphimpl::Transpose inArcs(out);
        const Csr in = inArcs.view(V);
        std::vector<int> comp;
        const int C = graphimpl::strongComponents(out, comp);
        std::vector<int> members(static_cast<size_t>(V));
        std::iota(members.begin(), members.end(), 0);
        std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
          return comp[static_cast<size_t>(a)] < comp[static_cast<size_t>(b)];
        });
        for (const bool down : {true, false}) {
          const Csr &arcs = down ? out : in;
          graphimpl::Reach r(arcs);
          std::vector<int> exact(static_cast<size_t>(V)), u(exact.size()), lower(exact.size());
          for (int v = 0; v < V; v++) {
            exact[static_cast<size_t>(v)] = r.eccentricity(v);
            u[static_cast<size_t>(v)] =
                exact[static_cast<size_t>(v)] + (pick(0, 1) == 0 ? 0 : pick(1, 3));
            lower[static_cast<size_t>(v)] = pick(0, V);
          }
          graphimpl::PrunedSearch p(arcs, comp, C, members, down, lower);
          const std::string what = describe(shape, V, round) + (down ? " forward" : " backward");
          for (int v = 0; v < V; v++) {
            const int tau = pick(0, V);
            const uint64_t budget =
                pick(0, 1) == 0 ? static_cast<uint64_t>(pick(0, 20)) : UINT64_MAX;
            const int b = p.bound(v, u, tau, budget);
            if (b >= 0) {
              ASSERT_GE(b, exact[static_cast<size_t>(v)]) << what << " v " << v << " tau " << tau;
              ASSERT_LE(b, tau) << what << " v " << v;
            }
            const int all = p.bound(v, u, V, UINT64_MAX);
            ASSERT_GE(all, exact[static_cast<size_t>(v)]) << what << " v " << v;
          }
        }
      }
}

// Distances forward and backward (over the predecessor lists), with and
// without the restriction to one component; the components themselves are
// the classes of mutual reachability, numbered sinks first.
TEST(Reach, DistancesAndComponents) {
  std::mt19937 rng(5);
  for (int round = 0; round < 2; round++)
    for (Shape shape : kShapes)
      for (int V : {1, 7, 40, 90}) {
        Arcs g(V);
        fill(g, shape, rng);
        const Csr out = g.csr();
        const graphimpl::Transpose in(out);
        const Csr inView = in.view(V);
        std::vector<int> comp;
        const int count = graphimpl::strongComponents(out, comp);
        const std::string what = describe(shape, V, round);
        const std::vector<bool> all(static_cast<size_t>(V), true);
        std::vector<std::vector<int>> reach;
        reach.reserve(static_cast<size_t>(V));
        for (int s = 0; s < V; s++)
          reach.push_back(plainDistances(g.m, s, all, false));
        for (int a = 0; a < V; a++) {
          ASSERT_TRUE(comp[static_cast<size_t>(a)] >= 0 && comp[static_cast<size_t>(a)] < count);
          for (int b = 0; b < V; b++) {
            const bool mutual = reach[static_cast<size_t>(a)][static_cast<size_t>(b)] >= 0 &&
                                reach[static_cast<size_t>(b)][static_cast<size_t>(a)] >= 0;
            ASSERT_EQ(comp[static_cast<size_t>(a)] == comp[static_cast<size_t>(b)], mutual) << what;
            if (a != b && g.m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] != 0) {
              ASSERT_GE(comp[static_cast<size_t>(a)], comp[static_cast<size_t>(b)]) << what;
            }
          }
        }
        graphimpl::Reach fwd(out), bwd(inView);
        for (int s = 0; s < V; s++)
          for (int restricted = 0; restricted < 2; restricted++) {
            std::vector<bool> inside(static_cast<size_t>(V), true);
            if (restricted != 0)
              for (int v = 0; v < V; v++)
                inside[static_cast<size_t>(v)] =
                    comp[static_cast<size_t>(v)] == comp[static_cast<size_t>(s)];
            const int *c = restricted != 0 ? comp.data() : nullptr;
            for (int dir = 0; dir < 2; dir++) {
              graphimpl::Reach &r = dir == 0 ? fwd : bwd;
              const std::vector<int> want = plainDistances(g.m, s, inside, dir == 1);
              const int far = r.distances(s, c);
              ASSERT_EQ(far, *std::max_element(want.begin(), want.end())) << what;
              int reached = 0;
              for (int v = 0; v < V; v++) {
                ASSERT_EQ(r.dist(v), want[static_cast<size_t>(v)]) << what << " from " << s;
                reached += want[static_cast<size_t>(v)] >= 0 ? 1 : 0;
              }
              ASSERT_EQ(static_cast<int>(r.order().size()), reached) << what;
              ASSERT_EQ(r.order().front(), s);
            }
          }
      }
}

// Shapes where the bounds alone close every vertex after a handful of
// searches: a directed cycle (the chain bound equals its diameter), a chain,
// an out-tree and an in-tree (the DAG pass is exact where every in-degree,
// or out-degree, is at most 1), each on half the vertices, the other half
// isolated, so that no bound of V - 1 closes anything by itself. Beyond the
// first batch (at most 256 sources) the sweep may run only a few searches;
// without the chain bound the cycle needs about V / 2.
TEST(Reach, BoundsCloseCyclesChainsAndTreesAtOnce) {
  std::mt19937 rng(3);
  for (Shape shape : {Shape::kCycle, Shape::kChain, Shape::kOutTree, Shape::kInTree})
    for (int V : {1000, 3000}) {
      Arcs half(V / 2);
      fill(half, shape, rng);
      Arcs g(V);
      for (int a = 0; a < V / 2; a++)
        for (int b = 0; b < V / 2; b++)
          if (half.m.madj[static_cast<size_t>(a)][static_cast<size_t>(b)] != 0)
            g.add(a, b);
      const Csr csr = g.csr();
      graphimpl::Reach r(csr);
      int largest = 0;
      for (int v = 0; v < V; v++)
        largest = std::max(largest, r.eccentricity(v));
      EXPECT_EQ(graphimpl::sweepDiameter(csr), largest) << describe(shape, V, 0);
      EXPECT_LE(graphimpl::lastDiameterSearches(), 256 + 16) << describe(shape, V, 0);
    }
}

// Hand-made cases with known answers.
TEST(Reach, KnownDiameters) {
  struct Case {
    const char *what;
    int V;
    std::vector<std::pair<int, int>> arcs;
    int diameter;
  };
  const Case cases[] = {
      {"no vertices", 0, {}, 0},
      {"one vertex", 1, {}, 0},
      {"self arc only", 1, {{0, 0}}, 0},
      {"two chains, the longer one counts", 5, {{0, 1}, {2, 3}, {3, 4}}, 2},
      {"cycle of 3", 3, {{0, 1}, {1, 2}, {2, 0}}, 2},
      {"star", 4, {{0, 1}, {0, 2}, {0, 3}}, 1},
      {"shortcut", 3, {{0, 1}, {1, 2}, {0, 2}}, 1},
  };
  for (const Case &c : cases) {
    Arcs g(c.V);
    for (auto [a, b] : c.arcs)
      g.add(a, b);
    EXPECT_EQ(graphimpl::diameter(g.csr()), c.diameter) << c.what;
    EXPECT_EQ(graphimpl::sweepDiameter(g.csr()), c.diameter) << c.what << " (sweep)";
  }
}
