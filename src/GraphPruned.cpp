// Eccentricity bounds from searches that stop early, for the end of the
// exact diameter. A search from v may stop at x once d(v, x) + u[x] is
// within the bound sought, since everything x reaches is then close enough,
// and it need not enter what such an x reaches. Which vertices an x reaches
// is known here for one path of components, the spine: the components it
// reaches and those reached from it are two numbers per component, so that
// a vertex y lies beyond a stop x whenever a spine component that x reaches
// reaches y. On a version history the spine is a long line of commits, and
// the search from a merge commit stops where the merged branch joins it.
#include <algorithm>
#include <cassert>
#include <climits>

#include "GraphReach.h"

namespace graphimpl {

namespace {

size_t idx(int v) {
  return static_cast<size_t>(v);
}

}  // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): two mirrored passes
PrunedSearch::PrunedSearch(const Csr &arcs, const std::vector<int> &comp, int C,
                           const std::vector<int> &members, bool down,
                           const std::vector<int> &lower)
    : arcs_(arcs),
      comp_(comp),
      first_(idx(C), INT_MAX),
      last_(idx(C), -1),
      mark_(idx(arcs.V), 0),
      dist_(idx(arcs.V), 0) {
  if (arcs.V == 0)
    return;
  int x = 0;
  for (int v = 1; v < arcs.V; v++)
    if (lower[idx(v)] > lower[idx(x)])
      x = v;
  for (int k = 0; x >= 0; k++) {
    first_[idx(comp[idx(x)])] = last_[idx(comp[idx(x)])] = k;
    int next = -1;
    for (int a = arcs.start[idx(x)]; a < arcs.start[idx(x) + 1]; a++) {
      const int w = arcs.to[idx(a)];
      if (comp[idx(w)] != comp[idx(x)] && (next < 0 || lower[idx(w)] > lower[idx(next)]))
        next = w;
    }
    x = next;
  }
  // Members of component c in members[lo, hi) by walking `members` in
  // component order; arcs out of c lead to components met before it when
  // walking in the order `down` gives.
  auto pass = [&](bool headsFirst, auto &&visitArc) {
    const int n = static_cast<int>(members.size());
    for (int i = 0; i < n; i++) {
      const int v = members[idx(headsFirst == down ? i : n - 1 - i)];
      for (int a = arcs.start[idx(v)]; a < arcs.start[idx(v) + 1]; a++)
        if (comp[idx(arcs.to[idx(a)])] != comp[idx(v)])
          visitArc(comp[idx(v)], comp[idx(arcs.to[idx(a)])]);
    }
  };
  // Heads before tails: a component reaches the first spine component any
  // of its successors reaches.
  pass(true, [&](int c, int cw) { first_[idx(c)] = std::min(first_[idx(c)], first_[idx(cw)]); });
  // Tails before heads: a component is reached from the spine components
  // that reach its predecessors.
  pass(false, [&](int c, int cw) { last_[idx(cw)] = std::max(last_[idx(cw)], last_[idx(c)]); });
}

int PrunedSearch::bound(int v, const std::vector<int> &u, int tau, uint64_t budget) {
  if (++stamp_ == INT_MAX) {
    std::fill(mark_.begin(), mark_.end(), 0);
    stamp_ = 1;
  }
  queue_.clear();
  queue_.push_back(v);
  mark_[idx(v)] = stamp_;
  dist_[idx(v)] = 0;
  int bound = 0;
  int beyond = INT_MAX;  // the first spine component a stop reaches
  uint64_t scanned = 0;
  for (size_t head = 0; head < queue_.size(); head++) {
    const int x = queue_[head];
    const int dx = dist_[idx(x)];
    if (head > 0) {
      if (last_[idx(comp_[idx(x)])] >= beyond)
        continue;  // reached by a stop, through the spine
      if (dx <= tau - u[idx(x)]) {
        bound = std::max(bound, dx + u[idx(x)]);
        beyond = std::min(beyond, first_[idx(comp_[idx(x)])]);
        continue;
      }
      // The queue gives vertices by distance: every stop that could cover
      // x is already known.
      if (dx > tau) {
        work_ += scanned + head;
        return -1;
      }
      bound = std::max(bound, dx);
    }
    scanned += static_cast<uint64_t>(arcs_.start[idx(x) + 1] - arcs_.start[idx(x)]);
    if (scanned > budget) {
      work_ += scanned + head;
      return -1;
    }
    for (int a = arcs_.start[idx(x)]; a < arcs_.start[idx(x) + 1]; a++) {
      const int y = arcs_.to[idx(a)];
      if (mark_[idx(y)] != stamp_) {
        mark_[idx(y)] = stamp_;
        dist_[idx(y)] = dx + 1;
        queue_.push_back(y);
      }
    }
  }
  work_ += scanned + queue_.size();
  return bound;
}

}  // namespace graphimpl
