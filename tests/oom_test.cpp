// Exhausted memory at every allocation: runs graphreport with the allocation
// failure shim preloaded, failing the Nth heap allocation after main starts
// (mode "once") or every allocation from the Nth on (mode "from"), for every N
// until a run completes without reaching N. Every run must end in one of
// three ways: status 255 with a prefix of the correct report; status 1 with a
// prefix of it followed by the name index's message; status 0 with all of it.
// Never a signal, never a word on standard error.
//
// GRAPHREPORT_OOM_WRAPPER (optional) is a command prefix for every run, such
// as a valgrind invocation; GRAPHREPORT_OOM_STRIDE (optional, default 1)
// tries only every Nth value of N, for slow wrappers.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

const std::string kOomLine = "Errore di allocazione di memoria\n";

struct Outcome {
  bool signaled = false;
  int status = -1;
  std::string out;
  std::string err;
  bool counted = false;  // the shim wrote its count, so the process ran its exit handlers
  unsigned long allocations = 0;
};

std::vector<std::string> words(const char *s) {
  std::vector<std::string> w;
  std::istringstream in(s == nullptr ? "" : s);
  for (std::string x; in >> x;)
    w.push_back(x);
  return w;
}

std::string tempName(const char *what) {
  std::string name = std::string("/tmp/graphreport-oom-") + what + "-XXXXXX";
  int fd = mkstemp(name.data());
  close(fd);
  return name;
}

// Runs graphreport on `input`, failing allocation `failAt` (0: none) in
// `mode`, with stdout and stderr captured in files.
Outcome runFailing(const std::string &input, unsigned long failAt, const std::string &mode) {
  const std::string outName = tempName("out"), errName = tempName("err"), logName = tempName("log");
  std::vector<std::string> env;
  // In a sanitizer build the shim comes before the sanitizer's runtime.
  std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
  for (char **e = environ; *e != nullptr; e++) {
    const std::string var = *e;
    if (var.rfind("ASAN_OPTIONS=", 0) == 0) {
      asan += ':';
      asan += var.substr(13);
    } else {
      env.push_back(var);
    }
  }
  env.push_back(asan);
  env.push_back(std::string("LD_PRELOAD=") + ALLOC_FAIL_SHIM);
  env.push_back("GRAPHREPORT_FAIL_AT=" + std::to_string(failAt));
  env.push_back("GRAPHREPORT_FAIL_MODE=" + mode);
  env.push_back("GRAPHREPORT_ALLOC_LOG=" + logName);
  std::vector<std::string> args = words(std::getenv("GRAPHREPORT_OOM_WRAPPER"));
  args.emplace_back(GRAPHREPORT_BIN);
  args.push_back(input);

  std::vector<char *> argv, envp;
  for (std::string &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string &e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outName.c_str(), O_WRONLY | O_TRUNC);
    int err = open(errName.c_str(), O_WRONLY | O_TRUNC);
    dup2(out, 1);
    dup2(err, 2);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  Outcome r;
  r.signaled = WIFSIGNALED(wstatus);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = readFile(outName);
  r.err = readFile(errName);
  const std::string log = readFile(logName);
  r.counted = !log.empty();
  r.allocations = std::strtoul(log.c_str(), nullptr, 10);
  unlink(outName.c_str());
  unlink(errName.c_str());
  unlink(logName.c_str());
  return r;
}

bool isPrefix(const std::string &p, const std::string &s) {
  return s.compare(0, p.size(), p) == 0;
}

struct Sweep {
  const char *fixture;
  const char *mode;  // "once" or "from"
};

// NOLINTNEXTLINE(readability-identifier-naming): the name GoogleTest looks for
void PrintTo(const Sweep &s, std::ostream *os) {
  *os << s.fixture << "/" << s.mode;
}

class AllocationFailure : public testing::TestWithParam<Sweep> {};

TEST_P(AllocationFailure, EveryRunEndsAsSpecified) {
  const Sweep &s = GetParam();
  const std::string input = std::string(FIXTURES_DIR) + "/" + s.fixture + ".in";
  const std::string expected = readFile(std::string(FIXTURES_DIR) + "/" + s.fixture + ".out");
  unsigned long stride = std::strtoul(
      std::getenv("GRAPHREPORT_OOM_STRIDE") ? std::getenv("GRAPHREPORT_OOM_STRIDE") : "1", nullptr,
      10);
  if (stride == 0)
    stride = 1;

  const Outcome clean = runFailing(input, 0, s.mode);
  ASSERT_FALSE(clean.signaled) << clean.err;
  ASSERT_TRUE(clean.counted);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_EQ(clean.out, expected);
  ASSERT_EQ(clean.err, "");
  ASSERT_GT(clean.allocations, 0u) << "the shim counted nothing: is it preloaded?";

  unsigned long tried = 0, failed255 = 0, failed1 = 0, completed = 0;
  for (unsigned long n = 1;; n += stride) {
    const Outcome r = runFailing(input, n, s.mode);
    SCOPED_TRACE("allocation " + std::to_string(n) + " failing, mode " + s.mode);
    ASSERT_FALSE(r.signaled) << r.err;
    ASSERT_TRUE(r.counted) << "the process ended without running its exit handlers";
    ASSERT_EQ(r.err, "");
    if (r.allocations < n)
      break;  // the run never reached allocation n
    tried++;
    if (r.status == 255) {
      failed255++;
      EXPECT_TRUE(isPrefix(r.out, expected)) << r.out;
    } else if (r.status == 1) {
      failed1++;
      ASSERT_GE(r.out.size(), kOomLine.size()) << r.out;
      const std::string head = r.out.substr(0, r.out.size() - kOomLine.size());
      EXPECT_EQ(r.out.substr(head.size()), kOomLine);
      EXPECT_TRUE(isPrefix(head, expected)) << r.out;
    } else {
      EXPECT_EQ(r.status, 0);
      completed++;
      EXPECT_EQ(r.out, expected);
    }
  }
  EXPECT_GT(tried, 0u);
  std::cout << s.fixture << " mode " << s.mode << ": " << clean.allocations
            << " allocations in a clean run; failed " << tried << " of them: " << failed255
            << " ended with status 255, " << failed1 << " with status 1, " << completed
            << " completed\n";
}

const Sweep kSweeps[] = {
    {"worked", "once"},
    {"worked", "from"},
    {"duplicates_and_drops", "once"},
    {"duplicates_and_drops", "from"},
    {"deep_paths", "once"},
    {"deep_paths", "from"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, AllocationFailure, testing::ValuesIn(kSweeps),
                         [](const testing::TestParamInfo<Sweep> &info) {
                           return std::string(info.param.fixture) + "_" + info.param.mode;
                         });

}  // namespace
