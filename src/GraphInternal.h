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

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "BST.h"
#include "Graph.h"
#include "GraphPath.h"

namespace graphimpl {

constexpr size_t kMaxName = 20;  // longest vertex name, in bytes

struct Vertex {
  char name[kMaxName + 1];
  int wt;
};

// Successor lists derived from the matrix: for each vertex its successors by
// increasing index, with the edge weights; self edges are left out, since no
// search ever follows one.
struct Successors {
  std::vector<int> start;  // V + 1 offsets into `to` and `wt`
  std::vector<int> to;
  std::vector<int> wt;
};

}  // namespace graphimpl

struct graph {
  int V = 0;
  int E = 0;  // insertions that found their cell at 0; never below the edge count
  int **madj = nullptr;
  BST bst = nullptr;
  graphimpl::Vertex *tab = nullptr;
  // Every cell an insertion found at 0, as v * V + w: a superset of the
  // non-zero cells, so the successor lists are built in O(E), not O(V^2).
  // Once the log holds more than V * V / kScanBelow cells it is dropped (and
  // `logged` cleared): the matrix is then dense enough that reading it whole
  // costs less than sorting the log, and the log stays within 2 bits a cell.
  std::vector<uint64_t> cells;
  bool logged = true;
  bool stale = true;  // `succ` no longer matches the matrix
  graphimpl::Successors succ;
  graphimpl::PathData paths;
  // Eccentricities found so far, -1 where not yet computed; emptied when
  // the matrix changes.
  std::vector<int> ecc;
};

namespace graphimpl {

// ---------------------------------------------------------------------------
// Store (GraphStore.cpp): the V x V matrix and the successor lists derived
// from it.

// True when a graph of V vertices fits in memory: the V*V matrix of ints plus
// the per-vertex tables.
bool graphFits(int V);

// Returns an r x c matrix as an array of r row pointers, every cell `val`;
// null for a negative `r` or `c` or when memory runs out. Released by matrixFree.
int **MATRIXint(int r, int c, int val);

// Releases a matrix made by MATRIXint of `rows` rows; null is ignored.
void matrixFree(int **m, int rows);

// Returns the edge {v, w, wt}.
Edge EDGEcreate(int v, int w, int wt);

// Sets cell [e.v][e.w] to e.wt, counting in E a cell that was 0, and marks
// every derived structure stale. REQUIRES: 0 <= e.v, e.w < V.
void insertE(Graph G, Edge e);

// The successor lists of G's current matrix, rebuilt if it changed since the
// last call (O(E) from the log of filled cells, or O(V^2) from the rows once
// the matrix is dense). The reference lives until the next insertE.
const Successors &successors(Graph G);

// ---------------------------------------------------------------------------
// Loader (GraphLoad.cpp, reading through the scanner of GraphScanner.h).

// Reads a whole graph from `fin`: the count, the vertex records, then the
// edge records up to the first incomplete one. Returns null when the input is
// malformed or the graph cannot be created; throws std::bad_alloc, having
// released what it built, when memory runs out.
Graph loadGraph(FILE *fin);

// ---------------------------------------------------------------------------
// Eccentricity (GraphEccentricity.cpp): breadth-first searches from batches of
// sources at once, the results kept in G->ecc until the matrix changes.

// The eccentricity of `id`: the largest hop distance to a vertex it reaches.
// REQUIRES: 0 <= id < V.
int eccentricity(Graph G, int id);

// ---------------------------------------------------------------------------
// Path search: mapped in GraphPath.h; the store calls pathsChanged when the
// edges change, and GRAPHlongestPath calls longestPath.

}  // namespace graphimpl

#endif  // GRAPHREPORT_GRAPH_INTERNAL_H_
