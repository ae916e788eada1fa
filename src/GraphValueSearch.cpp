// Value search: the best value of a maximal path from a vertex, by branch and
// bound, children in order of promise, on a stack of its own.
#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdint>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

// If x has an edge to t, a maximal path P from t that avoids x gives the
// maximal path x, P, worth tab[x].wt + w + val(P) and at most cap[x]; so
// when cap[x] - tab[x].wt - w is at most `floor`, P does not beat it. Once
// earlier searches have lowered the caps, this holds for many predecessors
// of a start vertex, and a branch that can no longer reach one of them is
// cut. Each search sets its component's entry of PathMarks::mustVisit on
// entry; searches in one component never nest.
uint64_t mustVisit(const PathData &d, const Vertex *tab, int t, long long floor) {
  const StepLists &s = d.lists;
  const size_t st = static_cast<size_t>(t);
  if (s.bit[st] == 0 || floor == kNoLimit)
    return 0;
  const size_t base = static_cast<size_t>(d.prep.first[static_cast<size_t>(d.prep.comp[st])]);
  const int *mem = d.prep.members.data() + base;
  const size_t p = base + static_cast<size_t>(std::countr_zero(s.bit[st]));
  uint64_t must = 0;
  for (int i = s.inStart[p]; i < s.inStart[p + 1]; i++) {
    const size_t x = static_cast<size_t>(mem[s.inFrom[static_cast<size_t>(i)]]);
    if (d.values.cap[x] - tab[x].wt - s.inW[static_cast<size_t>(i)] <= floor)
      must |= s.bit[x];
  }
  return must;
}

uint64_t predsOf(const PathData &d, size_t v) {
  const StepLists &s = d.lists;
  if (s.bit[v] == 0)
    return 0;
  return s.predMask[static_cast<size_t>(d.prep.first[static_cast<size_t>(d.prep.comp[v])]) +
                    static_cast<size_t>(std::countr_zero(s.bit[v]))];
}

// A maximal path P = A, B with B from t whose last vertex has no edge into
// A has B maximal from t, so P is worth at most v - wt(t) + cap[t]; when
// that is at most `floor`, only a path ending at a predecessor of A can beat
// it. Deeper steps only add vertices to A, so the first such restriction on
// the path is the tightest.
uint64_t endAfterStep(Graph G, size_t t, long long v, long long floor, uint64_t endIn,
                      uint64_t pathPred) {
  const PathData &d = G->paths;
  if (endIn == ~uint64_t{0} && d.lists.bit[t] != 0 && floor != kNoLimit &&
      v - G->tab[t].wt + d.values.cap[t] <= floor)
    return pathPred;
  return endIn;
}

size_t openNode(Graph G, int u, long long limit, uint64_t endIn, const int *to, size_t count) {
  PathData &d = G->paths;
  const size_t su = static_cast<size_t>(u);
  assert(d.marks.visited[su] == 0);
  d.throttles.measure = 0;
  d.caps.follow = -1;
  d.throttles.work += 1;
  d.throttles.nodes++;
  d.memo.cur.u = -1;
  if (d.prep.ubFrom[su] - G->tab[su].wt <= limit)
    return SIZE_MAX;
  enter(d, su);
  if (!oneWayOn(G, u)) {
    const long long bound = extensionBound(G, u, limit, endIn);
    if (bound <= limit) {
      // Where the path must end in endIn, the bound holds for the extensions
      // that end there; the others add at most `limit` (see endAfterStep),
      // which is what holds for every path with this end and region.
      memoCut(d, endIn == ~uint64_t{0} ? bound : limit);
      leave(d, su);
      return SIZE_MAX;
    }
  }
  memoOpen(d);
  // The bounds just found for the children, before any search overwrites them.
  const size_t base = d.caps.stack.size();
  for (size_t i = 0; i < count; i++)
    d.caps.stack.push_back(d.caps.at[static_cast<size_t>(to[i])]);
  return base;
}

