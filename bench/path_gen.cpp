// path_gen FAMILY N SEED: writes a graph of about N vertices of one benchmark
// family to standard output, in the input format of graphreport.
//   complete  every ordered pair of distinct vertices, weights in [-10, 10]
//   sparse    3N random edges (distinct pairs, no self edge), weights in [-10, 10]
//   positive  as sparse, weights in [1, 10]
//   dag       layers of 4 vertices, each vertex to all 4 of the next layer,
//             weights in [-10, 10]; N is rounded down to a multiple of 4
//   grid      k x k grid, edges right and down, weights in [-10, 10];
//             k = floor(sqrt(N))
// Edge weights are never 0 (a 0 would remove the edge).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: path_gen complete|sparse|positive|dag|grid N SEED\n");
    return 2;
  }
  const std::string family = argv[1];
  int n = std::atoi(argv[2]);
  std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[3])));
  const bool positive = family == "positive";
  auto weight = [&]() { return std::uniform_int_distribution<int>(positive ? 1 : -10, 10)(rng); };
  auto edgeWeight = [&]() {
    int w = weight();
    return w == 0 ? 1 : w;
  };
  int side = 0;
  if (family == "dag")
    n -= n % 4;
  if (family == "grid") {
    side = static_cast<int>(std::sqrt(static_cast<double>(n)));
    n = side * side;
  }
  std::printf("%d\n", n);
  for (int i = 0; i < n; i++)
    std::printf("v%d %d\n", i, weight());
  auto edge = [&](int a, int b) { std::printf("v%d v%d %d\n", a, b, edgeWeight()); };
  if (family == "complete") {
    for (int a = 0; a < n; a++)
      for (int b = 0; b < n; b++)
        if (a != b)
          edge(a, b);
  } else if (family == "sparse" || family == "positive") {
    // 3 * N distinct ordered pairs of distinct vertices, drawn at random.
    std::set<std::pair<int, int>> pairs;
    const long long room = static_cast<long long>(n) * (n - 1);
    while (static_cast<long long>(pairs.size()) < std::min<long long>(3LL * n, room)) {
      const int a = std::uniform_int_distribution<int>(0, n - 1)(rng);
      const int b = std::uniform_int_distribution<int>(0, n - 1)(rng);
      if (a != b && pairs.insert({a, b}).second)
        edge(a, b);
    }
  } else if (family == "dag") {
    for (int a = 0; a + 4 < n; a++)
      for (int j = 0; j < 4; j++)
        edge(a, (a / 4 + 1) * 4 + j);
  } else if (family == "grid") {
    for (int r = 0; r < side; r++)
      for (int c = 0; c < side; c++) {
        if (c + 1 < side)
          edge(r * side + c, r * side + c + 1);
        if (r + 1 < side)
          edge(r * side + c, (r + 1) * side + c);
      }
  } else {
    std::fprintf(stderr, "unknown family %s\n", family.c_str());
    return 2;
  }
  return 0;
}
