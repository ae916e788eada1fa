// The program's run without the path report: load FILE, print the diameter
// line exactly as graphreport does, release the graph.
//   diam_report FILE
#include <cstdio>

#include "Graph.h"

int main(int argc, char **argv) {
  if (argc != 2)
    return -1;
  FILE *fin = std::fopen(argv[1], "r");
  if (fin == nullptr)
    return -1;
  Graph G = GRAPHload(fin);
  if (G == nullptr)
    return -1;
  const int numV = GRAPHnumV(G);
  int diameter = 0;
  for (int v = 0; v < numV; v++) {
    int ecc = GRAPHbfs(G, v);
    if (ecc > diameter)
      diameter = ecc;
  }
  std::printf("Diameter: %d\n\n", diameter);
  std::fclose(fin);
  GRAPHfree(G);
  return 0;
}
