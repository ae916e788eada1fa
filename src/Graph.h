// Graph ADT: a weighted directed graph over named, weighted vertices, held in
// an adjacency matrix, with its loader and two searches from one vertex.
//
// Constructors report failure with null. Exhausted memory inside an insertion
// or a search ends the process with status -1 (255) and no message, except in
// the name index, which writes its own message and ends with status 1.
#ifndef GRAPHREPORT_GRAPH_H_
#define GRAPHREPORT_GRAPH_H_

#include <cstdio>

// A directed edge from vertex `v` to vertex `w` with weight `wt`, by value.
struct Edge {
  int v;
  int w;
  int wt;
};

typedef struct graph *Graph;

// Returns a graph of `V` vertices, no edges, an empty name index and an unset
// vertex table; null when `V` is negative or the graph cannot be held.
Graph GRAPHinit(int V);

// Releases `G` and everything it owns. Null is ignored.
void GRAPHfree(Graph G);

// Reads a graph from `fin` (left open): a vertex count, that many "name weight"
// records, then "name name weight" edge records up to the first incomplete one.
// Returns null, having written nothing, when the input is malformed (see the
// README) or the graph cannot be created.
Graph GRAPHload(FILE *fin);

// Returns the number of vertices of `G`.
int GRAPHnumV(Graph G);

// Returns the name of vertex `i`, owned by `G` until GRAPHfree; `i` is not checked.
const char *GRAPHsearchByIndex(Graph G, int i);

// Sets the edge from `id1` to `id2` to weight `wt`; weight 0 removes it.
// The indices are not checked.
void GRAPHinsertE(Graph G, int id1, int id2, int wt);

// Returns the eccentricity of vertex `id`: the largest hop distance to any
// vertex reachable from it (0 when it reaches none). `id` is not checked.
int GRAPHbfs(Graph G, int id);

// Returns the diameter of `G`: the largest hop distance from any vertex to
// any vertex reachable from it (0 with no edges), exact. Costs O(V + E) a
// breadth-first search, and on most graphs far fewer searches than V (on
// those with nearly equal eccentricities, V searches run in batches). Exhausted
// memory ends the process with status -1.
int GRAPHdiameter(Graph G);

// Finds the best maximal simple path from `src`. On entry `val` is the value
// to beat. When some maximal simple path from `src` is worth strictly more,
// sets `val` to the largest such value and `len` to its number of edges, and
// the first `len` entries of the returned array are its edges in path order
// (of equal values, the path whose vertex sequence sorts first lexically);
// otherwise `len` and `val` stay unchanged. The caller frees the array with
// std::free. A path's value is its vertex weights plus its edge weights.
Edge *GRAPHlongestPath(Graph G, int src, int &len, long long &val);

// Returns a value to beat for the report over all start vertices: one
// less than the best value of a maximal simple path of `G` from any vertex,
// where the search finds it ahead of the report's searches (searching the
// starts in order of their bounds, and keeping what it finds for them),
// and LLONG_MIN where it does not, or no path is worth more than 0. A start
// whose best path is worth no more than it cannot hold the report's path.
// Exhausted memory ends the process with status -1.
long long GRAPHpathFloor(Graph G);

#endif  // GRAPHREPORT_GRAPH_H_
