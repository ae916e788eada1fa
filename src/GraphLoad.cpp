// Loader: builds a graph from the input file's count, vertex records and
// edge records, through the scanner.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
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
  // Word by word: a copy of the 21 bytes would read the words back from
  // memory across the boundaries of their stores.
  std::memcpy(x.name, &n.w[0], 8);
  std::memcpy(x.name + 8, &n.w[1], 8);
  std::memcpy(x.name + 16, &n.w[2], kMaxName + 1 - 16);
  x.wt = wt;
}

// The vertex records read so far, in a table that grows with them.
struct VertexRoom {
  std::unique_ptr<Vertex[]> tab;
  size_t room = 0;
  size_t size = 0;
  bool shortNames = true;  // no name held has more than 4 bytes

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

constexpr size_t kFirstRoom = 4096;   // vertex records room is made for before any is read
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
    vx.shortNames = vx.shortNames && (n.w[0] >> 32 | n.w[1]) == 0;
    setVertex(vx.tab[vx.size++], n, wt);
  }
  if (vx.room < want)
    vx.grow(want);
  return true;
}

// The edge records the rest of `fin` can hold at most, `buffered` bytes of
// it already read by the scanner, when it is a regular file (each record
// takes at least kLeastRecord bytes); 0 when that is not known.
uint64_t mostRecords(FILE *fin, size_t buffered) {
  constexpr uint64_t kLeastRecord = 6;  // "a b 1" and a white space byte
  return bytesLeft(fin, buffered) / kLeastRecord;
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

// The hash of a name of at most 4 bytes, given as its first word: one
// multiplication, whose high half (all the name table uses) depends on
// every byte. Where no vertex name is longer, the name table uses it
// alone, at a third of nameHash's instructions.
uint64_t shortHash(uint64_t w) {
  return w * 0x9e3779b97f4a7c15ULL;
}

// A name as the name table of 8-byte slots takes it: its first word when it
// has at most 4 bytes, else kNotShort, which no vertex name there matches.
constexpr uint64_t kNotShort = UINT64_MAX;
uint64_t shortKey(const Words &n) {
  return (n.w[0] >> 32 | n.w[1]) == 0 ? n.w[0] : kNotShort;
}

// The names of the vertex table by open addressing, each name once, with
// the lowest index that holds it: what the name index finds for it, for the
// edge records, at one or two cache misses a lookup instead of a descent.
// Lives while the edges are read. For tables where some name has more than
// 4 bytes (ShortNameTable holds the others).
//
// A slot of 16 bytes holds a name of up to 8 bytes whole, found without
// reading the vertex table; a longer name is compared there. The table is
// at most half full: with 4-byte keys instead, the 1,000,000-vertex deps
// family of diam_gen (names of up to 7 bytes) loaded at 159 MB/s instead of
// 176 MB/s.
class NameTable {
 public:
  using Name = Words;  // a name as the edge records give it to find

  // REQUIRES: tab[0 .. V) hold the vertex records, names zero-padded.
  // Throws std::bad_alloc.
  NameTable(const Vertex *tab, int V) : tab_(tab) {
    const size_t n = static_cast<size_t>(V);
    size_ = 2 * n + 1;
    slots_.assign(size_, Slot{0, kEmpty});
    // In groups, each group's slots asked for before any is written, so that
    // their cache misses overlap.
    constexpr int kGroup = 32;
    uint64_t hash[kGroup];
    for (int lo = 0; lo < V; lo += kGroup) {
      const int hi = V - lo < kGroup ? V : lo + kGroup;
      for (int i = lo; i < hi; i++) {
        hash[i - lo] = hashOf(wordsOf(tab[i]));
        prefetch(hash[i - lo]);
      }
      for (int i = lo; i < hi; i++)
        insert(i, wordsOf(tab[i]), hash[i - lo]);
    }
  }

  // The hash of name `n` this table files it by.
  static uint64_t hashOf(const Words &n) { return nameHash(n); }

  // True when the name `n` fits in a slot's key.
  static bool whole(const Words &n) { return n.w[1] == 0; }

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
      const uint64_t key = n.w[0];
      for (size_t s = home(h);; s = next(s)) {
        const Slot &x = slots_[s];
        if (x.ref == kEmpty)
          return -1;
        if (x.ref >= 0 && x.key == key)
          return x.ref;
      }
    }
    for (size_t s = home(h);; s = next(s)) {
      const Slot &x = slots_[s];
      if (x.ref == kEmpty)
        return -1;
      if (x.ref < kEmpty && x.key == h && wordsOf(tab_[kEmpty - 1 - x.ref]) == n)
        return kEmpty - 1 - x.ref;
    }
  }

 private:
  // A slot: the name itself when whole(name), else the hash and the index
  // as kEmpty - 1 - index.
  struct Slot {
    uint64_t key;
    int ref;
  };
  static constexpr int kEmpty = -1;

  // The first slot for hash h: its high half scaled to the table's size
  // (below 2^32).
  size_t home(uint64_t h) const { return static_cast<size_t>(((h >> 32) * size_) >> 32); }
  size_t next(size_t s) const { return s + 1 == size_ ? 0 : s + 1; }

  // Enters vertex i, named `n` of hash h, unless a lower index holds its
  // name already.
  void insert(int i, const Words &n, uint64_t h) {
    if (whole(n)) {
      // One walk: a slot of the same name ends it (a later vertex of that
      // name: the first keeps it), else the first empty one takes it.
      const uint64_t key = n.w[0];
      size_t s = home(h);
      for (; slots_[s].ref != kEmpty; s = next(s))
        if (slots_[s].ref >= 0 && slots_[s].key == key)
          return;
      slots_[s] = Slot{key, i};
      return;
    }
    if (find(n, h) >= 0)
      return;  // a later vertex of the same name: the first keeps it
    size_t s = home(h);
    while (slots_[s].ref != kEmpty)
      s = next(s);
    slots_[s] = Slot{h, kEmpty - 1 - i};
  }

  const Vertex *tab_;
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// The names of the vertex table where every one has at most 4 bytes (the
// ids of up to 1.6 million vertices in base 36), each name once with the
// lowest index that holds it, as NameTable does, in buckets of 8 slots that
// fill a cache line: a name is looked for in its bucket's 8 slots at once,
// without a branch on what they hold, and in the next bucket only when that
// one is full (a bucket's slots fill in order). At most two thirds full, 8
// bytes a slot: 12 MB for 1,000,000 vertices, where 16-byte slots at most
// half full take 32 MB, as much as the processor's last-level cache (on the
// 1,000,000-vertex tree family the whole load took 0.123 s instead of
// 0.151 s). Against slots probed one by one, whose probes ended at a branch
// that random names mispredicted about once a look-up, cachegrind's branch
// model counted 391,000 mispredicted branches instead of 1,186,000 in a
// load of the 100,000-vertex sparse family, 585,000 instead of 734,000 in
// one of the dependency family; on one core, alternating (medians of 3
// rounds of 5, batches of 16 records both ways), sparse 1,000,000 loaded
// at 256 MB/s instead of 220, sparse 100,000 at 292 instead of 230, social
// 1,000,000 at 233 instead of 225.
class ShortNameTable {
 public:
  using Name = uint64_t;  // shortKey of the name's words

