/*
 * Loops around read and write until a whole buffer has moved, repeating calls that a signal
 * interrupted, with line splitting and a best-effort whole-file read built on top of them.
 */
#include "platform/posix_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vhq {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write of 0 bytes for a nonempty buffer would otherwise loop forever.
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool ReadAll(int fd, std::string& content) {
  // Straight into the string, which grows as needed: no buffer beside it.
  size_t used = content.size();
  for (;;) {
    // The string doubles once it is full, with 4096 as the smallest step: from empty it becomes
    // 4096, then 8192, then 16384.
    if (used == content.size()) content.resize(used + std::max<size_t>(4096, used));
    const ssize_t got = ::read(fd, content.data() + used, content.size() - used);
    if (got < 0 && errno == EINTR) continue;
    // At end of file or on an error, the unread tail is cut off.
    if (got <= 0) {
      content.resize(used);
      return got == 0;
    }
    used += static_cast<size_t>(got);
  }
}

std::string_view TakeLine(std::string_view& text) {
  // Without a newline, find gives npos and min turns it into the length, so the rest is the line
  // and `text` becomes empty.
  const size_t end = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

std::string ReadWholeFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  // A read failure is ignored, which keeps the part already read.
  ReadAll(fd, text);
  ::close(fd);
  return text;
}

}  // namespace vhq
