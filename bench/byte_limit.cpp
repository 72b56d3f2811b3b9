#include "byte_limit.hpp"

#include <algorithm>
#include <limits>

#include "platform/cp437.hpp"

namespace vhq::bench {

namespace {

using testing::EmulatedCell;
using testing::EmulatedPen;
using testing::EmulatedScreen;
using testing::LookAlike;

constexpr long Infinite = std::numeric_limits<long>::max() / 4;

int Utf8Length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

// A string the description may lack, as a candidate among others.
struct Candidate {
  bool offered = true;
  std::string text;
};

const std::string& Pick(const std::vector<std::string>& strings, int n) {
  static const std::string none;
  return n >= 0 && n < static_cast<int>(strings.size()) ? strings[static_cast<size_t>(n)] : none;
}

Candidate Offered(const std::string& text) { return {!text.empty(), text}; }

Candidate Then(const Candidate& a, const Candidate& b) { return {a.offered && b.offered, a.text + b.text}; }

std::string Shortest(std::initializer_list<Candidate> candidates) {
  const Candidate* best = nullptr;
  for (const auto& candidate : candidates) {
    if (candidate.offered && (!best || candidate.text.size() < best->text.size())) best = &candidate;
  }
  return best ? best->text : std::string(1 << 16, '?');  // unreachable in practice: far too long
}

// Where the cursor stands between rows; `pending` after a character in the last column, where
// the next character goes to the start of the next row.
struct Cursor {
  int row = 0;
  int column = 0;
  bool pending = false;
};

// The strings of moves and attribute changes; lengths of moves along a row are kept at hand.
class Moves {
 public:
  explicit Moves(const TerminalStrings& strings) : s_(strings) {
    const size_t size = static_cast<size_t>(s_.columns);
    horizontal_.resize(size * size * 2);
    for (int from = 0; from < s_.columns; ++from) {
      for (int to = 0; to < s_.columns; ++to) {
        for (int pending = 0; pending < 2; ++pending) {
          horizontal_[Index(from, to, pending)] = static_cast<long>(HorizontalText(from, to, pending).size());
        }
      }
    }
  }

  std::string HorizontalText(int from, int to, bool pending) const {
    if (from == to && !pending) return {};
    return Shortest({Offered(Pick(s_.hpa, to)),
                     to == 0 ? Offered(s_.cr) : Then(Offered(s_.cr), Offered(Pick(s_.cuf, to))),
                     to > from ? Offered(Pick(s_.cuf, to - from)) : Candidate{false, {}},
                     to < from ? Offered(Pick(s_.cub, from - to)) : Candidate{false, {}}});
  }
  long Horizontal(int from, int to, bool pending) const { return horizontal_[Index(from, to, pending)]; }

  std::string MoveText(const Cursor& from, int row, int column) const {
    const int fromColumn = std::min(from.column, s_.columns - 1);
    if (from.row == row) return HorizontalText(fromColumn, column, from.pending);
    const Candidate horizontal{true, HorizontalText(fromColumn, column, false)};
    return Shortest({Offered(Pick(s_.cup, row * s_.columns + column)), Then(Offered(Pick(s_.vpa, row)), horizontal),
                     row > from.row ? Then(Offered(Pick(s_.cud, row - from.row)), horizontal) : Candidate{false, {}},
                     row < from.row ? Then(Offered(Pick(s_.cuu, from.row - row)), horizontal) : Candidate{false, {}}});
  }

  // One SGR sequence: the changes alone, or a reset and everything the new state has.
  std::string SgrText(const EmulatedPen& from, const EmulatedPen& to) const {
    if (from == to) return {};
    const std::string changes = Sequence(Changes(from, to));
    std::vector<std::string> whole{"0"};
    for (auto& part : Changes(EmulatedPen{}, to)) whole.push_back(std::move(part));
    const std::string reset = whole.size() == 1 ? "\x1b[m" : Sequence(whole);
    return changes.size() <= reset.size() ? changes : reset;
  }

 private:
  size_t Index(int from, int to, int pending) const {
    return (static_cast<size_t>(from) * static_cast<size_t>(s_.columns) + static_cast<size_t>(to)) * 2 +
           static_cast<size_t>(pending);
  }

  static std::string Sequence(const std::vector<std::string>& parts) {
    std::string sequence = "\x1b[";
    for (size_t i = 0; i < parts.size(); ++i) sequence += (i ? ";" : "") + parts[i];
    return sequence + "m";
  }

