/*
 * Turns a stream of bytes into screen state through a small parser. Feed hands each byte to Byte,
 * which either advances an escape-sequence state machine or, in the ground state, decodes UTF-8
 * and passes characters to Print and controls to Control. Finished sequences go to EscapeFinal or
 * CsiFinal, which move the cursor, erase, scroll inside the region top_..bottom_, switch modes or
 * change the pen through Sgr. All edits land in screen_.cells, a row-major vector, and MoveTo
 * clamps the cursor while pendingWrap_ defers the wrap after the last column. Whatever is not
 * handled goes through Unrecognised, which counts it and keeps escaped samples.
 */
#include "support/terminal_emulator.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace vhq::testing {

namespace {

// U+FFFD, printed in place of a malformed or cut-off UTF-8 sequence.
constexpr char32_t Replacement = 0xFFFD;

// The DEC special graphics set, for a program that draws its lines through ESC ( 0.
char32_t LineDrawing(char32_t ch) {
  switch (ch) {
    case U'`':
      return U'◆';
    case U'a':
      return U'▒';
    case U'f':
      return U'°';
    case U'g':
      return U'±';
    case U'j':
      return U'┘';
    case U'k':
      return U'┐';
    case U'l':
      return U'┌';
    case U'm':
      return U'└';
    case U'n':
      return U'┼';
    case U'q':
      return U'─';
    case U't':
      return U'├';
    case U'u':
      return U'┤';
    case U'v':
      return U'┴';
    case U'w':
      return U'┬';
    case U'x':
      return U'│';
    case U'~':
      return U'·';
    // Characters with no entry here print unchanged.
    default:
      return ch;
  }
}

// Colours as seen: -2 stands for the default foreground, -1 for the default background.
std::pair<int, int> ShownColours(const EmulatedPen& pen) {
  // A negative colour means the default, and the two defaults get distinct values so that
  // reversing a default pen still differs from the plain one: the default pen gives {-2,-1},
  // reversed {-1,-2}.
  const int fg = pen.fg < 0 ? -2 : pen.fg;
  const int bg = pen.bg < 0 ? -1 : pen.bg;
  return pen.reverse ? std::pair{bg, fg} : std::pair{fg, bg};
}

std::vector<std::vector<int>> SplitParameters(std::string_view text) {
  // Starts with one group holding -1, so an empty string yields {{-1}} and params_[0] always
  // exists; -1 marks a parameter with no digits. Example: "1;;38:5:9" gives {{1},{-1},{38,5,9}}.
  std::vector<std::vector<int>> groups(1, std::vector<int>(1, -1));
  for (char c : text) {
    if (c == ';') {
      groups.emplace_back(1, -1);
    } else if (c == ':') {
      groups.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& value = groups.back().back();
      // Digits build a decimal value, the -1 placeholder counting as 0, capped at 2^20 so a long
      // run of digits cannot overflow int; any other byte is ignored.
      value = std::min((value < 0 ? 0 : value) * 10 + (c - '0'), 1 << 20);
    }
  }
  return groups;
}

// Makes samples readable in test output: ESC becomes \e, other C0 controls and DEL become \x and
// two hex digits (0x07 gives \x07), and bytes from 0x80 up pass unchanged.
std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == 0x1B) {
      out += "\\e";
    } else if (c < 0x20 || c == 0x7F) {
      static constexpr char Hex[] = "0123456789abcdef";
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// Characters and shown backgrounds must match; for a space the foreground and attributes are
// ignored, since nothing is drawn with them.
bool LookAlike(const EmulatedCell& a, const EmulatedCell& b) {
  if (a.ch != b.ch) return false;
  const auto [aFg, aBg] = ShownColours(a.pen);
  const auto [bFg, bBg] = ShownColours(b.pen);
  if (aBg != bBg) return false;
  if (a.ch == U' ') return true;
  return aFg == bFg && a.pen.bold == b.pen.bold && a.pen.dim == b.pen.dim && a.pen.blink == b.pen.blink;
}

std::string EmulatedScreen::RowText(int row) const {
  std::string out;
  // Each cell is appended as UTF-8, so a row holding non-ASCII characters is longer in bytes than
  // in columns.
  for (int column = 0; column < columns; ++column) AppendUtf8(out, At(row, column).ch);
  return out;
}

TerminalEmulator::TerminalEmulator(int columns, int rows) {
  screen_.columns = columns;
  screen_.rows = rows;
  // Every cell starts blank with the default pen, and the scroll region starts as the whole
  // screen, top_ 0 and bottom_ rows - 1.
  screen_.cells.assign(static_cast<size_t>(columns * rows), EmulatedCell{});
  bottom_ = rows - 1;
}

bool TerminalEmulator::Shows(std::string_view text) const {
  for (int row = 0; row < screen_.rows; ++row) {
    // Each row is searched on its own, so text broken across a line wrap is not found.
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

void TerminalEmulator::Feed(std::string_view bytes) {
  for (char c : bytes) Byte(static_cast<unsigned char>(c));
}

void TerminalEmulator::Unrecognised(std::string_view what) {
  ++unknown_;
  // Every unrecognised item is counted, but only the first 20 are kept as samples.
  if (unknownSamples_.size() < 20) unknownSamples_.push_back(Escaped(what));
}

void TerminalEmulator::Byte(unsigned char byte) {
  // Outside the ground state each byte feeds the sequence being read and returns; only Ground
  // falls through to the UTF-8 decoding below.
  switch (state_) {
    case State::Ground:
      break;
    case State::Escape:
      // Bytes 0x20-0x2F are intermediates, kept in sequence_ for EscapeFinal, such as the '(' of
      // ESC ( 0.
      if (byte >= 0x20 && byte <= 0x2F) {
        sequence_ += static_cast<char>(byte);
        state_ = State::EscapeIntermediate;
      } else if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == ']') {
        state_ = State::Osc;
      } else if (byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
        state_ = State::String;
      } else {
        state_ = State::Ground;
        EscapeFinal(byte);
      }
      return;
    case State::EscapeIntermediate:
      if (byte >= 0x20 && byte <= 0x2F) {
        sequence_ += static_cast<char>(byte);
      } else {
        state_ = State::Ground;
        EscapeFinal(byte);
      }
      return;
    case State::Csi:
      // A final byte 0x40-0x7E ends the CSI, and bytes 0x20-0x3F accumulate; an ESC abandons the
      // sequence, counts it as unrecognised and starts a new escape.
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        CsiFinal(byte);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        sequence_ += static_cast<char>(byte);
      } else if (byte == 0x1B) {
        Unrecognised("\x1b[" + sequence_);
        sequence_.clear();
        state_ = State::Escape;
      } else {
        Control(byte);  // a control inside a sequence acts at once, as in xterm
      }
      return;
    case State::Osc:
      // OSC text, such as a window title, is dropped; it ends at BEL or at ESC \.
      if (byte == 0x07) state_ = State::Ground;
      if (byte == 0x1B) state_ = State::OscEscape;
      return;
    case State::OscEscape:
      // After ESC any byte but a backslash returns to the OSC, so the ESC is taken as part of its
      // text.
      state_ = byte == '\\' ? State::Ground : State::Osc;
      return;
    case State::String:
      if (byte == 0x1B) state_ = State::StringEscape;
      return;
    case State::StringEscape:
      state_ = byte == '\\' ? State::Ground : State::String;
      return;
  }

  // A multi-byte character in progress: each continuation byte adds six bits, so E2 94 80 builds
  // 0x2 then 0x94 then 0x2500. A byte that is not a continuation prints U+FFFD for the broken
  // character and is then handled afresh below.
  if (continuationBytes_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--continuationBytes_ == 0) Print(codePoint_);
      return;
    }
    continuationBytes_ = 0;
    Print(Replacement);
  }
  if (byte < 0x20 || byte == 0x7F) {
    Control(byte);
  } else if (byte < 0x80) {
    Print(byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    codePoint_ = byte & 0x1F;
    continuationBytes_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    codePoint_ = byte & 0x0F;
    continuationBytes_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    codePoint_ = byte & 0x07;
    continuationBytes_ = 3;
  } else {
    Print(Replacement);
  }
}