namespace {

// What a path worth `curVal` must still add to beat `best` (kNoLimit: anything).
long long limitOver(long long best, long long curVal) {
  return best == kNoLimit ? kNoLimit : best - curVal;
}

// Opens a level of the value search for the path extended to `u`, worth
// `curVal`, unless no extension of it can beat `best` (see openNode), and
// pushes its frame. Returns whether it did.
bool openValue(Graph G, int u, long long curVal, long long best, uint64_t endIn,
               uint64_t pathPred) {
  PathData &d = G->paths;
  const size_t su = static_cast<size_t>(u);
  const StepLists &s = d.lists;
  const size_t lo = static_cast<size_t>(s.stepStart[su]);
  d.throttles.canMeasure = d.throttles.measuring == SIZE_MAX;
  const size_t base = openNode(G, u, limitOver(best, curVal), endIn, s.stepTo.data() + lo,
                               static_cast<size_t>(s.stepStart[su + 1]) - lo);
  d.throttles.canMeasure = false;
  if (base == SIZE_MAX)
    return false;
  if (d.throttles.measure > 0)
    d.throttles.measuring = d.valueSearch.frames.size();
  d.valueSearch.frames.push_back({curVal, endIn, pathPred, base, 0, 0, ValueSearch::kExits,
                                  d.throttles.work, u, s.exitStart[su], d.throttles.band,
                                  d.caps.follow, true, d.throttles.measure});
  return true;
}

// Makes the record of a search for a maximal path from `t` alone worth
// more than `floor` (see beats), above the searches already on the stack,
// and opens its first level; SEARCHclose releases the record.
void SEARCHopen(Graph G, int t, long long floor) {
  PathData &d = G->paths;
  const size_t st = static_cast<size_t>(t);
  d.marks.mustVisit[static_cast<size_t>(d.prep.comp[st])] = mustVisit(d, G->tab, t, floor);
  d.valueSearch.searches.push_back({floor, floor, d.valueSearch.frames.size(), t});
  openValue(G, t, G->tab[st].wt, floor, ~uint64_t{0}, predsOf(d, st));
}

// Collects the steps onwards of frame `fi`'s vertex that may still beat
// `best`, by their bounds, highest first (then the exact assignment's own
// successor, then by promise), so that the best value is met early and cuts
// more of the rest; the bounds kept for them are then released. Where the
// root's bound is the best value (complete (path_gen) 128 seed 4), equal
// bounds are everywhere: by promise alone the report took 11.3 s (179,993
// nodes), with the assignment's successor first 0.40 s (823).
void collectSteps(Graph G, size_t fi, long long best) {
  PathData &d = G->paths;
  const StepLists &s = d.lists;
  ValueSearch &vs = d.valueSearch;
  ValueSearch::Frame &f = vs.frames[fi];  // nothing is pushed on the frames here
  const size_t su = static_cast<size_t>(f.u);
  const size_t lo = vs.steps.size();
  for (int k = s.stepStart[su]; k < s.stepStart[su + 1]; k++) {
    const size_t t = static_cast<size_t>(s.stepTo[static_cast<size_t>(k)]);
    if (d.marks.visited[t] != 0)
      continue;
    f.terminal = false;
    const long long v = f.curVal + s.stepGain[static_cast<size_t>(k)];
    const long long r = v + d.caps.stack[f.capBase + static_cast<size_t>(k - s.stepStart[su])];
    if (r <= best)
      continue;
    const ValueSearch::Step step{static_cast<int>(t), v, r,
                                 endAfterStep(G, t, v, best, f.endIn, f.pathPred)};
    size_t at = vs.steps.size();
    vs.steps.push_back(step);
    // Among equal bounds, the assignment's own successor first.
    const bool follow = static_cast<int>(t) == f.follow;
    for (; at > lo && (vs.steps[at - 1].reach < r || (follow && vs.steps[at - 1].reach == r)); at--)
      vs.steps[at] = vs.steps[at - 1];
    vs.steps[at] = step;
  }
  d.caps.stack.resize(f.capBase);
  f.lo = f.i = lo;
  f.end = vs.steps.size();
}

// The cut measured (see CostGate) has taken its budget: what was done below
// it is counted, and the frames from the top of the stack down to its own
// come off, as the cut would have left them. Nothing there can beat the
// search's best: the bound showed it when it cut, and the best only rises.
// REQUIRES: the measured frame in the innermost search.
void dropMeasured(PathData &d) {
  ValueSearch &vs = d.valueSearch;
  const size_t m = d.throttles.measuring;
  const ValueSearch::Frame &mf = vs.frames[m];
  d.throttles.arborescence[static_cast<size_t>(mf.band)].measured(d.throttles.work - mf.work);
  d.throttles.measuring = SIZE_MAX;
  for (size_t n = vs.frames.size() - m; n > 0; n--) {
    const ValueSearch::Frame &f = vs.frames.back();
    if (f.i == ValueSearch::kExits)
      d.caps.stack.resize(f.capBase);
    else
      vs.steps.resize(f.lo);
    leave(d, static_cast<size_t>(f.u));
    memoClose(d, LLONG_MAX);  // not every extension was looked at
    vs.frames.pop_back();
  }
}

// Ends the innermost search: keeps its answer for its vertex (a value found
// is exact, since no branch was cut below it; a floor not beaten lowers its
// cap) and returns whether it beat its floor.
bool SEARCHclose(PathData &d) {
  const ValueSearch::Search s = d.valueSearch.searches.back();
  d.valueSearch.searches.pop_back();
  const size_t st = static_cast<size_t>(s.t);
  PathValues &v = d.values;
  if (s.best > s.floor) {
    v.best[st] = v.cap[st] = s.best;
    v.known[st] = 1;
    return true;
  }
  v.cap[st] = s.floor;
  return false;
}

}  // namespace

