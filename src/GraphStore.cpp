// Graph store: the edges as successor lists in compressed arrays (O(V + E)
// memory), and the log of insertions not yet merged into them.
//
// Insertions (the loader's records and GRAPHinsertE alike) are appended to a
// log, in order; the first search after them merges the log into the lists
// in one pass. The later insertion of a pair wins, weight 0 removes the edge,
// and a self edge is kept apart, since no search follows one.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// The memory this process may use: physical memory, lowered by any address
// space or data limit. A vertex table beyond it could only be obtained lazily
// and would get the process killed once touched, so such a graph is refused.
uint64_t memoryBudget() {
  uint64_t budget = UINT64_MAX;
  long pages = sysconf(_SC_PHYS_PAGES);
  long page = sysconf(_SC_PAGESIZE);
  if (pages > 0 && page > 0)
    budget = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit lim {};
    if (getrlimit(resource, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < budget)
      budget = lim.rlim_cur;
  }
  return budget;
}

// Bytes each vertex costs at the least, whatever its edges: its table entry,
// its list offset, and its name in the index (a node and the key's copy).
constexpr uint64_t kBytesPerVertex = sizeof(Vertex) + sizeof(int) + 96;

// Logs shorter than V / kSortBySwap are sorted by comparison: below that, a
// counting pass over V buckets costs more than the sort.
constexpr size_t kSortBySwap = 8;

// Rows of the log up to this long are sorted by insertion: the common rows
// of a few edges cost less that way than by a general sort.
constexpr size_t kInsertionRow = 16;

// Orders the log by the vertex each edge leaves, keeping the order of
// insertion among equals: by one stable counting pass, or none when, as
// usual, the records come grouped by that vertex already.
void groupByVertex(std::vector<Edge> &log, int V) {
  auto byV = [](const Edge &a, const Edge &b) { return a.v < b.v; };
  if (std::is_sorted(log.begin(), log.end(), byV))
    return;
  const size_t n = static_cast<size_t>(V);
  if (log.size() < n / kSortBySwap) {
    std::stable_sort(log.begin(), log.end(), byV);
    return;
  }
  std::vector<Edge> tmp(log.size());
  std::vector<size_t> count(n + 1, 0);
  for (const Edge &e : log)
    count[static_cast<size_t>(e.v) + 1]++;
  for (size_t i = 1; i <= n; i++)
    count[i] += count[i - 1];
  for (const Edge &e : log)
    tmp[count[static_cast<size_t>(e.v)]++] = e;
  log.swap(tmp);
}

// Sorts log[lo, hi), one vertex's row, stably by the vertex entered.
void sortRow(std::vector<Edge> &log, size_t lo, size_t hi) {
  if (hi - lo <= kInsertionRow) {
    for (size_t i = lo + 1; i < hi; i++)  // stable: moves past greater entries only
      for (size_t j = i; j > lo && log[j - 1].w > log[j].w; j--)
        std::swap(log[j - 1], log[j]);
    return;
  }
  std::stable_sort(log.begin() + static_cast<ptrdiff_t>(lo),
                   log.begin() + static_cast<ptrdiff_t>(hi),
                   [](const Edge &a, const Edge &b) { return a.w < b.w; });
}

// Sorts the log by pair, keeping the order of insertion within a pair.
void sortLog(std::vector<Edge> &log, int V) {
  groupByVertex(log, V);
  for (size_t lo = 0; lo < log.size();) {
    size_t hi = lo + 1;
    bool sorted = true;
    for (; hi < log.size() && log[hi].v == log[lo].v; hi++)
      sorted = sorted && log[hi - 1].w <= log[hi].w;
    if (!sorted)
      sortRow(log, lo, hi);
    lo = hi;
  }
}

// Applies the logged insertions of pair (v, w), log[i ..) while they last,
// to the pair's weight `wt` before them; returns the weight after them and
// moves i past them. Each one that finds the pair without an edge counts in E.
int applyPair(Graph G, const std::vector<Edge> &log, size_t &i, int v, int w, int wt) {
  for (; i < log.size() && log[i].v == v && log[i].w == w; i++) {
    if (wt == 0 && G->E < INT_MAX)  // E only sizes path buffers: it saturates
      G->E++;
    wt = log[i].wt;
  }
  return wt;
}

