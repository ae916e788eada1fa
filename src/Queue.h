// Edge queue: a first-in first-out queue of Edge values in a growable ring.
//
// Exhausted memory while adding ends the process with status -1 (255) and no
// message; only QUEUEinit reports failure to its caller, with null.
#ifndef GRAPHREPORT_QUEUE_H_
#define GRAPHREPORT_QUEUE_H_

#include "Graph.h"

typedef struct queue *Q;

// Returns a new, empty queue, or null when it cannot be obtained.
Q QUEUEinit();

// Returns 1 when `q` holds no edge, else 0.
int QUEUEempty(Q q);

// Returns the number of edges held by `q`.
int QUEUEsize(Q q);

// Appends `e` at the tail of `q`.
void QUEUEput(Q q, Edge e);

// Removes and returns the edge at the head of `q`; `q` must not be empty.
Edge QUEUEget(Q q);

// Releases every edge still held by `q`, then `q` itself.
void QUEUEfree(Q q);

#endif  // GRAPHREPORT_QUEUE_H_