void TerminalEmulator::Control(unsigned char byte) {
  switch (byte) {
    // ESC discards any collected bytes and starts a fresh escape sequence.
    case 0x1B:
      sequence_.clear();
      state_ = State::Escape;
      break;
    case 0x07:  // bell
    case 0x00:
      break;
    case 0x08:
      pendingWrap_ = false;
      if (screen_.cursorColumn > 0) --screen_.cursorColumn;
      break;
    case 0x09:
      pendingWrap_ = false;
      // Tab stops fall every eight columns and never past the last column: from column 5 the
      // cursor goes to 8, from column 78 of 80 to 79.
      screen_.cursorColumn = std::min((screen_.cursorColumn / 8 + 1) * 8, screen_.columns - 1);
      break;
    case 0x0A:
    // VT and FF act as line feeds; the column is kept, so a CR is needed to return to column 0.
    case 0x0B:
    case 0x0C:
      LineFeed();
      break;
    case 0x0D:
      pendingWrap_ = false;
      screen_.cursorColumn = 0;
      break;
    case 0x0E:
    // Both shift bytes turn line drawing off; only ESC ( 0 turns it on.
    case 0x0F:
      lineDrawing_ = false;
      break;
    default:
      Unrecognised(std::string(1, static_cast<char>(byte)));
  }
}

