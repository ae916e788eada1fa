// Private map of the Graph implementation: the record behind the Graph
// handle, the data each part keeps, and one section per part naming the file
// that holds it, with the contract of each function the other parts call.
// Only the Graph implementation files include it.
//
// Failure: functions that allocate throw std::bad_alloc when memory runs
// out; the public operations in Graph.cpp turn that into the Graph ADT's
// exit (status -1) or, for the loader, into a null graph.
#ifndef GRAPHREPORT_GRAPH_INTERNAL_H_
#define GRAPHREPORT_GRAPH_INTERNAL_H_

#include <array>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "BST.h"
#include "Graph.h"
#include "GraphReach.h"
#include "GraphTree.h"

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

constexpr long long kNone = LLONG_MIN;
constexpr long long kLowest = -(1LL << 62);  // below the value of every path
constexpr int kMaskMax = 64;                 // largest component searched with bit masks

// Scratch of maxArborescence, kept between calls so that its vectors keep
// their room: the edges of each level of contraction, level 0 being the
// caller's graph.
struct Arborescence {
  struct Edge {
    long long w;
    int from, to;
    // Read through the levels' vectors, which cppcheck does not follow.
    // cppcheck-suppress unusedStructMember
    int back;  // the edge of the level below it stands for
  };
  struct Level {
    std::vector<Edge> edges;
    std::vector<int> in, comp;
    int cycles = 0;                // nodes in a cycle have the lowest comp ids: 0 .. cycles - 1
    std::vector<long long> rootW;  // the edge from the root into each node
    std::vector<int> rootArg;      // the node of the level below it stands for
    int n = 0, root = 0;
  };
  std::vector<Level> levels;
  std::vector<long long> w;  // the heaviest edge into each node of the current level
  std::vector<int> mark;     // the walk that first met each node
  std::vector<int> pick;     // the result: the edge of levels[0] into each node, -1 for the root's
  std::vector<int> next;     // pick of the level below, while expanding
};

// Derived data of the path search, kept between searches and rebuilt when
// the matrix changes: the strongly connected components, static bounds, the
// best value from vertices entered across a component boundary, and working
// arrays of V entries.
constexpr int kDualBands = 16;  // bands of the miss for the dual cover (see dualWorthTrying)
constexpr int kDualRate = 8;    // a band stays on while one try in this many cuts

