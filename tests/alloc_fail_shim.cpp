// Preloaded into graphreport by the allocation-failure tests: makes chosen
// heap allocations fail, counting only those made after main has started.
//
//   GRAPHREPORT_FAIL_AT=N     the Nth counted allocation fails (0 or unset: none)
//   GRAPHREPORT_FAIL_MODE=from  every allocation from the Nth on fails as well
//   GRAPHREPORT_ALLOC_LOG=path  at exit, the number of counted allocations is
//                               written there in decimal, then one line per
//                               frame of the call stack of the first failed
//                               allocation, innermost first: "exe OFFSET"
//                               (hex, from graphreport's load address) for a
//                               frame in graphreport, "lib NAME" (the file's
//                               base name) for one in a shared library, the
//                               shim's own frames left out
//
// malloc, calloc and realloc are replaced here and forward to the next
// definition after this library (the C library's, or a sanitizer's when the
// program is built with one); operator new goes through them. operator new and delete
// are replaced too, so that under valgrind (which takes over the C++ library's
// operators itself) they still pass through the counting malloc.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <unwind.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

bool armed = false;         // main has started
unsigned long counted = 0;  // allocations seen since then
unsigned long failAt = 0;   // 0: never fail
bool failFrom = false;      // fail every allocation from failAt on
const char *logPath = nullptr;

unsigned long parse(const char *s) {
  unsigned long n = 0;
  if (s == nullptr)
    return 0;
  for (; *s >= '0' && *s <= '9'; s++)
    n = n * 10 + static_cast<unsigned long>(*s - '0');
  return n;
}

using MallocFn = void *(*)(size_t);
using CallocFn = void *(*)(size_t, size_t);
using ReallocFn = void *(*)(void *, size_t);
using FreeFn = void (*)(void *);
MallocFn nextMalloc = nullptr;
CallocFn nextCalloc = nullptr;
ReallocFn nextRealloc = nullptr;
FreeFn nextFree = nullptr;

// dlsym may itself allocate while the next definitions are being looked up;
// those few early blocks come from here and are never released.
alignas(std::max_align_t) char early[4096];
size_t earlyUsed = 0;
bool resolving = false;

void *earlyAlloc(size_t n) {
  n = (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  if (n > sizeof early - earlyUsed)
    return nullptr;
  void *p = early + earlyUsed;
  earlyUsed += n;
  return p;
}

bool isEarly(void *p) {
  return static_cast<char *>(p) >= early && static_cast<char *>(p) < early + sizeof early;
}

void resolve() {
  if (nextMalloc != nullptr || resolving)
    return;
  resolving = true;
  nextCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
  nextRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
  nextFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
  nextMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
  resolving = false;
}

// The call stack of the first failed allocation, for the log, walked by the
// unwinder of the C++ runtime (loaded with the shim, so nothing is loaded
// while a stack is walked, as the C library's backtrace would). One walk is
// made before main, so that whatever the unwinder sets up on first use is
// set up then; while a walk runs, allocations are not counted.
constexpr int kFrames = 64;
void *frames[kFrames];
int frameCount = 0;
bool tracing = false;

_Unwind_Reason_Code keepFrame(_Unwind_Context *context, void * /*unused*/) {
  if (frameCount == kFrames)
    return _URC_END_OF_STACK;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the unwinder gives addresses as integers
  frames[frameCount++] = reinterpret_cast<void *>(_Unwind_GetIP(context));
  return _URC_NO_REASON;
}

void recordStack() {
  tracing = true;
  frameCount = 0;
  _Unwind_Backtrace(keepFrame, nullptr);
  tracing = false;
}

// True when the allocation being made now must fail.
bool failNow() {
  if (!armed || tracing)
    return false;
  ++counted;
  if (failAt == 0)
    return false;
  if (counted == failAt)
    recordStack();
  return failFrom ? counted >= failAt : counted == failAt;
}

using MainFn = int (*)(int, char **, char **);
MainFn realMain = nullptr;

// Appends `n` in base `base` to out[len..].
void putNumber(char *out, int &len, unsigned long n, unsigned base) {
  char buf[32];
  int k = 0;
  do {
    buf[k++] = "0123456789abcdef"[n % base];
    n /= base;
  } while (n != 0);
  while (k > 0)
    out[len++] = buf[--k];
}

void putText(int fd, const char *s) {
  size_t n = 0;
  while (s[n] != '\0')
    n++;
  ssize_t ignored = write(fd, s, n);
  (void)ignored;
}

// One line per frame of the recorded stack outside the shim.
void writeStack(int fd) {
  Dl_info self{}, exe{};
  if (dladdr(reinterpret_cast<void *>(&writeStack), &self) == 0 ||
      dladdr(reinterpret_cast<void *>(realMain), &exe) == 0)
    return;
  for (int i = 0; i < frameCount; i++) {
    // A return address may lie just past its function's end: look up the
    // call instruction before it.
    const char *at = static_cast<const char *>(frames[i]) - 1;
    Dl_info info{};
    if (dladdr(at, &info) == 0 || info.dli_fbase == self.dli_fbase)
      continue;
    if (info.dli_fbase == exe.dli_fbase) {
      char line[48] = "exe ";
      int len = 4;
      putNumber(line, len,
                static_cast<unsigned long>(at - static_cast<const char *>(info.dli_fbase)), 16);
      line[len++] = '\n';
      line[len] = '\0';
      putText(fd, line);
    } else {
      const char *base = info.dli_fname == nullptr ? "?" : info.dli_fname;
      for (const char *p = base; *p != '\0'; p++)
        if (*p == '/')
          base = p + 1;
      putText(fd, "lib ");
      putText(fd, base);
      putText(fd, "\n");
    }
  }
}

// Written without the heap: it runs while the process is ending.
void writeCount() {
  if (logPath == nullptr)
    return;
  char out[32];
  int len = 0;
  putNumber(out, len, counted, 10);
  out[len++] = '\n';
  int fd = open(logPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0)
    return;
  ssize_t ignored = write(fd, out, static_cast<size_t>(len));
  (void)ignored;
  writeStack(fd);
  close(fd);
}

__attribute__((destructor)) void report() {
  writeCount();
}

// Only graphreport itself is counted, not a launcher (valgrind, a shell)
// that inherits the preload on its way to starting it.
bool isGraphreport(const char *path) {
  const char *base = path;
  for (const char *p = path; *p != '\0'; p++)
    if (*p == '/')
      base = p + 1;
  const char name[] = "graphreport";
  for (size_t i = 0; i < sizeof name; i++)
    if (base[i] != name[i])
      return false;
  return true;
}

int countingMain(int argc, char **argv, char **envp) {
  if (argc < 1 || !isGraphreport(argv[0]))
    return realMain(argc, argv, envp);
  failAt = parse(std::getenv("GRAPHREPORT_FAIL_AT"));
  const char *mode = std::getenv("GRAPHREPORT_FAIL_MODE");
  failFrom = mode != nullptr && mode[0] == 'f';
  logPath = std::getenv("GRAPHREPORT_ALLOC_LOG");
  recordStack();
  armed = true;
  return realMain(argc, argv, envp);
}

}  // namespace

