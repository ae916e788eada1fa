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
  std::printf("Diameter: %d\n\n", GRAPHdiameter(G));
  std::fclose(fin);
  GRAPHfree(G);
  return 0;
}
