// graphreport FILE: prints the diameter of the graph in FILE and a
// maximum-weight maximal simple path, with its value and its edges.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Graph.h"

namespace {

constexpr int kFailure = -1;  // seen by the parent process as 255

// Diameter: the largest hop distance over all pairs of vertices, exact.
void diameterReport(Graph G) {
  std::printf("Diameter: %d\n\n", GRAPHdiameter(G));
}

// The best path over all start vertices; of equal values the lowest start
// vertex wins. Returns false when the best-path buffer cannot be obtained.
bool pathReport(Graph G, int numV, Edge *&bestPath) {
  bestPath = static_cast<Edge *>(std::calloc(static_cast<size_t>(numV) + 1, sizeof(Edge)));
  if (bestPath == nullptr)
    return false;
  int maxlen = 0;
  long long maxval = 0;
  // No start whose best path is worth at most `floor` holds the best path.
  const long long floor = GRAPHpathFloor(G);
  for (int v = 0; v < numV; v++) {
    // The value to beat is the best value so far, or the floor when that is
    // higher: a search changes `val` exactly when it finds a path worth
    // more, which is when it is kept.
    int len = maxlen;
    const long long beat = maxval > floor ? maxval : floor;
    long long val = beat;
    Edge *path = GRAPHlongestPath(G, v, len, val);
    if (val > beat) {
      maxlen = len;
      maxval = val;
      std::memcpy(bestPath, path, static_cast<size_t>(len) * sizeof(Edge));
    }
    std::free(path);
  }
  std::printf("Length of maximum-weight simple path: %lld\n\n", maxval);
  std::printf("A maximum-weight simple path: \n");
  for (int i = 0; i < maxlen; i++)
    std::printf("(%s - %s) \n", GRAPHsearchByIndex(G, bestPath[i].v),
                GRAPHsearchByIndex(G, bestPath[i].w));
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2)
    return kFailure;
  FILE *fin = std::fopen(argv[1], "r");
  if (fin == nullptr)
    return kFailure;
  Graph G = GRAPHload(fin);
  if (G == nullptr) {
    std::fclose(fin);
    return kFailure;
  }
  const int numV = GRAPHnumV(G);
  diameterReport(G);
  Edge *bestPath = nullptr;
  const bool reported = pathReport(G, numV, bestPath);
  std::fclose(fin);
  std::free(bestPath);
  GRAPHfree(G);
  // A report that could not be written out in full is a failure.
  if (!reported || std::fflush(stdout) != 0 || std::ferror(stdout))
    return kFailure;
  return 0;
}
