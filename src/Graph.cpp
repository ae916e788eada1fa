// Graph ADT: adjacency-matrix store, the file loader, the breadth-first
// eccentricity and the maximum-weight simple path search.
#include "Graph.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "BST.h"

namespace {

constexpr size_t kMaxName = 20;  // longest vertex name, in bytes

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

// Derived data of the path search, kept between searches and rebuilt when
// the matrix changes: the strongly connected components, static bounds, the
// best value from vertices entered across a component boundary, and working
// arrays of V entries.
constexpr int kDualBands = 16;  // bands of the miss for the dual cover (see dualWorthTrying)
constexpr int kDualRate = 8;    // a band stays on while one try in this many cuts

struct PathData {
  bool ready = false;
  bool settled = false;              // settleSmall has run
  bool stepsBuilt = false;           // buildSteps has run
  std::vector<int> first, members;   // vertices by component: members[first[c]..first[c+1])
  std::vector<int> comp;             // component id; sinks first
  std::vector<long long> gain;       // largest positive gain of entering each vertex
  std::vector<long long> ubFrom;     // bound on any maximal path from each vertex
  std::vector<long long> best;       // value of the best maximal path from each vertex
  std::vector<unsigned char> known;  // `best` is computed
  std::vector<long long> cap;        // known bound on `best`: ubFrom, or lower
  std::vector<unsigned char> visited;
  std::vector<unsigned> mark;  // region membership, by `stamp`
  unsigned stamp = 0;
  std::vector<long long> inMax;      // largest edge into each region vertex
  std::vector<long long> exitMax;    // best step out of the component from each region vertex
  std::vector<int> inCount;          // edges into each region vertex
  std::vector<unsigned char> moves;  // a region vertex has a step onwards
  std::vector<int> region;           // vertices of the current region
  // Per vertex, fixed for the graph: its successors in its own component by
  // promise (weight of the step plus that of the vertex entered, highest
  // first, then by index), and its edges out of the component by index.
  std::vector<int> stepStart, stepTo;
  std::vector<long long> stepGain;
  std::vector<int> exitStart, exitTo, exitW;
  // Components of at most 64 vertices also get bit masks over their members
  // (bit i: members[first[c] + i]): each vertex's own bit (0 in a larger
  // component), the bit of each step's end (stepBit, beside stepTo), and the
  // path's vertices, per component. The bounds read the rest by position in
  // `members`, so that a bit b of component c is entry first[c] + b: each
  // vertex's successors and predecessors in the component, its weight, and
  // the edges into it from the component, heaviest first (the bit each comes
  // from, its weight).
  std::vector<uint64_t> bit, succMask, predMask;
  std::vector<unsigned char> stepBit;
  std::vector<long long> wtAt;
  std::vector<int> inStart;
  std::vector<unsigned char> inFrom;  // bit of the edge's start
  std::vector<int> inW;
  std::vector<long long> inGain;  // beside inW: the edge's weight plus that of the vertex it enters
  std::vector<uint64_t> onPath;
  std::vector<uint64_t> need;  // per component: vertices the search's path must visit (required)
  long long chainTries = 0, chainCuts = 0;  // of chainBound, since the last change
  // Set by each bound that does not cut: for each successor t of the path's
  // end in the region, a bound on what the path extended by that step can
  // add after it (see childCaps). The search keeps those of each level on
  // capStack while it explores the children.
  std::vector<long long> childCap, capStack;
  // The steps onwards of the vertices on bestValueR's path, each level's
  // after its parent's: the vertex entered, what the path is then worth, the
  // bound for it, and where the path must then end (see endAfterStep).
  struct Step {
    int to;
    long long val, reach;
    uint64_t endIn;
  };
  std::vector<Step> steps;
  // The searches' own stacks (see beats and allPathsR): a frame per vertex of
  // the path, and for the value search an entry per search, each nested in
  // the one below through a step out of its component.
  static constexpr size_t kExits = SIZE_MAX;  // ValueFrame::i while the exits are tried
  struct ValueFrame {
    long long curVal;
    uint64_t endIn, pathPred;
    size_t capBase;     // the children's bounds in capStack, until the steps are collected
    size_t lo, end, i;  // the steps in `steps`, and the next one to try (kExits: none yet)
    int u, k;           // the path's end, and its next exit edge to try
    bool terminal;
  };
  struct Search {
    long long floor, best;
    // Read through searches.back(), which cppcheck does not follow.
    // cppcheck-suppress unusedStructMember
    size_t frames;  // the frames below this search's first
    int t;
  };
  struct PathFrame {
    long long curVal;
    uint64_t endIn, pathPred;
    size_t capBase;    // the successors' bounds in capStack
    int u, k, curLen;  // the path's end, its next successor edge to try, the path's edges
    bool terminal;
  };
  std::vector<ValueFrame> valueFrames;
  std::vector<Search> searches;
  std::vector<PathFrame> pathFrames;
  // Of the arborescence bound (see lagrangeBound): its multipliers, by
  // position in `members`, kept from one node to the next, and the scratch of
  // its arborescences, one level per contraction.
  std::vector<long long> lam, mu;
  struct ArbEdge {
    long long w;
    int from, to;
    // Read through the levels' vectors, which cppcheck does not follow.
    // cppcheck-suppress unusedStructMember
    int back;  // the edge of the level below it stands for
  };
  struct ArbLevel {
    std::vector<ArbEdge> edges;
    std::vector<int> in, comp;
    int cycles = 0;                // nodes in a cycle have the lowest comp ids: 0 .. cycles - 1
    std::vector<long long> rootW;  // the edge from the root into each node
    std::vector<int> rootArg;      // the node of the level below it stands for
    int n = 0, root = 0;
  };
  std::vector<ArbLevel> arb;
  std::vector<long long> arbW;
  std::vector<int> arbMark, arbPick, arbNext;
  struct LagEdge {
    long long g;  // scaled worth of the step
    int from, to;
  };
  std::vector<LagEdge> lagEdges;
  std::vector<int> lagOut, lagIn, lagNode, lagSlot;
  std::vector<size_t> pos;                           // each vertex's position in `members`
  long long lagSeen = 0, lagTries = 0, lagCuts = 0;  // of lagrangeBound, since the last change
  // Of the dual cover, by how far the cheaper bounds missed the cut (see dualWorthTrying).
  std::array<long long, kDualBands> dualSeen{}, dualTries{}, dualCuts{};
};

struct graph {
  int V = 0;
  int E = 0;  // insertions that found their cell at 0; never below the edge count
  int **madj = nullptr;
  BST bst = nullptr;
  Vertex *tab = nullptr;
  // Every cell an insertion found at 0, as v * V + w: a superset of the
  // non-zero cells, so the successor lists are built in O(E), not O(V^2).
  // Once the log holds more than V * V / kScanBelow cells it is dropped (and
  // `logged` cleared): the matrix is then dense enough that reading it whole
  // costs less than sorting the log, and the log stays within 2 bits a cell.
  std::vector<uint64_t> cells;
  bool logged = true;
  bool stale = true;  // `succ` no longer matches the matrix
  Successors succ;
  PathData paths;
  // Eccentricities found so far, -1 where not yet computed; emptied when
  // the matrix changes.
  std::vector<int> ecc;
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
}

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

// ---------------------------------------------------------------------------
// Loader

// Eight bytes from p as one number, the first in the lowest byte on a
// little-endian machine.
uint64_t load8(const void *p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Reads the input as scanf's "%d" and "%s" would, from large blocks: tokens
// are separated by any white space and an integer may be glued to what
// follows it ("4C" is the integer 4, then the token "C").
class Scanner {
 public:
  explicit Scanner(FILE *f) : f_(f), buf_(kBlock + kPad, 0) {}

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
      p_++;
      c = peek();
    }
    if (!isDigit(c))
      return Num::kMissing;
    // The digits are all consumed, also beyond the range.
    uint64_t magnitude = 0;
    do {
      const unsigned char *p = p_;
      for (; p < e_ && isDigit(*p); p++)
        if (magnitude <= (uint64_t{1} << 31))  // beyond, it stays out of range
          magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
      p_ = p;
    } while (p_ == e_ && refill());
    if (magnitude > (uint64_t{1} << 31) - (negative ? 0 : 1))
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
    if (peek() < 0)
      return false;
    length = 0;
    size_t kept = 0;
    bool cut = false;
    do {
      const unsigned char *p = p_;
      while (p < e_ && !isSpace(*p))
        p++;
      // Keep the run's bytes up to its first NUL and up to kMaxName bytes.
      const size_t n = static_cast<size_t>(p - p_);
      for (size_t i = 0; i < n && !cut && kept < kMaxName; i++) {
        cut = p_[i] == 0;
        if (!cut)
          name[kept++] = static_cast<char>(p_[i]);
      }
      length += n;
      p_ = p;
    } while (p_ == e_ && refill());
    name[kept] = '\0';
    return true;
  }

  // Reads one edge record of the common form, "%s %s %d" with names of at
  // most kMaxName bytes without NUL or control bytes and a weight of at most
  // 7 digits, when it lies wholly in the current block. Returns false, having
  // read nothing, for any other input: readName and readInt settle that.
  // Tokens are measured eight bytes at a time, so their varying lengths cost
  // no mispredicted loop exits.
  bool readRecord(char (&name1)[kMaxName + 1], size_t &length1, char (&name2)[kMaxName + 1],
                  int &wt) {
    if constexpr (std::endian::native != std::endian::little)
      return false;
    // The zero bytes after the block stop every scan below at its end.
    const unsigned char *p = p_;
    size_t length2 = 0;
    if (!fastName(p, name1, length1) || !fastName(p, name2, length2))
      return false;
    while (isSpace(*p))
      p++;
    const bool negative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;
    // Byte values minus '0': a digit becomes 0..9, any other byte above 9.
    const uint64_t x = load8(p) ^ 0x3030303030303030;
    const uint64_t other = (((x & 0x7f7f7f7f7f7f7f7f) + 0x7676767676767676) | x) & kHigh;
    const int digits = std::countr_zero(other) / 8;  // 8 when no byte is another
    // A weight running into the block's end may go on in the next one.
    if (digits == 0 || digits == 8 || p + digits == e_)
      return false;
    // The digits, first digit in the lowest byte, moved to the top bytes of
    // an eight-digit number with leading zeros, then combined in pairs.
    uint64_t v = (x & ((uint64_t{1} << (8 * digits)) - 1)) << (8 * (8 - digits));
    v = ((v & 0x0f0f0f0f0f0f0f0f) * 2561) >> 8;
    v = ((v & 0x00ff00ff00ff00ff) * 6553601) >> 16;
    v = ((v & 0x0000ffff0000ffff) * 42949672960001) >> 32;
    const int value = static_cast<int>(v);
    wt = negative ? -value : value;
    p_ = p + digits;
    return true;
  }

