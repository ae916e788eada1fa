// Frontier values: the best maximal path from every vertex at once, by a
// dynamic programme over the vertices in index order, for graphs whose
// frontier stays narrow (a grid laid row by row: its row length).
//
// After vertex i is placed, the frontier is the placed vertices with a
// neighbour (either direction) not yet placed. A partial solution is a set of
// chosen edges among the placed vertices, each vertex with at most one
// chosen edge in and one out and no cycle: pieces of path. Each vertex is
// given its part when it is placed: unused, the start (no edge in), the
// path's last vertex (no edge out; every successor on the path, as a
// maximal path's last vertex has them), both (a path of one vertex, where
// there is no successor), or inside. Everything a completion depends on is in
// the state, per frontier vertex:
//  - unused (U), done (I: an edge in and one out, or the start with its edge
//    out, or the last vertex with its edge in), or an end of a piece: a head
//    (no edge out yet) or a tail (no edge in yet), paired with the other end
//    of its piece, or with the start (a head whose piece begins at the
//    start, H0) or the last vertex (a tail whose piece ends there, LE);
//  - must: an unused successor of the path's last vertex, to be used later;
// which position holds the last vertex, and two flags: the start has been
// placed, the path is complete. A vertex leaves the frontier once all its
// neighbours are placed, and only done or unused (and not `must`).
// The path's value is the sum of its vertices' weights and its edges'.
//
// A forward pass keeps the best value of each state after each vertex, a
// backward pass the best completion of each; the best path from v is the
// best forward value before v, plus v placed as the start, plus the best
// completion after. Both passes are exact, so the values are the best
// maximal paths' values exactly. They are kept as the starts' caps only:
// the search still finds the value and path of a start whose cap beats the
// value to beat (its own value search leaves the bounds by region that its
// first-path search reads; taken as known values, the first-path search of
// ladder (path_families) 308 ran cold, 10.2 s against 2.9 s before).
#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "GraphInternal.h"
#include "GraphPath.h"

namespace graphimpl {
namespace {

constexpr int kWidest = 12;  // positions a state has room for
// Codes of a frontier vertex, 4 bits each; the pieces' ends in the frontier
// pair up as kHead + 2m and kTail + 2m, m = 0 .. kWidest / 2 - 1.
constexpr uint64_t kUnused = 0, kDone = 1, kHeadFromStart = 2, kTailToEnd = 3, kHead = 4, kTail = 5;
static_assert(kTail + uint64_t{2} * (kWidest / 2 - 1) < 16, "a code fits in 4 bits");
static_assert(4 * kWidest <= 64, "the codes fit in a word");
constexpr int kEndShift = 16;  // flags: the last vertex's position, 4 bits (kNoEnd: none)
constexpr uint64_t kNoEnd = 15;
static_assert(kWidest <= kEndShift && kWidest < static_cast<int>(kNoEnd), "flags fit");
constexpr uint64_t kStartPlaced = uint64_t{1} << 62;
constexpr uint64_t kComplete = uint64_t{1} << 63;
constexpr int kToStart = -2;  // a piece's other end: the start, or the path's last vertex
constexpr int kToEnd = -3;

struct State {
  uint64_t codes;  // 4 bits a frontier position
  uint64_t flags;  // a bit a position (must), the last vertex's position, kStartPlaced, kComplete
  bool operator==(const State &o) const { return codes == o.codes && flags == o.flags; }
};

// The states of one layer, with their values, and an index by state.
class Layer {
 public:
  void clear() {
    states_.clear();
    values_.clear();
    slots_.assign(size_t{1} << 10, -1);
  }
  size_t size() const { return states_.size(); }
  const State &state(size_t i) const { return states_[i]; }
  long long value(size_t i) const { return values_[i]; }
  // Raises the state's value to at least `v`, adding the state if new.
  void raise(const State &s, long long v) {
    const size_t at = find(s);
    if (slots_[at] >= 0) {
      long long &old = values_[static_cast<size_t>(slots_[at])];
      old = std::max(old, v);
      return;
    }
    slots_[at] = static_cast<int>(states_.size());
    states_.push_back(s);
    values_.push_back(v);
    if (2 * states_.size() > slots_.size())
      grow();
  }
  // The index of the state, or -1.
  int index(const State &s) const { return slots_[find(s)]; }

