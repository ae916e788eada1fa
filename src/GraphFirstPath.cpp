// First-path search: once the best value is known, the first path in
// depth-first order worth exactly that value.
#include <cstdint>
#include <cstdlib>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// Opens a level of allPathsR for the path extended to `u` (its edges in
// `path` before entry `curLen`, worth `curVal`), unless no extension of it can
// reach `target`: marks u on the path, keeps the bounds found for its
// successors and pushes its frame. Returns whether it did.
bool openPath(Graph G, int u, int curLen, long long curVal, long long target, uint64_t endIn,
              uint64_t pathPred) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const size_t su = static_cast<size_t>(u);
  if (curVal + d.ubFrom[su] - G->tab[su].wt < target)
    return false;
  enter(d, su);
  if (curVal + extensionBound(G, u, target - curVal - 1, endIn) < target) {
    leave(d, su);
    return false;
  }
  const size_t base = d.capStack.size();
  for (int k = adj.start[su]; k < adj.start[su + 1]; k++)
    d.capStack.push_back(d.childCap[static_cast<size_t>(adj.to[static_cast<size_t>(k)])]);
  d.pathFrames.push_back({curVal, endIn, pathPred, base, u, adj.start[su], curLen, true});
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
// (as in beats); `endIn` and `pathPred` as in beats.
// One loop over the frames, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int allPathsR(Graph G, int u, Edge *path, int curLen, long long curVal, long long target, int &next,
              uint64_t endIn, uint64_t pathPred) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const size_t bottom = d.capStack.size();
  if (!openPath(G, u, curLen, curVal, target, endIn, pathPred))
    return -1;
  int found = -1;
  while (!d.pathFrames.empty() && found < 0) {
    PathData::PathFrame &f = d.pathFrames.back();
    const size_t su = static_cast<size_t>(f.u);
    if (f.k == adj.start[su + 1]) {
      d.capStack.resize(f.capBase);
      if (f.terminal && f.curVal == target) {
        next = -1;
        found = f.curLen;
        break;
      }
      leave(d, su);
      d.pathFrames.pop_back();
      continue;
    }
    const int k = f.k++;
    const int t = adj.to[static_cast<size_t>(k)];
    const size_t st = static_cast<size_t>(t);
    const int w = adj.wt[static_cast<size_t>(k)];
    if (d.comp[st] != d.comp[su]) {
      f.terminal = false;
      // No path beats `target`: the branch holds one worth it exactly when
      // the best from t reaches what is left.
      const long long need = target - f.curVal - w;
      if (f.endIn == ~uint64_t{0} && d.cap[st] >= need && beats(G, t, need - 1)) {
        path[f.curLen] = EDGEcreate(f.u, t, w);
        next = t;
        found = f.curLen + 1;
      }
    } else if (d.visited[st] == 0) {
      f.terminal = false;
      const long long v = f.curVal + G->tab[st].wt + w;
      if (v + d.capStack[f.capBase + static_cast<size_t>(k - adj.start[su])] < target)
        continue;
      path[f.curLen] = EDGEcreate(f.u, t, w);
      // As in beats: worth `target` only by ending where endAfterStep says.
      // Once the frame is opened, f is not used again.
      openPath(G, t, f.curLen + 1, v, target,
               endAfterStep(G, st, v, target - 1, f.endIn, f.pathPred),
               f.pathPred | predsOf(d, st));
    }
  }
  // Found: the path's vertices come off it, from the end back to `u`.
  for (; !d.pathFrames.empty(); d.pathFrames.pop_back())
    leave(d, static_cast<size_t>(d.pathFrames.back().u));
  d.capStack.resize(bottom);
  return found;
}

}  // namespace

void longestPath(Graph G, int src, Edge *path, int &len, long long &val) {
  preparePaths(G);
  PathData &d = G->paths;
  const size_t s = static_cast<size_t>(src);
  // Every path is worth more than kLowest (V * 2^32 is far below 2^62), and
  // from every vertex there is a path: an entry value below it is beaten
  // whatever it is, and is taken as kNone, so that the differences the
  // bounds take from it cannot overflow.
  const long long floor = val < kLowest ? kNone : val;
  if (d.cap[s] <= floor || shapedLongestPath(G, src, path, len, val))
    return;
  if (!d.stepsBuilt) {
    buildSteps(G);
    d.stepsBuilt = true;
  }
  settleSmall(G);
  if (!beats(G, src, floor))
    return;
  const long long top = d.best[s];
  // The first best path, one component at a time.
  int filled = 0;
  int stage = src;
  long long target = top;
  for (;;) {
    int next = -1;
    d.need[static_cast<size_t>(d.comp[static_cast<size_t>(stage)])] =
        required(d, G->tab, stage, target - 1);
    filled = allPathsR(G, stage, path, filled, G->tab[stage].wt, target, next, ~uint64_t{0},
                       predsOf(d, static_cast<size_t>(stage)));
    if (next < 0)
      break;
    stage = next;
    target = d.best[static_cast<size_t>(next)];
  }
  len = filled;
  val = top;
}

}  // namespace graphimpl
