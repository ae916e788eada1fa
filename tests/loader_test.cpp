// The loader against a plain token reader: random models rendered with
// varied white space, glued tokens, signs, leading zeros and damage (cuts,
// over-long names, out-of-range numbers, stray bytes), and tokens placed
// across the boundaries of the blocks the loader reads.
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Graph.h"
#include "reference.h"
#include "test_util.h"

namespace {

// Reads `text` token by token as the loader's contract describes, with no
// buffering: the model it gives, or nothing when the file is rejected.
class PlainReader {
 public:
  explicit PlainReader(const std::string &text) : s_(text) {}

  std::optional<ref::Model> read() {
    long long count = 0;
    if (readInt(count) != kOk || count < 0)
      return std::nullopt;
    ref::Model m;
    for (long long i = 0; i < count; i++) {
      std::string name;
      long long wt = 0;
      if (!readName(name) || name.size() > 20 || readInt(wt) != kOk)
        return std::nullopt;
      m.names.push_back(name.substr(0, name.find('\0')));
      m.weights.push_back(static_cast<int>(wt));
    }
    for (;;) {
      std::string a, b;
      long long wt = 0;
      if (!readName(a))
        break;
      if (a.size() > 20)
        return std::nullopt;
      if (!readName(b))
        break;
      if (b.size() > 20)
        return std::nullopt;
      const int got = readInt(wt);
      if (got == kOutOfRange)
        return std::nullopt;
      if (got == kMissing)
        break;
      m.records.push_back(
          {a.substr(0, a.find('\0')), b.substr(0, b.find('\0')), static_cast<int>(wt)});
    }
    m.rebuild();
    return m;
  }

 private:
  static constexpr int kOk = 0, kMissing = 1, kOutOfRange = 2;

  static bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  void skip() {
    while (i_ < s_.size() && space(s_[i_]))
      i_++;
  }

  int readInt(long long &v) {
    skip();
    bool negative = false;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
      negative = s_[i_] == '-';
      i_++;
    }
    if (i_ >= s_.size() || !digit(s_[i_]))
      return kMissing;
    long long magnitude = 0;
    for (; i_ < s_.size() && digit(s_[i_]); i_++)
      magnitude = std::min(magnitude * 10 + (s_[i_] - '0'), 1LL << 40);
    v = negative ? -magnitude : magnitude;
    return v < INT_MIN || v > INT_MAX ? kOutOfRange : kOk;
  }

  bool readName(std::string &name) {
    skip();
    if (i_ >= s_.size())
      return false;
    const size_t start = i_;
    while (i_ < s_.size() && !space(s_[i_]))
      i_++;
    name = s_.substr(start, i_ - start);
    return true;
  }

  const std::string &s_;
  size_t i_ = 0;
};

// A rendering of `m` with random separators (sometimes none at all), signs
// and leading zeros, and with some chance of damage.
std::string render(const ref::Model &m, std::mt19937 &rng) {
  auto chance = [&](double q) { return std::bernoulli_distribution(q)(rng); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char *seps[] = {" ", "\n", "\t", "\r\n", "  \n\n", "\v", "\f", " \t "};
  std::vector<std::string> tokens;
  auto number = [&](long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (chance(0.1))
      digits.insert(0, static_cast<size_t>(pick(1, 3)), '0');
    if (v < 0)
      return "-" + digits;
    return (chance(0.2) ? "+" : "") + digits;
  };
  tokens.push_back(number(m.V()));
  for (int i = 0; i < m.V(); i++) {
    tokens.push_back(m.names[static_cast<size_t>(i)]);
    tokens.push_back(number(m.weights[static_cast<size_t>(i)]));
  }
  for (const ref::EdgeRecord &r : m.records) {
    tokens.push_back(r.from);
    tokens.push_back(r.to);
    tokens.push_back(number(r.wt));
  }
  if (chance(0.3)) {  // damage one token
    const size_t at = static_cast<size_t>(pick(0, static_cast<int>(tokens.size()) - 1));
    const std::string damage[] = {"x",
                                  "-",
                                  "+",
                                  "2147483648",
                                  "-2147483649",
                                  "99999999999",
                                  "abcdefghijklmnopqrstu",
                                  std::string("n1\0z", 4),
                                  "-0",
                                  "2147483647"};
    tokens[at] = damage[pick(0, 9)];
  }
  std::string text;
  for (size_t t = 0; t < tokens.size(); t++) {
    text += tokens[t];
    if (t + 1 < tokens.size())
      text += chance(0.05) ? "" : seps[pick(0, 7)];  // no separator: glued tokens
  }
  if (chance(0.3))
    text.resize(static_cast<size_t>(pick(0, static_cast<int>(text.size()))));  // cut anywhere
  else if (chance(0.5))
    text += seps[pick(0, 7)];
  return text;
}

std::string describe(const std::string &text) {
  std::string s;
  for (char c : text)
    s += (c == '\0') ? std::string("\\0") : std::string(1, c);
  return s;
}

// Compares what the loader made of `text` with the plain reader's model:
// rejection, vertex names, eccentricities and (for small graphs, where the
// path search is quick) the best path from every vertex, which shows vertex
// and edge weights.
void expectSameGraph(const std::string &text) {
  const std::optional<ref::Model> want = PlainReader(text).read();
  Graph G = loadFromString(text);
  ASSERT_EQ(G != nullptr, want.has_value()) << describe(text);
  if (G == nullptr)
    return;
  const ref::Model &m = *want;
  ASSERT_EQ(GRAPHnumV(G), m.V()) << describe(text);
  for (int v = 0; v < m.V(); v++) {
    ASSERT_EQ(GRAPHsearchByIndex(G, v), m.names[static_cast<size_t>(v)]) << describe(text);
    ASSERT_EQ(GRAPHbfs(G, v), ref::eccentricity(m, v)) << describe(text) << "from " << v;
    if (m.V() > 10)
      continue;
    int len = -1;
    long long val = LLONG_MIN;
    Edge *p = GRAPHlongestPath(G, v, len, val);
    const ref::PathResult r = ref::longestPath(m, v, LLONG_MIN);
    ASSERT_EQ(val, r.val) << describe(text) << "from " << v;
    ASSERT_EQ(len, r.len) << describe(text) << "from " << v;
    for (int i = 0; i < len; i++)
      ASSERT_EQ(p[i].w, r.vertices[static_cast<size_t>(i) + 1]) << describe(text) << "from " << v;
    std::free(p);
  }
  GRAPHfree(G);
}

}  // namespace

