// Loading alone: times GRAPHload + GRAPHfree on FILE, REPS times (default 5),
// and prints the median time and input rate.
//   load_bench FILE [REPS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Graph.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: load_bench FILE [REPS]\n");
    return 2;
  }
  const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<double> secs;
  long bytes = 0;
  for (int r = 0; r < reps; r++) {
    FILE *f = std::fopen(argv[1], "r");
    if (f == nullptr)
      return 1;
    auto t0 = std::chrono::steady_clock::now();
    Graph G = GRAPHload(f);
    if (G == nullptr)
      return 1;
    GRAPHfree(G);
    auto t1 = std::chrono::steady_clock::now();
    bytes = std::ftell(f);
    std::fclose(f);
    secs.push_back(std::chrono::duration<double>(t1 - t0).count());
  }
  std::sort(secs.begin(), secs.end());
  const double median = secs[secs.size() / 2];
  std::printf("%s: %ld bytes, median %.3f s, %.0f MB/s\n", argv[1], bytes, median,
              static_cast<double>(bytes) / 1e6 / median);
  return 0;
}
