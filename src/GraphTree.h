// Exact best maximal simple paths, in linear time over plain successor
// arrays, on graphs whose underlying undirected graph is a forest, and on
// cactus-like graphs (below).
//
// In a forest there is one simple path between any two vertices, and the
// only path vertex next to a path's end is the vertex it came from, so a
// path may end at t exactly when t has no successor besides that vertex
// (self edges aside), and the best continuation over an arc u->v is
//   f(u->v) = wt(u->v) + w(v) + (v has no successor but u ? 0
//                                 : max over successors x != u of f(v->x)).
// One pass from the leaves up and one from a root down (keeping the two best
// arcs out of each vertex, so that "x != u" costs O(1)) give f on every arc
// and the best value from every vertex.
//
// Used by the path search's preparation: when forestPaths returns true it
// has the exact best value from every start, and forestPath gives the first
// best path from a start on demand; cactusPaths and cactusPath do the same
// for cactus-like graphs, forests included, at about twice the cost on
// forests (bench/tree_bench: 1.06 s against 0.50 s for the table and one
// path on a 1,000,000-vertex bidirected tree).
#ifndef GRAPHREPORT_GRAPHTREE_H_
#define GRAPHREPORT_GRAPHTREE_H_

#include <vector>

#include "Graph.h"

namespace graphimpl {

// A directed graph over the caller's arrays, none owned. Vertex v's
// successors are to[start[v] .. start[v + 1]), strictly increasing, with the
// edge weights beside them in wt; a self edge may be listed and is never
// followed. vwt holds the V vertex weights.
struct SuccessorView {
  int V = 0;
  const int *vwt = nullptr;
  const int *start = nullptr;  // V + 1 offsets
  const int *to = nullptr;
  const int *wt = nullptr;
};

// The undirected simple graph under a SuccessorView (self edges left out, an
// antiparallel pair taken as one edge): for each vertex its neighbours by
// increasing index, entries start[v] .. start[v + 1], each with the arc to
// the neighbour and the arc from it (indices into `to`, -1 where there is
// none). Each undirected edge has one entry at each of its ends.
struct Neighbours {
  std::vector<int> start, to, outArc, inArc;
};

// The Neighbours of `g`, in O(V + E). Throws std::bad_alloc when memory runs out.
Neighbours neighbours(const SuccessorView &g);

// Whether the undirected simple graph under `g` (self edges left out, an
// antiparallel pair taken as one edge) is a forest. O(V + E).
// Throws std::bad_alloc when memory runs out.
bool isForest(const SuccessorView &g);

// What forestPaths computes. best[v]: the value of the best maximal simple
// path from v (vertex weights plus edge weights). arc[k]: for the arc k of
// `to` from u to to[k], the best that taking it adds to a path ending at u
// that came to u from anywhere but to[k] (its weight, to[k]'s weight and the
// best continuation); unset on self edges.
struct ForestPaths {
  std::vector<long long> best;
  std::vector<long long> arc;
};

// When `g` is a forest (see isForest), fills `out` and returns true, in
// O(V + E); otherwise returns false, `out` unspecified. Every value is below
// V * 2^32 in magnitude. Throws std::bad_alloc when memory runs out.
bool forestPaths(const SuccessorView &g, ForestPaths &out);

// REQUIRES: `fp` from forestPaths(g, fp), and target == fp.best[s].
// Writes the edges of the best maximal simple path from s, in path order,
// to out (room for V - 1 edges), and returns their number. Of several best
// paths it gives the one whose vertex sequence sorts first lexically. Costs
// the path's length plus the out-degrees of its vertices.
int forestPath(const SuccessorView &g, const ForestPaths &fp, int s, long long target, Edge *out);

// Cactus-like graphs: every block (biconnected component) of the undirected
// simple graph under `g` is one edge or one cycle; forests are among them.
// A simple path crosses blocks along one path of the block-cut tree, and in
// a cycle block it runs along one arc of the cycle, either way round, from
// the vertex it enters by. The path's end t arrived through one block, and
// its only path neighbours are in it: the vertex before it, and in a cycle
// block the entry vertex when the path went all the way round. So whether a
// path may end at t is again local, and the best continuation over each arc,
// taken from its start as the entry of its block, is one value per arc: the
// two passes of the forests run over the blocks, with a sliding-window
// maximum over each cycle for its entries in both directions.

// Whether every block of the undirected simple graph under `g` (self edges
// left out, an antiparallel pair taken as one edge) is one edge or one
// cycle. O(V + E). Throws std::bad_alloc when memory runs out.
bool isCactus(const SuccessorView &g);

// What cactusPaths computes. best and arc as in ForestPaths, where arc[k],
// for the arc k from u to to[k], is the best that taking it adds to a path
// at u none of whose other vertices is in the arc's block. The rest
// describes the blocks, for cactusPath: each cycle block's vertices from
// the one nearest the search's root round the cycle, and beside each the
// arcs to the next and the previous (-1 where none) and the best value of
// leaving the cycle there (LLONG_MIN where there is no arc out of it).
struct CactusPaths {
  std::vector<long long> best;
  std::vector<long long> arc;
  std::vector<int> arcCycle;    // per arc: its cycle block, -1 for an edge block or a self edge
  std::vector<int> arcPos;      // per arc of a cycle block: its start's position in cycleV
  std::vector<int> cycleStart;  // cycle c's entries: cycleStart[c] .. cycleStart[c + 1]
  std::vector<int> cycleV, cycleNext, cyclePrev;
  std::vector<long long> cycleExit;
};

// When `g` is cactus-like (see isCactus), fills `out` and returns true, in
// O(V + E); otherwise returns false, `out` unspecified. Every value is below
// V * 2^32 in magnitude. Throws std::bad_alloc when memory runs out.
bool cactusPaths(const SuccessorView &g, CactusPaths &out);

// REQUIRES: `cp` from cactusPaths(g, cp), and target == cp.best[s].
// Writes the edges of the best maximal simple path from s, in path order, to
// out (room for V - 1 edges), and returns their number; of several best
// paths, the one whose vertex sequence sorts first lexically. Costs the
// path's length, the out-degrees of its vertices and the lengths of the
// cycles it enters. Throws std::bad_alloc when memory runs out.
int cactusPath(const SuccessorView &g, const CactusPaths &cp, int s, long long target, Edge *out);

}  // namespace graphimpl

#endif  // GRAPHREPORT_GRAPHTREE_H_
