// Edge queue as a growable ring of Edge values. `head` is the position of the
// oldest edge; the N edges held sit at head, head + 1, ... modulo the
// capacity, which is 0 or a power of two so that positions wrap with a mask.
// A full ring doubles, copying its edges in queue order to the front of the
// new array. A breadth-first search puts and gets one edge per arc it scans:
// a ring costs one store and one load per edge where a linked list cost one
// allocation and one release.
#include "Queue.h"

#include <cstdlib>
#include <cstring>

struct queue {
  Edge *ring;     // `cap` slots; null while cap is 0
  unsigned head;  // slot of the oldest edge
  unsigned N;     // edges held
  unsigned cap;   // 0 or a power of two
};

namespace {

constexpr unsigned kFirstCap = 64;  // slots of the first ring

// Doubles the ring of `q` (or makes its first one), keeping the edges in
// order from slot 0. Ends the process with status -1 when memory runs out.
void grow(Q q) {
  const unsigned cap = q->cap == 0 ? kFirstCap : 2 * q->cap;
  if (cap == 0)  // past 2^31 edges: the count no longer fits
    std::exit(-1);
  Edge *ring = static_cast<Edge *>(std::malloc(static_cast<size_t>(cap) * sizeof(Edge)));
  if (ring == nullptr)
    std::exit(-1);
  if (q->N > 0) {
    const unsigned first = q->cap - q->head;  // edges from head to the end of the old ring
    const unsigned part = first < q->N ? first : q->N;
    std::memcpy(ring, q->ring + q->head, static_cast<size_t>(part) * sizeof(Edge));
    std::memcpy(ring + part, q->ring, static_cast<size_t>(q->N - part) * sizeof(Edge));
  }
  std::free(q->ring);
  q->ring = ring;
  q->head = 0;
  q->cap = cap;
}

}  // namespace

Q QUEUEinit() {
  Q q = static_cast<Q>(std::malloc(sizeof(queue)));
  if (q == nullptr)
    return nullptr;
  q->ring = nullptr;
  q->head = 0;
  q->N = 0;
  q->cap = 0;
  return q;
}

int QUEUEempty(Q q) {
  return q->N == 0 ? 1 : 0;
}

int QUEUEsize(Q q) {
  return static_cast<int>(q->N);
}

void QUEUEput(Q q, Edge e) {
  if (q->N == q->cap)
    grow(q);
  q->ring[(q->head + q->N) & (q->cap - 1)] = e;
  q->N++;
}

Edge QUEUEget(Q q) {
  const Edge e = q->ring[q->head];
  q->head = (q->head + 1) & (q->cap - 1);
  q->N--;
  return e;
}

void QUEUEfree(Q q) {
  std::free(q->ring);
  std::free(q);
}
