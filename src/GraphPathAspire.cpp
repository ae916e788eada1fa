// Value search from above: the best value of a maximal path from the start
// of the first-path search, found by asking for values just under a bound
// on it first.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

using T = PathTuning;

// Whether component c's steps average at most kFloorDensest a vertex.
bool sparseComponent(const PathData &d, size_t c) {
  const size_t size = static_cast<size_t>(d.prep.first[c + 1] - d.prep.first[c]);
  return componentSteps(d, c) <= static_cast<size_t>(T::kFloorDensest) * size;
}

// A bound on the best maximal path from `src`, by the extension bound at
// the root and the exact assignment tried whatever its gate says; LLONG_MAX
// when the assignment is not tried there (values beyond kArbRange), or when
// no path beats `floor`. No vertex is taken as one the path must visit
// (PathMarks::mustVisit), which only loosens the bound.
long long rootBound(Graph G, int src, long long floor, bool tune) {
  PathData &d = G->paths;
  const size_t s = static_cast<size_t>(src);
  const long long wt = G->tab[s].wt;
  d.marks.mustVisit[static_cast<size_t>(d.prep.comp[s])] = 0;
  enter(d, s);
  const GateMode was = gateModes.assignment;
  // In the mask search (only where tests force the search from above), its
  // own exact assignment, forced on.
  const bool mask = d.lists.bit[s] != 0;
  if (mask)
    gateModes.assignment = GateMode::kAlwaysOn;
  long long bound = extensionBound(G, src, floor - wt);
  gateModes.assignment = was;
  if (!mask && bound > floor - wt) {
    // The region extensionBound built is still marked: its best step out.
    long long exitBest = kNoExit;
    for (const int x : d.region.region)
      exitBest = std::max(exitBest, d.region.exitMax[static_cast<size_t>(x)]);
    gateModes.assignment = GateMode::kAlwaysOn;
    long long exact = assignmentBoundRegion(G, src, floor - wt, exitBest);
    // Far over the floor, in a sparse component, the cycle penalties are
    // tuned for this root, while their gate lets them.
    const size_t c = static_cast<size_t>(d.prep.comp[s]);
    if (tune && exact != LLONG_MAX && exact > floor - wt + T::kPenaltyGap &&
        penaltyMode == GateMode::kMeasured && sparseComponent(d, c) && penaltySized(d, c) &&
        d.throttles.penalty.admit(T::kPenaltyGate, GateMode::kMeasured)) {
      if (tunePenalties(G, src) >= T::kPenaltyGain)
        d.throttles.penalty.cut();
      exact = std::min(exact, assignmentBoundRegion(G, src, floor - wt, exitBest));
    }
    gateModes.assignment = was;
    bound = exact == LLONG_MAX ? LLONG_MAX : std::min(bound, exact);
  } else if (!mask) {
    bound = LLONG_MAX;
  }
  leave(d, s);
  return bound == LLONG_MAX ? LLONG_MAX : std::min(bound, d.prep.ubFrom[s] - wt) + wt;
}

