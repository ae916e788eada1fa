// Where the path report's time goes: the search from each vertex in turn
// (the best value so far the one to beat), with the value it returned, the
// nodes it opened and its wall time; only the searches that took at least
// a millisecond or raised the value are printed.
//
//   path_trace FILE [V FLOOR]
//
// FLOOR=0 in the environment leaves out the report's floor (GRAPHpathFloor).
// With V and FLOOR, only the search from V against FLOOR (how much of a
// search is the proof, once the value to beat is known).
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "GraphInternal.h"
#include "load_file.h"

int main(int argc, char **argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: path_trace FILE [V FLOOR]\n");
    return 2;
  }
  Graph G = loadFile(argv[1]);
  if (G == nullptr)
    return 2;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  if (argc == 4) {
    int len = 0;
    long long val = std::atoll(argv[3]);
    std::free(GRAPHlongestPath(G, std::atoi(argv[2]), len, val));
    std::printf("value %lld nodes %lld ms %.1f\n", val, G->paths.throttles.nodes,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    GRAPHfree(G);
    return 0;
  }
  int maxlen = 0;
  long long maxval = 0;
  // As the report: the floor first (FLOOR=0 in the environment: none).
  const char *noFloor = std::getenv("FLOOR");
  const long long floor = noFloor != nullptr && noFloor[0] == '0' ? LLONG_MIN : GRAPHpathFloor(G);
  std::printf("floor %lld ms %.1f\n", floor,
              std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  for (int v = 0; v < GRAPHnumV(G); v++) {
    const long long nodes = G->paths.throttles.nodes;
    const auto t0 = Clock::now();
    int len = maxlen;
    const long long beat = maxval > floor ? maxval : floor;
    long long val = beat;
    std::free(GRAPHlongestPath(G, v, len, val));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const bool raised = val > beat;
    if (raised) {
      maxlen = len;
      maxval = val;
    }
    if (raised || ms >= 1)
      std::printf("from %d: value %lld%s nodes %lld ms %.1f (at %.1f)\n", v, maxval,
                  raised ? " raised" : "", G->paths.throttles.nodes - nodes, ms,
                  std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::printf("value %lld nodes %lld\n", maxval, G->paths.throttles.nodes);
  GRAPHfree(G);
  return 0;
}
