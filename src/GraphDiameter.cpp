// Exact diameter from bounds on eccentricities (ExactSumSweep, Borassi et
// al., TCS 586, 2015), over the strongly connected components' DAG.
//
// Per vertex v: lF(v) <= eF(v) <= uF(v) bound its forward eccentricity (the
// largest distance from v), lB(v) <= eB(v) <= uB(v) its backward one (the
// largest distance to v), and dL <= D is the largest eccentricity found.
// D = max eF = max eB, so the run ends as soon as every uF <= dL or every
// uB <= dL. Bounds, each valid whatever the sources searched:
//  - chain bound: a shortest path is simple and visits the components of one
//    DAG chain, each at most once, so it has fewer vertices than the largest
//    sum of component sizes over chains from v's component: uF(v) <= that
//    sum - 1 (uB(v) mirrored over chains into v's component). On a directed
//    cycle it equals the cycle length - 1 = D, which closes the run at once.
//  - a forward search from s: eF(s) exactly; lB(v) >= d(s,v) for every v
//    reached; for v in s's component (which reaches what s reaches and is
//    reached by what reaches s): uB(v) <= d(s,v) + uB(s) and
//    lF(v) >= eF(s) - d(s,v). A backward search mirrors these.
//  - the DAG pass (AllCCUpperBound): pivot p of each component C, distances
//    d_C inside C (no shorter than the true ones), and for C's eccentricity
//    bound E(C) >= eF(p): E(C) = max(max_x d_C(p,x), max over DAG edges
//    C -> C' of min over arcs (a,b) of that edge of d_C(p,a) + 1 + d_C'(b,p')
//    + E(C')), capped at uF(p). Any w that p reaches outside C lies in or
//    below some C' with an arc from C, and p -> a -> b -> p' -> w is a walk,
//    so d(p,w) is at most that sum for every arc (a,b) from C to C'; hence
//    the minimum over the edge's arcs. Then uF(v) <= d_C(v,p) + E(C) for v
//    in C. The backward pass mirrors it. On a DAG of single vertices this is
//    uF(u) <= 1 + max over successors x of uF(x), the cap being what makes
//    it tighter than the longest path.
// Sources come from the start phase (SumSweep: the vertices farthest from
// the sources so far) and then from whichever of the exact phase's steps
// closed most vertices when it last ran. Once the steps stop closing
// vertices quickly, the open vertices of the smaller side are closed from
// the sinks up (finish): by the bounds of their successors, by stopping
// searches (GraphPruned.cpp), and what is left by batches:
// D = max(dL, max over open v of eF(v)) (or eB).
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <vector>

#include "GraphReach.h"

namespace graphimpl {

namespace {

double searchesRun = 0;
double workRun = 0;

// SumSweep's start phase: its first forward search and then this many more,
// alternating backward and forward (the webgraph code does 5 or 6).
constexpr int kStartSearches = 6;

// The exact phase gives way to the batches once its last kWindow rounds
// (one search each) closed fewer vertices than the batches would have in
// that time, at the share of a full search that a source cost in the first
// batch.
constexpr size_t kWindow = 8;

// The finish's single searches go on while, after kSequentialTrial of them,
// the bounds they tighten have closed at least kSequentialYield vertices a
// search: a source of a batch costs 1/38 (100,000-vertex rsparse) to 1/230
// (3,000-vertex dense) of a search.
constexpr int kSequentialTrial = 16;
constexpr int kSequentialYield = 32;

// A stopping search in the finish gives up once it has scanned this share
// (1 / kPrunedBudget) of a full search.
constexpr double kPrunedBudget = 8;

size_t idx(int v) {
  return static_cast<size_t>(v);
}

// a + b for a, b >= 0, held at INT_MAX.
int addSaturating(int a, int b) {
  return a > INT_MAX - b ? INT_MAX : a + b;
}

class Sweep {
 public:
  // `fwd` searches `out`; `probe` and `probeEcc` are sources it has
  // already searched and their eccentricities, `share` what a batched
  // source cost it over a full search.
  Sweep(const Csr &out, Reach &fwd, const std::vector<int> &probe, const std::vector<int> &probeEcc,
        double share, double searches)
      : out_(out),
        inArcs_(out),
        in_(inArcs_.view(out.V)),
        fwd_(fwd),
        bwd_(in_),
        probe_(probe),
        probeEcc_(probeEcc),
        searches_(searches),
        share_(share) {}
  int run();
  double searches() const { return searches_; }
  double work() const {
    return static_cast<double>(fwd_.work() + bwd_.work() + passWork_) /
           (static_cast<double>(out_.V) + static_cast<double>(out_.start[idx(out_.V)]));
  }

