// Loader: builds a graph from the input file's count, vertex records and
// edge records, through the scanner.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "GraphInternal.h"
#include "GraphScanner.h"

namespace graphimpl {

static_assert(kNameMax == kMaxName, "the scanner keeps names as long as the vertex table holds");

namespace {

using Words = Scanner::Words;

// The words of a name held in a vertex table entry (zero-padded to
// kMaxName + 1 bytes).
Words wordsOf(const Vertex &x) {
  static_assert(kMaxName + 1 == 21, "three words hold a name");
  // Three loads, the last one of bytes 13 to 20 shifted down to bytes 16 to
  // 20: a copy through memory would stall on the forwarding of its stores.
  return Words{{load8(x.name), load8(x.name + 8), load8(x.name + 13) >> 24}};
}

// The words of a name read by the scanner's byte path: the bytes before the
// NUL that ends `name`.
Words wordsOf(const char (&name)[kMaxName + 1]) {
  Words n{};
  std::memcpy(n.w, name, std::strlen(name));
  return n;
}

// Stores name `n` and weight `wt` as vertex table entry x, the name
// zero-padded (the name table reads whole words).
void setVertex(Vertex &x, const Words &n, int wt) {
  std::memcpy(x.name, n.w, kMaxName + 1);
  x.wt = wt;
}

// The vertex records read so far, in a table that grows with them.
struct VertexRoom {
  std::unique_ptr<Vertex[]> tab;
  size_t room = 0;
  size_t size = 0;

  // Makes room for `n` entries in all, keeping those held. Throws
  // std::bad_alloc.
  void grow(size_t n) {
    std::unique_ptr<Vertex[]> bigger(new Vertex[n]);
    if (size > 0)
      std::memcpy(bigger.get(), tab.get(), size * sizeof(Vertex));
    tab = std::move(bigger);
    room = n;
  }
};

constexpr size_t kFirstRoom = 4096;  // vertex records room is made for before any is read
constexpr uint64_t kLeastVertex = 3;  // bytes of a vertex record at the least: "a 1", glued on

// The bytes left to read from `fin`, `buffered` of them already read by the
// scanner, when it is a regular file; 0 when that is not known.
uint64_t bytesLeft(FILE *fin, size_t buffered) {
  struct stat st {};
  const int fd = fileno(fin);
  const long at = std::ftell(fin);
  if (fd < 0 || at < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < at)
    return 0;
  return static_cast<uint64_t>(st.st_size - at) + buffered;
}

// Reads the V vertex records into `vx`, with room for V + 1 entries at the
// end; false when the input is malformed. Room is made at first for the
// records the rest of a regular file can hold at most (each takes at least
// kLeastVertex bytes), a table never touched beyond the records read, else
// it grows with the records actually read: a short file that claims a huge
// count costs no more than its records.
bool readVertices(Scanner &in, FILE *fin, int V, VertexRoom &vx) {
  const size_t want = static_cast<size_t>(V) + 1;
  const uint64_t left = bytesLeft(fin, in.buffered());
  const uint64_t most = left > 0 ? left / kLeastVertex + 2 : kFirstRoom;
  vx.grow(most < want ? static_cast<size_t>(most) : want);
  for (int i = 0; i < V; i++) {
    if (vx.size == vx.room)
      vx.grow(want - vx.room < vx.room ? want : 2 * vx.room);
    Words n{};
    int wt = 0;
    if (!in.readNameInt(n, wt)) {
      char name[kMaxName + 1];
      size_t length = 0;
      if (!in.readName(name, length) || length > kMaxName)
        return false;
      if (in.readInt(wt) != Scanner::Num::kOk)
        return false;
      n = wordsOf(name);
    }
    setVertex(vx.tab[vx.size++], n, wt);
  }
  if (vx.room < want)
    vx.grow(want);
  return true;
}

// Makes room in G's insertion log for the edge records that the rest of
// `fin` can hold at most, when it is a regular file, so that the log is not
// copied as it grows: each record takes at least kLeastRecord bytes, and the
// room never used is never touched, so it costs address space, not memory.
// Without that address space the log simply grows as it goes.
void reserveLog(Graph G, FILE *fin, size_t buffered) {
  constexpr uint64_t kLeastRecord = 6;  // "a b 1" and a white space byte
  const uint64_t most = bytesLeft(fin, buffered) / kLeastRecord;
  if (most == 0)
    return;
  try {
    G->pending.reserve(static_cast<size_t>(most));
  } catch (const std::exception &) {  // std::bad_alloc or std::length_error
  }
}

// A hash of a name's words: two multiply-xorshift rounds, enough mixing that
// names differing in one byte land far apart.
uint64_t nameHash(const Words &n) {
  uint64_t h = (n.w[0] * 0x9e3779b97f4a7c15ULL) ^ (n.w[1] * 0xc2b2ae3d27d4eb4fULL) ^
               (n.w[2] * 0x165667b19e3779f9ULL);
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 32);
}

// The names of the vertex table by open addressing, each name once, with
// the lowest index that holds it: what the name index finds for it, for the
// edge records, at one or two cache misses a lookup instead of a descent.
// Lives while the edges are read.
//
// Slots are 8 bytes, the table two thirds full at most: a name of up to 4
// bytes (the ids of up to 1.6 million vertices in base 36) is held whole in
// its slot and found without reading the vertex table. A 1,000,000-vertex
// table takes 12 MB, where 16-byte slots at most half full took 32 MB, more
// than the processor's last-level cache: the random lookups of 8,000,000 edge
// records took TODO s instead of TODO s.
class NameTable {
 public:
  // REQUIRES: tab[0 .. V) hold the vertex records, names zero-padded.
  // Throws std::bad_alloc.
  NameTable(const Vertex *tab, int V) : tab_(tab) {
    size_ = static_cast<size_t>(V) + static_cast<size_t>(V) / 2 + 1;  // at most 2/3 full
    slots_.assign(size_, Slot{0, kEmpty});
    // In groups, each group's slots asked for before any is written, so that
    // their cache misses overlap.
    constexpr int kGroup = 32;
    uint64_t hash[kGroup];
    for (int lo = 0; lo < V; lo += kGroup) {
      const int hi = V - lo < kGroup ? V : lo + kGroup;
      for (int i = lo; i < hi; i++) {
        hash[i - lo] = nameHash(wordsOf(tab[i]));
        prefetch(hash[i - lo]);
      }
      for (int i = lo; i < hi; i++)
        insert(i, wordsOf(tab[i]), hash[i - lo]);
    }
  }

