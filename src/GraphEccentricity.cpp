// Breadth-first eccentricity: searches from a batch of sources at once, one
// bit per source, kept until the matrix changes.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

namespace {

// A set of sources of one batch, one bit per source, in W words.
template <int W>
struct Sources {
  uint64_t w[W];
};

// Words per vertex in a batch of sources. Wide batches pay off when the
// searches from many sources meet on the same vertices; on graphs with fewer
// than 2 edges per vertex (long thin paths, where they rarely do) one word
// costs less per visit.
int batchWords(Graph G) {
  return G->succ.to.size() < 2 * static_cast<size_t>(G->V) ? 1 : 4;
}

// Breadth-first search from the `count` (at most 64 W) sources `first`,
// `first` + 1, ... at once: `seen[v]` holds the sources that have reached v,
// `front[v]` those that reached it at the last level. Each level expands only
// the vertices of the last level; while they have few edges it also touches
// only their successors, so a batch costs its edge visits, not levels x V.
// A level holding many vertices is expanded without bookkeeping per edge and
// the next level is then gathered by one pass over all vertices.
// Stores each source's eccentricity (its last level that reached a new
// vertex) into `ecc`. Throws std::bad_alloc when memory runs out.
template <int W>
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop of levels, two expansions
void bfs(Graph G, int first, int count, std::vector<int> &ecc) {
  const Successors &adj = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  std::vector<Sources<W>> seen(V, Sources<W>{}), front(V, Sources<W>{}), reach(V, Sources<W>{});
  std::vector<int> level, touched;
  level.reserve(V);
  touched.reserve(V);
  for (int b = 0; b < count; b++) {
    const size_t s = static_cast<size_t>(first) + static_cast<size_t>(b);
    seen[s].w[b / 64] = front[s].w[b / 64] = uint64_t{1} << (b % 64);
    level.push_back(first + b);
    ecc[s] = 0;
  }
  for (int dist = 1; !level.empty(); dist++) {
    const bool wide = level.size() > V / 16;
    // Expand: `reach[w]` collects the sources that arrive at w at `dist`; on
    // a narrow level only those that have not been there before, and the
    // vertices that get some are listed in `touched`.
    for (int u : level) {
      const size_t x = static_cast<size_t>(u);
      const Sources<W> f = front[x];
      front[x] = Sources<W>{};
      const int *to = adj.to.data() + adj.start[x];
      const int *end = adj.to.data() + adj.start[x + 1];
      if (wide) {
        for (; to < end; to++)
          for (int j = 0; j < W; j++)
            reach[static_cast<size_t>(*to)].w[j] |= f.w[j];
        continue;
      }
      for (; to < end; to++) {
        const size_t w = static_cast<size_t>(*to);
        Sources<W> bits;
        uint64_t any = 0, was = 0;
        for (int j = 0; j < W; j++) {
          bits.w[j] = f.w[j] & ~seen[w].w[j];
          any |= bits.w[j];
        }
        if (any == 0)
          continue;
        for (int j = 0; j < W; j++) {
          was |= reach[w].w[j];
          reach[w].w[j] |= bits.w[j];
        }
        if (was == 0)
          touched.push_back(*to);
      }
    }
    // Gather the next level: the vertices some source reached first at `dist`.
    Sources<W> reached{};  // the sources that reached a new vertex at `dist`
    if (wide) {
      level.clear();
      for (size_t x = 0; x < V; x++) {
        uint64_t any = 0;
        for (int j = 0; j < W; j++) {
          const uint64_t bits = reach[x].w[j] & ~seen[x].w[j];
          reach[x].w[j] = 0;
          seen[x].w[j] |= bits;
          front[x].w[j] = bits;
          reached.w[j] |= bits;
          any |= bits;
        }
        if (any != 0)
          level.push_back(static_cast<int>(x));
      }
    } else {
      level.swap(touched);
      touched.clear();
      for (int w : level) {
        const size_t x = static_cast<size_t>(w);
        for (int j = 0; j < W; j++) {
          seen[x].w[j] |= reach[x].w[j];
          front[x].w[j] = reach[x].w[j];
          reached.w[j] |= reach[x].w[j];
          reach[x].w[j] = 0;
        }
      }
    }
    for (int j = 0; j < W; j++)
      for (uint64_t m = reached.w[j]; m != 0; m &= m - 1)
        ecc[static_cast<size_t>(first) + static_cast<size_t>(64 * j + std::countr_zero(m))] = dist;
  }
}

}  // namespace

int eccentricity(Graph G, int id) {
  // Eccentricities are computed a batch of sources at a time and kept until
  // the matrix changes.
  const size_t n = static_cast<size_t>(G->V);
  if (G->ecc.size() != n)
    G->ecc.assign(n, -1);
  if (G->ecc[static_cast<size_t>(id)] < 0) {
    successors(G);
    const int words = batchWords(G), batch = 64 * words;
    const int first = id - id % batch;
    const int count = std::min(batch, G->V - first);
    if (words == 1)
      bfs<1>(G, first, count, G->ecc);
    else
      bfs<4>(G, first, count, G->ecc);
  }
  return G->ecc[static_cast<size_t>(id)];
}

}  // namespace graphimpl
