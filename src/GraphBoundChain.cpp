// Chain bound of the mask search: the extension passes the strongly connected
// pieces of what it can still reach along one chain of their condensation.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "GraphInternal.h"

namespace graphimpl {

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
// One iterative Tarjan search, kept in one piece.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long chainBound(const uint64_t *succ, uint64_t reach, uint64_t self, const long long *exitAt,
                     const long long *gainAt, long long *chainAt) {
  int index[kMaskMax], low[kMaskMax], stack[kMaskMax], call[kMaskMax];
  int piece[kMaskMax] = {};  // filled for every bit of `reach` before it is read
  uint64_t pending[kMaskMax];
  long long chain[kMaskMax] = {};
  int counter = 0, pieces = 0, sp = 0, cp = 0;
  uint64_t seen = 0, onStack = 0;
  auto open = [&](int b) {
    index[b] = low[b] = counter++;
    seen |= uint64_t{1} << b;
    onStack |= uint64_t{1} << b;
    stack[sp++] = b;
    pending[b] = succ[b] & reach;
    call[cp++] = b;
  };
  for (uint64_t r = reach; r != 0; r &= r - 1) {
    const int root = std::countr_zero(r);
    if ((seen >> root & 1) != 0)
      continue;
    open(root);
    while (cp > 0) {
      const int v = call[cp - 1];
      if (pending[v] != 0) {
        const int w = std::countr_zero(pending[v]);
        pending[v] &= pending[v] - 1;
        if ((seen >> w & 1) == 0)
          open(w);
        else if ((onStack >> w & 1) != 0)
          low[v] = std::min(low[v], index[w]);
        continue;
      }
      if (low[v] == index[v]) {
        uint64_t members = 0;
        int x;
        do {
          x = stack[--sp];
          members |= uint64_t{1} << x;
        } while (x != v);
        onStack &= ~members;
        long long own = 0, after = 0;
        for (uint64_t m = members; m != 0; m &= m - 1) {
          const int y = std::countr_zero(m);
          own += gainAt[y];
          after = std::max(after, exitAt[y]);
          for (uint64_t s = succ[y] & reach & ~members; s != 0; s &= s - 1)
            after = std::max(after, chain[piece[std::countr_zero(s)]]);
        }
        for (uint64_t m = members; m != 0; m &= m - 1)
          piece[std::countr_zero(m)] = pieces;
        chain[pieces++] = own + after;
      }
      cp--;
      if (cp > 0)
        low[call[cp - 1]] = std::min(low[call[cp - 1]], low[v]);
    }
  }
  const int ub = std::countr_zero(self);
  long long best = std::max(0LL, exitAt[ub]);
  for (uint64_t s = succ[ub] & reach; s != 0; s &= s - 1) {
    const int b = std::countr_zero(s);
    chainAt[b] = chain[piece[b]];
    best = std::max(best, chainAt[b]);
  }
  return best;
}

// Whether to try chainBound at this node: always while it cuts at least one
// node in six it is tried at, otherwise at every sixteenth try, so that its
// rate stays known. The choice only changes how soon a branch is cut, never
// what is found.
bool chainWorthTrying(PathData &d) {
  const long long n = d.chainTries++;
  return n < 64 || 6 * d.chainCuts >= n || (n & 15) == 0;
}

}  // namespace graphimpl