  // REQUIRES: tab[0 .. V) hold the vertex records, names zero-padded, none
  // of more than 4 bytes. Throws std::bad_alloc.
  ShortNameTable(const Vertex *tab, int V) {
    const size_t n = static_cast<size_t>(V);
    count_ = (n + n / 2) / kSlots + 1;
    // One bucket more, so that the buckets can start at a cache line. Not
    // a vector of buckets aligned by their type: the allocator's aligned
    // blocks raised graphreport's peak on the 1,000,000-vertex tree family
    // from 126 MB to 130 MB.
    words_.assign(kWords * (count_ + 1), 0);
    void *at = words_.data();
    size_t room = words_.size() * sizeof(uint32_t);
    first_ =
        static_cast<uint32_t *>(std::align(kLine, kWords * count_ * sizeof(uint32_t), at, room));
    assert(first_ != nullptr);
    constexpr int kGroup = 32;  // slots asked for before any is written, as in NameTable
    uint64_t key[kGroup];
    uint64_t hash[kGroup];
    for (int lo = 0; lo < V; lo += kGroup) {
      const int hi = V - lo < kGroup ? V : lo + kGroup;
      for (int i = lo; i < hi; i++) {
        key[i - lo] = load8(tab[i].name);
        hash[i - lo] = hashOf(key[i - lo]);
        prefetch(hash[i - lo]);
      }
      for (int i = lo; i < hi; i++)
        insert(i, static_cast<uint32_t>(key[i - lo]), hash[i - lo]);
    }
  }
  ShortNameTable(const ShortNameTable &) = delete;
  ShortNameTable &operator=(const ShortNameTable &) = delete;

