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
// there the pieces of the few entries left rarely lie on one chain. Before
// the pieces are taken, the steps every such path is forced to take
// (forcedSteps) remove the entries that would leave a vertex it passes
// another way, or close a cycle of forced steps: on complete 184 seed 2
// this took the report from 12.7 s to 0.30 s.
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

// The strongly connected pieces of t's digraph: t.comp by node, numbered
// sinks first, so that every arc between pieces goes to a lower number;
// t.order the nodes piece by piece. Returns the number of pieces.
int tightPieces(TightScratch &t) {
  const int nodes = static_cast<int>(t.start.size()) - 1;
  return strongComponents(Csr{nodes, t.start.data(), t.to.data()}, t.comp, &t.order);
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
  t.start[nodes] = static_cast<int>(t.to.size());  // the end: no arcs out
}

// The forced steps' scratch for buildTight's digraph: every arc live, its
// tail, the arcs into each node, the degrees, each node a chain of forced
// arcs of its own, and every node to look at.
void startForced(TightScratch &t) {
  const size_t nodes = t.start.size() - 1;
  const size_t arcs = t.to.size();
  t.live.assign(arcs, 1);
  t.tail.resize(arcs);
  t.outDeg.resize(nodes);
  t.inDeg.assign(nodes, 0);
  for (size_t x = 0; x < nodes; x++) {
    t.outDeg[x] = t.start[x + 1] - t.start[x];
    for (int a = t.start[x]; a < t.start[x + 1]; a++) {
      t.tail[static_cast<size_t>(a)] = static_cast<int>(x);
      t.inDeg[static_cast<size_t>(t.to[static_cast<size_t>(a)])]++;
    }
  }
  t.inStart.assign(nodes + 1, 0);
  for (size_t x = 0; x < nodes; x++)
    t.inStart[x + 1] = t.inStart[x] + t.inDeg[x];
  std::vector<int> &next = t.head;  // by node: the next place in inArc
  next.assign(t.inStart.begin(), t.inStart.end() - 1);
  t.inArc.resize(arcs);
  for (size_t a = 0; a < arcs; a++)
    t.inArc[static_cast<size_t>(next[static_cast<size_t>(t.to[a])]++)] = static_cast<int>(a);
  t.chainHead.resize(nodes);
  t.chainTail.resize(nodes);
  t.queue.clear();
  for (size_t x = 0; x < nodes; x++) {
    t.chainHead[x] = t.chainTail[x] = static_cast<int>(x);
    t.queue.push_back(static_cast<int>(x));
  }
  t.forcedOut.assign(nodes, -1);
  t.forcedIn.assign(nodes, -1);
}

// Removes arc a (if still there); its ends are looked at again.
void killArc(TightScratch &t, int a) {
  const size_t sa = static_cast<size_t>(a);
  if (t.live[sa] == 0)
    return;
  t.live[sa] = 0;
  const int x = t.tail[sa], y = t.to[sa];
  t.outDeg[static_cast<size_t>(x)]--;
  t.inDeg[static_cast<size_t>(y)]--;
  t.queue.push_back(x);
  t.queue.push_back(y);
}

// Removes the arcs out of x but `keep`.
void killOut(TightScratch &t, size_t x, int keep) {
  for (int a = t.start[x]; a < t.start[x + 1]; a++)
    if (a != keep)
      killArc(t, a);
}

// Removes the arcs into y but `keep`.
void killIn(TightScratch &t, size_t y, int keep) {
  for (int k = t.inStart[y]; k < t.inStart[y + 1]; k++)
    if (t.inArc[static_cast<size_t>(k)] != keep)
      killArc(t, t.inArc[static_cast<size_t>(k)]);
}