TEST(LoaderDifferential, RandomRenderingsOfRandomModels) {
  std::mt19937 rng(5150);
  for (int round = 0; round < 3000; round++) {
    ref::RandomShape shape;
    shape.maxV = round % 3 == 0 ? 30 : 8;
    shape.weightRange = round % 5 == 0 ? 2000000000 : 10;
    shape.maxRecordsPerVertex = 1 + round % 5;
    ref::Model m = ref::randomModel(rng, shape);
    expectSameGraph(render(m, rng));
  }
}

// Tokens of every kind placed across a boundary between the loader's blocks
// (of 64 KiB): white space pads the input so that the boundary falls at every
// offset within the first tokens. Also covers leading white space that fills
// a whole block.
TEST(LoaderDifferential, TokensAcrossBlockBoundaries) {
  const std::string body = "3 +0010 -7 name_of_twenty_chars -2147483648\tn3 5\n";
  const std::string records[] = {
      "n3 name_of_twenty_chars 2147483647 n3 +0010 -05",  // names and signed weights
      "+0010 n3 +3 n3 n3 1 x +0010 1",                    // a self edge, an unknown name
      "n3 +0010 4 n3 10",                                 // ends inside a record
      "name_of_twenty_chars name_of_twenty_chars_ 1",     // an over-long name
      "n3 +0010 +",                                       // a lone sign at the end
  };
  const size_t block = size_t{1} << 16;
  for (const std::string &tail : records) {
    const std::string text = body + tail;
    for (size_t offset = 0; offset <= text.size() + 1; offset++) {
      // Pads before the count, so that text[offset] is the block's first byte.
      if (offset > block)
        break;
      std::string padded(block - offset, offset % 2 == 0 ? ' ' : '\n');
      padded += text;
      expectSameGraph(padded);
    }
  }
}

// Names of every length around the word sizes the loader scans (1 to 22
// bytes) drawn from bytes that end or do not end a token (control bytes,
// signs, digits, bytes above 0x7f), and weights of 1 to 11 digits with signs
// and leading zeros, some glued to the next name.
TEST(LoaderDifferential, TokensOfEveryLengthAndByte) {
  std::mt19937 rng(8642);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string bytes("aZ09+-\x01\x1f\x7f\x80\xff", 11);
  auto name = [&] {
    std::string s;
    for (int n = pick(1, 22); n > 0; n--)
      s += bytes[static_cast<size_t>(pick(0, static_cast<int>(bytes.size()) - 1))];
    return s;
  };
  auto weight = [&] {
    std::string s = pick(0, 2) == 0 ? "-" : pick(0, 1) == 0 ? "+" : "";
    for (int n = pick(1, 11); n > 0; n--)
      s += static_cast<char>('0' + pick(0, 9));
    return s;
  };
  for (int round = 0; round < 2000; round++) {
    const int V = pick(1, 5);
    std::vector<std::string> names;
    std::string text = std::to_string(V) + "\n";
    for (int i = 0; i < V; i++) {
      names.push_back(name());
      if (names.back().size() > 20 && pick(0, 3) != 0)
        names.back().resize(20);
      text += names.back() + " " + std::to_string(pick(-9, 9)) + "\n";
    }
    for (int e = pick(0, 12); e > 0; e--) {
      auto known = [&] {
        return pick(0, 5) == 0 ? name() : names[static_cast<size_t>(pick(0, V - 1))];
      };
      text += known() + " " + known() + " " + weight() + (pick(0, 4) == 0 ? "" : "\n");
    }
    expectSameGraph(text);
  }
}

// A token that never ends, arriving through a pipe: the loader must reject the
// file once the token is out of bounds instead of reading on for ever. The
// writer stops when the read end is closed; an alarm fails the test if the
// loader does not return.
TEST(LoaderEndlessInput, RejectsAnEndlessTokenWithoutReadingItAll) {
  struct Row {
    const char *what;
    std::string head;  // what comes before the endless run
    char fill;         // the byte repeated for ever
  };
  const Row rows[] = {
      {"vertex name", "1\n", 'a'},
      {"edge name", "1\nA 1\n", 'b'},
      {"count digits", "", '7'},
      {"weight digits", "1\nA ", '9'},
      {"weight digits after leading zeros", "1\nA 0000000000", '5'},
  };
  std::signal(SIGPIPE, SIG_IGN);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&row, w = fds[1]] {
      const std::string block(4096, row.fill);
      bool open = write(w, row.head.data(), row.head.size()) >= 0;
      while (open)
        open = write(w, block.data(), block.size()) > 0;
      close(w);
    });
    FILE *in = fdopen(fds[0], "r");
    ASSERT_NE(in, nullptr);
    alarm(60);
    Graph G = GRAPHload(in);
    alarm(0);
    EXPECT_EQ(G, nullptr);
    GRAPHfree(G);
    std::fclose(in);
    writer.join();
  }
}
