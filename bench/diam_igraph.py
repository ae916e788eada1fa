#!/usr/bin/env python3
"""igraph's directed diameter over reachable pairs of a graph file.

Reads the same file format as graphreport (count, "name weight" vertex
records, "name name weight" edge records; a repeated name means its first
vertex; later weights replace earlier ones, weight 0 removes) and prints
"Diameter: D" as graphreport does. The time of the diameter call alone goes
to standard error.
"""
import sys
import time

import igraph


def main(path):
    with open(path, "rb") as f:
        tokens = f.read().split()
    V = int(tokens[0])
    index = {}
    for i in range(V):
        index.setdefault(tokens[1 + 2 * i], i)
    cells = {}
    pos = 1 + 2 * V
    while pos + 2 < len(tokens):  # the generated files hold whole records only
        a, b, wt = index.get(tokens[pos]), index.get(tokens[pos + 1]), int(tokens[pos + 2])
        if a is not None and b is not None:
            cells[(a, b)] = wt
        pos += 3
    edges = [c for c, wt in cells.items() if wt != 0 and c[0] != c[1]]
    g = igraph.Graph(n=V, edges=edges, directed=True)
    t0 = time.perf_counter()
    d = g.diameter(directed=True, unconn=True)
    t1 = time.perf_counter()
    print("Diameter: %d\n" % d)
    print("igraph diameter() %.3f s" % (t1 - t0), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1])