// Merges vertex v's row of the old lists [k, end) with its logged pairs,
// log[i ..), into `s`; moves i past them. A self edge goes to selfWt.
void mergeRow(Graph G, const Successors &old, size_t k, size_t end, const std::vector<Edge> &log,
              size_t &i, int v, Successors &s) {
  auto logged = [&log, &i, v] { return i < log.size() && log[i].v == v; };
  while (k < end || logged()) {
    const bool fromLog = logged() && (k == end || log[i].w <= old.to[k]);
    const int w = fromLog ? log[i].w : old.to[k];
    int wt = 0;
    if (k < end && old.to[k] == w)
      wt = old.wt[k++];
    if (w == v) {
      wt = applyPair(G, log, i, v, w, G->selfWt.empty() ? 0 : G->selfWt[static_cast<size_t>(v)]);
      if (G->selfWt.empty() && wt != 0)
        G->selfWt.assign(static_cast<size_t>(G->V), 0);
      if (!G->selfWt.empty())
        G->selfWt[static_cast<size_t>(v)] = wt;
      continue;
    }
    wt = applyPair(G, log, i, v, w, wt);
    if (wt != 0) {
      s.to.push_back(w);
      s.wt.push_back(wt);
    }
  }
}

// Makes s G's lists, the log used up: its room and s's unused room go.
void install(Graph G, Successors &s) {
  std::vector<Edge>().swap(G->pending);
  s.to.shrink_to_fit();
  s.wt.shrink_to_fit();
  G->succ = std::move(s);
}

// Merges the sorted log into G's lists: the last weight of a pair stays
// (0: none).
void mergeLog(Graph G) {
  std::vector<Edge> &log = G->pending;
  sortLog(log, G->V);
  const Successors &old = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  Successors s;
  s.start.assign(V + 1, 0);
  const size_t most = old.to.size() + log.size();
  s.to.reserve(most);
  s.wt.reserve(most);
  size_t i = 0;  // next log entry
  for (size_t v = 0; v < V; v++) {
    const size_t k = static_cast<size_t>(old.start[v]);
    const size_t end = static_cast<size_t>(old.start[v + 1]);
    mergeRow(G, old, k, end, log, i, static_cast<int>(v), s);
    if (s.to.size() > static_cast<size_t>(INT_MAX))
      throw std::bad_alloc();  // offsets are ints: more edges than they can count
    s.start[v + 1] = static_cast<int>(s.to.size());
  }
  assert(i == log.size());
  install(G, s);
}

// Rows of the log up to this long are ordered by rank (see settleRow).
constexpr size_t kRankRow = 16;

// Builds G's lists from the log alone, before any list exists (insertions by
// GRAPHinsertE alone): each row appended, then settled.
void buildFromLog(Graph G) {
  std::vector<Edge> &log = G->pending;
  groupByVertex(log, G->V);
  const size_t V = static_cast<size_t>(G->V);
  Successors s;
  s.start.assign(V + 1, 0);
  s.to.reserve(log.size());
  s.wt.reserve(log.size());
  RowScratch scratch;
  size_t i = 0;  // next log entry
  for (size_t v = 0; v < V; v++) {
    const size_t from = s.to.size();
    for (; i < log.size() && log[i].v == static_cast<int>(v); i++) {
      s.to.push_back(log[i].w);
      s.wt.push_back(log[i].wt);
    }
    settleRow(G, s, from, static_cast<int>(v), scratch);
    s.start[v + 1] = static_cast<int>(s.to.size());
  }
  assert(i == log.size());
  install(G, s);
}

// Rows up to this long are ordered by a sorting network (see sortNet).
constexpr size_t kNetRow = 8;

// Orders a and b: the smaller in a. Without a branch (two conditional moves).
inline void exchange(uint64_t &a, uint64_t &b) {
  const uint64_t x = a, y = b;
  a = x < y ? x : y;
  b = x < y ? y : x;
}

