// Edge queue as a singly linked list with head and tail pointers. Emptiness
// is judged by `head` alone; `tail` is set afresh when an empty queue grows.
#include "Queue.h"

#include <cstdlib>
#include <new>

namespace {

struct QUEUEnode;
typedef QUEUEnode *link;

struct QUEUEnode {
  Edge e;
  link next;
};

}  // namespace

struct queue {
  link head;
  link tail;
  int size;
};

namespace {

link NEW(Edge E, link next) {
  link x = new (std::nothrow) QUEUEnode;
  if (x == nullptr)
    return nullptr;
  x->e = E;
  x->next = next;
  return x;
}

// Releases the chain iteratively: a recursive walk would be as deep as the
// queue is long, and a breadth-first search can queue one entry per edge.
void LINKfree(link l) {
  while (l != nullptr) {
    link next = l->next;
    delete l;
    l = next;
  }
}

}  // namespace

Q QUEUEinit() {
  Q q = new (std::nothrow) queue;
  if (q == nullptr)
    return nullptr;
  q->head = nullptr;
  q->tail = nullptr;
  q->size = 0;
  return q;
}

int QUEUEempty(Q q) {
  return q->head == nullptr ? 1 : 0;
}

int QUEUEsize(Q q) {
  return q->size;
}

void QUEUEput(Q q, Edge e) {
  if (q->head == nullptr) {
    q->tail = NEW(e, q->head);
    if (q->tail == nullptr)
      std::exit(-1);
    q->head = q->tail;
  } else {
    q->tail->next = NEW(e, q->tail->next);
    if (q->tail->next == nullptr)
      std::exit(-1);
    q->tail = q->tail->next;
  }
  q->size++;
}

Edge QUEUEget(Q q) {
  Edge e = q->head->e;
  link next = q->head->next;
  delete q->head;
  q->head = next;
  q->size--;
  return e;
}

void QUEUEfree(Q q) {
  LINKfree(q->head);
  delete q;
}