extern "C" {

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming,readability-named-parameter,readability-inconsistent-declaration-parameter-name)
void *malloc(size_t n) {
  resolve();
  if (nextMalloc == nullptr)
    return earlyAlloc(n);
  return failNow() ? nullptr : nextMalloc(n);
}

void *calloc(size_t n, size_t size) {
  resolve();
  if (nextCalloc == nullptr)
    return size != 0 && n > sizeof early / size ? nullptr : earlyAlloc(n * size);
  return failNow() ? nullptr : nextCalloc(n, size);
}

void *realloc(void *p, size_t n) {
  resolve();
  if (isEarly(p))
    return nullptr;  // never happens: the early blocks belong to dlsym
  return failNow() ? nullptr : nextRealloc(p, n);
}

// The early blocks must not reach the real free.
void free(void *p) {
  if (p == nullptr || isEarly(p))
    return;
  resolve();
  if (nextFree != nullptr)
    nextFree(p);
}

// The C library's and the C++ runtime's own names and signatures, as they
// must be to take their place.

// Arms the counter just before main runs, so that the dynamic loader's and the
// runtime's start-up allocations are never failed.
int __libc_start_main(MainFn main, int argc, char **argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void *stack_end) {
  using StartFn = int (*)(MainFn, int, char **, void (*)(), void (*)(), void (*)(), void *);
  auto start = reinterpret_cast<StartFn>(dlsym(RTLD_NEXT, "__libc_start_main"));
  realMain = main;
  return start(countingMain, argc, argv, init, fini, rtld_fini, stack_end);
}
}

void *operator new(size_t n) {
  void *p = malloc(n == 0 ? 1 : n);
  if (p == nullptr)
    throw std::bad_alloc();
  return p;
}
void *operator new[](size_t n) {
  return operator new(n);
}
void *operator new(size_t n, const std::nothrow_t &) noexcept {
  return malloc(n == 0 ? 1 : n);
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept {
  return malloc(n == 0 ? 1 : n);
}
void operator delete(void *p) noexcept {
  free(p);
}
void operator delete[](void *p) noexcept {
  free(p);
}
void operator delete(void *p, size_t) noexcept {
  free(p);
}
void operator delete[](void *p, size_t) noexcept {
  free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  free(p);
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming,readability-named-parameter,readability-inconsistent-declaration-parameter-name)
