// path_families FAMILY N SEED: writes a graph of about N vertices of one
// path-search stress family to standard output in graphreport's input format
// (names v0, v1, ...). Deterministic per seed. Weights are drawn from
// [-10, 10] unless the family says otherwise; edge weights are never 0, since
// weight 0 removes an edge. "both directions" means a pair of edges, each with
// a weight of its own. Run without arguments for the list of families.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Edge {
  int from, to, wt;
};

// A graph under construction, with the generator's random source.
class Builder {
 public:
  explicit Builder(unsigned seed) : rng_(seed) {}

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
  bool coin(double p) { return std::bernoulli_distribution(p)(rng_); }
  std::mt19937 &rng() { return rng_; }

  int V() const { return static_cast<int>(weights_.size()); }

  // Vertex weights from [lo, hi].
  int addVertex(int lo = -10, int hi = 10) { return addVertexWeighted(pick(lo, hi)); }
  int addVertexWeighted(int wt) {
    weights_.push_back(wt);
    return V() - 1;
  }
  void addVertices(int n, int lo = -10, int hi = 10) {
    for (int i = 0; i < n; i++)
      addVertex(lo, hi);
  }
  void setWeight(int v, int wt) { weights_[static_cast<size_t>(v)] = wt; }

  // An edge weight from [lo, hi], 0 replaced by 1.
  void edge(int a, int b, int lo = -10, int hi = 10) {
    const int w = pick(lo, hi);
    edgeWeighted(a, b, w == 0 ? 1 : w);
  }
  void edgeWeighted(int a, int b, int wt) { edges_.push_back({a, b, wt}); }
  void both(int a, int b, int lo = -10, int hi = 10) {
    edge(a, b, lo, hi);
    edge(b, a, lo, hi);
  }
  std::vector<Edge> &edges() { return edges_; }

  // `perVertex` * V distinct random ordered pairs of distinct vertices.
  void randomEdges(int perVertex, int lo, int hi) {
    const int64_t n = V();
    const int64_t want = std::min<int64_t>(perVertex * n, n * (n > 0 ? n - 1 : 0));
    std::set<std::pair<int, int>> pairs;
    while (static_cast<int64_t>(pairs.size()) < want) {
      const int a = pick(0, V() - 1), b = pick(0, V() - 1);
      if (a != b && pairs.insert({a, b}).second)
        edge(a, b, lo, hi);
    }
  }

  void write() const {
    std::string s = std::to_string(V()) + "\n";
    for (int i = 0; i < V(); i++)
      s.append("v")
          .append(std::to_string(i))
          .append(" ")
          .append(std::to_string(weights_[static_cast<size_t>(i)]).append("\n"));
    for (const Edge &e : edges_)
      s.append("v")
          .append(std::to_string(e.from))
          .append(" v")
          .append(std::to_string(e.to))
          .append(" ")
          .append(std::to_string(e.wt).append("\n"));
    std::fwrite(s.data(), 1, s.size(), stdout);
  }

 private:
  std::mt19937 rng_;
  std::vector<int> weights_;
  std::vector<Edge> edges_;
};

// Random recursive tree (each vertex hangs from a uniformly chosen earlier
// one), every edge in both directions: one component, paths of every length,
// no cycle to prune with.
void bitree(Builder &g, int n) {
  g.addVertices(n);
  for (int v = 1; v < n; v++)
    g.both(g.pick(0, v - 1), v);
}

// A spine with legs of 0 to 2 vertices hung from each spine vertex, both
// directions: a long path whose every vertex offers short detours.
void bipath(Builder &g, int n) {
  int prevSpine = -1;
  while (g.V() < n) {
    const int s = g.addVertex();
    if (prevSpine >= 0)
      g.both(prevSpine, s);
    prevSpine = s;
    int prev = s;
    for (int leg = g.pick(0, 2); leg > 0 && g.V() < n; leg--) {
      const int l = g.addVertex();
      g.both(prev, l);
      prev = l;
    }
  }
}

// n vertices of a grid laid row by row, rows = floor(sqrt(n)) and cols =
// ceil(n / rows), the last row possibly short (k x k when n = k * k), every
// neighbour pair in both directions. Sizes between squares give the grids in
// between, whose search times lie far apart (5 x 6 and 5 x 7 differ tenfold
// for the literal enumeration).
void bigrid(Builder &g, int n) {
  const int rows = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  const int cols = (n + rows - 1) / rows;
  g.addVertices(n);
  for (int v = 0; v < n; v++) {
    if ((v + 1) % cols != 0 && v + 1 < n)
      g.both(v, v + 1);
    if (v + cols < n)
      g.both(v, v + cols);
  }
}

