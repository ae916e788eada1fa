// The loader's successor lists against a plain model: random files whose
// edge records come grouped by the vertex they leave (rows built as the
// records come), now and then out of that order (records logged and merged
// afterwards), with repeated pairs, removals, self edges, unknown names and
// duplicate names of 1 to 20 bytes (names sharing their first bytes among
// them, unknown names of up to 8 bytes sharing a vertex name's first bytes),
// read from a regular file and from memory. The lists, E and the self
// edge weights must be what inserting the records one by one into a map
// gives; so must they after further insertions merged into the lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "GraphInternal.h"
#include "test_util.h"

namespace {

// The graph the records make when inserted one by one: the last weight of
// each pair (0: none), and the insertions that found their pair without an
// edge.
struct PlainGraph {
  std::map<std::pair<int, int>, int> wt;
  long long E = 0;

  void insert(int v, int w, int weight) {
    int &x = wt[{v, w}];
    if (x == 0)
      E++;
    x = weight;
  }
};

// Compares G's lists, E and self edge weights with `want`.
void expectSameLists(Graph G, const PlainGraph &want, const std::string &what) {
  const graphimpl::Successors &s = graphimpl::successors(G);
  ASSERT_EQ(s.start.size(), static_cast<size_t>(G->V) + 1) << what;
  std::vector<std::vector<std::pair<int, int>>> rows(static_cast<size_t>(G->V));
  std::vector<int> self(static_cast<size_t>(G->V), 0);
  for (const auto &[pair, weight] : want.wt) {
    if (pair.first == pair.second)
      self[static_cast<size_t>(pair.first)] = weight;
    else if (weight != 0)
      rows[static_cast<size_t>(pair.first)].push_back({pair.second, weight});
  }
  EXPECT_EQ(G->E, want.E < INT_MAX ? want.E : INT_MAX) << what;
  for (int v = 0; v < G->V; v++) {
    const size_t sv = static_cast<size_t>(v);
    std::vector<std::pair<int, int>> got;
    for (int k = s.start[sv]; k < s.start[sv + 1]; k++)
      got.emplace_back(s.to[static_cast<size_t>(k)], s.wt[static_cast<size_t>(k)]);
    ASSERT_EQ(got, rows[sv]) << what << "row of " << v;
    EXPECT_EQ(G->selfWt.empty() ? 0 : G->selfWt[sv], self[sv]) << what << "self edge of " << v;
  }
}

// A random name: of 1 to 4 bytes when `shortOnly` (the loader then holds
// whole names in 8-byte slots), else of 1 to 20 bytes, many of the longer
// ones sharing their first 4, 8 or 16 bytes.
std::string randomName(std::mt19937 &rng, bool shortOnly) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string alphabet = "ab09Z_\x80\xff";
  const std::string prefixes[] = {"", "pfx4", "prefix08", "sixteen_byte_pfx"};
  std::string s = shortOnly ? "" : prefixes[pick(0, 3)];
  const int len =
      shortOnly ? pick(1, 4) : pick(1, s.size() < 8 ? 8 : 20 - static_cast<int>(s.size()));
  for (int i = 0; i < len; i++)
    s += alphabet[static_cast<size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
  return s;
}

// The graph of `text`, loaded from the file at `path` (written with it
// first) when `fromFile`, otherwise from memory: the loader's two ways in.
// nullptr, with a test failure, when the file cannot be written.
Graph loadText(const std::string &text, bool fromFile, const std::string &path) {
  if (!fromFile)
    return loadFromString(text);
  FILE *f = std::fopen(path.c_str(), "w+");
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    ADD_FAILURE() << "cannot write " << path;
    if (f != nullptr)
      std::fclose(f);
    return nullptr;
  }
  std::rewind(f);
  Graph G = GRAPHload(f);
  std::fclose(f);
  return G;
}

}  // namespace

