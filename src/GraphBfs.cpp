// Breadth-first engine: plain searches on the edge queue, bit-parallel
// batches of sources (top-down, and bottom-up on wide levels), searches that
// record distances, predecessor lists and strongly connected components.
//
// No search does O(V) work beyond what it visits: each keeps the list of the
// vertices it touched and resets only those. The one exception is a
// bottom-up level, which scans every vertex, and is chosen only where the
// level's own arcs already cost more than a fixed share of the graph.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <numeric>

#include "GraphReach.h"

namespace graphimpl {

namespace {

// A level of a batch goes bottom-up when the arcs out of its frontier times
// kBottomUpRatio exceed V + E: a bottom-up pass costs at most V + E, so it
// then costs no more than kBottomUpRatio times the top-down one, and far less
// where most vertices find a parent among their first predecessors. 15 is
// the ratio that Beamer et al.'s reference code uses for its alpha.
constexpr uint64_t kBottomUpRatio = 15;

// In plain mode, one group in kRecheck is searched batched again, so that
// the choice follows graphs whose sources differ in what they reach.
constexpr int kRecheck = 16;

size_t idx(int v) {
  return static_cast<size_t>(v);
}

}  // namespace

Transpose::Transpose(const Csr &out) {
  const size_t V = idx(out.V);
  start.assign(V + 1, 0);
  to.resize(idx(out.start[V]));
  for (size_t i = 0; i < to.size(); i++)
    start[idx(out.to[i]) + 1]++;
  for (size_t v = 0; v < V; v++)
    start[v + 1] += start[v];
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (size_t v = 0; v < V; v++)  // by increasing v, so each list is sorted
    for (int i = out.start[v]; i < out.start[v + 1]; i++)
      to[idx(fill[idx(out.to[idx(i)])]++)] = static_cast<int>(v);
}

Reach::Reach(const Csr &out) : out_(out), dist_(idx(out.V), -1) {
  order_.reserve(idx(out.V));
  q_ = QUEUEinit();
  if (q_ == nullptr)
    throw std::bad_alloc();
}

Reach::~Reach() {
  QUEUEfree(q_);
}

void Reach::clearLast() {
  for (int v : order_)
    dist_[idx(v)] = -1;
  order_.clear();
}

int Reach::eccentricity(int s) {
  clearLast();
  // Vertices are marked when they enter the queue, so that it holds each at
  // most once; each queued edge names the vertex to expand as its `w`.
  dist_[idx(s)] = 0;
  order_.push_back(s);
  QUEUEput(q_, Edge{s, s, 0});
  int far = 0;
  uint64_t scanned = 1;
  while (QUEUEempty(q_) == 0) {
    const Edge e = QUEUEget(q_);
    const int d = dist_[idx(e.w)];
    far = d;  // the queue gives vertices by distance
    const int *to = out_.to + out_.start[idx(e.w)];
    const int *end = out_.to + out_.start[idx(e.w) + 1];
    scanned += static_cast<uint64_t>(end - to);
    for (; to < end; to++)
      if (dist_[idx(*to)] < 0) {
        dist_[idx(*to)] = d + 1;
        order_.push_back(*to);
        QUEUEput(q_, Edge{e.w, *to, 1});
      }
  }
  work_ += scanned + order_.size();
  plainSources_++;
  return far;
}

int Reach::distances(int s, const int *comp) {
  clearLast();
  dist_[idx(s)] = 0;
  order_.push_back(s);
  const int c = comp != nullptr ? comp[idx(s)] : 0;
  uint64_t scanned = 0;
  for (size_t head = 0; head < order_.size(); head++) {  // order_ is the queue
    const int u = order_[head];
    const int d = dist_[idx(u)] + 1;
    const int *to = out_.to + out_.start[idx(u)];
    const int *end = out_.to + out_.start[idx(u) + 1];
    scanned += static_cast<uint64_t>(end - to);
    for (; to < end; to++)
      if (dist_[idx(*to)] < 0 && (comp == nullptr || comp[idx(*to)] == c)) {
        dist_[idx(*to)] = d;
        order_.push_back(*to);
      }
  }
  work_ += scanned + order_.size();
  return dist_[idx(order_.back())];
}

// Bit-parallel search from src[0..count), count <= 64 W: bit b of a vertex's
// words stands for source b. Per vertex, `seen` holds the sources that have
// reached it, `visit` those that reached it at the last level (nonzero only
// on the frontier) and `next` those arriving at the level being built
// (nonzero only on `touched_`). At the end only the vertices reached get
// their `seen` cleared; `visit` and `next` are clear already.
template <int W>
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop of levels, two expansions
void Reach::batch(const int *src, int count, int *ecc) {
  constexpr size_t kStride = size_t{3} * W;  // words per vertex
  const size_t V = idx(out_.V);
  const uint64_t E = static_cast<uint64_t>(out_.start[V]);
  if (cellWords_ != W) {
    cells_.assign(V * kStride, 0);
    cellWords_ = W;
  }
  uint64_t *cell = cells_.data();
  auto seen = [&](int v) { return cell + idx(v) * kStride; };
  auto visit = [&](int v) { return cell + idx(v) * kStride + W; };
  auto next = [&](int v) { return cell + idx(v) * kStride + size_t{2} * W; };
  auto none = [](const uint64_t *x) {
    uint64_t any = 0;
    for (int j = 0; j < W; j++)
      any |= x[j];
    return any == 0;
  };
  uint64_t full[W] = {};
  front_.clear();
  reached_.clear();
  for (int b = 0; b < count; b++) {
    const int s = src[b];
    ecc[b] = 0;
    const uint64_t bit = uint64_t{1} << (b % 64);
    full[b / 64] |= bit;
    if (none(seen(s))) {
      front_.push_back(s);
      reached_.push_back(s);
    }
    seen(s)[b / 64] |= bit;
    visit(s)[b / 64] |= bit;
  }
  uint64_t scanned = static_cast<uint64_t>(count);
  for (int lvl = 1; !front_.empty(); lvl++) {
    const uint64_t frontArcs =
        std::accumulate(front_.begin(), front_.end(), uint64_t{0}, [&](uint64_t sum, int u) {
          return sum + static_cast<uint64_t>(out_.start[idx(u) + 1] - out_.start[idx(u)]);
        });
    touched_.clear();
    if (frontArcs * kBottomUpRatio > V + E) {
      // Bottom-up: every vertex that some source has not reached yet ORs in
      // the frontier bits of its predecessors, stopping once it holds all.
      if (!in_)
        in_ = std::make_unique<Transpose>(out_);
      const int *in = in_->to.data();
      for (int v = 0; v < out_.V; v++) {
        const uint64_t *sv = seen(v);
        uint64_t acc[W] = {};
        uint64_t open = 0;
        for (int j = 0; j < W; j++)
          open |= full[j] & ~sv[j];
        if (open == 0)
          continue;
        const int *p = in + in_->start[idx(v)];
        const int *end = in + in_->start[idx(v) + 1];
        for (; p < end; p++) {
          scanned++;
          const uint64_t *vu = visit(*p);
          uint64_t missing = 0;
          for (int j = 0; j < W; j++) {
            acc[j] |= vu[j];
            missing |= full[j] & ~(acc[j] | sv[j]);
          }
          if (missing == 0)
            break;
        }
        uint64_t any = 0;
        uint64_t *nv = next(v);
        for (int j = 0; j < W; j++) {
          nv[j] = acc[j] & ~sv[j];
          any |= nv[j];
        }
        if (any != 0)
          touched_.push_back(v);
      }
      scanned += V;
    } else {
      for (int u : front_) {
        const uint64_t *vu = visit(u);
        const int *to = out_.to + out_.start[idx(u)];
        const int *end = out_.to + out_.start[idx(u) + 1];
        scanned += static_cast<uint64_t>(end - to);
        for (; to < end; to++) {
          const uint64_t *sw = seen(*to);
          uint64_t *nw = next(*to);
          uint64_t add = 0, was = 0;
          for (int j = 0; j < W; j++) {
            const uint64_t m = vu[j] & ~sw[j];
            was |= nw[j];
            nw[j] |= m;
            add |= m;
          }
          if (add != 0 && was == 0)
            touched_.push_back(*to);
        }
      }
    }
    for (int u : front_)
      std::fill(visit(u), visit(u) + W, uint64_t{0});
    front_.clear();
    uint64_t newBits[W] = {};
    for (int w : touched_) {
      uint64_t *sw = seen(w), *vw = visit(w), *nw = next(w);
      if (none(sw))
        reached_.push_back(w);
      for (int j = 0; j < W; j++) {
        sw[j] |= nw[j];
        vw[j] = nw[j];
        newBits[j] |= nw[j];
        nw[j] = 0;
      }
      front_.push_back(w);
    }
    scanned += touched_.size();
    for (int j = 0; j < W; j++)
      for (uint64_t m = newBits[j]; m != 0; m &= m - 1)
        ecc[64 * j + std::countr_zero(m)] = lvl;
  }
  // What plain searches would have visited: every (source, vertex) reached,
  // each with its arcs.
  uint64_t plain = 0;
  for (int v : reached_) {
    uint64_t *sv = seen(v);
    int bits = 0;
    for (int j = 0; j < W; j++) {
      bits += std::popcount(sv[j]);
      sv[j] = 0;
    }
    plain += static_cast<uint64_t>(bits) *
             (1 + static_cast<uint64_t>(out_.start[idx(v) + 1] - out_.start[idx(v)]));
  }
  work_ += scanned;
  batchedSources_ += static_cast<uint64_t>(count);
  batchedCost_ = static_cast<double>(scanned) / count;
  if (plainCost_ == 0)
    plainCost_ = static_cast<double>(plain) / count;
}

void Reach::batched(const int *src, int count, int *ecc, int words) {
  const int group = 64 * words;
  for (int i = 0; i < count; i += group) {
    const int n = std::min(group, count - i);
    if (words == 1)
      batch<1>(src + i, n, ecc + i);
    else
      batch<4>(src + i, n, ecc + i);
  }
}

void Reach::eccentricities(const int *src, int count, int *ecc) {
  // Four words a vertex pay off where the searches from many sources meet on
  // the same vertices; on graphs with fewer than 2 arcs per vertex (long
  // thin paths, where they seldom do) one word costs less per visit.
  const size_t V = idx(out_.V);
  const int words = static_cast<uint64_t>(out_.start[V]) < 2 * static_cast<uint64_t>(V) ? 1 : 4;
  const int group = 64 * words;
  int sincePlainCheck = 0;
  for (int i = 0; i < count; i += group) {
    const int n = std::min(group, count - i);
    // A batched visit touches W words per arc where a plain one touches a
    // distance and the queue: about the same cost for W = 1, twice for 4.
    const double batchedPerSource = batchedCost_ * (words == 1 ? 1 : 2);
    const bool plain =
        batchedCost_ > 0 && plainCost_ < batchedPerSource && ++sincePlainCheck % kRecheck != 0;
    if (!plain) {
      batched(src + i, n, ecc + i, words);
      continue;
    }
    const uint64_t before = work_;
    for (int k = 0; k < n; k++)
      ecc[i + k] = eccentricity(src[i + k]);
    plainCost_ = static_cast<double>(work_ - before) / n;
  }
}

int strongComponents(const Csr &out, std::vector<int> &comp) {
  // Tarjan's algorithm with an explicit stack of (vertex, next arc) frames.
  const size_t V = idx(out.V);
  comp.assign(V, -1);
  std::vector<int> low(V), num(V, -1), stack, frames, arcs;
  stack.reserve(V);
  int counter = 0, count = 0;
  for (int r = 0; r < out.V; r++) {
    if (num[idx(r)] >= 0)
      continue;
    frames.push_back(r);
    arcs.push_back(out.start[idx(r)]);
    num[idx(r)] = low[idx(r)] = counter++;
    stack.push_back(r);
    while (!frames.empty()) {
      const int v = frames.back();
      const size_t top = arcs.size() - 1;
      if (arcs[top] < out.start[idx(v) + 1]) {
        const int w = out.to[idx(arcs[top]++)];
        if (num[idx(w)] < 0) {
          num[idx(w)] = low[idx(w)] = counter++;
          stack.push_back(w);
          frames.push_back(w);
          arcs.push_back(out.start[idx(w)]);
        } else if (comp[idx(w)] < 0) {
          low[idx(v)] = std::min(low[idx(v)], num[idx(w)]);
        }
        continue;
      }
      frames.pop_back();
      arcs.pop_back();
      if (!frames.empty())
        low[idx(frames.back())] = std::min(low[idx(frames.back())], low[idx(v)]);
      if (low[idx(v)] == num[idx(v)]) {
        int w = 0;
        do {
          w = stack.back();
          stack.pop_back();
          comp[idx(w)] = count;
        } while (w != v);
        count++;
      }
    }
  }
  return count;
}

}  // namespace graphimpl