// Whether to search from above: where the exact assignment bounds the
// root, in components of the sizes it is solved for (assignSized) not marked
// for the run bound (which leaves the assignment out, see triedInComponent); with
// a looser bound, each floor not beaten would cost a search of its own.
// And not in the mask search's components, where the floors not beaten
// cost more than the search from below spends finding the value: ladder
// (bench/path_families) 55 seeds 1 and 2 took 0.23 and 1.54 s from below,
// 0.45 and 3.27 s from above, bigrid 56 6.4 and 1.5 s against 7.8 and
// 1.9 s (tournament 60 went the other way, 1.53 and 0.26 s against 0.16
// and 0.11 s). Nor where a step gains or loses more than kAboveGain, so
// that floors one unit apart reach next to nothing.
// Forced on, everywhere.
bool fromAbove(const PathData &d, size_t s) {
  if (fromAboveMode != GateMode::kMeasured)
    return fromAboveMode == GateMode::kAlwaysOn;
  const size_t c = static_cast<size_t>(d.prep.comp[s]);
  const size_t size = static_cast<size_t>(d.prep.first[c + 1] - d.prep.first[c]);
  const std::vector<int> &spent = d.throttles.aboveSpent;
  if (size <= static_cast<size_t>(kMaskMax) || d.lists.runComponent[c] != 0 ||
      !assignSized(size, size <= T::kAssignLargest ? 0 : componentSteps(d, c)) ||
      std::find(spent.begin(), spent.end(), static_cast<int>(c)) != spent.end())
    return false;
  const StepLists &sl = d.lists;
  for (size_t i = static_cast<size_t>(d.prep.first[c]);
       i < static_cast<size_t>(d.prep.first[c + 1]); i++) {
    const size_t x = static_cast<size_t>(d.prep.members[i]);
    for (int k = sl.stepStart[x]; k < sl.stepStart[x + 1]; k++)
      if (std::abs(sl.stepGain[static_cast<size_t>(k)]) > T::kAboveGain)
        return false;
  }
  return true;
}

// beats for `src` against `floor` by floors just under `bound`, a bound on
// its best value (LLONG_MAX: none, searched from below), down by 1, 2, 3,
// ... (see beatsFromAbove): the same answer, the same values kept.
bool beatsBelow(Graph G, int src, long long floor, long long bound) {
  if (bound == LLONG_MAX ||
      (fromAboveMode == GateMode::kMeasured && bound - floor <= T::kAboveSpan))
    return beats(G, src, floor);
  long long step = 1;
  long long f = bound - 1;
  for (; f > floor && step <= T::kAboveRounds; f -= step) {
    if (beats(G, src, f))
      return true;
    step++;
  }
  if (f > floor) {  // out of floors: see PathThrottles::aboveSpent
    PathData &d = G->paths;
    d.throttles.aboveSpent.push_back(d.prep.comp[static_cast<size_t>(src)]);
  }
  return beats(G, src, floor);
}

// A bound on the best maximal path from x, alone in its component, from
// what is known of the vertices it steps to: a maximal path from x steps to
// one of them (it has one) and goes on as a maximal path from there alone.
// LLONG_MAX unless x has a step and each vertex it steps to is `tight`.
long long loneBound(Graph G, size_t x, const std::vector<unsigned char> &tight) {
  const PathData &d = G->paths;
  const StepLists &s = d.lists;
  long long bound = kLowest;
  for (int k = s.exitStart[x]; k < s.exitStart[x + 1]; k++) {
    const size_t t = static_cast<size_t>(s.exitTo[static_cast<size_t>(k)]);
    if (tight[t] == 0)
      return LLONG_MAX;
    const long long at = d.values.known[t] != 0 ? d.values.best[t] : d.values.cap[t];
    bound = std::max(bound, s.exitW[static_cast<size_t>(k)] + at);
  }
  return bound == kLowest ? LLONG_MAX : G->tab[x].wt + bound;
}

// A start of bestOverStarts, by its bound.
struct Start {
  long long bound;
  int v;
  bool loose;
};

// Lists every start in `order` (entry v for start v) with its bound: the
// root's bound (rootBound, kept as its cap) where the search from above
// applies, its value or cap otherwise; marks `tight` the starts with a
// known value or the root's bound. Returns whether some start has the
// root's bound.
bool rootBoundStarts(Graph G, std::vector<Start> &order, std::vector<unsigned char> &tight) {
  PathData &d = G->paths;
  const size_t n = static_cast<size_t>(G->V);
  bool bounded = false;
  std::vector<signed char> sparse(d.prep.first.size(), -1);  // by component: -1 not yet counted
  for (size_t v = 0; v < n; v++) {
    long long b = d.values.known[v] != 0 ? d.values.best[v] : d.values.cap[v];
    bool loose = true;
    tight[v] = d.values.known[v];
    const size_t c = static_cast<size_t>(d.prep.comp[v]);
    if (sparse[c] < 0)
      sparse[c] = static_cast<signed char>(sparseComponent(d, c) ? 1 : 0);
    // A start alone in its component takes loneBound instead (below).
    const bool alone = d.prep.first[c + 1] - d.prep.first[c] == 1;
    if (d.values.known[v] == 0 && b > 0 && sparse[c] != 0 && !alone && fromAbove(d, v)) {
      const long long root = rootBound(G, static_cast<int>(v), 0, false);
      if (root != LLONG_MAX) {
        b = std::min(b, root);
        d.values.cap[v] = b;
        loose = false;
        bounded = true;
        tight[v] = 1;
      }
    }
    order.push_back({b, static_cast<int>(v), loose});
  }
  return bounded;
}