  // True when reading stopped on a read error rather than the end of input.
  bool failed() const { return error_; }

 private:
  // 64 KiB: a block this small stays in the processor's cache next to the
  // name index and the matrix rows being filled; 1 MiB blocks pushed them
  // out at every read and made loading about 10% slower.
  static constexpr size_t kBlock = size_t{1} << 16;
  // Zero bytes after the block's data, for readRecord's eight-byte reads.
  static constexpr size_t kPad = 32;

  static bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  static constexpr uint64_t kHigh = 0x8080808080808080;

  // readRecord's name: white space, then 1 to kMaxName bytes above ' ',
  // then a white space byte.
  static bool fastName(const unsigned char *&p, char (&name)[kMaxName + 1], size_t &length) {
    while (isSpace(*p))
      p++;
    // The first byte at or below ' ' (white space, a control byte or the
    // zero bytes after the block) ends the name: subtracting 0x21 from every
    // byte sets the high bit of the first such byte, and of no byte before it.
    size_t n = 0;
    for (;; n += 8) {
      const uint64_t w = load8(p + n);
      const uint64_t low = (w - 0x2121212121212121) & ~w & kHigh;
      if (low != 0) {
        n += static_cast<size_t>(std::countr_zero(low) / 8);
        break;
      }
      if (n + 8 > kMaxName)
        return false;
    }
    if (n == 0 || n > kMaxName || !isSpace(p[n]))
      return false;
    std::memcpy(name, p, n < 16 ? 16 : kMaxName);  // past the name, bytes the NUL cuts off
    name[n] = '\0';
    length = n;
    p += n;
    return true;
  }
  static bool isDigit(int c) { return c >= '0' && c <= '9'; }

  // The next byte, or -1 at the end of the input.
  int peek() {
    if (p_ == e_ && !refill())
      return -1;
    return *p_;
  }
  void skipSpace() {
    do {
      const unsigned char *p = p_;
      while (p < e_ && isSpace(*p))
        p++;
      p_ = p;
    } while (p_ == e_ && refill());
  }
  // Reads the next block; false, with nothing left to read, at the end of
  // the input or on a read error.
  bool refill() {
    if (done_)
      return false;
    const size_t n = std::fread(buf_.data(), 1, kBlock, f_);
    p_ = buf_.data();
    e_ = p_ + n;
    std::memset(buf_.data() + n, 0, kPad);  // ends readRecord's scans at the block's end
    if (n == 0) {
      done_ = true;
      error_ = std::ferror(f_) != 0;
      return false;
    }
    return true;
  }

  FILE *f_;
  std::vector<unsigned char> buf_;
  const unsigned char *p_ = nullptr;  // the unread bytes of the block: [p_, e_)
  const unsigned char *e_ = nullptr;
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

// True when the names a and b, both of `n` bytes (at most kMaxName) held in
// arrays of kMaxName + 1, are equal; compared a word at a time.
bool sameName(const char (&a)[kMaxName + 1], const char (&b)[kMaxName + 1], size_t n) {
  if (n < 8) {
    const uint64_t mask = (uint64_t{1} << (8 * n)) - 1;
    return ((load8(a) ^ load8(b)) & mask) == 0;
  }
  // The last word ends at byte n, overlapping the ones before it.
  const bool head = load8(a) == load8(b) && load8(a + n - 8) == load8(b + n - 8);
  return n <= 16 ? head : head && load8(a + 8) == load8(b + 8);
}

// One edge record as read.
struct Record {
  size_t length1;  // of name1 as a string
  int wt;
  char name1[kMaxName + 1];
  char name2[kMaxName + 1];
};

// Reads the next edge record into `r`. Returns 1 for a record, 0 at the first
// incomplete one (the end of the edges), -1 when the input is malformed.
int readRecord(Scanner &in, Record &r) {
  if (in.readRecord(r.name1, r.length1, r.name2, r.wt))
    return 1;
  size_t length = 0;
  if (!in.readName(r.name1, length))
    return 0;
  if (length > kMaxName)
    return -1;
  r.length1 = std::strlen(r.name1);  // a NUL byte may have cut the name
  if (!in.readName(r.name2, length))
    return 0;
  if (length > kMaxName)
    return -1;
  const Scanner::Num got = in.readInt(r.wt);
  if (got == Scanner::Num::kOutOfRange)
    return -1;
  return got == Scanner::Num::kOk ? 1 : 0;
}

// Reads edge records up to the first incomplete one; false when the input is
// malformed (an over-long name, a weight out of range, a read error).
// Records are read in batches and their second names looked up one after the
// other: the lookups do not depend on each other, so the processor can run
// several at once. The edges are inserted in the order of the records.
bool readEdges(Scanner &in, Graph G) {
  constexpr int kBatch = 32;
  Record batch[kBatch];
  int id2[kBatch];
  // Edge records usually come grouped by the vertex they leave: the previous
  // record's first name and what it was found as are kept, since the index
  // does not change while the edges are read.
  char last1[kMaxName + 1];
  size_t lastLength1 = 0;
  int lastId1 = 0;
  bool haveLast = false;
  for (bool more = true; more;) {
    int n = 0;
    while (n < kBatch) {
      const int got = readRecord(in, batch[n]);
      if (got < 0)
        return false;
      if (got == 0) {
        more = false;
        break;
      }
      n++;
    }
    for (int i = 0; i < n; i++)
      id2[i] = BSTsearch(G->bst, batch[i].name2);
    for (int i = 0; i < n; i++) {
      const Record &r = batch[i];
      if (!haveLast || r.length1 != lastLength1 || !sameName(r.name1, last1, r.length1)) {
        std::memcpy(last1, r.name1, sizeof last1);
        lastLength1 = r.length1;
        lastId1 = BSTsearch(G->bst, r.name1);
        haveLast = true;
      }
      if (lastId1 >= 0 && id2[i] >= 0)
        insertE(G, EDGEcreate(lastId1, id2[i], r.wt));
    }
  }
  return !in.failed();
}

// ---------------------------------------------------------------------------
// Breadth-first eccentricity

// A set of sources of one batch, one bit per source, in W words.
template <int W>
struct Sources {
  uint64_t w[W];
};

// Words per vertex in a batch of sources. Wide batches pay off when the
// searches from many sources meet on the same vertices; on graphs with fewer
// than 2 edges per vertex (long thin paths, where they rarely do) one word
// costs less per visit.
int batchWords(Graph G) {
  return G->succ.to.size() < 2 * static_cast<size_t>(G->V) ? 1 : 4;
}

// Breadth-first search from the `count` (at most 64 W) sources `first`,
// `first` + 1, ... at once: `seen[v]` holds the sources that have reached v,
// `front[v]` those that reached it at the last level. Each level expands only
// the vertices of the last level; while they have few edges it also touches
// only their successors, so a batch costs its edge visits, not levels x V.
// A level holding many vertices is expanded without bookkeeping per edge and
// the next level is then gathered by one pass over all vertices.
// Stores each source's eccentricity (its last level that reached a new
// vertex) into `ecc`. Throws std::bad_alloc when memory runs out.
template <int W>
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop of levels, two expansions
void bfs(Graph G, int first, int count, std::vector<int> &ecc) {
  const Successors &adj = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  std::vector<Sources<W>> seen(V, Sources<W>{}), front(V, Sources<W>{}), reach(V, Sources<W>{});
  std::vector<int> level, touched;
  level.reserve(V);
  touched.reserve(V);
  for (int b = 0; b < count; b++) {
    const size_t s = static_cast<size_t>(first) + static_cast<size_t>(b);
    seen[s].w[b / 64] = front[s].w[b / 64] = uint64_t{1} << (b % 64);
    level.push_back(first + b);
    ecc[s] = 0;
  }
  for (int dist = 1; !level.empty(); dist++) {
    const bool wide = level.size() > V / 16;
    // Expand: `reach[w]` collects the sources that arrive at w at `dist`; on
    // a narrow level only those that have not been there before, and the
    // vertices that get some are listed in `touched`.
    for (int u : level) {
      const size_t x = static_cast<size_t>(u);
      const Sources<W> f = front[x];
      front[x] = Sources<W>{};
      const int *to = adj.to.data() + adj.start[x];
      const int *end = adj.to.data() + adj.start[x + 1];
      if (wide) {
        for (; to < end; to++)
          for (int j = 0; j < W; j++)
            reach[static_cast<size_t>(*to)].w[j] |= f.w[j];
        continue;
      }
      for (; to < end; to++) {
        const size_t w = static_cast<size_t>(*to);
        Sources<W> bits;
        uint64_t any = 0, was = 0;
        for (int j = 0; j < W; j++) {
          bits.w[j] = f.w[j] & ~seen[w].w[j];
          any |= bits.w[j];
        }
        if (any == 0)
          continue;
        for (int j = 0; j < W; j++) {
          was |= reach[w].w[j];
          reach[w].w[j] |= bits.w[j];
        }
        if (was == 0)
          touched.push_back(*to);
      }
    }
    // Gather the next level: the vertices some source reached first at `dist`.
    Sources<W> reached{};  // the sources that reached a new vertex at `dist`
    if (wide) {
      level.clear();
      for (size_t x = 0; x < V; x++) {
        uint64_t any = 0;
        for (int j = 0; j < W; j++) {
          const uint64_t bits = reach[x].w[j] & ~seen[x].w[j];
          reach[x].w[j] = 0;
          seen[x].w[j] |= bits;
          front[x].w[j] = bits;
          reached.w[j] |= bits;
          any |= bits;
        }
        if (any != 0)
          level.push_back(static_cast<int>(x));
      }
    } else {
      level.swap(touched);
      touched.clear();
      for (int w : level) {
        const size_t x = static_cast<size_t>(w);
        for (int j = 0; j < W; j++) {
          seen[x].w[j] |= reach[x].w[j];
          front[x].w[j] = reach[x].w[j];
          reached.w[j] |= reach[x].w[j];
          reach[x].w[j] = 0;
        }
      }
    }
    for (int j = 0; j < W; j++)
      for (uint64_t m = reached.w[j]; m != 0; m &= m - 1)
        ecc[static_cast<size_t>(first) + static_cast<size_t>(64 * j + std::countr_zero(m))] = dist;
  }
}

// ---------------------------------------------------------------------------
// Maximum-weight simple path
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
//  - The best value is found first (bestValueR, children in order of
//    promise), then the first path in depth-first order worth exactly that
//    value (allPathsR); of a branch that can hold such a path, the first one
//    is the path the enumeration keeps.

constexpr long long kNone = LLONG_MIN;
constexpr long long kLowest = -(1LL << 62);  // below the value of every path

// Strongly connected components by an iterative Tarjan search. Ids follow the
// order in which components complete, so an edge between two components
// always leads to a lower id.
int components(int V, const Successors &adj, std::vector<int> &comp) {
  std::vector<int> index(static_cast<size_t>(V), -1), low(static_cast<size_t>(V), 0);
  std::vector<unsigned char> onStack(static_cast<size_t>(V), 0);
  std::vector<int> stack, callV, callK;
  comp.assign(static_cast<size_t>(V), -1);
  int counter = 0, count = 0;
  auto open = [&](int v) {
    index[static_cast<size_t>(v)] = low[static_cast<size_t>(v)] = counter++;
    stack.push_back(v);
    onStack[static_cast<size_t>(v)] = 1;
    callV.push_back(v);
    callK.push_back(adj.start[static_cast<size_t>(v)]);
  };
  for (int r = 0; r < V; r++) {
    if (index[static_cast<size_t>(r)] != -1)
      continue;
    open(r);
    while (!callV.empty()) {
      const int v = callV.back();
      const int k = callK.back();
      if (k < adj.start[static_cast<size_t>(v) + 1]) {
        callK.back() = k + 1;
        const int w = adj.to[static_cast<size_t>(k)];
        if (index[static_cast<size_t>(w)] == -1)
          open(w);
        else if (onStack[static_cast<size_t>(w)] != 0)
          low[static_cast<size_t>(v)] =
              std::min(low[static_cast<size_t>(v)], index[static_cast<size_t>(w)]);
        continue;
      }
      if (low[static_cast<size_t>(v)] == index[static_cast<size_t>(v)]) {
        int x;
        do {
          x = stack.back();
          stack.pop_back();
          onStack[static_cast<size_t>(x)] = 0;
          comp[static_cast<size_t>(x)] = count;
        } while (x != v);
        count++;
      }
      callV.pop_back();
      callK.pop_back();
      if (!callV.empty())
        low[static_cast<size_t>(callV.back())] =
            std::min(low[static_cast<size_t>(callV.back())], low[static_cast<size_t>(v)]);
    }
  }
  return count;
}

constexpr int kMaskMax = 64;  // largest component searched with bit masks

// Gives each vertex of a component of at most kMaskMax vertices its bit,
// each vertex its position in `members`, and each position its vertex's
// weight. Needs comp, first and members.
void placeMembers(Graph G) {
  PathData &d = G->paths;
  const size_t V = static_cast<size_t>(G->V);
  const size_t count = d.first.size() - 1;
  d.bit.assign(V, 0);
  for (size_t c = 0; c < count; c++) {
    const int lo = d.first[c], hi = d.first[c + 1];
    if (hi - lo <= kMaskMax)
      for (int i = lo; i < hi; i++)
        d.bit[static_cast<size_t>(d.members[static_cast<size_t>(i)])] = uint64_t{1} << (i - lo);
  }
  d.wtAt.resize(V);
  d.pos.resize(V);
  for (size_t i = 0; i < V; i++) {
    d.pos[static_cast<size_t>(d.members[i])] = i;
    d.wtAt[i] = G->tab[d.members[i]].wt;
  }
}

// Builds the per-vertex step lists and, for components of at most kMaskMax
// vertices, the bit masks (see PathData). Needs comp, first and members.
void buildSteps(Graph G) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  const size_t count = d.first.size() - 1;
  placeMembers(G);
  const std::vector<size_t> &pos = d.pos;
  d.onPath.assign(count, 0);
  d.need.assign(count, 0);
  d.childCap.assign(V, 0);
  d.capStack.clear();
  d.steps.clear();
  d.chainTries = d.chainCuts = 0;
  d.dualSeen.fill(0);
  d.dualTries.fill(0);
  d.dualCuts.fill(0);
  d.lam.assign(V, 0);
  d.mu.assign(V, 0);
  d.arb.resize(2);
  d.lagSeen = d.lagTries = d.lagCuts = 0;
  d.succMask.assign(V, 0);
  d.predMask.assign(V, 0);
  d.stepStart.assign(V + 1, 0);
  d.exitStart.assign(V + 1, 0);
  d.inStart.assign(V + 1, 0);
  d.stepTo.clear();
  d.stepBit.clear();
  d.stepGain.clear();
  d.exitTo.clear();
  d.exitW.clear();
  std::vector<std::pair<long long, int>> order;
  for (size_t x = 0; x < V; x++) {
    order.clear();
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      const int w = adj.wt[static_cast<size_t>(k)];
      if (d.comp[t] != d.comp[x]) {
        d.exitTo.push_back(static_cast<int>(t));
        d.exitW.push_back(w);
      } else {
        order.emplace_back(-(static_cast<long long>(w) + G->tab[t].wt), k);
        d.succMask[pos[x]] |= d.bit[t];
        d.predMask[pos[t]] |= d.bit[x];
        if (d.bit[t] != 0)
          d.inStart[pos[t] + 1]++;
      }
    }
    std::sort(order.begin(), order.end());
    for (const auto &o : order) {
      const int t = adj.to[static_cast<size_t>(o.second)];
      d.stepTo.push_back(t);
      d.stepBit.push_back(
          static_cast<unsigned char>(std::countr_zero(d.bit[static_cast<size_t>(t)]) & 63));
      d.stepGain.push_back(-o.first);
    }
    d.stepStart[x + 1] = static_cast<int>(d.stepTo.size());
    d.exitStart[x + 1] = static_cast<int>(d.exitTo.size());
  }
  for (size_t t = 1; t <= V; t++)
    d.inStart[t] += d.inStart[t - 1];
  const size_t edges = static_cast<size_t>(d.inStart[V]);
  d.inFrom.assign(edges, 0);
  d.inW.assign(edges, 0);
  d.inGain.assign(edges, 0);
  std::vector<int> fill(d.inStart.begin(), d.inStart.end() - 1);
  for (size_t x = 0; x < V; x++)
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      if (d.comp[t] == d.comp[x] && d.bit[t] != 0) {
        const size_t at = static_cast<size_t>(fill[pos[t]]++);
        d.inFrom[at] = static_cast<unsigned char>(std::countr_zero(d.bit[x]));
        d.inW[at] = adj.wt[static_cast<size_t>(k)];
      }
    }
  // Heaviest edge first: the first one from the region gives its in-max.
  std::vector<std::pair<int, unsigned char>> in;
  for (size_t t = 0; t < V; t++) {
    const size_t lo = static_cast<size_t>(d.inStart[t]), hi = static_cast<size_t>(d.inStart[t + 1]);
    in.clear();
    for (size_t i = lo; i < hi; i++)
      in.emplace_back(d.inW[i], d.inFrom[i]);
    std::sort(in.begin(), in.end(), [](const auto &a, const auto &b) { return a > b; });
    for (size_t i = lo; i < hi; i++) {
      d.inW[i] = in[i - lo].first;
      d.inFrom[i] = in[i - lo].second;
      d.inGain[i] = d.inW[i] + d.wtAt[t];
    }
  }
}

