// Preloaded into a program under measurement: counts its write and writev calls to a terminal,
// the bytes they carry and where each call ended, in a file that the benchmark maps too (its
// name in QUOTARY_BENCH_WRITES), so the benchmark reads the figures between two frames.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>

#include "write_log.hpp"

namespace {

using Counters = vhq::bench::WriteLog;

Counters* Shared() {
  static Counters* counters = [] {
    const char* path = std::getenv("QUOTARY_BENCH_WRITES");
    if (!path) return static_cast<Counters*>(nullptr);
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return static_cast<Counters*>(nullptr);
    void* memory = ::mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return memory == MAP_FAILED ? nullptr : static_cast<Counters*>(memory);
  }();
  return counters;
}

void Count(int fd, ssize_t written) {
  if (written < 0 || !::isatty(fd)) return;
  if (Counters* counters = Shared()) {
    // The end is stored before the call is counted, so a reader that sees the call sees its end.
    const long call = counters->calls.load();
    const long end = counters->bytes.fetch_add(written) + written;
    counters->ends[call % Counters::Capacity].store(end);
    counters->calls.store(call + 1);
  }
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t written = next(fd, buffer, size);
  Count(fd, written);
  return written;
}

extern "C" ssize_t writev(int fd, const iovec* vectors, int count) {
  static const auto next = Next<ssize_t (*)(int, const iovec*, int)>("writev");
  const ssize_t written = next(fd, vectors, count);
  Count(fd, written);
  return written;
}
