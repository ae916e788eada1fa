// Name index: a symbol table from vertex name to vertex index.
//
// Keys are compared byte by byte as unsigned values, a proper prefix sorting
// first. The same key may be inserted more than once; a search always finds
// the index given with the earliest insertion of that key.
//
// Exhausted memory inside any operation writes the line
// "Errore di allocazione di memoria" to standard output and ends the process
// with status 1.
#ifndef GRAPHREPORT_BST_H_
#define GRAPHREPORT_BST_H_

typedef struct binarysearchtree *BST;

// Returns a new, empty index; never null (failure ends the process).
BST BSTinit();

// Releases every key and node of `bst`, then `bst` itself. Null is ignored.
void BSTfree(BST bst);

// Returns 1 when `bst` is null or holds no key, else 0.
int BSTempty(BST bst);

// Returns the number of insertions made into `bst` (0 for null).
int BSTcount(BST bst);

// Adds `str` (copied) with index `i`; always adds, also for a key already present.
void BSTinsert(BST bst, const char *str, int i);

// Returns the index stored with the earliest insertion of `key`, or -1 when
// `key` is absent or `bst` is null or empty.
int BSTsearch(BST bst, const char *key);

#endif  // GRAPHREPORT_BST_H_