// Builds the search's derived data when the matrix has changed: components,
// the gain of entering each vertex (its weight plus its heaviest incoming
// edge, if positive), and ubFrom[v], a bound on any maximal path from v: its
// weight plus the gains of the components along the best chain of components
// from v's own (a path visits components along one such chain).
void preparePaths(Graph G) {
  PathData &d = G->paths;
  if (d.ready)
    return;
  const Successors &adj = successors(G);
  const size_t V = static_cast<size_t>(G->V);
  const int count = components(G->V, adj, d.comp);
  std::vector<long long> inMax(V, kNone);
  for (size_t x = 0; x < V; x++)
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      inMax[t] = std::max(inMax[t], static_cast<long long>(adj.wt[static_cast<size_t>(k)]));
    }
  d.gain.assign(V, 0);
  for (size_t t = 0; t < V; t++)
    if (inMax[t] != kNone)
      d.gain[t] = std::max(0LL, G->tab[t].wt + inMax[t]);
  // Vertices by component, then the chain bound of each component, sinks first.
  std::vector<int> &first = d.first, &members = d.members;
  first.assign(static_cast<size_t>(count) + 1, 0);
  members.assign(V, 0);
  for (size_t v = 0; v < V; v++)
    first[static_cast<size_t>(d.comp[v]) + 1]++;
  for (size_t c = 1; c < first.size(); c++)
    first[c] += first[c - 1];
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (size_t v = 0; v < V; v++)
      members[static_cast<size_t>(fill[static_cast<size_t>(d.comp[v])]++)] = static_cast<int>(v);
  }
  std::vector<long long> chain(static_cast<size_t>(count), 0);
  for (int c = 0; c < count; c++) {
    long long own = 0, after = 0;
    for (int i = first[static_cast<size_t>(c)]; i < first[static_cast<size_t>(c) + 1]; i++) {
      const size_t x = static_cast<size_t>(members[static_cast<size_t>(i)]);
      own += d.gain[x];
      for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
        const int cy = d.comp[static_cast<size_t>(adj.to[static_cast<size_t>(k)])];
        if (cy != c)
          after = std::max(after, chain[static_cast<size_t>(cy)]);
      }
    }
    chain[static_cast<size_t>(c)] = own + after;
  }
  d.ubFrom.resize(V);
  for (size_t v = 0; v < V; v++)
    d.ubFrom[v] = G->tab[v].wt + chain[static_cast<size_t>(d.comp[v])] - d.gain[v];
  d.best.assign(V, 0);
  d.known.assign(V, 0);
  d.cap = d.ubFrom;
  d.visited.assign(V, 0);
  d.mark.assign(V, 0);
  d.stamp = 0;
  d.inMax.assign(V, 0);
  d.exitMax.assign(V, kNone);
  d.inCount.assign(V, 0);
  d.moves.assign(V, 0);
  d.region.clear();
  d.region.reserve(V);
  // The per-edge lists of the search proper are built by the first search
  // that needs them: a graph whose bounds already settle every call, such as
  // one without a path worth more than 0, never pays their memory.
  d.stepsBuilt = false;
  d.settled = false;
  d.ready = true;
}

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
// caller cuts the branch when the bound is at most `limit` (kNone: never);
// in components searched with masks, costlier bounds are added only while
// the bound found so far is above it.
// A third bound, for the mask search: the vertices the extension enters lie
// in R, and once it leaves a strongly connected piece of the subgraph on R it
// never returns there. So it passes the pieces along one chain of the
// condensation, entering each vertex at most once (gainAt, by bit) and
// leaving the component at most once, at the end (exitAt, by bit, kNone if
// no edge leaves from there). The pieces come out of an iterative Tarjan
// search sinks first, so each chain value is ready before its predecessors'.
// For each successor of u in the region, chainAt receives the value of the
// best chain from its piece (its own gain included).
// One iterative Tarjan search, kept in one piece.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long chainBound(const uint64_t *succ, uint64_t reach, uint64_t self, const long long *exitAt,
                     const long long *gainAt, long long *chainAt) {
  int index[kMaskMax], low[kMaskMax], stack[kMaskMax], call[kMaskMax];
  int piece[kMaskMax] = {};  // filled for every bit of `reach` before it is read
  uint64_t pending[kMaskMax];
  long long chain[kMaskMax] = {};
  int counter = 0, pieces = 0, sp = 0, cp = 0;
  uint64_t seen = 0, onStack = 0;
  auto open = [&](int b) {
    index[b] = low[b] = counter++;
    seen |= uint64_t{1} << b;
    onStack |= uint64_t{1} << b;
    stack[sp++] = b;
    pending[b] = succ[b] & reach;
    call[cp++] = b;
  };
  for (uint64_t r = reach; r != 0; r &= r - 1) {
    const int root = std::countr_zero(r);
    if ((seen >> root & 1) != 0)
      continue;
    open(root);
    while (cp > 0) {
      const int v = call[cp - 1];
      if (pending[v] != 0) {
        const int w = std::countr_zero(pending[v]);
        pending[v] &= pending[v] - 1;
        if ((seen >> w & 1) == 0)
          open(w);
        else if ((onStack >> w & 1) != 0)
          low[v] = std::min(low[v], index[w]);
        continue;
      }
      if (low[v] == index[v]) {
        uint64_t members = 0;
        int x;
        do {
          x = stack[--sp];
          members |= uint64_t{1} << x;
        } while (x != v);
        onStack &= ~members;
        long long own = 0, after = 0;
        for (uint64_t m = members; m != 0; m &= m - 1) {
          const int y = std::countr_zero(m);
          own += gainAt[y];
          after = std::max(after, exitAt[y]);
          for (uint64_t s = succ[y] & reach & ~members; s != 0; s &= s - 1)
            after = std::max(after, chain[piece[std::countr_zero(s)]]);
        }
        for (uint64_t m = members; m != 0; m &= m - 1)
          piece[std::countr_zero(m)] = pieces;
        chain[pieces++] = own + after;
      }
      cp--;
      if (cp > 0)
        low[call[cp - 1]] = std::min(low[call[cp - 1]], low[v]);
    }
  }
  const int ub = std::countr_zero(self);
  long long best = std::max(0LL, exitAt[ub]);
  for (uint64_t s = succ[ub] & reach; s != 0; s &= s - 1) {
    const int b = std::countr_zero(s);
    chainAt[b] = chain[piece[b]];
    best = std::max(best, chainAt[b]);
  }
  return best;
}

