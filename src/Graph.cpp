// Graph ADT: the public operations, thin wrappers around the parts mapped in
// GraphInternal.h. This is the one place where exhausted memory inside an
// insertion or a search becomes the process's exit.
#include "Graph.h"

#include <climits>
#include <cstdlib>
#include <new>

#include "BST.h"
#include "GraphInternal.h"

namespace {

// Ends the process the way the Graph ADT reports exhausted memory.
[[noreturn]] void outOfMemory() {
  std::exit(-1);
}

}  // namespace

Graph GRAPHinit(int V) {
  if (V < 0 || !graphimpl::graphFits(V))
    return nullptr;
  Graph G = new (std::nothrow) graph;
  if (G == nullptr)
    return nullptr;
  G->V = V;
  G->E = 0;
  G->bst = BSTinit();
  G->tab = new (std::nothrow) graphimpl::Vertex[static_cast<size_t>(V) + 1];
  if (G->tab == nullptr) {
    GRAPHfree(G);
    return nullptr;
  }
  return G;
}

void GRAPHfree(Graph G) {
  if (G == nullptr)
    return;
  delete[] G->tab;
  BSTfree(G->bst);
  delete G;
}

Graph GRAPHload(FILE *fin) {
  try {
    return graphimpl::loadGraph(fin);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

int GRAPHnumV(Graph G) {
  return G->V;
}

const char *GRAPHsearchByIndex(Graph G, int i) {
  return G->tab[i].name;
}

void GRAPHinsertE(Graph G, int id1, int id2, int wt) {
  try {
    graphimpl::insertE(G, graphimpl::EDGEcreate(id1, id2, wt));
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
}

int GRAPHbfs(Graph G, int id) {
  try {
    return graphimpl::eccentricity(G, id);
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
}

int GRAPHdiameter(Graph G) {
  try {
    return graphimpl::diameter(G);
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
}

Edge *GRAPHlongestPath(Graph G, int src, int &len, long long &val) {
  Edge *bestPath = nullptr;
  try {
    graphimpl::successors(G);  // brings E up to date
    // A simple path has fewer edges than vertices and never more than E.
    const size_t room = static_cast<size_t>(G->E < G->V ? G->E : G->V) + 1;
    bestPath = static_cast<Edge *>(std::malloc(room * sizeof(Edge)));
    if (bestPath == nullptr)
      outOfMemory();
    graphimpl::longestPath(G, src, bestPath, len, val);
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
  return bestPath;
}

long long GRAPHpathFloor(Graph G) {
  try {
    graphimpl::successors(G);
    const long long best = graphimpl::pathFloor(G);
    return best == graphimpl::kNoLimit ? LLONG_MIN : best - 1;
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
}