 private:
  static size_t hash(const State &s) {
    uint64_t h = s.codes * 0x9E3779B97F4A7C15ULL ^ (s.flags + 0x632BE59BD9B4E019ULL);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    return static_cast<size_t>(h ^ (h >> 32));
  }
  size_t find(const State &s) const {
    const size_t mask = slots_.size() - 1;
    size_t at = hash(s) & mask;
    while (slots_[at] >= 0 && !(states_[static_cast<size_t>(slots_[at])] == s))
      at = (at + 1) & mask;
    return at;
  }
  void grow() {
    slots_.assign(2 * slots_.size(), -1);
    for (size_t i = 0; i < states_.size(); i++)
      slots_[find(states_[i])] = static_cast<int>(i);
  }
  std::vector<State> states_;
  std::vector<long long> values_;
  std::vector<int> slots_;
};

// One state taken apart, the placed vertex appended as the last position.
struct Work {
  long long gain = 0;
  int n = 0;
  int endAt = -1;  // position of the path's last vertex, -1 if not in the frontier
  std::array<int, kWidest + 1> other{};  // a piece's other end (or itself, unused)
  std::array<unsigned char, kWidest + 1> used{}, in{}, out{}, must{};
  bool startPlaced = false, complete = false;
};

// The graph as the passes read it: neighbours both ways, and the frontier
// of each layer.
struct Frontiers {
  std::vector<long long> wt;                // vertex weights
  std::vector<int> succStart, succ, succW;  // edges out of each vertex
  std::vector<int> predStart, pred, predW;  // edges into each vertex
  std::vector<int> last;                    // each vertex's highest neighbour (itself if none)
  std::vector<int> lastSucc;                // each vertex's highest successor (itself if none)
  std::vector<std::vector<int>> layer;      // the frontier before each vertex, by index
  std::vector<int> pos;                     // position of a vertex in the step's work
};

// Takes the state apart, with room for the vertex placed as position `width`.
Work decode(const State &s, int width) {
  Work w;
  w.n = width + 1;
  w.startPlaced = (s.flags & kStartPlaced) != 0;
  w.complete = (s.flags & kComplete) != 0;
  const uint64_t end = (s.flags >> kEndShift) & 15;
  w.endAt = end == kNoEnd ? -1 : static_cast<int>(end);
  std::array<int, kWidest / 2> headOf{}, tailOf{};
  for (int p = 0; p < width; p++) {
    const uint64_t c = (s.codes >> (4 * p)) & 15;
    const size_t q = static_cast<size_t>(p);
    w.must[q] = static_cast<unsigned char>((s.flags >> p) & 1);
    w.other[q] = p;
    if (c == kUnused)
      continue;
    w.used[q] = 1;
    if (c == kDone) {
      w.in[q] = w.out[q] = 1;
    } else if (c == kHeadFromStart) {
      w.in[q] = 1;
      w.other[q] = kToStart;
    } else if (c == kTailToEnd) {
      w.out[q] = 1;
      w.other[q] = kToEnd;
    } else if ((c - kHead) % 2 == 0) {
      w.in[q] = 1;
      headOf[(c - kHead) / 2] = p;
    } else {
      w.out[q] = 1;
      tailOf[(c - kTail) / 2] = p;
    }
  }
  for (int p = 0; p < width; p++) {
    const uint64_t c = (s.codes >> (4 * p)) & 15;
    if (c >= kHead) {
      const size_t m = (c - kHead) / 2;
      w.other[static_cast<size_t>(p)] = (c - kHead) % 2 == 0 ? tailOf[m] : headOf[m];
    }
  }
  w.other[static_cast<size_t>(width)] = width;
  return w;
}

bool isHead(const Work &w, size_t q) {
  return w.used[q] != 0 && w.in[q] != 0 && w.out[q] == 0;
}
bool isTail(const Work &w, size_t q) {
  return w.used[q] != 0 && w.in[q] == 0 && w.out[q] != 0;
}

// Vertex verts[q] is used from now on: its weight counts.
void use(Work &w, const Frontiers &f, const std::vector<int> &verts, size_t q) {
  if (w.used[q] == 0) {
    w.used[q] = 1;
    w.gain += f.wt[static_cast<size_t>(verts[q])];
  }
}

// The chosen edge a -> b (positions), weight `wt`: false where it cannot be
// taken (an end already has its edge, or it would close a cycle).
bool link(Work &w, const Frontiers &f, const std::vector<int> &verts, int a, int b, int wt) {
  const size_t qa = static_cast<size_t>(a), qb = static_cast<size_t>(b);
  if (w.out[qa] != 0 || w.in[qb] != 0 || w.other[qa] == b)
    return false;
  const int tail = w.other[qa], head = w.other[qb];
  use(w, f, verts, qa);
  use(w, f, verts, qb);
  w.out[qa] = 1;
  w.in[qb] = 1;
  w.gain += wt;
  if (tail >= 0)
    w.other[static_cast<size_t>(tail)] = head;
  if (head >= 0)
    w.other[static_cast<size_t>(head)] = tail;
  if (tail == kToStart && head == kToEnd)
    w.complete = true;
  return true;
}

// Whether the path's last vertex has been placed.
bool endPlaced(const Work &w) {
  if (w.complete)
    return true;
  for (size_t q = 0; q < static_cast<size_t>(w.n); q++)
    if (isTail(w, q) && w.other[q] == kToEnd)
      return true;
  return false;
}

// Whether position q still owes something: an unused vertex that must be
// used, or an end of a piece.
bool owes(const Work &w, size_t q) {
  return w.used[q] == 0 ? w.must[q] != 0 : isHead(w, q) || isTail(w, q);
}

// The code of position q, labelling the pieces met in order.
uint64_t codeOf(const Work &w, size_t q, std::array<int, kWidest + 1> &label, int &pieces) {
  if (w.used[q] == 0)
    return kUnused;
  if (!isHead(w, q) && !isTail(w, q))
    return kDone;
  const int o = w.other[q];
  if (o == kToStart)
    return kHeadFromStart;
  if (o == kToEnd)
    return kTailToEnd;
  if (label[q] < 0)
    label[q] = label[static_cast<size_t>(o)] = pieces++;
  return (isHead(w, q) ? kHead : kTail) + 2 * static_cast<uint64_t>(label[q]);
}

// Puts the work back together over the next frontier (the positions whose
// vertices still have a neighbour to place, in order); false where the state
// has no valid completion: a vertex leaves the frontier only done or unused
// (and not `must`), and a complete path admits nothing besides.
bool encode(const Work &w, const Frontiers &f, const std::vector<int> &verts, int v, State &s) {
  std::array<int, kWidest + 1> at{};
  int width = 0;
  for (int p = 0; p < w.n; p++) {
    const size_t q = static_cast<size_t>(p);
    if (f.last[static_cast<size_t>(verts[q])] > v) {
      at[q] = width++;
      continue;
    }
    at[q] = -1;
    if (owes(w, q))
      return false;
  }
  if (width > kWidest)
    return false;
  // The last vertex matters while it has successors to place.
  const bool endLeads =
      w.endAt >= 0 && f.lastSucc[static_cast<size_t>(verts[static_cast<size_t>(w.endAt)])] > v;
  if (w.complete) {
    // Nothing is added to a complete path: every complete state that lets
    // the rest stay unused is the same one.
    if (endLeads)
      return false;
    for (int p = 0; p < w.n; p++)
      if (at[static_cast<size_t>(p)] >= 0 && owes(w, static_cast<size_t>(p)))
        return false;
    s.codes = 0;
    s.flags = kStartPlaced | kComplete | kNoEnd << kEndShift;
    return true;
  }
  s.codes = 0;
  s.flags = w.startPlaced ? kStartPlaced : 0;
  const int endAt = endLeads ? at[static_cast<size_t>(w.endAt)] : -1;
  s.flags |= (endAt >= 0 ? static_cast<uint64_t>(endAt) : kNoEnd) << kEndShift;
  std::array<int, kWidest + 1> label{};
  label.fill(-1);
  int pieces = 0;
  for (int p = 0; p < w.n; p++) {
    const size_t q = static_cast<size_t>(p);
    const int to = at[q];
    if (to < 0)
      continue;
    if (w.used[q] == 0 && w.must[q] != 0)
      s.flags |= uint64_t{1} << to;
    s.codes |= codeOf(w, q, label, pieces) << (4 * to);
  }
  return true;
}

// Every successor state of `s` (layer over `width` positions) when vertex
// `v` is placed at position `width` of `verts`: `visit(next, gain, asStart)`.
// One case per part the vertex takes, kept together.
template <class Visit>
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void expand(const State &s, int width, int v, const Frontiers &f, const std::vector<int> &verts,
            Visit &&visit) {
  const size_t sv = static_cast<size_t>(v);
  const Work base = decode(s, width);
  // Candidate edges: (position of the other end, weight), in and out.
  std::array<std::pair<int, int>, kWidest + 1> ins{}, outs{};
  int nIn = 0, nOut = 0;
  bool mustUse = false;  // a successor of the path's last vertex
  for (int k = f.predStart[sv]; k < f.predStart[sv + 1]; k++) {
    const int p = f.pos[static_cast<size_t>(f.pred[static_cast<size_t>(k)])];
    if (p >= 0 && p < width) {
      ins[static_cast<size_t>(nIn++)] = {p, f.predW[static_cast<size_t>(k)]};
      mustUse = mustUse || p == base.endAt;
    }
  }
  for (int k = f.succStart[sv]; k < f.succStart[sv + 1]; k++) {
    const int p = f.pos[static_cast<size_t>(f.succ[static_cast<size_t>(k)])];
    if (p >= 0 && p < width)
      outs[static_cast<size_t>(nOut++)] = {p, f.succW[static_cast<size_t>(k)]};
  }
  const bool hasSucc = f.succStart[sv + 1] > f.succStart[sv];
  auto finish = [&](const Work &w, bool asStart) {
    State next{};
    if (encode(w, f, verts, v, next))
      visit(next, w.gain, asStart);
  };
  auto outLink = [&](Work &w, int o) {
    return o < 0 || link(w, f, verts, width, outs[static_cast<size_t>(o)].first,
                         outs[static_cast<size_t>(o)].second);
  };
  {
    Work w = base;  // v unused so far, and to be used later if the last vertex leads to it
    w.must[static_cast<size_t>(width)] = mustUse ? 1 : 0;
    finish(w, false);
  }
  if (base.complete)
    return;
  const size_t qv = static_cast<size_t>(width);
  const bool endFree = !endPlaced(base);
  if (!base.startPlaced) {
    for (int o = -1; o < nOut; o++) {
      Work w = base;
      w.startPlaced = true;
      use(w, f, verts, qv);
      w.in[qv] = 1;  // nothing enters the start
      w.other[qv] = kToStart;
      if (outLink(w, o))
        finish(w, true);
    }
    if (endFree && !hasSucc) {  // the path of v alone
      Work w = base;
      w.startPlaced = w.complete = true;
      use(w, f, verts, qv);
      w.in[qv] = w.out[qv] = 1;
      finish(w, true);
    }
  }
  if (endFree) {
    // v is the last vertex: no edge out, every successor placed so far used
    // (the later ones are, being placed while v is at endAt).
    for (int i = -1; i < nIn; i++) {
      Work w = base;
      if (i >= 0) {
        if (!link(w, f, verts, ins[static_cast<size_t>(i)].first, width,
                  ins[static_cast<size_t>(i)].second))
          continue;
        const int tail = w.other[qv];
        if (tail == kToStart)
          w.complete = true;
        else
          w.other[static_cast<size_t>(tail)] = kToEnd;
      } else {
        use(w, f, verts, qv);
        w.other[qv] = kToEnd;
      }
      w.out[qv] = 1;
      w.endAt = width;
      for (int o = 0; o < nOut; o++) {
        const size_t qo = static_cast<size_t>(outs[static_cast<size_t>(o)].first);
        if (w.used[qo] == 0)
          w.must[qo] = 1;
      }
      finish(w, false);
    }
  }
  for (int i = -1; i < nIn; i++)
    for (int o = -1; o < nOut; o++) {
      if (i < 0 && o < 0)
        continue;
      Work w = base;
      if (i >= 0 && !link(w, f, verts, ins[static_cast<size_t>(i)].first, width,
                          ins[static_cast<size_t>(i)].second))
        continue;
      if (outLink(w, o))
        finish(w, false);
    }
}

// Edge lists both ways, as (start, to, weight) arrays.
void csr(size_t n, const std::vector<std::array<int, 3>> &edges, bool reversed,
         std::vector<int> &start, std::vector<int> &to, std::vector<int> &wt) {
  start.assign(n + 1, 0);
  for (const auto &e : edges)
    start[static_cast<size_t>(e[reversed ? 1 : 0]) + 1]++;
  for (size_t v = 1; v <= n; v++)
    start[v] += start[v - 1];
  to.resize(edges.size());
  wt.resize(edges.size());
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (const auto &e : edges) {
    const size_t at = static_cast<size_t>(fill[static_cast<size_t>(e[reversed ? 1 : 0])]++);
    to[at] = e[reversed ? 0 : 1];
    wt[at] = e[2];
  }
}

// The widest frontier of the vertices placed in `order`.
int widthOf(const std::vector<std::vector<int>> &nbrs, const std::vector<int> &order) {
  const size_t n = order.size();
  std::vector<int> rank(n);
  for (size_t r = 0; r < n; r++)
    rank[static_cast<size_t>(order[r])] = static_cast<int>(r);
  std::vector<int> ends(n, 0);
  for (size_t v = 0; v < n; v++) {
    int last = rank[v];
    for (const int u : nbrs[v])
      last = std::max(last, rank[static_cast<size_t>(u)]);
    ends[static_cast<size_t>(last)]++;
  }
  int width = 0, widest = 0;
  for (size_t r = 0; r < n; r++) {
    width += 1 - ends[r];
    widest = std::max(widest, width);
  }
  return widest;
}

// Breadth first over `nbrs` (by index) from the vertices of `from`, in
// order, then from the vertices not reached, by index; with each vertex's
// parent (-1 for a root) when `parent` is given.
std::vector<int> breadthOrder(const std::vector<std::vector<int>> &nbrs,
                              const std::vector<int> &from, std::vector<int> *parent = nullptr) {
  const size_t n = nbrs.size();
  std::vector<int> order;
  order.reserve(n);
  std::vector<unsigned char> seen(n, 0);
  if (parent != nullptr)
    parent->assign(n, -1);
  size_t head = 0;  // the next vertex whose neighbours are looked at
  for (size_t root = 0; root < from.size() + n; root++) {
    const int r = root < from.size() ? from[root] : static_cast<int>(root - from.size());
    if (seen[static_cast<size_t>(r)] != 0)
      continue;
    seen[static_cast<size_t>(r)] = 1;
    order.push_back(r);
    if (root + 1 < from.size())
      continue;  // the other sources first, then their neighbours
    for (; head < order.size(); head++)
      for (const int u : nbrs[static_cast<size_t>(order[head])])
        if (seen[static_cast<size_t>(u)] == 0) {
          seen[static_cast<size_t>(u)] = 1;
          if (parent != nullptr)
            (*parent)[static_cast<size_t>(u)] = order[head];
          order.push_back(u);
        }
  }
  return order;
}

// Distances from `from` over `nbrs` (-1: not reached), with the vertices
// in the order reached.
std::vector<int> distances(const std::vector<std::vector<int>> &nbrs, int from,
                           std::vector<int> &reached) {
  std::vector<int> dist(nbrs.size(), -1);
  reached.assign(1, from);
  dist[static_cast<size_t>(from)] = 0;
  for (size_t i = 0; i < reached.size(); i++)
    for (const int u : nbrs[static_cast<size_t>(reached[i])])
      if (dist[static_cast<size_t>(u)] < 0) {
        dist[static_cast<size_t>(u)] = dist[static_cast<size_t>(reached[i])] + 1;
        reached.push_back(u);
      }
  return dist;
}

// Placement orders to try, from the first kFrontierSides vertices of least
// degree (by index; the corners of a grid): breadth first from each p, and
// for each other q by how much nearer p is than q, then by the distance
// from p: across a grid from a corner p to a corner q on its side, that is
// column by column.
std::vector<std::vector<int>> sweeps(const std::vector<std::vector<int>> &nbrs) {
  const size_t n = nbrs.size();
  size_t least = SIZE_MAX;
  for (const std::vector<int> &l : nbrs)
    least = std::min(least, l.size());
  std::vector<int> corners;
  for (size_t v = 0; v < n && corners.size() < PathTuning::kFrontierSides; v++)
    if (nbrs[v].size() == least)
      corners.push_back(static_cast<int>(v));
  std::vector<std::vector<int>> dist(corners.size());
  std::vector<int> reached;
  std::transform(corners.begin(), corners.end(), dist.begin(),
                 [&](int c) { return distances(nbrs, c, reached); });
  std::vector<std::vector<int>> out;
  out.reserve(corners.size() * corners.size());
  for (size_t i = 0; i < corners.size(); i++) {
    out.push_back(breadthOrder(nbrs, {corners[i]}));
    for (size_t j = 0; j < corners.size(); j++) {
      const std::vector<int> &fromP = dist[i], &fromQ = dist[j];
      if (j == i || fromP[static_cast<size_t>(corners[j])] < 0)
        continue;
      std::vector<int> order(n);
      for (size_t v = 0; v < n; v++)
        order[v] = static_cast<int>(v);
      auto key = [&](int v) {
        const size_t sv = static_cast<size_t>(v);
        // Vertices p does not reach go last, by index.
        return fromP[sv] < 0 ? std::pair<int, int>{INT_MAX, INT_MAX}
                             : std::pair<int, int>{fromP[sv] - fromQ[sv], fromP[sv]};
      };
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
      out.push_back(std::move(order));
    }
  }
  return out;
}

}  // namespace

int frontierOrder(Graph G, std::vector<int> &order) {
  const Successors &adj = successors(G);
  const size_t n = static_cast<size_t>(G->V);
  order.clear();
  if (n == 0 || n > PathTuning::kFrontierLargest)
    return INT_MAX;
  std::vector<std::vector<int>> nbrs(n);
  for (size_t x = 0; x < n; x++)
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const int t = adj.to[static_cast<size_t>(k)];
      nbrs[x].push_back(t);
      nbrs[static_cast<size_t>(t)].push_back(static_cast<int>(x));
    }
  for (std::vector<int> &l : nbrs) {
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
  }
  order.resize(n);
  for (size_t v = 0; v < n; v++)
    order[v] = static_cast<int>(v);
  int width = widthOf(nbrs, order);
  for (std::vector<int> &sweep : sweeps(nbrs)) {
    const int w = widthOf(nbrs, sweep);
    if (w < width) {
      width = w;
      order.swap(sweep);
    }
  }
  return width;
}

