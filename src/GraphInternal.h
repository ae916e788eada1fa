// Private map of the Graph implementation: the record behind the Graph
// handle, the data each part keeps, and one section per part naming the file
// that holds it, with the contract of each function the other parts call.
// The path search, whose state the record holds, has a map of its own,
// GraphPath.h, included here. Only the Graph implementation files (and the
// tests of their parts) include it.
//
// Failure: functions that allocate throw std::bad_alloc when memory runs
// out; the public operations in Graph.cpp turn that into the Graph ADT's
// exit (status -1) or, for the loader, into a null graph.
#ifndef GRAPHREPORT_GRAPH_INTERNAL_H_
#define GRAPHREPORT_GRAPH_INTERNAL_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "BST.h"
#include "Graph.h"
#include "GraphPath.h"
#include "GraphReach.h"
#include "GraphTree.h"

namespace graphimpl {

constexpr size_t kMaxName = 20;  // longest vertex name, in bytes

struct Vertex {
  char name[kMaxName + 1];
  int wt;
};

// Successor lists: for each vertex its successors by increasing index, with
// the edge weights; self edges are left out, since no search ever follows one.
struct Successors {
  std::vector<int> start;  // V + 1 offsets into `to` and `wt`
  std::vector<int> to;
  std::vector<int> wt;
};

// The answer of the path search on cactus-like graphs (GraphShapedPaths.cpp),
// decided once per graph: the vertex weights as the table reads them, and
// the table of best values.
struct ShapedPaths {
  enum class Shape { kUnknown, kOther, kCactus };
  Shape shape = Shape::kUnknown;
  std::vector<int> vwt;
  CactusPaths table;
};

}  // namespace graphimpl

struct graph {
  int V = 0;
  int E = 0;  // insertions that found their pair without an edge; never below the edge count
  BST bst = nullptr;
  graphimpl::Vertex *tab = nullptr;
  // The edges merged so far, as successor lists by increasing index (self
  // edges left out): built by the first search, empty before.
  graphimpl::Successors succ;
  // Insertions not yet merged into `succ`, in order; E counts them once merged.
  std::vector<Edge> pending;
  // The weight of each vertex's self edge (0: none), held only once one is
  // inserted: never followed, but it decides whether a later insertion of
  // the same pair counts in E.
  std::vector<int> selfWt;
  graphimpl::PathData paths;
  graphimpl::ShapedPaths shaped;
  // Eccentricities found so far, -1 where not yet computed, and the
  // breadth-first engine over `succ` that found them; both emptied when the
  // edges change.
  std::vector<int> ecc;
  std::unique_ptr<graphimpl::Reach> reach;
};

namespace graphimpl {

// ---------------------------------------------------------------------------
// Store (GraphStore.cpp): successor lists in compressed arrays, and the log
// of the insertions not yet merged into them.

// True when the vertex table and name index of V vertices fit in this
// process's memory (physical memory, lowered by any address space limit).
bool graphFits(int V);

// Returns the edge {v, w, wt}.
inline Edge EDGEcreate(int v, int w, int wt) {
  return Edge{v, w, wt};
}

// Logs the insertion of edge e (weight 0: removal), in amortised O(1), and
// marks every derived structure stale. REQUIRES: 0 <= e.v, e.w < V.
// Inline: the loader calls it once per record.
inline void insertE(Graph G, Edge e) {
  assert(e.v >= 0 && e.v < G->V && e.w >= 0 && e.w < G->V);
  G->pending.push_back(e);
  pathsChanged(G->paths);
  G->shaped.shape = ShapedPaths::Shape::kUnknown;
  G->ecc.clear();
  G->reach.reset();
}

// Logs the insertion of edge e as insertE does, without marking derived
// structures stale: for a graph none has been built for yet (the loader's,
// once a record). REQUIRES: 0 <= e.v, e.w < V; G has no successor lists yet.
inline void logEdge(Graph G, Edge e) {
  assert(e.v >= 0 && e.v < G->V && e.w >= 0 && e.w < G->V && G->succ.start.empty());
  G->pending.push_back(e);
}

// Scratch space of settleRow, kept from one row to the next.
struct RowScratch {
  std::vector<uint64_t> keys;
  std::vector<int> wt;
};

// Settles the successor list of vertex v, which had none before: s.to and
// s.wt from `from` to their end hold v's insertions, in order. Afterwards
// they hold its list, by increasing index, each pair's last weight kept and
// pairs of weight 0 left out; a self edge's weight goes to selfWt; each
// insertion that found its pair without an edge counts in E. Throws
// std::bad_alloc when s holds more edges than int offsets can count.
void settleRow(Graph G, Successors &s, size_t from, int v, RowScratch &scratch);

// As settleRow, without first looking whether the row stands as a list
// already: for a caller that knows it does not (the loader tracks that as
// the records come).
void settleMixedRow(Graph G, Successors &s, size_t from, int v, RowScratch &scratch);

// Takes the last n entries of s as a row that already stands as a list
// (entered vertices strictly increasing, no self edge, no removal): each
// one a new edge, counted in E (saturating). Throws std::bad_alloc when s
// holds more edges than int offsets can count.
void acceptPlainRow(Graph G, const Successors &s, size_t n);

// G's successor lists with every logged insertion merged in (O(E + V) when
// the log is not empty, else O(1)); E is up to date afterwards. The
// reference lives until the next insertE.
const Successors &successors(Graph G);

// ---------------------------------------------------------------------------
// Loader (GraphLoad.cpp, reading through the scanner of GraphScanner.h).

// Reads a whole graph from `fin`: the count, the vertex records, then the
// edge records up to the first incomplete one. Returns null when the input is
// malformed or the graph cannot be created; throws std::bad_alloc, having
// released what it built, when memory runs out.
Graph loadGraph(FILE *fin);

// ---------------------------------------------------------------------------
// Eccentricity and diameter (GraphEccentricity.cpp) on the breadth-first
// engine of GraphReach.h (GraphBfs.cpp, GraphDiameter.cpp) over the successor
// lists; eccentricities are kept in G->ecc until the edges change.

// The eccentricity of `id`: the largest hop distance to a vertex it reaches.
// Computes those of the 256 consecutive vertices holding `id` at once.
// REQUIRES: 0 <= id < V.
int eccentricity(Graph G, int id);

// The largest finite hop distance over all ordered pairs of vertices (0 for
// no vertices or no edges), exact; the searches it ran are then given by
// lastDiameterSearches() of GraphReach.h.
int diameter(Graph G);

// ---------------------------------------------------------------------------
// Path search: mapped in GraphPath.h; the store calls pathsChanged when the
// edges change, and GRAPHlongestPath calls longestPath.

// ---------------------------------------------------------------------------
// Cactus-like graphs (GraphShapedPaths.cpp, on the tables of GraphTree.h).

// When G is cactus-like (forests among them), answers the search from `src`
// as longestPath does, from a table built by the first call after a change
// (O(V + E)), and returns true; otherwise returns false, having changed
// nothing but its record of G's shape. REQUIRES: `path` as for longestPath.
bool shapedLongestPath(Graph G, int src, Edge *path, int &len, long long &val);

}  // namespace graphimpl

#endif  // GRAPHREPORT_GRAPH_INTERNAL_H_
