// Value search: the best value of a maximal path from a vertex, by branch and
// bound, children in order of promise, on a stack of its own.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

// The vertices of t's component that any maximal path from t worth more than
// `floor` must visit, as bits (0 outside the mask search). If x has an edge
// to t, a maximal path P from t that avoids x gives the maximal path x, P,
// worth tab[x].wt + w + val(P) and at most cap[x]; so when cap[x] - tab[x].wt
// - w is at most `floor`, P does not beat it. Once earlier searches have
// lowered the caps, this holds for many predecessors of a start vertex, and a
// branch that can no longer reach one of them is cut. Each search sets its
// component's `need` on entry; searches in one component never nest.
uint64_t required(const PathData &d, const Vertex *tab, int t, long long floor) {
  const size_t st = static_cast<size_t>(t);
  if (d.bit[st] == 0 || floor == kNone)
    return 0;
  const size_t base = static_cast<size_t>(d.first[static_cast<size_t>(d.comp[st])]);
  const int *mem = d.members.data() + base;
  const size_t p = base + static_cast<size_t>(std::countr_zero(d.bit[st]));
  uint64_t need = 0;
  for (int i = d.inStart[p]; i < d.inStart[p + 1]; i++) {
    const size_t x = static_cast<size_t>(mem[d.inFrom[static_cast<size_t>(i)]]);
    if (d.cap[x] - tab[x].wt - d.inW[static_cast<size_t>(i)] <= floor)
      need |= d.bit[x];
  }
  return need;
}

// The predecessors of v in its component, as bits (0 outside the mask search).
uint64_t predsOf(const PathData &d, size_t v) {
  if (d.bit[v] == 0)
    return 0;
  return d.predMask[static_cast<size_t>(d.first[static_cast<size_t>(d.comp[v])]) +
                    static_cast<size_t>(std::countr_zero(d.bit[v]))];
}

// The restriction on where a path must end to be worth more than `floor`
// after its part A (whose vertices' predecessors are `pathPred`) steps to t,
// being worth `v` then: a maximal path P = A, B with B from t whose last
// vertex has no edge into A has B maximal from t, so P is worth at most v -
// wt(t) + cap[t]; when that is at most `floor`, only a path ending at a
// predecessor of A can beat it. Deeper steps only add vertices to A, so the
// first such restriction on the path is the tightest. ~0 for none.
uint64_t endAfterStep(Graph G, size_t t, long long v, long long floor, uint64_t endIn,
                      uint64_t pathPred) {
  const PathData &d = G->paths;
  if (endIn == ~uint64_t{0} && d.bit[t] != 0 && floor != kNone &&
      v - G->tab[t].wt + d.cap[t] <= floor)
    return pathPred;
  return endIn;
}

namespace {

// Opens a level of the value search for the path extended to `u`, worth
// `curVal`, unless no extension of it can beat `best`: marks u on the path,
// keeps the bounds found for its children and pushes its frame. Returns
// whether it did.
bool openValue(Graph G, int u, long long curVal, long long best, uint64_t endIn,
               uint64_t pathPred) {
  PathData &d = G->paths;
  const size_t su = static_cast<size_t>(u);
  if (curVal + d.ubFrom[su] - G->tab[su].wt <= best)
    return false;
  enter(d, su);
  if (curVal + extensionBound(G, u, best == kNone ? kNone : best - curVal, endIn) <= best) {
    leave(d, su);
    return false;
  }
  // The bounds just found for the children, before any search overwrites them.
  const size_t base = d.capStack.size();
  for (int k = d.stepStart[su]; k < d.stepStart[su + 1]; k++)
    d.capStack.push_back(d.childCap[static_cast<size_t>(d.stepTo[static_cast<size_t>(k)])]);
  d.valueFrames.push_back(
      {curVal, endIn, pathPred, base, 0, 0, PathData::kExits, u, d.exitStart[su], true});
  return true;
}

// Starts the search for a maximal path from `t` alone worth more than
// `floor` (see beats), above the searches already on the stack.
void openSearch(Graph G, int t, long long floor) {
  PathData &d = G->paths;
  const size_t st = static_cast<size_t>(t);
  d.need[static_cast<size_t>(d.comp[st])] = required(d, G->tab, t, floor);
  d.searches.push_back({floor, floor, d.valueFrames.size(), t});
  openValue(G, t, G->tab[st].wt, floor, ~uint64_t{0}, predsOf(d, st));
}

// Collects the steps onwards of the frame's vertex that may still beat
// `best`, by their bounds, highest first (then by promise), so that the best
// value is met early and cuts more of the rest; the bounds kept for them are
// then released.
void collectSteps(Graph G, PathData::ValueFrame &f, long long best) {
  PathData &d = G->paths;
  const size_t su = static_cast<size_t>(f.u);
  const size_t lo = d.steps.size();
  for (int k = d.stepStart[su]; k < d.stepStart[su + 1]; k++) {
    const size_t t = static_cast<size_t>(d.stepTo[static_cast<size_t>(k)]);
    if (d.visited[t] != 0)
      continue;
    f.terminal = false;
    const long long v = f.curVal + d.stepGain[static_cast<size_t>(k)];
    const long long r = v + d.capStack[f.capBase + static_cast<size_t>(k - d.stepStart[su])];
    if (r <= best)
      continue;
    const PathData::Step step{static_cast<int>(t), v, r,
                              endAfterStep(G, t, v, best, f.endIn, f.pathPred)};
    size_t at = d.steps.size();
    d.steps.push_back(step);
    for (; at > lo && d.steps[at - 1].reach < r; at--)
      d.steps[at] = d.steps[at - 1];
    d.steps[at] = step;
  }
  d.capStack.resize(f.capBase);
  f.lo = f.i = lo;
  f.end = d.steps.size();
}

// Ends the innermost search: keeps its answer for its vertex (a value found
// is exact, since no branch was cut below it; a floor not beaten lowers its
// cap) and returns whether it beat its floor.
bool closeSearch(PathData &d) {
  const PathData::Search s = d.searches.back();
  d.searches.pop_back();
  const size_t st = static_cast<size_t>(s.t);
  if (s.best > s.floor) {
    d.best[st] = d.cap[st] = s.best;
    d.known[st] = 1;
    return true;
  }
  d.cap[st] = s.floor;
  return false;
}

}  // namespace