struct PathData {
  bool ready = false;
  bool settled = false;              // settleSmall has run
  bool stepsBuilt = false;           // buildSteps has run
  std::vector<int> first, members;   // vertices by component: members[first[c]..first[c+1])
  std::vector<int> comp;             // component id; sinks first
  std::vector<long long> gain;       // largest positive gain of entering each vertex
  std::vector<long long> ubFrom;     // bound on any maximal path from each vertex
  std::vector<long long> best;       // value of the best maximal path from each vertex
  std::vector<unsigned char> known;  // `best` is computed
  std::vector<long long> cap;        // known bound on `best`: ubFrom, or lower
  std::vector<unsigned char> visited;
  std::vector<unsigned> mark;  // region membership, by `stamp`
  unsigned stamp = 0;
  std::vector<long long> inMax;      // largest edge into each region vertex
  std::vector<long long> exitMax;    // best step out of the component from each region vertex
  std::vector<int> inCount;          // edges into each region vertex
  std::vector<unsigned char> moves;  // a region vertex has a step onwards
  std::vector<int> region;           // vertices of the current region
  // Per vertex, fixed for the graph: its successors in its own component by
  // promise (weight of the step plus that of the vertex entered, highest
  // first, then by index), and its edges out of the component by index.
  std::vector<int> stepStart, stepTo;
  std::vector<long long> stepGain;
  std::vector<int> exitStart, exitTo, exitW;
  // Components of at most 64 vertices also get bit masks over their members
  // (bit i: members[first[c] + i]): each vertex's own bit (0 in a larger
  // component), the bit of each step's end (stepBit, beside stepTo), and the
  // path's vertices, per component. The bounds read the rest by position in
  // `members`, so that a bit b of component c is entry first[c] + b: each
  // vertex's successors and predecessors in the component, its weight, and
  // the edges into it from the component, heaviest first (the bit each comes
  // from, its weight).
  std::vector<uint64_t> bit, succMask, predMask;
  std::vector<unsigned char> stepBit;
  std::vector<long long> wtAt;
  std::vector<int> inStart;
  std::vector<unsigned char> inFrom;  // bit of the edge's start
  std::vector<int> inW;
  std::vector<long long> inGain;  // beside inW: the edge's weight plus that of the vertex it enters
  std::vector<uint64_t> onPath;
  std::vector<uint64_t> need;  // per component: vertices the search's path must visit (required)
  long long chainTries = 0, chainCuts = 0;  // of chainBound, since the last change
  // Set by each bound that does not cut: for each successor t of the path's
  // end in the region, a bound on what the path extended by that step can
  // add after it (see childCaps). The search keeps those of each level on
  // capStack while it explores the children.
  std::vector<long long> childCap, capStack;
  // The steps onwards of the vertices on bestValueR's path, each level's
  // after its parent's: the vertex entered, what the path is then worth, the
  // bound for it, and where the path must then end (see endAfterStep).
  struct Step {
    int to;
    long long val, reach;
    uint64_t endIn;
  };
  std::vector<Step> steps;
  // The searches' own stacks (see beats and allPathsR): a frame per vertex of
  // the path, and for the value search an entry per search, each nested in
  // the one below through a step out of its component.
  static constexpr size_t kExits = SIZE_MAX;  // ValueFrame::i while the exits are tried
  struct ValueFrame {
    long long curVal;
    uint64_t endIn, pathPred;
    size_t capBase;     // the children's bounds in capStack, until the steps are collected
    size_t lo, end, i;  // the steps in `steps`, and the next one to try (kExits: none yet)
    int u, k;           // the path's end, and its next exit edge to try
    bool terminal;
  };
  struct Search {
    long long floor, best;
    // Read through searches.back(), which cppcheck does not follow.
    // cppcheck-suppress unusedStructMember
    size_t frames;  // the frames below this search's first
    int t;
  };
  struct PathFrame {
    long long curVal;
    uint64_t endIn, pathPred;
    size_t capBase;    // the successors' bounds in capStack
    int u, k, curLen;  // the path's end, its next successor edge to try, the path's edges
    bool terminal;
  };
  std::vector<ValueFrame> valueFrames;
  std::vector<Search> searches;
  std::vector<PathFrame> pathFrames;
  // Of the arborescence bound (see lagrangeBound): its multipliers, by
  // position in `members`, kept from one node to the next, and the scratch of
  // its arborescences.
  std::vector<long long> lam, mu;
  Arborescence arb;
  struct LagEdge {
    long long g;  // scaled worth of the step
    int from, to;
  };
  std::vector<LagEdge> lagEdges;
  std::vector<int> lagOut, lagIn, lagNode, lagSlot;
  std::vector<size_t> pos;                           // each vertex's position in `members`
  long long lagSeen = 0, lagTries = 0, lagCuts = 0;  // of lagrangeBound, since the last change
  // Of the dual cover, by how far the cheaper bounds missed the cut (see dualWorthTrying).
  std::array<long long, kDualBands> dualSeen{}, dualTries{}, dualCuts{};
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
  G->paths.ready = false;
  G->shaped.shape = ShapedPaths::Shape::kUnknown;
  G->ecc.clear();
  G->reach.reset();
}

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
// Maximum-weight simple path
//
// Maximum-weight simple path
//
// The search keeps exactly the path that the plain enumeration of every
// maximal simple path would keep (depth first, successors by increasing
// index, the first strictly best one), but skips what cannot matter:
//  - A path that leaves a strongly connected component never returns to it,
//    and nothing reachable from the vertex t it enters lies on the path. So
//    everything after t is a maximal path from t alone, explored in the same
//    order whatever came before: the value of the best one, best[t], is
//    computed once per graph and stands for the whole branch.
//  - Inside a component, a branch is cut when a bound on what any extension
//    could still add shows it cannot reach the value it has to reach.
//  - The best value is found first (bestValueR, children in order of
//    promise), then the first path in depth-first order worth exactly that
//    value (allPathsR); of a branch that can hold such a path, the first one
//    is the path the enumeration keeps.

