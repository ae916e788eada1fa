// Tight chain of the exact assignment bound: an extension worth more than
// the limit is an assignment whose entries' reduced costs sum to at most
// what the optimum leaves over the limit (the slack), so it takes only
// entries of reduced cost at most the slack. Among those entries it is one
// path from the path's end to the end column, through every vertex that
// cannot be left off; a path never comes back to a strongly connected
// piece it has left, so the pieces holding those vertices must lie on one
// chain of the condensation. At slack 0 the extension is an optimum, so
// only the entries of some optimum count. On complete graphs whose root's
// bound is the best value, the first-path search walks long prefixes whose
// assignment still has an optimum but no path among its tight entries;
// there the pieces of the few entries left rarely lie on one chain.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// The reduced cost of an entry of row i to column j worth `cost`.
long long reduced(const AssignScratch &s, int i, int j, long long cost) {
  return cost - s.u[static_cast<size_t>(i)] - s.v[static_cast<size_t>(j)];
}

// The strongly connected pieces of t's digraph (Tarjan's, without
// recursion): t.comp by node, numbered sinks first, so that every arc
// between pieces goes to a lower number; t.order the nodes piece by piece.
// Returns the number of pieces.
int tightPieces(TightScratch &t) {
  const size_t nodes = t.start.size() - 1;
  t.index.assign(nodes, -1);
  t.low.assign(nodes, 0);
  t.comp.assign(nodes, -1);
  t.order.clear();
  t.stack.clear();
  t.walk.clear();
  int next = 0, pieces = 0;
  for (size_t root = 0; root < nodes; root++) {
    if (t.index[root] >= 0)
      continue;
    t.walk.emplace_back(static_cast<int>(root), t.start[root]);
    t.index[root] = t.low[root] = next++;
    t.stack.push_back(static_cast<int>(root));
    while (!t.walk.empty()) {
      auto &[x, e] = t.walk.back();
      const size_t sx = static_cast<size_t>(x);
      if (e < t.start[sx + 1]) {
        const size_t y = static_cast<size_t>(t.to[static_cast<size_t>(e++)]);
        if (t.index[y] < 0) {
          t.index[y] = t.low[y] = next++;
          t.stack.push_back(static_cast<int>(y));
          t.walk.emplace_back(static_cast<int>(y), t.start[y]);
        } else if (t.comp[y] < 0) {
          t.low[sx] = std::min(t.low[sx], t.index[y]);
        }
        continue;
      }
      if (t.low[sx] == t.index[sx]) {
        int z = -1;
        do {
          z = t.stack.back();
          t.stack.pop_back();
          t.comp[static_cast<size_t>(z)] = pieces;
          t.order.push_back(z);
        } while (z != x);
        pieces++;
      }
      const int low = t.low[sx];
      t.walk.pop_back();
      if (!t.walk.empty()) {
        const size_t p = static_cast<size_t>(t.walk.back().first);
        t.low[p] = std::min(t.low[p], low);
      }
    }
  }
  return pieces;
}

// The entries of reduced cost at most `slack`, by row from t.entryStart in
// t.entryCol, each row's own column included where it may take it: one
// pass over the problem, the few entries kept for the digraphs below.
void collectTight(const AssignScratch &s, TightScratch &t, long long slack) {
  const int n = s.n;
  t.entryStart.assign(static_cast<size_t>(n) + 1, 0);
  t.entryCol.clear();
  for (int i = 0; i < n; i++) {
    const size_t si = static_cast<size_t>(i);
    for (int e = s.start[si]; e < s.start[si + 1]; e++) {
      const int j = s.col[static_cast<size_t>(e)];
      if (reduced(s, i, j, s.cost[static_cast<size_t>(e)]) <= slack)
        t.entryCol.push_back(j);
    }
    if (s.leftOff[si] != 0 && reduced(s, i, i - 1, 0) <= slack)
      t.entryCol.push_back(i - 1);
    t.entryStart[si + 1] = static_cast<int>(t.entryCol.size());
  }
}

