// Path search preparation: strongly connected components, the static bounds
// of each vertex, and the step lists and bit masks the searches walk.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "GraphInternal.h"
#include "GraphReach.h"

namespace graphimpl {

namespace {

// Gives each vertex of a component of at most kMaskMax vertices its bit,
// each vertex its position in `members`, and each position its vertex's
// weight.
void placeMembers(Graph G) {
  const PathPrep &p = G->paths.prep;
  StepLists &s = G->paths.lists;
  const size_t V = static_cast<size_t>(G->V);
  const size_t count = p.first.size() - 1;
  s.bit.assign(V, 0);
  for (size_t c = 0; c < count; c++) {
    const int lo = p.first[c], hi = p.first[c + 1];
    if (hi - lo <= kMaskMax)
      for (int i = lo; i < hi; i++)
        s.bit[static_cast<size_t>(p.members[static_cast<size_t>(i)])] = uint64_t{1} << (i - lo);
  }
  s.wtAt.resize(V);
  s.pos.resize(V);
  for (size_t i = 0; i < V; i++) {
    s.pos[static_cast<size_t>(p.members[i])] = i;
    s.wtAt[i] = G->tab[p.members[i]].wt;
  }
}

// Each vertex's steps within its component by promise, its exits, and its
// masks; counts the edges into each mask vertex in s.inStart[pos + 1].
void buildStepLists(Graph G) {
  const PathPrep &p = G->paths.prep;
  StepLists &s = G->paths.lists;
  const Successors &adj = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  s.succMask.assign(V, 0);
  s.predMask.assign(V, 0);
  s.stepStart.assign(V + 1, 0);
  s.exitStart.assign(V + 1, 0);
  s.inStart.assign(V + 1, 0);
  s.stepTo.clear();
  s.stepBit.clear();
  s.stepGain.clear();
  s.exitTo.clear();
  s.exitW.clear();
  std::vector<std::pair<long long, int>> order;
  for (size_t x = 0; x < V; x++) {
    order.clear();
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      const int w = adj.wt[static_cast<size_t>(k)];
      if (p.comp[t] != p.comp[x]) {
        s.exitTo.push_back(static_cast<int>(t));
        s.exitW.push_back(w);
      } else {
        order.emplace_back(-(static_cast<long long>(w) + G->tab[t].wt), k);
        s.succMask[s.pos[x]] |= s.bit[t];
        s.predMask[s.pos[t]] |= s.bit[x];
        if (s.bit[t] != 0)
          s.inStart[s.pos[t] + 1]++;
      }
    }
    std::sort(order.begin(), order.end());
    for (const auto &o : order) {
      const int t = adj.to[static_cast<size_t>(o.second)];
      s.stepTo.push_back(t);
      // Outside the mask search a vertex has no bit (countr_zero gives
      // kMaskMax): its steps get bit index 0, which only the mask search reads.
      s.stepBit.push_back(static_cast<unsigned char>(
          std::countr_zero(s.bit[static_cast<size_t>(t)]) & (kMaskMax - 1)));
      s.stepGain.push_back(-o.first);
    }
    s.stepStart[x + 1] = static_cast<int>(s.stepTo.size());
    s.exitStart[x + 1] = static_cast<int>(s.exitTo.size());
  }
}

// The edges into each mask vertex from its component, heaviest first, by
// position in `members`. Needs the counts of buildStepLists.
void buildInEdges(Graph G) {
  const PathPrep &p = G->paths.prep;
  StepLists &s = G->paths.lists;
  const Successors &adj = G->succ;
  const size_t V = static_cast<size_t>(G->V);
  for (size_t t = 1; t <= V; t++)
    s.inStart[t] += s.inStart[t - 1];
  const size_t edges = static_cast<size_t>(s.inStart[V]);
  s.inFrom.assign(edges, 0);
  s.inW.assign(edges, 0);
  s.inGain.assign(edges, 0);
  std::vector<int> fill(s.inStart.begin(), s.inStart.end() - 1);
  for (size_t x = 0; x < V; x++)
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      if (p.comp[t] == p.comp[x] && s.bit[t] != 0) {
        const size_t at = static_cast<size_t>(fill[s.pos[t]]++);
        s.inFrom[at] = static_cast<unsigned char>(std::countr_zero(s.bit[x]));
        s.inW[at] = adj.wt[static_cast<size_t>(k)];
      }
    }
  // Heaviest edge first: the first one from the region gives its in-max.
  std::vector<std::pair<int, unsigned char>> in;
  for (size_t t = 0; t < V; t++) {
    const size_t lo = static_cast<size_t>(s.inStart[t]), hi = static_cast<size_t>(s.inStart[t + 1]);
    in.clear();
    for (size_t i = lo; i < hi; i++)
      in.emplace_back(s.inW[i], s.inFrom[i]);
    std::sort(in.begin(), in.end(), [](const auto &a, const auto &b) { return a > b; });
    for (size_t i = lo; i < hi; i++) {
      s.inW[i] = in[i - lo].first;
      s.inFrom[i] = in[i - lo].second;
      s.inGain[i] = s.inW[i] + s.wtAt[t];
    }
  }
}

