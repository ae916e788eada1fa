// End to end: runs the built graphreport on fixture files and checks its
// standard output byte for byte, its exit status, and a silent standard error.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reference.h"
#include "test_util.h"

namespace {

struct Outcome {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string out;
  std::string err;
};

std::string drain(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0)
    s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// Runs the program with `args` after its name; stdout and stderr go to
// temporary files so that a large output cannot block the child.
// `stackLimit`, when not 0, lowers the child's soft and hard stack limits
// first, so that the program cannot raise them.
Outcome runProgram(const std::vector<std::string> &args, rlim_t stackLimit = 0) {
  char outName[] = "/tmp/graphreport-out-XXXXXX";
  char errName[] = "/tmp/graphreport-err-XXXXXX";
  int out = mkstemp(outName);
  int err = mkstemp(errName);
  Outcome r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out, 1);
    dup2(err, 2);
    if (stackLimit != 0) {
      const struct rlimit lim { stackLimit, stackLimit };
      setrlimit(RLIMIT_STACK, &lim);
    }
    std::vector<char *> argv{const_cast<char *>(GRAPHREPORT_BIN)};
    for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(GRAPHREPORT_BIN, argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  lseek(out, 0, SEEK_SET);
  lseek(err, 0, SEEK_SET);
  r.out = drain(out);
  r.err = drain(err);
  unlink(outName);
  unlink(errName);
  return r;
}

std::string fixture(const std::string &name) {
  return std::string(FIXTURES_DIR) + "/" + name;
}

struct Case {
  const char *name;  // fixtures/<name>.in, expected output in <name>.out (absent: none)
  std::vector<std::string> args;  // empty: the fixture's .in file as the one argument
  int status;
};

const Case kCases[] = {
    {"worked", {}, 0},
    {"count_zero", {}, 0},
    {"count_zero_garbage", {}, 0},
    {"all_negative", {}, 0},
    {"tie_lowest_start", {}, 0},
    {"duplicates_and_drops", {}, 0},
    {"beyond_32_bits", {}, 0},
    {"deep_paths", {}, 0},
    {"name_20", {}, 0},
    {"name_21", {}, 255},
    {"negative_count", {}, 255},
    {"huge_count", {}, 255},
    // Hostile input.
    {"empty_file", {}, 255},
    {"only_white_space", {}, 255},
    {"count_abc", {}, 255},
    {"count_beyond_32_bits", {}, 255},
    {"short_vertex_section", {}, 255},
    {"vertex_weight_dash", {}, 255},
    {"name_21_edge", {}, 255},
    {"name_21_edge_source", {}, 255},
    {"nul_in_names", {}, 0},
    {"nul_token_too_long", {}, 255},
    {"non_ascii_names", {}, 0},
    {"non_ascii_21_bytes", {}, 255},
    {"crlf_tabs", {}, 0},
    {"edge_weight_2147483648", {}, 255},
    {"edge_weight_minus_2147483649", {}, 255},
    {"names_differ_in_case", {}, 0},
    {"binary_garbage", {}, 255},
    {"edges_then_binary_garbage", {}, 255},
    {"no_argument", {"<none>"}, 255},
    {"two_arguments", {fixture("worked.in"), fixture("worked.in")}, 255},
    {"missing_file", {fixture("does-not-exist.in")}, 255},
    {"directory", {FIXTURES_DIR}, 255},
    {"dev_null", {"/dev/null"}, 255},
};

class EndToEnd : public testing::TestWithParam<Case> {};

TEST_P(EndToEnd, ReportAndStatus) {
  const Case &c = GetParam();
  std::vector<std::string> args = c.args;
  if (args.empty())
    args.push_back(fixture(std::string(c.name) + ".in"));
  if (args == std::vector<std::string>{"<none>"})
    args.clear();
  Outcome r = runProgram(args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, readFile(fixture(std::string(c.name) + ".out")));
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EndToEnd, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) {
                           return std::string(info.param.name);
                         });

// Every fixture input belongs to a row of the table above.
TEST(EndToEndTable, CoversEveryFixture) {
  std::set<std::string> listed;
  for (const Case &c : kCases)
    listed.insert(c.name);
  DIR *d = opendir(FIXTURES_DIR);
  ASSERT_NE(d, nullptr);
  while (dirent *e = readdir(d)) {
    std::string f = e->d_name;
    if (f.size() > 3 && f.substr(f.size() - 3) == ".in") {
      EXPECT_TRUE(listed.count(f.substr(0, f.size() - 3))) << f << " is not in the table";
    }
  }
  closedir(d);
}

