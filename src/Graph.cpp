// Graph ADT: adjacency-matrix store, the file loader, the breadth-first
// eccentricity and the maximum-weight simple path search.
#include "Graph.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "BST.h"
#include "Queue.h"

namespace {

constexpr int kMaxName = 20;  // longest vertex name, in bytes

struct Vertex {
  char name[kMaxName + 1];
  int wt;
};

}  // namespace

// Successor lists derived from the matrix: for each vertex its successors by
// increasing index, with the edge weights; self edges are left out, since no
// search ever follows one.
struct Successors {
  std::vector<int> start;  // V + 1 offsets into `to` and `wt`
  std::vector<int> to;
  std::vector<int> wt;
};

struct graph {
  int V = 0;
  int E = 0;  // insertions that found their cell at 0; never below the edge count
  int **madj = nullptr;
  BST bst = nullptr;
  Vertex *tab = nullptr;
  // Every cell an insertion found at 0, as v * V + w: a superset of the
  // non-zero cells, so the successor lists are built in O(E), not O(V^2).
  std::vector<uint64_t> cells;
  bool stale = true;  // `succ` no longer matches the matrix
  Successors succ;
};

namespace {

// Ends the process the way the Graph ADT reports exhausted memory.
[[noreturn]] void outOfMemory() {
  std::exit(-1);
}

// ---------------------------------------------------------------------------
// Store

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

// True when a graph of V vertices fits in memory: the V*V matrix of ints plus
// the per-vertex tables.
bool graphFits(int V) {
  const auto n = static_cast<uint64_t>(V);
  const uint64_t bytes = n * n * sizeof(int) + n * (sizeof(int *) + sizeof(Vertex) + 64);
  return bytes <= memoryBudget();
}

void matrixFree(int **m, int rows) {
  if (m == nullptr)
    return;
  for (int i = 0; i < rows; i++)
    std::free(m[i]);
  std::free(m);
}

// Returns an r x c matrix of separately obtained rows, every cell `val`;
// null for a negative `r` or when memory runs out (nothing is kept then).
int **MATRIXint(int r, int c, int val) {
  if (r < 0 || c < 0)
    return nullptr;
  int **m = static_cast<int **>(std::malloc(static_cast<size_t>(r) * sizeof(int *) + 1));
  if (m == nullptr)
    return nullptr;
  for (int i = 0; i < r; i++) {
    // calloc hands out large rows as untouched zero pages.
    m[i] = static_cast<int *>(std::calloc(static_cast<size_t>(c) + 1, sizeof(int)));
    if (m[i] == nullptr) {
      matrixFree(m, i);
      return nullptr;
    }
    if (val != 0)
      for (int j = 0; j < c; j++)
        m[i][j] = val;
  }
  return m;
}

Edge EDGEcreate(int v, int w, int wt) {
  return Edge{v, w, wt};
}

void insertE(Graph G, Edge e) {
  if (G->madj[e.v][e.w] == 0) {
    G->E++;
    G->cells.push_back(static_cast<uint64_t>(e.v) * static_cast<uint64_t>(G->V) +
                       static_cast<uint64_t>(e.w));
  }
  G->madj[e.v][e.w] = e.wt;
  G->stale = true;
}

// Rebuilds the successor lists from the logged cells when the matrix has
// changed since they were built. Throws std::bad_alloc when memory runs out.
const Successors &successors(Graph G) {
  if (!G->stale)
    return G->succ;
  std::sort(G->cells.begin(), G->cells.end());
  G->cells.erase(std::unique(G->cells.begin(), G->cells.end()), G->cells.end());
  const auto n = static_cast<uint64_t>(G->V);
  Successors s;
  s.start.assign(static_cast<size_t>(G->V) + 1, 0);
  for (uint64_t c : G->cells) {
    const int v = static_cast<int>(c / n);
    const int w = static_cast<int>(c % n);
    if (v != w && G->madj[v][w] != 0)
      s.start[static_cast<size_t>(v) + 1]++;
  }
  for (size_t i = 1; i < s.start.size(); i++)
    s.start[i] += s.start[i - 1];
  s.to.reserve(static_cast<size_t>(s.start.back()));
  s.wt.reserve(static_cast<size_t>(s.start.back()));
  for (uint64_t c : G->cells) {  // sorted: rows in order, successors by index
    const int v = static_cast<int>(c / n);
    const int w = static_cast<int>(c % n);
    if (v != w && G->madj[v][w] != 0) {
      s.to.push_back(w);
      s.wt.push_back(G->madj[v][w]);
    }
  }
  G->succ = std::move(s);
  G->stale = false;
  return G->succ;
}

// ---------------------------------------------------------------------------
// Loader

// Reads the input as scanf's "%d" and "%s" would, from large blocks: tokens
// are separated by any white space and an integer may be glued to what
// follows it ("4C" is the integer 4, then the token "C").
class Scanner {
 public:
  explicit Scanner(FILE *f) : f_(f), buf_(kBlock) {}

