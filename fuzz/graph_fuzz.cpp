// libFuzzer target: feeds arbitrary bytes to GRAPHload and checks that it
// accepts exactly the inputs a plain parser accepts, with the same vertices;
// on small graphs it also checks both searches from every vertex against the
// literal reference searches.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Graph.h"
#include "reference.h"

namespace {

constexpr int kMaxSearchV = 9;       // above this, only the loading is checked
constexpr int kMaxSearchEdges = 24;  // keeps the path enumeration quick

// The input format read the plain way: the whole input as one string, a
// position in it, one token at a time.
class PlainParser {
 public:
  explicit PlainParser(const std::string &text) : s_(text) {}

  enum Got { kInt, kNone, kTooBig };

  // An optionally signed decimal integer after white space.
  Got integer(int &out) {
    skipBlanks();
    size_t i = p_;
    bool minus = false;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) {
      minus = s_[i] == '-';
      i++;
    }
    if (i >= s_.size() || !isDigit(s_[i]))
      return kNone;
    long long value = 0;
    bool tooBig = false;
    for (; i < s_.size() && isDigit(s_[i]); i++) {
      value = value * 10 + (s_[i] - '0');
      if (value > 2147483648LL) {
        tooBig = true;
        value = 2147483648LL;
      }
    }
    p_ = i;
    if (minus)
      value = -value;
    if (tooBig || value > 2147483647LL || value < -2147483648LL)
      return kTooBig;
    out = static_cast<int>(value);
    return kInt;
  }

  // The next run of non-blank bytes; false at the end of the input.
  bool word(std::string &out) {
    skipBlanks();
    if (p_ >= s_.size())
      return false;
    size_t end = p_;
    while (end < s_.size() && !isBlank(s_[end]))
      end++;
    out = s_.substr(p_, end - p_);
    p_ = end;
    return true;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  }
  void skipBlanks() {
    while (p_ < s_.size() && isBlank(s_[p_]))
      p_++;
  }

  const std::string &s_;
  size_t p_ = 0;
};

// A word as a vertex name: at most 20 bytes in all, used up to its first NUL.
bool asName(const std::string &word, std::string &name) {
  if (word.size() > 20)
    return false;
  name = word.substr(0, word.find('\0'));
  return true;
}

// Parses `text` into `m`; false when the loader must refuse it. `count` gets
// the vertex count whenever one was read.
bool parse(const std::string &text, ref::Model &m, long long &count) {
  PlainParser in(text);
  int V = 0;
  count = -1;
  if (in.integer(V) != PlainParser::kInt || V < 0)
    return false;
  count = V;
  for (int i = 0; i < V; i++) {
    std::string w, name;
    int wt = 0;
    if (!in.word(w) || !asName(w, name))
      return false;
    if (in.integer(wt) != PlainParser::kInt)
      return false;
    m.names.push_back(name);
    m.weights.push_back(wt);
  }
  for (;;) {
    std::string w1, w2, from, to;
    int wt = 0;
    if (!in.word(w1))
      break;
    if (!asName(w1, from))
      return false;
    if (!in.word(w2))
      break;
    if (!asName(w2, to))
      return false;
    PlainParser::Got got = in.integer(wt);
    if (got == PlainParser::kTooBig)
      return false;
    if (got == PlainParser::kNone)
      break;
    m.records.push_back({from, to, wt});
  }
  m.rebuild();
  return true;
}

void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  ref::Model m;
  long long count = -1;
  const bool accepted = parse(text, m, count);
  // Counts whose matrix this machine cannot hold are refused by the loader
  // alone; such inputs cannot list that many vertices within a fuzz input.
  if (accepted && count > 4096)
    return 0;

  std::vector<char> copy(text.begin(), text.end());
  FILE *f = fmemopen(copy.data(), copy.size(), "r");
  if (f == nullptr)
    return 0;
  Graph G = GRAPHload(f);
  std::fclose(f);
  check((G != nullptr) == accepted, "accepted or refused differently");
  if (G == nullptr)
    return 0;

  const int V = GRAPHnumV(G);
  check(V == m.V(), "vertex count");
  for (int i = 0; i < V; i++)
    check(m.names[static_cast<size_t>(i)] == GRAPHsearchByIndex(G, i), "vertex name");

  int edges = 0;
  for (const auto &row : m.madj)
    for (int w : row)
      edges += w != 0;
  if (V <= kMaxSearchV && edges <= kMaxSearchEdges) {
    for (int v = 0; v < V; v++) {
      check(GRAPHbfs(G, v) == ref::eccentricity(m, v), "eccentricity");
      for (long long entry : {0LL, -(1LL << 40)}) {
        int len = 0;
        long long val = entry;
        Edge *path = GRAPHlongestPath(G, v, len, val);
        const ref::PathResult want = ref::longestPath(m, v, entry);
        check(val == want.val && len == want.len, "best path value or length");
        for (int k = 0; k < len; k++) {
          const size_t a = static_cast<size_t>(want.vertices[static_cast<size_t>(k)]);
          const size_t b = static_cast<size_t>(want.vertices[static_cast<size_t>(k) + 1]);
          check(path[k].v == static_cast<int>(a) && path[k].w == static_cast<int>(b) &&
                    path[k].wt == m.madj[a][b],
                "best path edges");
        }
        std::free(path);
      }
    }
  }
  GRAPHfree(G);
  return 0;
}