// Marks the components where the run bound is tried: those of which at
// least half the vertices have no edge out of the component and at most two
// neighbours in it, so that the runs it takes whole are long. Where fewer
// are, it seldom cuts, and the nodes it cuts change which nodes the
// arborescence bound's gate sees (hamchords (path_families) 120, a third of
// its vertices such, seeds 1..5: 487 k nodes without it, 538 k to 665 k
// with it, as gated); on smallworld two thirds are.
void markRunComponents(Graph G) {
  PathData &d = G->paths;
  const PathPrep &p = d.prep;
  const Successors &adj = G->succ;
  RegionScratch &r = d.region;
  const size_t V = static_cast<size_t>(G->V);
  const size_t count = p.first.size() - 1;
  std::vector<unsigned char> exits(V, 0);
  for (size_t x = 0; x < V; x++)
    r.clearLinks(x);
  for (size_t x = 0; x < V; x++) {
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      if (p.comp[t] != p.comp[x]) {
        exits[x] = 1;
      } else {
        r.join(x, static_cast<int>(t), 0, false);
        r.join(t, static_cast<int>(x), 0, true);
      }
    }
  }
  std::vector<size_t> links(count, 0);
  for (size_t x = 0; x < V; x++)
    if (exits[x] == 0 && r.links[x].count <= 2)
      links[static_cast<size_t>(p.comp[x])]++;
  d.lists.runComponent.assign(count, 0);
  for (size_t c = 0; c < count; c++)
    d.lists.runComponent[c] =
        2 * links[c] >= static_cast<size_t>(p.first[c + 1] - p.first[c]) ? 1 : 0;
}

// Lists the components of kAssignLargest to kAssignLargestSparse vertices
// whose steps average at most kFloorDensest a vertex (see assignLargest).
void markWideAssign(PathData &d) {
  const PathPrep &p = d.prep;
  d.lists.wideAssign.clear();
  for (size_t c = 0; c + 1 < p.first.size(); c++) {
    const size_t size = static_cast<size_t>(p.first[c + 1] - p.first[c]);
    if (size > PathTuning::kAssignLargest && size <= PathTuning::kAssignLargestSparse &&
        componentSteps(d, c) <= static_cast<size_t>(PathTuning::kFloorDensest) * size)
      d.lists.wideAssign.push_back(static_cast<int>(c));
  }
}

}  // namespace

size_t componentSteps(const PathData &d, size_t c) {
  size_t steps = 0;
  for (int i = d.prep.first[c]; i < d.prep.first[c + 1]; i++) {
    const size_t x = static_cast<size_t>(d.prep.members[static_cast<size_t>(i)]);
    steps += static_cast<size_t>(d.lists.stepStart[x + 1] - d.lists.stepStart[x]);
  }
  return steps;
}

