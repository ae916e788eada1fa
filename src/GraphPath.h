// Private map of the path search (GRAPHlongestPath): its tuning, the state
// each part owns, and one section per part naming the file that holds it,
// with the contract of each function the other parts call. Included through
// GraphInternal.h, whose `graph` record holds a PathData.
//
// The search keeps exactly the path that the plain enumeration of every
// maximal simple path would keep (depth first, successors by increasing
// index, the first strictly best one), but skips what cannot matter:
//  - A path that leaves a strongly connected component never returns to it,
//    and nothing reachable from the vertex t it enters lies on the path. So
//    everything after t is a maximal path from t alone, explored in the same
//    order whatever came before: the value of the best one, best[t], is
//    computed once per graph and stands for the whole branch.
//  - Inside a component, a branch is cut when a bound on what any extension
//    could still add shows it cannot reach the value it has to reach.
//  - Two paths of a component (of more than 32 vertices) that end at the
//    same vertex with the same region (what is still reachable from there without the path)
//    have the same extensions: a bound one's branch showed holds for the
//    other's (the region memo).
//  - The best value is found first (the value search, children in order of
//    promise), then the first path in depth-first order worth exactly that
//    value (the first-path search); of a branch that can hold such a path,
//    the first one is the path the enumeration keeps.
//
// Words used for the techniques, here and in README.md: the extension sums
// (GraphBoundSums.cpp), the assignment cover and its forest of single ways
// in (GraphBoundCover.cpp), the piece chain (GraphBoundChain.cpp: the chain
// of strongly connected pieces of what the path can still reach), the
// arborescence bound (GraphBoundLagrange.cpp, over GraphArborescence.cpp),
// the line bound (GraphBoundLines.cpp: the extension as segments of lines
// of two-way edges joined by chords),
// and the component chain (ubFrom: the static bound along the chain of
// components, GraphPathPrep.cpp).
//
// Failure: functions that allocate throw std::bad_alloc when memory runs out.
#ifndef GRAPHREPORT_GRAPH_PATH_H_
#define GRAPHREPORT_GRAPH_PATH_H_

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Graph.h"

namespace graphimpl {

struct Vertex;
struct Successors;

// A cost of the assignment bound's matrix where there is no entry.
constexpr long long kAssignNone = LLONG_MAX;

// Values that stand for "none", all below every value the search compares
// with them, so that a maximum over them and real values takes the real one.
constexpr long long kNoLimit = LLONG_MIN;    // a limit below every bound: never cut
constexpr long long kNoExit = LLONG_MIN;     // no step leaves the component from there
constexpr long long kNoEdge = LLONG_MIN;     // no edge enters the vertex
constexpr long long kLowest = -(1LL << 62);  // below the value of every path
constexpr int kMaskMax = 64;  // largest component searched with bit masks: bits in a word

// ---------------------------------------------------------------------------
// Tuning: every number that sets how hard the search tries, in one place.
// None of them changes what is found, only how soon a branch is cut.

// How the "try while it cuts" gates decide (see Throttle). kMeasured is the
// program's; the others let a test reach every bound at every node, or none.
enum class GateMode { kMeasured, kAlwaysOn, kAlwaysOff };

// The rule of one "try while it cuts" gate: a bound is tried for its first
// `warmup` tries, then while at least one try in `rate` cuts, otherwise at
// every `sample`-th chance, so that its rate stays known. With `perChance`
// the count the rate and the sample read is of every chance, tried or not;
// otherwise it is of the tries, and the sample counts the refused chances.
struct GateRule {
  long long warmup, rate, sample;
  bool perChance;
};

struct PathTuning {
  // Components of at most this many vertices whose successor components are
  // settled get their best values sinks first, before any search, so that a
  // long chain of small components needs no searches nested as deep as the
  // chain (27363a1). No measurement of the size itself is recorded.
  static constexpr int kSettleLargest = 8;

  // Assignment cover, with its forest: one gate per band of how far the
  // cheaper bounds missed the cut, kCoverBands bands of 1/kCoverBands of
  // their bound, the last taking all the larger misses. Dense graphs, where
  // each vertex reaches all the others, pay less for covers that seldom cut
  // (6082e25); the band count and the warm-up have no recorded measurement.
  static constexpr int kCoverBands = 16;
  static constexpr GateRule kCoverGate{64, 8, 16, false};
  // The cover's first price of a vertex is kCoverShareNum / 2^kCoverShareShift
  // of its best step: of the shares tried, three quarters cut most in the
  // benchmark families once the forest fold uses the prices (f289304).
  static constexpr long long kCoverShareNum = 3;
  static constexpr int kCoverShareShift = 2;

  // Piece chain: on while it cuts at one node in six it is tried at; the
  // rate and warm-up have no recorded measurement.
  static constexpr GateRule kPieceGate{64, 6, 16, true};

  // Run bound, in the components marked for it (see markRunComponents): on
  // while one try in sixteen cuts, otherwise tried at every sixteenth
  // chance, so that where it seldom cuts its pass costs one node in
  // sixteen; on smallworld (path_families) 100 one try in seven cuts.
  // Counted by tries: counted by chances, a gate that has gone off can
  // never come back on, its cuts being those of one chance in sixteen. No
  // other rate is measured.
  static constexpr GateRule kRunGate{64, 16, 16, false};

  // Line bound, in the components of more than 64 vertices marked for the
  // run bound, in its place: on while one try in sixteen cuts, as the run
  // bound (no other rate measured; on smallworld (path_families) 120,
  // 15,594 of 38,136 tries cut before it gave child bounds). There it took
  // the search from 3,198,320 nodes to 104,936 and 1.145 s to 0.073 s
  // (bench/path_compare.sh, median of 3).
  static constexpr GateRule kLineGate{64, 16, 16, false};
  // Smallest component the line bound is tried in (marked for the run
  // bound), the mask search's included, where it goes before the run bound.
  // On smallworld (path_families), seeds 1-3, perf stat task-clock: 56
  // 15.1 -> 4.8 ms, 64 18.9 -> 6.6 ms (seed 1), 48 7.2 -> 4.2 ms (seed 3);
  // from 32 rather than 40 vertices: 36 seed 2 3.3 -> 2.9 ms; from 16: 20
  // seed 3 2.1 -> 2.3 ms.
  static constexpr int kLineMaskMin = 32;

  // Arborescence bound: tried, by band of region size (kArbBands bands of
  // powers of two), while what its cuts save pays for what its tries cost,
  // both counted in entries looked at (see CostGate): kArbMargin times the
  // work measured below its cuts against the work of its tries. Until
  // kArbMeasures of its cuts are measured, its cut rate decides as before
  // (kArbGate: on while one try in eight cuts, otherwise at every sixteenth
  // chance, fbf97cf); on positive (path_gen) 34, whose bands see one to three
  // measures, 0.04 s against 0.01 s when a single measure decided. Then it is
  // refused while it does not pay, but tried at every kArbSample-th refused
  // chance, so that its figures stay known. The cut rate alone kept it on where
  // a cut saved 3 to 20 nodes for a try of about 9 rounds: smallworld 90
  // took 10.6 s with it and 0.85 s without, deadends 64 8.9 s and 1.7 s.
  // The margin covers the measures cut short at kArbBudget times what a cut
  // costs: at margins 1, 2, 4 and 8, smallworld 90 took 1.0, 1.0, 1.3 and
  // 1.8 s, sparse (path_gen) 56 0.58, 0.11, 0.10 and 0.05 s (0.04 s under
  // the cut rate alone), hamchords 88 0.43, 0.30, 0.19 and 0.16 s (0.17 s).
  // Regions of more than 64 vertices take kArbMarginLarge: at 4, hamchords
  // 264 took 4.9 s (2.5 s under the cut rate alone), at 8 2.3 s, with
  // smallworld 112 at 12.9 and 13.3 s.
  // Weights are scaled by kArbScale so that the prices move in
  // small integer steps (1/64 units, 62aa5e4), kArbRounds rounds of price
  // steps a node, the prices carried to the next node (62aa5e4: 10 rounds;
  // d87cc88 had 5, and took sparse 56 from 11.5 s to 0.06 s), on regions of
  // at most kArbLargest vertices (c0c2956: sparse 76-90 in 0.08-1.0 s).
  // No comparison of other scales or region sizes is recorded.
  // Weights or limits beyond kArbRange are left to the other bounds, so that
  // the scaled sums, with prices at most kArbCap, stay in range.
  static constexpr int kArbBands = 12;
  static constexpr GateRule kArbGate{64, 8, 16, false};
  static constexpr long long kArbMeasures = 16;
  static constexpr long long kArbSample = 256;
  static constexpr long long kArbShadow = 32;  // one cut in this many is measured
  // Until kArbMeasures cuts are measured, one in kArbShadowEarly is, so that
  // a band's figures are known after 64 of its cuts rather than 512: on
  // geometric 40 (bench/path_families, seed 1) the whole run took 12.5 ms
  // against 5.5 ms, geometric 46 0.08 s against 0.02-0.06 s, ladder 44 0.17-0.21
  // s against 0.09-0.10 s, hamchords 88 0.20-0.30 s against 0.16-0.22 s;
  // ladder 55 went the other way, from 0.23-1.10 s to 0.27-1.85 s over seeds
  // 1 to 5 (its early measures, cut short at kArbBudget, see too little).
  static constexpr long long kArbShadowEarly = 4;
  static constexpr double kArbMargin = 4;
  static constexpr int kArbMarginBand = 6;  // bands above it (regions over 64) take the next
  static constexpr double kArbMarginLarge = 8;
  // The mask search's components take kArbMarginMask, since their other
  // bounds cost less a node (see GraphBoundAssignMask.cpp): at 2 against 4,
  // ladder (path_families) 55 seeds 1-5 took 0.08, 0.55, 0.06, 0.12, 0.08 s
  // against 0.11, 0.87, 0.06, 0.14, 0.11 s, ladder 60 seeds 2 and 5 1.06
  // and 1.06 s against 1.16 and 2.77 s, bigrid 49 seeds 1-3 0.60, 0.34,
  // 0.09 s against 0.64, 0.35, 0.10 s, geometric 69 seeds 1-3 0.26, 1.51,
  // 0.13 s against 0.26, 1.55, 0.16 s; at 8, ladder 55 seed 2 took 1.9 s.
  static constexpr double kArbMarginMask = 2;
  // What an entry costs, against an entry of a larger component's region
  // and edges in the extension sums (5 ns): an entry of the arborescence's
  // steps and levels 9 ns (smallworld 100: 3.3 s for 361 M, 1.7 s for
  // 331 M), a vertex of a mask region in the extension sums and the bounds
  // that follow them 39 ns (deadends 64: 1.7 s for 44 M).
  static constexpr double kArbEntryWork = 2;
  static constexpr int kMaskEntryWork = 8;
  static constexpr double kArbBudget = 4;  // times what a cut costs, the most a measure takes
  static constexpr long long kArbScale = 64;
  static constexpr int kArbRounds = 10;
  // A try stops once its rounds, from round kArbStallFrom (0 first), are too
  // slow to reach the limit at kArbStallPace times their pace (see stalls).
  static constexpr int kArbStallFrom = 1;
  static constexpr double kArbStallPace = 2;
  static constexpr size_t kArbLargest = 1024;
  static constexpr long long kArbRange = 1LL << 40;
  static constexpr long long kArbCap = kArbRange * kArbScale;  // largest price and price step