TEST(LoadedLists, MatchPlainModelOnRandomFiles) {
  std::mt19937 rng(20261223);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string path = testing::TempDir() + "loaded_lists_test.txt";
  for (int round = 0; round < 600; round++) {
    const int V = pick(0, round % 4 == 0 ? 60 : 12);
    const bool shortOnly = round % 3 == 0;
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(V));
    for (int i = 0; i < V; i++)
      names.push_back(pick(0, 5) == 0 && i > 0 ? names[static_cast<size_t>(pick(0, i - 1))]
                                               : randomName(rng, shortOnly));
    std::string text = std::to_string(V) + "\n";
    for (int i = 0; i < V; i++)
      text += names[static_cast<size_t>(i)] + " " + std::to_string(pick(-9, 9)) + "\n";
    // The index each name resolves to: the first vertex of that name.
    auto indexOf = [&](const std::string &name) {
      for (int i = 0; i < V; i++)
        if (names[static_cast<size_t>(i)] == name)
          return i;
      return -1;
    };
    PlainGraph want;
    auto record = [&](const std::string &a, const std::string &b, int weight) {
      const std::string sep[] = {" ", "\t", "  ", "\n"};
      text.append(a).append(sep[pick(0, 3)]).append(b).append(sep[pick(0, 3)]);
      text.append(std::to_string(weight)).append("\n");
      const int v = indexOf(a), w = indexOf(b);
      if (v >= 0 && w >= 0)
        want.insert(v, w, weight);
    };
    auto weight = [&] {
      const int k = pick(0, 9);
      return k == 0 ? 0 : k == 1 ? pick(-2000000000, 2000000000) : pick(-9, 9);
    };
    // Rows in vertex order, some long enough for the general sort, with
    // heads in random order; now and then a record of an earlier row, or of
    // a name that is no vertex.
    for (int v = 0; v < V; v++) {
      const int n = pick(0, 4) == 0 ? pick(0, 40) : pick(0, 5);
      for (int k = 0; k < n; k++) {
        const int w = pick(0, 6) == 0 ? v : pick(0, V - 1);
        record(names[static_cast<size_t>(v)], names[static_cast<size_t>(w)], weight());
        if (pick(0, 15) == 0)
          record(names[static_cast<size_t>(pick(0, v))], names[static_cast<size_t>(pick(0, V - 1))],
                 weight());
        if (pick(0, 30) == 0) {
          // Unknown names: one extending a vertex name (of under 17 bytes)
          // by 1 to 4 bytes no name holds (where every vertex name has at
          // most 4 bytes, names of 5 to 8 bytes whose first 4 are a vertex
          // name's), or one of 14 bytes; in either place of the record.
          const std::string &name = names[static_cast<size_t>(v)];
          const std::string unknown = name.size() < 17 && pick(0, 1) == 0
                                          ? name + std::string(static_cast<size_t>(pick(1, 4)), 'q')
                                          : std::string("no_such_vertex");
          if (pick(0, 1) == 0)
            record(unknown, names[static_cast<size_t>(w)], weight());
          else
            record(name, unknown, weight());
        }
      }
    }
    const bool fromFile = round % 2 == 0;
    Graph G = loadText(text, fromFile, path);
    ASSERT_NE(G, nullptr) << text;
    ASSERT_EQ(GRAPHnumV(G), V);
    for (int i = 0; i < V; i++)
      ASSERT_EQ(GRAPHsearchByIndex(G, i), names[static_cast<size_t>(i)]);
    const std::string what = "round " + std::to_string(round) + ": ";
    expectSameLists(G, want, what);
    // Further insertions, merged into the lists built by the loader.
    for (int k = V > 0 ? pick(0, 20) : 0; k > 0; k--) {
      const int v = pick(0, V - 1), w = pick(0, V - 1), x = weight();
      GRAPHinsertE(G, v, w, x);
      want.insert(v, w, x);
    }
    expectSameLists(G, want, what + "after insertions: ");
    GRAPHfree(G);
  }
  std::remove(path.c_str());
}

