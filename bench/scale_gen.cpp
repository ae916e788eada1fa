// Writes the graphs of the scale benchmark (bench/scale_bench.sh):
//   scale_gen FAMILY V OUT
// and prints "V E" (vertices and edges written) on standard output.
// Families (every one from the same fixed seed, so a file depends only on
// FAMILY and V):
//   dependency  package-dependency-like: vertex i depends on about 4 earlier
//               vertices, picked by preferential attachment on in-degree
//               (power-law in-degree; the oldest vertices are reached by
//               almost all), plus a few small cycles of 2 to 5 vertices;
//   history     version-history-like DAG, edges from child to parent: long
//               branches (tens to thousands of commits) forked from a trunk
//               and merged back, about 10% of the commits with two parents;
//   social      directed preferential attachment with reciprocal edges,
//               about 8 edges a vertex, one giant strongly connected
//               component;
//   sparse      8 distinct uniform random successors a vertex;
//   grid        k x k with k = round(sqrt(V)) (so V becomes k * k), edges
//               right and down;
//   tree        random out-tree, each vertex a child of a uniform earlier one;
//   chain       v0 -> v1 -> ... -> v(V-1).
// Names are the vertex index in base 36. Every vertex and edge weight is in
// [-9, -1], so no path is worth more than 0 and the path report stays a
// single pass: the benchmark measures loading and the diameter. No self edge
// and no repeated pair is written, so E is the number of edges stored.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Adjacency = std::vector<std::vector<int>>;

std::mt19937_64 rng(20261223);

