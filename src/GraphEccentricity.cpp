// Breadth-first eccentricity and diameter of the graph, on the breadth-first
// engine of GraphReach.h over the successor lists. Eccentricities are found
// a group of sources at a time and kept, with the engine and its working
// arrays, until the edges change.
#include <algorithm>
#include <memory>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// Sources searched together for one eccentricity asked for: the group of
// consecutive indices holding it, as wide as one four-word batch.
constexpr int kGroup = 256;

Csr view(Graph G) {
  const Successors &s = successors(G);
  return Csr{G->V, s.start.data(), s.to.data()};
}

}  // namespace

int eccentricity(Graph G, int id) {
  const size_t n = static_cast<size_t>(G->V);
  if (G->ecc.size() != n)
    G->ecc.assign(n, -1);
  if (G->ecc[static_cast<size_t>(id)] < 0) {
    if (!G->reach)
      G->reach = std::make_unique<Reach>(view(G));
    const int first = id - id % kGroup;
    const int count = std::min(kGroup, G->V - first);
    std::vector<int> src(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
      src[static_cast<size_t>(i)] = first + i;
    G->reach->eccentricities(src.data(), count, G->ecc.data() + first);
  }
  return G->ecc[static_cast<size_t>(id)];
}

int diameter(Graph G) {
  return diameter(view(G));
}

}  // namespace graphimpl