// A bound for the mask search from the assignment relaxation: every step of
// the extension, from p to t, uses p's only step onwards and t's only way
// in, and is worth at most stepGain (or, leaving the component, w + cap, by
// one step at most). So for any y (by vertex of R and u) and z (by vertex
// of R, and zx for the step out) that are at least 0 and cover every such
// step (y[p] + z[t] at least its worth), their sum is a bound; when no step
// leaves the component the last vertex takes none, and the least y can be
// left out. y starts at three quarters of each vertex's best step (stepAt;
// of the shares tried, the one that cut most in the benchmark families once
// the forest fold uses y); z is then the least that covers, and y again the
// least that covers given z. The cover found is left in y, z and zx.
long long dualBound(const PathData &d, size_t base, uint64_t reach, uint64_t region, bool leaves,
                    const long long *exitAt, const long long *stepAt, long long *y, long long *z,
                    long long &zx) {
  const int *mem = d.members.data() + base;
  // The first y, read where needed rather than stored: every y is written
  // again below before anything reads it. stepAt is at least 0, so the shift
  // is the division by 4.
  auto first = [stepAt](int b) { return (stepAt[b] * 3) >> 2; };
  long long total = 0;
  for (uint64_t f = reach; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t p = base + static_cast<size_t>(b);
    // The edges come heaviest first and y is at least 0, so once an edge's
    // weight alone cannot raise `need`, no later one can.
    long long need = 0;
    for (int i = d.inStart[p]; i < d.inStart[p + 1]; i++) {
      const long long w = d.inGain[static_cast<size_t>(i)];
      if (w <= need)
        break;
      const int from = d.inFrom[static_cast<size_t>(i)];
      if ((region >> from & 1) != 0)
        need = std::max(need, w - first(from));
    }
    z[b] = need;
    total += need;
  }
  zx = 0;
  if (leaves)
    for (uint64_t f = region; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      if (exitAt[b] != kNone)
        zx = std::max(zx, exitAt[b] - first(b));
    }
  total += zx;
  long long least = LLONG_MAX;
  for (uint64_t f = region; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t x = static_cast<size_t>(mem[b]);
    long long need = exitAt[b] == kNone ? 0 : std::max(0LL, exitAt[b] - zx);
    // Steps come by gain, highest first, and z is at least 0: stop at the
    // first whose gain alone cannot raise `need`.
    for (int k = d.stepStart[x]; k < d.stepStart[x + 1]; k++) {
      const long long g = d.stepGain[static_cast<size_t>(k)];
      if (g <= need)
        break;
      const int tb = d.stepBit[static_cast<size_t>(k)];
      if ((reach >> tb & 1) != 0)
        need = std::max(need, g - z[tb]);
    }
    total += need;
    least = std::min(least, need);
    y[b] = need;
  }
  return leaves ? total : total - least;
}

// A bound for the mask search that counts what it costs to get somewhere,
// given for each vertex of R a cost that bounds what entering it adds (see
// entryCost; negative ones included: a vertex worth less than nothing may
// be the way to more). A vertex of R whose only way in from the region is an
// edge from x can be entered only after x, and right after it; and x steps
// to at most one such vertex. These edges make a forest over the region,
// each vertex hanging from its only predecessor (the vertices with more stay
// roots), and the extension enters a subtree of it at u plus roots:
// below[x] is the most that one child of x can bring with what hangs from
// it. A vertex without a step onwards ends the path, so of those only the
// best counts; a step out of the component adds at most exitBest (kNone when
// the costs already cover it). The layers of the region by distance from u
// order the forest: a vertex's only predecessor is one layer closer. For
// each successor of u in `steps`, caps receives the bound for the child that
// steps there. `cost` gives the cost of a vertex by bit; it is asked once
// for each vertex of R.
template <class Cost>
long long forestBound(const uint64_t *pred, uint64_t reach, uint64_t self, uint64_t moving,
                      const uint64_t *layers, int layerCount, long long exitBest, Cost cost,
                      uint64_t steps, long long *caps) {
  const uint64_t region = reach | self;
  long long below[kMaskMax], val[kMaskMax];
  const int ub = std::countr_zero(self);
  below[ub] = 0;
  long long roots = 0, deadEnd = 0;
  for (uint64_t f = reach; f != 0; f &= f - 1)
    below[std::countr_zero(f)] = 0;
  for (int l = layerCount - 1; l >= 0; l--)
    for (uint64_t f = layers[l]; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      val[b] = cost(b) + below[b];
      if ((moving >> b & 1) == 0) {
        deadEnd = std::max(deadEnd, val[b]);
        continue;
      }
      const uint64_t pm = pred[b] & region;
      if ((pm & (pm - 1)) == 0) {
        const int x = std::countr_zero(pm);
        below[x] = std::max(below[x], val[b]);
      } else if (val[b] > 0) {
        roots += val[b];
      }
    }
  // After the step from u to a successor t, the vertices hanging from u are
  // out of reach but t's own subtree is not; a t that ends the path adds
  // nothing more.
  const long long rest = deadEnd + std::max(0LL, exitBest);
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    if ((moving >> b & 1) == 0) {
      caps[b] = 0;
      continue;
    }
    const uint64_t pm = pred[b] & region;
    const long long others = (pm & (pm - 1)) == 0 ? roots : roots - std::max(0LL, val[b]);
    caps[b] = below[b] + others + rest;
  }
  return below[ub] + roots + rest;
}

// Per-vertex costs from the y of a cover (at least 0 over the region): cost
// of t is y[t] plus the most that a step into t is worth beyond the y of the
// vertex it comes from. With them, the value of any extension is at most
// y[u], plus the step out of the component if any (zx), plus the costs of
// the vertices it enters: each step p -> t is worth at most y[p] plus t's
// share, and each vertex takes at most one step. The shares are not raised
// to 0: a vertex that costs to enter may be the only way on, and the forest
// fold decides whether it pays. Gives the cost of the vertex of bit b of R.
long long entryCost(const PathData &d, size_t base, uint64_t region, const long long *y, int b) {
  const size_t p = base + static_cast<size_t>(b);
  // Every vertex of R has a step into it from the region. The edges come
  // heaviest first and y is at least 0: once an edge's weight alone cannot
  // raise the share, no later one can.
  long long share = kNone;
  for (int i = d.inStart[p]; i < d.inStart[p + 1]; i++) {
    const long long w = d.inGain[static_cast<size_t>(i)];
    if (w <= share)
      break;
    const int from = d.inFrom[static_cast<size_t>(i)];
    if ((region >> from & 1) != 0)
      share = std::max(share, w - y[from]);
  }
  return y[b] + share;
}