void TerminalEmulator::EscapeFinal(unsigned char byte) {
  const std::string intermediates = sequence_;
  sequence_.clear();
  if (!intermediates.empty()) {
    // Character sets: only G0's choice between ASCII and line drawing shows.
    if (intermediates == "(" && (byte == 'B' || byte == '0')) {
      lineDrawing_ = byte == '0';
      return;
    }
    // Designations of G1 to G3 are accepted and ignored.
    if (intermediates.size() == 1 && std::string_view(")*+").find(intermediates[0]) != std::string_view::npos) return;
    Unrecognised("\x1b" + intermediates + static_cast<char>(byte));
    return;
  }
  switch (byte) {
    case '7':
      // ESC 7 saves cursor and pen; ESC 8 restores both, through MoveTo, so the position is
      // clamped and a pending wrap dropped.
      saved_ = {screen_.cursorRow, screen_.cursorColumn, screen_.pen};
      break;
    case '8':
      MoveTo(saved_.row, saved_.column);
      screen_.pen = saved_.pen;
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      LineFeed();
      screen_.cursorColumn = 0;
      break;
    case 'M':
      ReverseIndex();
      break;
    case '=':  // keypad modes change only what the keys send
    case '>':
    case '\\':
      break;
    case 'c': {  // a full reset keeps only the count of what was not understood
      const int unknown = unknown_;
      auto samples = std::move(unknownSamples_);
      *this = TerminalEmulator(screen_.columns, screen_.rows);
      unknown_ = unknown;
      unknownSamples_ = std::move(samples);
      break;
    }
    default:
      Unrecognised("\x1b" + std::string(1, static_cast<char>(byte)));
  }
}

// Zero and missing parameters both take the fallback, so ESC [ 0 A moves up one row just as ESC [
// A does.
int TerminalEmulator::Param(size_t index, int fallback) const {
  if (index >= params_.size() || params_[index] <= 0) return fallback;
  return params_[index];
}

