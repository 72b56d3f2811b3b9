// `bench_write_counter PROGRAM ARGS...` runs a program under measurement under a syscall
// tracer that counts its write calls to a terminal, the bytes they carry and where each call
// ended, in a file that the benchmark maps too (its name in QUOTARY_BENCH_WRITES), so the
// benchmark reads the figures between two frames. The calls are seen in the kernel, so a static
// program is counted as well as a dynamic one.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

#include "support/syscall_tracer.hpp"
#include "write_log.hpp"

namespace {

using vhq::bench::WriteLog;
using vhq::testing::SyscallStop;

WriteLog* MapWriteLog() {
  const char* path = std::getenv("QUOTARY_BENCH_WRITES");
  if (!path) return nullptr;
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  void* memory = ::mmap(nullptr, sizeof(WriteLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  return memory == MAP_FAILED ? nullptr : static_cast<WriteLog*>(memory);
}

bool IsWrite(long number) {
  return number == SYS_write || number == SYS_writev || number == SYS_pwrite64 || number == SYS_pwritev ||
         number == SYS_pwritev2;
}

class WriteCounter final : public vhq::testing::SyscallObserver {
 public:
  void Entered(SyscallStop&) override {}

  // Counted once the call has returned, as the bytes are in the terminal by then.
  void Exited(SyscallStop& call, long written) override {
    if (!log_ || written < 0 || !IsWrite(call.Number())) return;
    if (!vhq::testing::IsTerminal(call.Pid(), static_cast<int>(call.Argument(0)))) return;
    // The end is stored before the call is counted, so a reader that sees the call sees its end.
    const long number = log_->calls.load();
    const long end = log_->bytes.fetch_add(written) + written;
    log_->ends[number % WriteLog::Capacity].store(end);
    log_->calls.store(number + 1);
  }

 private:
  WriteLog* log_ = MapWriteLog();
};

}  // namespace

int main(int argc, char** argv) {
  WriteCounter counter;
  return vhq::testing::TracerMain(argc, argv, counter);
}