// The weight of a maximum-weight spanning arborescence rooted at node 0
// over nodes 0 .. n - 1, where every other node also has an edge from node 0
// worth 0, besides the edges in arb[0]; by Chu and Liu's and Edmonds'
// contraction of cycles. arbPick receives, for each node but the root, the
// edge of arb[0] into it, or -1 for the edge from the root. The edges from
// the root are kept as one weight per node (rootW), since an edge into a
// node worth no more than that is never needed: swapping it for the edge
// from the root loses nothing and makes no cycle.
// One loop per contraction, then one per expansion, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long maxArborescence(PathData &d, int n) {
  constexpr int kRoot = -1, kOpen = -2;  // arbPick entries besides edges
  std::vector<PathData::ArbLevel> &lv = d.arb;
  size_t top = 0;
  lv[0].n = n;
  lv[0].root = 0;
  lv[0].rootW.assign(static_cast<size_t>(n), 0);
  for (;; top++) {
    if (lv.size() < top + 2)
      lv.resize(top + 2);
    PathData::ArbLevel &a = lv[top];
    const size_t an = static_cast<size_t>(a.n);
    a.in.assign(an, kRoot);
    d.arbW = a.rootW;
    for (size_t i = 0; i < a.edges.size(); i++) {
      const PathData::ArbEdge &e = a.edges[i];
      if (e.w > d.arbW[static_cast<size_t>(e.to)]) {
        d.arbW[static_cast<size_t>(e.to)] = e.w;
        a.in[static_cast<size_t>(e.to)] = static_cast<int>(i);
      }
    }
    a.comp.assign(an, -1);
    d.arbMark.assign(an, -1);
    int count = 0;
    auto parent = [&a](int x) {
      const int i = a.in[static_cast<size_t>(x)];
      return i == kRoot ? a.root : a.edges[static_cast<size_t>(i)].from;
    };
    for (int v = 0; v < a.n; v++) {
      int x = v;
      while (x != a.root && d.arbMark[static_cast<size_t>(x)] == -1) {
        d.arbMark[static_cast<size_t>(x)] = v;
        x = parent(x);
      }
      if (x != a.root && d.arbMark[static_cast<size_t>(x)] == v &&
          a.comp[static_cast<size_t>(x)] == -1) {
        int y = x;
        do {
          a.comp[static_cast<size_t>(y)] = count;
          y = parent(y);
        } while (y != x);
        count++;
      }
    }
    a.cycles = count;
    if (count == 0)
      break;
    PathData::ArbLevel &b = lv[top + 1];
    b.rootW.assign(static_cast<size_t>(count), LLONG_MIN);
    b.rootArg.assign(static_cast<size_t>(count), -1);
    for (size_t v = 0; v < an; v++) {
      if (a.comp[v] == -1) {
        a.comp[v] = count++;
        b.rootW.push_back(a.rootW[v]);
        b.rootArg.push_back(static_cast<int>(v));
      } else {
        // Into a cycle, an edge is worth what it gains over the cycle's own.
        const size_t c = static_cast<size_t>(a.comp[v]);
        const long long w = a.rootW[v] - d.arbW[v];
        if (w > b.rootW[c]) {
          b.rootW[c] = w;
          b.rootArg[c] = static_cast<int>(v);
        }
      }
    }
    b.n = count;
    b.root = a.comp[static_cast<size_t>(a.root)];
    b.edges.clear();
    for (size_t i = 0; i < a.edges.size(); i++) {
      const PathData::ArbEdge &e = a.edges[i];
      const int cf = a.comp[static_cast<size_t>(e.from)], ct = a.comp[static_cast<size_t>(e.to)];
      if (cf == ct)
        continue;
      const long long w = a.comp[static_cast<size_t>(e.to)] < a.cycles
                              ? e.w - d.arbW[static_cast<size_t>(e.to)]
                              : e.w;
      if (w > b.rootW[static_cast<size_t>(ct)])
        b.edges.push_back({w, cf, ct, static_cast<int>(i)});
    }
  }
  // Back down: a contracted cycle keeps its own edges but the one into the
  // node that the edge chosen one level up enters.
  d.arbPick = lv[top].in;
  for (size_t l = top; l-- > 0;) {
    const PathData::ArbLevel &a = lv[l], &b = lv[l + 1];
    d.arbNext.assign(static_cast<size_t>(a.n), kOpen);
    for (int v = 0; v < b.n; v++) {
      if (v == b.root)
        continue;
      const int i = d.arbPick[static_cast<size_t>(v)];
      if (i == kRoot)
        d.arbNext[static_cast<size_t>(b.rootArg[static_cast<size_t>(v)])] = kRoot;
      else {
        const int back = b.edges[static_cast<size_t>(i)].back;
        d.arbNext[static_cast<size_t>(a.edges[static_cast<size_t>(back)].to)] = back;
      }
    }
    for (size_t v = 0; v < static_cast<size_t>(a.n); v++)
      if (a.comp[v] < a.cycles && d.arbNext[v] == kOpen)
        d.arbNext[v] = a.in[v];
    d.arbPick.swap(d.arbNext);
  }
  long long total = 0;
  for (size_t v = 1; v < static_cast<size_t>(n); v++) {
    const int i = d.arbPick[v];
    if (i != kRoot)
      total += lv[0].edges[static_cast<size_t>(i)].w;
  }
  return total;
}

// The arborescence bound (lagrangeBound), for both searches, counts what it
// costs to stay connected. The extension is a path from u through vertices of
// R, perhaps ending with a step out of the component (to a node of its own,
// worth exitAt). With every vertex it leaves out hung from u by an edge worth
// 0, it is a spanning arborescence rooted at u over u, R and that node, in
// which each vertex has at most one edge out, and no vertex but u more edges
// out than edges in from the path. Those two constraints are priced (lam and
// mu, at least 0) instead of imposed: for any prices, the heaviest
// arborescence under the priced weights, plus the sum of lam, is a bound on
// the extension; the prices are then moved toward a lower one along the
// constraints it breaks. Weights are scaled by kLagScale so that the prices
// move in small integer steps; the bound is exact integer arithmetic.
constexpr long long kLagScale = 64;
constexpr long long kLagRange = 1LL << 40;            // larger weights or limits: not tried
constexpr int kLagRounds = 10;                        // per node; the prices carry over to the next
constexpr size_t kLagLargest = 1024;                  // regions larger than this: not tried
constexpr long long kLagCap = kLagRange * kLagScale;  // largest price and price step

constexpr long long kLagRate = 8;  // see lagrangeApplies

// Whether the bound is worth trying against `limit` (kNone: nothing to cut)
// with steps out of the component worth at most `exitBest`: its scaled sums
// stay in range only for weights and limits well inside that of a path's value.
// It is tried while at least one try in kLagRate cuts, otherwise at every
// sixteenth chance, so that its rate stays known: where it seldom cuts, its
// rounds over every edge of the region cost more than the nodes it saves.
// The choice only changes how soon a branch is cut, never what is found.
bool lagrangeApplies(PathData &d, long long limit, long long exitBest) {
  if (limit == kNone || std::abs(limit) >= kLagRange || exitBest >= kLagRange)
    return false;
  const long long n = d.lagTries;
  if (n < 64 || kLagRate * d.lagCuts >= n || (d.lagSeen++ & 15) == 0) {
    d.lagTries++;
    return true;
  }
  return false;
}

// Fills arb[0] with the steps of lagEdges under the current prices, leaving
// out those worth no more than the edge from u (0).
void priceSteps(PathData &d, const int *slot, int exitNode) {
  const long long *lam = d.lam.data(), *mu = d.mu.data();
  std::vector<PathData::ArbEdge> &edges = d.arb[0].edges;
  edges.clear();
  for (const PathData::LagEdge &e : d.lagEdges) {
    long long w = e.g - lam[slot[e.from]];
    if (e.from != 0)
      w -= mu[slot[e.from]];
    if (e.to != exitNode)
      w += mu[slot[e.to]];
    if (w > 0)
      edges.push_back({w, e.from, e.to, -1});
  }
}

// Moves the prices of nodes 0 .. n - 1 by a step toward a lower bound, along
// the constraints the arborescence in arbPick breaks or leaves slack: the
// step is what the bound `raw` still misses `limit` by (both scaled), over the
// squared length of that direction. Returns false when no constraint gives a
// direction. Prices stay within kLagCap, which keeps every sum in range.
bool movePrices(PathData &d, const int *slot, int n, long long raw, long long limit) {
  long long *lam = d.lam.data(), *mu = d.mu.data();
  const size_t nodes = static_cast<size_t>(n) + 1;
  d.lagOut.assign(nodes, 0);
  d.lagIn.assign(nodes, 0);
  int *out = d.lagOut.data(), *in = d.lagIn.data();
  for (size_t t = 1; t < nodes; t++) {
    const int i = d.arbPick[t];
    if (i >= 0) {
      out[d.arb[0].edges[static_cast<size_t>(i)].from]++;
      in[t] = 1;
    }
  }
  long long norm = 0;
  for (int i = 0; i < n; i++) {
    const long long gl = out[i] - 1, gm = out[i] - in[i];
    if (gl > 0 || lam[slot[i]] > 0)
      norm += gl * gl;
    if (i != 0 && (gm > 0 || mu[slot[i]] > 0))
      norm += gm * gm;
  }
  if (norm == 0)
    return false;
  const long long step = std::clamp((raw - limit * kLagScale) / norm, 1LL, kLagCap);
  for (int i = 0; i < n; i++) {
    long long &l = lam[slot[i]];
    l = std::clamp(l + step * (out[i] - 1), 0LL, kLagCap);
    if (i != 0) {
      long long &m = mu[slot[i]];
      m = std::clamp(m + step * (out[i] - in[i]), 0LL, kLagCap);
    }
  }
  return true;
}

// The bound over nodes 0 (u) .. n - 1 and the node n of the step out, with
// the steps in lagEdges; the prices of node i are lam and mu at slot[i].
// Returns the lowest bound found in at most kLagRounds rounds, stopping as
// soon as it is at most `limit`.
long long lagrangeBound(PathData &d, const int *slot, int n, long long limit) {
  long long best = LLONG_MAX;
  for (int round = 0; round < kLagRounds; round++) {
    priceSteps(d, slot, n);
    long long raw = maxArborescence(d, n + 1);
    for (int i = 0; i < n; i++)
      raw += d.lam[static_cast<size_t>(slot[i])];
    // The bound is raw / kLagScale, rounded down (raw is at least 0).
    best = std::min(best, raw / kLagScale);
    if (best <= limit) {
      d.lagCuts++;
      break;
    }
    if (!movePrices(d, slot, n, raw, limit))
      break;
  }
  return best;
}

// lagrangeBound for the mask search: u is bit ub, R the bits of `reach`.
long long lagrangeMask(PathData &d, size_t base, uint64_t reach, int ub, const long long *exitAt,
                       long long limit) {
  const int *mem = d.members.data() + base;
  const uint64_t region = reach | uint64_t{1} << ub;
  int node[kMaskMax];
  int slot[kMaskMax];
  int n = 0;
  node[ub] = n;
  slot[n++] = static_cast<int>(base) + ub;
  for (uint64_t f = reach; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    node[b] = n;
    slot[n++] = static_cast<int>(base) + b;
  }
  const int exitNode = n;  // used only when some step out is worth more than 0
  d.lagEdges.clear();
  for (uint64_t f = region; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t x = static_cast<size_t>(mem[b]);
    for (int k = d.stepStart[x]; k < d.stepStart[x + 1]; k++) {
      const int tb = d.stepBit[static_cast<size_t>(k)];
      if ((reach >> tb & 1) != 0)
        d.lagEdges.push_back({d.stepGain[static_cast<size_t>(k)] * kLagScale, node[b], node[tb]});
    }
    if (exitAt[b] > 0)  // kNone when none
      d.lagEdges.push_back({exitAt[b] * kLagScale, node[b], exitNode});
  }
  return lagrangeBound(d, slot, n, limit);
}