int pick(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

bool chance(double p) {
  return std::bernoulli_distribution(p)(rng);
}

// Adds v -> w unless it is a self edge or already there; true when added.
// Out-lists stay short (tens at most), so a linear scan is cheap.
bool addEdge(Adjacency &succ, int v, int w) {
  if (v == w)
    return false;
  std::vector<int> &out = succ[static_cast<size_t>(v)];
  if (std::find(out.begin(), out.end(), w) != out.end())
    return false;
  out.push_back(w);
  return true;
}

// Vertices picked with probability proportional to (in-degree + 1): one
// entry per vertex and one more per edge it received.
class Attachment {
 public:
  void addVertex(int v) { urn_.push_back(v); }
  void addInEdge(int w) { urn_.push_back(w); }
  int draw() { return urn_[static_cast<size_t>(pick(0, static_cast<int>(urn_.size()) - 1))]; }

 private:
  std::vector<int> urn_;
};

Adjacency dependency(int V) {
  Adjacency succ(static_cast<size_t>(V));
  Attachment pa;
  std::geometric_distribution<int> extra(0.25);  // 1 + extra: mean 4 dependencies
  for (int i = 0; i < V; i++) {
    if (i > 0) {
      const int want = std::min(i, 1 + extra(rng));
      // A few tries per edge: popular targets repeat, and a package with
      // fewer distinct dependencies than drawn is realistic enough.
      for (int t = 0; t < 3 * want && static_cast<int>(succ[static_cast<size_t>(i)].size()) < want;
           t++) {
        const int w = pa.draw();
        if (addEdge(succ, i, w))
          pa.addInEdge(w);
      }
    }
    pa.addVertex(i);
  }
  // One small cycle per 200 vertices: k consecutive vertices i, i-1, ...,
  // i-k+1 chained in dependency direction and closed by i-k+1 -> i.
  for (int c = 0; c < V / 200; c++) {
    const int k = pick(2, 5);
    if (V < k)
      break;
    const int i = pick(k - 1, V - 1);
    for (int j = i; j > i - k + 1; j--)
      addEdge(succ, j, j - 1);
    addEdge(succ, i - k + 1, i);
  }
  return succ;
}

Adjacency history(int V) {
  Adjacency succ(static_cast<size_t>(V));
  struct Branch {
    int head;  // last commit on the branch
    int left;  // commits it still takes before it is merged into the trunk
  };
  const int maxSide = 32;
  std::vector<Branch> branches{{0, -1}};  // branches[0] is the trunk, never merged
  // Branch lifetimes log-uniform in [10, 3000] commits.
  std::uniform_real_distribution<double> lifeLog(std::log(10.0), std::log(3000.0));
  int next = 1;
  auto commit = [&](size_t b, int secondParent) {
    const int c = next++;
    addEdge(succ, c, branches[b].head);
    if (secondParent >= 0)
      addEdge(succ, c, secondParent);
    branches[b].head = c;
  };
  while (next < V) {
    if (static_cast<int>(branches.size()) <= maxSide && chance(0.05)) {
      // A new branch forks off the trunk, or now and then off another branch.
      const size_t from =
          chance(0.8) ? 0 : static_cast<size_t>(pick(0, static_cast<int>(branches.size()) - 1));
      branches.push_back(
          {branches[from].head, static_cast<int>(std::lround(std::exp(lifeLog(rng))))});
      commit(branches.size() - 1, -1);
      continue;
    }
    const size_t b = static_cast<size_t>(pick(0, static_cast<int>(branches.size()) - 1));
    int second = -1;
    if (branches.size() > 1 && chance(0.09)) {
      // A merge from another live branch (the trunk into a feature, say).
      size_t o = static_cast<size_t>(pick(0, static_cast<int>(branches.size()) - 2));
      if (o >= b)
        o++;
      second = branches[o].head;
    }
    commit(b, second);
    if (b != 0 && --branches[b].left == 0) {
      if (next < V)
        commit(0, branches[b].head);  // merged into the trunk
      branches.erase(branches.begin() + static_cast<std::ptrdiff_t>(b));
    }
  }
  return succ;
}

Adjacency social(int V) {
  Adjacency succ(static_cast<size_t>(V));
  Attachment pa;
  // 6 edges out of each new vertex, each returned with probability 0.35:
  // about 8.1 edges a vertex; a vertex whose edges are all one-way (0.65^6,
  // about 7.5%) stays outside the giant component.
  for (int i = 0; i < V; i++) {
    for (int t = 0;
         t < 12 && static_cast<int>(succ[static_cast<size_t>(i)].size()) < std::min(i, 6); t++) {
      const int w = chance(0.1) ? pick(0, i - 1) : pa.draw();
      if (!addEdge(succ, i, w))
        continue;
      pa.addInEdge(w);
      if (chance(0.35) && addEdge(succ, w, i))
        pa.addInEdge(i);
    }
    pa.addVertex(i);
  }
  return succ;
}

Adjacency sparse(int V) {
  Adjacency succ(static_cast<size_t>(V));
  const int k = std::min(8, V - 1);
  for (int v = 0; v < V; v++)
    while (static_cast<int>(succ[static_cast<size_t>(v)].size()) < k)
      addEdge(succ, v, pick(0, V - 1));
  return succ;
}

Adjacency grid(int k) {
  Adjacency succ(static_cast<size_t>(k) * static_cast<size_t>(k));
  for (int r = 0; r < k; r++)
    for (int c = 0; c < k; c++) {
      const int v = r * k + c;
      if (c + 1 < k)
        addEdge(succ, v, v + 1);
      if (r + 1 < k)
        addEdge(succ, v, v + k);
    }
  return succ;
}

Adjacency tree(int V) {
  Adjacency succ(static_cast<size_t>(V));
  for (int v = 1; v < V; v++)
    addEdge(succ, pick(0, v - 1), v);
  return succ;
}

Adjacency chain(int V) {
  Adjacency succ(static_cast<size_t>(V));
  for (int v = 0; v + 1 < V; v++)
    addEdge(succ, v, v + 1);
  return succ;
}

std::string base36(int i) {
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  do {
    s.push_back(digits[i % 36]);
    i /= 36;
  } while (i > 0);
  std::reverse(s.begin(), s.end());
  return s;
}

// Writes the file; returns the number of edges written, or -1 on a write error.
int64_t write(FILE *out, const Adjacency &succ) {
  const int V = static_cast<int>(succ.size());
  std::vector<std::string> names;
  names.reserve(succ.size());
  for (int i = 0; i < V; i++)
    names.push_back(base36(i));
  std::fprintf(out, "%d\n", V);
  for (const std::string &n : names)
    std::fprintf(out, "%s %d\n", n.c_str(), -pick(1, 9));
  int64_t E = 0;
  for (size_t v = 0; v < succ.size(); v++)
    for (const int w : succ[v]) {
      std::fprintf(out, "%s %s %d\n", names[v].c_str(), names[static_cast<size_t>(w)].c_str(),
                   -pick(1, 9));
      E++;
    }
  return std::ferror(out) ? -1 : E;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: scale_gen dependency|history|social|sparse|grid|tree|chain V OUT\n");
    return 2;
  }
  const std::string family = argv[1];
  const long requested = std::strtol(argv[2], nullptr, 10);
  if (requested < 1 || requested > 50000000) {
    std::fprintf(stderr, "V must be in [1, 50000000]\n");
    return 2;
  }
  const int V = static_cast<int>(requested);
  Adjacency succ;
  if (family == "dependency")
    succ = dependency(V);
  else if (family == "history")
    succ = history(V);
  else if (family == "social")
    succ = social(V);
  else if (family == "sparse")
    succ = sparse(V);
  else if (family == "grid")
    succ = grid(static_cast<int>(std::lround(std::sqrt(static_cast<double>(V)))));
  else if (family == "tree")
    succ = tree(V);
  else if (family == "chain")
    succ = chain(V);
  else {
    std::fprintf(stderr, "unknown family %s\n", family.c_str());
    return 2;
  }
  FILE *out = std::fopen(argv[3], "w");
  if (out == nullptr)
    return 1;
  const int64_t E = write(out, succ);
  if (std::fclose(out) != 0 || E < 0)
    return 1;
  std::printf("%zu %lld\n", succ.size(), static_cast<long long>(E));
  return 0;
}
