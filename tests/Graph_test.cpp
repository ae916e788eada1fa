// The graph store and its loader, observed through the public operations.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Graph.h"
#include "test_util.h"

namespace {

// The edges of the best maximal path from `src`, with any value accepted:
// "v>w:wt" items, or "-" for the one-vertex path.
std::string pathFrom(Graph G, int src) {
  int len = 0;
  long long val = LLONG_MIN;
  Edge *p = GRAPHlongestPath(G, src, len, val);
  std::ostringstream s;
  s << val << ":";
  // A path of one vertex leaves len at 0, so p is never read and the text is just the value and a
  // colon, as in "3:".
  for (int i = 0; i < len; i++)
    s << " " << p[i].v << ">" << p[i].w << ":" << p[i].wt;
  // The returned edge array belongs to the caller and is released with the C library's free, which
  // also accepts null.
  std::free(p);
  return s.str();
}

}  // namespace

TEST(GraphStore, InitAndInsert) {
  EXPECT_EQ(GRAPHinit(-1), nullptr);
  EXPECT_EQ(GRAPHinit(INT_MAX), nullptr);  // its matrix cannot be held
  // Zero vertices is a valid size: unlike a negative count, it must give a real graph that has to
  // be freed.
  Graph empty = GRAPHinit(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GRAPHnumV(empty), 0);
  GRAPHfree(empty);
  GRAPHfree(nullptr);
}

TEST(GraphLoader, WorkedExample) {
  Graph G = loadFromString("3\nA 1\nB 2\nC 3\nA B 4\nB C 5\n");
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(GRAPHnumV(G), 3);
  EXPECT_STREQ(GRAPHsearchByIndex(G, 0), "A");
  EXPECT_STREQ(GRAPHsearchByIndex(G, 2), "C");
  // A path is worth its vertex weights plus its edge weights: 1 + 2 + 3 for the vertices and 4 + 5
  // for the edges make 15.
  EXPECT_EQ(pathFrom(G, 0), "15: 0>1:4 1>2:5");
  EXPECT_EQ(pathFrom(G, 1), "10: 1>2:5");
  EXPECT_EQ(pathFrom(G, 2), "3:");
  GRAPHfree(G);
}

// One row of the table below; V and paths are not looked at when loads is false.
struct LoadCase {
  const char *what;
  const char *text;
  bool loads;
  int V;
  std::vector<std::string> paths;  // pathFrom for each vertex, when it loads
};

class GraphLoaderCases : public testing::TestWithParam<LoadCase> {};

TEST_P(GraphLoaderCases, LoadsAsScanned) {
  const LoadCase &c = GetParam();
  Graph G = loadFromString(c.text);
  // A mismatch ends the test here, so the calls below get a graph only when one was both expected
  // and returned.
  ASSERT_EQ(G != nullptr, c.loads);
  if (G == nullptr)
    return;
  EXPECT_EQ(GRAPHnumV(G), c.V);
  // The loop runs over the listed paths, not over V, so a row must list one path per vertex to
  // have them all checked.
  for (size_t v = 0; v < c.paths.size(); v++)
    EXPECT_EQ(pathFrom(G, static_cast<int>(v)), c.paths[v]) << v;
  GRAPHfree(G);
}

