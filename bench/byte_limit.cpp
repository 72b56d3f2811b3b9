#include "byte_limit.hpp"

#include <algorithm>
#include <limits>

namespace vhq::bench {

namespace {

using testing::EmulatedCell;
using testing::EmulatedPen;
using testing::EmulatedScreen;
using testing::LookAlike;

constexpr long Infinite = std::numeric_limits<long>::max() / 4;

int Utf8Length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

int At(const std::vector<int>& lengths, int n) {
  return n >= 0 && n < static_cast<int>(lengths.size()) ? lengths[static_cast<size_t>(n)] : TerminalStrings::Absent;
}

// Where the cursor stands between rows; `pending` after a character in the last column, where
// the next character goes to the start of the next row.
struct Cursor {
  int row = 0;
  int column = 0;
  bool pending = false;
};

class Costs {
 public:
  explicit Costs(const TerminalStrings& strings) : s_(strings) {}

  long Horizontal(int from, int to, bool pending) const {
    if (from == to && !pending) return 0;
    long best = std::min<long>(At(s_.hpa, to + 1), s_.cr + (to == 0 ? 0 : At(s_.cuf, to)));
    if (to > from) best = std::min<long>(best, At(s_.cuf, to - from));
    if (to < from) best = std::min<long>(best, At(s_.cub, from - to));
    return best;
  }

  long Move(const Cursor& from, int row, int column) const {
    const int fromColumn = std::min(from.column, s_.columns - 1);
    if (from.row == row) return Horizontal(fromColumn, column, from.pending);
    long best = At(s_.cup, row * s_.columns + column);
    const long horizontal = Horizontal(fromColumn, column, false);
    best = std::min(best, At(s_.vpa, row + 1) + horizontal);
    if (row > from.row) best = std::min(best, At(s_.cud, row - from.row) + horizontal);
    if (row < from.row) best = std::min(best, At(s_.cuu, from.row - row) + horizontal);
    return best;
  }

  long Sgr(const EmulatedPen& from, const EmulatedPen& to) const {
    if (from == to) return 0;
    if (!s_.combinedSgr) return Separate(from, to);
    return std::min(Incremental(from, to), FromReset(to));
  }

 private:
  static long Sequence(const std::vector<const std::string*>& parts) {
    long length = 3 + static_cast<long>(parts.size()) - 1;
    for (const auto* part : parts) length += static_cast<long>(part->size());
    return length;
  }

  const std::string& Fg(int colour) const { return s_.fg[static_cast<size_t>(colour + 1)]; }
  const std::string& Bg(int colour) const { return s_.bg[static_cast<size_t>(colour + 1)]; }

  long Incremental(const EmulatedPen& from, const EmulatedPen& to) const {
    static const std::string boldOff = "22", blinkOff = "25", reverseOff = "27";
    std::vector<const std::string*> parts;
    const bool intensityOff = (from.bold && !to.bold) || (from.dim && !to.dim);
    if (intensityOff) parts.push_back(&boldOff);
    if (to.bold && (intensityOff || !from.bold)) parts.push_back(&s_.bold);
    if (to.dim && (intensityOff || !from.dim)) parts.push_back(&s_.dim);
    if (from.blink != to.blink) parts.push_back(to.blink ? &s_.blink : &blinkOff);
    if (from.reverse != to.reverse) parts.push_back(to.reverse ? &s_.reverse : &reverseOff);
    if (from.fg != to.fg) parts.push_back(&Fg(to.fg));
    if (from.bg != to.bg) parts.push_back(&Bg(to.bg));
    return Sequence(parts);
  }

  long FromReset(const EmulatedPen& to) const {
    static const std::string reset = "0";
    std::vector<const std::string*> parts{&reset};
    if (to.bold) parts.push_back(&s_.bold);
    if (to.dim) parts.push_back(&s_.dim);
    if (to.blink) parts.push_back(&s_.blink);
    if (to.reverse) parts.push_back(&s_.reverse);
    if (to.fg >= 0) parts.push_back(&Fg(to.fg));
    if (to.bg >= 0) parts.push_back(&Bg(to.bg));
    return parts.size() == 1 ? s_.sgr0 : Sequence(parts);
  }

