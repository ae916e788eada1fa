// Name index as an unbalanced binary search tree. Equal keys go to the right
// subtree of the earlier one, so the earliest insertion of a key is the first
// node holding it on the path an insertion of that key follows.
#include "BST.h"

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
  link l;
  link r;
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

// Byte-wise comparison on unsigned values; a proper prefix sorts first.
int compareKeys(const char *a, const char *b) {
  return std::strcmp(a, b);  // strcmp compares as unsigned char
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
  return x;
}

link insertR(link h, const char *key, int i, link z) {
  if (h == z)
    return NEWtree_node(key, i, z, z);
  if (compareKeys(key, h->key) < 0)
    h->l = insertR(h->l, key, i, z);
  else
    h->r = insertR(h->r, key, i, z);
  return h;
}

int searchR(link h, const char *key, link z) {
  if (h == z)
    return -1;
  if (compareKeys(key, h->key) == 0)
    return h->index;
  int result = searchR(h->l, key, z);
  if (result != -1)
    return result;
  return searchR(h->r, key, z);
}

void deleteR(link r, link z) {
  if (r == z)
    return;
  deleteR(r->l, z);
  deleteR(r->r, z);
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
  bst->root = insertR(bst->root, str, i, bst->z);
  bst->N++;
}

int BSTsearch(BST bst, const char *key) {
  if (BSTempty(bst))
    return -1;
  return searchR(bst->root, key, bst->z);
}
