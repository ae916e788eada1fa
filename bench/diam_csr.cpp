// The exact diameter of the graph in FILE through the breadth-first engine
// alone, on successor arrays parsed here (so that graphs too large for the
// matrix store load too): prints the vertex and arc counts, the diameter, the
// searches it ran (and their work in full searches) and its time.
//   diam_csr FILE [batched]
// With "batched" it times instead the batched search from every vertex
// alone, in groups of 64 or 256 sources as the diameter's batches, and
// prints the largest eccentricity (which must equal the diameter).
// The file is read as graphreport reads it: a name listed twice attaches its
// edges to the first, unknown names are skipped, the later weight of a pair
// wins and weight 0 removes; self edges are dropped (no search follows them).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "GraphReach.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Arc {
  int a, b, wt;
  size_t seq;
};

// Reads FILE into successor arrays; false when it cannot be read.
bool readCsr(const char *path, int &V, std::vector<int> &start, std::vector<int> &to) {
  FILE *f = std::fopen(path, "r");
  if (f == nullptr)
    return false;
  if (std::fscanf(f, "%d", &V) != 1 || V < 0) {
    std::fclose(f);
    return false;
  }
  std::unordered_map<std::string, int> index;
  char name[64], other[64];
  int wt = 0;
  for (int i = 0; i < V; i++) {
    if (std::fscanf(f, "%63s %d", name, &wt) != 2) {
      std::fclose(f);
      return false;
    }
    index.emplace(name, i);  // the first vertex of a name keeps it
  }
  std::vector<Arc> arcs;
  while (std::fscanf(f, "%63s %63s %d", name, other, &wt) == 3) {
    auto a = index.find(name), b = index.find(other);
    if (a != index.end() && b != index.end())
      arcs.push_back(Arc{a->second, b->second, wt, arcs.size()});
  }
  std::fclose(f);
  std::sort(arcs.begin(), arcs.end(), [](const Arc &x, const Arc &y) {
    return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.seq < y.seq;
  });
  start.assign(static_cast<size_t>(V) + 1, 0);
  to.clear();
  for (size_t i = 0; i < arcs.size(); i++) {
    const Arc &e = arcs[i];
    const bool last = i + 1 == arcs.size() || arcs[i + 1].a != e.a || arcs[i + 1].b != e.b;
    if (last && e.wt != 0 && e.a != e.b) {
      to.push_back(e.b);
      start[static_cast<size_t>(e.a) + 1]++;
    }
  }
  for (size_t v = 0; v < static_cast<size_t>(V); v++)
    start[v + 1] += start[v];
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3)
    return 2;
  const bool batched = argc == 3 && std::strcmp(argv[2], "batched") == 0;
  int V = 0;
  std::vector<int> start, to;
  if (!readCsr(argv[1], V, start, to))
    return 1;
  const graphimpl::Csr csr{V, start.data(), to.data()};
  const auto t0 = std::chrono::steady_clock::now();
  if (batched) {
    graphimpl::Reach r(csr);
    std::vector<int> src(static_cast<size_t>(V)), ecc(static_cast<size_t>(V));
    for (int v = 0; v < V; v++)
      src[static_cast<size_t>(v)] = v;
    r.batched(src.data(), V, ecc.data(), r.groupSize() / 64);
    const int largest = V > 0 ? *std::max_element(ecc.begin(), ecc.end()) : 0;
    std::printf("V %d E %zu batched from every vertex: largest eccentricity %d time %.3f s\n", V,
                to.size(), largest, seconds(t0));
    return 0;
  }
  const int d = graphimpl::diameter(csr);
  const double t = seconds(t0);
  std::printf("V %d E %zu diameter %d searches %.0f work %.1f time %.3f s\n", V, to.size(), d,
              graphimpl::lastDiameterSearches(), graphimpl::lastDiameterWork(), t);
  return 0;
}