  // Asks for the slot where a name of hash `h` is looked for first, so that
  // a later find need not wait for it.
  void prefetch(uint64_t h) const { __builtin_prefetch(&slots_[home(h)]); }

  // For a name longer than a slot holds (n), asks for the vertex table
  // entry that the first slot for hash `h` points to, if any: the rest of
  // the name is compared there.
  void prefetchHolder(uint64_t h, const Words &n) const {
    const Slot &x = slots_[home(h)];
    if (!whole(n) && x.ref < kEmpty)
      __builtin_prefetch(tab_[kEmpty - 1 - x.ref].name);
  }

  // The lowest index of a vertex named `n` (hash `h`), or -1.
  int find(const Words &n, uint64_t h) const {
    if (whole(n)) {
      const uint32_t key = static_cast<uint32_t>(n.w[0]);
      for (size_t s = home(h);; s = next(s)) {
        const Slot &x = slots_[s];
        if (x.ref == kEmpty)
          return -1;
        if (x.ref >= 0 && x.key == key)
          return x.ref;
      }
    }
    const uint32_t key = static_cast<uint32_t>(h);
    for (size_t s = home(h);; s = next(s)) {
      const Slot &x = slots_[s];
      if (x.ref == kEmpty)
        return -1;
      if (x.ref < kEmpty && x.key == key && wordsOf(tab_[kEmpty - 1 - x.ref]) == n)
        return kEmpty - 1 - x.ref;
    }
  }

 private:
  // A slot: the name itself when whole(name), else the hash's low half and
  // the index as kEmpty - 1 - index.
  struct Slot {
    uint32_t key;
    int ref;
  };
  static constexpr int kEmpty = -1;

  // True when the name `n` fits in a slot's key: 4 bytes at most.
  static bool whole(const Words &n) { return (n.w[0] >> 32 | n.w[1]) == 0; }

  // The first slot for hash h: its high half scaled to the table's size.
  size_t home(uint64_t h) const { return static_cast<size_t>(((h >> 32) * size_) >> 32); }
  size_t next(size_t s) const { return s + 1 == size_ ? 0 : s + 1; }