  // The hash of shortKey `key` this table files it by.
  static uint64_t hashOf(uint64_t key) { return shortHash(key); }

  // Asks for the bucket where a name of hash `h` is looked for first.
  void prefetch(uint64_t h) const { __builtin_prefetch(bucket(home(h))); }
  // Every name is held whole: no vertex table entry to ask for.
  void prefetchHolder(uint64_t /*h*/, uint64_t /*key*/) const {}

  // The lowest index of a vertex whose name is shortKey `key` (hash `h`),
  // or -1.
  int find(uint64_t key, uint64_t h) const {
    if (key >> 32 != 0)
      return -1;  // kNotShort, or any name of over 4 bytes
    const uint32_t k = static_cast<uint32_t>(key);
    for (size_t b = home(h);; b = next(b)) {
      const uint32_t *x = bucket(b);
      const uint32_t held = heldFor(x, k);
      if (held != 0 || x[kWords - 1] == 0)
        return static_cast<int>(held) - 1;
    }
  }

 private:
  static constexpr size_t kSlots = 8;
  static constexpr size_t kLine = 64;  // bytes of a bucket, a cache line
  // A bucket, in kWords words: the keys of its names, then, for each, the
  // index + 1 of the vertex it stands for; 0 in an empty slot.
  static constexpr size_t kWords = 2 * kSlots;
  static_assert(kWords * sizeof(uint32_t) == kLine, "a bucket fills a cache line");

  uint32_t *bucket(size_t b) { return first_ + kWords * b; }
  const uint32_t *bucket(size_t b) const { return first_ + kWords * b; }
  size_t home(uint64_t h) const { return static_cast<size_t>(((h >> 32) * count_) >> 32); }
  size_t next(size_t b) const { return b + 1 == count_ ? 0 : b + 1; }

  // What bucket x holds for key k: the index + 1 of the vertex of that
  // name, or 0. At most one held slot has key k (an empty one has key 0,
  // the key of a name a NUL byte cut to nothing, but holds 0), so the OR of
  // what the slots of key k hold is the answer. By masks, which the
  // compiler turns into two vector comparisons when this is not inlined
  // (inlined into find, and written as conditionals, they became a branch
  // on each slot).
  [[gnu::noinline]] static uint32_t heldFor(const uint32_t *x, uint32_t k) {
    uint32_t held = 0;
    for (size_t t = 0; t < kSlots; t++)
      held |= x[kSlots + t] & (0U - static_cast<uint32_t>(x[t] == k));
    return held;
  }

  // Enters vertex i, of key k and hash h, unless a lower index holds its
  // name already (a later vertex of that name: the first keeps it).
  void insert(int i, uint32_t k, uint64_t h) {
    for (size_t b = home(h);; b = next(b)) {
      uint32_t *x = bucket(b);
      for (size_t t = 0; t < kSlots; t++) {
        if (x[kSlots + t] == 0) {
          x[t] = k;
          x[kSlots + t] = static_cast<uint32_t>(i) + 1;
          return;
        }
        if (x[t] == k)
          return;
      }
    }
  }

  std::vector<uint32_t> words_;
  uint32_t *first_ = nullptr;  // the first of the count_ buckets in words_
  size_t count_ = 0;
};

// One edge record as read, its names as a name table finds them.
template <typename Name>
struct Record {
  Name name1, name2;
  int wt;
};