// lagrangeBound for a larger component: u and R are d.region, marked by
// the current stamp, with the steps out in exitMax; LLONG_MAX when not tried (see lagrangeApplies;
// regions of more than kLagLargest vertices).
long long lagrangeRegion(Graph G, int u, long long limit, long long exitBest) {
  PathData &d = G->paths;
  if (d.region.size() > kLagLargest || !lagrangeApplies(d, limit, exitBest))
    return LLONG_MAX;
  d.lagNode.resize(static_cast<size_t>(G->V));
  d.lagSlot.clear();
  for (size_t i = 0; i < d.region.size(); i++) {
    const size_t x = static_cast<size_t>(d.region[i]);
    d.lagNode[x] = static_cast<int>(i);
    d.lagSlot.push_back(static_cast<int>(d.pos[x]));
  }
  const int n = static_cast<int>(d.region.size()), exitNode = n;
  d.lagEdges.clear();
  for (int i = 0; i < n; i++) {
    const size_t x = static_cast<size_t>(d.region[static_cast<size_t>(i)]);
    for (int k = d.stepStart[x]; k < d.stepStart[x + 1]; k++) {
      const int t = d.stepTo[static_cast<size_t>(k)];
      if (t != u && d.mark[static_cast<size_t>(t)] == d.stamp)
        d.lagEdges.push_back(
            {d.stepGain[static_cast<size_t>(k)] * kLagScale, i, d.lagNode[static_cast<size_t>(t)]});
    }
    if (d.exitMax[x] > 0)  // kNone when none
      d.lagEdges.push_back({d.exitMax[x] * kLagScale, i, exitNode});
  }
  return lagrangeBound(d, d.lagSlot.data(), n, limit);
}

// Whether to try chainBound at this node: always while it cuts at least one
// node in six it is tried at, otherwise at every sixteenth try, so that its
// rate stays known. The choice only changes how soon a branch is cut, never
// what is found.
bool chainWorthTrying(PathData &d) {
  const long long n = d.chainTries++;
  return n < 64 || 6 * d.chainCuts >= n || (n & 15) == 0;
}

// The band of dualWorthTrying that a miss of the cheaper bounds falls in:
// kDualBands bands of 1/kDualBands of their bound, the last taking all the
// larger misses.
size_t dualBand(long long bound, long long limit) {
  if (limit <= 0)  // a miss of the whole bound or more; also keeps the product in range
    return kDualBands - 1;
  const long long band = (bound - limit) * kDualBands / bound;
  return static_cast<size_t>(std::min<long long>(band, kDualBands - 1));
}

// Whether to try the dual cover (dualBound, then the forest over its costs)
// when the cheaper bounds came to `bound`, above `limit`. A band of the miss
// is tried while at least one in kDualRate of its tries cuts, otherwise at
// every sixteenth chance, so that its rate stays known: where the cover
// seldom cuts (dense graphs, where each vertex reaches all the others) it
// costs more than the nodes it saves. The choice only changes how soon a
// branch is cut, never what is found.
bool dualWorthTrying(PathData &d, long long bound, long long limit) {
  if (limit == kNone || bound <= 0)
    return false;
  const size_t band = dualBand(bound, limit);
  const long long n = d.dualTries[band];
  if (n < 64 || kDualRate * d.dualCuts[band] >= n || (d.dualSeen[band]++ & 15) == 0) {
    d.dualTries[band]++;
    return true;
  }
  return false;
}

// Bounds for the children of a node that did not cut, from two covers of
// its region's steps: each vertex entered at most at its gain (plus one step
// out of the component), or each vertex of the region left by at most its
// best step (`outRest`: that sum less u's own step). Either cover still
// holds for the child that steps from u to t, with t's share taken off: what
// follows that step is worth at most the cover less t's gain, or at most
// outRest. A child whose step plus this cannot beat the best is skipped
// before its region is built. `gainSum` is the sum of gainAt over R.
void childCaps(long long gainSum, uint64_t steps, long long exitBest, long long outRest,
               const long long *gainAt, long long *caps) {
  const long long in = std::max(0LL, exitBest) + gainSum;
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    caps[b] = std::min(outRest, in - gainAt[b]);
  }
}

// extensionBound for a vertex of a component of at most kMaskMax vertices:
// the same two sums, from bit masks, then dualBound and chainBound if need
// be. The region is a closure of successor masks; a vertex's best step into
// the region is the first of its successors by promise that lies there, and
// the in-max of a region vertex the first of its incoming edges by weight
// that comes from the region or u.
// One pass per bound over the region, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
long long extensionBoundMask(Graph G, int u, long long limit, uint64_t endIn) {
  const PathData &d = G->paths;
  const size_t su = static_cast<size_t>(u);
  const size_t base = static_cast<size_t>(d.first[static_cast<size_t>(d.comp[su])]);
  const int *mem = d.members.data() + base;
  const uint64_t *succ = d.succMask.data() + base;
  const int ub = std::countr_zero(d.bit[su]);
  const uint64_t avail = ~d.onPath[static_cast<size_t>(d.comp[su])];
  uint64_t reach = succ[ub] & avail, frontier = reach;
  uint64_t layers[kMaskMax];  // the region by distance from u
  int depth = 0;
  while (frontier != 0) {
    layers[depth++] = frontier;
    uint64_t next = 0;
    for (uint64_t f = frontier; f != 0; f &= f - 1)
      next |= succ[std::countr_zero(f)];
    frontier = next & avail & ~reach;
    reach |= frontier;
  }
  // A vertex the path must still visit is out of reach: nothing here beats the limit.
  if ((d.need[static_cast<size_t>(d.comp[su])] & ~reach & avail) != 0)
    return limit;
  const uint64_t region = reach | d.bit[su];
  // Nor when none of the vertices where the path may still end lies in endIn.
  if ((endIn & region) == 0)
    return limit;
  long long exitBest = kNone;
  long long outSum = 0;
  long long minStep = LLONG_MAX;
  uint64_t moving = 0;         // region vertices with a step onwards
  long long exitAt[kMaskMax];  // best step out of the component, by bit
  long long gainAt[kMaskMax];  // largest positive gain of entering, by bit
  long long stepAt[kMaskMax];  // best step onwards, at least 0, by bit
  for (uint64_t f = region; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t x = static_cast<size_t>(mem[b]);
    long long step = 0;
    exitAt[b] = kNone;
    bool moves = false;
    // A path that must end at a vertex of endIn never leaves the component.
    const int exits = endIn == ~uint64_t{0} ? d.exitStart[x + 1] : d.exitStart[x];
    for (int k = d.exitStart[x]; k < exits; k++) {
      const long long gone = d.exitW[static_cast<size_t>(k)] +
                             d.cap[static_cast<size_t>(d.exitTo[static_cast<size_t>(k)])];
      exitBest = std::max(exitBest, gone);
      exitAt[b] = std::max(exitAt[b], gone);
      step = std::max(step, gone);
      moves = true;
    }
    if ((succ[b] & reach) != 0) {
      moves = true;
      for (int k = d.stepStart[x];; k++)
        if ((reach >> d.stepBit[static_cast<size_t>(k)] & 1) != 0) {
          step = std::max(step, d.stepGain[static_cast<size_t>(k)]);
          break;
        }
    }
    if (moves)
      moving |= f & (~f + 1);
    stepAt[b] = step;
    outSum += step;
    minStep = std::min(minStep, step);
  }
  if (exitBest == kNone)
    outSum -= minStep;
  if (outSum <= limit)  // cut already: the in-edge sum cannot change that
    return outSum;
  long long sum = 0, deadEnd = kNone, gainSum = 0;
  for (uint64_t f = reach; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    const size_t p = base + static_cast<size_t>(b);
    long long g = kNone;  // every vertex of R has an edge into it from the region
    for (int i = d.inStart[p];; i++)
      if ((region >> d.inFrom[static_cast<size_t>(i)] & 1) != 0) {
        g = d.inGain[static_cast<size_t>(i)];
        break;
      }
    gainAt[b] = std::max(g, 0LL);
    gainSum += gainAt[b];
    // Clamped unless every other vertex of the region has an edge to t.
    if (exitBest != kNone || (region & ~(f & (~f + 1)) & ~d.predMask[p]) != 0)
      g = std::max(g, 0LL);
    if ((moving & f & (~f + 1)) != 0)
      sum += g;
    else
      deadEnd = std::max(deadEnd, g);
  }
  if (deadEnd != kNone)
    sum += deadEnd;
  if (exitBest > 0)
    sum += exitBest;
  long long best = std::min(sum, outSum);
  if (best <= limit)
    return best;
  PathData &m = G->paths;
  const uint64_t steps = succ[ub] & reach;
  long long caps[kMaskMax];
  childCaps(gainSum, steps, exitBest, outSum - stepAt[ub], gainAt, caps);
  // The dual cover: a bound of its own, and per-vertex costs for the forest.
  if (dualWorthTrying(m, best, limit)) {
    const size_t band = dualBand(best, limit);
    // Filled over the region (y) and R (z) before they are read; left
    // uninitialised, since clearing them costs more than the cover on small regions.
    long long y[kMaskMax], z[kMaskMax], zx = 0;
    const long long dual =
        dualBound(d, base, reach, region, exitBest != kNone, exitAt, stepAt, y, z, zx);
    best = std::min(best, dual);
    if (best <= limit) {
      m.dualCuts[band]++;
      return best;
    }
    // The cover holds for each child too, less u's share and t's.
    for (uint64_t f = steps; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      caps[b] = std::min(caps[b], dual - y[ub] - z[b]);
    }
    // The same y, vertex by vertex, over the forest of single ways in.
    long long forestCaps[kMaskMax];  // filled over R before it is read
    const auto cost = [&d, base, region, &y](int b) { return entryCost(d, base, region, y, b); };
    best = std::min(best, y[ub] + zx +
                              forestBound(d.predMask.data() + base, reach, d.bit[su], moving,
                                          layers, depth, kNone, cost, steps, forestCaps));
    if (best <= limit) {
      m.dualCuts[band]++;
      return best;
    }
    for (uint64_t f = steps; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      if ((moving >> b & 1) != 0)
        caps[b] = std::min(caps[b], y[b] + zx + forestCaps[b]);
      else
        caps[b] = 0;
    }
  }
  // The arborescence bound, the strongest and costliest; its weights are
  // scaled, so it is left to the others on graphs with weights near the
  // range of a path's value.
  if (lagrangeApplies(m, limit, exitBest)) {
    best = std::min(best, lagrangeMask(m, base, reach, ub, exitAt, limit));
    if (best <= limit)
      return best;
  }
  if (limit != kNone && chainWorthTrying(m)) {
    long long chainAt[kMaskMax];
    best = std::min(best, chainBound(succ, reach, d.bit[su], exitAt, gainAt, chainAt));
    if (best <= limit) {
      m.chainCuts++;
      return best;
    }
    // A child that steps to t goes on within the pieces from t's on.
    for (uint64_t f = steps; f != 0; f &= f - 1) {
      const int b = std::countr_zero(f);
      caps[b] = std::min(caps[b], chainAt[b] - gainAt[b]);
    }
  }
  for (uint64_t f = steps; f != 0; f &= f - 1) {
    const int b = std::countr_zero(f);
    m.childCap[static_cast<size_t>(mem[b])] = caps[b];
  }
  return best;
}

