// Plain, obviously correct versions of what the program computes, for
// differential tests: a graph model with its text form, the literal
// breadth-first eccentricity, the literal exhaustive path enumeration and the
// whole report.
#ifndef GRAPHREPORT_TESTS_REFERENCE_H_
#define GRAPHREPORT_TESTS_REFERENCE_H_

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ref {

struct EdgeRecord {
  std::string from, to;
  int wt;
};

// A graph as the loader should see it: the vertex records, the edge records,
// and the matrix they give (first vertex of a name wins, unknown names
// dropped, later weights replace earlier ones, weight 0 removes).
struct Model {
  std::vector<std::string> names;
  std::vector<int> weights;
  std::vector<EdgeRecord> records;
  std::vector<std::vector<int>> madj;

  int V() const { return static_cast<int>(names.size()); }

  int indexOf(const std::string &name) const {
    for (int i = 0; i < V(); i++)
      if (names[static_cast<size_t>(i)] == name)
        return i;
    return -1;
  }

  void rebuild() {
    madj.assign(names.size(), std::vector<int>(names.size(), 0));
    for (const EdgeRecord &r : records) {
      int a = indexOf(r.from);
      int b = indexOf(r.to);
      if (a >= 0 && b >= 0)
        madj[static_cast<size_t>(a)][static_cast<size_t>(b)] = r.wt;
    }
  }

  std::string text() const {
    std::string s = std::to_string(V()) + "\n";
    for (int i = 0; i < V(); i++)
      s += names[static_cast<size_t>(i)] + " " + std::to_string(weights[static_cast<size_t>(i)]) +
           "\n";
    for (const EdgeRecord &r : records)
      s += r.from + " " + r.to + " " + std::to_string(r.wt) + "\n";
    return s;
  }
};

struct RandomShape {
  int maxV = 8;
  int weightRange = 10;       // weights drawn from [-weightRange, weightRange]
  double negativeBias = 0.5;  // chance that a weight is negative
  int maxRecordsPerVertex = 4;
};

// A random model: duplicate names, unknown names, self edges, repeated pairs
// and weight-0 records all occur.
inline Model randomModel(std::mt19937 &rng, const RandomShape &shape = RandomShape()) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto weight = [&]() {
    int w = pick(0, shape.weightRange);
    return std::bernoulli_distribution(shape.negativeBias)(rng) ? -w : w;
  };
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "n" + std::string.
  auto nameOf = [](int k) {
    std::string s("n");
    s += std::to_string(k);
    return s;
  };
  Model m;
  const int V = pick(0, shape.maxV);
  const int pool = V + 2;  // names n0..n{V+1}: some repeat, some are never vertices
  for (int i = 0; i < V; i++) {
    m.names.push_back(nameOf(pick(0, pool - 1)));
    m.weights.push_back(weight());
  }
  const int records = pick(0, shape.maxRecordsPerVertex * (V + 1));
  for (int r = 0; r < records; r++) {
    std::string a = nameOf(pick(0, pool - 1));
    std::string b = nameOf(pick(0, pool - 1));
    int w = weight();
    if (w == 0 && pick(0, 3) != 0)
      w = 1;  // keep weight-0 records present but rarer
    m.records.push_back({a, b, w});
  }
  m.rebuild();
  return m;
}

// The families of the path benchmark, with names v0, v1, ... and weights in
// [-10, 10] (positive: [1, 10]); edge weights are never 0.
//   complete  every ordered pair of distinct vertices
//   sparse    3n random edges: distinct ordered pairs of distinct vertices
//   positive  as sparse, positive weights only
//   layered   layers of 4 vertices (n rounded down), each vertex to all of the next layer
//   grid      k x k with k = floor(sqrt(n)), edges right and down
// The matrix is filled only when `withMatrix` is set.
enum class Family { kComplete, kSparse, kPositive, kLayered, kGrid };

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one case per family
inline Model familyModel(std::mt19937 &rng, Family family, int n, bool withMatrix = true) {
  const bool positive = family == Family::kPositive;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto weight = [&]() { return pick(positive ? 1 : -10, 10); };
  int side = 0;
  if (family == Family::kLayered)
    n -= n % 4;
  if (family == Family::kGrid) {
    while ((side + 1) * (side + 1) <= n)
      side++;
    n = side * side;
  }
  Model m;
  for (int i = 0; i < n; i++) {
    m.names.push_back(std::string("v").append(std::to_string(i)));
    m.weights.push_back(weight());
  }
  auto edge = [&](int a, int b) {
    int w = weight();
    m.records.push_back(
        {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? 1 : w});
  };
  switch (family) {
    case Family::kComplete:
      for (int a = 0; a < n; a++)
        for (int b = 0; b < n; b++)
          if (a != b)
            edge(a, b);
      break;
    case Family::kSparse:
    case Family::kPositive: {
      std::set<std::pair<int, int>> pairs;
      const size_t want =
          std::min<size_t>(3 * static_cast<size_t>(n),
                           static_cast<size_t>(n) * static_cast<size_t>(n > 0 ? n - 1 : 0));
      while (pairs.size() < want) {
        int a = pick(0, n - 1), b = pick(0, n - 1);
        if (a != b && pairs.insert({a, b}).second)
          edge(a, b);
      }
      break;
    }
    case Family::kLayered:
      for (int a = 0; a + 4 < n; a++)
        for (int j = 0; j < 4; j++)
          edge(a, (a / 4 + 1) * 4 + j);
      break;
    case Family::kGrid:
      for (int r = 0; r < side; r++)
        for (int c = 0; c < side; c++) {
          if (c + 1 < side)
            edge(r * side + c, r * side + c + 1);
          if (r + 1 < side)
            edge(r * side + c, (r + 1) * side + c);
        }
      break;
  }
  if (withMatrix) {
    m.madj.assign(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
    for (const EdgeRecord &r : m.records)
      m.madj[static_cast<size_t>(std::stoi(r.from.substr(1)))]
            [static_cast<size_t>(std::stoi(r.to.substr(1)))] = r.wt;
  }
  return m;
}

// A ring of n vertices joined both ways to their neighbours, with n / 5
// one-way chords between random vertices (the smallworld family of
// bench/path_families); weights in [-10, 10], edges never 0.
inline Model smallWorldModel(std::mt19937 &rng, int n) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Model m;
  for (int i = 0; i < n; i++) {
    m.names.push_back(std::string("v").append(std::to_string(i)));
    m.weights.push_back(pick(-10, 10));
  }
  auto edge = [&](int a, int b) {
    const int w = pick(-10, 10);
    m.records.push_back(
        {m.names[static_cast<size_t>(a)], m.names[static_cast<size_t>(b)], w == 0 ? 1 : w});
  };
  for (int i = 0; i < n && n > 1; i++) {
    edge(i, (i + 1) % n);
    edge((i + 1) % n, i);
  }
  for (int c = 0; c < n / 5; c++) {
    const int a = pick(0, n - 1), b = pick(0, n - 1);
    if (a != b)
      edge(a, b);
  }
  m.rebuild();
  return m;
}

