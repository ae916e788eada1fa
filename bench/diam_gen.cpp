// Writes the benchmark graphs for loading and diameter, all weights negative
// (so that no path is worth more than 0):
//   diam_gen sparse|dense|chain|sorted|random OUT
//   diam_gen history|deps|rsparse|grid|longchain|cycle OUT N
// sparse: 20,000 vertices, 8 distinct random successors each;
// dense: 3,000 vertices, each ordered pair an edge with probability 0.3;
// chain: 10,000 vertices, v0 -> v1 -> ... -> v9999;
// sorted / random: 20,000 vertices with 8 random successors each, named in
// increasing order / with random names in random order.
// With a vertex count N:
// history: a version history of N commits, each edge from a commit to its
// parent: a main line, up to 12 branches open at a time, each forked from
// the main line, growing for a geometric number of commits (mean 8) and then
// merged back (a merge commit has two parents), some main merged into a branch;
// deps: N packages, each depending on 1 + a geometric number (mean 2) of
// earlier packages picked in proportion to their dependants + 1 (power-law
// in-degree), and one in 50 also on one of the next 4 packages (small cycles);
// rsparse: N vertices, 4 random successors each; grid: sqrt(N) x sqrt(N),
// edges right and down; longchain: v0 -> ... -> vN-1; cycle: a directed cycle.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

std::mt19937_64 rng(20261222);

int pick(int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

std::vector<std::string> plainNames(int V) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(V));
  for (int i = 0; i < V; i++)
    names.push_back(std::string(1, 'v').append(std::to_string(i)));
  return names;
}

// Fixed-width names, so that file order is sorted order.
std::vector<std::string> sortedNames(int V) {
  std::vector<std::string> names;
  char buf[32];
  for (int i = 0; i < V; i++) {
    std::snprintf(buf, sizeof buf, "node%08d", i);
    names.emplace_back(buf);
  }
  return names;
}

// Distinct random names of the same width as sortedNames, in random order.
std::vector<std::string> randomNames(int V) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::set<std::string> seen;
  std::vector<std::string> names;
  while (static_cast<int>(names.size()) < V) {
    std::string s;
    for (int k = 0; k < 12; k++)
      s.push_back(alphabet[pick(0, 61)]);
    if (seen.insert(s).second)
      names.push_back(s);
  }
  return names;
}

void write(FILE *out, const std::vector<std::string> &names,
           const std::vector<std::vector<int>> &succ) {
  std::fprintf(out, "%zu\n", names.size());
  for (const std::string &n : names)
    std::fprintf(out, "%s %d\n", n.c_str(), -pick(1, 100));
  for (size_t v = 0; v < succ.size(); v++)
    for (int w : succ[v])
      std::fprintf(out, "%s %s %d\n", names[v].c_str(), names[static_cast<size_t>(w)].c_str(),
                   -pick(1, 100));
}

// `k` distinct random successors per vertex, none of them itself.
std::vector<std::vector<int>> randomOut(int V, int k) {
  std::vector<std::vector<int>> succ(static_cast<size_t>(V));
  for (int v = 0; v < V; v++) {
    std::set<int> s;
    while (static_cast<int>(s.size()) < k) {
      int w = pick(0, V - 1);
      if (w != v)
        s.insert(w);
    }
    succ[static_cast<size_t>(v)].assign(s.begin(), s.end());
  }
  return succ;
}

// Edges from each commit to its parents.
std::vector<std::vector<int>> history(int N) {
  std::vector<std::vector<int>> succ(static_cast<size_t>(N));
  std::vector<int> branches;  // heads of the open branches
  std::bernoulli_distribution fork(0.05), grow(0.6), merge(1.0 / 8), back(0.1);
  int mainHead = 0;
  for (int c = 1; c < N; c++) {
    if (!branches.empty() && grow(rng)) {
      const size_t b = static_cast<size_t>(pick(0, static_cast<int>(branches.size()) - 1));
      if (merge(rng)) {  // merged into the main line
        succ[static_cast<size_t>(c)] = {mainHead, branches[b]};
        mainHead = c;
        branches.erase(branches.begin() + static_cast<long>(b));
      } else {
        succ[static_cast<size_t>(c)] = {branches[b]};
        if (back(rng))
          succ[static_cast<size_t>(c)].push_back(mainHead);  // main merged into the branch
        branches[b] = c;
      }
    } else if (branches.size() < 12 && fork(rng)) {
      succ[static_cast<size_t>(c)] = {mainHead};
      branches.push_back(c);
    } else {
      succ[static_cast<size_t>(c)] = {mainHead};
      mainHead = c;
    }
  }
  return succ;
}

