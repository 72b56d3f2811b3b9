#pragma once
// The file that the write counter and the benchmark both map: how many write and
// writev calls went to a terminal, the bytes they carried, and where in those bytes each call
// ended, so the benchmark can split a transition's output into the frames the program wrote.
#include <atomic>

namespace vhq::bench {

struct WriteLog {
  // The ends are kept round a ring; a transition writes far fewer frames than this.
  static constexpr long Capacity = 4096;
  std::atomic<long> calls;
  std::atomic<long> bytes;
  std::atomic<long> ends[Capacity];  // by call number modulo Capacity: `bytes` after that call

  long EndOf(long call) const { return ends[call % Capacity].load(); }
};

}  // namespace vhq::bench
