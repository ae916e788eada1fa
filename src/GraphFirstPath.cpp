// First-path search: once the best value is known, the first path in
// depth-first order worth exactly that value.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// Opens a level of allPathsR for the path extended to `u` (its edges in
// `path` before entry `curLen`, worth `curVal`), unless no extension of it
// can reach `target` (see openNode), and pushes its frame. Returns whether
// it did.
bool openPath(Graph G, int u, int curLen, long long curVal, long long target, uint64_t endIn,
              uint64_t pathPred) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const size_t su = static_cast<size_t>(u);
  const size_t lo = static_cast<size_t>(adj.start[su]);
  const size_t base = openNode(G, u, target - curVal - 1, endIn, adj.to.data() + lo,
                               static_cast<size_t>(adj.start[su + 1]) - lo);
  if (base == SIZE_MAX)
    return false;
  d.firstPath.frames.push_back({curVal, endIn, pathPred, base, u, adj.start[su], curLen, true});
  return true;
}

// Looks, in depth-first order with successors by increasing index, for the
// first maximal path extending the current path (ending at `u`, worth
// `curVal`, its edges in `path` before entry `curLen`) that is worth exactly
// `target`, which no such path exceeds. Returns -1 when there is none;
// otherwise the number of entries of `path` it fills. When the path leaves the
// component of `u`, its last entry is that step and `next` is the vertex it
// enters, from which the rest is the first best path from there alone;
// otherwise `next` is -1. One frame per vertex of the path, on its own stack
// (as in beats), held by index; `endIn` and `pathPred` as in beats. The name
// keeps the convention of recursive workers, though the search no longer
// recurses.
// One loop over the frames, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int allPathsR(Graph G, int u, Edge *path, int curLen, long long curVal, long long target, int &next,
              uint64_t endIn, uint64_t pathPred) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  std::vector<FirstPathSearch::Frame> &frames = d.firstPath.frames;
  assert(frames.empty());
  const size_t bottom = d.caps.stack.size();
  if (!openPath(G, u, curLen, curVal, target, endIn, pathPred))
    return -1;
  int found = -1;
  while (!frames.empty() && found < 0) {
    const size_t fi = frames.size() - 1;
    const size_t su = static_cast<size_t>(frames[fi].u);
    if (frames[fi].k == adj.start[su + 1]) {
      d.caps.stack.resize(frames[fi].capBase);
      if (frames[fi].terminal && frames[fi].curVal == target) {
        next = -1;
        found = frames[fi].curLen;
        break;
      }
      leave(d, su);
      // No extension is worth `target`, and none more.
      memoClose(d, target - 1 - frames[fi].curVal);
      frames.pop_back();
      continue;
    }
    const FirstPathSearch::Frame f = frames[fi];  // a copy: openPath pushes
    const int k = frames[fi].k++;
    const int t = adj.to[static_cast<size_t>(k)];
    const size_t st = static_cast<size_t>(t);
    const int w = adj.wt[static_cast<size_t>(k)];
    if (d.prep.comp[st] != d.prep.comp[su]) {
      frames[fi].terminal = false;
      // No path beats `target`: the branch holds one worth it exactly when
      // the best from t reaches what is left.
      const long long left = target - f.curVal - w;
      if (f.endIn == ~uint64_t{0} && d.values.cap[st] >= left && beats(G, t, left - 1)) {
        path[f.curLen] = EDGEcreate(f.u, t, w);
        next = t;
        found = f.curLen + 1;
      }
    } else if (d.marks.visited[st] == 0) {
      frames[fi].terminal = false;
      const long long v = f.curVal + G->tab[st].wt + w;
      if (v + d.caps.stack[f.capBase + static_cast<size_t>(k - adj.start[su])] < target)
        continue;
      path[f.curLen] = EDGEcreate(f.u, t, w);
      // As in beats: worth `target` only by ending where endAfterStep says.
      openPath(G, t, f.curLen + 1, v, target,
               endAfterStep(G, st, v, target - 1, f.endIn, f.pathPred),
               f.pathPred | predsOf(d, st));
    }
  }
  // Found: the path's vertices come off it, from the end back to `u`.
  for (; !frames.empty(); frames.pop_back()) {
    leave(d, static_cast<size_t>(frames.back().u));
    memoClose(d, LLONG_MAX);
  }
  d.caps.stack.resize(bottom);
  return found;
}

}  // namespace

void longestPath(Graph G, int src, Edge *path, int &len, long long &val) {
  assert(src >= 0 && src < G->V);
  preparePaths(G);
  PathData &d = G->paths;
  const size_t s = static_cast<size_t>(src);
  // Every path is worth more than kLowest (V * 2^32 is far below 2^62), and
  // from every vertex there is a path: an entry value below it is beaten
  // whatever it is, and is taken as kNoLimit, so that the differences the
  // bounds take from it cannot overflow.
  const long long floor = val < kLowest ? kNoLimit : val;
  if (d.values.cap[s] <= floor || shapedLongestPath(G, src, path, len, val))
    return;
  if (d.stage == PathStage::kPrepared)
    buildSteps(G);
  settleSmall(G);
  settleByFrontiers(G, floor);
  if (d.values.cap[s] <= floor || !beatsFromAbove(G, src, floor))
    return;
  const long long top = d.values.best[s];
  // The first best path, one component at a time.
  int filled = 0;
  int from = src;
  long long target = top;
  for (;;) {
    int next = -1;
    d.marks.mustVisit[static_cast<size_t>(d.prep.comp[static_cast<size_t>(from)])] =
        mustVisit(d, G->tab, from, target - 1);
    filled = allPathsR(G, from, path, filled, G->tab[from].wt, target, next, ~uint64_t{0},
                       predsOf(d, static_cast<size_t>(from)));
    if (next < 0)
      break;
    from = next;
    target = d.values.best[static_cast<size_t>(next)];
  }
  len = filled;
  val = top;
}

long long pathFloor(Graph G) {
  if (G->V == 0)
    return kNoLimit;
  preparePaths(G);
  // Where no start's cap is above 0, no path is worth more than 0 and the
  // report's searches end at their caps: the shape's tables and the steps
  // would cost more than the whole report (a graph of negative weights).
  const std::vector<long long> &cap = G->paths.values.cap;
  if (std::none_of(cap.begin(), cap.end(), [](long long c) { return c > 0; }))
    return kNoLimit;
  Edge none[1];
  int len = 0;
  long long val = LLONG_MAX;  // beaten nowhere: only the graph's shape is decided
  if (shapedLongestPath(G, 0, none, len, val))
    return kNoLimit;
  if (G->paths.stage == PathStage::kPrepared)
    buildSteps(G);
  settleSmall(G);
  settleByFrontiers(G, kNoLimit);
  return bestOverStarts(G);
}

}  // namespace graphimpl
