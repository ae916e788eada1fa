// Loader: builds a graph from the input file's count, vertex records and
// edge records, through the scanner.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "GraphInternal.h"
#include "GraphScanner.h"

namespace graphimpl {

static_assert(kNameMax == kMaxName, "the scanner keeps names as long as the vertex table holds");

namespace {

constexpr int kFirstRoom = 4096;  // vertex records room is made for before any is read

// Reads the V vertex records into `vertices`; false when the input is
// malformed.
bool readVertices(Scanner &in, int V, std::vector<Vertex> &vertices) {
  // Room grows with the records actually read: a short file that claims a
  // huge count costs no more than its records.
  vertices.reserve(static_cast<size_t>(V < kFirstRoom ? V : kFirstRoom));
  for (int i = 0; i < V; i++) {
    Vertex x{};  // zero-padded names: the name table reads whole words
    size_t length = 0;
    if (!in.readName(x.name, length) || length > kMaxName)
      return false;
    if (in.readInt(x.wt) != Scanner::Num::kOk)
      return false;
    vertices.push_back(x);
  }
  return true;
}

// Makes room in G's insertion log for the edge records that the rest of
// `fin` can hold at most, when it is a regular file, so that the log is not
// copied as it grows: each record takes at least kLeastRecord bytes, and the
// room never used is never touched, so it costs address space, not memory.
// Without that address space the log simply grows as it goes.
void reserveLog(Graph G, FILE *fin) {
  struct stat st {};
  const int fd = fileno(fin);
  const long at = std::ftell(fin);
  if (fd < 0 || at < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= at)
    return;
  constexpr uint64_t kLeastRecord = 6;  // "a b 1" and a white space byte
  const uint64_t most = static_cast<uint64_t>(st.st_size - at) / kLeastRecord;
  try {
    G->pending.reserve(static_cast<size_t>(most));
  } catch (const std::exception &) {  // std::bad_alloc or std::length_error
  }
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

// The words of a name of `n` bytes (at most kMaxName) held in an array of
// kMaxName + 1, with the bytes past its end taken as 0.
uint64_t nameHash(const char (&a)[kMaxName + 1], size_t n) {
  auto word = [&a, n](size_t at) {
    if (n <= at)
      return uint64_t{0};
    const uint64_t w = load8(a + at);
    return n - at >= 8 ? w : w & ((uint64_t{1} << (8 * (n - at))) - 1);
  };
  // Two multiply-xorshift rounds over the three words: enough mixing that
  // names differing in one byte land far apart.
  uint64_t h = (word(0) * 0x9e3779b97f4a7c15ULL) ^ (word(8) * 0xc2b2ae3d27d4eb4fULL) ^
               (word(16) * 0x165667b19e3779f9ULL) ^ n;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 32);
}

// The names of the vertex table by open addressing, each name once, with
// the lowest index that holds it: what the name index finds for it, for the
// edge records, at one or two cache misses a lookup instead of a descent.
// Lives while the edges are read.
class NameTable {
 public:
  // REQUIRES: tab[0 .. V) hold the vertex records, names zero-padded.
  // Throws std::bad_alloc.
  NameTable(const Vertex *tab, int V) : tab_(tab) {
    size_t size = 16;
    while (size < 2 * static_cast<size_t>(V))  // at most half full
      size *= 2;
    slots_.assign(size, Slot{0, 0, -1});
    mask_ = size - 1;
    // In groups, each group's slots asked for before any is written, so that
    // their cache misses overlap.
    constexpr int kGroup = 32;
    uint64_t hash[kGroup];
    size_t length[kGroup];
    for (int lo = 0; lo < V; lo += kGroup) {
      const int hi = V - lo < kGroup ? V : lo + kGroup;
      for (int i = lo; i < hi; i++) {
        length[i - lo] = std::strlen(tab[i].name);
        hash[i - lo] = nameHash(tab[i].name, length[i - lo]);
        prefetch(hash[i - lo]);
      }
      for (int i = lo; i < hi; i++)
        insert(i, length[i - lo], hash[i - lo]);
    }
  }

  // Asks for the slot where a name of hash `h` is looked for first, so that
  // a later find need not wait for it.
  void prefetch(uint64_t h) const { __builtin_prefetch(&slots_[h & mask_]); }

  // For a name of more than kHeadBytes bytes (n), asks for the vertex table
  // entry that the first slot for hash `h` points to, if any: the rest of
  // the name is compared there.
  void prefetchHolder(uint64_t h, size_t n) const {
    const Slot &x = slots_[h & mask_];
    if (n > kHeadBytes && x.index >= 0)
      __builtin_prefetch(tab_[x.index].name);
  }

  // The lowest index of a vertex named `name` (n bytes, hash `h`), or -1.
  int find(const char (&name)[kMaxName + 1], size_t n, uint64_t h) const {
    const Slot key = keyOf(name, n, h);
    for (size_t s = h & mask_;; s = (s + 1) & mask_) {
      const Slot &x = slots_[s];
      if (x.index < 0)
        return -1;
      if (matches(x, key, name, n))
        return x.index;
    }
  }

 private:
  // Enters vertex i, named by n bytes of hash h, unless a lower index holds
  // its name already.
  void insert(int i, size_t n, uint64_t h) {
    const char(&name)[kMaxName + 1] = tab_[i].name;
    const Slot key = keyOf(name, n, h);
    size_t s = h & mask_;
    for (; slots_[s].index >= 0; s = (s + 1) & mask_)
      if (matches(slots_[s], key, name, n))
        return;  // a later vertex of the same name: the first keeps it
    slots_[s] = Slot{key.head, key.tag, i};
  }