// Reads the next edge record into `r` by the scanner's byte path. Returns 1
// for a record, 0 at the first incomplete one (the end of the edges), -1
// when the input is malformed. Out of line: kept apart from the fast path of
// readBatch, which it would crowd.
[[gnu::noinline]] int readSlowly(Scanner &in, Record<Words> &r) {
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

// Reads the next edge record into `r` by a scanner's fast path, when it
// takes it; false, having read nothing, otherwise.
bool readFast(Scanner &in, Record<Words> &r) {
  return in.readNameNameInt(r.name1, r.name2, r.wt);
}
bool readFast(Scanner &in, Record<uint64_t> &r) {
  return in.readShortNameNameInt(r.name1, r.name2, r.wt);
}

// As readSlowly, for names taken as shortKey: by the fast path of whole
// words, else by the byte path.
int readSlowly(Scanner &in, Record<uint64_t> &r) {
  Record<Words> whole{};
  const int got = readFast(in, whole) ? 1 : readSlowly(in, whole);
  r = Record<uint64_t>{shortKey(whole.name1), shortKey(whole.name2), whole.wt};
  return got;
}

// Records read before their names are resolved, by the kind of name the
// table takes. Each batch's slots are asked for at once: with 32 short
// names (a ShortNameTable), the misses of a batch queued up behind each
// other (on one core, alternating, sparse 1,000,000 loaded at 227 and 203
// MB/s in two rounds of 5 instead of 239 and 239 with 16; 8 and 12 did as
// well as 16, 24 and 64 worse). Tables of longer names keep 32: with 16,
// diam_gen's dense graph (3,000 vertices, names of up to 5 bytes) loaded
// at 311 MB/s instead of 327 (medians of 5 rounds).
template <typename Name>
constexpr int kBatch = sizeof(Name) == sizeof(uint64_t) ? 16 : 32;

// Reads up to kBatch<Name> edge records into `batch`; returns how many, or
// -1 when the input is malformed. Clears `more` at the end of the edges.
template <typename Name>
int readBatch(Scanner &in, Record<Name> (&batch)[kBatch<Name>], bool &more) {
  int n = 0;
  while (n < kBatch<Name>) {
    Record<Name> &r = batch[n];
    if (readFast(in, r)) {
      n++;
      continue;
    }
    const int got = readSlowly(in, r);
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

// Builds G's successor lists as the edge records come, while they come
// grouped by the vertex they leave, as they usually do: each row is settled
// once the next begins, so that no insertion log is written and sorted for
// them. A record that comes after its vertex's row has ended goes to the log,
// which the first search merges into the lists (after the rows, as it came).
// Against logging every record and building the lists from the log after
// the last (medians of 5 and 9 runs, alternating): the 1,000,000-vertex
// dependency graph (4,000,000 edges) loaded in 0.30 s instead of 0.34 s and
// the history graph in 0.116 s instead of 0.136 s, with 12 bytes an edge
// less at the peak (no log); the grid, rows of two edges, in 0.18 s instead
// of 0.16 s.
class ListBuilder {
 public:
  // `most`: the records the rest of the input can hold at most (0: not
  // known). Throws std::bad_alloc.
  ListBuilder(Graph G, uint64_t most) : G_(G) {
    s_.start.assign(static_cast<size_t>(G->V) + 1, 0);
    // Room for every record the rest of the file can hold, so that the
    // lists are not copied as they grow: room never used is never touched,
    // so it costs address space, not memory. Without that address space the
    // lists simply grow as they go.
    try {
      s_.to.reserve(static_cast<size_t>(most));
      s_.wt.reserve(static_cast<size_t>(most));
    } catch (const std::exception &) {  // std::bad_alloc or std::length_error
    }
  }

  // The edge record (v, w, wt), in the order of the records.
  void add(int v, int w, int wt) {
    if (v != row_) {
      if (v < row_) {
        logEdge(G_, EDGEcreate(v, w, wt));
        return;
      }
      endRow(v);
    }
    // Bitwise, not by branches: in a row in random order, w > last_ is
    // as likely false as true.
    plain_ = plain_ & (w > last_) & (w != v) & (wt != 0);
    last_ = w;
    s_.to.push_back(w);
    s_.wt.push_back(wt);
  }

  // Settles the last row and hands the lists to G.
  void finish() {
    endRow(G_->V);
    // The room never used goes: it cost no memory, but the address space
    // it holds would stay taken (on the 1,000,000-vertex tree family the
    // whole run's peak was 3.5 MB higher with it kept).
    s_.to.shrink_to_fit();
    s_.wt.shrink_to_fit();
    G_->succ = std::move(s_);
  }

 private:
  // Settles the current row and starts that of v, the rows between them
  // empty.
  void endRow(int v) {
    const size_t from = static_cast<size_t>(s_.start[static_cast<size_t>(row_ < 0 ? 0 : row_)]);
    if (!plain_) {
      settleMixedRow(G_, s_, from, row_, scratch_);
    } else {
      // A row whose entered vertices strictly increase, with no self edge
      // and no removal, stands as it is: each insertion a new edge.
      acceptPlainRow(G_, s_, s_.to.size() - from);
    }
    plain_ = true;
    last_ = -1;
    const int at = static_cast<int>(s_.to.size());
    for (int x = row_ + 1; x <= v; x++)
      s_.start[static_cast<size_t>(x)] = at;
    row_ = v;
  }

  Graph G_;
  Successors s_;
  RowScratch scratch_;
  int row_ = -1;  // the vertex whose row is being read
  // While the row's entered vertices strictly increase, with no self edge
  // and no removal: the last one entered.
  bool plain_ = true;
  int last_ = -1;
};

// Edge records read together, with the hashes of their names: a first
// name equal to the one before it (edge records usually come grouped by the
// vertex they leave) is not looked up again.
template <typename Name>
struct Batch {
  Record<Name> records[kBatch<Name>];
  uint64_t hash1[kBatch<Name>];
  uint64_t hash2[kBatch<Name>];
  bool fresh1[kBatch<Name>];
  int n = 0;
};

// Hashes the names of b's records and asks for the slots where they are
// looked for first; `before` is the first name of the record before b's
// first, null for none.
template <typename Table, typename Name = typename Table::Name>
void prepare(const Table &names, Batch<Name> &b, const Name *before) {
  for (int i = 0; i < b.n; i++) {
    const Record<Name> &r = b.records[i];
    const Name *prev = i > 0 ? &b.records[i - 1].name1 : before;
    b.fresh1[i] = prev == nullptr || !(r.name1 == *prev);
    if (b.fresh1[i]) {
      b.hash1[i] = Table::hashOf(r.name1);
      names.prefetch(b.hash1[i]);
    }
    b.hash2[i] = Table::hashOf(r.name2);
    names.prefetch(b.hash2[i]);
  }
}

// Resolves both names of b's records and logs their edges, in order: the
// vertex table entries the slots point to are asked for, then the names are
// compared. `id1` is what the first name of the record before was found as,
// and becomes that of b's last.
template <typename Table, typename Name = typename Table::Name>
void resolve(ListBuilder &lists, const Table &names, const Batch<Name> &b, int &id1) {
  for (int i = 0; i < b.n; i++) {
    if (b.fresh1[i])
      names.prefetchHolder(b.hash1[i], b.records[i].name1);
    names.prefetchHolder(b.hash2[i], b.records[i].name2);
  }
  for (int i = 0; i < b.n; i++) {
    const Record<Name> &r = b.records[i];
    if (b.fresh1[i])
      id1 = names.find(r.name1, b.hash1[i]);
    const int id2 = names.find(r.name2, b.hash2[i]);
    if (id1 >= 0 && id2 >= 0)
      lists.add(id1, id2, r.wt);
  }
}

// Reads edge records up to the first incomplete one; false when the input is
// malformed (an over-long name, a weight out of range, a read error).
// Records are read in batches whose names are resolved by a NameTable,
// which finds what the name index would, a batch behind: the slots of a
// batch are asked for before the batch before it is resolved, so that their
// cache misses overlap each other and that work. The edges are logged in the
// order of the records.
template <typename Table>
bool readEdges(Scanner &in, const Table &names, ListBuilder &lists) {
  using Name = typename Table::Name;
  Batch<Name> batches[2];
  bool more = true;
  int id1 = -1;
  batches[0].n = readBatch(in, batches[0].records, more);
  if (batches[0].n < 0)
    return false;
  prepare(names, batches[0], static_cast<const Name *>(nullptr));
  for (int cur = 0; batches[cur].n > 0; cur = 1 - cur) {
    const Batch<Name> &b = batches[cur];
    Batch<Name> &after = batches[1 - cur];
    after.n = 0;
    if (more) {
      after.n = readBatch(in, after.records, more);
      if (after.n < 0)
        return false;
      prepare(names, after, &b.records[b.n - 1].name1);
    }
    resolve(lists, names, b, id1);
  }
  return !in.failed();
}

// Reads the edge records as above, through a NameTable of 8-byte slots when
// every vertex name has at most 4 bytes (`shortNames`), else of 16-byte ones.
bool readEdges(Scanner &in, Graph G, bool shortNames, ListBuilder &lists) {
  if (shortNames)
    return readEdges(in, ShortNameTable(G->tab, G->V), lists);
  return readEdges(in, NameTable(G->tab, G->V), lists);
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
  ListBuilder lists(G, mostRecords(fin, in.buffered()));
  if (!readEdges(in, G, vx.shortNames, lists))
    return nullptr;
  lists.finish();
  successors(G);  // records that came out of order merged now, releasing the log's memory
  owner.G = nullptr;
  return G;
}

}  // namespace graphimpl