  std::vector<std::string> Changes(const EmulatedPen& from, const EmulatedPen& to) const {
    std::vector<std::string> parts;
    const bool intensityOff = (from.bold && !to.bold) || (from.dim && !to.dim);
    if (intensityOff) parts.push_back("22");
    if (to.bold && (intensityOff || !from.bold)) parts.push_back(s_.bold);
    if (to.dim && (intensityOff || !from.dim)) parts.push_back(s_.dim);
    if (from.blink != to.blink) parts.push_back(to.blink ? s_.blink : "25");
    if (from.reverse != to.reverse) parts.push_back(to.reverse ? s_.reverse : "27");
    if (from.fg != to.fg) parts.push_back(s_.fg[static_cast<size_t>(to.fg + 1)]);
    if (from.bg != to.bg) parts.push_back(s_.bg[static_cast<size_t>(to.bg + 1)]);
    return parts;
  }

  const TerminalStrings& s_;
  std::vector<long> horizontal_;  // by from, to, pending
};

long Length(const std::string& text) { return text.empty() ? Infinite : static_cast<long>(text.size()); }

// How a state of a row was reached: from which state, doing what.
struct Step {
  enum Kind { None, Enter, Wrapped, Keep, Sgr, Print, Repeat, Skip, EraseAndSkip, EraseLine } kind = None;
  int from = -1;  // the state before
  int count = 0;  // repeated or erased cells
};

struct RowEnd {
  long cost = Infinite;
  int column = 0;  // `columns`: after the last column, with the wrap pending
  int pen = 0;
  std::string sequence;
};

// Solves one row exactly: the cheapest way to make every changed cell look as it should,
// entering from `cursor` with `enteringPen`. A state is a column (every changed cell left of
// it done, none right of it touched) and an SGR state among the row's own; each comes twice:
// as arrived, and ready after at most one SGR sequence. Each also comes once per layer: the row
// as it was, or erased to its end (el) from some column on in one of the pens' backgrounds,
// after which the cells that are to show that blank need nothing and the others are written.
class RowSolver {
 public:
  RowSolver(const TerminalStrings& strings, const Moves& moves, const EmulatedScreen& before,
            const EmulatedScreen& after, int row)
      : s_(strings), moves_(moves), row_(row), columns_(strings.columns) {
    changedBefore_.push_back(0);
    for (int column = 0; column < columns_; ++column) {
      target_.push_back(after.At(row, column));
      const bool changed = !LookAlike(before.At(row, column), after.At(row, column));
      changedBefore_.push_back(changedBefore_.back() + (changed ? 1 : 0));
    }
  }

  bool Changed() const { return changedBefore_.back() > 0; }
  const EmulatedPen& Pen(int index) const { return pens_[static_cast<size_t>(index)]; }