  // A name's first kHeadBytes bytes are held in its slot, so that a name no
  // longer than that (the usual short ids) is found without reading the
  // vertex table: one cache miss a lookup.
  static constexpr size_t kHeadBytes = 8;

  struct Slot {
    uint64_t head;  // the name's first bytes, zero-padded
    uint32_t tag;   // the hash's high bits, then the name's length in the low byte
    int index;      // -1: empty
  };

  static Slot keyOf(const char (&name)[kMaxName + 1], size_t n, uint64_t h) {
    const uint64_t w = load8(name);
    const uint64_t head = n >= kHeadBytes ? w : w & ((uint64_t{1} << (8 * n)) - 1);
    return Slot{head, (static_cast<uint32_t>(h >> 32) & ~uint32_t{0xff}) | static_cast<uint32_t>(n),
                -1};
  }

  // Names without NUL bytes are equal when their lengths and first bytes
  // are, and, beyond kHeadBytes, the rest held in the vertex table.
  bool matches(const Slot &x, const Slot &key, const char (&name)[kMaxName + 1], size_t n) const {
    if (x.tag != key.tag || x.head != key.head)
      return false;
    return n <= kHeadBytes || sameName(tab_[x.index].name, name, n);
  }

  const Vertex *tab_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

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

constexpr int kBatch = 32;  // records read before their names are resolved

// Reads up to kBatch edge records into `batch`; returns how many, or -1 when
// the input is malformed. Clears `more` at the end of the edges.
int readBatch(Scanner &in, Record (&batch)[kBatch], bool &more) {
  int n = 0;
  while (n < kBatch) {
    const int got = readRecord(in, batch[n]);
    if (got < 0)
      return -1;
    if (got == 0) {
      more = false;
      break;
    }
    n++;
  }
  return n;
}

// The first name of the last record inserted, and what it was found as:
// edge records usually come grouped by the vertex they leave.
struct LastName {
  char name[kMaxName + 1];
  size_t length = 0;
  int id = 0;
  bool held = false;
};

// Resolves both names of the n records of `batch` and inserts their edges, in
// order. The names are resolved in three passes, so that the cache misses of
// different records overlap: the slots are asked for, then the vertex table
// entries the slots point to, then the names are compared. A first name equal
// to the one before it is not looked up again.
void insertBatch(Graph G, const NameTable &names, const Record *batch, int n, LastName &last) {
  uint64_t hash1[kBatch], hash2[kBatch];
  size_t length2[kBatch];
  bool fresh1[kBatch];
  for (int i = 0; i < n; i++) {
    const Record &r = batch[i];
    const char(&prev)[kMaxName + 1] = i > 0 ? batch[i - 1].name1 : last.name;
    const size_t prevLength = i > 0 ? batch[i - 1].length1 : last.length;
    fresh1[i] =
        (i == 0 && !last.held) || r.length1 != prevLength || !sameName(r.name1, prev, r.length1);
    if (fresh1[i]) {
      hash1[i] = nameHash(r.name1, r.length1);
      names.prefetch(hash1[i]);
    }
    length2[i] = std::strlen(r.name2);
    hash2[i] = nameHash(r.name2, length2[i]);
    names.prefetch(hash2[i]);
  }
  for (int i = 0; i < n; i++) {
    if (fresh1[i])
      names.prefetchHolder(hash1[i], batch[i].length1);
    names.prefetchHolder(hash2[i], length2[i]);
  }
  for (int i = 0; i < n; i++) {
    const Record &r = batch[i];
    if (fresh1[i])
      last.id = names.find(r.name1, r.length1, hash1[i]);
    const int id2 = names.find(r.name2, length2[i], hash2[i]);
    if (last.id >= 0 && id2 >= 0)
      insertE(G, EDGEcreate(last.id, id2, r.wt));
  }
  if (n > 0) {
    std::memcpy(last.name, batch[n - 1].name1, sizeof last.name);
    last.length = batch[n - 1].length1;
    last.held = true;
  }
}

// Reads edge records up to the first incomplete one; false when the input is
// malformed (an over-long name, a weight out of range, a read error).
// Records are read in batches whose names are resolved together (see
// insertBatch) by a NameTable, which finds what the name index would. The
// edges are inserted in the order of the records.
bool readEdges(Scanner &in, Graph G) {
  const NameTable names(G->tab, G->V);
  Record batch[kBatch];
  LastName last;
  for (bool more = true; more;) {
    const int n = readBatch(in, batch, more);
    if (n < 0)
      return false;
    insertBatch(G, names, batch, n, last);
  }
  return !in.failed();
}

}  // namespace

Graph loadGraph(FILE *fin) {
  Scanner in(fin);
  int V = 0;
  if (in.readInt(V) != Scanner::Num::kOk || V < 0 || !graphFits(V))
    return nullptr;
  std::vector<Vertex> vertices;
  if (!readVertices(in, V, vertices))
    return nullptr;
  // Released on every way out but the last, a thrown std::bad_alloc included.
  struct Owner {
    Graph G;
    ~Owner() { GRAPHfree(G); }
  } owner{GRAPHinit(V)};
  Graph G = owner.G;
  if (G == nullptr)
    return nullptr;
  for (int i = 0; i < V; i++) {
    G->tab[i] = vertices[static_cast<size_t>(i)];
    BSTinsert(G->bst, G->tab[i].name, i);
  }
  std::vector<Vertex>().swap(vertices);
  reserveLog(G, fin);
  if (!readEdges(in, G))
    return nullptr;
  successors(G);  // the lists now, so that the log's memory is released at once
  owner.G = nullptr;
  return G;
}

}  // namespace graphimpl