void TerminalEmulator::CsiFinal(unsigned char byte) {
  const std::string text = sequence_;
  sequence_.clear();
  // A private prefix is a first byte among < = > ?; intermediates run from the first byte in
  // 0x20-0x2F to the end, and parameters lie between. Example: ESC [ ? 25 h gives prefix '?',
  // parameters "25" and no intermediates.
  const char prefix = !text.empty() && text[0] >= '<' && text[0] <= '?' ? text[0] : 0;
  const size_t firstIntermediate = text.find_first_of(" !\"#$%&'()*+,-./");
  const std::string intermediates = firstIntermediate == std::string::npos ? "" : text.substr(firstIntermediate);
  const std::string parameters =
      text.substr(prefix ? 1 : 0,
                  firstIntermediate == std::string::npos ? std::string::npos : firstIntermediate - (prefix ? 1 : 0));
  params_.clear();
  const auto groups = SplitParameters(parameters);
  // Only the first value of each colon group reaches params_; Sgr parses the text again to reach
  // sub-parameters.
  for (const auto& group : groups) params_.push_back(group[0]);

  const auto unknown = [&] { Unrecognised("\x1b[" + text + static_cast<char>(byte)); };
  if (!intermediates.empty()) {
    // A question whether a mode is supported (DECRQM) gets no answer here.
    if (intermediates == "$" && byte == 'p') return;
    unknown();
    return;
  }
  if (prefix == '?') {
    if (byte == 'h' || byte == 'l') {
      Mode(byte == 'h');
    } else {
      unknown();
    }
    return;
  }
  if (prefix) {
    unknown();
    return;
  }
  // Plain SM and RM: only mode 4, insert, is modelled, and every other mode in the list is counted
  // on its own.
  if (byte == 'h' || byte == 'l') {
    for (int mode : params_) {
      if (mode == 4) {
        insertMode_ = byte == 'h';
      } else {
        Unrecognised("\x1b[" + std::to_string(mode) + static_cast<char>(byte));
      }
    }
    return;
  }

  auto& cursorRow = screen_.cursorRow;
  auto& cursorColumn = screen_.cursorColumn;
  // n defaults to 1, so a move with an omitted or zero count still moves one cell.
  const int n = Param(0, 1);
  switch (byte) {
    case 'A':
      MoveTo(cursorRow - n, cursorColumn);
      break;
    case 'B':
      MoveTo(cursorRow + n, cursorColumn);
      break;
    case 'C':
      MoveTo(cursorRow, cursorColumn + n);
      break;
    case 'D':
      MoveTo(cursorRow, cursorColumn - n);
      break;
    case 'E':
      MoveTo(cursorRow + n, 0);
      break;
    case 'F':
      MoveTo(cursorRow - n, 0);
      break;
    case 'G':
    case '`':
      MoveTo(cursorRow, n - 1);
      break;
    case 'd':
      MoveTo(n - 1, cursorColumn);
      break;
    case 'H':
    case 'f':
      // Row and column are 1-based in the sequence and clamped by MoveTo: ESC [ H goes home, and
      // ESC [ 99;99 H on 80x25 lands at row 24, column 79.
      MoveTo(Param(0, 1) - 1, Param(1, 1) - 1);
      break;
    case 'J': {
      // A missing parameter (-1) becomes mode 0. Mode 3 concerns only scrollback, which is not
      // modelled, so it leaves the cells unchanged.
      const int mode = std::max(params_[0], 0);
      if (mode == 0) {
        EraseCells(cursorRow, cursorColumn, screen_.columns);
        for (int row = cursorRow + 1; row < screen_.rows; ++row) EraseCells(row, 0, screen_.columns);
      } else if (mode == 1) {
        for (int row = 0; row < cursorRow; ++row) EraseCells(row, 0, screen_.columns);
        EraseCells(cursorRow, 0, cursorColumn + 1);
      } else if (mode == 2 || mode == 3) {
        if (mode == 2) {
          for (int row = 0; row < screen_.rows; ++row) EraseCells(row, 0, screen_.columns);
        }
      } else {
        unknown();
      }
      break;
    }
    case 'K': {
      const int mode = std::max(params_[0], 0);
      if (mode == 0) {
        EraseCells(cursorRow, cursorColumn, screen_.columns);
      } else if (mode == 1) {
        EraseCells(cursorRow, 0, cursorColumn + 1);
      } else if (mode == 2) {
        EraseCells(cursorRow, 0, screen_.columns);
      } else {
        unknown();
      }
      pendingWrap_ = false;
      break;
    }
    case 'X':
      // ECH erases n cells from the cursor without moving it, stopping at the row's end.
      EraseCells(cursorRow, cursorColumn, std::min(cursorColumn + n, screen_.columns));
      pendingWrap_ = false;
      break;
    case 'b':
      // REP repeats the last printed character n times, capped at the screen's cell count, and
      // does nothing before anything was printed.
      if (lastPrinted_ != 0) {
        for (int i = 0; i < std::min(n, screen_.columns * screen_.rows); ++i) Print(lastPrinted_);
      }
      break;
    case '@': {  // insert blanks
      auto row = screen_.cells.begin() + cursorRow * screen_.columns;
      const int count = std::min(n, screen_.columns - cursorColumn);
      // The rotation brings the row's last count cells to the cursor and shifts the rest right,
      // then the moved cells are blanked: with 80 columns, cursor 10 and n 3, cells 10-76 move to
      // 13-79 and 10-12 are erased.
      std::rotate(row + cursorColumn, row + screen_.columns - count, row + screen_.columns);
      EraseCells(cursorRow, cursorColumn, cursorColumn + count);
      pendingWrap_ = false;
      break;
    }
    case 'P': {  // delete characters
      auto row = screen_.cells.begin() + cursorRow * screen_.columns;
      const int count = std::min(n, screen_.columns - cursorColumn);
      // Cells after the deleted ones slide left to the cursor, and the freed cells at the row's
      // end are blanked.
      std::rotate(row + cursorColumn, row + cursorColumn + count, row + screen_.columns);
      EraseCells(cursorRow, screen_.columns - count, screen_.columns);
      pendingWrap_ = false;
      break;
    }
    case 'L':
    case 'M':
      // IL and DL scroll only the part of the region from the cursor down, by narrowing top_ to
      // the cursor row meanwhile; with the cursor outside the region they do nothing.
      if (cursorRow >= top_ && cursorRow <= bottom_) {
        const int top = top_;
        top_ = cursorRow;
        for (int i = 0; i < std::min(n, bottom_ - cursorRow + 1); ++i) byte == 'L' ? ScrollDown() : ScrollUp();
        top_ = top;
        cursorColumn = 0;
        pendingWrap_ = false;
      }
      break;
    case 'S':
      for (int i = 0; i < std::min(n, screen_.rows); ++i) ScrollUp();
      break;
    case 'T':
      for (int i = 0; i < std::min(n, screen_.rows); ++i) ScrollDown();
      break;
    case 'm':
      Sgr(parameters);
      break;
    case 'r': {
      const int top = Param(0, 1) - 1, bottom = Param(1, screen_.rows) - 1;
      // A region that spans fewer than two rows or runs off the screen is ignored; a valid one
      // sends the cursor home.
      if (top < bottom && bottom < screen_.rows) {
        top_ = top;
        bottom_ = bottom;
        MoveTo(0, 0);
      }
      break;
    }
    case 's':
      // Saving stores cursor and pen as ESC 7 does, but 'u' restores only the position, not the
      // pen.
      saved_ = {cursorRow, cursorColumn, screen_.pen};
      break;
    case 'u':
      MoveTo(saved_.row, saved_.column);
      break;
    case 'c':  // questions to the terminal, left unanswered
    case 'n':
    case 't':  // window operations, such as saving the title with the alternate screen
      break;
    default:
      unknown();
  }
}

