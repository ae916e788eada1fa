// Exhausted memory at every allocation: runs graphreport with the allocation
// failure shim preloaded, failing the Nth heap allocation after main starts
// (mode "once") or every allocation from the Nth on (mode "from"), for every N
// until a run completes without reaching N. The shim logs the call stack of
// the failed allocation, and the program's symbol table tells whose it was:
// - the name index's (a frame in BST.cpp or a BST operation): status 1 with
//   a prefix of the correct report followed by the index's message;
// - the C library's own (its stdio buffers and streams, none of it on the
//   name index's behalf), which the program may do without: status 255 with
//   a prefix of the report, status 1 as above, or status 0 with all of it;
// - any other (the graph, the queue, the driver): status 255 with a prefix of
//   the report and nothing else, or status 0 with all of it where the code
//   does without (the standard library's own fallbacks inlined into the
//   program, such as std::stable_sort without its buffer or shrink_to_fit
//   without a new block, look from the stack like the program's), never the
//   name index's ending.
// Never a signal, never a word on standard error.
//
// GRAPHREPORT_OOM_WRAPPER (optional) is a command prefix for every run, such
// as a valgrind invocation; GRAPHREPORT_OOM_STRIDE (optional, default 1)
// tries only every Nth value of N, for slow wrappers.
#include <elf.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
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
  std::vector<std::string> stack;  // the failed allocation's frames, as the shim logs them
};

// A function of graphreport's symbol table, with the source file that
// defines it when it is local to one.
struct Function {
  uint64_t lo, hi;
  std::string name, file;
};

struct Symbols {
  uint64_t base = 0;  // address of the lowest segment, from which the shim's offsets count
  std::vector<Function> functions;
};

// Reads the function symbols of the 64-bit ELF file at `path`.
Symbols symbolsOf(const std::string &path) {
  const std::string image = readFile(path);
  Symbols s;
  Elf64_Ehdr eh{};
  if (image.size() < sizeof eh || image.compare(0, SELFMAG, ELFMAG) != 0 ||
      image[EI_CLASS] != ELFCLASS64)
    return s;
  std::memcpy(&eh, image.data(), sizeof eh);
  auto at = [&](uint64_t offset, auto &out) {
    if (offset + sizeof out <= image.size())
      std::memcpy(&out, image.data() + offset, sizeof out);
  };
  bool seen = false;
  for (unsigned i = 0; i < eh.e_phnum; i++) {
    Elf64_Phdr ph{};
    at(eh.e_phoff + uint64_t{i} * eh.e_phentsize, ph);
    if (ph.p_type == PT_LOAD && (!seen || ph.p_vaddr - ph.p_offset < s.base)) {
      s.base = ph.p_vaddr - ph.p_offset;
      seen = true;
    }
  }
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  for (unsigned i = 0; i < eh.e_shnum; i++)
    at(eh.e_shoff + uint64_t{i} * eh.e_shentsize, sections[i]);
  for (const Elf64_Shdr &sh : sections) {
    if (sh.sh_type != SHT_SYMTAB || sh.sh_link >= sections.size())
      continue;
    const Elf64_Shdr &names = sections[sh.sh_link];
    auto name = [&](uint32_t k) {
      const uint64_t offset = names.sh_offset + k;
      return offset < image.size() ? std::string(image.c_str() + offset) : std::string();
    };
    std::string file;  // local symbols follow the FILE symbol of their source
    for (uint64_t off = sh.sh_offset; off + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size;
         off += sizeof(Elf64_Sym)) {
      Elf64_Sym sym{};
      at(off, sym);
      const unsigned type = ELF64_ST_TYPE(sym.st_info);
      if (type == STT_FILE)
        file = name(sym.st_name);
      else if (type == STT_FUNC && sym.st_size > 0)
        s.functions.push_back({sym.st_value, sym.st_value + sym.st_size, name(sym.st_name),
                               ELF64_ST_BIND(sym.st_info) == STB_LOCAL ? file : ""});
    }
  }
  return s;
}

// Whose allocation failed, from its logged stack.
enum class Owner { kNameIndex, kCLibrary, kProgram };

const char *ownerName(Owner o) {
  return o == Owner::kNameIndex ? "name index" : o == Owner::kCLibrary ? "C library" : "program";
}