  RowEnd Solve(const Cursor& cursor, const EmulatedPen& enteringPen) {
    pens_ = {enteringPen};
    const auto add = [&](const EmulatedPen& pen) {
      if (std::find(pens_.begin(), pens_.end(), pen) == pens_.end()) pens_.push_back(pen);
    };
    for (const auto& cell : target_) add(cell.pen);
    // A blank shows only its background, so any pen with that background draws it: the pens
    // above with only their background changed to that of a blank the row shows.
    const size_t own = pens_.size();
    for (const auto& cell : target_) {
      if (cell.ch != U' ') continue;
      for (size_t pen = 0; pen < own; ++pen) {
        EmulatedPen variant = pens_[pen];
        variant.bg = cell.pen.bg;
        add(variant);
      }
    }
    const int penCount = static_cast<int>(pens_.size());
    backgrounds_.clear();
    for (const auto& pen : pens_) {
      if (std::find(backgrounds_.begin(), backgrounds_.end(), pen.bg) == backgrounds_.end()) {
        backgrounds_.push_back(pen.bg);
      }
    }
    layers_ = s_.el.empty() ? 1 : 1 + static_cast<int>(backgrounds_.size());
    differsBefore_.assign(static_cast<size_t>(layers_), {});
    differsBefore_[0] = changedBefore_;
    for (int layer = 1; layer < layers_; ++layer) {
      EmulatedCell blank;
      blank.pen.bg = backgrounds_[static_cast<size_t>(layer - 1)];
      auto& differs = differsBefore_[static_cast<size_t>(layer)];
      differs.push_back(0);
      for (int column = 0; column < columns_; ++column)
        differs.push_back(differs.back() + (Shows(column, blank) ? 0 : 1));
    }
    sgr_.assign(static_cast<size_t>(penCount * penCount), 0);
    for (int from = 0; from < penCount; ++from) {
      for (int to = 0; to < penCount; ++to) {
        sgr_[static_cast<size_t>(from * penCount + to)] = static_cast<long>(moves_.SgrText(Pen(from), Pen(to)).size());
      }
    }
    // States: columns 0 to columns_, then the start of the row reached by the pending wrap.
    cost_.assign(static_cast<size_t>(layers_ * (columns_ + 2) * penCount * 2), Infinite);
    steps_.assign(cost_.size(), Step{});
    cursor_ = cursor;
    layer_ = 0;
    for (int column = 0; column < columns_ && Clean(0, column); ++column) {
      Relax(Arrived(column, 0), static_cast<long>(moves_.MoveText(cursor, row_, column).size()), {Step::Enter, -1, 0});
    }
    if (cursor.pending && cursor.row + 1 == row_) Relax(Arrived(columns_ + 1, 0), 0, {Step::Wrapped, -1, 0});
    RelaxPens(columns_ + 1);
    for (int p = 0; p < penCount; ++p) Print(0, Ready(columns_ + 1, p), p);

    best_ = {};
    bestState_ = -1;
    for (int column = 0; column <= columns_; ++column) {
      // Erasing enters a later layer at the same column.
      for (layer_ = 0; layer_ < layers_; ++layer_) {
        RelaxPens(column);
        for (int p = 0; p < penCount; ++p) {
          const int state = Ready(column, p);
          const long here = cost_[static_cast<size_t>(state)];
          if (here >= Infinite) continue;
          if (column == columns_ || Clean(column, columns_)) Finish(here, column, p, state, "");
          if (column == columns_) continue;
          Print(column, state, p);
          for (int to = column + 1; to < columns_ && Clean(column, to); ++to) {
            Relax(Arrived(to, p), here + moves_.Horizontal(column, to, false), {Step::Skip, state, 0});
          }
          Erase(column, p, state);
          if (layer_ == 0 && layers_ > 1) {
            const int into = 1 + static_cast<int>(std::find(backgrounds_.begin(), backgrounds_.end(), Pen(p).bg) -
                                                  backgrounds_.begin());
            Relax(Arrived(column, p) + into * LayerSize(), here + Length(s_.el), {Step::EraseLine, state, 0});
          }
        }
      }
    }
    best_.sequence = Sequence(bestState_) + bestTail_;
    return best_;
  }

 private:
  // The states of the layer being solved.
  int LayerSize() const { return (columns_ + 2) * static_cast<int>(pens_.size()) * 2; }
  int Arrived(int column, int pen) const {
    return layer_ * LayerSize() + (column * static_cast<int>(pens_.size()) + pen) * 2;
  }
  int Ready(int column, int pen) const { return Arrived(column, pen) + 1; }
  int ColumnOf(int state) const { return state % LayerSize() / 2 / static_cast<int>(pens_.size()); }
  int PenOf(int state) const { return state / 2 % static_cast<int>(pens_.size()); }

  // No cell from `from` to `to` is to be drawn in the layer being solved.
  bool Clean(int from, int to) const {
    const auto& differs = differsBefore_[static_cast<size_t>(layer_)];
    return differs[static_cast<size_t>(to)] == differs[static_cast<size_t>(from)];
  }

  void Relax(int state, long cost, Step step) {
    if (cost < cost_[static_cast<size_t>(state)]) {
      cost_[static_cast<size_t>(state)] = cost;
      steps_[static_cast<size_t>(state)] = step;
    }
  }

  // The ready states of a column: each arrived one as it is, or after one SGR sequence.
  void RelaxPens(int column) {
    const int penCount = static_cast<int>(pens_.size());
    for (int from = 0; from < penCount; ++from) {
      const long arrived = cost_[static_cast<size_t>(Arrived(column, from))];
      if (arrived >= Infinite) continue;
      for (int to = 0; to < penCount; ++to) {
        Relax(Ready(column, to), arrived + sgr_[static_cast<size_t>(from * penCount + to)],
              {to == from ? Step::Keep : Step::Sgr, Arrived(column, from), 0});
      }
    }
  }