void TerminalEmulator::Sgr(const std::string& parameters) {
  auto& pen = screen_.pen;
  const auto groups = SplitParameters(parameters);
  // Accepts either form of an indexed colour: a colon group {38,5,n}, or the semicolon groups
  // 38;5;n, which it consumes by advancing index past them. Example: "38;5;196" sets colour 196
  // and the loop resumes after 196.
  const auto colour = [&](const std::vector<std::vector<int>>& all, size_t& index, int& target) {
    // 38;5;n or 38:5:n; true colour is not modelled.
    const auto& group = all[index];
    if (group.size() >= 3 && group[1] == 5 && group[2] >= 0 && group[2] <= 255) {
      target = group[2];
      return true;
    }
    if (group.size() == 1 && index + 2 < all.size() && all[index + 1][0] == 5 && all[index + 2][0] >= 0 &&
        all[index + 2][0] <= 255) {
      target = all[index + 2][0];
      index += 2;
      return true;
    }
    return false;
  };
  for (size_t index = 0; index < groups.size(); ++index) {
    // A missing parameter counts as 0, so ESC [ m resets the pen.
    const int code = std::max(groups[index][0], 0);
    if (code == 0) {
      pen = {};
    } else if (code == 1) {
      pen.bold = true;
    } else if (code == 2) {
      pen.dim = true;
    } else if (code == 22) {
      pen.bold = pen.dim = false;
    } else if (code == 5 || code == 6) {
      pen.blink = true;
    } else if (code == 25) {
      pen.blink = false;
    } else if (code == 7) {
      pen.reverse = true;
    } else if (code == 27) {
      pen.reverse = false;
    } else if (code == 23 || code == 24 || code == 28 || code == 29) {
      // switching off what is never switched on here
    } else if (code >= 30 && code <= 37) {
      pen.fg = code - 30;
    } else if (code == 39) {
      pen.fg = -1;
    } else if (code >= 40 && code <= 47) {
      pen.bg = code - 40;
    } else if (code == 49) {
      pen.bg = -1;
    } else if (code >= 90 && code <= 97) {
      // Bright colours take table entries 8-15: 91 gives 9, 103 gives 11.
      pen.fg = code - 90 + 8;
    } else if (code >= 100 && code <= 107) {
      pen.bg = code - 100 + 8;
    } else if (code == 38 || code == 48) {
      // A 38 or 48 that cannot be parsed is counted and ends processing of the rest of the
      // sequence.
      if (!colour(groups, index, code == 38 ? pen.fg : pen.bg)) {
        Unrecognised("\x1b[" + parameters + "m");
        return;
      }
    } else {
      Unrecognised("\x1b[" + parameters + "m");
    }
  }
}