// The literal eccentricity: breadth-first search over the matrix.
inline int eccentricity(const Model &m, int src) {
  std::vector<int> dist(static_cast<size_t>(m.V()), -1);
  std::deque<int> q{src};
  dist[static_cast<size_t>(src)] = 0;
  int best = 0;
  while (!q.empty()) {
    int u = q.front();
    q.pop_front();
    best = std::max(best, dist[static_cast<size_t>(u)]);
    for (int v = 0; v < m.V(); v++)
      if (m.madj[static_cast<size_t>(u)][static_cast<size_t>(v)] != 0 &&
          dist[static_cast<size_t>(v)] < 0) {
        dist[static_cast<size_t>(v)] = dist[static_cast<size_t>(u)] + 1;
        q.push_back(v);
      }
  }
  return best;
}

struct PathResult {
  int len = 0;
  long long val = 0;
  std::vector<int> vertices;  // start vertex first; empty when nothing beat the entry value
};

// The literal exhaustive enumeration of maximal simple paths, in depth-first
// order with successors by increasing index, keeping the first strictly best.
class PathSearch {
 public:
  PathSearch(const Model &m, long long entry) : m_(m), visited_(static_cast<size_t>(m.V()), false) {
    result_.val = entry;
  }
  PathResult run(int src) {
    path_ = {src};
    go(src, m_.weights[static_cast<size_t>(src)]);
    return result_;
  }

 private:
  void go(int u, long long curVal) {
    bool terminal = true;
    visited_[static_cast<size_t>(u)] = true;
    for (int t = 0; t < m_.V(); t++) {
      int w = m_.madj[static_cast<size_t>(u)][static_cast<size_t>(t)];
      if (w != 0 && !visited_[static_cast<size_t>(t)]) {
        path_.push_back(t);
        go(t, curVal + m_.weights[static_cast<size_t>(t)] + w);
        path_.pop_back();
        terminal = false;
      }
    }
    if (terminal && curVal > result_.val) {
      result_.val = curVal;
      result_.len = static_cast<int>(path_.size()) - 1;
      result_.vertices = path_;
    }
    visited_[static_cast<size_t>(u)] = false;
  }

  const Model &m_;
  std::vector<bool> visited_;
  std::vector<int> path_;
  PathResult result_;
};

inline PathResult longestPath(const Model &m, int src, long long entry) {
  return PathSearch(m, entry).run(src);
}

// The whole report the program must print for `m`.
inline std::string report(const Model &m) {
  int diameter = 0;
  for (int v = 0; v < m.V(); v++)
    diameter = std::max(diameter, eccentricity(m, v));
  PathResult best;
  for (int v = 0; v < m.V(); v++) {
    PathResult r = longestPath(m, v, 0);
    if (r.val > best.val)
      best = r;
  }
  std::string s = "Diameter: " + std::to_string(diameter) + "\n\n";
  s += "Length of maximum-weight simple path: " + std::to_string(best.val) + "\n\n";
  s += "A maximum-weight simple path: \n";
  for (int i = 0; i < best.len; i++)
    s += "(" + m.names[static_cast<size_t>(best.vertices[static_cast<size_t>(i)])] + " - " +
         m.names[static_cast<size_t>(best.vertices[static_cast<size_t>(i) + 1])] + ") \n";
  return s;
}

}  // namespace ref

#endif  // GRAPHREPORT_TESTS_REFERENCE_H_