// Path preparation (GraphPathPrep.cpp): components, static bounds, steps.

// Strongly connected components of the V vertices of `adj` into `comp`;
// returns their count. Ids follow the order in which components complete,
// so an edge between two components always leads to a lower id.
int components(int V, const Successors &adj, std::vector<int> &comp);

// Builds G->paths' components, members, gains, ubFrom and caps when the matrix
// has changed since they were built (G->paths.ready false); else does nothing.
void preparePaths(Graph G);

// Builds the per-vertex step lists and, for components of at most kMaskMax
// vertices, the bit masks (see PathData). REQUIRES: preparePaths has run.
void buildSteps(Graph G);

// Marks `u` on or off the current path.
inline void enter(PathData &d, size_t u) {
  d.visited[u] = 1;
  d.onPath[static_cast<size_t>(d.comp[u])] |= d.bit[u];
}

inline void leave(PathData &d, size_t u) {
  d.visited[u] = 0;
  d.onPath[static_cast<size_t>(d.comp[u])] &= ~d.bit[u];
}

// ---------------------------------------------------------------------------
// Extension sums (GraphBoundSums.cpp): the cheap bounds every node tries.

// A bound on what any extension of the current path, which ends at the
// visited vertex `u`, can still add to its value. Within u's component the
// extension can only enter vertices of the region R reachable from u without
// touching the path, each through an edge from u or from R; it may then leave
// the component once, by an edge x -> y from u or R, and go on as a maximal
// path from y, worth at most cap[y]. When no edge leaves the component from u
// or R, the path must end in R or at u, so a vertex of R that is a successor
// of all the others and of u will be entered: its gain counts even when
// negative. The smaller of two sums is returned: the gains of the vertices
// entered, or the best step onwards of each vertex that may take one. The
// caller cuts the branch when the bound is at most `limit` (kNone: never);
long long extensionBound(Graph G, int u, long long limit, uint64_t endIn = ~uint64_t{0});

// The region of a node of the mask search, as extensionBound builds it for
// the costlier bounds: u is bit `ub` (`self`), R the bits of `reach`.
struct MaskRegion {
  size_t base;                 // position of the component's first member in `members`
  uint64_t reach, region;      // R, and R with u
  uint64_t self;               // u's bit
  int ub;                      // u's bit index
  uint64_t moving;             // region vertices with a step onwards
  uint64_t steps;              // u's successors in R
  uint64_t layers[kMaskMax];   // R by distance from u
  int depth;                   // layers in use
  long long exitBest;          // best step out of the component, kNone if none
  long long exitAt[kMaskMax];  // best step out of the component, by bit
  long long gainAt[kMaskMax];  // largest positive gain of entering, by bit
  long long stepAt[kMaskMax];  // best step onwards, at least 0, by bit
};

// ---------------------------------------------------------------------------
// Assignment cover (GraphBoundCover.cpp), for the mask search.

// Tries the dual cover and the forest over its costs, when their throttle
// lets them, on the region `r` whose cheaper bounds came to `best`, above
// `limit`. Lowers `best` and, for each step of u, caps[b]. Returns true when
// best is then at most `limit` (the node is cut).
bool coverBound(PathData &d, const MaskRegion &r, long long limit, long long &best,
                long long *caps);

// ---------------------------------------------------------------------------
// Chain of pieces (GraphBoundChain.cpp), for the mask search.

