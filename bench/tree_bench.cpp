// tree_bench [REPS]: in-process times of the path tables of tree-shaped
// graphs, each plus the first best path from the start the driver would
// keep: forestPaths + forestPath, and cactusPaths + cactusPath, on
//   tree   bidirected random trees (each vertex below a uniformly chosen
//          earlier one),
//   spine  bidirected spines with short legs (each new vertex extends the
//          spine, chance 1/2, or hangs a leg of one or two vertices),
//   ring   one bidirected cycle (cactus table only),
//   cacti  bidirected cacti (each step hangs from a uniformly chosen placed
//          vertex an edge, chance 1/5, or a cycle of 3 to 6 vertices;
//          cactus table only),
// of 1,000, 100,000 and 1,000,000 vertices (seed 1, vertex and edge weights
// in [-10, 10], each direction of an edge weighted on its own, vertex
// indices shuffled). Medians of REPS runs (default 5). At 1,000 vertices
// it also times the literal enumeration of tests/reference.h over every
// start, entered with the best value so far as the driver does, and checks
// that all give the same best value and path; not on cacti, where one run
// of it did not end within 4 minutes.
//
// tree_bench write tree|spine|ring|cacti N SEED: writes that graph to
// standard output in the input format of graphreport, for whole-process runs.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "GraphTree.h"
#include "reference.h"

namespace {

struct Arc {
  int v, w, wt;
};

struct Tree {
  std::vector<int> vwt;
  std::vector<Arc> arcs;  // by (v, w)
  std::vector<int> start, to, wt;