bool frontierValues(Graph G, long long floor, std::vector<long long> &best) {
  std::vector<int> order;
  return frontierOrder(G, order) <= PathTuning::kFrontierWidest &&
         frontierValues(G, order, floor, PathTuning::kFrontierStates, best);
}

// The two passes over the layers, and the graph relabelled for them, kept
// together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
bool frontierValues(Graph G, const std::vector<int> &order, long long floor, size_t maxStates,
                    std::vector<long long> &best) {
  const Successors &adj = successors(G);
  const size_t n = order.size();
  std::vector<int> rank(n);
  for (size_t r = 0; r < n; r++)
    rank[static_cast<size_t>(order[r])] = static_cast<int>(r);
  // The graph relabelled by placement.
  Frontiers f;
  f.wt.resize(n);
  std::vector<std::array<int, 3>> edges;
  edges.reserve(static_cast<size_t>(adj.start[n]));
  for (size_t x = 0; x < n; x++) {
    f.wt[static_cast<size_t>(rank[x])] = G->tab[x].wt;
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++)
      edges.push_back({rank[x], rank[static_cast<size_t>(adj.to[static_cast<size_t>(k)])],
                       adj.wt[static_cast<size_t>(k)]});
  }
  csr(n, edges, false, f.succStart, f.succ, f.succW);
  csr(n, edges, true, f.predStart, f.pred, f.predW);
  f.last.resize(n);
  for (size_t v = 0; v < n; v++)
    f.last[v] = static_cast<int>(v);
  f.lastSucc = f.last;
  for (const auto &e : edges) {
    const size_t a = static_cast<size_t>(e[0]), b = static_cast<size_t>(e[1]);
    f.last[a] = std::max(f.last[a], e[1]);
    f.last[b] = std::max(f.last[b], e[0]);
    f.lastSucc[a] = std::max(f.lastSucc[a], e[1]);
  }
  f.layer.resize(n + 1);
  for (size_t v = 0; v < n; v++) {
    std::vector<int> &next = f.layer[v + 1];
    std::copy_if(f.layer[v].begin(), f.layer[v].end(), std::back_inserter(next),
                 [&f, v](int u) { return f.last[static_cast<size_t>(u)] > static_cast<int>(v); });
    if (f.last[v] > static_cast<int>(v))
      next.push_back(static_cast<int>(v));
  }
  f.pos.assign(n, -1);
  std::vector<int> verts;  // the step's positions: the frontier, then the vertex placed
  auto placeStep = [&f, &verts](size_t v) {
    verts = f.layer[v];
    verts.push_back(static_cast<int>(v));
    for (size_t p = 0; p < verts.size(); p++)
      f.pos[static_cast<size_t>(verts[p])] = static_cast<int>(p);
  };
  auto clearStep = [&f](size_t v) {
    for (const int u : f.layer[v])
      f.pos[static_cast<size_t>(u)] = -1;
    f.pos[v] = -1;
  };
  // What the vertices not yet placed can still add, at most: each its
  // weight and its heaviest edge in, and each frontier vertex an edge in
  // from them (with its weight, if unused).
  std::vector<long long> rest(n + 1, 0), inLater(n, kNoEdge);
  for (size_t v = n; v-- > 0;) {
    long long in = 0;
    for (int k = f.predStart[v]; k < f.predStart[v + 1]; k++) {
      const long long w = f.predW[static_cast<size_t>(k)];
      in = std::max(in, w);
      if (f.pred[static_cast<size_t>(k)] > static_cast<int>(v))
        inLater[v] = std::max(inLater[v], w);
    }
    rest[v] = rest[v + 1] + std::max(0LL, f.wt[v] + in);
  }
  auto ubAfter = [&](const State &s, size_t next) {
    long long ub = rest[next];
    const std::vector<int> &front = f.layer[next];
    for (size_t p = 0; p < front.size(); p++) {
      const size_t x = static_cast<size_t>(front[p]);
      const uint64_t c = (s.codes >> (4 * p)) & 15;
      if (inLater[x] == kNoEdge)
        continue;
      if (c == kUnused)
        ub += std::max(0LL, f.wt[x] + inLater[x]);
      else if (c == kTailToEnd || (c >= kHead && (c - kHead) % 2 == 1))
        ub += std::max(0LL, inLater[x]);
    }
    return ub;
  };
  // Forward, without the states that cannot beat `floor`.
  std::vector<Layer> layers(n + 1);
  layers[0].clear();
  layers[0].raise(State{0, kNoEnd << kEndShift}, 0);
  size_t states = 1;
  for (size_t v = 0; v < n; v++) {
    Layer &to = layers[v + 1];
    to.clear();
    const Layer &from = layers[v];
    const int width = static_cast<int>(f.layer[v].size());
    placeStep(v);
    for (size_t i = 0; i < from.size(); i++) {
      const long long val = from.value(i);
      expand(from.state(i), width, static_cast<int>(v), f, verts,
             [&](const State &s, long long gain, bool) {
               if (floor == kNoLimit || val + gain + ubAfter(s, v + 1) > floor)
                 to.raise(s, val + gain);
             });
    }
    clearStep(v);
    states += to.size();
    if (states > maxStates)
      return false;
  }
  // Backward: the best completion of each state, and of each start.
  std::vector<long long> after;  // completions of layer v + 1, by index
  {
    const Layer &last = layers[n];
    after.assign(last.size(), kLowest);
    for (size_t i = 0; i < last.size(); i++)
      if ((last.state(i).flags & kComplete) != 0)
        after[i] = 0;
  }
  best.assign(n, kLowest);
  for (size_t v = n; v-- > 0;) {
    const Layer &from = layers[v];
    const Layer &to = layers[v + 1];
    const int width = static_cast<int>(f.layer[v].size());
    std::vector<long long> here(from.size(), kLowest);
    placeStep(v);
    for (size_t i = 0; i < from.size(); i++) {
      const long long val = from.value(i);
      long long &mine = here[i];
      long long &start = best[v];
      expand(from.state(i), width, static_cast<int>(v), f, verts,
             [&](const State &s, long long gain, bool asStart) {
               const int j = to.index(s);
               if (j < 0 || after[static_cast<size_t>(j)] == kLowest)
                 return;
               const long long rest = gain + after[static_cast<size_t>(j)];
               mine = std::max(mine, rest);
               if (asStart)
                 start = std::max(start, val + rest);
             });
    }
    clearStep(v);
    after.swap(here);
    layers[v + 1] = Layer();
  }
  std::vector<long long> byVertex(n);
  for (size_t v = 0; v < n; v++) {
    byVertex[v] = best[static_cast<size_t>(rank[v])];
    assert(floor != kNoLimit || byVertex[v] > kLowest);  // every vertex starts a maximal path
  }
  best.swap(byVertex);
  return true;
}