// Bounds the starts alone in their component by loneBound (on sparse-skewed
// (path_families), the vertices no edge enters, which often start the best
// path), by component, sinks first, so that one that steps to another is
// bounded after it; marks them `lone` and `tight`. order[x] is start x's.
// They stay among the loose starts, after those with the root's bound:
// sorted among those, sparse (path_gen) 250 seed 4 took 29.1 s against
// 2.9 s, sparse-skewed 240 seed 2 9.6 s against 2.3 s (its seed 5 and 290
// seed 1 the other way, 7.0 and 5.7 s against 8.4 and 8.3 s): the search
// from below of a start outside the large component gets no cycle
// penalties there.
void boundLoneStarts(Graph G, std::vector<Start> &order, std::vector<unsigned char> &tight,
                     std::vector<unsigned char> &lone) {
  PathData &d = G->paths;
  for (size_t c = 0; c + 1 < d.prep.first.size(); c++) {
    const size_t x = static_cast<size_t>(d.prep.members[static_cast<size_t>(d.prep.first[c])]);
    if (d.prep.first[c + 1] - d.prep.first[c] != 1 || tight[x] != 0 || order[x].bound <= 0)
      continue;
    const long long b = loneBound(G, x, tight);
    if (b == LLONG_MAX)
      continue;
    order[x].bound = d.values.cap[x] = std::min(order[x].bound, b);
    tight[x] = lone[x] = 1;
  }
}

// beats for a start bounded by loneBound, by floors under that bound (as
// they are now).
bool beatsLone(Graph G, size_t x, long long floor, const std::vector<unsigned char> &tight) {
  const PathValues &v = G->paths.values;
  const int src = static_cast<int>(x);
  if (v.known[x] != 0 || v.cap[x] <= floor)
    return beats(G, src, floor);
  return beatsBelow(G, src, floor, std::min(v.cap[x], loneBound(G, x, tight)));
}

// On the sparse family (bench/path_gen) the value search spent most of its
// nodes raising its best towards the value: from vertex 0 of sparse 200
// seed 1, best 597, it opened 446,680 nodes against floor 0, 173,927
// against 590, 4,652 against 603 and 2,887 against 604 (which no path
// beats; bench/path_trace). A search against a floor just under the bound
// that no path beats costs about what the proof costs, so floors are tried
// from the root's bound down, until one is beaten: the search against it
// then finds the best value exactly. Each floor not beaten lowers the
// start's cap (see SEARCHclose), which the next search reads. The floors go
// down by 1, 2, 3, ... below the bound, at most kAboveRounds of them,
// and only where the bound is more than kAboveSpan over the value to beat. Whole path report
// (bench/path_trace, one core): sparse 200 seed 1 took 16.8-17.9 s from floor 0 as before; by
// floors in steps of 1, 21.9 s; of 2, 13.7 s; of 3, 12.5 s; of 5, 11.6 s; of 8, 14.0 s; doubling
// steps, 13.1 s; steps 1, 2, 3, ..., 11.6 s. Seed 5: 19.8 s before; steps of 5, 9.3 s; of 8, 9.3 s;
// doubling, 12.7 s; steps 1, 2, 3, ..., 10.5 s.
// Where a start's best value is found more than kAboveReach under its
// root's bound, the floors reach nowhere near its component's values:
// its component's starts are searched from below from then on (and the
// floor over all starts leaves them to the report's searches). ladder
// (path_families) 250 seed 1, whose root bounds are 40 % over the best
// value, took 10.3 s trying the floors at every start, 4.7 s so.
bool searchFromAbove(Graph G, int src, long long floor) {
  PathData &d = G->paths;
  const size_t s = static_cast<size_t>(src);
  unsigned char &loose = d.lists.looseRoot[static_cast<size_t>(d.prep.comp[s])];
  if (floor == kNoLimit || d.values.known[s] != 0 || d.values.cap[s] <= floor || loose != 0 ||
      !fromAbove(d, s))
    return beats(G, src, floor);
  const long long bound = rootBound(G, src, floor, true);
  const bool beaten = beatsBelow(G, src, floor, bound);
  if (beaten && fromAboveMode == GateMode::kMeasured && bound != LLONG_MAX &&
      bound - d.values.best[s] > T::kAboveReach)
    loose = 1;
  return beaten;
}

}  // namespace

