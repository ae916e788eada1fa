// tree_bench [REPS]: in-process times of the forest path table
// (graphimpl::forestPaths: the forest test, every vertex's best value) plus
// the first best path from the start the driver would keep (forestPath), on
// bidirected random trees and on spines with short legs of 1,000, 100,000
// and 1,000,000 vertices (seed 1, vertex and edge weights in [-10, 10], each
// direction of an edge weighted on its own, vertex indices shuffled).
// Medians of REPS runs (default 5). At 1,000 vertices it also times the
// literal enumeration of tests/reference.h over every start, entered with
// the best value so far as the driver does, and checks that both give the
// same best value and path.
//
// tree_bench write tree|spine N SEED: writes that graph to standard output
// in the input format of graphreport, for whole-process runs.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// A bidirected tree of n vertices: a random recursive tree (each vertex
// below a uniformly chosen earlier one), or a spine where each new vertex
// either extends the spine (chance 1/2) or hangs a leg of one or two
// vertices from its end.
Tree makeTree(bool spine, int n, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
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
  int spineEnd = 0;
  for (int i = 1; i < n; i++) {
    int parent = 0;
    if (!spine) {
      parent = pick(0, i - 1);
    } else if (pick(0, 1) == 0) {
      parent = spineEnd;
      spineEnd = i;
    } else {
      parent = (i - 1 != spineEnd && pick(0, 1) == 0) ? i - 1 : spineEnd;
    }
    const int a = label[static_cast<size_t>(parent)], b = label[static_cast<size_t>(i)];
    t.arcs.push_back({a, b, weight()});
    t.arcs.push_back({b, a, weight()});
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

// The driver's answer from the table: the lowest start of the highest best
// value, and its first best path.
Answer fromTable(const Tree &t, double &tableS, double &pathS) {
  const auto t0 = std::chrono::steady_clock::now();
  graphimpl::ForestPaths fp;
  if (!graphimpl::forestPaths(t.view(), fp))
    std::abort();
  tableS = seconds(t0);
  const auto t1 = std::chrono::steady_clock::now();
  const size_t s =
      static_cast<size_t>(std::max_element(fp.best.begin(), fp.best.end()) - fp.best.begin());
  std::vector<Edge> edges(t.vwt.size());
  const int len =
      graphimpl::forestPath(t.view(), fp, static_cast<int>(s), fp.best[s], edges.data());
  pathS = seconds(t1);
  Answer a{fp.best[s], {static_cast<int>(s)}};
  for (int i = 0; i < len; i++)
    a.vertices.push_back(edges[static_cast<size_t>(i)].w);
  return a;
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

int write(const std::string &family, int n, unsigned seed) {
  const Tree t = makeTree(family == "spine", n, seed);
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
  std::printf("| family | V | table s | path s | total s | literal s | same |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const bool spine : {false, true})
    for (const int n : {1000, 100000, 1000000}) {
      const Tree t = makeTree(spine, n, 1);
      std::vector<double> table, path, total;
      Answer a;
      for (int r = 0; r < reps; r++) {
        double ts = 0, ps = 0;
        a = fromTable(t, ts, ps);
        table.push_back(ts);
        path.push_back(ps);
        total.push_back(ts + ps);
      }
      std::string lit = "-", same = "-";
      if (n <= 1000) {
        const ref::Model m = modelOf(t);
        std::vector<double> times;
        Answer want;
        for (int r = 0; r < reps; r++) {
          const auto t0 = std::chrono::steady_clock::now();
          want = literal(m);
          times.push_back(seconds(t0));
        }
        lit = std::to_string(median(times));
        same = (want.val == a.val && want.vertices == a.vertices) ? "yes" : "NO";
      }
      std::printf("| %s | %d | %.6f | %.6f | %.6f | %s | %s |\n", spine ? "spine" : "tree", n,
                  median(table), median(path), median(total), lit.c_str(), same.c_str());
      std::fflush(stdout);
    }
  return 0;
}