  // Exact assignment bound: tried, by band of region size (arbBand), while
  // one try in kAssignGate.rate cuts. Always on, sparse (path_gen) 110
  // seeds 1-3 took 1.74, 1.09 and 0.18 s, under this gate 1.63, 0.91 and
  // 0.15 s; rates 4 and 2 were mixed (bigrid 56 2.4 s at 8, 1.4 s at 4;
  // hamchords 264 1.0 s at 8, 1.2 s at 4; sparse 110 seed 2 0.8 s at 8,
  // 1.5 s at 2). Regions of at most kAssignLargest vertices: a cold solve
  // is cubic in the region (no size measured). Weights or limits beyond
  // kArbRange are left to the other bounds.
  static constexpr GateRule kAssignGate{64, 8, 16, false};
  static constexpr size_t kAssignLargest = 256;
  // And regions of up to kAssignLargestSparse vertices whose edges average
  // at most kAssignSparseDensest a vertex (assignSized): the one large
  // component of prefattach (path_families) passes 256 vertices at
  // N = 480, where seeds 3 and 4 took 6.0 and 9.0 s without the assignment
  // (nor the search from above, nor the floor) there, 0.44 and 0.64 s with
  // them; hamchords 312 seed 1 18.6 s and 5.3 s; sparse (path_gen) 290
  // seeds 2 and 4 over 10 s, 8.0 and 10.1 s; positive 300 15.3 s and 0.58 s;
  // sparse-skewed 290 seed 1 32.3 s and 4.5 s; equal 400 over 120 s and
  // 0.54 s.
  // At 512, prefattach 960 (components of 540 to 572 vertices) failed all
  // five seeds at 12 s; at 1,024 the worst took 2.3 s. Not denser regions:
  // path_gen complete 480 seed 1 took 0.73 s without, 2.1 s with.
  static constexpr size_t kAssignLargestSparse = 1024;
  static constexpr size_t kAssignSparseDensest = 8;
  // Solutions kept for the children, one per path length modulo this: at
  // most kAssignKept * kAssignLargest entries of each kind, whatever the
  // path's length (a record overwritten leaves a child a cold solve).
  static constexpr size_t kAssignKept = 1024;

  // The search from above (beatsFromAbove) tries at most this many floors
  // over the one to beat, down to kAboveRounds * (kAboveRounds + 1) / 2
  // under the root's bound; on sparse (path_gen) 200 the root's bound is
  // within 16 of the best value, at most 6 floors. No other count is
  // measured.
  static constexpr long long kAboveRounds = 24;
  // Nor in components where a step (an edge's weight and that of the
  // vertex it enters) is worth more than kAboveGain either way: extreme
  // (path_families) 80 seeds 1 and 2, weights near 2^31, took 0.30 and
  // 0.13 s from below, 0.40 and 0.29 s trying the floors (the root's bound
  // 595 to 3134 over the floor). Steps of path_gen are within 20.
  static constexpr long long kAboveGain = 1024;
  // Nor where the root's bound is within kAboveSpan of the value to beat:
  // there the floors not beaten cost more than the raising they save
  // (prefattach 390 seed 3 and 360 seed 5, most of whose starts beat no
  // floor, took 8.77 and 4.87 s trying the floors at every start, 5.92 and
  // 3.91 s with this span, 5.68 and 3.93 s never; sparse 200 seeds 1 and 5
  // 10.28 and 9.31 s, 9.94 and 8.82 s, 16.64 and 19.17 s; sparse 250 seed 1
  // 1.55, 2.36 and 13.36 s). 64 rather than 32 since the search from
  // above takes the larger sparse components (assignSized): hamchords 320
  // seed 2 11.2 -> 7.9 s, 312 seed 1 5.4 -> 4.8 s; the sizes above and
  // sparse 270 seed 5, prefattach 990 seed 1 as before (0.25, 0.20, 0.24,
  // 12.4, 0.29, 0.18 and 3.2 s).
  static constexpr long long kAboveSpan = 64;
  // How far under the root's bound the floors reach: where a start's best
  // value lies further down, its component is searched from below
  // (StepLists::looseRoot; ladder 250 seed 1 10.3 s trying the floors at
  // every start, 4.7 s so).
  static constexpr long long kAboveReach = kAboveRounds * (kAboveRounds + 1) / 2;
  // The starts are searched in order of the root's bound before the
  // report's searches (bestOverStarts) only from components whose steps
  // average at most kFloorDensest a vertex: complete (path_gen) 100, 120
  // seed 2 and 140 took 0.43, 0.54 and 0.89 s with it, 0.15, 0.23 and
  // 0.23 s without (tournament 60, 29 a vertex, the same); sparse 170
  // seed 2 (3 a vertex) 0.72 s against 22.7 s, prefattach 360 seed 5
  // 0.25 s against 0.45 s, hamchords 88 0.013 s against 0.031 s. No other
  // density is measured.
  static constexpr long long kFloorDensest = 8;

