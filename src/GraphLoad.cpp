// Loader: builds a graph from the input file's count, vertex records and
// edge records, through the scanner.
#include <cstring>
#include <vector>

#include "GraphInternal.h"
#include "GraphScanner.h"

namespace graphimpl {

static_assert(kNameMax == kMaxName, "the scanner keeps names as long as the vertex table holds");

namespace {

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

}  // namespace

Graph loadGraph(FILE *fin) {
  Scanner in(fin);
  int V = 0;
  std::vector<Vertex> vertices;
  if (!readVertices(in, V, vertices))
    return nullptr;
  // Released on every way out but the last, a thrown std::bad_alloc included.
  struct Owner {
    Graph G;
    ~Owner() { GRAPHfree(G); }
  } owner{GRAPHinit(V)};
  if (owner.G == nullptr)
    return nullptr;
  Graph G = owner.G;
  for (int i = 0; i < V; i++) {
    BSTinsert(G->bst, vertices[static_cast<size_t>(i)].name, i);
    G->tab[i] = vertices[static_cast<size_t>(i)];
  }
  if (!readEdges(in, G))
    return nullptr;
  owner.G = nullptr;
  return G;
}

}  // namespace graphimpl
