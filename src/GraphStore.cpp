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
  std::vector<Edge>().swap(log);
  s.to.shrink_to_fit();
  s.wt.shrink_to_fit();
  G->succ = std::move(s);
}

// Appends to `s` the row of vertex v made from its n insertions alone (v
// has no list yet), the last weight of a pair kept; at(t) is the insertion
// t-th by vertex entered, a pair's insertions in their own order. A self
// edge goes to selfWt.
template <typename At>
void buildRow(Graph G, At at, size_t n, int v, Successors &s) {
  for (size_t t = 0; t < n;) {
    const int w = at(t).w;
    int wt = 0;
    for (; t < n && at(t).w == w; t++) {
      if (wt == 0 && G->E < INT_MAX)  // E only sizes path buffers: it saturates
        G->E++;
      wt = at(t).wt;
    }
    if (w == v) {
      if (G->selfWt.empty() && wt != 0)
        G->selfWt.assign(static_cast<size_t>(G->V), 0);
      if (!G->selfWt.empty())
        G->selfWt[static_cast<size_t>(v)] = wt;
    } else if (wt != 0) {
      s.to.push_back(w);
      s.wt.push_back(wt);
    }
  }
}

// Rows of the log up to this long are ordered by rank (see sortedRow).
constexpr size_t kRankRow = 16;

constexpr uint64_t kPosition = 0xffffffff;  // a sort key's low half: the position in its row

// Orders the row log[lo, hi) by vertex entered, a pair's insertions in their
// own order: `keys` receives (vertex entered, position) for each insertion,
// sorted. A row of 2^32 insertions or more, whose positions the keys cannot
// hold, is instead sorted in place (stably) and `keys` left empty.
void sortedRow(std::vector<Edge> &log, size_t lo, size_t hi, std::vector<uint64_t> &keys) {
  const size_t n = hi - lo;
  keys.clear();
  if (n > kPosition) {
    std::stable_sort(log.begin() + static_cast<ptrdiff_t>(lo),
                     log.begin() + static_cast<ptrdiff_t>(hi),
                     [](const Edge &a, const Edge &b) { return a.w < b.w; });
    return;
  }
  keys.resize(n);
  if (n <= kRankRow) {
    // Each key goes to its rank, the number of keys below it: n * n
    // comparisons without a branch, where an insertion sort of a random row
    // mispredicts about once a key.
    uint64_t key[kRankRow];
    for (size_t t = 0; t < n; t++)
      key[t] = (static_cast<uint64_t>(log[lo + t].w) << 32) | t;
    for (size_t t = 0; t < n; t++) {
      size_t rank = 0;
      for (size_t u = 0; u < n; u++)
        rank += key[u] < key[t] ? 1 : 0;
      keys[rank] = key[t];
    }
    return;
  }
  for (size_t t = 0; t < n; t++)
    keys[t] = (static_cast<uint64_t>(log[lo + t].w) << 32) | t;
  std::sort(keys.begin(), keys.end());
}

// Builds G's lists from the log alone, before any list exists: the loader's
// case. Each row is taken as it stands when its entered vertices strictly
// increase and it holds no self edge and no removal (rows of generated and
// exported graphs often do); any other row is ordered by one sort of its
// (vertex entered, position) keys, distinct, so that an unstable sort keeps
// a pair's insertions in order. On 8,000,000 random edges this took 0.17 s
// where the general merge, with its per-edge case analysis and stable row
// sorts of whole records, took 0.17 s more (sparse family, 1,000,000 vertices).
void buildFromLog(Graph G) {
  std::vector<Edge> &log = G->pending;
  groupByVertex(log, G->V);
  const size_t V = static_cast<size_t>(G->V);
  Successors s;
  s.start.assign(V + 1, 0);
  s.to.reserve(log.size());
  s.wt.reserve(log.size());
  std::vector<uint64_t> keys;
  size_t i = 0;  // next log entry
  for (size_t v = 0; v < V; v++) {
    const int vi = static_cast<int>(v);
    size_t j = i;
    bool plain = true;
    int last = -1;
    for (; j < log.size() && log[j].v == vi; j++) {
      plain = plain && log[j].w > last && log[j].w != vi && log[j].wt != 0;
      last = log[j].w;
    }
    const size_t n = j - i;
    if (plain) {
      for (size_t t = i; t < j; t++) {
        s.to.push_back(log[t].w);
        s.wt.push_back(log[t].wt);
      }
      G->E = n < static_cast<size_t>(INT_MAX - G->E) ? G->E + static_cast<int>(n) : INT_MAX;
    } else {
      sortedRow(log, i, j, keys);
      const Edge *row = log.data() + i;
      if (keys.size() == n)
        buildRow(G, [row, &keys](size_t t) -> const Edge & { return row[keys[t] & kPosition]; },
                 n, vi, s);
      else
        buildRow(G, [row](size_t t) -> const Edge & { return row[t]; }, n, vi, s);
    }
    if (s.to.size() > static_cast<size_t>(INT_MAX))
      throw std::bad_alloc();  // offsets are ints: more edges than they can count
    s.start[v + 1] = static_cast<int>(s.to.size());
    i = j;
  }
  assert(i == log.size());
  std::vector<Edge>().swap(log);
  s.to.shrink_to_fit();
  s.wt.shrink_to_fit();
  G->succ = std::move(s);
}

}  // namespace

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