// Each answer is kept (see SEARCHclose).
//
// The search raises its best to the value of any better maximal path, one
// frame per vertex of the path, on its own stack rather than the thread's,
// so that a path as long as the graph needs no deep recursion. The path
// stays inside its start's component; a step into another component counts
// as the best path from the vertex it enters, found by a search of its own
// pushed on the same stack, which the step waits for. In a mask component,
// such a path must end at a vertex of the frame's `endIn` (see
// endAfterStep), and `pathPred` holds the predecessors of the path's
// vertices. Frames are held by index: opening a search or a level pushes on
// the stack and may move it.
// One loop over the frames of every nested search, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
bool beats(Graph G, int t, long long floor) {
  PathData &d = G->paths;
  assert(d.stage >= PathStage::kStepsBuilt);
  const StepLists &s = d.lists;
  PathValues &val = d.values;
  ValueSearch &vs = d.valueSearch;
  const size_t st = static_cast<size_t>(t);
  if (val.known[st] != 0)
    return val.best[st] > floor;
  if (val.cap[st] <= floor)
    return false;
  SEARCHopen(G, t, floor);
  for (;;) {
    assert(!vs.searches.empty() && vs.frames.size() >= vs.searches.back().frames);
    if (vs.frames.size() == vs.searches.back().frames) {
      // The innermost search is over; the frame below it, if any, took the
      // step out of its component that started it.
      const int from = vs.searches.back().t;
      const bool won = SEARCHclose(d);
      if (vs.searches.empty())
        return won;
      const ValueSearch::Frame &p = vs.frames.back();
      if (won)
        vs.searches.back().best =
            p.curVal + s.exitW[static_cast<size_t>(p.k - 1)] + val.best[static_cast<size_t>(from)];
      continue;
    }
    const size_t m = d.throttles.measuring;
    if (m != SIZE_MAX && vs.searches.back().frames <= m &&
        d.throttles.work - vs.frames[m].work > vs.frames[m].measure) {
      dropMeasured(d);
      continue;
    }
    const size_t fi = vs.frames.size() - 1;
    const size_t su = static_cast<size_t>(vs.frames[fi].u);
    if (vs.frames[fi].i == ValueSearch::kExits && vs.frames[fi].k < s.exitStart[su + 1]) {
      // The next step out of the component: a best value known from there
      // may raise the search's best; otherwise a search for it is pushed,
      // which the step then waits for.
      int from = -1;
      long long floorAfter = 0;
      {
        ValueSearch::Frame &f = vs.frames[fi];
        long long &best = vs.searches.back().best;
        const size_t k = static_cast<size_t>(f.k++);
        const size_t sx = static_cast<size_t>(s.exitTo[k]);
        const long long w = s.exitW[k];
        f.terminal = false;
        // A path that leaves the component ends at no predecessor of it.
        if (f.endIn != ~uint64_t{0} || f.curVal + w + val.cap[sx] <= best)
          continue;
        floorAfter = best == kNoLimit ? kNoLimit : best - f.curVal - w;
        if (val.known[sx] != 0) {
          if (val.best[sx] > floorAfter)
            best = f.curVal + w + val.best[sx];
        } else if (val.cap[sx] > floorAfter) {
          from = static_cast<int>(sx);
        }
      }
      if (from >= 0)  // after the block: the push may move the frames and the searches
        SEARCHopen(G, from, floorAfter);
      continue;
    }
    long long &best = vs.searches.back().best;  // no search is pushed below
    if (vs.frames[fi].i == ValueSearch::kExits)
      collectSteps(G, fi, best);
    bool opened = false;
    while (!opened && vs.frames[fi].i < vs.frames[fi].end) {
      const ValueSearch::Step step = vs.steps[vs.frames[fi].i++];
      if (step.reach > best)
        opened = openValue(G, step.to, step.val, best, step.endIn,
                           vs.frames[fi].pathPred | predsOf(d, static_cast<size_t>(step.to)));
    }
    if (opened)
      continue;
    const ValueSearch::Frame &f = vs.frames[fi];
    assert(f.lo <= vs.steps.size());
    vs.steps.resize(f.lo);
    if (f.terminal && f.curVal > best)
      best = f.curVal;
    if (fi == d.throttles.measuring) {
      d.throttles.arborescence[static_cast<size_t>(f.band)].measured(d.throttles.work - f.work);
      d.throttles.measuring = SIZE_MAX;
    }
    leave(d, su);
    // Every extension was looked at or cut against the search's best.
    memoClose(d, best == kNoLimit ? LLONG_MAX : best - f.curVal);
    vs.frames.pop_back();
  }
}