// Sorts the keys of a row of n <= kNetRow entries, k[0, n), padded with
// keys above any of a row: through the compare-exchanges of a sorting
// network of 4 inputs (5 of them) or 8 (19), none a branch that a random
// row mispredicts. On the 100,000-vertex dependency family (rows of about
// 6 in random order) settleRow took 19% fewer instructions than by ranks.
void sortNet(uint64_t *k, size_t n) {
  if (n <= 4) {
    exchange(k[0], k[1]);
    exchange(k[2], k[3]);
    exchange(k[0], k[2]);
    exchange(k[1], k[3]);
    exchange(k[1], k[2]);
  } else {
    exchange(k[0], k[2]);
    exchange(k[1], k[3]);
    exchange(k[4], k[6]);
    exchange(k[5], k[7]);
    exchange(k[0], k[4]);
    exchange(k[1], k[5]);
    exchange(k[2], k[6]);
    exchange(k[3], k[7]);
    exchange(k[0], k[1]);
    exchange(k[2], k[3]);
    exchange(k[4], k[5]);
    exchange(k[6], k[7]);
    exchange(k[2], k[4]);
    exchange(k[3], k[5]);
    exchange(k[1], k[4]);
    exchange(k[3], k[6]);
    exchange(k[1], k[2]);
    exchange(k[3], k[4]);
    exchange(k[5], k[6]);
  }
}

// The keys (to[t], t) of a row of n <= kNetRow entries, in increasing
// order, into keys[0, n).
void netKeys(const int *to, size_t n, uint64_t *keys) {
  uint64_t k[kNetRow];
  for (size_t t = 0; t < kNetRow; t++)
    k[t] = t < n ? (static_cast<uint64_t>(to[t]) << 32) | t : UINT64_MAX;
  sortNet(k, n);
  for (size_t t = 0; t < n; t++)
    keys[t] = k[t];
}

// The keys (to[t], t) of a row of n <= kRankRow entries, in increasing
// order, into keys[0, n): each key goes to its rank, the number of keys
// below it, n * n comparisons without a branch, where an insertion sort of
// a random row mispredicts about once a key (on the 1,000,000-vertex sparse
// family, rows of 8, the lists took 0.12 s to build instead of 0.18 s).
void rankKeys(const int *to, size_t n, uint64_t *keys) {
  uint64_t key[kRankRow];
  for (size_t t = 0; t < n; t++)
    key[t] = (static_cast<uint64_t>(to[t]) << 32) | t;
  for (size_t t = 0; t < n; t++) {
    size_t rank = 0;
    for (size_t u = 0; u < n; u++)
      rank += key[u] < key[t] ? 1 : 0;
    keys[rank] = key[t];
  }
}

// The keys (to[t], t) of a longer row of n entries, in increasing order.
void sortKeys(const int *to, size_t n, std::vector<uint64_t> &keys) {
  keys.resize(n);
  for (size_t t = 0; t < n; t++)
    keys[t] = (static_cast<uint64_t>(to[t]) << 32) | t;
  std::sort(keys.begin(), keys.end());
}

// True when the row of vertex v, entered vertices to[0, n) with weights
// wt[0, n), has its entered vertices strictly increasing, no self edge and
// no weight 0.
bool plainRow(const int *to, const int *wt, size_t n, int v) {
  bool plain = true;
  int last = -1;
  for (size_t t = 0; t < n; t++) {
    plain = plain && to[t] > last && to[t] != v && wt[t] != 0;
    last = to[t];
  }
  return plain;
}

// Sets the weight of vertex v's self edge to `wt` (0: none), making room for
// self edge weights once one is not 0.
void setSelfWt(Graph G, int v, int wt) {
  if (G->selfWt.empty() && wt != 0)
    G->selfWt.assign(static_cast<size_t>(G->V), 0);
  if (!G->selfWt.empty())
    G->selfWt[static_cast<size_t>(v)] = wt;
}

