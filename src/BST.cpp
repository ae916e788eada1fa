// Name index as a height-balanced (AVL) binary search tree ordered by key.
// Each distinct key has one node in the tree; later insertions of a key it
// already holds hang off that node, so the node's own index is always the
// earliest one given for its key. Height balance keeps every operation, and
// the depth of its recursion, within O(log N).
//
// Insertions are kept in a list of their own, with a copy of each key, and
// enter the tree, in their order, when the next search needs it: an index
// that is filled and never searched (the graph's loader resolves names by a
// table of its own) costs one copy per key, not a tree.
#include "BST.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct BSTnode;
typedef BSTnode *link;

struct BSTnode {
  char *key;
  int index;
  link l;        // keys that sort before `key`
  link r;        // keys that sort after `key`
  link next;     // later insertions of the same key, newest first
  uint64_t pre;  // the key's first 8 bytes, big-endian, zero-padded
  int height;    // of the subtree rooted here; a leaf has height 1
};

}  // namespace

struct binarysearchtree {
  link root;
  int N;
  link z;
  // A copy of the tree's distinct keys as a perfect binary search tree laid
  // out by levels (the children of position k at 2k and 2k + 1, position 0
  // unused), its last positions filled with placeholders that sort after
  // every key: built once many searches have run since the last insertion,
  // empty otherwise. nodes[k] is the node at k (null for a placeholder),
  // pres[k] its prefix, indexes[k] its index.
  std::vector<uint64_t> pres;
  std::vector<int> indexes;
  std::vector<link> nodes;
  int searches;  // searches since the last insertion
  // Insertions not yet in the tree, in order, end to end: each its index
  // (the bytes of an int), then its key with the terminating NUL; the first
  // pendingSize of pendingRoom bytes.
  char *pending;  // new[], or null
  size_t pendingSize;
  size_t pendingRoom;
};