void TerminalEmulator::Mode(bool set) {
  for (int mode : params_) {
    switch (mode) {
      case 25:
        screen_.cursorVisible = set;
        break;
      case 7:
        autowrap_ = set;
        if (!set) pendingWrap_ = false;
        break;
      case 47:
      case 1047:
      case 1049:
        // Switching to the screen already in use does nothing, so a repeated set cannot overwrite
        // the saved primary cells.
        if (set == screen_.alternate) break;
        if (set) {
          // Only 1049 saves and restores cursor and pen; 47 and 1047 only swap the cells, and the
          // alternate screen starts blank.
          if (mode == 1049) saved_ = {screen_.cursorRow, screen_.cursorColumn, screen_.pen};
          savedPrimary_ = screen_.cells;
          std::fill(screen_.cells.begin(), screen_.cells.end(), EmulatedCell{});
        } else {
          screen_.cells = savedPrimary_;
          if (mode == 1049) {
            MoveTo(saved_.row, saved_.column);
            screen_.pen = saved_.pen;
          }
        }
        screen_.alternate = set;
        break;
      case 1:     // cursor keys' codes
      case 12:    // a blinking cursor
      case 1034:  // the meta key
      case 2004:  // bracketed paste
      case 2026:  // synchronized output
        break;
      default:
        Unrecognised("\x1b[?" + std::to_string(mode) + (set ? "h" : "l"));
    }
  }
}