// True when the best maximal path from `t` alone is worth more than `floor`;
// its value is then in best[t]. Each answer is kept (see closeSearch).
//
// The search raises its best to the value of any better maximal path, one
// frame per vertex of the path, on its own stack rather than the thread's,
// so that a path as long as the graph needs no deep recursion. The path
// stays inside its start's component; a step into another component counts
// as the best path from the vertex it enters, found by a search of its own
// pushed on the same stack, which the step waits for. In a mask component,
// such a path must end at a vertex of the frame's `endIn` (see
// endAfterStep), and `pathPred` holds the predecessors of the path's vertices.
// One loop over the frames of every nested search, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
bool beats(Graph G, int t, long long floor) {
  PathData &d = G->paths;
  const size_t st = static_cast<size_t>(t);
  if (d.known[st] != 0)
    return d.best[st] > floor;
  if (d.cap[st] <= floor)
    return false;
  openSearch(G, t, floor);
  for (;;) {
    if (d.valueFrames.size() == d.searches.back().frames) {
      // The innermost search is over; the frame below it, if any, took the
      // step out of its component that started it.
      const int from = d.searches.back().t;
      const bool won = closeSearch(d);
      if (d.searches.empty())
        return won;
      const PathData::ValueFrame &p = d.valueFrames.back();
      if (won)
        d.searches.back().best =
            p.curVal + d.exitW[static_cast<size_t>(p.k - 1)] + d.best[static_cast<size_t>(from)];
      continue;
    }
    PathData::ValueFrame &f = d.valueFrames.back();
    long long &best = d.searches.back().best;
    const size_t su = static_cast<size_t>(f.u);
    if (f.i == PathData::kExits) {
      if (f.k < d.exitStart[su + 1]) {
        const size_t k = static_cast<size_t>(f.k++);
        const int x = d.exitTo[k];
        const size_t sx = static_cast<size_t>(x);
        const long long w = d.exitW[k];
        f.terminal = false;
        // A path that leaves the component ends at no predecessor of it.
        if (f.endIn != ~uint64_t{0} || f.curVal + w + d.cap[sx] <= best)
          continue;
        const long long need = best == kNone ? kNone : best - f.curVal - w;
        if (d.known[sx] != 0) {
          if (d.best[sx] > need)
            best = f.curVal + w + d.best[sx];
        } else if (d.cap[sx] > need) {
          openSearch(G, x, need);  // moves the frames: f is not used again
        }
        continue;
      }
      collectSteps(G, f, best);
    }
    bool opened = false;
    while (!opened && f.i < f.end) {
      const PathData::Step step = d.steps[f.i++];
      if (step.reach > best)  // once opened, f is not used again
        opened = openValue(G, step.to, step.val, best, step.endIn,
                           f.pathPred | predsOf(d, static_cast<size_t>(step.to)));
    }
    if (opened)
      continue;
    d.steps.resize(f.lo);
    if (f.terminal && f.curVal > best)
      best = f.curVal;
    leave(d, su);
    d.valueFrames.pop_back();
  }
}

// Computes, sinks first, the best value from every vertex of each component
// of at most kSmall vertices all of whose successor components are settled
// the same way. On a long chain of small components the values are then at
// hand, instead of searches nested one in another as deep as the chain.
constexpr int kSmall = 8;

void settleSmall(Graph G) {
  PathData &d = G->paths;
  if (d.settled)
    return;
  const Successors &adj = G->succ;
  const size_t count = d.first.size() - 1;
  std::vector<unsigned char> settled(count, 0);
  for (size_t c = 0; c < count; c++) {
    const int lo = d.first[c], hi = d.first[c + 1];
    if (hi - lo > kSmall)
      continue;
    bool ready = true;
    for (int i = lo; i < hi && ready; i++) {
      const size_t x = static_cast<size_t>(d.members[static_cast<size_t>(i)]);
      for (int k = adj.start[x]; k < adj.start[x + 1] && ready; k++) {
        const size_t cy =
            static_cast<size_t>(d.comp[static_cast<size_t>(adj.to[static_cast<size_t>(k)])]);
        ready = cy == c || settled[cy] != 0;
      }
    }
    if (!ready)
      continue;
    for (int i = lo; i < hi; i++)
      beats(G, d.members[static_cast<size_t>(i)], kNone);
    settled[c] = 1;
  }
  d.settled = true;
}

}  // namespace graphimpl