namespace {

// Ends the process the way this module reports exhausted memory.
[[noreturn]] void outOfMemory() {
  std::fputs("Errore di allocazione di memoria\n", stdout);
  std::exit(1);
}

// The first 8 bytes of `key` as a big-endian number, padded with zero bytes:
// comparing two such numbers orders the keys by their first 8 bytes, byte by
// byte as unsigned values, with a shorter key first when it is a prefix.
uint64_t prefixOf(const char *key) {
  uint64_t p = 0;
  int i = 0;
  for (; i < 8 && key[i] != '\0'; i++)
    p = (p << 8) | static_cast<unsigned char>(key[i]);
  return i == 0 ? 0 : p << (8 * (8 - i));  // a shift by 64 would be undefined
}

// Byte-wise comparison on unsigned values; a proper prefix sorts first.
// `pre` is prefixOf(key).
int compareKeys(const char *key, uint64_t pre, link h) {
  if (pre != h->pre)
    return pre < h->pre ? -1 : 1;
  if ((pre & 0xff) == 0)
    return 0;                               // both keys end within their first 8 bytes
  return std::strcmp(key + 8, h->key + 8);  // strcmp compares as unsigned char
}

int height(link h, link z) {
  return h == z ? 0 : h->height;
}

void fixHeight(link h, link z) {
  const int hl = height(h->l, z), hr = height(h->r, z);
  h->height = (hl > hr ? hl : hr) + 1;
}

link rotateRight(link h, link z) {
  link x = h->l;
  h->l = x->r;
  x->r = h;
  fixHeight(h, z);
  fixHeight(x, z);
  return x;
}

link rotateLeft(link h, link z) {
  link x = h->r;
  h->r = x->l;
  x->l = h;
  fixHeight(h, z);
  fixHeight(x, z);
  return x;
}

// Restores the height balance of `h`, whose subtrees differ in height by at
// most 2 and are balanced themselves; returns the new subtree root.
link balance(link h, link z) {
  fixHeight(h, z);
  const int diff = height(h->l, z) - height(h->r, z);
  if (diff > 1) {
    if (height(h->l->l, z) < height(h->l->r, z))
      h->l = rotateLeft(h->l, z);
    return rotateRight(h, z);
  }
  if (diff < -1) {
    if (height(h->r->r, z) < height(h->r->l, z))
      h->r = rotateRight(h->r, z);
    return rotateLeft(h, z);
  }
  return h;
}

link NEWtree_node(const char *key, int index, link l, link r) {
  link x = new (std::nothrow) BSTnode;
  if (x == nullptr)
    outOfMemory();
  size_t n = std::strlen(key);
  x->key = new (std::nothrow) char[n + 1];
  if (x->key == nullptr) {
    delete x;
    outOfMemory();
  }
  std::memcpy(x->key, key, n + 1);
  x->index = index;
  x->l = l;
  x->r = r;
  x->next = nullptr;
  x->pre = prefixOf(key);
  x->height = 1;
  return x;
}

link insertR(link h, const char *key, uint64_t pre, int i, link z) {
  if (h == z)
    return NEWtree_node(key, i, z, z);
  const int c = compareKeys(key, pre, h);
  if (c == 0) {
    // A later insertion of a key already held hangs off its node, outside
    // the tree, so the tree's shape and the key's index stay as they are.
    link x = NEWtree_node(key, i, z, z);
    x->next = h->next;
    h->next = x;
    return h;
  }
  if (c < 0)
    h->l = insertR(h->l, key, pre, i, z);
  else
    h->r = insertR(h->r, key, pre, i, z);
  return balance(h, z);
}

// Ordered descent: the only node holding `key` lies on its search path.
// Most steps are settled by the 8-byte prefixes alone.
int searchR(link h, const char *key, uint64_t pre, link z) {
  if (h == z)
    return -1;
  if (pre != h->pre)
    return searchR(pre < h->pre ? h->l : h->r, key, pre, z);
  const int c = compareKeys(key, pre, h);
  if (c == 0)
    return h->index;
  return searchR(c < 0 ? h->l : h->r, key, pre, z);
}

// Appends the nodes of the subtree `h` in key order.
void inOrder(link h, link z, std::vector<link> &out) {
  while (h != z) {
    inOrder(h->l, z, out);
    out.push_back(h);
    h = h->r;
  }
}

// Places the sorted nodes `sorted` into the level layout from position k on;
// `next` is the next sorted node to place, placeholders after the last.
void layOut(const std::vector<link> &sorted, size_t &next, size_t k, BST bst) {
  if (k >= bst->nodes.size())
    return;
  layOut(sorted, next, 2 * k, bst);
  if (next < sorted.size()) {
    const link h = sorted[next++];
    bst->nodes[k] = h;
    bst->pres[k] = h->pre;
    bst->indexes[k] = h->index;
  }
  layOut(sorted, next, 2 * k + 1, bst);
}

// Fills the level layout of the tree's keys. Throws std::bad_alloc.
void buildLevels(BST bst) {
  std::vector<link> sorted;
  inOrder(bst->root, bst->z, sorted);
  size_t size = 1;  // positions 1 .. size - 1 form a perfect tree
  while (size <= sorted.size())
    size *= 2;
  bst->nodes.assign(size, nullptr);
  bst->pres.assign(size, UINT64_MAX);
  bst->indexes.assign(size, -1);
  size_t next = 0;
  layOut(sorted, next, 1, bst);
}

// True when the key at position k of the level layout sorts before `key`
// (prefix `pre`), given `kp`, the prefix at k; a placeholder never does.
bool sortsBefore(const BST bst, size_t k, uint64_t kp, const char *key, uint64_t pre) {
  if (kp != pre)
    return kp < pre;
  const link h = bst->nodes[k];
  return h != nullptr && (pre & 0xff) != 0 && std::strcmp(h->key + 8, key + 8) < 0;
}

// Searches the level layout. Every search takes the same number of steps,
// each to the child holding the greater or the smaller keys as an index
// computed without a branch, so a search for random keys costs no
// mispredicted jumps and the work after it need not wait for its end. Two
// levels are taken at a time: the prefixes of a position and of both its
// children (which lie side by side) are read at once, and the comparison at
// the first picks which child's prefix the second compares. The last
// position whose key did not sort before `key` is the only one that can
// hold it.
int searchLevels(const BST bst, const char *key, uint64_t pre) {
  const uint64_t *pres = bst->pres.data();
  const size_t n = bst->pres.size();
  size_t k = 1;
  while (2 * k < n) {
    const uint64_t here = pres[k], left = pres[2 * k], right = pres[2 * k + 1];
    const bool greater = sortsBefore(bst, k, here, key, pre);
    k = 2 * k + static_cast<size_t>(greater);
    k = 2 * k + static_cast<size_t>(sortsBefore(bst, k, greater ? right : left, key, pre));
  }
  if (k < n)
    k = 2 * k + static_cast<size_t>(sortsBefore(bst, k, pres[k], key, pre));
  // Undo the trailing steps to the greater side and the last step to the
  // smaller side before them.
  k >>= std::countr_one(k) + 1;
  if (k == 0 || bst->pres[k] != pre)
    return -1;
  if ((pre & 0xff) == 0)  // the whole key is in the prefix
    return bst->indexes[k];
  const link h = bst->nodes[k];
  return h != nullptr && compareKeys(key, pre, h) == 0 ? h->index : -1;
}

void deleteR(link r, link z) {
  if (r == z)
    return;
  deleteR(r->l, z);
  deleteR(r->r, z);
  for (link x = r->next; x != nullptr;) {
    link after = x->next;
    delete[] x->key;
    delete x;
    x = after;
  }
  delete[] r->key;
  delete r;
}

// Enters the pending insertions into the tree, in their order.
void flushPending(BST bst) {
  for (size_t at = 0; at < bst->pendingSize;) {
    int index = 0;
    std::memcpy(&index, bst->pending + at, sizeof index);
    const char *key = bst->pending + at + sizeof index;
    at += sizeof index + std::strlen(key) + 1;
    bst->root = insertR(bst->root, key, prefixOf(key), index, bst->z);
  }
  delete[] bst->pending;
  bst->pending = nullptr;
  bst->pendingSize = 0;
  bst->pendingRoom = 0;
}

// Makes room for `n` more pending bytes: as a vector grows, the room
// becomes the bytes held plus the greater of them and n. Those sizes keep
// the allocator's behaviour over repeated loads as it was with a vector:
// doubling from 4 KiB instead had the 100,000-vertex history family take
// ten times the page faults in load_bench's repeated loads. Throws
// std::bad_alloc.
void growPending(BST bst, size_t n) {
  const size_t size = bst->pendingSize;
  const size_t room = size + (size > n ? size : n);
  char *bigger = new char[room];
  if (size > 0)
    std::memcpy(bigger, bst->pending, size);
  delete[] bst->pending;
  bst->pending = bigger;
  bst->pendingRoom = room;
}

}  // namespace