// Marks `u` on or off the current path.
void enter(PathData &d, size_t u) {
  d.visited[u] = 1;
  d.onPath[static_cast<size_t>(d.comp[u])] |= d.bit[u];
}

void leave(PathData &d, size_t u) {
  d.visited[u] = 0;
  d.onPath[static_cast<size_t>(d.comp[u])] &= ~d.bit[u];
}

// The children's bounds for extensionBound, as childCaps gives them for the
// mask search, from the region and in-maxima it has just built.
void regionChildCaps(Graph G, int u, long long exitBest, long long outRest) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const int cu = d.comp[static_cast<size_t>(u)];
  long long in = std::max(0LL, exitBest);
  for (size_t i = 1; i < d.region.size(); i++) {
    const size_t t = static_cast<size_t>(d.region[i]);
    in += std::max(0LL, G->tab[t].wt + d.inMax[t]);
  }
  for (int k = adj.start[static_cast<size_t>(u)]; k < adj.start[static_cast<size_t>(u) + 1]; k++) {
    const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
    if (d.comp[t] == cu && d.visited[t] == 0)
      d.childCap[t] = std::min(outRest, in - std::max(0LL, G->tab[t].wt + d.inMax[t]));
  }
}

long long extensionBound(Graph G, int u, long long limit, uint64_t endIn = ~uint64_t{0}) {
  PathData &d = G->paths;
  if (d.bit[static_cast<size_t>(u)] != 0)
    return extensionBoundMask(G, u, limit, endIn);
  const Successors &adj = G->succ;
  const int cu = d.comp[static_cast<size_t>(u)];
  if (++d.stamp == 0) {
    std::fill(d.mark.begin(), d.mark.end(), 0u);
    d.stamp = 1;
  }
  d.region.clear();
  d.region.push_back(u);
  d.mark[static_cast<size_t>(u)] = d.stamp;
  for (size_t i = 0; i < d.region.size(); i++) {
    const size_t x = static_cast<size_t>(d.region[i]);
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      if (d.comp[t] == cu && d.visited[t] == 0 && d.mark[t] != d.stamp) {
        d.mark[t] = d.stamp;
        d.inMax[t] = kNone;
        d.inCount[t] = 0;
        d.region.push_back(static_cast<int>(t));
      }
    }
  }
  long long exitBest = kNone;
  long long outSum = 0;  // u and each vertex of R take at most one step onwards
  long long minStep = LLONG_MAX, stepU = 0;
  for (int x : d.region) {
    long long step = 0, gone = kNone;
    unsigned char moves = 0;
    for (int k = adj.start[static_cast<size_t>(x)]; k < adj.start[static_cast<size_t>(x) + 1];
         k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      const long long w = adj.wt[static_cast<size_t>(k)];
      if (d.comp[t] != cu) {
        gone = std::max(gone, w + d.cap[t]);
        moves = 1;
      } else if (static_cast<int>(t) != u && d.mark[t] == d.stamp) {
        d.inMax[t] = std::max(d.inMax[t], w);
        d.inCount[t]++;
        step = std::max(step, w + G->tab[t].wt);
        moves = 1;
      }
    }
    exitBest = std::max(exitBest, gone);
    step = std::max(step, gone);
    d.exitMax[static_cast<size_t>(x)] = gone;
    d.moves[static_cast<size_t>(x)] = moves;
    if (x == u)
      stepU = step;
    outSum += step;
    minStep = std::min(minStep, step);
  }
  // Unless the path leaves the component, its last vertex takes no step.
  if (exitBest == kNone)
    outSum -= minStep;
  const int others = static_cast<int>(d.region.size()) - 1;
  // A vertex of R without a step onwards ends the path: of those, at most one
  // is entered.
  long long sum = 0, deadEnd = kNone;
  for (size_t i = 1; i < d.region.size(); i++) {
    const size_t t = static_cast<size_t>(d.region[i]);
    long long g = G->tab[t].wt + d.inMax[t];
    if (exitBest != kNone || d.inCount[t] != others)
      g = std::max(g, 0LL);
    if (d.moves[t] != 0)
      sum += g;
    else
      deadEnd = std::max(deadEnd, g);
  }
  if (deadEnd != kNone)
    sum += deadEnd;
  if (exitBest > 0)
    sum += exitBest;
  long long best = std::min(sum, outSum);
  if (best > limit)
    best = std::min(best, lagrangeRegion(G, u, limit, exitBest));
  regionChildCaps(G, u, exitBest, outSum - stepU);
  return best;
}

// The vertices of t's component that any maximal path from t worth more than
// `floor` must visit, as bits (0 outside the mask search). If x has an edge
// to t, a maximal path P from t that avoids x gives the maximal path x, P,
// worth tab[x].wt + w + val(P) and at most cap[x]; so when cap[x] - tab[x].wt
// - w is at most `floor`, P does not beat it. Once earlier searches have
// lowered the caps, this holds for many predecessors of a start vertex, and a
// branch that can no longer reach one of them is cut. Each search sets its
// component's `need` on entry; searches in one component never nest.
uint64_t required(const PathData &d, const Vertex *tab, int t, long long floor) {
  const size_t st = static_cast<size_t>(t);
  if (d.bit[st] == 0 || floor == kNone)
    return 0;
  const size_t base = static_cast<size_t>(d.first[static_cast<size_t>(d.comp[st])]);
  const int *mem = d.members.data() + base;
  const size_t p = base + static_cast<size_t>(std::countr_zero(d.bit[st]));
  uint64_t need = 0;
  for (int i = d.inStart[p]; i < d.inStart[p + 1]; i++) {
    const size_t x = static_cast<size_t>(mem[d.inFrom[static_cast<size_t>(i)]]);
    if (d.cap[x] - tab[x].wt - d.inW[static_cast<size_t>(i)] <= floor)
      need |= d.bit[x];
  }
  return need;
}

// The predecessors of v in its component, as bits (0 outside the mask search).
uint64_t predsOf(const PathData &d, size_t v) {
  if (d.bit[v] == 0)
    return 0;
  return d.predMask[static_cast<size_t>(d.first[static_cast<size_t>(d.comp[v])]) +
                    static_cast<size_t>(std::countr_zero(d.bit[v]))];
}

// The restriction on where a path must end to be worth more than `floor`
// after its part A (whose vertices' predecessors are `pathPred`) steps to t,
// being worth `v` then: a maximal path P = A, B with B from t whose last
// vertex has no edge into A has B maximal from t, so P is worth at most v -
// wt(t) + cap[t]; when that is at most `floor`, only a path ending at a
// predecessor of A can beat it. Deeper steps only add vertices to A, so the
// first such restriction on the path is the tightest. ~0 for none.
uint64_t endAfterStep(Graph G, size_t t, long long v, long long floor, uint64_t endIn,
                      uint64_t pathPred) {
  const PathData &d = G->paths;
  if (endIn == ~uint64_t{0} && d.bit[t] != 0 && floor != kNone &&
      v - G->tab[t].wt + d.cap[t] <= floor)
    return pathPred;
  return endIn;
}

// Opens a level of the value search for the path extended to `u`, worth
// `curVal`, unless no extension of it can beat `best`: marks u on the path,
// keeps the bounds found for its children and pushes its frame. Returns
// whether it did.
bool openValue(Graph G, int u, long long curVal, long long best, uint64_t endIn,
               uint64_t pathPred) {
  PathData &d = G->paths;
  const size_t su = static_cast<size_t>(u);
  if (curVal + d.ubFrom[su] - G->tab[su].wt <= best)
    return false;
  enter(d, su);
  if (curVal + extensionBound(G, u, best == kNone ? kNone : best - curVal, endIn) <= best) {
    leave(d, su);
    return false;
  }
  // The bounds just found for the children, before any search overwrites them.
  const size_t base = d.capStack.size();
  for (int k = d.stepStart[su]; k < d.stepStart[su + 1]; k++)
    d.capStack.push_back(d.childCap[static_cast<size_t>(d.stepTo[static_cast<size_t>(k)])]);
  d.valueFrames.push_back(
      {curVal, endIn, pathPred, base, 0, 0, PathData::kExits, u, d.exitStart[su], true});
  return true;
}

// Starts the search for a maximal path from `t` alone worth more than
// `floor` (see beats), above the searches already on the stack.
void openSearch(Graph G, int t, long long floor) {
  PathData &d = G->paths;
  const size_t st = static_cast<size_t>(t);
  d.need[static_cast<size_t>(d.comp[st])] = required(d, G->tab, t, floor);
  d.searches.push_back({floor, floor, d.valueFrames.size(), t});
  openValue(G, t, G->tab[st].wt, floor, ~uint64_t{0}, predsOf(d, st));
}

// Collects the steps onwards of the frame's vertex that may still beat
// `best`, by their bounds, highest first (then by promise), so that the best
// value is met early and cuts more of the rest; the bounds kept for them are
// then released.
void collectSteps(Graph G, PathData::ValueFrame &f, long long best) {
  PathData &d = G->paths;
  const size_t su = static_cast<size_t>(f.u);
  const size_t lo = d.steps.size();
  for (int k = d.stepStart[su]; k < d.stepStart[su + 1]; k++) {
    const size_t t = static_cast<size_t>(d.stepTo[static_cast<size_t>(k)]);
    if (d.visited[t] != 0)
      continue;
    f.terminal = false;
    const long long v = f.curVal + d.stepGain[static_cast<size_t>(k)];
    const long long r = v + d.capStack[f.capBase + static_cast<size_t>(k - d.stepStart[su])];
    if (r <= best)
      continue;
    const PathData::Step step{static_cast<int>(t), v, r,
                              endAfterStep(G, t, v, best, f.endIn, f.pathPred)};
    size_t at = d.steps.size();
    d.steps.push_back(step);
    for (; at > lo && d.steps[at - 1].reach < r; at--)
      d.steps[at] = d.steps[at - 1];
    d.steps[at] = step;
  }
  d.capStack.resize(f.capBase);
  f.lo = f.i = lo;
  f.end = d.steps.size();
}

// Ends the innermost search: keeps its answer for its vertex (a value found
// is exact, since no branch was cut below it; a floor not beaten lowers its
// cap) and returns whether it beat its floor.
bool closeSearch(PathData &d) {
  const PathData::Search s = d.searches.back();
  d.searches.pop_back();
  const size_t st = static_cast<size_t>(s.t);
  if (s.best > s.floor) {
    d.best[st] = d.cap[st] = s.best;
    d.known[st] = 1;
    return true;
  }
  d.cap[st] = s.floor;
  return false;
}