// At slack 0 the extensions are optima, perfect matchings of the tight
// entries: an entry lies in one when it is in the optimum's matching or
// closes an alternating cycle, from row i through column j to the row
// matched there, within one piece of that digraph on the rows. Leaves the
// pieces in t.rowPiece.
void alternatingPieces(const AssignScratch &s, TightScratch &t) {
  const int n = s.n;
  t.start.assign(static_cast<size_t>(n) + 1, 0);
  t.to.clear();
  for (int i = 0; i < n; i++) {
    const size_t si = static_cast<size_t>(i);
    for (int e = t.entryStart[si]; e < t.entryStart[si + 1]; e++) {
      const int r = s.colRow[static_cast<size_t>(t.entryCol[static_cast<size_t>(e)])];
      if (r != i)
        t.to.push_back(r);
    }
    t.start[si + 1] = static_cast<int>(t.to.size());
  }
  tightPieces(t);
  t.rowPiece.assign(t.comp.begin(), t.comp.end());
}

// The digraph of the entries collectTight kept (at slack 0, only those of
// some optimum, see alternatingPieces): node i for row i's vertex, node n
// for the end; column j < n - 1 leads to node j + 1, column n - 1 to the
// end. Marks in `must` the nodes every such extension passes: the path's
// end, the end, and the rows that cannot take their own column.
void buildTight(const AssignScratch &s, TightScratch &t, long long slack) {
  const int n = s.n;
  const size_t nodes = static_cast<size_t>(n) + 1;
  // An entry of the matching joins its row to itself, within one piece.
  auto kept = [&](int i, int j) {
    return slack > 0 || t.rowPiece[static_cast<size_t>(i)] ==
                            t.rowPiece[static_cast<size_t>(s.colRow[static_cast<size_t>(j)])];
  };
  t.start.assign(nodes + 1, 0);
  t.must.assign(nodes, 1);
  t.to.clear();
  for (int i = 0; i < n; i++) {
    const size_t si = static_cast<size_t>(i);
    for (int e = t.entryStart[si]; e < t.entryStart[si + 1]; e++) {
      const int j = t.entryCol[static_cast<size_t>(e)];
      if (!kept(i, j))
        continue;
      if (i >= 1 && j == i - 1)
        t.must[si] = 0;  // left off
      else
        t.to.push_back(j == n - 1 ? n : j + 1);
    }
    t.start[si + 1] = static_cast<int>(t.to.size());
  }
}

}  // namespace

bool tightChainCuts(AssignScratch &s, TightScratch &t, long long slack) {
  assert(slack >= 0 && s.n >= 1);
  collectTight(s, t, slack);
  if (slack == 0)
    alternatingPieces(s, t);
  buildTight(s, t, slack);
  const int pieces = tightPieces(t);
  // Per piece: whether it holds a node every extension passes; then, over
  // the chains from the path's end's piece, the most such pieces one passes.
  t.mustIn.assign(static_cast<size_t>(pieces), 0);
  int wanted = 0;
  for (size_t x = 0; x < t.must.size(); x++) {
    unsigned char &m = t.mustIn[static_cast<size_t>(t.comp[x])];
    if (t.must[x] != 0 && m == 0) {
      m = 1;
      wanted++;
    }
  }
  t.chain.assign(static_cast<size_t>(pieces), -1);
  const int first = t.comp[0];
  t.chain[static_cast<size_t>(first)] = t.mustIn[static_cast<size_t>(first)];
  // Pieces come in t.order sinks first: walked backwards, each piece is
  // settled before any arc leaves it.
  for (size_t k = t.order.size(); k-- > 0;) {
    const size_t x = static_cast<size_t>(t.order[k]);
    const int c = t.comp[x];
    const int here = t.chain[static_cast<size_t>(c)];
    if (here < 0)
      continue;
    for (int e = t.start[x]; e < t.start[x + 1]; e++) {
      const int d = t.comp[static_cast<size_t>(t.to[static_cast<size_t>(e)])];
      if (d != c) {
        int &there = t.chain[static_cast<size_t>(d)];
        there = std::max(there, here + t.mustIn[static_cast<size_t>(d)]);
      }
    }
  }
  return t.chain[static_cast<size_t>(t.comp[t.must.size() - 1])] < wanted;
}

}  // namespace graphimpl