// The cycle penalties tuned at the root (see rootBound) are dropped once its
// searches are over: tuned for one root, they may loosen the bound at the
// others'.
bool beatsFromAbove(Graph G, int src, long long floor) {
  const bool won = searchFromAbove(G, src, floor);
  penaltiesDrop(G->paths);
  return won;
}

// The report's searches met each raise of the best value one start at a
// time, in index order: on sparse (path_gen) 170 seed 2 the best rose from
// 547 to 570 over 14 starts, each search finding a value one or two above
// the last one and showing that nothing beats it, nearly a whole proof
// each (18.7 s of 23 s before the best reached 563). The root's bounds are
// tight there (561 from vertex 0, whose best is 547; 577 at most), so the
// starts are searched here in order of their bounds, highest first, each
// against the best found so far, until no start's bound is above it. Only
// in components whose steps average at most kFloorDensest a vertex.
long long bestOverStarts(Graph G) {
  PathData &d = G->paths;
  const size_t n = static_cast<size_t>(G->V);
  // By bound: first the starts with the root's bound, then the others (by
  // their caps, which the component chain sets, looser).
  std::vector<Start> order;
  std::vector<unsigned char> tight(n, 0);  // known, or bounded by the root's bound or loneBound
  if (!rootBoundStarts(G, order, tight))
    return kNoLimit;
  std::vector<unsigned char> lone(n, 0);
  boundLoneStarts(G, order, tight, lone);
  std::sort(order.begin(), order.end(), [](const Start &a, const Start &b) {
    if (a.loose != b.loose)
      return b.loose;
    return a.bound != b.bound ? a.bound > b.bound : a.v < b.v;
  });
  // The best value, and its lowest start (-1: none above 0 yet): a start
  // below it is searched for a path worth as much, one above it for more.
  long long top = 0;
  int holder = -1;
  for (const auto &[bound, v, loose] : order) {
    const long long floor = v < holder ? top - 1 : top;
    if (bound <= floor)
      continue;
    const size_t sv = static_cast<size_t>(v);
    // A component whose root bounds are loose is left to the report's
    // searches, from below (see beatsFromAbove).
    if (d.lists.looseRoot[static_cast<size_t>(d.prep.comp[sv])] != 0)
      continue;
    if (lone[sv] != 0 ? beatsLone(G, sv, floor, tight) : beatsFromAbove(G, v, floor)) {
      top = d.values.best[sv];
      holder = v;
    }
    // Out of floors (see PathThrottles::aboveSpent): the starts' bounds are
    // far above their values, and the order they give is worth nothing; the
    // report's searches go on as without a floor, with the values found.
    if (!d.throttles.aboveSpent.empty())
      return kNoLimit;
  }
  return holder < 0 ? kNoLimit : top;
}

}  // namespace graphimpl