  // Subtour lookahead of the exact assignment bound (subtourBound): tried
  // wherever the assignment misses the cut and its optimum has a cycle of
  // at most kSubtourLongest edges (one augmenting path an edge), while one
  // try in kSubtourGate.rate cuts, on the kSubtourCycles shortest cycles.
  // Tried only where the assignment misses by at most 2, sparse (path_gen)
  // 180 seed 3 took 7.4 s (238,366 nodes), by at most 8 2.8 s, wherever
  // 0.45 s (19,155); sparse 250 seed 4 from vertex 35 against 740
  // (bench/path_trace) 34.1 s, 12.8 s and 3.9 s. Two cycles: sparse 200
  // seeds 1 and 5 1.7 and 3.6 s with one, 3.8 and 5.2 s with two, complete
  // 80 seed 4 0.96 and 0.21 s, sparse 250 seed 2 5.4 and 8.0 s; four: 250
  // seed 4 from vertex 35 5.5 s. The longest cycle (8 against 1000) and
  // the gate's rate (8 against always) changed nothing there.
  static constexpr size_t kSubtourLongest = 8;
  static constexpr size_t kSubtourCycles = 1;
  // Not in the mask search, whose own exact assignment (GraphBoundAssignMask.cpp)
  // starts from the parent's solution. Measured once each: the general
  // solver with the lookahead (where rows had at least 8 entries) took
  // 0.10 s on complete (path_gen) 48 seed 1 and 1.26 s on tournament
  // (bench/path_families) 75, the mask bound without it 0.16 s and
  // 1.63 s, the general solver alone 1.71 s and 2.64 s.
  static constexpr GateRule kSubtourGate{64, 8, 16, false};
  // Tight chain of the exact assignment bound (tightChainCuts): tried where
  // the optimum is at most kTightSlack over the limit. At slack 0, where
  // the root's bound is the best value, the first-path search of complete
  // (path_gen) 152 seed 3 from vertex 0 took over 30 s without it, 0.17 s
  // (716 nodes) with it, 168 seed 4 1.22 s (15,447 nodes) against 0.39 s
  // (809); trying it up to slack 3 opened the same nodes there. With the
  // forced steps (forcedSteps) the whole report of complete 184 seed 2 took
  // 0.30 s against 12.7 s, 188 seed 5 0.29 s against over 60 s.
  static constexpr long long kTightSlack = 0;
  // Region memo (RegionMemo): in components of at most kMemoLargest
  // vertices, kMemoSlots records, fewer where a region's key takes more
  // than kMemoWords / kMemoSlots words. On smallworld (path_families) 112,
  // with 194 k states recorded, 2^16, 2^18 and 2^20 records cut 128 k,
  // 130 k and 130 k nodes (2.06 M, 2.04 M and 2.04 M in all), in the same
  // time. No other component size is measured.
  static constexpr size_t kMemoLargest = 4096;
  // Mask components get it too, from kMemoSmallest vertices (no smaller size
  // measured), where they have at most kMemoMaskSteps steps a vertex: on
  // bigrid (path_families) 60 seed 2 it cut 1.52 M nodes (9.69 M -> 8.53 M,
  // 10.7 s -> 7.0 s), ladder 64 seed 3 2.57 M -> 38 k nodes, geometric 50
  // seed 2 96 -> 67 ms; on tournament 60 seed 1 (about 30 steps a vertex)
  // it cut 24 nodes and took 37 ms against 36 ms.
  static constexpr size_t kMemoSmallest = 33;
  static constexpr size_t kMemoMaskSteps = 8;
  static constexpr size_t kMemoSlots = size_t{1} << 16;
  static constexpr size_t kMemoWords = size_t{1} << 20;
  // The records are made kMemoFirstSlots at a time at first, four times as
  // many whenever half are in use: complete (path_gen) 120, a search of
  // about a thousand nodes, took 2.5 MB more memory and 2 % more time with
  // all of them made at once.
  static constexpr size_t kMemoFirstSlots = size_t{1} << 10;
  // In the other components the memo is looked up while one lookup
  // in kMemoGate.rate finds a bound that cuts, otherwise at every sample-th
  // chance. On ladder (path_families) 66 seeds 2 and 5 it cut 26 k of 69 k
  // and 19 k of 50 k nodes (3.04 M and 3.14 M without it, 10.2 s and 9.8 s
  // against 0.10 s), on bigrid 66 seed 1 83 k of 540 k; where it never cuts
  // (complete (path_gen) 120, 152) its lookups cost about 1 %.
  static constexpr GateRule kMemoGate{1024, 32, 16, false};
  // Cycle penalties of the exact assignment bound (GraphBoundPenalty.cpp):
  // tuned afresh at the root of a search from above, in components whose
  // steps average at most kFloorDensest a vertex, where the bound with the
  // prices found so far is more than kPenaltyGap over the floor, by
  // kPenaltyRounds solves, each round's step aimed kPenaltyAim under the
  // lowest bound so far and shrunk by kPenaltyDecay; at most kPenaltySets
  // cycles priced. On sparse (path_gen) 250 seed 4, from vertex 197 against
  // 742 (bench/path_trace), the root's bound fell from 764 to 755 and the
  // search from 778,319 nodes (14.1 s) to 43,154 (0.99 s). Tuned at every
  // root, a few rounds at a time, the prices carried from root to root,
  // sparse 250 seed 3 took 0.37 s (0.09 s without), 270 seed 2 0.23 s
  // (0.09 s); complete (path_gen) 200, where they were tried, 0.35 s
  // against 0.33 s. Under that rule, aims of 10, 20, 40 and 80 (150 rounds
  // the first time, 30 after) took sparse 250 seed 4 5.5, 13.6, 4.1 and
  // 5.8 s, 270 seed 5 5.6, 2.6, 1.8 and 2.7 s. No other round count or gap
  // is measured.
  static constexpr int kPenaltyRounds = 60;
  static constexpr long long kPenaltyGap = 8;
  static constexpr long long kPenaltyAim = 40;
  static constexpr double kPenaltyDecay = 0.99;
  static constexpr size_t kPenaltySets = 256;
  // Tuned while one tuning in kPenaltyGate.rate lowers the root's bound by
  // kPenaltyGain or more, otherwise at every sample-th chance. Prices that
  // lower it by less than kPenaltyGain are not used: equal (path_families)
  // 112 (one tuning, 204 to 203) took 0.11 s with them, 0.03 s without.
  // Those that lower it by less than kPenaltyKept serve that root's searches
  // only (see beatsFromAbove): kept, sparse-skewed 128 seed 3 took 0.14 s
  // (0.10 s without penalties), 0.11 s so; not used, sparse 250 seed 2
  // 2.15 s (1.88 s without), 1.62 s so. Dropped after every root's
  // searches whatever they gained, sparse 250 seed 4 took over 20 s.
  static constexpr GateRule kPenaltyGate{4, 2, 16, false};
  static constexpr long long kPenaltyGain = 2;
  static constexpr long long kPenaltyKept = 4;
  // Nor in components of fewer than kPenaltySmallest vertices: sparse
  // (path_gen) 180 seed 3 took 0.09-0.10 s with them, 0.07-0.08 s without,
  // sparse-skewed (path_families) 128 seed 3 0.11 s and 0.10 s, and 144
  // seed 3, the one that gained, 0.24 s and 0.27 s.
  static constexpr int kPenaltySmallest = 192;
  // Smaller components get them too where at least kPenaltyTwoWayNum /
  // kPenaltyTwoWayDen of their steps have a step back, whose two-cycles the
  // assignment takes: geometric (path_families), about 70 % two-way, 80
  // seed 5 (71 vertices) took 14.5 s without them, 8.3 s with them, 75
  // seed 2 (65) 4.8 s and 0.89 s; sparse (path_gen), 1 to 5 % two-way,
  // 180 seed 3 0.08 s and 0.10 s.
  static constexpr size_t kPenaltyTwoWayNum = 1;
  static constexpr size_t kPenaltyTwoWayDen = 2;

  // Frontier values (GraphPathFrontier.cpp): the best value from every
  // start by a dynamic programme over the vertices in index order, where no
  // frontier has more than kFrontierWidest vertices, the graph at most
  // kFrontierLargest, and the layers hold at most kFrontierStates states in
  // all (about 40 bytes each while both passes run).
  static constexpr int kFrontierWidest = 7;
  static constexpr size_t kFrontierLargest = 4096;
  static constexpr size_t kFrontierStates = size_t{1} << 22;
  static constexpr long long kFrontierAfterNodes = 100000;
  // Its expected work, in search nodes, a vertex per 4^width (width: the
  // widest frontier): bigrid (path_families) 56, 7 wide, about 4.2 M states
  // in 1.1 s against 0.75 us a node.
  static constexpr double kFrontierWork = 1.6;
  // Tried once the searches have opened kFrontierSpent times that: the
  // programme takes 1.2 to 1.7 s on bigrid 56 to 63 (7 wide), where the
  // whole report took 0.2 to 7.1 s over seeds 1 to 5, and the node counts
  // follow the searches' time loosely (bigrid 63 seed 5: 1.5 M nodes in
  // 6.3 s, seed 2 1.9 M in 1.4 s); at 1, bigrid 60 seed 5 took 2.1 s
  // against 1.4 s, 63 seed 2 2.3 s against 1.4 s.
  static constexpr double kFrontierSpent = 3;
  // Where that is at most kFrontierEager, tried at once (the floor's search
  // or the first): ladder (path_families) 308 seeds 1-5, 2 wide, took 0.24
  // to 0.42 s against 2.8 to 8.2 s. At 2^17 the test suite's own graphs
  // (search_test and bounds_test, Release) took 5.5 and 2.9 s against 3.9
  // and 1.6 s without it, at 2^14 4.1 and 1.8 s, the ladders the same.
  static constexpr double kFrontierEager = 1 << 14;
  static constexpr size_t kFrontierSides = 4;
};

// The gates' mode; only tests set it to anything but kMeasured.
struct GateModes {
  GateMode cover = GateMode::kMeasured;
  GateMode pieces = GateMode::kMeasured;
  GateMode arborescence = GateMode::kMeasured;
  GateMode assignment = GateMode::kMeasured;
  // Measured: only in the components marked for it, and not in those the
  // line bound is tried in as measured.
  GateMode runs = GateMode::kMeasured;
  // The node with one way on leaves its bound to its child (see oneWayOn):
  // measured, only in the larger components marked for the run bound.
  GateMode oneWay = GateMode::kMeasured;
  // Above 0: every cut of the arborescence bound that may be measured is,
  // with this budget of work (see CostGate), whatever the mode.
  double arbMeasure = 0;
  // The bounds kept by region (see RegionMemo): measured, kept in every
  // component of kMemoSmallest to kMemoLargest vertices (in the mask
  // search, those with few steps a vertex, kMemoMaskSteps), always looked
  // up in those marked for the run bound, elsewhere as its gate
  // (kMemoGate) lets it.
  GateMode memo = GateMode::kMeasured;
  // The line bound (see lineBound): measured, only in the larger components
  // marked for the run bound, as its gate lets it; forced on, in every
  // larger component.
  GateMode lines = GateMode::kMeasured;
  // Frontier values (settleByFrontiers): measured, tried once the searches
  // have opened kFrontierAfterNodes nodes; always on, at the first search
  // (and the floor's); or never.
  GateMode frontier = GateMode::kMeasured;
};
inline GateModes gateModes;
// Whether the first-path search's start is searched from above (see
// beatsFromAbove): kMeasured where the exact assignment bounds the root;
// only tests force it.
inline GateMode fromAboveMode = GateMode::kMeasured;
// Whether the exact assignment bound looks past its cycles (see
// subtourBound): kMeasured by its gate; tests force it on or off.
inline GateMode subtourMode = GateMode::kMeasured;
// Whether the exact assignment bound looks for a chain through its tight
// entries (see tightChainCuts): kMeasured where its slack is at most
// kTightSlack; tests force it at every slack, or never.
inline GateMode tightMode = GateMode::kMeasured;
// Whether the exact assignment bound of the larger components prices the
// cycles it closed at the roots (see penalize): kMeasured at the roots of
// the searches from above, as PathTuning says; tests force it at every
// search's root, or never.
inline GateMode penaltyMode = GateMode::kMeasured;

// The counters of one "try while it cuts" gate, since the graph last changed.
class Throttle {
 public:
  // Whether to try the bound at this chance, by `rule` under `mode`; counts
  // the chance or the try as the rule says (under a forced mode, nothing).
  bool admit(const GateRule &rule, GateMode mode) {
    if (mode != GateMode::kMeasured)
      return mode == GateMode::kAlwaysOn;
    if (rule.perChance) {
      const long long n = tries_++;  // here every chance counts as a try
      return n < rule.warmup || rule.rate * cuts_ >= n || n % rule.sample == 0;
    }
    const long long n = tries_;
    if (n < rule.warmup || rule.rate * cuts_ >= n || refused_++ % rule.sample == 0) {
      tries_++;
      return true;
    }
    return false;
  }
  // Counts a try that cut.
  void cut() { cuts_++; }

