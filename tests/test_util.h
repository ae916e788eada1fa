// Helpers shared by the module tests: build a graph from text, read a file.
#ifndef GRAPHREPORT_TESTS_TEST_UTIL_H_
#define GRAPHREPORT_TESTS_TEST_UTIL_H_

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Graph.h"

// Loads a graph from the bytes of `text` through an in-memory stream.
inline Graph loadFromString(const std::string &text) {
  FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
  if (f == nullptr)
    return nullptr;
  Graph G = GRAPHload(f);
  std::fclose(f);
  return G;
}

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

#endif  // GRAPHREPORT_TESTS_TEST_UTIL_H_