  enum class Num { kOk, kMissing, kOutOfRange };

  // "%d": optional sign and decimal digits after white space. kMissing when
  // the input ends or no digit follows; kOutOfRange beyond a signed 32-bit int.
  Num readInt(int &out) {
    skipSpace();
    int c = peek();
    if (c < 0)
      return Num::kMissing;
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = (c == '-');
      advance();
      c = peek();
    }
    if (c < '0' || c > '9')
      return Num::kMissing;
    uint64_t magnitude = 0;
    bool overflow = false;
    while (c >= '0' && c <= '9') {
      if (!overflow) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > (uint64_t{1} << 31))
          overflow = true;
      }
      advance();
      c = peek();
    }
    if (overflow || magnitude > (uint64_t{1} << 31) - (negative ? 0 : 1))
      return Num::kOutOfRange;
    out =
        negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return Num::kOk;
  }

  // "%s": the next run of non-space bytes. Returns false at the end of the
  // input. `length` is the whole run's length; `name` receives the run up to
  // its first NUL byte, cut at kMaxName bytes.
  bool readName(char (&name)[kMaxName + 1], size_t &length) {
    skipSpace();
    int c = peek();
    if (c < 0)
      return false;
    length = 0;
    size_t kept = 0;
    bool cut = false;
    while (c >= 0 && !isSpace(c)) {
      if (c == 0)
        cut = true;
      if (!cut && kept < kMaxName)
        name[kept++] = static_cast<char>(c);
      length++;
      advance();
      c = peek();
    }
    name[kept] = '\0';
    return true;
  }

  // True when reading stopped on a read error rather than the end of input.
  bool failed() const { return error_; }

 private:
  static constexpr size_t kBlock = size_t{1} << 20;

  static bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  int peek() {
    if (pos_ == end_ && !refill())
      return -1;
    return buf_[pos_];
  }
  void advance() { pos_++; }
  void skipSpace() {
    for (int c = peek(); c >= 0 && isSpace(c); c = peek())
      advance();
  }
  bool refill() {
    if (done_)
      return false;
    pos_ = 0;
    end_ = std::fread(buf_.data(), 1, buf_.size(), f_);
    if (end_ == 0) {
      done_ = true;
      error_ = std::ferror(f_) != 0;
      return false;
    }
    return true;
  }

  FILE *f_;
  std::vector<unsigned char> buf_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool done_ = false;
  bool error_ = false;
};

// Reads the count and the vertex records; false when the input is malformed.
bool readVertices(Scanner &in, int &V, std::vector<Vertex> &vertices) {
  if (in.readInt(V) != Scanner::Num::kOk || V < 0 || !graphFits(V))
    return false;
  vertices.reserve(static_cast<size_t>(V < 4096 ? V : 4096));
  for (int i = 0; i < V; i++) {
    Vertex x{};
    size_t length = 0;
    if (!in.readName(x.name, length) || length > kMaxName)
      return false;
    if (in.readInt(x.wt) != Scanner::Num::kOk)
      return false;
    vertices.push_back(x);
  }
  return true;
}

// Reads edge records up to the first incomplete one; false when the input is
// malformed (an over-long name, a weight out of range, a read error).
bool readEdges(Scanner &in, Graph G) {
  char label1[kMaxName + 1];
  char label2[kMaxName + 1];
  for (;;) {
    size_t length = 0;
    if (!in.readName(label1, length))
      break;
    if (length > kMaxName)
      return false;
    if (!in.readName(label2, length))
      break;
    if (length > kMaxName)
      return false;
    int wt = 0;
    Scanner::Num got = in.readInt(wt);
    if (got == Scanner::Num::kOutOfRange)
      return false;
    if (got != Scanner::Num::kOk)
      break;
    int id1 = BSTsearch(G->bst, label1);
    int id2 = BSTsearch(G->bst, label2);
    if (id1 >= 0 && id2 >= 0)
      insertE(G, EDGEcreate(id1, id2, wt));
  }
  return !in.failed();
}

// ---------------------------------------------------------------------------
// Breadth-first eccentricity

int bfs(Graph G, Edge e, int &time, int *pre, int *dist) {
  const Successors &adj = successors(G);
  Q q = QUEUEinit();
  if (q == nullptr)
    outOfMemory();
  QUEUEput(q, e);
  int maxdist = 0;
  while (!QUEUEempty(q)) {
    e = QUEUEget(q);
    if (pre[e.w] != -1)
      continue;
    pre[e.w] = time++;
    dist[e.w] = dist[e.v] + 1;
    if (dist[e.w] > maxdist)
      maxdist = dist[e.w];
    for (int k = adj.start[static_cast<size_t>(e.w)]; k < adj.start[static_cast<size_t>(e.w) + 1];
         k++) {
      const int v = adj.to[static_cast<size_t>(k)];
      if (pre[v] == -1)
        QUEUEput(q, EDGEcreate(e.w, v, adj.wt[static_cast<size_t>(k)]));
    }
  }
  QUEUEfree(q);
  return maxdist;
}