// Edges from each package to the packages it depends on.
std::vector<std::vector<int>> deps(int N) {
  std::vector<std::vector<int>> succ(static_cast<size_t>(N));
  std::vector<int> pool;  // each package once, plus once per dependant
  std::geometric_distribution<int> more(0.5);
  std::bernoulli_distribution cycle(0.02);
  for (int v = 0; v < N; v++) {
    std::set<int> d;
    if (v > 0)
      for (int k = 1 + more(rng); k > 0; k--)
        d.insert(pool[static_cast<size_t>(pick(0, static_cast<int>(pool.size()) - 1))]);
    if (v + 1 < N && cycle(rng))
      d.insert(pick(v + 1, std::min(N - 1, v + 4)));
    for (int w : d) {
      succ[static_cast<size_t>(v)].push_back(w);
      pool.push_back(w);
    }
    pool.push_back(v);
  }
  return succ;
}

// grid: k x k with k = floor(sqrt(N)), edges right and down; longchain: a
// path of N vertices; cycle: a path of N vertices closed into a cycle.
std::vector<std::vector<int>> lattice(const std::string &family, int N) {
  int side = 1;
  while ((side + 1) * (side + 1) <= N)
    side++;
  const int V = family == "grid" ? side * side : N;
  std::vector<std::vector<int>> succ(static_cast<size_t>(V));
  for (int v = 0; v < V; v++) {
    if (family == "grid") {
      if ((v + 1) % side != 0)
        succ[static_cast<size_t>(v)].push_back(v + 1);
      if (v + side < V)
        succ[static_cast<size_t>(v)].push_back(v + side);
    } else if (v + 1 < V || family == "cycle") {
      succ[static_cast<size_t>(v)].push_back((v + 1) % V);
    }
  }
  return succ;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr,
                 "usage: diam_gen sparse|dense|chain|sorted|random OUT\n"
                 "       diam_gen history|deps|rsparse|grid|longchain|cycle OUT N\n");
    return 2;
  }
  const int N = argc == 4 ? std::atoi(argv[3]) : 0;
  const std::string family = argv[1];
  FILE *out = std::fopen(argv[2], "w");
  if (out == nullptr)
    return 1;
  if (family == "sparse") {
    write(out, plainNames(20000), randomOut(20000, 8));
  } else if (family == "dense") {
    const int V = 3000;
    std::vector<std::vector<int>> succ(V);
    std::bernoulli_distribution edge(0.3);
    for (int v = 0; v < V; v++)
      for (int w = 0; w < V; w++)
        if (w != v && edge(rng))
          succ[static_cast<size_t>(v)].push_back(w);
    write(out, plainNames(V), succ);
  } else if (family == "chain") {
    const int V = 10000;
    std::vector<std::vector<int>> succ(V);
    for (int v = 0; v + 1 < V; v++)
      succ[static_cast<size_t>(v)].push_back(v + 1);
    write(out, plainNames(V), succ);
  } else if (family == "sorted" || family == "random") {
    const int V = 20000;
    std::vector<std::vector<int>> succ = randomOut(V, 8);
    write(out, family == "sorted" ? sortedNames(V) : randomNames(V), succ);
  } else if (family == "history") {
    write(out, plainNames(N), history(N));
  } else if (family == "deps") {
    write(out, plainNames(N), deps(N));
  } else if (family == "rsparse") {
    write(out, plainNames(N), randomOut(N, 4));
  } else if (family == "grid" || family == "longchain" || family == "cycle") {
    std::vector<std::vector<int>> succ = lattice(family, N);
    write(out, plainNames(static_cast<int>(succ.size())), succ);
  } else {
    std::fprintf(stderr, "unknown family %s\n", family.c_str());
    return 2;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