// The bundled examples give their recorded reports.
TEST(Examples, GiveTheirExpectedReports) {
  for (const char *name : {"worked", "cycle", "negative", "unreachable"}) {
    std::string base = std::string(EXAMPLES_DIR) + "/" + name;
    Outcome r = runProgram({base + ".txt"});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, readFile(base + ".expected")) << name;
    EXPECT_EQ(r.err, "") << name;
  }
}

TEST(EndToEndFiles, UnreadableFileFails) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root can read any file";
  std::string path = "/tmp/graphreport-unreadable.in";
  FILE *f = fopen(path.c_str(), "w");
  fputs("1 A 1\n", f);
  fclose(f);
  chmod(path.c_str(), 0);
  Outcome r = runProgram({path});
  unlink(path.c_str());
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "");
}

TEST(EndToEndFiles, FullOutputDeviceFails) {
  // A report that cannot be written is no success.
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open("/dev/full", O_WRONLY);
    dup2(fd, 1);
    execl(GRAPHREPORT_BIN, GRAPHREPORT_BIN, (std::string(FIXTURES_DIR) + "/worked.in").c_str(),
          nullptr);
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 255);
}

// Standard output that takes no byte: a closed descriptor or a full device,
// for a report shorter than the output buffer (the error shows when it is
// flushed at the end) and for one many times longer (the error shows while
// the report is written, and the buffer flushes cleanly at the end).
TEST(EndToEndFiles, UnwritableOutputFails) {
  char longName[] = "/tmp/graphreport-long-report-XXXXXX";
  const int fd = mkstemp(longName);
  ASSERT_GE(fd, 0);
  {
    // A chain of 3,000 vertices: a report of about 40 KB.
    std::string text = "3000\n";
    for (int i = 0; i < 3000; i++)
      text += "vertex_" + std::to_string(i) + " 1\n";
    for (int i = 0; i + 1 < 3000; i++)
      text += "vertex_" + std::to_string(i) + " vertex_" + std::to_string(i + 1) + " 1\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  }
  struct Row {
    const char *output;  // "closed" or a device to open for writing
    std::string input;
  };
  const Row rows[] = {
      {"/dev/full", fixture("worked.in")},
      {"closed", fixture("worked.in")},
      {"/dev/full", longName},
      {"closed", longName},
  };
  for (const Row &row : rows) {
    const bool closed = std::string(row.output) == "closed";
    char errName[] = "/tmp/graphreport-err-XXXXXX";
    const int err = mkstemp(errName);
    ASSERT_GE(err, 0);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(err, 2);
      if (closed) {
        close(1);
      } else {
        dup2(open(row.output, O_WRONLY), 1);
      }
      execl(GRAPHREPORT_BIN, GRAPHREPORT_BIN, row.input.c_str(), nullptr);
      _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    lseek(err, 0, SEEK_SET);
    const std::string errText = drain(err);
    unlink(errName);
    ASSERT_TRUE(WIFEXITED(wstatus)) << row.output << " " << row.input;
    EXPECT_EQ(WEXITSTATUS(wstatus), 255) << row.output << " " << row.input;
    EXPECT_EQ(errText, "") << row.output << " " << row.input;
  }
  // The same long report, written where it can be, is whole.
  const Outcome r = runProgram({longName});
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(r.out.size(), size_t{30000});
  unlink(longName);
}

// Command lines of every shape: exactly one argument, a readable file,
// gives the report; any other count of arguments fails with no output,
// whatever the arguments are.
TEST(EndToEndCommandLine, ExactlyOneArgument) {
  const std::string worked = fixture("worked.in"), missing = fixture("does-not-exist.in");
  const std::string report = readFile(fixture("worked.out"));
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Row rows[] = {
      {{worked}, 0, report},
      {{}, 255, ""},
      {{worked, worked}, 255, ""},
      {{worked, missing}, 255, ""},
      {{missing, worked}, 255, ""},
      {{worked, ""}, 255, ""},
      {{"", worked}, 255, ""},
      {{worked, "-"}, 255, ""},
      {{worked, worked, worked}, 255, ""},
      {{""}, 255, ""},
  };
  for (const Row &row : rows) {
    std::string shown;
    for (const std::string &a : row.args)
      shown += "'" + a + "' ";
    const Outcome r = runProgram(row.args);
    EXPECT_EQ(r.status, row.status) << shown;
    EXPECT_EQ(r.out, row.out) << shown;
    EXPECT_EQ(r.err, "") << shown;
  }
}

// Inputs too big to keep in the repository, written at test time: a single
// token of 10 MB in each place a token can stand.
struct BigCase {
  const char *name;
  std::string head;  // written before the token
  char fill;         // the token's byte
  int status;
  const char *out;  // the expected report
};

TEST(EndToEndGenerated, TenMegabyteTokens) {
  const size_t kToken = size_t{10} << 20;
  const BigCase cases[] = {
      {"the whole file", "", 'x', 255, ""},
      {"the count, in digits", "", '9', 255, ""},
      {"a vertex name", "1\n", 'x', 255, ""},
      {"a vertex weight, in digits", "1\nA ", '7', 255, ""},
      {"an edge source name", "1\nA 1\n", 'x', 255, ""},
      {"an edge source name after a count of 0", "0\n", 'x', 255, ""},
      {"an edge target name", "1\nA 1\nA ", 'x', 255, ""},
      {"an edge weight, in digits", "1\nA 1\nA A ", '3', 255, ""},
      // Not an integer: the edge records end there.
      {"an edge weight, in letters", "1\nA 1\nA A ", 'x', 0,
       "Diameter: 0\n\nLength of maximum-weight simple path: 1\n\n"
       "A maximum-weight simple path: \n"},
  };
  char dir[] = "/tmp/graphreport-big-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/big.in";
  for (const BigCase &c : cases) {
    {
      std::string text = c.head;
      text.append(kToken, c.fill);
      FILE *f = fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(fwrite(text.data(), 1, text.size(), f), text.size());
      fclose(f);
    }
    Outcome r = runProgram({path});
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
  unlink(path.c_str());
  rmdir(dir);
}

// The whole report on random graphs and on small graphs of the path benchmark
// families is the one the literal searches give.
TEST(EndToEndReport, MatchesReferenceOnRandomGraphs) {
  std::mt19937 rng(2024);
  char name[] = "/tmp/graphreport-random-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  for (int round = 0; round < 150; round++) {
    const ref::Model m =
        round % 3 == 0
            ? ref::familyModel(rng, static_cast<ref::Family>(round / 3 % 5), 4 + round % 9)
            : ref::randomModel(rng);
    FILE *f = fopen(name, "w");
    ASSERT_NE(f, nullptr);
    fputs(m.text().c_str(), f);
    fclose(f);
    Outcome r = runProgram({name});
    EXPECT_EQ(r.status, 0) << m.text();
    EXPECT_EQ(r.out, ref::report(m)) << m.text();
    EXPECT_EQ(r.err, "");
  }
  unlink(name);
}

// Best paths as long as the graph, under a 256 KB stack that cannot be
// raised: the searches must not recurse once per vertex of the path, nor once
// per component along it. Every weight is 1 and the edges i -> i + 1 make the
// best path v0, v1, ..., the only one through every vertex.
TEST(EndToEndGenerated, PathLongerThanTheStackAllows) {
  struct Shape {
    const char *what;
    int V;
    int ring;  // vertices per strongly connected component, each a cycle
  };
  const Shape shapes[] = {
      {"one cycle of 6,000 vertices", 6000, 6000},
      {"2,000 cycles of 9 vertices, each linked to the next", 18000, 9},
  };
  auto name = [](int i) { return std::string(1, 'v').append(std::to_string(i)); };
  for (const Shape &shape : shapes) {
    const int V = shape.V;
    std::string text = std::to_string(V);
    text += '\n';
    for (int i = 0; i < V; i++)
      text += name(i) + " 1\n";
    std::string want = "Diameter: " + std::to_string(V - 1) +
                       "\n\nLength of maximum-weight simple path: " + std::to_string(2 * V - 1) +
                       "\n\nA maximum-weight simple path: \n";
    for (int i = 0; i < V; i++) {
      const int first = i - i % shape.ring;
      const int after = i + 1 - first == shape.ring ? first : i + 1;  // round its cycle
      text += name(i) + ' ' + name(after) + " 1\n";
      if (i + 1 < V && i + 1 - first == shape.ring)  // on to the next cycle
        text += name(i) + ' ' + name(i + 1) + " 1\n";
      if (i + 1 < V)
        want += '(' + name(i) + " - " + name(i + 1) + ") \n";
    }
    char path[] = "/tmp/graphreport-long-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    Outcome r = runProgram({path}, rlim_t{256} << 10);
    unlink(path);
    EXPECT_EQ(r.status, 0) << shape.what;
    EXPECT_TRUE(r.out == want) << shape.what << ": the report differs; " << r.out.size()
                               << " bytes written";
    EXPECT_EQ(r.err, "") << shape.what;
  }
}

}  // namespace