 private:
  long long tries_ = 0, cuts_ = 0, refused_ = 0;
};

// The counters of a gate that weighs what a bound's cuts save against what
// its tries cost, both in the search's work (PathThrottles::work), since the
// graph last changed.
// What a cut saves is measured: one cut in kArbShadow (in kArbShadowEarly
// until kArbMeasures are measured) is not applied, the node is explored as
// if the bound had missed (which changes no value the search finds, only its
// work), and the work below it is counted, up to a
// budget of kArbBudget times what a cut costs, past which the rest of that
// branch is cut after all. The sizes of the subtrees explored would not do:
// where the bound cuts high up, the nodes left to explore are the small ones
// below, and it would look useless exactly where it is most useful.
class CostGate {
 public:
  // Whether to try the bound at this chance under `mode` (under a forced
  // mode, counts nothing), what its cuts save counted `margin` times.
  bool admit(GateMode mode, double margin) {
    if (mode != GateMode::kMeasured)
      return mode == GateMode::kAlwaysOn;
    // Until kArbMeasures cuts are measured, the cut rate decides (kArbGate).
    // Then: saved per try, cuts / tries times the work below a cut; spent
    // per try, the work of the tries / tries.
    const GateRule &rule = PathTuning::kArbGate;
    const bool measuredEnough = measured_ >= PathTuning::kArbMeasures;
    const bool pays = measuredEnough ? margin * static_cast<double>(cuts_) * saved_ >=
                                           spent_ * static_cast<double>(measured_)
                                     : rule.rate * cuts_ >= tries_;
    const long long sample = measuredEnough ? PathTuning::kArbSample : rule.sample;
    if (tries_ < rule.warmup || pays || refused_++ % sample == 0) {
      tries_++;
      return true;
    }
    return false;
  }
  // Counts a try of `work`, and whether it cut. When the cut is to be
  // measured instead (only under the measured mode, or GateModes::arbMeasure,
  // and while `canMeasure`), returns the budget of work for it; otherwise 0.
  double tried(double work, bool cut, GateMode mode, bool canMeasure) {
    spent_ += work;
    if (!cut)
      return 0;
    if (canMeasure && gateModes.arbMeasure > 0)
      return gateModes.arbMeasure;
    if (mode == GateMode::kMeasured && canMeasure && cuts_ >= nextMeasure_) {
      nextMeasure_ = cuts_ + (measured_ < PathTuning::kArbMeasures ? PathTuning::kArbShadowEarly
                                                                   : PathTuning::kArbShadow);
      const double perCut = spent_ / static_cast<double>(cuts_ > 0 ? cuts_ : 1);
      return PathTuning::kArbBudget * perCut + 1;
    }
    cuts_++;
    return 0;
  }
  // Counts a cut measured: `work` was done below it.
  void measured(double work) {
    measured_++;
    saved_ += work;
    cuts_++;
  }

 private:
  long long tries_ = 0, cuts_ = 0, refused_ = 0;
  long long measured_ = 0, nextMeasure_ = 0;
  double spent_ = 0, saved_ = 0;
};

// Whether the exact assignment bound is solved on a region (or a
// component) of `size` vertices with `arcs` edges out of them.
inline bool assignSized(size_t size, size_t arcs) {
  return size <= PathTuning::kAssignLargest || (size <= PathTuning::kAssignLargestSparse &&
                                                arcs <= PathTuning::kAssignSparseDensest * size);
}

// The band of CostGate of a region of `size` vertices: 0 for 1, then one
// band per power of two, the last taking all the larger ones.
inline int arbBand(size_t size) {
  int b = 0;
  while (b + 1 < PathTuning::kArbBands && (size_t{1} << b) < size)
    b++;
  return b;
}

// ---------------------------------------------------------------------------
// State, one record per part. Stages build on one another; the store calls
// pathsChanged when the edges change, which sends the search back to the
// first.
enum class PathStage {
  kNothing,     // nothing built for the current edges
  kPrepared,    // PathPrep and the caps of PathValues built (preparePaths)
  kStepsBuilt,  // the rest of PathValues, the visited marks, RegionScratch, StepLists and
                // the search's scratch built (buildSteps)
  kSettled,     // the small components' values settled (settleSmall)
};

// Components and static bounds (preparePaths).
struct PathPrep {
  std::vector<int> first, members;  // vertices by component: members[first[c]..first[c+1])
  std::vector<int> comp;            // component id; sinks first
  std::vector<long long> gain;      // largest positive gain of entering each vertex
  std::vector<long long> ubFrom;    // component chain: bound on any maximal path from each vertex
};

// What is known of the best maximal path from each vertex alone (preparePaths
// resets it, the value search fills it).
struct PathValues {
  std::vector<long long> best;       // value of the best maximal path from each vertex
  std::vector<unsigned char> known;  // `best` is computed
  std::vector<long long> cap;        // known bound on `best`: ubFrom, or lower
  // settleByFrontiers: its placement order and that order's widest
  // frontier (-1: not yet looked for), the searches it has seen, and
  // whether it has run, since the steps were built.
  std::vector<int> frontierOrder;
  int frontierWidth = -1;
  long long searches = 0;
  bool frontierTried = false;
};

// Per vertex, fixed for the graph (buildSteps): its successors in its own
// component by promise (weight of the step plus that of the vertex entered,
// highest first, then by index), and its edges out of the component by index.
// Components of at most kMaskMax vertices also get bit masks over their
// members (bit i: members[first[c] + i]): each vertex's own bit (0 in a
// larger component) and the bit of each step's end (stepBit, beside stepTo).
// The bounds read the rest by position in `members`, so that a bit b of
// component c is entry first[c] + b: each vertex's successors and
// predecessors in the component, its weight, and the edges into it from the
// component, heaviest first (the bit each comes from, its weight).
struct StepLists {
  std::vector<int> stepStart, stepTo;
  std::vector<long long> stepGain;
  std::vector<int> exitStart, exitTo, exitW;
  std::vector<uint64_t> bit, succMask, predMask;
  std::vector<unsigned char> stepBit;
  std::vector<long long> wtAt;
  std::vector<int> inStart;
  std::vector<unsigned char> inFrom;  // bit of the edge's start
  std::vector<int> inW;
  std::vector<long long> inGain;  // beside inW: the edge's weight plus that of the vertex it enters
  std::vector<size_t> pos;        // each vertex's position in `members`
  std::vector<unsigned char> runComponent;  // per component: the run bound is tried there
  // Per component: a start's best value was found far under its root's
  // bound, and its starts are searched from below (beatsFromAbove).
  std::vector<unsigned char> looseRoot;
};

// The current path of a search (enter, leave), and per component the
// vertices the search's path must still visit (see mustVisit).
struct PathMarks {
  std::vector<unsigned char> visited;
  std::vector<uint64_t> onPath;     // per mask component: the path's vertices
  std::vector<uint64_t> mustVisit;  // per mask component
  size_t length = 0;                // vertices on the path, in every component
};

// Scratch of the extension sums of a larger component: its region, u first,
// marked by `stamp`, with what the sums find for each region vertex.
struct RegionScratch {
  std::vector<unsigned> mark;  // region membership, by `stamp`
  unsigned stamp = 0;
  std::vector<long long> inMax;      // largest edge into each region vertex
  std::vector<long long> exitMax;    // best step out of the component from each region vertex
  std::vector<int> inCount;          // edges into each region vertex
  std::vector<unsigned char> moves;  // a region vertex has a step onwards
  std::vector<int> region;           // vertices of the current region
  size_t arcs = 0;                   // edges out of the region's vertices
  // Of the run bound, per region vertex: its first two neighbours (-1:
  // none), the vertices of the region or u with an edge into it and those
  // of R it has an edge to, how many it has (3: more than two), and the
  // weights of the edges from and to each (kNoEdge: none); in one record,
  // which the region's scan fills as it meets the edges.
  struct Links {
    int nb[2] = {-1, -1};
    int count = 0;
    long long in[2] = {kNoEdge, kNoEdge}, out[2] = {kNoEdge, kNoEdge};
  };
  std::vector<Links> links;
  std::vector<unsigned> runMark;  // the vertex's run is walked, by `stamp`
  std::vector<int> run;           // the run being walked
  // Of the run bound, for each step of u to a link t, the end of a run it
  // enters: what the path can add after t when it ends inside the run
  // (`stop`), and when it passes the run whole, less the bound of the whole
  // region (`pass`, kNoEdge: it cannot).
  struct LinkCap {
    long long stop, pass;
    int t;
  };
  std::vector<LinkCap> linkCaps;