// Computes, sinks first, the best value from every vertex of each component
// of at most PathTuning::kSettleLargest vertices all of whose successor
// components are settled the same way. On a long chain of small components
// the values are then at hand, instead of searches nested one in another as
// deep as the chain.
void settleSmall(Graph G) {
  PathData &d = G->paths;
  assert(d.stage >= PathStage::kStepsBuilt);
  if (d.stage == PathStage::kSettled)
    return;
  const PathPrep &p = d.prep;
  const Successors &adj = G->succ;
  const size_t count = p.first.size() - 1;
  std::vector<unsigned char> settled(count, 0);
  for (size_t c = 0; c < count; c++) {
    const int lo = p.first[c], hi = p.first[c + 1];
    if (hi - lo > PathTuning::kSettleLargest)
      continue;
    bool ready = true;
    for (int i = lo; i < hi && ready; i++) {
      const size_t x = static_cast<size_t>(p.members[static_cast<size_t>(i)]);
      for (int k = adj.start[x]; k < adj.start[x + 1] && ready; k++) {
        const size_t cy =
            static_cast<size_t>(p.comp[static_cast<size_t>(adj.to[static_cast<size_t>(k)])]);
        ready = cy == c || settled[cy] != 0;
      }
    }
    if (!ready)
      continue;
    for (int i = lo; i < hi; i++)
      beats(G, p.members[static_cast<size_t>(i)], kNoLimit);
    settled[c] = 1;
  }
  d.stage = PathStage::kSettled;
}

}  // namespace graphimpl