// in components searched with masks, costlier bounds are added only while
// the bound found so far is above it.
// A third bound, for the mask search: the vertices the extension enters lie
// in R, and once it leaves a strongly connected piece of the subgraph on R it
// never returns there. So it passes the pieces along one chain of the
// condensation, entering each vertex at most once (gainAt, by bit) and
// leaving the component at most once, at the end (exitAt, by bit, kNone if
// no edge leaves from there). The pieces come out of an iterative Tarjan
// search sinks first, so each chain value is ready before its predecessors'.
// For each successor of u in the region, chainAt receives the value of the
// best chain from its piece (its own gain included).
long long chainBound(const uint64_t *succ, uint64_t reach, uint64_t self, const long long *exitAt,
                     const long long *gainAt, long long *chainAt);

// Whether to try chainBound at this node (see GraphBoundChain.cpp); counts the try.
bool chainWorthTrying(PathData &d);

// ---------------------------------------------------------------------------
// Arborescence (GraphArborescence.cpp): knows nothing of paths.

// The weight of a maximum-weight spanning arborescence rooted at node 0 over
// nodes 0 .. n - 1, where every node also has an edge from node 0 worth 0,
// besides the edges in a.levels[0].edges. a.pick receives, for each node but
// the root, the edge of levels[0] into it, or -1 for the edge from the root.
// REQUIRES: n >= 1, a.levels.size() >= 1, every edge's ends below n.
long long maxArborescence(Arborescence &a, int n);

// ---------------------------------------------------------------------------
// Arborescence bound (GraphBoundLagrange.cpp), for both kinds of component.

// The bound for the mask search's region `r` against `limit`; LLONG_MAX when
// it is not tried (see lagrangeApplies).
long long lagrangeMask(PathData &d, const MaskRegion &r, long long limit);

// The bound for a larger component: u and R are d.region, marked by the
// current stamp, with the steps out in exitMax; LLONG_MAX when not tried
// (lagrangeApplies; regions of more than kLagLargest vertices).
long long lagrangeRegion(Graph G, int u, long long limit, long long exitBest);

// ---------------------------------------------------------------------------
// Value search (GraphValueSearch.cpp).

// True when the best maximal path from `t` alone is worth more than `floor`;
// its value is then in best[t]. REQUIRES: buildSteps has run.
bool beats(Graph G, int t, long long floor);

// Settles the best value of every small component whose successors are
// settled (see GraphValueSearch.cpp); runs once per graph.
void settleSmall(Graph G);

// The vertices of t's component that any maximal path from t worth more than
// `floor` must visit, as bits (0 outside the mask search).
uint64_t required(const PathData &d, const Vertex *tab, int t, long long floor);

// The predecessors of v in its component, as bits (0 outside the mask search).
uint64_t predsOf(const PathData &d, size_t v);

// Where a path must end to be worth more than `floor` after its part A
// (predecessors `pathPred`) steps to t, being worth `v` then; ~0 for anywhere.
uint64_t endAfterStep(Graph G, size_t t, long long v, long long floor, uint64_t endIn,
                      uint64_t pathPred);

// ---------------------------------------------------------------------------
// Cactus-like graphs (GraphShapedPaths.cpp, on the tables of GraphTree.h).

// When G is cactus-like (forests among them), answers the search from `src`
// as longestPath does, from a table built by the first call after a change
// (O(V + E)), and returns true; otherwise returns false, having changed
// nothing but its record of G's shape. REQUIRES: `path` as for longestPath.
bool shapedLongestPath(Graph G, int src, Edge *path, int &len, long long &val);

// ---------------------------------------------------------------------------
// First-path search (GraphFirstPath.cpp).

// The search behind GRAPHlongestPath: when some maximal path from `src` is
// worth more than `val`, sets `val` to the best value, `len` to its number of
// edges and fills path[0 .. len) with the first such path in depth-first
// order; otherwise leaves all three alone. REQUIRES: `path` has room for
// min(E, V) + 1 edges.
void longestPath(Graph G, int src, Edge *path, int &len, long long &val);

}  // namespace graphimpl

#endif  // GRAPHREPORT_GRAPH_INTERNAL_H_