// Paths are maximal, so they cannot stop early to gain value: with A 1, B -2 and an edge of -3,
// vertex 0 gives 1 - 2 - 3 = -4, not 1. In the glued case "4C" ends the weight 4 and starts the
// name C, so C to D is worth 3 + 5 + 4 = 12. A malformed edge record keeps the graph loaded so
// far, while an edge weight out of range or an overlong name refuses the whole input.
const LoadCase kLoadCases[] = {
    {"line structure means nothing", "2 A\t1\n\nB\r\n2 A B 3", true, 2, {"6: 0>1:3", "2:"}},
    {"glued records",
     "4 A 1 B 2 C 3 D 4 A B 4C D 5",
     true,
     4,
     {"7: 0>1:4", "2:", "12: 2>3:5", "4:"}},
    {"signed numbers", "2 A +1 B -2 A B -3", true, 2, {"-4: 0>1:-3", "-2:"}},
    {"count 0, edges dropped", "0 A B 1", true, 0, {}},
    {"duplicate name: edges go to the first",
     "3 A 1 A 2 B 3 A B 1 B A 1",
     true,
     3,
     {"5: 0>2:1", "2:", "5: 2>0:1"}},
    {"later weight replaces", "2 A 1 B 1 A B 5 A B 7", true, 2, {"9: 0>1:7", "1:"}},
    {"weight 0 removes", "2 A 1 B 1 A B 5 A B 0", true, 2, {"1:", "1:"}},
    {"both directions", "2 A 1 B 1 A B 5 B A 9", true, 2, {"7: 0>1:5", "11: 1>0:9"}},
    {"self edge stored, never followed", "1 A 4 A A 9", true, 1, {"4:"}},
    {"unknown name dropped, reading goes on", "2 A 1 B 1 A X 5 A B 2", true, 2, {"4: 0>1:2", "1:"}},
    {"incomplete record ends the edges", "2 A 1 B 1 A B x B A 2", true, 2, {"1:", "1:"}},
    {"record cut by end of file", "2 A 1 B 1 B A", true, 2, {"1:", "1:"}},
    {"name of 20 characters",
     "1 abcdefghijklmnopqrst 1 abcdefghijklmnopqrst abcdefghijklmnopqrst 2",
     true,
     1,
     {"1:"}},
    {"extreme weights",
     "2 A 2147483647 B -2147483648 A B 2147483647",
     true,
     2,
     {"2147483646: 0>1:2147483647", "-2147483648:"}},
    {"values beyond 32 bits",
     "2 A 2147483647 B 2147483647 A B 2147483647",
     true,
     2,
     {"6442450941: 0>1:2147483647", "2147483647:"}},
    {"empty input", "", false, 0, {}},
    {"count not an integer", "abc 1", false, 0, {}},
    {"negative count", "-1 A 1", false, 0, {}},
    {"count beyond 32 bits", "99999999999 A 1", false, 0, {}},
    {"vertex section ends early", "3 A 1 B 2", false, 0, {}},
    {"vertex weight not an integer", "2 A x B 2", false, 0, {}},
    {"vertex weight a lone sign", "1 A -", false, 0, {}},
    {"vertex weight out of range", "1 A 2147483648", false, 0, {}},
    {"vertex name of 21 characters", "1 abcdefghijklmnopqrstu 1", false, 0, {}},
    {"edge name of 21 characters", "1 A 1 A abcdefghijklmnopqrstu 1", false, 0, {}},
    {"edge weight above range", "2 A 1 B 1 A B 2147483648", false, 0, {}},
    {"edge weight below range", "2 A 1 B 1 A B -2147483649", false, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, GraphLoaderCases, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<LoadCase> &info) {
                           // Test names allow no spaces or punctuation, which the descriptions
                           // contain, so the index is used; inserting a row renumbers those after
                           // it.
                           return "case" + std::to_string(info.index);
                         });

TEST(GraphLoader, NameIsCutAtNulByte) {
  // The explicit length of 17 keeps the text after the NUL, where a plain literal would end.
  const std::string text("2 A\0x 1 B 2 A B 3", 17);
  Graph G = loadFromString(text);
  ASSERT_NE(G, nullptr);
  EXPECT_STREQ(GRAPHsearchByIndex(G, 0), "A");
  // The edge record's plain "A" finds the cut name, giving 1 + 3 + 2 = 6.
  EXPECT_EQ(pathFrom(G, 0), "6: 0>1:3");
  GRAPHfree(G);
}

TEST(GraphLoader, InsertAfterLoadIsSeenBySearches) {
  Graph G = loadFromString("3 A 1 B 1 C 1 A B 1");
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(GRAPHbfs(G, 0), 1);
  GRAPHinsertE(G, 1, 2, 4);
  EXPECT_EQ(GRAPHbfs(G, 0), 2);
  EXPECT_EQ(pathFrom(G, 0), "8: 0>1:1 1>2:4");
  // Weight 0 removes the edge A to B; B to C remains but can no longer be reached from A.
  GRAPHinsertE(G, 0, 1, 0);
  EXPECT_EQ(GRAPHbfs(G, 0), 0);
  EXPECT_EQ(pathFrom(G, 0), "1:");
  GRAPHfree(G);
}