  // A description whose colours are no ESC [ ... m: a reset, then each attribute on its own.
  long Separate(const EmulatedPen& from, const EmulatedPen& to) const {
    long length = s_.sgr0;
    if (to.bold) length += 4;
    if (to.dim) length += 4;
    if (to.blink) length += 4;
    if (to.reverse) length += 4;
    if (to.fg >= 0) length += static_cast<long>(Fg(to.fg).size());
    if (to.bg >= 0) length += static_cast<long>(Bg(to.bg).size());
    (void)from;
    return length;
  }

  const TerminalStrings& s_;
};

struct RowEnd {
  long cost = Infinite;
  int column = 0;  // columns: after the last column, the wrap is pending
  int pen = 0;
};

// Solves one row: the cheapest way to make every changed cell look as it should, entering
// from `cursor` with `enteringPen`.
class RowSolver {
 public:
  RowSolver(const TerminalStrings& strings, const Costs& costs, const EmulatedScreen& before,
            const EmulatedScreen& after, int row)
      : s_(strings), costs_(costs), row_(row), columns_(strings.columns) {
    changedBefore_.push_back(0);
    for (int column = 0; column < columns_; ++column) {
      target_.push_back(after.At(row, column));
      const bool changed = !LookAlike(before.At(row, column), after.At(row, column));
      changedBefore_.push_back(changedBefore_.back() + (changed ? 1 : 0));
    }
  }

  bool Changed() const { return changedBefore_.back() > 0; }

  RowEnd Solve(const Cursor& cursor, const EmulatedPen& enteringPen) {
    pens_ = {enteringPen};
    for (const auto& cell : target_) {
      if (std::find(pens_.begin(), pens_.end(), cell.pen) == pens_.end()) pens_.push_back(cell.pen);
    }
    const size_t penCount = pens_.size();
    cost_.assign(static_cast<size_t>(columns_ + 1) * penCount, Infinite);
    std::vector<long> wrapped(penCount, Infinite);
    for (int column = 0; column < columns_ && Clean(0, column); ++column) {
      Relax(column, 0, costs_.Move(cursor, row_, column));
    }
    if (cursor.pending && cursor.row + 1 == row_) wrapped[0] = 0;
    RelaxPens(wrapped);

    RowEnd best;
    const auto finish = [&](long cost, int column, int pen) {
      if (cost < best.cost) best = {cost, column, pen};
    };
    for (int p = 0; p < static_cast<int>(penCount); ++p) Print(0, p, wrapped[static_cast<size_t>(p)]);
    for (int column = 0; column <= columns_; ++column) {
      RelaxPens(column);
      for (int p = 0; p < static_cast<int>(penCount); ++p) {
        const long here = Cost(column, p);
        if (here >= Infinite) continue;
        if (column == columns_ || Clean(column, columns_)) finish(here, column, p);
        if (column == columns_) continue;
        Print(column, p, here);
        for (int to = column + 1; to < columns_ && Clean(column, to); ++to) {
          Relax(to, p, here + costs_.Horizontal(column, to, false));
        }
        Erase(column, p, here, finish);
      }
    }
    return best;
  }

  const EmulatedPen& Pen(int index) const { return pens_[static_cast<size_t>(index)]; }

 private:
  bool Clean(int from, int to) const {
    return changedBefore_[static_cast<size_t>(to)] == changedBefore_[static_cast<size_t>(from)];
  }
  long& Cost(int column, int pen) {
    return cost_[static_cast<size_t>(column) * pens_.size() + static_cast<size_t>(pen)];
  }
  void Relax(int column, int pen, long cost) {
    long& slot = Cost(column, pen);
    slot = std::min(slot, cost);
  }
  void RelaxPens(std::vector<long>& costs) const {
    const std::vector<long> entering = costs;
    for (size_t from = 0; from < costs.size(); ++from) {
      if (entering[from] >= Infinite) continue;
      for (size_t to = 0; to < costs.size(); ++to) {
        costs[to] = std::min(costs[to], entering[from] + costs_.Sgr(pens_[from], pens_[to]));
      }
    }
  }
  void RelaxPens(int column) {
    std::vector<long> here(pens_.size());
    for (size_t p = 0; p < pens_.size(); ++p) here[p] = Cost(column, static_cast<int>(p));
    RelaxPens(here);
    for (size_t p = 0; p < pens_.size(); ++p) Cost(column, static_cast<int>(p)) = here[p];
  }

