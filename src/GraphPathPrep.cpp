// Path search preparation: strongly connected components, the static bounds
// of each vertex, and the step lists and bit masks the searches walk.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "GraphInternal.h"

namespace graphimpl {

// Strongly connected components by an iterative Tarjan search. Ids follow the
// order in which components complete, so an edge between two components
// always leads to a lower id.
int components(int V, const Successors &adj, std::vector<int> &comp) {
  std::vector<int> index(static_cast<size_t>(V), -1), low(static_cast<size_t>(V), 0);
  std::vector<unsigned char> onStack(static_cast<size_t>(V), 0);
  std::vector<int> stack, callV, callK;
  comp.assign(static_cast<size_t>(V), -1);
  int counter = 0, count = 0;
  auto open = [&](int v) {
    index[static_cast<size_t>(v)] = low[static_cast<size_t>(v)] = counter++;
    stack.push_back(v);
    onStack[static_cast<size_t>(v)] = 1;
    callV.push_back(v);
    callK.push_back(adj.start[static_cast<size_t>(v)]);
  };
  for (int r = 0; r < V; r++) {
    if (index[static_cast<size_t>(r)] != -1)
      continue;
    open(r);
    while (!callV.empty()) {
      const int v = callV.back();
      const int k = callK.back();
      if (k < adj.start[static_cast<size_t>(v) + 1]) {
        callK.back() = k + 1;
        const int w = adj.to[static_cast<size_t>(k)];
        if (index[static_cast<size_t>(w)] == -1)
          open(w);
        else if (onStack[static_cast<size_t>(w)] != 0)
          low[static_cast<size_t>(v)] =
              std::min(low[static_cast<size_t>(v)], index[static_cast<size_t>(w)]);
        continue;
      }
      if (low[static_cast<size_t>(v)] == index[static_cast<size_t>(v)]) {
        int x;
        do {
          x = stack.back();
          stack.pop_back();
          onStack[static_cast<size_t>(x)] = 0;
          comp[static_cast<size_t>(x)] = count;
        } while (x != v);
        count++;
      }
      callV.pop_back();
      callK.pop_back();
      if (!callV.empty())
        low[static_cast<size_t>(callV.back())] =
            std::min(low[static_cast<size_t>(callV.back())], low[static_cast<size_t>(v)]);
    }
  }
  return count;
}

namespace {

// Gives each vertex of a component of at most kMaskMax vertices its bit,
// each vertex its position in `members`, and each position its vertex's
// weight. Needs comp, first and members.
void placeMembers(Graph G) {
  PathData &d = G->paths;
  const size_t V = static_cast<size_t>(G->V);
  const size_t count = d.first.size() - 1;
  d.bit.assign(V, 0);
  for (size_t c = 0; c < count; c++) {
    const int lo = d.first[c], hi = d.first[c + 1];
    if (hi - lo <= kMaskMax)
      for (int i = lo; i < hi; i++)
        d.bit[static_cast<size_t>(d.members[static_cast<size_t>(i)])] = uint64_t{1} << (i - lo);
  }
  d.wtAt.resize(V);
  d.pos.resize(V);
  for (size_t i = 0; i < V; i++) {
    d.pos[static_cast<size_t>(d.members[i])] = i;
    d.wtAt[i] = G->tab[d.members[i]].wt;
  }
}

}  // namespace

// Builds the per-vertex step lists and, for components of at most kMaskMax
// vertices, the bit masks (see PathData). Needs comp, first and members.
void buildSteps(Graph G) {
  PathData &d = G->paths;
  const Successors &adj = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  const size_t count = d.first.size() - 1;
  placeMembers(G);
  const std::vector<size_t> &pos = d.pos;
  d.onPath.assign(count, 0);
  d.need.assign(count, 0);
  d.childCap.assign(V, 0);
  d.capStack.clear();
  d.steps.clear();
  d.chainTries = d.chainCuts = 0;
  d.dualSeen.fill(0);
  d.dualTries.fill(0);
  d.dualCuts.fill(0);
  d.lam.assign(V, 0);
  d.mu.assign(V, 0);
  d.arb.levels.resize(2);
  d.lagSeen = d.lagTries = d.lagCuts = 0;
  d.succMask.assign(V, 0);
  d.predMask.assign(V, 0);
  d.stepStart.assign(V + 1, 0);
  d.exitStart.assign(V + 1, 0);
  d.inStart.assign(V + 1, 0);
  d.stepTo.clear();
  d.stepBit.clear();
  d.stepGain.clear();
  d.exitTo.clear();
  d.exitW.clear();
  std::vector<std::pair<long long, int>> order;
  for (size_t x = 0; x < V; x++) {
    order.clear();
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      const int w = adj.wt[static_cast<size_t>(k)];
      if (d.comp[t] != d.comp[x]) {
        d.exitTo.push_back(static_cast<int>(t));
        d.exitW.push_back(w);
      } else {
        order.emplace_back(-(static_cast<long long>(w) + G->tab[t].wt), k);
        d.succMask[pos[x]] |= d.bit[t];
        d.predMask[pos[t]] |= d.bit[x];
        if (d.bit[t] != 0)
          d.inStart[pos[t] + 1]++;
      }
    }
    std::sort(order.begin(), order.end());
    for (const auto &o : order) {
      const int t = adj.to[static_cast<size_t>(o.second)];
      d.stepTo.push_back(t);
      d.stepBit.push_back(
          static_cast<unsigned char>(std::countr_zero(d.bit[static_cast<size_t>(t)]) & 63));
      d.stepGain.push_back(-o.first);
    }
    d.stepStart[x + 1] = static_cast<int>(d.stepTo.size());
    d.exitStart[x + 1] = static_cast<int>(d.exitTo.size());
  }
  for (size_t t = 1; t <= V; t++)
    d.inStart[t] += d.inStart[t - 1];
  const size_t edges = static_cast<size_t>(d.inStart[V]);
  d.inFrom.assign(edges, 0);
  d.inW.assign(edges, 0);
  d.inGain.assign(edges, 0);
  std::vector<int> fill(d.inStart.begin(), d.inStart.end() - 1);
  for (size_t x = 0; x < V; x++)
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      if (d.comp[t] == d.comp[x] && d.bit[t] != 0) {
        const size_t at = static_cast<size_t>(fill[pos[t]]++);
        d.inFrom[at] = static_cast<unsigned char>(std::countr_zero(d.bit[x]));
        d.inW[at] = adj.wt[static_cast<size_t>(k)];
      }
    }
  // Heaviest edge first: the first one from the region gives its in-max.
  std::vector<std::pair<int, unsigned char>> in;
  for (size_t t = 0; t < V; t++) {
    const size_t lo = static_cast<size_t>(d.inStart[t]), hi = static_cast<size_t>(d.inStart[t + 1]);
    in.clear();
    for (size_t i = lo; i < hi; i++)
      in.emplace_back(d.inW[i], d.inFrom[i]);
    std::sort(in.begin(), in.end(), [](const auto &a, const auto &b) { return a > b; });
    for (size_t i = lo; i < hi; i++) {
      d.inW[i] = in[i - lo].first;
      d.inFrom[i] = in[i - lo].second;
      d.inGain[i] = d.inW[i] + d.wtAt[t];
    }
  }
}

