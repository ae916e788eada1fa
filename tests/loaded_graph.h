// A graph loaded from text for the life of a test's scope, shared by the
// tests of the path search.
#ifndef GRAPHREPORT_TESTS_LOADED_GRAPH_H_
#define GRAPHREPORT_TESTS_LOADED_GRAPH_H_

#include <string>

#include "Graph.h"
#include "test_util.h"

// A graph loaded from `text` (null when the text is rejected), released with
// the holder.
struct Loaded {
  explicit Loaded(const std::string &text) : G(loadFromString(text)) {}
  ~Loaded() { GRAPHfree(G); }
  Loaded(const Loaded &) = delete;
  Loaded &operator=(const Loaded &) = delete;
  Graph G;
};

#endif  // GRAPHREPORT_TESTS_LOADED_GRAPH_H_