 private:
  void init();
  void forward(int s);
  void backward(int s);
  void pivots();
  void dagPass();
  int countOpen(const std::vector<int> &u) const;
  // The vertex whose eccentricity (bounds l <= u) is not yet exact with the
  // smallest l; -1 when none.
  int centre(const std::vector<int> &l, const std::vector<int> &u) const;
  // Searches from s both ways, each bound through s with s's exact
  // eccentricities.
  void both(int s, bool forwardFirst);
  int argmax(const std::vector<int> &u, const std::vector<int> &key,
             const std::vector<int> &tie) const;
  int finish();

  Csr out_;
  Transpose inArcs_;
  Csr in_;
  Reach &fwd_;
  Reach bwd_;
  const std::vector<int> &probe_, &probeEcc_;
  int V_ = 0;
  std::vector<int> comp_, first_, members_;  // members_[first_[c] .. first_[c + 1]) in c
  int C_ = 0;
  std::vector<int> lF_, uF_, lB_, uB_;
  // Sums of the distances from (to) the sources so far: only a preference
  // among the open vertices, so they saturate at INT_MAX rather than take
  // 8 bytes a vertex (every bound holds whatever sources are chosen).
  std::vector<int> totF_, totB_;
  int dL_ = 0;
  // The DAG pass: pivot per component and distances to and from it inside
  // its component.
  bool pivoted_ = false;
  std::vector<int> pivot_, fromPivot_, toPivot_, ecc_, mark_, best_, list_;
  double searches_;
  uint64_t passWork_ = 0;
  double share_;  // a batched source's work over a full search's
};

void Sweep::init() {
  V_ = out_.V;
  const size_t V = idx(V_);
  C_ = strongComponents(out_, comp_);
  first_.assign(idx(C_) + 1, 0);
  for (int c : comp_)
    first_[idx(c) + 1]++;
  for (size_t c = 0; c < idx(C_); c++)
    first_[c + 1] += first_[c];
  members_.resize(V);
  std::vector<int> fill(first_.begin(), first_.end() - 1);
  for (int v = 0; v < V_; v++)
    members_[idx(fill[idx(comp_[idx(v)])]++)] = v;
  // Chain bounds: components in increasing number have their successors'
  // sums already, in decreasing number their predecessors'.
  std::vector<int64_t> chain(idx(C_), 0);
  for (int c = 0; c < C_; c++) {
    int64_t below = 0;
    for (int i = first_[idx(c)]; i < first_[idx(c) + 1]; i++) {
      const int v = members_[idx(i)];
      for (int a = out_.start[idx(v)]; a < out_.start[idx(v) + 1]; a++)
        if (comp_[idx(out_.to[idx(a)])] != c)
          below = std::max(below, chain[idx(comp_[idx(out_.to[idx(a)])])]);
    }
    chain[idx(c)] = below + first_[idx(c) + 1] - first_[idx(c)];
  }
  uF_.resize(V);
  for (size_t v = 0; v < V; v++)
    uF_[v] = static_cast<int>(std::min<int64_t>(chain[idx(comp_[v])] - 1, V_ - 1));
  std::fill(chain.begin(), chain.end(), 0);
  for (int c = C_ - 1; c >= 0; c--) {
    int64_t above = 0;
    for (int i = first_[idx(c)]; i < first_[idx(c) + 1]; i++) {
      const int v = members_[idx(i)];
      for (int a = in_.start[idx(v)]; a < in_.start[idx(v) + 1]; a++)
        if (comp_[idx(in_.to[idx(a)])] != c)
          above = std::max(above, chain[idx(comp_[idx(in_.to[idx(a)])])]);
    }
    chain[idx(c)] = above + first_[idx(c) + 1] - first_[idx(c)];
  }
  uB_.resize(V);
  for (size_t v = 0; v < V; v++)
    uB_[v] = static_cast<int>(std::min<int64_t>(chain[idx(comp_[v])] - 1, V_ - 1));
  passWork_ += 4 * V + 2 * static_cast<uint64_t>(out_.start[V]);
  lF_.assign(V, 0);
  lB_.assign(V, 0);
  totF_.assign(V, 0);
  totB_.assign(V, 0);
}

void Sweep::forward(int s) {
  const int e = fwd_.distances(s, nullptr);
  searches_ += 1;
  lF_[idx(s)] = uF_[idx(s)] = e;
  dL_ = std::max(dL_, e);
  const int c = comp_[idx(s)], us = uB_[idx(s)];
  for (int v : fwd_.order()) {
    const int d = fwd_.dist(v);
    lB_[idx(v)] = std::max(lB_[idx(v)], d);
    totB_[idx(v)] = addSaturating(totB_[idx(v)], d);
    if (comp_[idx(v)] == c) {
      uB_[idx(v)] = std::min(uB_[idx(v)], d + us);
      lF_[idx(v)] = std::max(lF_[idx(v)], e - d);
    }
  }
}

void Sweep::backward(int s) {
  const int e = bwd_.distances(s, nullptr);
  searches_ += 1;
  lB_[idx(s)] = uB_[idx(s)] = e;
  dL_ = std::max(dL_, e);
  const int c = comp_[idx(s)], us = uF_[idx(s)];
  for (int v : bwd_.order()) {
    const int d = bwd_.dist(v);
    lF_[idx(v)] = std::max(lF_[idx(v)], d);
    totF_[idx(v)] = addSaturating(totF_[idx(v)], d);
    if (comp_[idx(v)] == c) {
      uF_[idx(v)] = std::min(uF_[idx(v)], d + us);
      lB_[idx(v)] = std::max(lB_[idx(v)], e - d);
    }
  }
}

// One pivot per component, the member with most arcs, and the distances
// inside the component from and to it. Single-vertex components need no
// search: both distances are 0.
void Sweep::pivots() {
  const size_t V = idx(V_);
  pivot_.resize(idx(C_));
  fromPivot_.assign(V, 0);
  toPivot_.assign(V, 0);
  for (int c = 0; c < C_; c++) {
    int p = members_[idx(first_[idx(c)])];
    if (first_[idx(c) + 1] - first_[idx(c)] > 1) {
      auto arcs = [&](int v) {
        return out_.start[idx(v) + 1] - out_.start[idx(v)] + in_.start[idx(v) + 1] -
               in_.start[idx(v)];
      };
      for (int i = first_[idx(c)]; i < first_[idx(c) + 1]; i++)
        if (arcs(members_[idx(i)]) > arcs(p))
          p = members_[idx(i)];
      fwd_.distances(p, comp_.data());
      for (int v : fwd_.order())
        fromPivot_[idx(v)] = fwd_.dist(v);
      bwd_.distances(p, comp_.data());
      for (int v : bwd_.order())
        toPivot_[idx(v)] = bwd_.dist(v);
    }
    pivot_[idx(c)] = p;
  }
  ecc_.assign(idx(C_), 0);
  mark_.assign(idx(C_), -1);
  best_.assign(idx(C_), 0);
  pivoted_ = true;
  searches_ += 2;
}

// AllCCUpperBound, forward then backward (see the top of this file).
// NOLINTNEXTLINE(readability-function-cognitive-complexity): two mirrored passes
void Sweep::dagPass() {
  if (!pivoted_)
    pivots();
  searches_ += 1;
  passWork_ += 2 * (idx(V_) + static_cast<uint64_t>(out_.start[idx(V_)]));
  for (int pass = 0; pass < 2; pass++) {
    const bool fw = pass == 0;
    const Csr &arcs = fw ? out_ : in_;
    const std::vector<int> &from = fw ? fromPivot_ : toPivot_;  // d_C(p, v) going this way
    const std::vector<int> &to = fw ? toPivot_ : fromPivot_;    // d_C(v, p) going this way
    std::vector<int> &u = fw ? uF_ : uB_;
    std::fill(mark_.begin(), mark_.end(), -1);
    for (int k = 0; k < C_; k++) {
      const int c = fw ? k : C_ - 1 - k;  // the components this pass reaches come first
      int64_t e = 0;
      list_.clear();
      for (int i = first_[idx(c)]; i < first_[idx(c) + 1]; i++) {
        const int x = members_[idx(i)];
        e = std::max<int64_t>(e, from[idx(x)]);
        for (int a = arcs.start[idx(x)]; a < arcs.start[idx(x) + 1]; a++) {
          const int y = arcs.to[idx(a)];
          const int cy = comp_[idx(y)];
          if (cy == c)
            continue;
          const int via = from[idx(x)] + 1 + to[idx(y)];
          if (mark_[idx(cy)] != c) {
            mark_[idx(cy)] = c;
            best_[idx(cy)] = via;
            list_.push_back(cy);
          } else {
            best_[idx(cy)] = std::min(best_[idx(cy)], via);
          }
        }
      }
      for (int cy : list_)
        e = std::max<int64_t>(e, static_cast<int64_t>(best_[idx(cy)]) + ecc_[idx(cy)]);
      e = std::min<int64_t>(e, u[idx(pivot_[idx(c)])]);
      ecc_[idx(c)] = static_cast<int>(e);
      for (int i = first_[idx(c)]; i < first_[idx(c) + 1]; i++) {
        const int v = members_[idx(i)];
        u[idx(v)] = static_cast<int>(std::min<int64_t>(u[idx(v)], to[idx(v)] + e));
      }
    }
  }
}

int Sweep::centre(const std::vector<int> &l, const std::vector<int> &u) const {
  int best = -1;
  for (int v = 0; v < V_; v++)
    if (l[idx(v)] < u[idx(v)] && (best < 0 || l[idx(v)] < l[idx(best)]))
      best = v;
  return best;
}

void Sweep::both(int s, bool forwardFirst) {
  if (forwardFirst) {
    forward(s);
    backward(s);
  } else {
    backward(s);
    forward(s);
  }
  // The first search's bounds through s used s's other eccentricity before
  // the second search made it exact; apply them again with the exact one.
  const Reach &r = forwardFirst ? fwd_ : bwd_;
  std::vector<int> &u = forwardFirst ? uB_ : uF_;
  const int c = comp_[idx(s)], us = u[idx(s)];
  for (int v : r.order())
    if (comp_[idx(v)] == c)
      u[idx(v)] = std::min(u[idx(v)], r.dist(v) + us);
}

int Sweep::countOpen(const std::vector<int> &u) const {
  return static_cast<int>(std::count_if(u.begin(), u.end(), [&](int x) { return x > dL_; }));
}

// The open vertex (u > dL) with the largest key, ties to the largest `tie`;
// -1 when none is open.
int Sweep::argmax(const std::vector<int> &u, const std::vector<int> &key,
                  const std::vector<int> &tie) const {
  int best = -1;
  for (int v = 0; v < V_; v++) {
    if (u[idx(v)] <= dL_)
      continue;
    if (best < 0 || key[idx(v)] > key[idx(best)] ||
        (key[idx(v)] == key[idx(best)] && tie[idx(v)] > tie[idx(best)]))
      best = v;
  }
  return best;
}

// Closes the open vertices of the side with fewer of them, taken from the
// sinks of that side's arcs up, so that the bounds of what a vertex reaches
// are as tight as they will get before it comes (the example is forward;
// backward mirrors it):
//  - A vertex alone in its component with one arc out, to x, needs no
//    search of its own: every vertex it reaches but itself is reached
//    through x, so eF(v) = 1 + eF(x), known once x is.
//  - Any other vertex alone in its component has eF(v) <= 1 + max uF(x)
//    over its successors x. Where that leaves it open, a stopping search
//    (PrunedSearch) bounds it: first with the tightest bound it may have,
//    max(1 + min uF(x), lF(v)), then with dL. On a version history a merge
//    commit's search stops where the merged branch meets the line it was
//    merged into, a few thousand arcs, and the bounds it gives are exact
//    nearly everywhere, so that the commits above find tight bounds too
//    (1,000,000-vertex history benchmark graph: 43,963 searches, 107 s
//    before; 106 searches and 41,215 stopping searches, 1.9 s after). The
//    stopping searches go on while they cost less per bound than a batched
//    source. Where a vertex is still open, one search makes uF(v) exact;
//    while those close fewer than kSequentialYield vertices each, they
//    give way to batches.
//  - What is left (also every vertex of a larger component) is searched by
//    batches: D = max(dL, their eccentricities).
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one direction or the other
int Sweep::finish() {
  // What only the exact phase used goes back before the finish takes its own
  // room (1,000,000-vertex history benchmark graph: peak 197 MB -> 169 MB).
  for (std::vector<int> *w :
       {&totF_, &totB_, &fromPivot_, &toPivot_, &ecc_, &mark_, &best_, &list_})
    std::vector<int>().swap(*w);
  pivoted_ = false;
  // Forward unless backward leaves clearly fewer: on the 20,000-vertex
  // sparse benchmark graph (8 arcs out of every vertex, a varying number in)
  // the batches from about 19,950 vertices took 0.207 s forward, 0.237 s
  // backward.
  const int openF = countOpen(uF_), openB = countOpen(uB_);
  const bool fw = openF <= openB + openB / 8;
  std::vector<int> &u = fw ? uF_ : uB_;
  const Csr &arcs = fw ? out_ : in_;
  Reach &r = fw ? fwd_ : bwd_;
  enum : unsigned char { kClosed, kSearched, kDerived };
  std::vector<unsigned char> how(idx(V_), kClosed);
  std::vector<int> open, derived;
  const std::vector<int> &lower = fw ? lF_ : lB_;
  PrunedSearch pruned(arcs, comp_, C_, members_, fw, lower);
  const double full = static_cast<double>(V_) + static_cast<double>(out_.start[idx(V_)]);
  const auto budget = static_cast<uint64_t>(full / kPrunedBudget);
  bool trying = true, sequential = true;
  int tries = 0, bounded = 0, runs = 0, closed = 0;
  // A stopping search for v with bound tau; u[v] takes the bound it gives.
  auto tryPruned = [&](int v, int tau) {
    const int b = pruned.bound(v, u, tau, budget);
    tries++;
    if (b >= 0) {
      u[idx(v)] = std::min(u[idx(v)], b);
      bounded++;
    }
  };
  for (int k = 0; k < C_; k++) {
    const int c = fw ? k : C_ - 1 - k;  // heads of arcs before their tails
    for (int i = first_[idx(c)]; i < first_[idx(c) + 1]; i++) {
      const int v = members_[idx(i)];
      const bool alone = first_[idx(c) + 1] - first_[idx(c)] == 1;
      // Closed vertices alone in their component still take 1 + the largest
      // bound of their successors: the stopping searches of open vertices
      // above them stop sooner where the bounds are tight.
      if (u[idx(v)] <= dL_ && !alone)
        continue;
      const int *x = arcs.to + arcs.start[idx(v)];
      const int *end = arcs.to + arcs.start[idx(v) + 1];
      if (u[idx(v)] > dL_ && alone && end - x == 1 && how[idx(*x)] != kClosed) {
        how[idx(v)] = kDerived;
        derived.push_back(v);
        continue;
      }
      if (alone) {
        int t = 0, low = INT_MAX;
        for (; x < end; x++) {
          t = std::max(t, 1 + u[idx(*x)]);
          low = std::min(low, 1 + u[idx(*x)]);
        }
        const bool wasOpen = u[idx(v)] > dL_;
        u[idx(v)] = std::min(u[idx(v)], t);
        if (!wasOpen)
          continue;
        if (trying) {
          // First the tightest bound v may have (even where 1 + the largest
          // bound of its successors closes it, so that the vertices above
          // find tight bounds), then just closing it.
          const int tight = std::max(low, lower[idx(v)]);
          if (tight < u[idx(v)])
            tryPruned(v, tight);
          if (u[idx(v)] > dL_ && tight < dL_)
            tryPruned(v, dL_);
          trying = tries < kSequentialTrial ||
                   static_cast<double>(pruned.work()) <= bounded * share_ * full;
        }
        if (u[idx(v)] <= dL_) {
          closed++;
          continue;
        }
        if (sequential) {
          u[idx(v)] = r.distances(v, nullptr);
          dL_ = std::max(dL_, u[idx(v)]);
          searches_ += 1;
          runs++;
          if (runs >= kSequentialTrial && closed < runs * kSequentialYield)
            sequential = false;
          continue;
        }
      }
      how[idx(v)] = kSearched;
      open.push_back(v);
    }
  }
  passWork_ += pruned.work();
  // The open vertices by decreasing bound, a chunk at a time: the first
  // ones are the likeliest to raise dL, after which those of the rest whose
  // bound it reaches need no search (1,000,000-vertex dependency benchmark
  // graph: the second of nine chunks of 64 raised dL from 24 to 26, and 216
  // of the 546 open closed). Vertices derived from open ones need every
  // open vertex's eccentricity, so then all are searched.
  std::vector<int> known(idx(V_), 0);
  if (derived.empty())
    std::stable_sort(open.begin(), open.end(), [&](int a, int b) { return u[idx(a)] > u[idx(b)]; });
  const size_t chunk =
      derived.empty() ? idx(r.chunkFor(static_cast<int>(open.size()))) : open.size();
  std::vector<int> ecc(std::min(chunk, open.size()));
  for (size_t i = 0; i < open.size(); i += chunk) {
    size_t m = 0;
    for (size_t j = i; j < std::min(i + chunk, open.size()); j++)
      if (!derived.empty() || u[idx(open[j])] > dL_)
        open[i + m++] = open[j];
    r.eccentricities(open.data() + i, static_cast<int>(m), ecc.data());
    searches_ += static_cast<double>(m);
    for (size_t j = 0; j < m; j++) {
      known[idx(open[i + j])] = ecc[j];
      dL_ = std::max(dL_, ecc[j]);
    }
  }
  for (int v : derived)  // in order from the sinks
    known[idx(v)] = 1 + known[idx(arcs.to[idx(arcs.start[idx(v)])])];
  for (int v = 0; v < V_; v++)
    dL_ = std::max(dL_, known[idx(v)]);
  return dL_;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): the two phases and their steps
int Sweep::run() {
  init();
  for (size_t i = 0; i < probe_.size(); i++) {
    const size_t p = idx(probe_[i]);
    lF_[p] = uF_[p] = probeEcc_[i];
    dL_ = std::max(dL_, probeEcc_[i]);
  }
  // Start phase.
  int start = 0;
  for (int v = 1; v < V_; v++)
    if (out_.start[idx(v) + 1] - out_.start[idx(v)] >
        out_.start[idx(start) + 1] - out_.start[idx(start)])
      start = v;
  forward(start);
  for (int k = 1; k <= kStartSearches - 1; k++) {
    if (k % 2 == 1) {
      const int s = argmax(uB_, totB_, lB_);
      if (s < 0)
        return dL_;
      backward(s);
    } else {
      const int s = argmax(uF_, totF_, lF_);
      if (s < 0)
        return dL_;
      forward(s);
    }
  }
  // Exact phase: 0 the DAG pass, 1 forward from the largest uF, 2 backward
  // from the largest uB, 3 backward from the largest totB, 4 forward from
  // the largest totF, 5 forward and then backward from the vertex not yet
  // exact with the smallest lF: a central vertex, whose exact eF(s) and
  // distances d(v, s) bound uF(v) <= d(v, s) + eF(s) across its component
  // (on a bidirected path or tree one such pair closes every vertex, where
  // the peripheral sources of the other steps close almost none: 25,600-
  // vertex bidirected spine: 25,605 searches, 5.0 s -> 78, 0.05 s). Every bound
  // holds whatever the sources, so the steps chosen change the count of
  // searches, never the result.
  constexpr int kSteps = 7;
  double score[kSteps] = {4, 3, 2, 1, 0, 3.5, 3.4};  // first rounds in this order
  int openF = countOpen(uF_), openB = countOpen(uB_);
  // The open vertices of the smaller side after each round, for the last
  // kWindow rounds.
  std::vector<int> smaller;
  for (int round = 1; openF > 0 && openB > 0; round++) {
    smaller.push_back(std::min(openF, openB));
    if (smaller.size() > kWindow && static_cast<double>(smaller[smaller.size() - 1 - kWindow] -
                                                        smaller.back()) < kWindow / share_)
      return finish();
    const int step = static_cast<int>(std::max_element(score, score + kSteps) - score);
    const int before = openF + openB;
    auto largest = [&](const std::vector<int> &u) {
      int best = -1;
      for (int v = 0; v < V_; v++)
        if (u[idx(v)] > dL_ && (best < 0 || u[idx(v)] > u[idx(best)]))
          best = v;
      return best;
    };
    switch (step) {
      case 0:
        dagPass();
        break;
      case 1:
        forward(largest(uF_));
        break;
      case 2:
        backward(largest(uB_));
        break;
      case 3:
        backward(argmax(uB_, totB_, lB_));
        break;
      case 4:
        forward(argmax(uF_, totF_, lF_));
        break;
      case 5:
        if (const int s = centre(lF_, uF_); s >= 0)
          both(s, true);
        break;
      default:
        if (const int s = centre(lB_, uB_); s >= 0)
          both(s, false);
        break;
    }
    openF = countOpen(uF_);
    openB = countOpen(uB_);
    const int closed = before - (openF + openB);
    std::transform(score, score + kSteps, score, [&](double sc) { return sc + 2.0 / round; });
    score[step] = closed;
  }
#ifndef NDEBUG
  for (int v = 0; v < V_; v++)
    assert(lF_[idx(v)] <= uF_[idx(v)] && lB_[idx(v)] <= uB_[idx(v)]);
#endif
  return dL_;
}

}  // namespace

namespace {

int diameterOf(const Csr &out, bool mayBatchAll) {
  searchesRun = 0;
  workRun = 0;
  if (out.V == 0 || out.start[idx(out.V)] == 0)
    return 0;
  // First one batch from sources spread over the vertices: it measures what
  // a batched source costs, and where batches from every vertex would cost
  // no more than the sweep's first rounds, they do it all, without the
  // sweep's components and bounds. On the 3,000-vertex dense benchmark graph
  // the batches from every vertex take 0.05 s, the sweep's start alone 0.04 s.
  const int V = out.V;
  const double full = static_cast<double>(V) + static_cast<double>(out.start[idx(V)]);
  Reach fwd(out);
  const int g = std::min(fwd.groupSize(), V);
  std::vector<int> probe(idx(g)), ecc(idx(g));
  for (int i = 0; i < g; i++)
    probe[idx(i)] = static_cast<int>(static_cast<int64_t>(i) * V / g);
  fwd.eccentricities(probe.data(), g, ecc.data());
  const double share = std::max(static_cast<double>(fwd.work()) / g / full, 1e-9);
  if (mayBatchAll &&
      static_cast<double>(V - g) * share <= kStartSearches + static_cast<double>(kWindow)) {
    std::vector<int> rest;
    for (int v = 0, i = 0; v < V; v++) {
      if (i < g && probe[idx(i)] == v)
        i++;
      else
        rest.push_back(v);
    }
    std::vector<int> restEcc(rest.size());
    fwd.eccentricities(rest.data(), static_cast<int>(rest.size()), restEcc.data());
    searchesRun = V;
    workRun = static_cast<double>(fwd.work()) / full;
    return std::max(*std::max_element(ecc.begin(), ecc.end()),
                    restEcc.empty() ? 0 : *std::max_element(restEcc.begin(), restEcc.end()));
  }
  fwd.releaseBatches();
  Sweep sweep(out, fwd, probe, ecc, share, g);
  const int d = sweep.run();
  searchesRun = sweep.searches();
  workRun = sweep.work();
  return d;
}

}  // namespace

int diameter(const Csr &out) {
  return diameterOf(out, true);
}

int sweepDiameter(const Csr &out) {
  return diameterOf(out, false);
}

double lastDiameterSearches() {
  return searchesRun;
}

double lastDiameterWork() {
  return workRun;
}

}  // namespace graphimpl