void TerminalEmulator::Print(char32_t ch) {
  // C1 code points decoded from UTF-8 are counted instead of printed.
  if (ch >= 0x80 && ch < 0xA0) {
    std::string text;
    AppendUtf8(text, ch);
    Unrecognised(text);
    return;
  }
  if (lineDrawing_) ch = LineDrawing(ch);
  // Deferred wrap: printing in the last column leaves the cursor there and sets pendingWrap_, and
  // the next character first moves to column 0 of the next line. With autowrap off, later
  // characters overwrite the last column.
  if (pendingWrap_ && autowrap_) {
    screen_.cursorColumn = 0;
    LineFeed();
  }
  pendingWrap_ = false;
  if (insertMode_) {
    auto row = screen_.cells.begin() + screen_.cursorRow * screen_.columns;
    // In insert mode the row from the cursor shifts right by one cell, its last cell dropping off,
    // before the new character is stored.
    std::rotate(row + screen_.cursorColumn, row + screen_.columns - 1, row + screen_.columns);
  }
  auto& cell = screen_.cells[static_cast<size_t>(screen_.cursorRow * screen_.columns + screen_.cursorColumn)];
  cell.ch = ch;
  cell.pen = screen_.pen;
  lastPrinted_ = ch;
  if (screen_.cursorColumn == screen_.columns - 1) {
    pendingWrap_ = autowrap_;
  } else {
    ++screen_.cursorColumn;
  }
}

void TerminalEmulator::LineFeed() {
  pendingWrap_ = false;
  // At the region's bottom the region scrolls; elsewhere the cursor moves down until the last
  // screen row, where it stays.
  if (screen_.cursorRow == bottom_) {
    ScrollUp();
  } else if (screen_.cursorRow < screen_.rows - 1) {
    ++screen_.cursorRow;
  }
}

void TerminalEmulator::ReverseIndex() {
  pendingWrap_ = false;
  if (screen_.cursorRow == top_) {
    ScrollDown();
  } else if (screen_.cursorRow > 0) {
    --screen_.cursorRow;
  }
}

void TerminalEmulator::ScrollUp() {
  auto first = screen_.cells.begin() + top_ * screen_.columns;
  auto last = screen_.cells.begin() + (bottom_ + 1) * screen_.columns;
  // Rotating by one row moves rows top_+1..bottom_ up and brings the old top row to the bottom,
  // where it is blanked.
  std::rotate(first, first + screen_.columns, last);
  EraseCells(bottom_, 0, screen_.columns);
}

void TerminalEmulator::ScrollDown() {
  auto first = screen_.cells.begin() + top_ * screen_.columns;
  auto last = screen_.cells.begin() + (bottom_ + 1) * screen_.columns;
  std::rotate(first, last - screen_.columns, last);
  EraseCells(top_, 0, screen_.columns);
}

// Erased cells take the background colour in effect, as xterm erases.
void TerminalEmulator::EraseCells(int row, int from, int to) {
  // Only the background is kept, so an erased cell is a space with default foreground and
  // attributes; columns outside 0..columns are skipped.
  EmulatedCell blank;
  blank.pen.bg = screen_.pen.bg;
  for (int column = std::max(from, 0); column < std::min(to, screen_.columns); ++column) {
    screen_.cells[static_cast<size_t>(row * screen_.columns + column)] = blank;
  }
}

void TerminalEmulator::MoveTo(int row, int column) {
  pendingWrap_ = false;
  // Every move is clamped to the screen, not to the scroll region.
  screen_.cursorRow = std::clamp(row, 0, screen_.rows - 1);
  screen_.cursorColumn = std::clamp(column, 0, screen_.columns - 1);
}

}  // namespace vhq::testing