// Sorts the keys of a row of kNetRow < n <= 2 * kNetRow entries, k[0, 2 *
// kNetRow), padded as for sortNet: each half by the network, then the
// halves merged, each step's choice made without a branch.
void sortNet2(uint64_t *k, size_t n) {
  sortNet(k, kNetRow);
  sortNet(k + kNetRow, n - kNetRow);
  // Each half ends in a key above any of a row, so that the merge never
  // reads past a half: ties are between padding keys only and take the
  // second half's, of which as many remain as steps.
  uint64_t a[kNetRow + 1];
  uint64_t b[kNetRow + 1];
  for (size_t t = 0; t < kNetRow; t++) {
    a[t] = k[t];
    b[t] = k[kNetRow + t];
  }
  a[kNetRow] = UINT64_MAX;
  b[kNetRow] = UINT64_MAX;
  size_t i = 0;
  size_t j = 0;
  for (size_t t = 0; t < 2 * kNetRow; t++) {
    const uint64_t x = a[i], y = b[j];
    const bool first = x < y;
    k[t] = first ? x : y;
    i += first ? 1 : 0;
    j += first ? 0 : 1;
  }
}

// All ones when t >= n, else 0; arithmetic, where a comparison may become
// a branch.
inline uint64_t padMask(size_t t, size_t n) {
  return static_cast<uint64_t>(0) - ((n - 1 - t) >> 63);  // n - 1 - t wraps when t >= n
}

// min(t, n - 1) for 0 < n, without a branch: the compiler had made one of
// the conditional, which a row's random length mispredicts.
inline size_t clampTo(size_t t, size_t n) {
  return t - ((t - (n - 1)) & padMask(t, n));
}

// Rows up to this long are settled by the 4-input network alone (see
// settleDistinctRow).
constexpr size_t kShortNetRow = 4;

// Settles a row of 0 < n <= N entries (N being kShortNetRow, kNetRow or
// twice that),
// to[0, n) and wt[0, n), when its entered vertices are distinct, none v
// and no weight 0 (an unsorted row of a generated or exported graph
// usually is): sorted in place by a sorting network, each entry a new edge.
// Returns false, having changed nothing, for any other row. Every loop runs
// a fixed N times, reading and writing the row at indexes clamped to it
// (the last write to each entry is the one that counts), so that no loop's
// exit depends on the row's length, where each loop over n of the general
// path ends at a branch that rows of random lengths mispredict. With this
// path (and the loader's plain-row flag kept by bitwise steps), cachegrind's
// branch model counted 734,000 mispredicted branches instead of 1,146,000
// in a load of the 100,000-vertex dependency family, 1,186,000 instead of
// 1,779,000 in one of the sparse family; on one core, alternating, the
// loads ran about 4% faster (medians of 5 rounds).
template <size_t N>
bool settleDistinctRow(int *to, int *wt, size_t n, int v) {
  static_assert(N == kShortNetRow || N == kNetRow || N == 2 * kNetRow,
                "rows sorted by one network or two merged");
  uint64_t k[N];
  int weight[N];
  for (size_t t = 0; t < N; t++) {
    const size_t at = clampTo(t, n);
    k[t] = ((static_cast<uint64_t>(to[at]) << 32) | t) | padMask(t, n);
    weight[t] = wt[at];
  }
  if constexpr (N <= kNetRow)
    sortNet(k, n);
  else
    sortNet2(k, n);
  // A padding key's low bits are N - 1: weight[N - 1] is then a real weight
  // or a copy of one, never read as a row's.
  unsigned clash = 0;            // bitwise, not by branches
  uint64_t before = UINT64_MAX;  // the high half of no key of a row
  // Zeroed first: cppcheck does not see that the loop below fills them.
  int outTo[N] = {};
  int outWt[N] = {};
  for (size_t t = 0; t < N; t++) {
    const uint64_t w = k[t] >> 32;
    outTo[t] = static_cast<int>(w);
    outWt[t] = weight[k[t] & (N - 1)];
    clash |=
        static_cast<unsigned>(~padMask(t, n) & 1) &
        (static_cast<unsigned>(w == before) | static_cast<unsigned>(w == static_cast<uint64_t>(v)) |
         static_cast<unsigned>(outWt[t] == 0));
    before = w;
  }
  if (clash != 0)
    return false;
  for (size_t t = N; t-- > 0;) {
    const size_t at = clampTo(t, n);
    to[at] = outTo[t];
    wt[at] = outWt[t];
  }
  return true;
}

}  // namespace