BST BSTinit() {
  BST bst = new (std::nothrow) binarysearchtree;
  if (bst == nullptr)
    outOfMemory();
  bst->N = 0;
  bst->searches = 0;
  bst->pending = nullptr;
  bst->pendingSize = 0;
  bst->pendingRoom = 0;
  bst->z = nullptr;
  bst->root = bst->z;
  return bst;
}

void BSTfree(BST bst) {
  if (bst == nullptr)
    return;
  deleteR(bst->root, bst->z);
  delete[] bst->pending;
  delete bst;
}

int BSTempty(BST bst) {
  return (bst == nullptr || bst->N == 0) ? 1 : 0;
}

int BSTcount(BST bst) {
  return BSTempty(bst) ? 0 : bst->N;
}

void BSTinsert(BST bst, const char *str, int i) {
  // Appended to bytes of its own, not by a vector's range insertion: the
  // loader enters every vertex name here.
  const size_t n = std::strlen(str) + 1;
  if (bst->pendingRoom - bst->pendingSize < sizeof i + n) {
    try {
      growPending(bst, sizeof i + n);
    } catch (const std::bad_alloc &) {
      outOfMemory();
    }
  }
  char *at = bst->pending + bst->pendingSize;
  std::memcpy(at, &i, sizeof i);
  std::memcpy(at + sizeof i, str, n);
  bst->pendingSize += sizeof i + n;
  bst->N++;
  bst->pres.clear();
  bst->searches = 0;
}

int BSTsearch(BST bst, const char *key) {
  if (BSTempty(bst))
    return -1;
  if (bst->pendingSize > 0)
    flushPending(bst);
  const uint64_t pre = prefixOf(key);
  if (!bst->pres.empty())
    return searchLevels(bst, key, pre);
  // The copy costs one pass over the tree: it is made once as many searches
  // as the tree has keys have run since the last insertion, so it never costs
  // more than those searches did.
  if (++bst->searches > bst->N) {
    try {
      buildLevels(bst);
      return searchLevels(bst, key, pre);
    } catch (const std::bad_alloc &) {
      outOfMemory();
    }
  }
  return searchR(bst->root, key, pre, bst->z);
}