// True when the best maximal path from `t` alone is worth more than `floor`;
// its value is then in best[t]. Each answer is kept (see closeSearch).
//
// The search raises its best to the value of any better maximal path, one
// frame per vertex of the path, on its own stack rather than the thread's,
// so that a path as long as the graph needs no deep recursion. The path
// stays inside its start's component; a step into another component counts
// as the best path from the vertex it enters, found by a search of its own
// pushed on the same stack, which the step waits for. In a mask component,
// such a path must end at a vertex of the frame's `endIn` (see
// endAfterStep), and `pathPred` holds the predecessors of the path's vertices.
// One loop over the frames of every nested search, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
bool beats(Graph G, int t, long long floor) {
  PathData &d = G->paths;
  const size_t st = static_cast<size_t>(t);
  if (d.known[st] != 0)
    return d.best[st] > floor;
  if (d.cap[st] <= floor)
    return false;
  openSearch(G, t, floor);
  for (;;) {
    if (d.valueFrames.size() == d.searches.back().frames) {
      // The innermost search is over; the frame below it, if any, took the
      // step out of its component that started it.
      const int from = d.searches.back().t;
      const bool won = closeSearch(d);
      if (d.searches.empty())
        return won;
      const PathData::ValueFrame &p = d.valueFrames.back();
      if (won)
        d.searches.back().best =
            p.curVal + d.exitW[static_cast<size_t>(p.k - 1)] + d.best[static_cast<size_t>(from)];
      continue;
    }
    PathData::ValueFrame &f = d.valueFrames.back();
    long long &best = d.searches.back().best;
    const size_t su = static_cast<size_t>(f.u);
    if (f.i == PathData::kExits) {
      if (f.k < d.exitStart[su + 1]) {
        const size_t k = static_cast<size_t>(f.k++);
        const int x = d.exitTo[k];
        const size_t sx = static_cast<size_t>(x);
        const long long w = d.exitW[k];
        f.terminal = false;
        // A path that leaves the component ends at no predecessor of it.
        if (f.endIn != ~uint64_t{0} || f.curVal + w + d.cap[sx] <= best)
          continue;
        const long long need = best == kNone ? kNone : best - f.curVal - w;
        if (d.known[sx] != 0) {
          if (d.best[sx] > need)
            best = f.curVal + w + d.best[sx];
        } else if (d.cap[sx] > need) {
          openSearch(G, x, need);  // moves the frames: f is not used again
        }
        continue;
      }
      collectSteps(G, f, best);
    }
    bool opened = false;
    while (!opened && f.i < f.end) {
      const PathData::Step step = d.steps[f.i++];
      if (step.reach > best)  // once opened, f is not used again
        opened = openValue(G, step.to, step.val, best, step.endIn,
                           f.pathPred | predsOf(d, static_cast<size_t>(step.to)));
    }
    if (opened)
      continue;
    d.steps.resize(f.lo);
    if (f.terminal && f.curVal > best)
      best = f.curVal;
    leave(d, su);
    d.valueFrames.pop_back();
  }
}

// Computes, sinks first, the best value from every vertex of each component
// of at most kSmall vertices all of whose successor components are settled
// the same way. On a long chain of small components the values are then at
// hand, instead of searches nested one in another as deep as the chain.
constexpr int kSmall = 8;

void settleSmall(Graph G) {
  PathData &d = G->paths;
  if (d.settled)
    return;
  const Successors &adj = G->succ;
  const size_t count = d.first.size() - 1;
  std::vector<unsigned char> settled(count, 0);
  for (size_t c = 0; c < count; c++) {
    const int lo = d.first[c], hi = d.first[c + 1];
    if (hi - lo > kSmall)
      continue;
    bool ready = true;
    for (int i = lo; i < hi && ready; i++) {
      const size_t x = static_cast<size_t>(d.members[static_cast<size_t>(i)]);
      for (int k = adj.start[x]; k < adj.start[x + 1] && ready; k++) {
        const size_t cy =
            static_cast<size_t>(d.comp[static_cast<size_t>(adj.to[static_cast<size_t>(k)])]);
        ready = cy == c || settled[cy] != 0;
      }
    }
    if (!ready)
      continue;
    for (int i = lo; i < hi; i++)
      beats(G, d.members[static_cast<size_t>(i)], kNone);
    settled[c] = 1;
  }
  d.settled = true;
}

// Opens a level of allPathsR for the path extended to `u` (its edges in
// `path` before entry `curLen`, worth `curVal`), unless no extension of it can
// reach `target`: marks u on the path, keeps the bounds found for its
// successors and pushes its frame. Returns whether it did.
bool openPath(Graph G, int u, int curLen, long long curVal, long long target, uint64_t endIn,
              uint64_t pathPred) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const size_t su = static_cast<size_t>(u);
  if (curVal + d.ubFrom[su] - G->tab[su].wt < target)
    return false;
  enter(d, su);
  if (curVal + extensionBound(G, u, target - curVal - 1, endIn) < target) {
    leave(d, su);
    return false;
  }
  const size_t base = d.capStack.size();
  for (int k = adj.start[su]; k < adj.start[su + 1]; k++)
    d.capStack.push_back(d.childCap[static_cast<size_t>(adj.to[static_cast<size_t>(k)])]);
  d.pathFrames.push_back({curVal, endIn, pathPred, base, u, adj.start[su], curLen, true});
  return true;
}

// Looks, in depth-first order with successors by increasing index, for the
// first maximal path extending the current path (ending at `u`, worth
// `curVal`, its edges in `path` before entry `curLen`) that is worth exactly
// `target`, which no such path exceeds. Returns -1 when there is none;
// otherwise the number of entries of `path` it fills. When the path leaves the
// component of `u`, its last entry is that step and `next` is the vertex it
// enters, from which the rest is the first best path from there alone;
// otherwise `next` is -1. One frame per vertex of the path, on its own stack
// (as in beats); `endIn` and `pathPred` as in beats.
// One loop over the frames, kept together.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int allPathsR(Graph G, int u, Edge *path, int curLen, long long curVal, long long target, int &next,
              uint64_t endIn, uint64_t pathPred) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const size_t bottom = d.capStack.size();
  if (!openPath(G, u, curLen, curVal, target, endIn, pathPred))
    return -1;
  int found = -1;
  while (!d.pathFrames.empty() && found < 0) {
    PathData::PathFrame &f = d.pathFrames.back();
    const size_t su = static_cast<size_t>(f.u);
    if (f.k == adj.start[su + 1]) {
      d.capStack.resize(f.capBase);
      if (f.terminal && f.curVal == target) {
        next = -1;
        found = f.curLen;
        break;
      }
      leave(d, su);
      d.pathFrames.pop_back();
      continue;
    }
    const int k = f.k++;
    const int t = adj.to[static_cast<size_t>(k)];
    const size_t st = static_cast<size_t>(t);
    const int w = adj.wt[static_cast<size_t>(k)];
    if (d.comp[st] != d.comp[su]) {
      f.terminal = false;
      // No path beats `target`: the branch holds one worth it exactly when
      // the best from t reaches what is left.
      const long long need = target - f.curVal - w;
      if (f.endIn == ~uint64_t{0} && d.cap[st] >= need && beats(G, t, need - 1)) {
        path[f.curLen] = EDGEcreate(f.u, t, w);
        next = t;
        found = f.curLen + 1;
      }
    } else if (d.visited[st] == 0) {
      f.terminal = false;
      const long long v = f.curVal + G->tab[st].wt + w;
      if (v + d.capStack[f.capBase + static_cast<size_t>(k - adj.start[su])] < target)
        continue;
      path[f.curLen] = EDGEcreate(f.u, t, w);
      // As in beats: worth `target` only by ending where endAfterStep says.
      // Once the frame is opened, f is not used again.
      openPath(G, t, f.curLen + 1, v, target,
               endAfterStep(G, st, v, target - 1, f.endIn, f.pathPred),
               f.pathPred | predsOf(d, st));
    }
  }
  // Found: the path's vertices come off it, from the end back to `u`.
  for (; !d.pathFrames.empty(); d.pathFrames.pop_back())
    leave(d, static_cast<size_t>(d.pathFrames.back().u));
  d.capStack.resize(bottom);
  return found;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public operations

Graph GRAPHinit(int V) {
  if (V < 0 || !graphFits(V))
    return nullptr;
  Graph G = new (std::nothrow) graph;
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
  // Eccentricities are computed a batch of sources at a time and kept until
  // the matrix changes.
  const size_t n = static_cast<size_t>(G->V);
  try {
    if (G->ecc.size() != n)
      G->ecc.assign(n, -1);
    if (G->ecc[static_cast<size_t>(id)] < 0) {
      successors(G);
      const int words = batchWords(G), batch = 64 * words;
      const int first = id - id % batch;
      const int count = std::min(batch, G->V - first);
      if (words == 1)
        bfs<1>(G, first, count, G->ecc);
      else
        bfs<4>(G, first, count, G->ecc);
    }
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
  return G->ecc[static_cast<size_t>(id)];
}

Edge *GRAPHlongestPath(Graph G, int src, int &len, long long &val) {
  // A simple path has fewer edges than vertices and never more than E.
  const size_t room = static_cast<size_t>(G->E < G->V ? G->E : G->V) + 1;
  Edge *bestPath = static_cast<Edge *>(std::malloc(room * sizeof(Edge)));
  if (bestPath == nullptr)
    outOfMemory();
  try {
    preparePaths(G);
    PathData &d = G->paths;
    const size_t s = static_cast<size_t>(src);
    // Every path is worth more than kLowest (V * 2^32 is far below 2^62), and
    // from every vertex there is a path: an entry value below it is beaten
    // whatever it is, and is taken as kNone, so that the differences the
    // bounds take from it cannot overflow.
    const long long floor = val < kLowest ? kNone : val;
    if (d.cap[s] <= floor)
      return bestPath;
    if (!d.stepsBuilt) {
      buildSteps(G);
      d.stepsBuilt = true;
    }
    settleSmall(G);
    if (!beats(G, src, floor))
      return bestPath;
    const long long top = d.best[s];
    // The first best path, one component at a time.
    int filled = 0;
    int stage = src;
    long long target = top;
    for (;;) {
      int next = -1;
      d.need[static_cast<size_t>(d.comp[static_cast<size_t>(stage)])] =
          required(d, G->tab, stage, target - 1);
      filled = allPathsR(G, stage, bestPath, filled, G->tab[stage].wt, target, next, ~uint64_t{0},
                         predsOf(d, static_cast<size_t>(stage)));
      if (next < 0)
        break;
      stage = next;
      target = d.best[static_cast<size_t>(next)];
    }
    len = filled;
    val = top;
  } catch (const std::bad_alloc &) {
    outOfMemory();
  }
  return bestPath;
}
