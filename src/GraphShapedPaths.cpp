// Path search on cactus-like graphs (every block of the underlying
// undirected graph one edge or one cycle; forests among them, such as
// bidirected trees and paths): they have few simple paths, and one linear
// pass over their blocks (GraphTree.h) gives the exact best value from every
// vertex, where the branch and bound would pay for every node of a search
// tree that grows as V^2 or worse.
#include <vector>

#include "GraphInternal.h"
#include "GraphTree.h"

namespace graphimpl {

namespace {

SuccessorView viewOf(Graph G, const Successors &adj) {
  SuccessorView g;
  g.V = G->V;
  g.vwt = G->shaped.vwt.data();
  g.start = adj.start.data();
  g.to = adj.to.data();
  g.wt = adj.wt.data();
  return g;
}

}  // namespace

bool shapedLongestPath(Graph G, int src, Edge *path, int &len, long long &val) {
  ShapedPaths &sp = G->shaped;
  const Successors &adj = successors(G);
  if (sp.shape == ShapedPaths::Shape::kUnknown) {
    sp.vwt.resize(static_cast<size_t>(G->V));
    for (size_t v = 0; v < sp.vwt.size(); v++)
      sp.vwt[v] = G->tab[v].wt;
    const bool cactus = cactusPaths(viewOf(G, adj), sp.table);
    sp.shape = cactus ? ShapedPaths::Shape::kCactus : ShapedPaths::Shape::kOther;
    if (!cactus) {
      sp.table = CactusPaths();
      std::vector<int>().swap(sp.vwt);
    }
  }
  if (sp.shape != ShapedPaths::Shape::kCactus)
    return false;
  const long long top = sp.table.best[static_cast<size_t>(src)];
  if (top > val) {
    len = cactusPath(viewOf(G, adj), sp.table, src, top, path);
    val = top;
  }
  return true;
}

}  // namespace graphimpl
