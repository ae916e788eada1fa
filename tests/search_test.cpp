// The two searches: the cases that pin their definitions, then differential
// runs against the plain reference on many random graphs.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>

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
    ref::RandomSpec spec;
    spec.maxV = 9;
    spec.negativeBias = (round % 4) * 0.25;
    ref::Model m = ref::randomModel(rng, spec);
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