// n random points in the unit square, an edge between points closer than r
// (about 6 neighbours each): in both directions with probability 1/2, else in
// one random direction. Points are bucketed in cells of side r.
void geometric(Builder &g, int n) {
  g.addVertices(n);
  const double r = std::sqrt(6.0 / (3.14159265358979 * std::max(1, n)));
  const int cells = std::max(1, static_cast<int>(1.0 / r));
  std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  std::vector<std::vector<int>> bucket(static_cast<size_t>(cells) * static_cast<size_t>(cells));
  auto cellOf = [cells](double c) { return std::min(cells - 1, static_cast<int>(c * cells)); };
  auto slot = [cells](int cx, int cy) {
    return static_cast<size_t>(cx) * static_cast<size_t>(cells) + static_cast<size_t>(cy);
  };
  for (size_t i = 0; i < x.size(); i++) {
    x[i] = g.unit();
    y[i] = g.unit();
    bucket[slot(cellOf(x[i]), cellOf(y[i]))].push_back(static_cast<int>(i));
  }
  for (int a = 0; a < n; a++) {
    const size_t ia = static_cast<size_t>(a);
    const int cx = cellOf(x[ia]), cy = cellOf(y[ia]);
    for (int dx = -1; dx <= 1; dx++)
      for (int dy = -1; dy <= 1; dy++) {
        if (cx + dx < 0 || cx + dx >= cells || cy + dy < 0 || cy + dy >= cells)
          continue;
        for (int b : bucket[slot(cx + dx, cy + dy)]) {
          const size_t ib = static_cast<size_t>(b);
          if (b <= a || std::hypot(x[ia] - x[ib], y[ia] - y[ib]) >= r)
            continue;
          if (g.coin(0.5))
            g.both(a, b);
          else if (g.coin(0.5))
            g.edge(a, b);
          else
            g.edge(b, a);
        }
      }
  }
}

// Preferential attachment: each new vertex links to 2 distinct earlier
// vertices chosen with probability proportional to their degree, each edge
// in a random direction: hubs, and cycles through them.
void prefattach(Builder &g, int n) {
  std::vector<int> ends;  // one entry per edge end, so a pick is degree-weighted
  for (int v = 0; v < n; v++) {
    g.addVertex();
    int first = -1;
    for (int k = 0; k < std::min(2, v); k++) {
      int u = 0;
      do
        u = ends.empty() || g.coin(0.2)
                ? g.pick(0, v - 1)
                : ends[static_cast<size_t>(g.pick(0, static_cast<int>(ends.size()) - 1))];
      while (u == first);
      first = u;
      if (g.coin(0.5))
        g.edge(v, u);
      else
        g.edge(u, v);
      ends.push_back(u);
      ends.push_back(v);
    }
  }
}

// Ring of reciprocal edges between neighbours plus n/5 random one-way chords.
void smallworld(Builder &g, int n) {
  g.addVertices(n);
  for (int v = 0; v + 1 < n; v++)
    g.both(v, v + 1);
  if (n > 2)
    g.both(n - 1, 0);
  for (int c = 0; c < n / 5; c++) {
    const int a = g.pick(0, n - 1), b = g.pick(0, n - 1);
    if (a != b)
      g.edge(a, b);
  }
}

// Two rails of n/2 vertices, reciprocal edges along each rail and on every
// rung: a long strip with two ways at every step.
void ladder(Builder &g, int n) {
  const int len = std::max(1, n / 2);
  g.addVertices(2 * len);
  for (int i = 0; i < len; i++) {
    g.both(i, len + i);
    if (i + 1 < len) {
      g.both(i, i + 1);
      g.both(len + i, len + i + 1);
    }
  }
}

// One edge for every pair, in a random direction.
void tournament(Builder &g, int n) {
  g.addVertices(n);
  for (int a = 0; a < n; a++)
    for (int b = a + 1; b < n; b++)
      if (g.coin(0.5))
        g.edge(a, b);
      else
        g.edge(b, a);
}

// Two sides of n/2 vertices; each ordered pair across present with
// probability 3/4, so most pairs are linked both ways.
void bipartite(Builder &g, int n) {
  const int half = std::max(1, n / 2);
  g.addVertices(2 * half);
  for (int a = 0; a < half; a++)
    for (int b = half; b < 2 * half; b++) {
      if (g.coin(0.75))
        g.edge(a, b);
      if (g.coin(0.75))
        g.edge(b, a);
    }
}

// A Hamiltonian cycle through the vertices in random order plus n/2 random
// one-way chords: one strongly connected component with a path through all.
void hamchords(Builder &g, int n) {
  g.addVertices(n);
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), g.rng());
  for (size_t i = 0; n > 1 && i < order.size(); i++)
    g.edge(order[i], order[(i + 1) % order.size()]);
  for (int c = 0; c < n / 2; c++) {
    const int a = g.pick(0, n - 1), b = g.pick(0, n - 1);
    if (a != b)
      g.edge(a, b);
  }
}