// The name index's when any frame is in BST.cpp or in a BST operation (its
// mangled name begins _Z<length>BST); else the C library's when the innermost
// frame is there; else the program's.
Owner ownerOf(const std::vector<std::string> &stack, const Symbols &symbols) {
  for (const std::string &line : stack) {
    if (line.rfind("exe ", 0) != 0)
      continue;
    const uint64_t address = symbols.base + std::strtoull(line.c_str() + 4, nullptr, 16);
    for (const Function &f : symbols.functions) {
      if (address < f.lo || address >= f.hi)
        continue;
      size_t k = 2;
      while (k < f.name.size() && f.name[k] >= '0' && f.name[k] <= '9')
        k++;
      if (f.file == "BST.cpp" ||
          (f.name.rfind("_Z", 0) == 0 && k > 2 && f.name.compare(k, 3, "BST") == 0))
        return Owner::kNameIndex;
    }
  }
  if (!stack.empty() && stack.front().rfind("lib libc.so", 0) == 0)
    return Owner::kCLibrary;
  return Owner::kProgram;
}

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
  std::istringstream lines(log);
  std::string line;
  std::getline(lines, line);  // the count
  while (std::getline(lines, line))
    r.stack.push_back(line);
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

  const Symbols symbols = symbolsOf(GRAPHREPORT_BIN);
  ASSERT_FALSE(symbols.functions.empty()) << GRAPHREPORT_BIN << " has no symbol table";

  unsigned long tried = 0, failed255 = 0, failed1 = 0, completed = 0;
  unsigned long byOwner[3] = {0, 0, 0};
  unsigned long programCompleted = 0;
  for (unsigned long n = 1;; n += stride) {
    const Outcome r = runFailing(input, n, s.mode);
    SCOPED_TRACE("allocation " + std::to_string(n) + " failing, mode " + s.mode);
    ASSERT_FALSE(r.signaled) << r.err;
    ASSERT_TRUE(r.counted) << "the process ended without running its exit handlers";
    ASSERT_EQ(r.err, "");
    if (r.allocations < n)
      break;  // the run never reached allocation n
    tried++;
    ASSERT_FALSE(r.stack.empty()) << "the shim logged no stack for the failed allocation";
    const Owner owner = ownerOf(r.stack, symbols);
    byOwner[static_cast<int>(owner)]++;
    SCOPED_TRACE(std::string("an allocation of the ") + ownerName(owner));
    const bool indexMessage =
        r.out.size() >= kOomLine.size() &&
        r.out.compare(r.out.size() - kOomLine.size(), kOomLine.size(), kOomLine) == 0;
    const std::string head = indexMessage ? r.out.substr(0, r.out.size() - kOomLine.size()) : r.out;
    if (r.status == 255)
      failed255++;
    else if (r.status == 1)
      failed1++;
    else if (r.status == 0)
      completed++;
    switch (owner) {
      case Owner::kNameIndex:
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(indexMessage) << r.out;
        EXPECT_TRUE(isPrefix(head, expected)) << r.out;
        break;
      case Owner::kProgram:
        if (r.status == 0) {
          programCompleted++;
          EXPECT_EQ(r.out, expected);
        } else {
          EXPECT_EQ(r.status, 255) << r.out;
          EXPECT_TRUE(isPrefix(r.out, expected)) << r.out;
        }
        break;
      case Owner::kCLibrary:
        if (r.status == 255) {
          EXPECT_TRUE(isPrefix(r.out, expected)) << r.out;
        } else if (r.status == 1) {
          EXPECT_TRUE(indexMessage) << r.out;
          EXPECT_TRUE(isPrefix(head, expected)) << r.out;
        } else {
          EXPECT_EQ(r.status, 0);
          EXPECT_EQ(r.out, expected);
        }
        break;
    }
  }
  EXPECT_GT(tried, 0u);
  // Every fixture inserts names, so a full sweep meets allocations of the
  // name index and of the program; if not, the stacks or the symbols are not
  // being read.
  if (stride == 1) {
    EXPECT_GT(byOwner[static_cast<int>(Owner::kNameIndex)], 0u);
    EXPECT_GT(byOwner[static_cast<int>(Owner::kProgram)], 0u);
  }
  std::cout << s.fixture << " mode " << s.mode << ": " << clean.allocations
            << " allocations in a clean run; failed " << tried << " of them ("
            << byOwner[static_cast<int>(Owner::kNameIndex)] << " of the name index, "
            << byOwner[static_cast<int>(Owner::kCLibrary)] << " of the C library, "
            << byOwner[static_cast<int>(Owner::kProgram)] << " of the program, " << programCompleted
            << " of them done without): " << failed255 << " ended with status 255, " << failed1
            << " with status 1, " << completed << " completed\n";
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
