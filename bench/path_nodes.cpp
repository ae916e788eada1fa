// The path search's nodes: the path report of graphreport (a search from
// each vertex, the best value so far the one to beat), then the nodes the
// searches opened since the steps were last built.
//
//   path_nodes FILE
//
// Prints the best value, the node count and the nodes the region memo cut.
#include <cstdio>
#include <cstdlib>

#include "GraphInternal.h"
#include "load_file.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: path_nodes FILE\n");
    return 2;
  }
  Graph G = loadFile(argv[1]);
  if (G == nullptr)
    return 2;
  int maxlen = 0;
  long long maxval = 0;
  for (int v = 0; v < GRAPHnumV(G); v++) {
    int len = maxlen;
    long long val = maxval;
    std::free(GRAPHlongestPath(G, v, len, val));
    if (val > maxval) {
      maxlen = len;
      maxval = val;
    }
  }
  std::printf("value %lld nodes %lld memo cuts %lld\n", maxval, G->paths.throttles.nodes,
              G->paths.memo.hits);
  GRAPHfree(G);
  return 0;
}