  bool Shows(int column, const EmulatedCell& cell) const {
    return LookAlike(cell, target_[static_cast<size_t>(column)]);
  }

  // The character of `column` in pen `pen`, and as many more of it as a repeat can give.
  void Print(int column, int pen, long cost) {
    if (cost >= Infinite) return;
    const EmulatedCell printed{target_[static_cast<size_t>(column)].ch, Pen(pen)};
    if (!Shows(column, printed)) return;
    const long character = cost + Utf8Length(printed.ch);
    Relax(column + 1, pen, character);
    for (int count = 2; column + count <= columns_ && Shows(column + count - 1, printed); ++count) {
      Relax(column + count, pen, character + At(s_.rep, count));
    }
  }

  template <typename Finish>
  void Erase(int column, int pen, long cost, Finish& finish) {
    EmulatedCell blank;
    blank.pen.bg = Pen(pen).bg;
    int count = 0;
    while (column + count < columns_ && Shows(column + count, blank)) ++count;
    if (count == 0) return;
    if (column + count == columns_) finish(cost + s_.el, column, pen);
    for (int n = 1; n <= count; ++n) {
      const long erased = cost + At(s_.ech, n);
      if (Clean(column + n, columns_)) finish(erased, column, pen);
      if (column + n < columns_) Relax(column + n, pen, erased + costs_.Horizontal(column, column + n, false));
    }
  }

  const TerminalStrings& s_;
  const Costs& costs_;
  int row_;
  int columns_;
  std::vector<EmulatedCell> target_;
  std::vector<int> changedBefore_;  // changed cells left of each column
  std::vector<EmulatedPen> pens_;
  std::vector<long> cost_;  // by column, then pen
};

}  // namespace

namespace {

// Where the rows from one row on have brought the terminal, and at what cost.
struct Progress {
  long cost = 0;
  int rowsChanged = 0;
  Cursor cursor;
  EmulatedPen pen;
};

// Rows `first` and below, top to bottom; `entering`, when given, receives the progress on
// entering each row.
Progress SolveRows(const TerminalStrings& strings, const Costs& costs, const EmulatedScreen& before,
                   const EmulatedScreen& after, int first, Progress progress,
                   std::vector<Progress>* entering = nullptr) {
  for (int row = first; row < strings.rows; ++row) {
    if (entering) entering->push_back(progress);
    RowSolver solver(strings, costs, before, after, row);
    if (!solver.Changed()) continue;
    const RowEnd end = solver.Solve(progress.cursor, progress.pen);
    ++progress.rowsChanged;
    progress.cost += end.cost;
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
  const Costs costs(strings);
  long modes = 0;
  if (before.alternate != after.alternate) modes += after.alternate ? strings.smcup : strings.rmcup;
  if (before.cursorVisible != after.cursorVisible) modes += after.cursorVisible ? strings.cnorm : strings.civis;
  const auto finish = [&](const Progress& progress) {
    const long move = after.cursorVisible ? costs.Move(progress.cursor, after.cursorRow, after.cursorColumn) : 0;
    return progress.cost + move;
  };

  Progress start;
  start.cursor = {before.cursorRow, before.cursorColumn, false};
  start.pen = before.pen;
  std::vector<Progress> entering;
  const Progress plain = SolveRows(strings, costs, before, after, 0, start, &entering);
  long best = finish(plain);
  int bestRows = plain.rowsChanged;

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
      const EmulatedScreen erased = ErasedBelow(before, row, bg);
      Progress from = here;
      from.cost += costs.Move(here.cursor, row, 0) + costs.Sgr(here.pen, pen) + strings.ed;
      from.cursor = {row, 0, false};
      from.pen = pen;
      if (row == 0) {
        Progress cleared = start;
        cleared.cost = costs.Sgr(start.pen, pen) + strings.clear;
        cleared.cursor = {0, 0, false};
        cleared.pen = pen;
        if (cleared.cost < from.cost) from = cleared;
      }
      if (from.cost >= best) continue;
      const Progress end = SolveRows(strings, costs, erased, after, row, from);
      if (finish(end) < best) {
        best = finish(end);
        bestRows = end.rowsChanged;
      }
    }
  }
  return {modes + best, bestRows};
}

}  // namespace vhq::bench