// ---------------------------------------------------------------------------
// Maximum-weight simple path

void allPathsR(Graph G, int src, Edge *path, int *visited, int curLen, long long curVal,
               Edge *bestPath, int &bestLen, long long &bestVal) {
  const Successors &adj = G->succ;
  bool terminal = true;
  visited[src] = 1;
  for (int k = adj.start[static_cast<size_t>(src)]; k < adj.start[static_cast<size_t>(src) + 1];
       k++) {
    const int t = adj.to[static_cast<size_t>(k)];
    const int wt = adj.wt[static_cast<size_t>(k)];
    if (visited[t] == 0) {
      path[curLen] = EDGEcreate(src, t, wt);
      allPathsR(G, t, path, visited, curLen + 1, curVal + static_cast<long long>(G->tab[t].wt) + wt,
                bestPath, bestLen, bestVal);
      terminal = false;
    }
  }
  if (terminal && curVal > bestVal) {
    bestVal = curVal;
    bestLen = curLen;
    std::memcpy(bestPath, path, static_cast<size_t>(curLen) * sizeof(Edge));
  }
  visited[src] = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public operations

Graph GRAPHinit(int V) {
  if (V < 0 || !graphFits(V))
    return nullptr;
  auto *G = new (std::nothrow) graph;
  if (G == nullptr)
    return nullptr;
  G->V = V;
  G->E = 0;
  G->madj = MATRIXint(V, V, 0);
  if (G->madj == nullptr) {
    delete G;
    return nullptr;
  }
  G->bst = BSTinit();
  G->tab = new (std::nothrow) Vertex[static_cast<size_t>(V) + 1];
  if (G->tab == nullptr) {
    GRAPHfree(G);
    return nullptr;
  }
  return G;
}

void GRAPHfree(Graph G) {
  if (G == nullptr)
    return;
  delete[] G->tab;
  BSTfree(G->bst);
  matrixFree(G->madj, G->V);
  delete G;
}

Graph GRAPHload(FILE *fin) {
  Graph G = nullptr;
  try {
    Scanner in(fin);
    int V = 0;
    std::vector<Vertex> vertices;
    if (!readVertices(in, V, vertices))
      return nullptr;
    G = GRAPHinit(V);
    if (G == nullptr)
      return nullptr;
    for (int i = 0; i < V; i++) {
      BSTinsert(G->bst, vertices[static_cast<size_t>(i)].name, i);
      G->tab[i] = vertices[static_cast<size_t>(i)];
    }
    if (!readEdges(in, G)) {
      GRAPHfree(G);
      return nullptr;
    }
    return G;
  } catch (const std::bad_alloc &) {
    GRAPHfree(G);
    return nullptr;
  }
}

int GRAPHnumV(Graph G) {
  return G->V;
}

const char *GRAPHsearchByIndex(Graph G, int i) {
  return G->tab[i].name;
}

void GRAPHinsertE(Graph G, int id1, int id2, int wt) {
  try {
    insertE(G, EDGEcreate(id1, id2, wt));
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
}

int GRAPHbfs(Graph G, int id) {
  try {
    successors(G);
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
  int time = 0;
  const size_t n = static_cast<size_t>(G->V) + 1;
  std::unique_ptr<int[]> pre(new (std::nothrow) int[n]);
  std::unique_ptr<int[]> dist(new (std::nothrow) int[n]);
  if (!pre || !dist)
    outOfMemory();
  for (size_t i = 0; i < n; i++)
    pre[i] = dist[i] = -1;
  return bfs(G, EDGEcreate(id, id, 0), time, pre.get(), dist.get());
}

Edge *GRAPHlongestPath(Graph G, int src, int &len, long long &val) {
  // A simple path has fewer edges than vertices and never more than E.
  const size_t room = static_cast<size_t>(G->E < G->V ? G->E : G->V) + 1;
  std::unique_ptr<Edge[]> path(new (std::nothrow) Edge[room]);
  std::unique_ptr<int[]> visited(new (std::nothrow) int[static_cast<size_t>(G->V) + 1]());
  Edge *bestPath = static_cast<Edge *>(std::malloc(room * sizeof(Edge)));
  if (!path || !visited || bestPath == nullptr)
    outOfMemory();
  try {
    successors(G);
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
  allPathsR(G, src, path.get(), visited.get(), 0, G->tab[src].wt, bestPath, len, val);
  return bestPath;
}
