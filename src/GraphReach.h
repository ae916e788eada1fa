// Breadth-first engine and exact diameter over plain successor arrays (CSR):
// nothing here knows the Graph type. Used by the Graph implementation for its
// eccentricities and diameter, and by tests and benchmarks directly.
//
// Hop distances only; arcs are followed in their direction. Every operation
// that allocates throws std::bad_alloc when memory runs out, except the plain
// search's edge queue, which ends the process with status -1 itself.
#ifndef GRAPHREPORT_GRAPHREACH_H_
#define GRAPHREPORT_GRAPHREACH_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "Queue.h"

namespace graphimpl {

// A read-only view of successor lists: the successors of v are
// to[start[v]] .. to[start[v + 1] - 1]. Invariants: start has V + 1
// non-decreasing entries from 0; every entry of `to` lies in [0, V) and is
// not the vertex itself. The arrays stay owned by the caller.
struct Csr {
  int V = 0;
  const int *start = nullptr;
  const int *to = nullptr;
};

// Predecessor lists of `out`, by increasing index within each list, as arrays
// that a Csr can view. Throws std::bad_alloc.
struct Transpose {
  std::vector<int> start, to;
  explicit Transpose(const Csr &out);
  Csr view(int V) const { return Csr{V, start.data(), to.data()}; }
};

// Breadth-first searches over one Csr. Working arrays of V entries are
// obtained once, by the constructor or by the first search that needs them,
// and every search afterwards resets only the vertices it touched, so that
// it costs what it visits. The Csr must outlive the engine.
template <int W>
struct Bits;

class Reach {
 public:
  // REQUIRES: `out` satisfies the Csr invariants. Throws std::bad_alloc.
  explicit Reach(const Csr &out);
  ~Reach();
  Reach(const Reach &) = delete;
  Reach &operator=(const Reach &) = delete;

  // The exact eccentricity of `s` (largest hop distance to a vertex it
  // reaches; 0 when it reaches none), by one plain search on the edge queue.
  int eccentricity(int s);

  // Stores into ecc[i] the eccentricity of src[i] for i < count, choosing
  // per group of sources between batched and plain searches by what the last
  // ones visited. Sources may repeat.
  void eccentricities(const int *src, int count, int *ecc);
  // The sources eccentricities() searches together: 64 or 256.
  int groupSize() const;
  // The fewest sources, at most `count`, that eccentricities() searches
  // about as cheaply per source as `count` of them: one group, or as many
  // as its four-word groups need.
  int chunkFor(int count) const;

  // Gives back the memory of the batched searches (3 V sets of sources and
  // the predecessor lists), taken again by the next batch that needs it.
  void releaseBatches();

  // As eccentricities, always bit-parallel: groups of up to 64 `words`
  // sources (`words` is 1 or 4) searched together.
  void batched(const int *src, int count, int *ecc, int words);

  // One search from `s` that records distances: afterwards dist(v) is the hop
  // distance from s (-1 when not reached) and order() the vertices reached,
  // s first, by distance, until the next search. With `comp` non-null only
  // vertices v with comp[v] == comp[s] are entered. Returns the largest
  // distance reached.
  int distances(int s, const int *comp);
  int dist(int v) const { return dist_[static_cast<size_t>(v)]; }
  const std::vector<int> &order() const { return order_; }

  // The units of work (arcs scanned plus vertices entered) of every search
  // so far, and the batched and plain sources searched.
  uint64_t work() const { return work_; }
  uint64_t batchedSources() const { return batchedSources_; }
  uint64_t plainSources() const { return plainSources_; }

 private:
  template <int W>
  void batch(const int *src, int count, int *ecc);
  // Whether eccentricities() searches `count` sources in four-word groups.
  bool wide(int count) const;
  void clearLast();

  Csr out_;
  Q q_ = nullptr;                // the plain search's edge queue, empty between searches
  std::vector<int> dist_;        // -1 outside the last search's order_
  std::vector<int> order_;       // vertices the last search reached
  std::vector<uint64_t> cells_;  // batched state: seen, visit, next, V sets of W words each
  int cellWords_ = 0;            // the W that cells_ is laid out for
  std::vector<int> front_, touched_, reached_;
  std::unique_ptr<Transpose> in_;  // predecessors, built by the first batch
  uint64_t work_ = 0, batchedSources_ = 0, plainSources_ = 0;
  // Per-source work of the last batched and plain groups (0: not yet seen).
  double batchedCost_ = 0, plainCost_ = 0;
};

// Strongly connected components of `out` (Tarjan, iterative): comp[v] is the
// component of v, numbered so that every arc leads to a component of the
// same or a lower number (sinks first). Returns the number of components.
// With `order`, also sets it to the vertices component by component, in
// that numbering. Throws std::bad_alloc.
int strongComponents(const Csr &out, std::vector<int> &comp, std::vector<int> *order = nullptr);

// Upper bounds on eccentricities from searches that stop early. Over `arcs`,
// whose components `comp` (C of them, `members` the vertices by increasing
// component) are numbered so that every arc leads to the same or a lower
// component when `down`, the same or a higher one otherwise. It keeps, per
// component, where it stands on a spine: a path of components from the
// vertex with the largest `lower`, each step to the successor with the
// largest `lower`; a component reached from a spine component k is reached
// from all spine components before k. The references must outlive it.
// Throws std::bad_alloc.
class PrunedSearch {
 public:
  PrunedSearch(const Csr &arcs, const std::vector<int> &comp, int C,
               const std::vector<int> &members, bool down, const std::vector<int> &lower);

  // REQUIRES: u[x] >= the eccentricity of x over `arcs` for every x.
  // A bound >= the eccentricity of v from a search that stops at every x
  // with d(v, x) + u[x] <= tau and at what such x are known to reach (through
  // the spine): every vertex v reaches lies beyond a stop, or was reached no
  // farther than tau. -1 when the search meets a vertex farther than tau
  // that it cannot stop at, or would scan more than `budget` arcs.
  int bound(int v, const std::vector<int> &u, int tau, uint64_t budget);
  // Arcs scanned plus vertices entered by every bound() so far.
  uint64_t work() const { return work_; }

 private:
  const Csr arcs_;
  const std::vector<int> &comp_;
  // first_[c]: the first spine component that c reaches (INT_MAX: none);
  // last_[c]: the last spine component that reaches c (-1: none).
  std::vector<int> first_, last_;
  std::vector<int> mark_, dist_, queue_;
  int stamp_ = 0;
  uint64_t work_ = 0;
};

// The largest finite hop distance over all ordered pairs of `out`'s vertices
// (0 for no vertices or no arcs), exact, from bounds on every vertex's
// forward and backward eccentricity (ExactSumSweep on the components' DAG),
// finished by batched searches from the vertices still open when the bounds
// stop closing. Throws std::bad_alloc.
int diameter(const Csr &out);

// As diameter(), but always through the bounds, even where batches from
// every vertex would cost less (diameter() then does those): for tests.
int sweepDiameter(const Csr &out);

// The searches the last diameter() ran, in units of one full search: each
// single-source search counts 1, each source of a batched search 1, the
// first bound pass over the components' DAG 3 and each later one 1.
double lastDiameterSearches();

// The work of the last diameter() (arcs scanned plus vertices entered, over
// all its searches) divided by V + E: what it cost in full searches.
double lastDiameterWork();

}  // namespace graphimpl

#endif  // GRAPHREPORT_GRAPHREACH_H_