  graphimpl::SuccessorView view() const {
    return {static_cast<int>(vwt.size()), vwt.data(), start.data(), to.data(), wt.data()};
  }
};

enum class Family { kTree, kSpine, kRing, kCacti };

// The parent of vertex i (placed after 0 .. i - 1) in a tree or a spine.
int treeParent(Family f, int i, int &spineEnd, const std::function<int(int, int)> &pick) {
  if (f == Family::kTree)
    return pick(0, i - 1);
  if (pick(0, 1) == 0) {
    const int p = spineEnd;
    spineEnd = i;
    return p;
  }
  return (i - 1 != spineEnd && pick(0, 1) == 0) ? i - 1 : spineEnd;
}

Tree makeGraph(Family family, int n, unsigned seed) {
  std::mt19937 rng(seed);
  const std::function<int(int, int)> pick = [&rng](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  auto weight = [&]() {
    const int w = pick(-10, 10);
    return w == 0 ? 1 : w;
  };
  Tree t;
  t.vwt.resize(static_cast<size_t>(n));
  std::generate(t.vwt.begin(), t.vwt.end(), [&pick]() { return pick(-10, 10); });
  std::vector<int> label(static_cast<size_t>(n));
  std::iota(label.begin(), label.end(), 0);
  std::shuffle(label.begin(), label.end(), rng);
  auto join = [&](int i, int j) {
    const int a = label[static_cast<size_t>(i)], b = label[static_cast<size_t>(j)];
    t.arcs.push_back({a, b, weight()});
    t.arcs.push_back({b, a, weight()});
  };
  int spineEnd = 0;
  for (int i = 1; i < n;) {
    if (family == Family::kTree || family == Family::kSpine) {
      join(treeParent(family, i, spineEnd, pick), i);
      i++;
    } else if (family == Family::kRing) {
      join(i - 1, i);
      if (++i == n && n >= 3)
        join(n - 1, 0);
    } else {
      const int a = pick(0, i - 1);
      const int L = std::min(pick(0, 4) == 0 ? 2 : pick(3, 6), n - i + 1);
      int prev = a;
      for (int k = 0; k < L - 1; k++, i++) {
        join(prev, i);
        prev = i;
      }
      if (L >= 3)
        join(prev, a);
    }
  }
  std::sort(t.arcs.begin(), t.arcs.end(),
            [](const Arc &x, const Arc &y) { return x.v != y.v ? x.v < y.v : x.w < y.w; });
  t.start.assign(static_cast<size_t>(n) + 1, 0);
  for (const Arc &a : t.arcs) {
    t.start[static_cast<size_t>(a.v) + 1]++;
    t.to.push_back(a.w);
    t.wt.push_back(a.wt);
  }
  for (size_t v = 0; v < static_cast<size_t>(n); v++)
    t.start[v + 1] += t.start[v];
  return t;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Answer {
  long long val = 0;
  std::vector<int> vertices;
};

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

// The driver's answer from a table: the lowest start of the highest best
// value, and its first best path; `sec` is the time of it all.
template <class Table>
Answer fromTable(const Tree &t, double &sec) {
  const auto t0 = std::chrono::steady_clock::now();
  Table table;
  if (!build(t.view(), table))
    std::abort();
  const size_t s = static_cast<size_t>(std::max_element(table.best.begin(), table.best.end()) -
                                       table.best.begin());
  std::vector<Edge> edges(t.vwt.size());
  const int len = firstPath(t.view(), table, static_cast<int>(s), edges.data());
  sec = seconds(t0);
  Answer a{table.best[s], {static_cast<int>(s)}};
  for (int i = 0; i < len; i++)
    a.vertices.push_back(edges[static_cast<size_t>(i)].w);
  return a;
}

// Median time of `reps` runs of fromTable<Table>, and the answer.
template <class Table>
double timeTable(const Tree &t, int reps, Answer &a) {
  std::vector<double> times;
  for (int r = 0; r < reps; r++) {
    double sec = 0;
    a = fromTable<Table>(t, sec);
    times.push_back(sec);
  }
  return median(times);
}

ref::Model modelOf(const Tree &t) {
  ref::Model m;
  for (size_t i = 0; i < t.vwt.size(); i++)
    m.names.push_back(std::string("v").append(std::to_string(i)));
  m.weights = t.vwt;
  m.madj.assign(t.vwt.size(), std::vector<int>(t.vwt.size(), 0));
  for (const Arc &a : t.arcs)
    m.madj[static_cast<size_t>(a.v)][static_cast<size_t>(a.w)] = a.wt;
  return m;
}

// The literal enumeration over every start, as the driver runs it.
Answer literal(const ref::Model &m) {
  Answer best{LLONG_MIN, {}};
  for (int v = 0; v < m.V(); v++) {
    ref::PathResult r = ref::longestPath(m, v, best.val);
    if (!r.vertices.empty())
      best = {r.val, r.vertices};
  }
  return best;
}

const char *const kNames[] = {"tree", "spine", "ring", "cacti"};

int write(const std::string &name, int n, unsigned seed) {
  Family family = Family::kTree;
  for (int i = 0; i < 4; i++)
    if (name == kNames[i])
      family = static_cast<Family>(i);
  const Tree t = makeGraph(family, n, seed);
  std::printf("%d\n", n);
  for (int i = 0; i < n; i++)
    std::printf("v%d %d\n", i, t.vwt[static_cast<size_t>(i)]);
  for (const Arc &a : t.arcs)
    std::printf("v%d v%d %d\n", a.v, a.w, a.wt);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::string(argv[1]) == "write")
    return write(argv[2], std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])));
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::printf(
      "| family | V | forest table + path s | cactus table + path s | literal s | same |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (int fi = 0; fi < 4; fi++)
    for (const int n : {1000, 100000, 1000000}) {
      const Family family = static_cast<Family>(fi);
      const Tree t = makeGraph(family, n, 1);
      const bool forest = family == Family::kTree || family == Family::kSpine;
      Answer fa, ca;
      const std::string forestS =
          forest ? std::to_string(timeTable<graphimpl::ForestPaths>(t, reps, fa)) : "-";
      const double cactusS = timeTable<graphimpl::CactusPaths>(t, reps, ca);
      bool same = !forest || (fa.val == ca.val && fa.vertices == ca.vertices);
      std::string lit = "-";
      if (n <= 1000 && family != Family::kCacti) {  // the literal search is exponential on cacti
        const ref::Model m = modelOf(t);
        std::vector<double> times;
        Answer want;
        for (int r = 0; r < reps; r++) {
          const auto t0 = std::chrono::steady_clock::now();
          want = literal(m);
          times.push_back(seconds(t0));
        }
        lit = std::to_string(median(times));
        same = same && want.val == ca.val && want.vertices == ca.vertices;
      }
      std::printf("| %s | %d | %s | %.6f | %s | %s |\n", kNames[fi], n, forestS.c_str(), cactusS,
                  lit.c_str(), same ? "yes" : "NO");
      std::fflush(stdout);
    }
  return 0;
}
