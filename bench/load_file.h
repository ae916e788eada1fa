// The path bench tools' one way of reading their graph.
#ifndef GRAPHREPORT_BENCH_LOAD_FILE_H_
#define GRAPHREPORT_BENCH_LOAD_FILE_H_

#include <cstdio>

#include "Graph.h"

// The graph of the file at `path`, or nullptr when it cannot be opened or
// read as a graph. The caller owns the graph (GRAPHfree).
inline Graph loadFile(const char *path) {
  FILE *f = std::fopen(path, "r");
  if (f == nullptr)
    return nullptr;
  Graph G = GRAPHload(f);
  std::fclose(f);
  return G;
}

#endif  // GRAPHREPORT_BENCH_LOAD_FILE_H_
