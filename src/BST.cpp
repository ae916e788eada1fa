// Name index as a height-balanced (AVL) binary search tree ordered by key.
// Each distinct key has one node in the tree; later insertions of a key it
// already holds hang off that node, so the node's own index is always the
// earliest one given for its key. Height balance keeps every operation, and
// the depth of its recursion, within O(log N).
#include "BST.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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

}  // namespace

BST BSTinit() {
  BST bst = new (std::nothrow) binarysearchtree;
  if (bst == nullptr)
    outOfMemory();
  bst->N = 0;
  bst->z = nullptr;
  bst->root = bst->z;
  return bst;
}

void BSTfree(BST bst) {
  if (bst == nullptr)
    return;
  deleteR(bst->root, bst->z);
  delete bst;
}

int BSTempty(BST bst) {
  return (bst == nullptr || bst->N == 0) ? 1 : 0;
}

int BSTcount(BST bst) {
  return BSTempty(bst) ? 0 : bst->N;
}

void BSTinsert(BST bst, const char *str, int i) {
  bst->root = insertR(bst->root, str, prefixOf(str), i, bst->z);
  bst->N++;
}

int BSTsearch(BST bst, const char *key) {
  if (BSTempty(bst))
    return -1;
  return searchR(bst->root, key, prefixOf(key), bst->z);
}
