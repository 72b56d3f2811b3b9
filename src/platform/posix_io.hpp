#pragma once
// Whole reads and writes on a file descriptor, the way every device of the machine needs them:
// interrupted calls are repeated, and short reads and writes go on until the end.
#include <string>
#include <string_view>

namespace vhq {

// Writes all of `data`; false with errno set when the other end refuses it. A write that makes
// no progress counts as a full disk (ENOSPC).
bool WriteAll(int fd, std::string_view data);

// Appends everything up to the end of the file to `content`; false with errno set on a failure.
// A file too large for memory throws std::bad_alloc or std::length_error.
bool ReadAll(int fd, std::string& content);

// The first line of `text` without its newline, taken off `text`.
std::string_view TakeLine(std::string_view& text);

// The whole of a small system file (/proc, /etc), or what could be read of it: empty when it
// cannot be opened.
std::string ReadWholeFile(const std::string& path);

}  // namespace vhq