// settleRow and settleMixedRow against the plain model, on single random
// rows after other rows' entries: of 0 to 40 entries (the sorting network's
// rows of up to 8, the ranked ones of up to 16, longer ones), distinct
// entered vertices in random order (the network's row that stands once
// sorted) or, half the time, with repeated pairs, self edges and removals.
// The entries before the row must stay as they were.
TEST(LoadedLists, SettledRowsMatchPlainModel) {
  std::mt19937 rng(20261224);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 3000; round++) {
    const int V = pick(1, 50);
    const int v = pick(0, V - 1);
    const bool mixed = round % 2 == 0;
    const bool skipPlainCheck = round % 4 < 2;
    const size_t n = static_cast<size_t>(pick(0, 4) == 0 ? pick(0, 40) : pick(0, 9));
    std::vector<int> targets(static_cast<size_t>(V));
    for (int w = 0; w < V; w++)
      targets[static_cast<size_t>(w)] = w;
    std::shuffle(targets.begin(), targets.end(), rng);
    targets.erase(std::remove(targets.begin(), targets.end(), v), targets.end());
    graphimpl::Successors s;
    const size_t before = static_cast<size_t>(pick(0, 5));
    for (size_t k = 0; k < before; k++) {
      s.to.push_back(pick(0, V - 1));
      s.wt.push_back(pick(-9, 9));
    }
    const std::vector<int> beforeTo = s.to, beforeWt = s.wt;
    Graph G = GRAPHinit(V);
    ASSERT_NE(G, nullptr);
    PlainGraph want;
    for (size_t k = 0; k < n; k++) {
      int w = 0, x = 0;
      if (mixed) {
        w = pick(0, 5) == 0 ? v : pick(0, V - 1);
        x = pick(0, 5) == 0 ? 0 : pick(-2000000000, 2000000000);
      } else {
        if (k >= targets.size())
          break;
        w = targets[k];
        x = pick(0, 1) == 0 ? pick(-9, 9) | 1 : pick(1, 2000000000);
      }
      s.to.push_back(w);
      s.wt.push_back(x);
      want.insert(v, w, x);
    }
    graphimpl::RowScratch scratch;
    if (skipPlainCheck)
      graphimpl::settleMixedRow(G, s, before, v, scratch);
    else
      graphimpl::settleRow(G, s, before, v, scratch);
    const std::string what = "round " + std::to_string(round) + ": ";
    ASSERT_GE(s.to.size(), before) << what;
    ASSERT_EQ(s.to.size(), s.wt.size()) << what;
    EXPECT_EQ(std::vector<int>(s.to.begin(), s.to.begin() + static_cast<ptrdiff_t>(before)),
              beforeTo)
        << what;
    EXPECT_EQ(std::vector<int>(s.wt.begin(), s.wt.begin() + static_cast<ptrdiff_t>(before)),
              beforeWt)
        << what;
    std::vector<std::pair<int, int>> got, expected;
    for (size_t k = before; k < s.to.size(); k++)
      got.emplace_back(s.to[k], s.wt[k]);
    int self = 0;
    for (const auto &[pair, weight] : want.wt) {
      if (pair.second == v)
        self = weight;
      else if (weight != 0)
        expected.emplace_back(pair.second, weight);
    }
    EXPECT_EQ(got, expected) << what;
    EXPECT_EQ(G->E, want.E) << what;
    EXPECT_EQ(G->selfWt.empty() ? 0 : G->selfWt[static_cast<size_t>(v)], self) << what;
    GRAPHfree(G);
  }
}

// Through the loader, rows of 1 to 18 distinct entered vertices in random
// order (lengths 4, 5, 8, 9, 16 and 17, at the ends of the sorting
// networks' rows, most often), the largest vertex index among them half the time,
// weights up to the ends of the 32-bit range; one row in three with one
// flaw at a random place (a repeated pair, a self edge or a removal), which
// sends it to the general path. Against the plain model, from a file and
// from a string.
TEST(LoadedLists, DistinctRowsAtTheNetworkLengthsMatchPlainModel) {
  std::mt19937 rng(816);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string path = testing::TempDir() + "loaded_lists_rows_test.txt";
  const int lengths[] = {4, 5, 8, 9, 16, 17, 1, 3, 7, 15, 18};
  for (int round = 0; round < 200; round++) {
    const int V = pick(18, 40);
    std::string text = std::to_string(V) + "\n";
    for (int i = 0; i < V; i++)
      text.append("n")
          .append(std::to_string(i))
          .append(" ")
          .append(std::to_string(pick(-9, 9)))
          .append("\n");
    PlainGraph want;
    for (int v = 0; v < V; v++) {
      const int n = pick(0, 2) != 0 ? lengths[pick(0, 5)] : lengths[pick(0, 10)];
      std::vector<int> targets;
      for (int w = 0; w < V; w++)
        if (w != v)
          targets.push_back(w);
      std::shuffle(targets.begin(), targets.end(), rng);
      targets.resize(static_cast<size_t>(n));
      if (v != V - 1 && pick(0, 1) == 0 &&
          std::find(targets.begin(), targets.end(), V - 1) == targets.end())
        targets[static_cast<size_t>(pick(0, n - 1))] = V - 1;
      std::vector<int> weights;
      for (int k = 0; k < n; k++) {
        const int x = pick(0, 3);
        weights.push_back(x == 0 ? INT_MAX : x == 1 ? INT_MIN : pick(1, 9) * (pick(0, 1) * 2 - 1));
      }
      if (pick(0, 2) == 0) {
        const size_t at = static_cast<size_t>(pick(0, n - 1));
        const int flaw = pick(0, 2);
        if (flaw == 0 && n > 1)
          targets[at] = targets[(at + 1) % static_cast<size_t>(n)];
        else if (flaw == 1)
          targets[at] = v;
        else
          weights[at] = 0;
      }
      for (size_t k = 0; k < targets.size(); k++) {
        text.append("n").append(std::to_string(v)).append(" n").append(std::to_string(targets[k]));
        text.append(" ").append(std::to_string(weights[k])).append("\n");
        want.insert(v, targets[k], weights[k]);
      }
    }
    Graph G = loadText(text, round % 2 == 0, path);
    ASSERT_NE(G, nullptr) << text;
    expectSameLists(G, want, "round " + std::to_string(round) + ": ");
    GRAPHfree(G);
  }
  std::remove(path.c_str());
}

