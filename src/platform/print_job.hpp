#pragma once
// A print job being built: code page 437 text lines by the same line rules as the screen, at a
// width of 80 columns, with CR LF line ends and form feeds. Handed to the Printer when done.
#include <string>
#include <string_view>

namespace vhq {

class PrintJob {
 public:
  static constexpr int Width = 80;

  // Text at the print position. A character in column 80 leaves the line due to end before the
  // next character, so a full line followed by a line end takes one line, not two.
  void Write(std::string_view cp437);
  // Text, then a line end.
  void WriteLine(std::string_view cp437 = {});
  // Blanks up to column `col`; to column `col` of the next line when the position has passed it.
  void TabTo(int col);
  // The form feed character (code 12). It takes no column: what follows it on the same line
  // (usually a line end) is not pushed onto another line.
  void FormFeed();

  // The column where the next character goes, counted from 1.
  int Column() const { return pendingWrap_ ? 1 : col_; }
  const std::string& Text() const { return text_; }

 private:
  void PutChar(char ch);
  void LineEnd();

  std::string text_;
  int col_ = 1;
  bool pendingWrap_ = false;
};

}  // namespace vhq