void settleByFrontiers(Graph G, long long floor) {
  PathData &d = G->paths;
  PathValues &val = d.values;
  const GateMode mode = gateModes.frontier;
  val.searches++;
  if (val.frontierTried || mode == GateMode::kAlwaysOff)
    return;
  if (val.frontierWidth < 0)
    val.frontierWidth = frontierOrder(G, val.frontierOrder);
  if (val.frontierWidth > PathTuning::kFrontierWidest) {
    val.frontierTried = true;
    return;
  }
  const double cost = PathTuning::kFrontierWork * static_cast<double>(G->V) *
                      static_cast<double>(1LL << (2 * val.frontierWidth));
  // At once, it may take no more states than it is expected to need.
  size_t maxStates = static_cast<size_t>(PathTuning::kFrontierEager);
  if (mode == GateMode::kAlwaysOn)
    maxStates = PathTuning::kFrontierStates;
  if (mode == GateMode::kMeasured && cost > PathTuning::kFrontierEager) {
    maxStates = PathTuning::kFrontierStates;
    if (d.throttles.nodes < PathTuning::kFrontierAfterNodes)
      return;
    // Worth it once the searches have cost kFrontierSpent times what the
    // programme is expected to, and the starts left look like costing twice
    // as much again, at the pace of those searched so far.
    const double spent = static_cast<double>(d.throttles.nodes);
    const double searched = static_cast<double>(val.searches - 1);  // before this one
    const double left = static_cast<double>(std::max(0LL, G->V - val.searches + 1));
    if (spent < PathTuning::kFrontierSpent * cost || spent * left < 2 * cost * searched)
      return;
  }
  val.frontierTried = true;
  std::vector<long long> exact;
  const bool done = frontierValues(G, val.frontierOrder, floor, maxStates, exact);
  val.frontierOrder = std::vector<int>();
  if (!done)
    return;
  for (size_t v = 0; v < exact.size(); v++)
    d.values.cap[v] =
        std::min(d.values.cap[v], floor == kNoLimit || exact[v] > floor ? exact[v] : floor);
}

}  // namespace graphimpl