// Arc a, x -> y, is taken by every extension: both ends are passed, the
// other arcs out of x and into y go, and so does the arc that would close
// the chain of forced arcs through it into a cycle. Returns false when it
// closes one itself.
bool forceArc(TightScratch &t, int a) {
  const size_t sa = static_cast<size_t>(a);
  const int x = t.tail[sa], y = t.to[sa];
  const size_t sx = static_cast<size_t>(x), sy = static_cast<size_t>(y);
  t.forcedOut[sx] = y;
  t.forcedIn[sy] = x;
  for (const size_t e : {sx, sy}) {
    if (t.must[e] == 0) {
      t.must[e] = 1;
      t.queue.push_back(static_cast<int>(e));
    }
  }
  killOut(t, sx, a);
  killIn(t, sy, a);
  const int first = t.chainHead[sx], last = t.chainTail[sy];
  if (first == y)
    return false;
  t.chainTail[static_cast<size_t>(first)] = last;
  t.chainHead[static_cast<size_t>(last)] = first;
  const size_t sl = static_cast<size_t>(last);
  for (int b = t.start[sl]; b < t.start[sl + 1]; b++)
    if (t.to[static_cast<size_t>(b)] == first)
      killArc(t, b);
  return true;
}

// The one arc left out of x, and into x.
int soleOut(const TightScratch &t, size_t x) {
  int a = t.start[x];
  while (t.live[static_cast<size_t>(a)] == 0)
    a++;
  return a;
}
int soleIn(const TightScratch &t, size_t x) {
  int k = t.inStart[x];
  while (t.live[static_cast<size_t>(t.inArc[static_cast<size_t>(k)])] == 0)
    k++;
  return t.inArc[static_cast<size_t>(k)];
}

// Keeps in t.start and t.to only the arcs still live.
void keepLive(TightScratch &t) {
  const size_t nodes = t.start.size() - 1;
  size_t kept = 0;
  for (size_t x = 0; x < nodes; x++) {
    const int from = t.start[x];
    t.start[x] = static_cast<int>(kept);
    for (int a = from; a < t.start[x + 1]; a++)
      if (t.live[static_cast<size_t>(a)] != 0)
        t.to[kept++] = t.to[static_cast<size_t>(a)];
  }
  t.start[nodes] = static_cast<int>(kept);
  t.to.resize(kept);
}

// Steps every extension is forced to take, in buildTight's digraph: a node
// it passes with one arc left out of it takes that arc, and one with one
// arc left into it is entered by it (see forceArc). A node that need not be
// passed and has no arc in or none out loses its arcs. Leaves in t.to only
// the arcs left, and in t.must the nodes now known to be passed; returns
// false when some node that must be passed is left without a way in or
// out, or the forced arcs close a cycle.
bool forcedSteps(TightScratch &t) {
  startForced(t);
  const int endNode = static_cast<int>(t.start.size()) - 2;
  while (!t.queue.empty()) {
    const int x = t.queue.back();
    t.queue.pop_back();
    const size_t sx = static_cast<size_t>(x);
    const bool noOut = x != endNode && t.outDeg[sx] == 0;
    const bool noIn = x != 0 && t.inDeg[sx] == 0;
    if (t.must[sx] == 0) {
      if (noOut || noIn) {
        killOut(t, sx, -1);
        killIn(t, sx, -1);
      }
      continue;
    }
    if (noOut || noIn)
      return false;
    if (x != endNode && t.outDeg[sx] == 1 && t.forcedOut[sx] < 0 && !forceArc(t, soleOut(t, sx)))
      return false;
    if (x != 0 && t.inDeg[sx] == 1 && t.forcedIn[sx] < 0 && !forceArc(t, soleIn(t, sx)))
      return false;
  }
  keepLive(t);
  return true;
}

// Whether the optimum is itself path-shaped: row 0 on through the row of
// each column it takes to the end column, every other row on its own. Its
// entries are then such a path, which the chain always finds.
bool optimumIsPath(const AssignScratch &s, TightScratch &t) {
  t.onPath.assign(static_cast<size_t>(s.n), 0);
  for (int i = 0;;) {
    t.onPath[static_cast<size_t>(i)] = 1;
    const int j = s.rowCol[static_cast<size_t>(i)];
    if (j == s.n - 1)
      break;
    i = j + 1;
  }
  for (int i = 1; i < s.n; i++)
    if (t.onPath[static_cast<size_t>(i)] == 0 && s.rowCol[static_cast<size_t>(i)] != i - 1)
      return false;
  return true;
}

}  // namespace

bool tightChainCuts(AssignScratch &s, TightScratch &t, long long slack) {
  assert(slack >= 0 && s.n >= 1);
  if (optimumIsPath(s, t))
    return false;
  collectTight(s, t, slack);
  if (slack == 0)
    alternatingPieces(s, t);
  buildTight(s, t, slack);
  if (!forcedSteps(t))
    return true;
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
