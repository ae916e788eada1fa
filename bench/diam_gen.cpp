// Writes the benchmark graphs for loading and diameter, all weights negative
// (so that no path is worth more than 0):
//   diam_gen sparse|dense|chain|sorted|random OUT
// sparse: 20,000 vertices, 8 distinct random successors each;
// dense: 3,000 vertices, each ordered pair an edge with probability 0.3;
// chain: 10,000 vertices, v0 -> v1 -> ... -> v9999;
// sorted / random: 20,000 vertices with 8 random successors each, named in
// increasing order / with random names in random order.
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

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: diam_gen sparse|dense|chain|sorted|random OUT\n");
    return 2;
  }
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
  } else {
    std::fprintf(stderr, "unknown family %s\n", family.c_str());
    return 2;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