void settleRow(Graph G, Successors &s, size_t from, int v, RowScratch &scratch) {
  const size_t n = s.to.size() - from;
  // A row whose entered vertices strictly increase, with no self edge and no
  // removal (rows of generated and exported graphs often are), stands as it is.
  if (plainRow(s.to.data() + from, s.wt.data() + from, n, v)) {
    acceptPlainRow(G, s, n);
    return;
  }
  settleMixedRow(G, s, from, v, scratch);
}

void settleMixedRow(Graph G, Successors &s, size_t from, int v, RowScratch &scratch) {
  const size_t n = s.to.size() - from;
  int *to = s.to.data() + from;
  int *wt = s.wt.data() + from;
  // Rows of up to 4 by loops of 4, not 8: on the 100,000-vertex dependency
  // family (rows of about 4) this function took 22.3 M instructions
  // instead of 30.4 M (cachegrind; 41,000 more mispredicted branches, at
  // the new length test), and the loads of 100,000 and 1,000,000 vertices
  // ran 4% faster (one core, alternating, medians of 3 rounds of 5).
  const bool settled =
      n > 0 && (n <= kShortNetRow ? settleDistinctRow<kShortNetRow>(to, wt, n, v)
                : n <= kNetRow    ? settleDistinctRow<kNetRow>(to, wt, n, v)
                               : n <= 2 * kNetRow && settleDistinctRow<2 * kNetRow>(to, wt, n, v));
  if (settled) {
    acceptPlainRow(G, s, n);
    return;
  }
  int E = G->E;  // in a local: stores through `to` and `wt` might otherwise change G->E
  // Any other row is ordered by its (vertex entered, position) keys, all
  // distinct, so that the order of a pair's insertions survives a sort
  // that is not stable; a row holds fewer than 2^31 entries (offsets are
  // ints), so the position fits in the low half. A short row's keys and
  // weights stay on the stack: going through the scratch vectors cost the
  // 100,000-vertex dependency family (rows of about 6 in random order) 8%
  // more instructions in this function.
  uint64_t shortKeys[kRankRow];
  int shortWeights[kRankRow];
  uint64_t *keys = shortKeys;
  int *weights = shortWeights;  // the weights in key order
  if (n <= kNetRow) {
    netKeys(to, n, shortKeys);
  } else if (n <= kRankRow) {
    rankKeys(to, n, shortKeys);
  } else {
    sortKeys(to, n, scratch.keys);
    scratch.wt.resize(n);
    keys = scratch.keys.data();
    weights = scratch.wt.data();
  }
  for (size_t t = 0; t < n; t++)
    weights[t] = wt[keys[t] & 0xffffffff];
  // Each pair's insertions in order: the last weight stays (0: none), each
  // one that finds the pair without an edge counts in E.
  size_t kept = 0;
  for (size_t t = 0; t < n;) {
    const int w = static_cast<int>(keys[t] >> 32);
    int weight = 0;
    for (; t < n && static_cast<int>(keys[t] >> 32) == w; t++) {
      if (weight == 0 && E < INT_MAX)  // E only sizes path buffers: it saturates
        E++;
      weight = weights[t];
    }
    if (w == v) {
      setSelfWt(G, v, weight);
    } else if (weight != 0) {
      to[kept] = w;
      wt[kept] = weight;
      kept++;
    }
  }
  G->E = E;
  s.to.resize(from + kept);
  s.wt.resize(from + kept);
  if (s.to.size() > static_cast<size_t>(INT_MAX))
    throw std::bad_alloc();  // offsets are ints: more edges than they can count
}

void acceptPlainRow(Graph G, const Successors &s, size_t n) {
  G->E = n < static_cast<size_t>(INT_MAX - G->E) ? G->E + static_cast<int>(n) : INT_MAX;
  if (s.to.size() > static_cast<size_t>(INT_MAX))
    throw std::bad_alloc();  // offsets are ints: more edges than they can count
}

bool graphFits(int V) {
  return static_cast<uint64_t>(V) * kBytesPerVertex <= memoryBudget();
}

const Successors &successors(Graph G) {
  if (G->succ.start.empty())
    buildFromLog(G);
  else if (!G->pending.empty())
    mergeLog(G);
  return G->succ;
}

}  // namespace graphimpl