// A random core of n/2 vertices with 3 edges out each (weights in [-10, 10])
// in which every core vertex also has a leaf successor of weight in
// [-100, -50]: a maximal path can only end on a leaf, so every path pays for
// one costly dead end, which a bound that ignores the end overlooks.
void deadends(Builder &g, int n) {
  const int core = std::max(2, n / 2);
  g.addVertices(core);
  g.randomEdges(3, -10, 10);
  for (int v = 0; v < core; v++)
    g.edge(v, g.addVertex(-100, -50));
}

// Sparse random (3 edges per vertex), vertex and edge weights within 1,000 of
// +-2^31: sums far beyond 32 bits.
void extreme(Builder &g, int n) {
  auto big = [&g]() {
    const int mag = std::numeric_limits<int>::max() - g.pick(0, 1000);
    return g.coin(0.5) ? mag : -mag - 1;
  };
  for (int v = 0; v < n; v++)
    g.addVertexWeighted(big());
  g.randomEdges(3, 1, 1);
  for (Edge &e : g.edges())
    e.wt = big();
}

// Sparse random (3 edges per vertex), every vertex and edge weight 1: the
// best path is a longest path, and every path ties with many others.
void equal(Builder &g, int n) {
  g.addVertices(n, 1, 1);
  g.randomEdges(3, 1, 1);
}

// A dependency-like graph: each vertex depends on (has edges to) 1 to 3
// earlier vertices, popular ones more often, and one strongly connected
// component of about 2 sqrt(n) vertices (a cycle through them plus back edges
// among them). Vertex weights in [1, 3], edge weights -1.
void depscc(Builder &g, int n) {
  g.addVertices(n, 1, 3);
  std::vector<int> targets;  // earlier vertices, one entry per time depended on
  for (int v = 1; v < n; v++) {
    std::set<int> deps;
    for (int k = g.pick(1, 3); k > 0; k--)
      deps.insert(
          targets.empty() || g.coin(0.3)
              ? g.pick(0, v - 1)
              : targets[static_cast<size_t>(g.pick(0, static_cast<int>(targets.size()) - 1))]);
    for (int d : deps) {
      g.edgeWeighted(v, d, -1);
      targets.push_back(d);
    }
    targets.push_back(v);
  }
  const int size =
      std::min(n, static_cast<int>(std::ceil(2.0 * std::sqrt(static_cast<double>(n)))));
  if (size < 2)
    return;
  const int first = g.pick(0, n - size);  // a block of consecutive vertices
  for (int i = 0; i < size; i++)
    g.edgeWeighted(first + i, first + (i + 1) % size, -1);
  for (int k = 0; k < size / 2; k++) {
    const int a = first + g.pick(0, size - 1), b = first + g.pick(0, size - 1);
    if (a != b)
      g.edgeWeighted(a, b, -1);
  }
}

// Sparse random (3 edges per vertex), vertex and edge weights in [-5, 10]:
// most of the graph is worth taking.
void sparseSkewed(Builder &g, int n) {
  g.addVertices(n, -5, 10);
  g.randomEdges(3, -5, 10);
}

struct FamilyEntry {
  const char *name;
  void (*make)(Builder &, int);
};

const FamilyEntry kFamilies[] = {
    {"bitree", bitree},       {"bipath", bipath},         {"bigrid", bigrid},
    {"geometric", geometric}, {"prefattach", prefattach}, {"smallworld", smallworld},
    {"ladder", ladder},       {"tournament", tournament}, {"bipartite", bipartite},
    {"hamchords", hamchords}, {"deadends", deadends},     {"extreme", extreme},
    {"equal", equal},         {"depscc", depscc},         {"sparse-skewed", sparseSkewed},
};

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4) {
    const std::string family = argv[1];
    const int n = std::atoi(argv[2]);
    const FamilyEntry *f =
        std::find_if(std::begin(kFamilies), std::end(kFamilies),
                     [&family](const FamilyEntry &e) { return family == e.name; });
    if (f != std::end(kFamilies) && n >= 1) {
      Builder g(static_cast<unsigned>(std::atoi(argv[3])));
      f->make(g, n);
      g.write();
      return 0;
    }
  }
  std::fprintf(stderr, "usage: path_families FAMILY N SEED (N >= 1), FAMILY one of:");
  for (const FamilyEntry &f : kFamilies)
    std::fprintf(stderr, " %s", f.name);
  std::fprintf(stderr, "\n");
  return 2;
}
