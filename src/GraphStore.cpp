// Graph store: the V x V matrix of edge weights and the successor lists
// derived from it for the searches.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// The memory this process may use: physical memory, lowered by any address
// space or data limit. A matrix beyond it could only be obtained lazily and
// would get the process killed once touched, so such a graph is refused.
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

}  // namespace

// True when a graph of V vertices fits in memory: the V*V matrix of ints plus
// the per-vertex tables.
bool graphFits(int V) {
  const uint64_t n = static_cast<uint64_t>(V);
  const uint64_t bytes = n * n * sizeof(int) + n * (sizeof(int *) + sizeof(Vertex) + 64);
  return bytes <= memoryBudget();
}

// Releases a matrix made by MATRIXint.
void matrixFree(int **m, int rows) {
  if (m == nullptr)
    return;
  if (rows > 0)
    std::free(m[0]);
  std::free(m);
}

// Returns an r x c matrix as an array of r row pointers, every cell `val`;
// null for a negative `r` or when memory runs out. The rows lie end to end in
// one zero-filled block: a large block comes as untouched zero pages, so
// only the pages that edges are written to are ever backed by memory.
int **MATRIXint(int r, int c, int val) {
  if (r < 0 || c < 0)
    return nullptr;
  int **m = static_cast<int **>(std::malloc(static_cast<size_t>(r) * sizeof(int *) + 1));
  if (m == nullptr)
    return nullptr;
  if (r == 0)
    return m;
  const size_t cols = static_cast<size_t>(c);
  int *cells = static_cast<int *>(std::calloc(static_cast<size_t>(r) * cols + 1, sizeof(int)));
  if (cells == nullptr) {
    std::free(m);
    return nullptr;
  }
  for (size_t i = 0; i < static_cast<size_t>(r); i++)
    m[i] = cells + i * cols;
  if (val != 0)
    std::fill(cells, cells + static_cast<size_t>(r) * cols, val);
  return m;
}

Edge EDGEcreate(int v, int w, int wt) {
  return Edge{v, w, wt};
}

// See graph::cells.
constexpr uint64_t kScanBelow = 32;

void insertE(Graph G, Edge e) {
  int &cell = G->madj[e.v][e.w];
  // The first insertion into a page of the matrix finds it not yet backed
  // by memory: swapping the weight in with one write takes one fault there,
  // where reading the cell and then writing it takes two (the read maps the
  // shared zero page, the write then copies it). Measured on a dense file,
  // the swap everywhere costs less than the faults it saves.
  const int old = std::atomic_ref<int>(cell).exchange(e.wt, std::memory_order_relaxed);
  if (old == 0) {
    G->E++;
    if (G->logged) {
      const uint64_t n = static_cast<uint64_t>(G->V);
      G->cells.push_back(static_cast<uint64_t>(e.v) * n + static_cast<uint64_t>(e.w));
      if (G->cells.size() > n * n / kScanBelow) {
        std::vector<uint64_t>().swap(G->cells);
        G->logged = false;
      }
    }
  }
  G->stale = true;
  G->paths.ready = false;
  G->ecc.clear();
  G->reach.reset();
}

namespace {

// Sorts the logged cells by row, then by column, in O(E + V): two stable
// counting passes, by column and then by row.
void sortCells(std::vector<uint64_t> &cells, int V) {
  const uint64_t n = static_cast<uint64_t>(V);
  std::vector<uint64_t> tmp(cells.size());
  std::vector<size_t> count(static_cast<size_t>(V) + 1);
  for (int pass = 0; pass < 2; pass++) {
    std::vector<uint64_t> &from = pass == 0 ? cells : tmp;
    std::vector<uint64_t> &to = pass == 0 ? tmp : cells;
    auto digit = [&](uint64_t c) { return static_cast<size_t>(pass == 0 ? c % n : c / n); };
    std::fill(count.begin(), count.end(), 0);
    for (uint64_t c : from)
      count[digit(c) + 1]++;
    for (size_t i = 1; i < count.size(); i++)
      count[i] += count[i - 1];
    for (uint64_t c : from)
      to[count[digit(c)]++] = c;
  }
}

// Builds the successor lists by reading the whole matrix.
const Successors &successorsFromRows(Graph G) {
  const size_t V = static_cast<size_t>(G->V);
  Successors s;
  s.start.assign(V + 1, 0);
  for (size_t v = 0; v < V; v++) {
    const int *row = G->madj[v];
    for (size_t w = 0; w < V; w++)
      if (row[w] != 0 && w != v) {
        s.to.push_back(static_cast<int>(w));
        s.wt.push_back(row[w]);
      }
    s.start[v + 1] = static_cast<int>(s.to.size());
  }
  G->succ = std::move(s);
  G->stale = false;
  return G->succ;
}

}  // namespace

// Rebuilds the successor lists from the logged cells when the matrix has
// changed since they were built. Throws std::bad_alloc when memory runs out.
const Successors &successors(Graph G) {
  if (!G->stale)
    return G->succ;
  if (!G->logged)
    return successorsFromRows(G);
  const uint64_t n = static_cast<uint64_t>(G->V);
  // Keep each logged cell once, and only while it holds an edge: a cell that
  // is 0 now is logged again by the insertion that next fills it.
  sortCells(G->cells, G->V);
  size_t kept = 0;
  for (size_t i = 0; i < G->cells.size(); i++) {
    const uint64_t c = G->cells[i];
    if ((kept > 0 && G->cells[kept - 1] == c) || G->madj[c / n][c % n] == 0)
      continue;
    G->cells[kept++] = c;
  }
  G->cells.resize(kept);
  Successors s;
  s.start.assign(static_cast<size_t>(G->V) + 1, 0);
  for (uint64_t c : G->cells)
    if (c / n != c % n)
      s.start[static_cast<size_t>(c / n) + 1]++;
  for (size_t i = 1; i < s.start.size(); i++)
    s.start[i] += s.start[i - 1];
  s.to.reserve(static_cast<size_t>(s.start.back()));
  s.wt.reserve(static_cast<size_t>(s.start.back()));
  for (uint64_t c : G->cells) {  // sorted: rows in order, successors by index
    const int v = static_cast<int>(c / n), w = static_cast<int>(c % n);
    if (v != w) {
      s.to.push_back(w);
      s.wt.push_back(G->madj[v][w]);
    }
  }
  G->succ = std::move(s);
  G->stale = false;
  return G->succ;
}

}  // namespace graphimpl