  // Enters vertex i, named `n` of hash h, unless a lower index holds its
  // name already.
  void insert(int i, const Words &n, uint64_t h) {
    if (find(n, h) >= 0)
      return;  // a later vertex of the same name: the first keeps it
    size_t s = home(h);
    while (slots_[s].ref != kEmpty)
      s = next(s);
    slots_[s] = whole(n) ? Slot{static_cast<uint32_t>(n.w[0]), i}
                         : Slot{static_cast<uint32_t>(h), kEmpty - 1 - i};
  }

  const Vertex *tab_;
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// One edge record as read.
struct Record {
  Words name1, name2;
  int wt;
};

// Reads the next edge record into `r`. Returns 1 for a record, 0 at the first
// incomplete one (the end of the edges), -1 when the input is malformed.
int readRecord(Scanner &in, Record &r) {
  if (in.readNameNameInt(r.name1, r.name2, r.wt))
    return 1;
  char name[kMaxName + 1];
  size_t length = 0;
  if (!in.readName(name, length))
    return 0;
  if (length > kMaxName)
    return -1;
  r.name1 = wordsOf(name);  // a NUL byte may have cut the name
  if (!in.readName(name, length))
    return 0;
  if (length > kMaxName)
    return -1;
  r.name2 = wordsOf(name);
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
  Words name{};
  int id = 0;
  bool held = false;
};

// Resolves both names of the n records of `batch` and logs their edges, in
// order. The names are resolved in three passes, so that the cache misses of
// different records overlap: the slots are asked for, then the vertex table
// entries the slots point to, then the names are compared. A first name equal
// to the one before it is not looked up again.
void insertBatch(Graph G, const NameTable &names, const Record *batch, int n, LastName &last) {
  uint64_t hash1[kBatch], hash2[kBatch];
  bool fresh1[kBatch];
  for (int i = 0; i < n; i++) {
    const Record &r = batch[i];
    fresh1[i] = i > 0 ? !(r.name1 == batch[i - 1].name1) : !last.held || !(r.name1 == last.name);
    if (fresh1[i]) {
      hash1[i] = nameHash(r.name1);
      names.prefetch(hash1[i]);
    }
    hash2[i] = nameHash(r.name2);
    names.prefetch(hash2[i]);
  }
  for (int i = 0; i < n; i++) {
    if (fresh1[i])
      names.prefetchHolder(hash1[i], batch[i].name1);
    names.prefetchHolder(hash2[i], batch[i].name2);
  }
  int id1 = last.id;
  for (int i = 0; i < n; i++) {
    const Record &r = batch[i];
    if (fresh1[i])
      id1 = names.find(r.name1, hash1[i]);
    const int id2 = names.find(r.name2, hash2[i]);
    if (id1 >= 0 && id2 >= 0)
      logEdge(G, EDGEcreate(id1, id2, r.wt));
  }
  last.id = id1;
  if (n > 0) {
    last.name = batch[n - 1].name1;
    last.held = true;
  }
}

// Reads edge records up to the first incomplete one; false when the input is
// malformed (an over-long name, a weight out of range, a read error).
// Records are read in batches whose names are resolved together (see
// insertBatch) by a NameTable, which finds what the name index would. The
// edges are logged in the order of the records.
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
  VertexRoom vx;
  if (!readVertices(in, fin, V, vx))
    return nullptr;
  // Released on every way out but the last, a thrown std::bad_alloc included.
  struct Owner {
    Graph G;
    ~Owner() { GRAPHfree(G); }
  } owner{GRAPHinit(V)};
  Graph G = owner.G;
  if (G == nullptr)
    return nullptr;
  // The records' table becomes the vertex table: V + 1 entries, as made by
  // GRAPHinit, whose own (never touched) goes.
  delete[] G->tab;
  G->tab = vx.tab.release();
  for (int i = 0; i < V; i++)
    BSTinsert(G->bst, G->tab[i].name, i);
  reserveLog(G, fin, in.buffered());
  if (!readEdges(in, G))
    return nullptr;
  successors(G);  // the lists now, so that the log's memory is released at once
  owner.G = nullptr;
  return G;
}

}  // namespace graphimpl