// The table that resolves the edge records' names where no vertex name has
// over 4 bytes, against the name index it stands in for: files of 1 to
// 3,000 vertices with names of 1 to 4 bytes (a fifth of them repeated, some
// cut by a NUL byte, to nothing now and then), whose buckets of 8 names
// overflow into the next ones and, at the table's end, into the first.
// Records name vertices, names of 5 to 8 bytes whose first 4 are a vertex
// name's, and names of up to 4 bytes no vertex has. Each record's edge
// must join the vertices the name index finds for its names (none when it
// finds no vertex).
TEST(LoadedLists, ShortNamesResolveAsTheNameIndexFindsThem) {
  std::mt19937 rng(20261224);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string alphabet("ab09Z_\x80\xff\0", 9);
  auto shortName = [&] {
    std::string s;
    for (int i = pick(1, 4); i > 0; i--)
      s += alphabet[static_cast<size_t>(pick(0, pick(0, 7) == 0 ? 8 : 7))];
    return s;
  };
  const std::string path = testing::TempDir() + "loaded_lists_short_names.txt";
  for (int round = 0; round < 40; round++) {
    const int V = round % 2 == 0 ? pick(1, 24) : pick(100, 3000);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(V));
    for (int i = 0; i < V; i++)
      names.push_back(pick(0, 4) == 0 && i > 0 ? names[static_cast<size_t>(pick(0, i - 1))]
                                               : shortName());
    std::string text = std::to_string(V) + "\n";
    for (const std::string &name : names)
      text += name + " " + std::to_string(pick(-9, 9)) + "\n";
    auto anyName = [&] {
      const std::string &vertex = names[static_cast<size_t>(pick(0, V - 1))];
      const int k = pick(0, 9);
      return k == 0   ? vertex + std::string(static_cast<size_t>(pick(1, 4)), 'q')
             : k == 1 ? shortName()
                      : vertex;
    };
    struct Record {
      std::string a, b;
      int wt;
    };
    std::vector<Record> records;
    for (int v = 0; v < V; v++)
      for (int k = pick(0, 4); k > 0; k--) {
        records.push_back(Record{pick(0, 9) == 0 ? anyName() : names[static_cast<size_t>(v)],
                                 anyName(), pick(-9, 9)});
        text += records.back().a + " " + records.back().b + " " +
                std::to_string(records.back().wt) + "\n";
      }
    Graph G = loadText(text, round % 4 < 2, path);
    ASSERT_NE(G, nullptr);
    // What "%s" keeps of a token (up to a NUL byte), as the name index finds it.
    auto index = [&](const std::string &token) {
      return BSTsearch(G->bst, token.substr(0, token.find('\0')).c_str());
    };
    PlainGraph want;
    for (const Record &r : records) {
      const int v = index(r.a), w = index(r.b);
      if (v >= 0 && w >= 0)
        want.insert(v, w, r.wt);
    }
    expectSameLists(G, want, "round " + std::to_string(round) + ": ");
    GRAPHfree(G);
  }
  std::remove(path.c_str());
}