  bool Shows(int column, const EmulatedCell& cell) const {
    return LookAlike(cell, target_[static_cast<size_t>(column)]);
  }

  // The character of `column` in pen `pen`, and as many more of it as a repeat can give. Only
  // ASCII characters are repeated: tmux run with a borrowed xterm type (ssh from inside tmux,
  // say) drops the repeat of any other, so no renderer can count on it.
  void Print(int column, int from, int pen) {
    const long cost = cost_[static_cast<size_t>(from)];
    if (cost >= Infinite) return;
    const EmulatedCell printed{target_[static_cast<size_t>(column)].ch, Pen(pen)};
    if (!Shows(column, printed)) return;
    const long character = cost + Utf8Length(printed.ch);
    Relax(Arrived(column + 1, pen), character, {Step::Print, from, 1});
    for (int count = 2; printed.ch < 0x80 && column + count <= columns_ && Shows(column + count - 1, printed);
         ++count) {
      Relax(Arrived(column + count, pen), character + Length(Pick(s_.rep, count)), {Step::Repeat, from, count});
    }
  }

  void Erase(int column, int pen, int state) {
    const long cost = cost_[static_cast<size_t>(state)];
    EmulatedCell blank;
    blank.pen.bg = Pen(pen).bg;
    int count = 0;
    while (column + count < columns_ && Shows(column + count, blank)) ++count;
    if (count == 0) return;
    if (column + count == columns_) Finish(cost + Length(s_.el), column, pen, state, s_.el);
    for (int n = 1; n <= count; ++n) {
      const std::string& ech = Pick(s_.ech, n);
      if (Clean(column + n, columns_)) Finish(cost + Length(ech), column, pen, state, ech);
      if (column + n < columns_) {
        Relax(Arrived(column + n, pen), cost + Length(ech) + moves_.Horizontal(column, column + n, false),
              {Step::EraseAndSkip, state, n});
      }
    }
  }

  void Finish(long cost, int column, int pen, int state, const std::string& tail) {
    if (cost < best_.cost) {
      best_ = {cost, column, pen, {}};
      bestState_ = state;
      bestTail_ = tail;
    }
  }

  // The bytes that reach `state`, walking the steps back.
  std::string Sequence(int state) const {
    std::vector<std::string> pieces;
    while (state >= 0) {
      const Step& step = steps_[static_cast<size_t>(state)];
      const int column = ColumnOf(state);
      std::string piece;
      switch (step.kind) {
        case Step::Enter:
          piece = moves_.MoveText(cursor_, row_, column);
          break;
        case Step::Sgr:
          piece = moves_.SgrText(Pen(PenOf(step.from)), Pen(PenOf(state)));
          break;
        case Step::Print:
        case Step::Repeat: {
          const int first = ColumnOf(step.from) == columns_ + 1 ? 0 : ColumnOf(step.from);
          AppendUtf8(piece, target_[static_cast<size_t>(first)].ch);
          if (step.kind == Step::Repeat) piece += Pick(s_.rep, step.count);
          break;
        }
        case Step::Skip:
          piece = moves_.HorizontalText(ColumnOf(step.from), column, false);
          break;
        case Step::EraseAndSkip:
          piece = Pick(s_.ech, step.count) + moves_.HorizontalText(ColumnOf(step.from), column, false);
          break;
        case Step::EraseLine:
          piece = s_.el;
          break;
        case Step::Wrapped:
        case Step::Keep:
        case Step::None:
          break;
      }
      pieces.push_back(std::move(piece));
      state = step.from;
    }
    std::string sequence;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) sequence += *piece;
    return sequence;
  }

