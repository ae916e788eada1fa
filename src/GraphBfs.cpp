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
#include <cassert>
#include <cstdlib>
#include <new>
#include <numeric>

#include "GraphReach.h"

namespace graphimpl {

namespace {

// A level of a batch goes bottom-up once the arcs out of its frontier exceed
// kBottomUpRatio times the arcs into vertices some source has not reached
// yet. With 64 to 256 sources a vertex seldom finds all its missing bits in
// its first predecessors, so bottom-up pays only where few arcs remain open.
// Batches from every vertex, one run each (runs vary by about 10%), never
// bottom-up / ratio 2 / 4 / 16: dense 3,000 (p = 0.3) 0.096 / 0.055 / 0.054 /
// 0.056 s; sparse 20,000 (8 arcs a vertex) 0.210 / 0.195 / 0.197 / 0.196 s;
// rsparse 100,000 (4 arcs a vertex) 6.44 / 6.61 / 6.10 / 6.21 s.
// Single-source codes switch far sooner (at 1/15 in Beamer et al.'s), where
// the first parent found ends a vertex's scan; 1/15 took sparse to 0.49 s.
constexpr uint64_t kBottomUpRatio = 4;

// A level of more than V / kWideShare vertices is expanded without lists
// and gathered by one pass over all vertices (as the all-sources batches of
// the matrix-based program did, whose figures this keeps).
constexpr size_t kWideShare = 16;

// In plain mode, one group in kRecheck is searched batched again, so that
// the choice follows graphs whose sources differ in what they reach.
constexpr int kRecheck = 16;

// On graphs of more than kWideAnyway vertices, fewer sources than this are
// searched 64 at a time, one word a vertex (see eccentricities). Below it the
// four words take at most 12 MB.
constexpr int kWideBatchSources = 4096;
constexpr size_t kWideAnyway = size_t{1} << 17;

size_t idx(int v) {
  return static_cast<size_t>(v);
}

}  // namespace

// A set of up to 64 W sources of one batch, one bit each.
template <int W>
struct Bits {
  uint64_t w[W];
  bool none() const {
    uint64_t any = 0;
    for (int j = 0; j < W; j++)
      any |= w[j];
    return any == 0;
  }
  int count() const {
    int n = 0;
    for (int j = 0; j < W; j++)
      n += std::popcount(w[j]);
    return n;
  }
  void orWith(const Bits &o) {
    for (int j = 0; j < W; j++)
      w[j] |= o.w[j];
  }
  Bits minus(const Bits &o) const {
    Bits r;
    for (int j = 0; j < W; j++)
      r.w[j] = w[j] & ~o.w[j];
    return r;
  }
  // Whether this together with `with` holds every source of `all`.
  bool coversWith(const Bits &with, const Bits &all) const {
    uint64_t missing = 0;
    for (int j = 0; j < W; j++)
      missing |= all.w[j] & ~(w[j] | with.w[j]);
    return missing == 0;
  }
  bool operator==(const Bits &o) const {
    uint64_t diff = 0;
    for (int j = 0; j < W; j++)
      diff |= w[j] ^ o.w[j];
    return diff == 0;
  }
};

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
// on the frontier) and `next` those arriving at the level being built. Each
// level is expanded one of three ways:
//  - narrow (the usual case): top-down over the frontier's arcs, listing
//    the vertices that get new bits in `touched_`;
//  - wide (more than V / kWideShare frontier vertices): top-down without
//    any test per arc, then one pass over all vertices gathers the next
//    level, as cheap as the lists once the level holds that many;
//  - bottom-up, once the frontier's arcs exceed kBottomUpRatio times the
//    arcs into vertices some source has not reached yet: each such vertex
//    ORs in its predecessors' frontier bits and stops once it holds all.
// At the end only the vertices reached get their `seen` cleared; `visit`
// and `next` are clear already. A W-word set of sources is a Bits<W>.
template <int W>
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop of levels, three expansions
void Reach::batch(const int *src, int count, int *ecc) {
  using Set = Bits<W>;
  const size_t V = idx(out_.V);
  if (cellWords_ != W) {
    cells_.assign(3 * V * W, 0);
    cellWords_ = W;
  }
  if (!in_)
    in_ = std::make_unique<Transpose>(out_);
  Set *seen = reinterpret_cast<Set *>(cells_.data());
  Set *visit = seen + V;
  Set *next = visit + V;
  auto deg = [&](int v) {
    return static_cast<uint64_t>(out_.start[idx(v) + 1] - out_.start[idx(v)]);
  };
  auto indeg = [&](int v) {
    return static_cast<uint64_t>(in_->start[idx(v) + 1] - in_->start[idx(v)]);
  };
  Set full{};
  front_.clear();
  reached_.clear();
  for (int b = 0; b < count; b++) {
    const int s = src[b];
    ecc[b] = 0;
    const uint64_t bit = uint64_t{1} << (b % 64);
    full.w[b / 64] |= bit;
    if (seen[idx(s)].none()) {
      front_.push_back(s);
      reached_.push_back(s);
    }
    seen[idx(s)].w[b / 64] |= bit;
    visit[idx(s)].w[b / 64] |= bit;
  }
  // Arcs into vertices that some source has not reached (bottom-up's cost).
  uint64_t openArcs = static_cast<uint64_t>(out_.start[V]);
  uint64_t scanned = static_cast<uint64_t>(count);
  // Marks w as reached at `lvl` by the sources `nw` (none of them in seen).
  auto enter = [&](int w, const Set &nw) {
    Set &sw = seen[idx(w)];
    if (sw.none())
      reached_.push_back(w);
    sw.orWith(nw);
    visit[idx(w)] = nw;
    front_.push_back(w);
    if (sw == full)
      openArcs -= indeg(w);
  };
  for (int lvl = 1; !front_.empty(); lvl++) {
    const uint64_t frontArcs = std::accumulate(front_.begin(), front_.end(), uint64_t{0},
                                               [&](uint64_t sum, int u) { return sum + deg(u); });
    Set newBits{};
    touched_.clear();
    if (frontArcs > kBottomUpRatio * openArcs) {
      touched_.swap(front_);  // the old frontier, whose visit bits the level reads
      front_.clear();
      const int *in = in_->to.data();
      for (int v = 0; v < out_.V; v++) {
        const Set &sv = seen[idx(v)];
        if (sv == full)
          continue;
        Set acc{};
        const int *p = in + in_->start[idx(v)];
        const int *end = in + in_->start[idx(v) + 1];
        for (; p < end; p++) {
          scanned++;
          acc.orWith(visit[idx(*p)]);
          if (acc.coversWith(sv, full))
            break;
        }
        next[idx(v)] = acc.minus(sv);
      }
      scanned += V;
      for (int u : touched_)
        visit[idx(u)] = Set{};
      for (int v = 0; v < out_.V; v++) {
        const Set nw = next[idx(v)];
        if (nw.none())
          continue;
        next[idx(v)] = Set{};
        newBits.orWith(nw);
        enter(v, nw);
      }
    } else if (front_.size() > V / kWideShare) {
      for (int u : front_) {
        const Set f = visit[idx(u)];
        const int *to = out_.to + out_.start[idx(u)];
        const int *end = out_.to + out_.start[idx(u) + 1];
        for (; to < end; to++)
          next[idx(*to)].orWith(f);
        visit[idx(u)] = Set{};
      }
      scanned += frontArcs + V;
      front_.clear();
      for (int v = 0; v < out_.V; v++) {
        Set &n = next[idx(v)];
        const Set nw = n.minus(seen[idx(v)]);
        n = Set{};
        if (nw.none())
          continue;
        newBits.orWith(nw);
        enter(v, nw);
      }
    } else {
      for (int u : front_) {
        const Set f = visit[idx(u)];
        const int *to = out_.to + out_.start[idx(u)];
        const int *end = out_.to + out_.start[idx(u) + 1];
        for (; to < end; to++) {
          const Set add = f.minus(seen[idx(*to)]);
          if (add.none())
            continue;
          Set &n = next[idx(*to)];
          if (n.none())
            touched_.push_back(*to);
          n.orWith(add);
        }
        visit[idx(u)] = Set{};
      }
      scanned += frontArcs + touched_.size();
      front_.clear();
      for (int w : touched_) {
        const Set nw = next[idx(w)];
        next[idx(w)] = Set{};
        newBits.orWith(nw);
        enter(w, nw);
      }
    }
    for (int j = 0; j < W; j++)
      for (uint64_t m = newBits.w[j]; m != 0; m &= m - 1)
        ecc[64 * j + std::countr_zero(m)] = lvl;
  }
  // What plain searches would have visited: every (source, vertex) reached,
  // each with its arcs.
  uint64_t plain = 0;
  if (plainCost_ == 0)
    for (int v : reached_)
      plain += static_cast<uint64_t>(seen[idx(v)].count()) * (1 + deg(v));
  for (int v : reached_)
    seen[idx(v)] = Set{};
  work_ += scanned;
  batchedSources_ += static_cast<uint64_t>(count);
  batchedCost_ = static_cast<double>(scanned) / count;
  if (plainCost_ == 0)
    plainCost_ = static_cast<double>(plain) / count;
}

void Reach::batched(const int *src, int count, int *ecc, int words) {
  assert(words == 1 || words == 4);
  const int group = 64 * words;
  for (int i = 0; i < count; i += group) {
    const int n = std::min(group, count - i);
    if (words == 1)
      batch<1>(src + i, n, ecc + i);
    else
      batch<4>(src + i, n, ecc + i);
  }
}

int Reach::groupSize() const {
  // Four words a vertex pay off where the searches from many sources meet on
  // the same vertices; on graphs with fewer than 2 arcs per vertex (long
  // thin paths, where they seldom do) one word costs less per visit.
  const size_t V = idx(out_.V);
  return static_cast<uint64_t>(out_.start[V]) < 2 * static_cast<uint64_t>(V) ? 64 : 256;
}

bool Reach::wide(int count) const {
  // Four words a vertex only for many sources: they take 96 bytes a vertex,
  // where one word takes 24, and pay off only where batches do most of the
  // work (on the 1,000,000-vertex dependency benchmark graph the sweep's
  // few hundred batched sources took 446 MB at four words, 290 MB at one,
  // at the same speed; on 100,000-vertex random sparse graphs, where every
  // source is batched, one word is 1.7 times slower).
  return count >= kWideBatchSources || idx(out_.V) <= kWideAnyway;
}

int Reach::chunkFor(int count) const {
  const int chunk = !wide(count)                 ? 64
                    : idx(out_.V) <= kWideAnyway ? groupSize()
                                                 : kWideBatchSources;
  return std::max(1, std::min(chunk, count));
}

void Reach::releaseBatches() {
  std::vector<uint64_t>().swap(cells_);
  cellWords_ = 0;
  in_.reset();
}

void Reach::eccentricities(const int *src, int count, int *ecc) {
  const int group = wide(count) ? groupSize() : 64;
  const int words = group / 64;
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

int strongComponents(const Csr &out, std::vector<int> &comp, std::vector<int> *order) {
  // Tarjan's algorithm with an explicit stack of (vertex, next arc) frames.
  const size_t V = idx(out.V);
  comp.assign(V, -1);
  if (order != nullptr)
    order->clear();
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
          if (order != nullptr)
            order->push_back(w);
        } while (w != v);
        count++;
      }
    }
  }
  return count;
}

}  // namespace graphimpl
