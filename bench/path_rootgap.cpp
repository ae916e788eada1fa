// The root gap of each bound of the path search: for the first vertex of
// the graph's largest strongly connected component, what the best maximal
// path from it adds after it, against what each bound (the extension sums
// alone, and each costlier bound alone over them) says it could add.
//
//   path_rootgap FILE
//
// Prints one line: V, the component's size, the exact value, then each
// bound and its gap (bound - exact) in the order sums, cover, assignment,
// arborescence.
#include <cstdio>
#include <cstdlib>

#include "GraphInternal.h"
#include "load_file.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: path_rootgap FILE\n");
    return 2;
  }
  Graph G = loadFile(argv[1]);
  if (G == nullptr)
    return 2;
  using graphimpl::GateMode;
  graphimpl::PathData &d = G->paths;
  graphimpl::preparePaths(G);
  size_t big = 0;
  for (size_t c = 0; c + 1 < d.prep.first.size(); c++)
    if (d.prep.first[c + 1] - d.prep.first[c] > d.prep.first[big + 1] - d.prep.first[big])
      big = c;
  const int v = d.prep.members[static_cast<size_t>(d.prep.first[big])];
  const int size = d.prep.first[big + 1] - d.prep.first[big];
  int len = 0;
  long long val = LLONG_MIN;
  std::free(GRAPHlongestPath(G, v, len, val));
  const long long exact = val - G->tab[static_cast<size_t>(v)].wt;
  std::printf("V %d component %d exact %lld", G->V, size, exact);
  const GateMode on = GateMode::kAlwaysOn, off = GateMode::kAlwaysOff;
  const graphimpl::GateModes settings[] = {{off, off, off, off, off, off, 0},
                                           {on, off, off, off, off, off, 0},
                                           {off, off, off, on, off, off, 0},
                                           {off, off, on, off, off, off, 0},
                                           {off, off, off, off, on, off, 0}};
  const char *names[] = {"sums", "cover", "assignment", "arborescence", "runs"};
  for (size_t i = 0; i < 5; i++) {
    graphimpl::gateModes = settings[i];
    graphimpl::enter(d, static_cast<size_t>(v));
    const long long bound = graphimpl::extensionBound(G, v, exact - 1);
    graphimpl::leave(d, static_cast<size_t>(v));
    std::printf(" %s %lld (+%lld)", names[i], bound, bound - exact);
  }
  std::printf("\n");
  GRAPHfree(G);
  return 0;
}