void buildSteps(Graph G) {
  PathData &d = G->paths;
  assert(d.stage == PathStage::kPrepared);
  const size_t V = static_cast<size_t>(G->V);
  const size_t count = d.prep.first.size() - 1;
  d.values.best.assign(V, 0);
  d.values.known.assign(V, 0);
  d.marks.visited.assign(V, 0);
  RegionScratch &r = d.region;
  r.mark.assign(V, 0);
  r.stamp = 0;
  r.inMax.assign(V, 0);
  r.exitMax.assign(V, kNoExit);
  r.inCount.assign(V, 0);
  r.moves.assign(V, 0);
  r.links.assign(V, RegionScratch::Links{});
  r.runMark.assign(V, 0);
  r.run.clear();
  r.run.reserve(V);
  r.linkCaps.clear();
  r.linkCaps.reserve(V);
  r.region.clear();
  r.region.reserve(V);
  placeMembers(G);
  buildStepLists(G);
  buildInEdges(G);
  markRunComponents(G);
  markWideAssign(d);
  memoBuild(d);
  d.marks.onPath.assign(count, 0);
  d.marks.mustVisit.assign(count, 0);
  d.marks.length = 0;
  d.assign.byLength.clear();
  d.maskAssign.byLength.clear();
  d.caps.at.assign(V, 0);
  d.caps.stack.clear();
  d.valueSearch.steps.clear();
  d.throttles = PathThrottles{};
  d.arbBound.lam.assign(V, 0);
  d.arbBound.mu.assign(V, 0);
  d.arbBound.arb.levels.resize(2);  // the priced steps and one contraction; more as needed
  d.stage = PathStage::kStepsBuilt;
}

// Builds the search's derived data when the edges have changed: components,
// the gain of entering each vertex (its weight plus its heaviest incoming
// edge, if positive), and the component chain ubFrom[v], a bound on any
// maximal path from v: its weight plus the gains of the components along the
// best chain of components from v's own (a path visits components along one
// such chain).
void preparePaths(Graph G) {
  PathData &d = G->paths;
  if (d.stage != PathStage::kNothing)
    return;
  PathPrep &p = d.prep;
  const Successors &adj = successors(G);
  const size_t V = static_cast<size_t>(G->V);
  // Ids in the order components complete, sinks first: an edge between two
  // components always leads to a lower id.
  const int count = strongComponents(Csr{G->V, adj.start.data(), adj.to.data()}, p.comp);
  std::vector<long long> inMax(V, kNoEdge);
  for (size_t x = 0; x < V; x++)
    for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
      const size_t t = static_cast<size_t>(adj.to[static_cast<size_t>(k)]);
      inMax[t] = std::max(inMax[t], static_cast<long long>(adj.wt[static_cast<size_t>(k)]));
    }
  p.gain.assign(V, 0);
  for (size_t t = 0; t < V; t++)
    if (inMax[t] != kNoEdge)
      p.gain[t] = std::max(0LL, G->tab[t].wt + inMax[t]);
  // Vertices by component, then the component chain of each, sinks first.
  std::vector<int> &first = p.first, &members = p.members;
  first.assign(static_cast<size_t>(count) + 1, 0);
  members.assign(V, 0);
  for (size_t v = 0; v < V; v++)
    first[static_cast<size_t>(p.comp[v]) + 1]++;
  for (size_t c = 1; c < first.size(); c++)
    first[c] += first[c - 1];
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (size_t v = 0; v < V; v++)
      members[static_cast<size_t>(fill[static_cast<size_t>(p.comp[v])]++)] = static_cast<int>(v);
  }
  std::vector<long long> chain(static_cast<size_t>(count), 0);
  for (int c = 0; c < count; c++) {
    long long own = 0, after = 0;
    for (int i = first[static_cast<size_t>(c)]; i < first[static_cast<size_t>(c) + 1]; i++) {
      const size_t x = static_cast<size_t>(members[static_cast<size_t>(i)]);
      own += p.gain[x];
      for (int k = adj.start[x]; k < adj.start[x + 1]; k++) {
        const int cy = p.comp[static_cast<size_t>(adj.to[static_cast<size_t>(k)])];
        assert(cy <= c);  // edges between components lead to lower ids
        if (cy != c)
          after = std::max(after, chain[static_cast<size_t>(cy)]);
      }
    }
    chain[static_cast<size_t>(c)] = own + after;
  }
  p.ubFrom.resize(V);
  for (size_t v = 0; v < V; v++)
    p.ubFrom[v] = G->tab[v].wt + chain[static_cast<size_t>(p.comp[v])] - p.gain[v];
  d.values.cap = p.ubFrom;
  // The values found, the per-edge lists and the scratch of the search proper
  // are built by the first search that needs them: a graph whose bounds
  // already settle every call, such as one without a path worth more than 0,
  // never pays their memory.
  d.stage = PathStage::kPrepared;
}

}  // namespace graphimpl