// Builds the search's derived data when the matrix has changed: components,
// the gain of entering each vertex (its weight plus its heaviest incoming
// edge, if positive), and ubFrom[v], a bound on any maximal path from v: its
// weight plus the gains of the components along the best chain of components
// from v's own (a path visits components along one such chain).
void preparePaths(Graph G) {
  PathData &d = G->paths;
  if (d.ready)
    return;
  const Successors &adj = successors(G);
  const size_t V = static_cast<size_t>(G->V);
  const int count = components(G->V, adj, d.comp);
  std::vector<long long> inMax(V, kNone);
  for (size_t x = 0; x < V; x++)
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      inMax[t] = std::max(inMax[t], static_cast<long long>(adj.wt[static_cast<size_t>(k)]));
    }
  d.gain.assign(V, 0);
  for (size_t t = 0; t < V; t++)
    if (inMax[t] != kNone)
      d.gain[t] = std::max(0LL, G->tab[t].wt + inMax[t]);
  // Vertices by component, then the chain bound of each component, sinks first.
  std::vector<int> &first = d.first, &members = d.members;
  first.assign(static_cast<size_t>(count) + 1, 0);
  members.assign(V, 0);
  for (size_t v = 0; v < V; v++)
    first[static_cast<size_t>(d.comp[v]) + 1]++;
  for (size_t c = 1; c < first.size(); c++)
    first[c] += first[c - 1];
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (size_t v = 0; v < V; v++)
      members[static_cast<size_t>(fill[static_cast<size_t>(d.comp[v])]++)] = static_cast<int>(v);
  }
  std::vector<long long> chain(static_cast<size_t>(count), 0);
  for (int c = 0; c < count; c++) {
    long long own = 0, after = 0;
    for (int i = first[static_cast<size_t>(c)]; i < first[static_cast<size_t>(c) + 1]; i++) {
      const size_t x = static_cast<size_t>(members[static_cast<size_t>(i)]);
      own += d.gain[x];
      for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
        const int cy = d.comp[static_cast<size_t>(adj.to[static_cast<size_t>(k)])];
        if (cy != c)
          after = std::max(after, chain[static_cast<size_t>(cy)]);
      }
    }
    chain[static_cast<size_t>(c)] = own + after;
  }
  d.ubFrom.resize(V);
  for (size_t v = 0; v < V; v++)
    d.ubFrom[v] = G->tab[v].wt + chain[static_cast<size_t>(d.comp[v])] - d.gain[v];
  d.best.assign(V, 0);
  d.known.assign(V, 0);
  d.cap = d.ubFrom;
  d.visited.assign(V, 0);
  d.mark.assign(V, 0);
  d.stamp = 0;
  d.inMax.assign(V, 0);
  d.exitMax.assign(V, kNone);
  d.inCount.assign(V, 0);
  d.moves.assign(V, 0);
  d.region.clear();
  d.region.reserve(V);
  // The per-edge lists of the search proper are built by the first search
  // that needs them: a graph whose bounds already settle every call, such as
  // one without a path worth more than 0, never pays their memory.
  d.stepsBuilt = false;
  d.settled = false;
  d.ready = true;
}

}  // namespace graphimpl