  // x enters the region: no neighbours yet.
  void clearLinks(size_t x) { links[x] = Links{}; }
  // A new region holding `u` alone: a new stamp, so that every mark of an
  // earlier region reads as unset.
  void start(int u) {
    if (stamp == std::numeric_limits<unsigned>::max()) {
      std::fill(mark.begin(), mark.end(), 0u);
      std::fill(runMark.begin(), runMark.end(), 0u);
      stamp = 0;
    }
    stamp++;
    region.clear();
    region.push_back(u);
    mark[static_cast<size_t>(u)] = stamp;
  }
  // Records that x and z are neighbours, by the edge z -> x (`in`) or x -> z.
  void join(size_t x, int z, long long w, bool in) {
    Links &l = links[x];
    int slot = l.nb[0] == z ? 0 : 1;
    if (l.nb[slot] != z) {
      if (l.count >= 2) {
        l.count = 3;  // a third neighbour
        return;
      }
      slot = l.count++;
      l.nb[slot] = z;
    }
    long long &e = in ? l.in[slot] : l.out[slot];
    e = std::max(e, w);
  }
};

// Set by each bound that does not cut: for each successor t of the path's
// end in the region, a bound on what the path extended by that step can add
// after it (see childCaps). The searches keep those of each level on
// `stack` while they explore the children.
struct ChildCaps {
  std::vector<long long> at, stack;
  // The successor the path's end takes in the exact assignment's optimum
  // at the node last opened (-1: none, or not tried there).
  int follow = -1;
};

// Scratch of maxArborescence, kept between calls so that its vectors keep
// their room: the edges of each level of contraction, level 0 being the
// caller's graph.
struct Arborescence {
  struct Edge {
    long long w;
    int from, to;
    // Read through the levels' vectors, which cppcheck does not follow.
    // cppcheck-suppress unusedStructMember
    int back;  // the edge of the level below it stands for
  };
  struct Level {
    std::vector<Edge> edges;
    std::vector<int> in, comp;
    int cycles = 0;                // nodes in a cycle have the lowest comp ids: 0 .. cycles - 1
    std::vector<long long> rootW;  // the edge from the root into each node
    std::vector<int> rootArg;      // the node of the level below it stands for
    int n = 0, root = 0;
  };
  std::vector<Level> levels;
  std::vector<long long> w;      // the heaviest edge into each node of the current level
  std::vector<int> up;           // the node each node's heaviest edge comes from, -1 for the root's
  std::vector<int> mark;         // the walk that first met each node
  std::vector<uint64_t> active;  // by bit, the nodes with an edge in heavier than the root's
  std::vector<int> pick;  // the result: the edge of levels[0] into each node, -1 for the root's
  std::vector<int> next;  // pick of the level below, while expanding
  size_t used = 0;        // levels the last call went through
};

// Of the arborescence bound: its prices, by position in `members`, kept from
// one node to the next, the priced graph's steps and nodes, and the scratch
// of its arborescences.
struct ArbBoundScratch {
  std::vector<long long> lam, mu;
  Arborescence arb;
  struct Step {
    long long g;  // scaled worth of the step
    int from, to;
  };
  std::vector<Step> steps;
  // The price a step pays leaving each node, and the one it gets entering it.
  std::vector<long long> payOut, payIn;
  std::vector<int> out, in, node, slot;
};

// Of the exact assignment bound: the current problem, rows and columns
// 0 .. n - 1 (rows: the path's end, then R; column c stands for the vertex
// of row c + 1, the last column for the path's end, or its step out of the
// component). Row i's entries are [start[i], start[i + 1]) of col and cost
// (the worth negated), and, where leftOff[i], its own column at cost 0.
// Then the duals and the matching, the shortest-path scratch, and per
// length of the path (modulo PathTuning::kAssignKept) the last solution
// found, by vertex, from which a child's solve starts.
struct AssignScratch {
  int n = 0;
  std::vector<int> start, col;
  std::vector<long long> cost;
  std::vector<unsigned char> leftOff, canEnd;
  std::vector<long long> u, v;
  std::vector<int> colRow, rowCol;  // the row of each column, the column of each row (-1: none)
  std::vector<long long> dist;
  std::vector<int> pred, scanned, todo;
  std::vector<unsigned char> done;
  std::vector<std::pair<long long, int>> heap;
  std::vector<int> rowV, at;  // the vertex of each row; by vertex, its row (while stamped)
  std::vector<unsigned> atStamp;
  unsigned stamp = 0;
  struct Solved {
    int comp = -1;
    size_t length = 0;             // of the path it was found for
    std::vector<int> rowV, colOf;  // by row: its vertex, the column it took
    std::vector<long long> v;      // by column
  };
  std::vector<Solved> byLength;
};

// Of the subtour lookahead (subtourBound): the cycle whose edges are left
// out in turn, the assignment's optimum kept while they are, and by column
// the child bound it found (`capped`: for the current node).
struct SubtourScratch {
  std::vector<int> cycle, seen;
  std::vector<std::pair<int, int>> found;  // the cycles: (length, first row), shortest first
  std::vector<long long> u, v, saved, cap, capAt;
  std::vector<int> colRow, rowCol;
  std::vector<unsigned char> off;  // of the cycle's rows: leftOff, put back at the end
  bool capped = false;
};

// Of the tight chain (tightChainCuts): the digraph of the entries within
// the slack, by node (a row's vertex, then the end) from `start` in `to`,
// the nodes every extension passes, and the pieces' search and chain.
struct TightScratch {
  std::vector<int> entryStart, entryCol;  // the entries within the slack, by row
  std::vector<int> start, to;
  std::vector<unsigned char> must, mustIn, onPath;
  std::vector<int> comp, order, chain;
  std::vector<int> rowPiece;  // at slack 0, the rows' pieces of the alternating digraph
  // The forced steps (forcedSteps): by arc whether it is left and its tail;
  // the arcs into each node; the live degrees; the chains of forced arcs.
  std::vector<unsigned char> live;
  std::vector<int> tail, inStart, inArc, outDeg, inDeg, head, queue;
  std::vector<int> chainHead, chainTail, forcedOut, forcedIn;
};

// Of the cycle penalties (GraphBoundPenalty.cpp): vertex sets, each a cycle
// that an optimum of the exact assignment closed at a root, disjoint, and
// the price of each. By vertex, its set (-1: none); by set, its price and
// its members in the current problem's rows; by component, whether its
// prices were tuned; and the tuning's scratch.
struct PenaltyScratch {
  std::vector<int> setOf, members;  // members: the vertices with a set
  std::vector<long long> price, count;
  std::vector<long long> base, bestPrice;
  std::vector<double> real, slope;  // the prices unrounded, and the subgradient
  std::vector<int> cycle;
  std::vector<unsigned char> seen;
  bool applied = false;  // the problem in AssignScratch has the penalties
  bool kept = true;      // the prices outlast the search of the root they were tuned at
  bool priced = false;   // some price is above 0
};

// Of the exact assignment bound in the mask search, where rows and columns
// are the bits of the region: row b is the vertex of bit b, column b (b in
// R) stands for that vertex, and column `end` (u's bit, never a column of a
// vertex) for the end of the path. The bound reads each row's entries from
// the step lists; a problem written out (solveMaskAssignment) has row b's
// in col and cost from start[b], count[b] of them. Then the duals and the
// matching, by bit, the shortest-path scratch, and per length of the path
// (modulo PathTuning::kAssignKept) the last solution found, from which a
// child's solve starts: the bits of a component are the same at every node,
// so it is read back by bit.
struct MaskAssign {
  static constexpr size_t kEntries = static_cast<size_t>(kMaskMax) * (kMaskMax + 2);
  uint64_t set = 0;  // the rows, and the columns
  std::vector<unsigned char> col;
  std::vector<long long> cost;  // the worth negated
  std::array<int, kMaskMax> start{}, count{};
  std::array<long long, kMaskMax> u{}, v{}, dist{};
  std::array<int, kMaskMax> colRow{}, rowCol{}, pred{};  // -1: none
  struct Solved {
    std::array<long long, kMaskMax> u{}, v{};
    uint64_t set = 0, endIn = 0;  // the rows, and where the path had to end
    size_t length = 0;            // of the path it was found for
    int comp = -1, end = 0;
    std::array<int, kMaskMax> rowCol{};
  };
  std::vector<Solved> byLength;
};

// What the search has shown of the extensions from a state of its path in
// a component of kMemoSmallest vertices or more: every maximal extension of a path that ends at u
// with region R (the vertices still reachable from u without the path) adds at most `bound`,
// whatever the rest of the path, since the extensions, their values and which of them are maximal
// depend on u and R alone. A node of either search whose state is recorded with a bound at most its
// limit is cut. Where a mask search's path must end in endIn (see endAfterStep), or must visit a
// vertex (PathMarks::mustVisit), the extensions that do not are worth at most the node's limit,
// whatever the rest of the path: a node cut there records its limit, not the lower bound of the
// extensions that do. Records, by a hash of (u, R), in `slots`, one per slot (a later one
// overwrites it), R as bits of positions in u's component in `keys`,
// `words` words a record. The node being opened keeps its state in `cur`
// (u -1: none); each open node keeps its on `open`, those with one their
// words on `openKeys`, until its search leaves it.
struct RegionMemo {
  struct State {
    uint64_t hash = 0;
    int u = -1;
  };
  struct Slot {
    uint64_t hash = 0;
    long long bound = 0;
    int u = -1;
  };
  std::vector<Slot> slots;  // empty until the first lookup, then `room` of them
  std::vector<uint64_t> keys;
  size_t words = 0, room = 0;
  size_t filled = 0;  // records in use
  State cur;
  std::vector<uint64_t> curKey;
  std::vector<State> open;
  std::vector<uint64_t> openKeys;
  // Per component: 0, the memo is not kept there; 1, looked up at every
  // node; 2, looked up as PathThrottles::memo lets it.
  std::vector<unsigned char> kept;
  long long hits = 0;  // nodes cut by a record, for the benchmarks
  bool keyed = false;  // memoKey made a key for the region being scanned
};

// The gates of the costlier bounds.
struct PathThrottles {
  Throttle pieces;
  Throttle runs;
  Throttle lines;
  Throttle subtour;
  // The components where a search from above went through all its floors
  // (kAboveRounds) without beating one: the root's bounds there are far
  // above the values, and the search from above is no longer tried.
  std::vector<int> aboveSpent;
  Throttle penalty;  // tunings of the cycle penalties (tunePenalties)
  Throttle memo;     // lookups of the region memo, in the components of RegionMemo::kept 2
  std::array<Throttle, PathTuning::kCoverBands> cover;       // by band of the miss (see coverBand)
  std::array<CostGate, PathTuning::kArbBands> arborescence;  // by band of region size (arbBand)
  std::array<Throttle, PathTuning::kArbBands> assignment;    // by band of region size (arbBand)
  int band = 0;  // the band of the region of the node the extension bound last built
  // The search's work, in entries looked at: each node's region and the
  // edges the extension sums scan there, and each round of the
  // arborescence bound's steps and contraction levels (nodes and edges).
  double work = 0;
  long long nodes = 0;          // the searches' nodes opened, for the benchmarks
  bool canMeasure = false;      // the value search opens the node: a cut of it may be measured
  double measure = 0;           // the node is a cut to measure, with this budget (0: not)
  size_t measuring = SIZE_MAX;  // the value search's frame of the cut measured, if any
};

// The value search's own stacks (see beats): the steps onwards of the
// vertices on its path, each level's after its parent's; a frame per vertex
// of the path; and an entry per search, each nested in the one below through
// a step out of its component.
struct ValueSearch {
  // A step onwards: the vertex entered, what the path is then worth, the
  // bound for it, and where the path must then end (see endAfterStep).
  struct Step {
    int to;
    long long val, reach;
    uint64_t endIn;
  };
  static constexpr size_t kExits = SIZE_MAX;  // Frame::i while the exits are tried
  struct Frame {
    long long curVal;
    uint64_t endIn, pathPred;
    size_t capBase;     // the children's bounds in ChildCaps::stack, until the steps are collected
    size_t lo, end, i;  // the steps in `steps`, and the next one to try (kExits: none yet)
    double work;        // PathThrottles::work when the frame was opened
    int u, k;           // the path's end, and its next exit edge to try
    int band;           // the band of its region (see arbBand)
    int follow;         // ChildCaps::follow of its node
    bool terminal;
    double measure;  // a cut of the arborescence bound measured, its budget (see CostGate)
  };
  struct Search {
    long long floor, best;
    // Read through searches.back(), which cppcheck does not follow.
    // cppcheck-suppress unusedStructMember
    size_t frames;  // the frames below this search's first
    int t;
  };
  std::vector<Step> steps;
  std::vector<Frame> frames;
  std::vector<Search> searches;
};

// The first-path search's own stack (see allPathsR): a frame per vertex of
// the path.
struct FirstPathSearch {
  struct Frame {
    long long curVal;
    uint64_t endIn, pathPred;
    size_t capBase;    // the successors' bounds in ChildCaps::stack
    int u, k, curLen;  // the path's end, its next successor edge to try, the path's edges
    bool terminal;
  };
  std::vector<Frame> frames;
};

// Of the line bound (lineBound), in the components it is tried in (empty
// elsewhere): each vertex's two line neighbours (-1: none), the vertices
// it has edges to and from when both have at most two such partners in
// their component, and the weights of its edges to them; per region
// vertex, the best chord into it (kNoEdge: none), whether a chord leaves
// it, and whether its line piece is scanned. Per component, whether its
// lines are built.
struct LineStep {
  long long w, value;  // the edge's weight; the best choice through it (kLowest: none)
  int t;               // the vertex it enters
};
struct LineOrder {
  int v;
  long long fw, bw;  // the line edges from the vertex before and back to it (kNoEdge: none)
  std::array<long long, 2> out, bwd;  // the first scan's states there
};
struct LineScratch {
  std::vector<unsigned char> built;
  std::vector<int> nb;
  std::vector<long long> w;
  std::vector<long long> entry;
  std::vector<unsigned char> leaves, done;
  // Of the last lineBound: u's steps into R, the line pieces' vertices in
  // scan order (with, per piece, where they begin and end in `order`,
  // SIZE_MAX where no step of u enters the piece) and their best values.
  std::vector<LineStep> steps;
  std::vector<LineOrder> order;
  std::vector<size_t> pieceStart;
  std::vector<std::array<long long, 2>> pieceOut;
};

struct PathData {
  PathStage stage = PathStage::kNothing;
  PathPrep prep;
  PathValues values;
  StepLists lists;
  PathMarks marks;
  RegionScratch region;
  ChildCaps caps;
  ArbBoundScratch arbBound;
  AssignScratch assign;
  MaskAssign maskAssign;
  PathThrottles throttles;
  RegionMemo memo;
  ValueSearch valueSearch;
  FirstPathSearch firstPath;
  SubtourScratch subtour;
  TightScratch tight;
  LineScratch lines;
  PenaltyScratch penalty;
};

// The edges changed: everything the search built is out of date.
inline void pathsChanged(PathData &d) {
  d.stage = PathStage::kNothing;
}

// ---------------------------------------------------------------------------
// Path preparation (GraphPathPrep.cpp): components (by strongComponents of
// GraphReach.h), static bounds, steps.

// When the stage is kNothing, builds PathPrep and the caps of PathValues,
// and moves the stage to kPrepared; else does nothing.
void preparePaths(Graph G);

// Resets the rest of PathValues, the visited marks and RegionScratch, builds
// StepLists, the masks and the searches' scratch, resets the throttles, and
// moves the stage to kStepsBuilt. REQUIRES: stage kPrepared.
void buildSteps(Graph G);

// The steps within component c, from all its vertices. REQUIRES: StepLists
// built.
size_t componentSteps(const PathData &d, size_t c);

// Marks `u` on or off the current path.
inline void enter(PathData &d, size_t u) {
  d.marks.visited[u] = 1;
  d.marks.length++;
  d.marks.onPath[static_cast<size_t>(d.prep.comp[u])] |= d.lists.bit[u];
}

inline void leave(PathData &d, size_t u) {
  d.marks.visited[u] = 0;
  d.marks.length--;
  d.marks.onPath[static_cast<size_t>(d.prep.comp[u])] &= ~d.lists.bit[u];
}

// ---------------------------------------------------------------------------
// Extension sums (GraphBoundSums.cpp): the cheap bounds every node tries.

// A bound on what any extension of the current path, which ends at the
// visited vertex `u`, can still add to its value. Within u's component the
// extension can only enter vertices of the region R reachable from u without
// touching the path, each through an edge from u or from R; it may then leave
// the component once, by an edge x -> y from u or R, and go on as a maximal
// path from y, worth at most cap[y]. When no edge leaves the component from u
// or R, the path must end in R or at u, so a vertex of R that is a successor
// of all the others and of u will be entered: its gain counts even when
// negative. The smaller of two sums is returned: the gains of the vertices
// entered, or the best step onwards of each vertex that may take one. The
// caller cuts the branch when the bound is at most `limit` (kNoLimit: never);
// the costlier bounds are tried, as their gates let them, only while the
// bound is above it. Unless the result is at most `limit`, leaves in
// ChildCaps::at, for each successor t of u in R, a bound on what the path
// extended to t can add after t. A path that must end in `endIn` (bits of
// u's mask component) never leaves the component.
// REQUIRES: stage at least kStepsBuilt; u on the path (enter).
long long extensionBound(Graph G, int u, long long limit, uint64_t endIn = ~uint64_t{0});

// When the path ending at `u` has one way on, a step to the single vertex t
// of u's component that is not on the path, and no step out of the
// component, every maximal extension takes that step: the bound is left to
// t's node, whose region lies in u's. Then sets ChildCaps::at[t] to a bound
// that needs no region (the component chain's) and returns true; otherwise
// returns false. Under GateModes::oneWay; measured: only outside the mask
// search, in the components marked for the run bound. REQUIRES: as
// extensionBound.
bool oneWayOn(Graph G, int u);

// The region of a node of the mask search, as extensionBound builds it for
// the costlier bounds: u is bit `uBit` (`self`), R the bits of `reach`.
struct MaskRegion {
  size_t base;                 // position of the component's first member in `members`
  uint64_t reach, region;      // R, and R with u
  uint64_t self;               // u's bit
  int uBit;                    // u's bit index
  uint64_t moving;             // region vertices with a step onwards
  uint64_t endable;            // region vertices with no step out of the component
  uint64_t steps;              // u's successors in R
  uint64_t layers[kMaskMax];   // R by distance from u
  int depth;                   // layers in use
  long long exitBest;          // best step out of the component, kNoExit if none
  bool allLeave;               // every region vertex steps out: the path must leave
  long long exitAt[kMaskMax];  // best step out of the component, by bit (kNoExit if none)
  long long gainAt[kMaskMax];  // largest positive gain of entering, by bit
  long long stepAt[kMaskMax];  // best step onwards, at least 0, by bit
};

// ---------------------------------------------------------------------------
// Assignment cover (GraphBoundCover.cpp), for the mask search.

// Tries the assignment cover and the forest over its costs, when their gate
// lets them, on the region `r` whose cheaper bounds came to `best`, above
// `limit`. Lowers `best` and, for each step of u, caps[b]. Returns true when
// best is then at most `limit` (the node is cut).
bool coverBound(PathData &d, const MaskRegion &r, long long limit, long long &best,
                long long *caps);

// ---------------------------------------------------------------------------
// Piece chain (GraphBoundChain.cpp), for the mask search.

// The vertices the extension enters lie in R, and once it leaves a strongly
// connected piece of the subgraph on R it never returns there. So it passes
// the pieces along one chain of their condensation, entering each vertex at
// most once (gainAt, by bit) and leaving the component at most once, at the
// end (exitAt, by bit, kNoExit if no edge leaves from there). For each
// successor of u in the region, chainAt receives the value of the best chain
// from its piece (its own gain included). REQUIRES: `self` one bit, not in
// `reach`.
long long pieceChainBound(const uint64_t *succ, uint64_t reach, uint64_t self,
                          const long long *exitAt, const long long *gainAt, long long *chainAt);

// ---------------------------------------------------------------------------
// Arborescence (GraphArborescence.cpp): knows nothing of paths.

// The weight of a maximum-weight spanning arborescence rooted at node 0 over
// nodes 0 .. n - 1, where every node also has an edge from node 0 worth 0,
// besides the edges in a.levels[0].edges. a.pick receives, for each node but
// the root, the edge of levels[0] into it, or -1 for the edge from the root.
// REQUIRES: n >= 1, a.levels.size() >= 1, every edge's ends below n and no
// edge into node 0.
long long maxArborescence(Arborescence &a, int n);

// maxArborescence in two halves: the weight, by contraction, and then,
// only when asked for, the picks, by expansion from what the contraction
// left in `a`, whose weight was `total`. The bound asks for the picks only
// where it moves its prices. REQUIRES: as maxArborescence; for the picks, a
// as maxArborescenceWeight left it.
long long maxArborescenceWeight(Arborescence &a, int n);
void arborescencePicks(Arborescence &a, long long total);

// ---------------------------------------------------------------------------
// Arborescence bound (GraphBoundLagrange.cpp), for both kinds of component.

// The bound for the mask search's region `r` against `limit`; LLONG_MAX when
// it is not tried (its gate, or weights beyond PathTuning::kArbRange).
long long arborescenceBoundMask(PathData &d, const MaskRegion &r, long long limit);

// The bound for a larger component: u and R are RegionScratch::region,
// marked by the current stamp, with the steps out in exitMax; LLONG_MAX when
// not tried (as above, and regions of more than PathTuning::kArbLargest
// vertices).
long long arborescenceBoundRegion(Graph G, int u, long long limit, long long exitBest);

// ---------------------------------------------------------------------------
// Exact assignment bound (GraphBoundAssign.cpp), for both kinds of component.

// The rest of the path from its end u as an assignment: each row (u and
// each vertex of R) takes one column (a vertex of R it steps to, worth the
// step's gain; itself, worth 0, when left off the path; or the end, worth
// the best step out of the component from there, or 0 where the path may
// stop), each column taken once. Its optimum, solved exactly, bounds any
// extension. Rows that cannot end the path (u, and vertices with a step
// out of the component) take no end worth 0, and vertices of R that a
// maximal path must visit cannot be left off.
// When its gate lets it, or when the solution kept at the parent's length
// still solves it, tries the bound on the mask region `r` (path to end in
// `endIn`) whose cheaper bounds came to `best`, above `limit`; lowers `best`
// and, for each step of u, caps[b]. Returns true when best is then at most
// `limit` (the node is cut). (GraphBoundAssignMask.cpp.)
bool assignmentBoundMask(PathData &d, const MaskRegion &r, long long limit, uint64_t endIn,
                         long long &best, long long *caps);

// The same for a larger component: u and R are RegionScratch::region,
// marked by the current stamp, with the steps out in exitMax. Lowers
// ChildCaps::at of u's steps into R; returns LLONG_MAX when not tried.
long long assignmentBoundRegion(Graph G, int u, long long limit, long long exitBest);

// The most an assignment of AssignScratch's n rows to its n columns is
// worth, or kLowest when there is none; against `limit` (kNoLimit: none),
// stops at a bound at most `limit` as soon as the duals show one. Starts
// from the column duals in v and keeps of the rows proposed in colRow (-1:
// none) those that fit. Leaves the solution in u, v, colRow and rowCol.
// REQUIRES: n >= 1; start, col, cost and leftOff filled; v and colRow of n.
long long solveAssignment(AssignScratch &s, long long limit);

// Matches the free `row` of a solution whose duals are feasible and whose
// matched entries are tight, by one shortest augmenting path, which keeps
// both; false when no free column can be reached. Where that path would be
// longer than `stopAt`, leaves the row free instead, with the duals still
// feasible and their sum raised by more than `stopAt`. REQUIRES: u, v,
// colRow, rowCol and the solve's scratch sized by a solveAssignment of this
// problem.
bool augmentRow(AssignScratch &s, int row, long long stopAt);

// The most an assignment of MaskAssign's rows to its columns (both the bits
// of `set`) is worth, or kLowest when there is none; against `limit` as
// solveAssignment. Starts from the column duals in v and keeps of the rows
// proposed in colRow (-1: none) those that fit. Leaves the solution in u,
// v, colRow and rowCol (GraphBoundAssignMask.cpp).
// REQUIRES: set not 0; start, count, col and cost filled over set; v and
// colRow filled over set, colRow with rows of set.
long long solveMaskAssignment(MaskAssign &a, long long limit);

// Builds in AssignScratch the exact assignment's problem of the larger
// component's node at `u` (u and R as assignmentBoundRegion reads them),
// with the cycle penalties applied (penalize) when `priced`. REQUIRES: as
// assignmentBoundRegion, and R not empty.
void buildRegionProblem(Graph G, int u, bool priced = true);

// ---------------------------------------------------------------------------
// Cycle penalties (GraphBoundPenalty.cpp), on the exact assignment of the
// larger components.

// An extension from u that enters a vertex of a set S of vertices of R
// (u not in S) enters S by an edge from outside it: for each of its
// vertices v, the edges entering S that it takes number at least one if it
// enters v. So adding price * (|S| * those edges - the vertices of S it
// enters) to its worth, at least 0, bounds it still: the assignment's
// entries into S gain price * |S|, and those from the rows of S lose price
// (a row that takes its own column enters nothing). Applies that to the
// problem in AssignScratch, whose rows are u and R, for the sets priced.
void penalize(PathData &d);

// What row 0's entry into column j gained from the penalties, which the
// child's bound through that step adds back (see childCap).
long long penaltyBonus(const PathData &d, int j);

// Tunes the prices at the root `u` of a search from above, by subgradient
// steps over solves of the root's problem: each cycle the optimum closes,
// disjoint from the sets so far, becomes a set; the prices that gave the
// lowest bound are kept. u and R are RegionScratch::region as
// extensionBound left it. Returns how much lower the bound is than with no
// price (0 when not tuned).
long long tunePenalties(Graph G, int u);

// Whether the cycle penalties are tuned in component c (see
// kPenaltySmallest): it has at least kPenaltySmallest vertices, or enough
// of its steps are two-way.
bool penaltySized(const PathData &d, size_t c);

// Forgets every set and price (the steps were rebuilt).
void penaltiesReset(PathData &d);

// Sets every price to 0: the root they were tuned for is searched.
void penaltiesDrop(PathData &d);

// ---------------------------------------------------------------------------
// Subtour lookahead (GraphBoundSubtour.cpp), after the exact assignment.

// An extension of the path is an assignment with no cycle but the one
// through the path's end (its rows: the vertices left off, each a cycle of
// one, and the path itself, closed through the end column). When the
// optimum AssignScratch holds, worth `bound` (above `limit`), has another
// cycle, every extension leaves out one of its edges: split by the first
// edge of the shortest such cycle each leaves out, the most the parts are
// worth bounds it too, and is returned (`bound` when not tried: no cycle,
// too long a one, or the gate). AssignScratch is left as it was. Unless
// the result is at most `limit`, subtourCap then gives each column's child
// bound. REQUIRES: the optimum was solved in full (bound above limit).
long long subtourBound(PathData &d, long long bound, long long limit);

// The child bound subtourBound found for column j at the current node
// (what the extension can add after the step from the path's end to j),
// or LLONG_MAX.
long long subtourCap(const PathData &d, int j);

// ---------------------------------------------------------------------------
// Tight chain (GraphBoundTight.cpp), after the exact assignment.

// Whether the optimum AssignScratch holds, with duals feasible and `slack`
// over the limit, shows that no extension is worth more than the limit:
// such an extension takes only entries of reduced cost at most `slack`,
// one path through them from the path's end (row 0) to the end column
// through every row that cannot be left off, and there is none when the
// strongly connected pieces holding those rows lie on no one chain, once
// the entries that steps every such path is forced to take rule out are
// removed.
// REQUIRES: slack >= 0; the optimum solved in full.
bool tightChainCuts(AssignScratch &s, TightScratch &t, long long slack);

// ---------------------------------------------------------------------------
// Run bound (GraphBoundRuns.cpp), for both kinds of component.

// The extension sums' bound on the entered vertices, with each run of links
// (vertices of R with no step out of the component and at most two
// neighbours in the region) counted as a whole: passed end to end, or entered
// from one end with the path ending inside it, once. u and R are
// RegionScratch::region, marked by the current stamp, with the steps out in
// exitMax, the in-maxima in inMax and the neighbours (join) found as the
// region was built; `exitBest` as there. LLONG_MAX when some run closes on
// itself.
long long runBound(Graph G, int u, long long exitBest);

// Lowers ChildCaps::at of each step of u to a vertex t of R that is no link
// and has a step onwards to `bound` (runBound's, not LLONG_MAX) less t's
// share of it: an extension through t enters it once, and the rest of it is
// counted by the other shares. Of each step to a link, the first of a run
// entered from u, lowers it to what runBound kept for it (LinkCap): the
// best stop within the run, or the pass of the run whole with what the rest
// of the region adds.
void runChildCaps(Graph G, int u, long long bound);

// The same bound for the mask search's region `r`, whose exitAt, gainAt,
// moving and exitBest extensionBound has filled.
long long runBoundMask(const PathData &d, const MaskRegion &r);

// ---------------------------------------------------------------------------
// Line bound (GraphBoundLines.cpp), for the larger components marked for
// the run bound.

// Builds LineScratch's lines, in the larger components marked for the run
// bound (forced on: in every larger component). REQUIRES: StepLists built,
// with the run bound's marks.
void buildLines(Graph G);

// A bound on what any extension of the path ending at u adds, from the
// lines of the region: u and R are RegionScratch::region, marked by the
// current stamp, with the steps out in exitMax. LLONG_MAX when a line of
// the region closes on itself. REQUIRES: buildLines.
long long lineBound(Graph G, int u);

// Lowers ChildCaps::at of each step of u into R to what lineBound, just
// run, found for the extensions through it, less the step's gain.
void lineChildCaps(Graph G);

// lineBound for u in a component of the mask search, its region `m` (u's
// bit and R's) written into RegionScratch first; lowers `caps` (by bit) as
// lineChildCaps lowers ChildCaps::at. LLONG_MAX: no bound (a ring).
long long lineBoundMask(Graph G, int u, const MaskRegion &m, long long *caps);

// ---------------------------------------------------------------------------
// Region memo (GraphPathMemo.cpp), for the components it is kept in.

// Sizes RegionMemo for the components of the graph, marking those where it
// is kept (GateModes::memo), and empties it. REQUIRES: StepLists built.
void memoBuild(PathData &d);

// The words of the key of the region about to be scanned from `u`, all 0,
// for the scan to set the bit of each vertex of R (by position in u's
// component), when the memo is looked up at this node (kept in u's
// component, and let through by its gate where it is gated); otherwise
// nullptr. Makes the first records at the first lookup.
uint64_t *memoKey(PathData &d, int u);

// Makes the region just scanned from `u`, its key set, the state of the
// node being opened, when memoKey gave a key for it, and returns the bound
// recorded for it (LLONG_MAX: none). REQUIRES: memoKey before the scan.
long long memoFind(PathData &d, int u);

// The same for a node of the mask search, at `u` with region bits `reach`.
long long memoFindMask(PathData &d, int u, uint64_t reach);

// Records `bound` for the state of the node being opened, if it has one.
void memoCut(PathData &d, long long bound);

// The node being opened is opened: keeps its state until memoClose.
void memoOpen(PathData &d);

// The search leaves its last open node: records `bound` for its state
// (LLONG_MAX: nothing recorded).
void memoClose(PathData &d, long long bound);

// ---------------------------------------------------------------------------
// Value search (GraphValueSearch.cpp).

// True when the best maximal path from `t` alone is worth more than `floor`
// (kNoLimit: any); its value is then in PathValues::best[t].
// REQUIRES: stage at least kStepsBuilt.
bool beats(Graph G, int t, long long floor);

// beats for the start of the first-path search, by floors from the root's
// bound down (GraphPathAspire.cpp): the same answer, the same values kept.
bool beatsFromAbove(Graph G, int src, long long floor);

// The best value over all starts of a maximal path worth more than 0 (each
// start's found as beats finds it, and kept), searching the starts in
// order of the root's bound (rootBound, kept as their caps) where some
// start is searched from above; kNoLimit when none is, or no path is worth
// more than 0. REQUIRES: stage kSettled.
long long bestOverStarts(Graph G);

// ---------------------------------------------------------------------------
// Frontier values (GraphPathFrontier.cpp).

// The best maximal path's value from every vertex into `best`: exactly
// where it is above `floor` (kNoLimit: everywhere), and otherwise a value
// at most `floor` while the best is too. False (and `best` left alone)
// where the graph's frontiers are too wide or its states too many (see
// PathTuning::kFrontierWidest).
bool frontierValues(Graph G, long long floor, std::vector<long long> &best);
// The same over the vertices placed in `order` (of frontierOrder), false
// also where the layers would hold more than `maxStates` states in all.
bool frontierValues(Graph G, const std::vector<int> &order, long long floor, size_t maxStates,
                    std::vector<long long> &best);
// The placement order with the narrowest frontiers of those tried (index
// order and the sweeps between vertices of least degree), into `order`,
// and its widest frontier; INT_MAX (and `order` empty) where the graph has
// no vertex or more than kFrontierLargest.
int frontierOrder(Graph G, std::vector<int> &order);

// Called at each search (since the steps were built): at once where the
// work frontierValues is expected to take (kFrontierWork) is at most
// kFrontierEager, else once the searches have opened kFrontierAfterNodes
// nodes and kFrontierSpent times that work, and the starts not yet searched
// look like costing twice that at the pace so far, tries frontierValues
// against `floor` once and, where it succeeds, lowers each start's cap to
// its value, or to `floor` where that is at most `floor`: the searches left
// find a start's value and path as before, and skip the starts whose cap
// does not beat the value to beat. REQUIRES: stage kStepsBuilt.
void settleByFrontiers(Graph G, long long floor);

// Settles the best value of every small component whose successors are
// settled (see GraphValueSearch.cpp) and moves the stage to kSettled.
// REQUIRES: stage at least kStepsBuilt.
void settleSmall(Graph G);

// The vertices of t's component that any maximal path from t worth more than
// `floor` must visit, as bits (0 outside the mask search).
uint64_t mustVisit(const PathData &d, const Vertex *tab, int t, long long floor);

// The predecessors of v in its component, as bits (0 outside the mask search).
uint64_t predsOf(const PathData &d, size_t v);

// Where a path must end to be worth more than `floor` after its part A
// (predecessors `pathPred`) steps to t, being worth `v` then; ~0 for anywhere.
uint64_t endAfterStep(Graph G, size_t t, long long v, long long floor, uint64_t endIn,
                      uint64_t pathPred);

// Enters `u` on the path unless the component chain or the
// extension bound shows that no extension adds more than `limit`; then
// pushes on ChildCaps::stack the bound found for each successor in
// to[0 .. count), and returns the base of what it pushed. Returns SIZE_MAX,
// leaving u off the path, when the branch is cut. Shared by both searches.
size_t openNode(Graph G, int u, long long limit, uint64_t endIn, const int *to, size_t count);

// ---------------------------------------------------------------------------
// First-path search (GraphFirstPath.cpp).

// The search behind GRAPHlongestPath: when some maximal path from `src` is
// worth more than `val`, sets `val` to the best value, `len` to its number of
// edges and fills path[0 .. len) with the first such path in depth-first
// order; otherwise leaves all three alone. REQUIRES: `path` has room for
// min(E, V) + 1 edges.
void longestPath(Graph G, int src, Edge *path, int &len, long long &val);

// The best value over all starts of a maximal path worth more than 0, found
// before the report's searches by bestOverStarts where it applies (the
// values found are kept for them); kNoLimit otherwise (no vertex, a
// cactus-like graph, no start searched from above, or no path worth more
// than 0).
long long pathFloor(Graph G);

}  // namespace graphimpl

#endif  // GRAPHREPORT_GRAPH_PATH_H_