  const TerminalStrings& s_;
  const Moves& moves_;
  int row_;
  int columns_;
  Cursor cursor_;
  std::vector<EmulatedCell> target_;
  std::vector<int> changedBefore_;  // changed cells left of each column
  std::vector<int> backgrounds_;    // of the row's pens: the layers erased in each
  int layers_ = 1;
  int layer_ = 0;                                // the layer being solved
  std::vector<std::vector<int>> differsBefore_;  // by layer: cells to draw left of each column
  std::vector<EmulatedPen> pens_;
  std::vector<long> sgr_;  // by pen pair
  std::vector<long> cost_;
  std::vector<Step> steps_;
  RowEnd best_;
  int bestState_ = -1;
  std::string bestTail_;
};

// Where the rows from one row on have brought the terminal, at what cost, with which bytes.
struct Progress {
  long cost = 0;
  int rowsChanged = 0;
  Cursor cursor;
  EmulatedPen pen;
  std::string sequence;
};

// Rows `first` and below, top to bottom; `entering`, when given, receives the progress on
// entering each row.
Progress SolveRows(const TerminalStrings& strings, const Moves& moves, const EmulatedScreen& before,
                   const EmulatedScreen& after, int first, Progress progress,
                   std::vector<Progress>* entering = nullptr) {
  for (int row = first; row < strings.rows; ++row) {
    if (entering) entering->push_back(progress);
    RowSolver solver(strings, moves, before, after, row);
    if (!solver.Changed()) continue;
    const RowEnd end = solver.Solve(progress.cursor, progress.pen);
    ++progress.rowsChanged;
    progress.cost += end.cost;
    progress.sequence += end.sequence;
    progress.cursor = {row, std::min(end.column, strings.columns - 1), end.column == strings.columns};
    progress.pen = solver.Pen(end.pen);
  }
  return progress;
}

// The screen after erasing from the start of `row` to the end in background `bg`.
EmulatedScreen ErasedBelow(const EmulatedScreen& screen, int row, int bg) {
  EmulatedScreen erased = screen;
  EmulatedCell blank;
  blank.pen.bg = bg;
  std::fill(erased.cells.begin() + row * screen.columns, erased.cells.end(), blank);
  return erased;
}

}  // namespace

// Row by row from the top; or the same after erasing the screen from the start of some row
// down (or clearing it whole) in one of the background colours the new screen shows there.
LimitResult ByteLimit(const EmulatedScreen& before, const EmulatedScreen& after, const TerminalStrings& strings) {
  const Moves moves(strings);
  std::string modes;
  if (before.alternate != after.alternate) modes += after.alternate ? strings.smcup : strings.rmcup;
  if (before.cursorVisible != after.cursorVisible) modes += after.cursorVisible ? strings.cnorm : strings.civis;
  const auto finish = [&](Progress progress) {
    if (after.cursorVisible) {
      const std::string move = moves.MoveText(progress.cursor, after.cursorRow, after.cursorColumn);
      progress.cost += static_cast<long>(move.size());
      progress.sequence += move;
    }
    return progress;
  };

  Progress start;
  start.cursor = {before.cursorRow, before.cursorColumn, false};
  start.pen = before.pen;
  std::vector<Progress> entering;
  Progress best = finish(SolveRows(strings, moves, before, after, 0, start, &entering));

  for (int row = 0; row < strings.rows; ++row) {
    std::vector<int> backgrounds{-1};
    for (int column = 0; column < strings.columns; ++column) {
      for (int below = row; below < strings.rows; ++below) {
        const int bg = after.At(below, column).pen.bg;
        if (std::find(backgrounds.begin(), backgrounds.end(), bg) == backgrounds.end()) backgrounds.push_back(bg);
      }
    }
    const Progress& here = entering[static_cast<size_t>(row)];
    for (const int bg : backgrounds) {
      EmulatedPen pen = here.pen;
      if (pen.bg != bg) pen = EmulatedPen{-1, bg};
      Progress from = here;
      from.sequence += moves.MoveText(here.cursor, row, 0) + moves.SgrText(here.pen, pen) + strings.ed;
      from.cost = static_cast<long>(from.sequence.size());
      from.cursor = {row, 0, false};
      from.pen = pen;
      if (row == 0 && !strings.clear.empty()) {
        Progress cleared = start;
        cleared.sequence = moves.SgrText(start.pen, pen) + strings.clear;
        cleared.cost = static_cast<long>(cleared.sequence.size());
        cleared.cursor = {0, 0, false};
        cleared.pen = pen;
        if (cleared.cost < from.cost) from = cleared;
      }
      if (strings.ed.empty() || from.cost >= best.cost) continue;
      Progress end = finish(SolveRows(strings, moves, ErasedBelow(before, row, bg), after, row, from));
      if (end.cost < best.cost) best = std::move(end);
    }
  }
  return {static_cast<long>(modes.size()) + best.cost, best.rowsChanged, modes + best.sequence};
}

}  // namespace vhq::bench
