/*
 * Builds printable text one character at a time; a full 80-column line holds its wrap pending, so
 * the wrap is only taken if another character follows it.
 */
#include "platform/print_job.hpp"

#include <algorithm>

namespace vhq {

void PrintJob::LineEnd() {
  text_ += "\r\n";
  col_ = 1;
  pendingWrap_ = false;
}

void PrintJob::PutChar(char ch) {
  if (pendingWrap_) LineEnd();
  text_ += ch;
  if (col_ == Width) {
    pendingWrap_ = true;
  } else {
    ++col_;
  }
}

void PrintJob::Write(std::string_view cp437) {
  for (char ch : cp437) PutChar(ch);
}

void PrintJob::WriteLine(std::string_view cp437) {
  Write(cp437);
  LineEnd();
}

void PrintJob::TabTo(int col) {
  col = std::clamp(col, 1, Width);
  // Already past `col`: the blanks go on the next line.
  if (Column() > col) LineEnd();
  while (Column() < col) PutChar(' ');
}

void PrintJob::FormFeed() { text_ += '\f'; }

}  // namespace vhq
