#include "platform/renderer.hpp"

#include <term.h>
// The description's long capability names are macros; these two would stand for our fields.
#undef lines
#undef columns

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "platform/cp437.hpp"
#include "platform/terminal.hpp"

namespace vhq {

// ---------------------------------------------------------------------------------------------
// Colours.

std::uint32_t PcPaletteRgb(int pcColor) {
  static constexpr std::uint32_t kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[pcColor & 15];
}

std::uint32_t Xterm256Rgb(int index) {
  if (index >= 232) {
    const std::uint32_t grey = 8 + 10 * static_cast<std::uint32_t>(index - 232);
    return grey << 16 | grey << 8 | grey;
  }
  static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

int NearestXterm256(std::uint32_t rgb) {
  const auto channel = [](std::uint32_t value, int shift) { return static_cast<int>(value >> shift & 0xFF); };
  int best = 16;
  int bestDistance = INT_MAX;
  // Entries 0-15 are each terminal's own palette, the very thing the fixed table replaces.
  for (int index = 16; index < 256; ++index) {
    const std::uint32_t entry = Xterm256Rgb(index);
    int distance = 0;
    for (int shift : {16, 8, 0}) {
      const int d = channel(entry, shift) - channel(rgb, shift);
      distance += d * d;
    }
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

int ColorsToUse(int described, const char* setting) {
  if (setting != nullptr && std::string_view(setting) == "16") return std::min(described, 16);
  return described;
}

// ---------------------------------------------------------------------------------------------
// The description.

namespace {

std::string StripPadding(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
      const size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string StringCapability(const char* name) {
  const char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return StripPadding(value);
}

// The parameters of a plain CSI ... m sequence, or nothing when `text` is anything else.
std::optional<std::string> SgrParams(std::string_view text) {
  if (text.size() < 3 || !text.starts_with("\033[") || text.back() != 'm') return std::nullopt;
  const std::string_view params = text.substr(2, text.size() - 3);
  if (params.find_first_not_of("0123456789;:") != std::string_view::npos) return std::nullopt;
  return std::string(params);
}

}  // namespace

std::string ExpandCapability(const std::string& capability, int p1, int p2) {
  if (capability.empty()) return {};
  const char* expanded = ::tiparm(capability.c_str(), p1, p2);
  return expanded == nullptr ? std::string() : StripPadding(expanded);
}

TerminalCaps TerminalCapsFor(const std::string& term) {
  int error = 0;
  if (term.empty() || ::setupterm(term.c_str(), -1, &error) != 0) {
    throw std::runtime_error("The terminal type \"" + term + "\" is not known.");
  }
  TerminalCaps caps;
  caps.term = term;
  const int colors = ::tigetnum("colors");
  caps.colors = colors >= 256 ? 256 : colors >= 16 ? 16 : colors >= 8 ? 8 : 0;
  caps.bce = ::tigetflag("bce") > 0;
  caps.am = ::tigetflag("am") > 0;
  caps.xenl = ::tigetflag("xenl") > 0;
  const char* sync = ::tigetstr("Sync");
  caps.sync = sync != nullptr && sync != reinterpret_cast<char*>(-1) && *sync != '\0';
  const struct {
    std::string TerminalCaps::*field;
    const char* name;
  } strings[] = {
      {&TerminalCaps::cup, "cup"},     {&TerminalCaps::home, "home"},   {&TerminalCaps::hpa, "hpa"},
      {&TerminalCaps::vpa, "vpa"},     {&TerminalCaps::cuf, "cuf"},     {&TerminalCaps::cuf1, "cuf1"},
      {&TerminalCaps::cub, "cub"},     {&TerminalCaps::cub1, "cub1"},   {&TerminalCaps::cud, "cud"},
      {&TerminalCaps::cud1, "cud1"},   {&TerminalCaps::cuu, "cuu"},     {&TerminalCaps::cuu1, "cuu1"},
      {&TerminalCaps::cr, "cr"},       {&TerminalCaps::nel, "nel"},     {&TerminalCaps::el, "el"},
      {&TerminalCaps::rep, "rep"},     {&TerminalCaps::clear, "clear"}, {&TerminalCaps::sgr0, "sgr0"},
      {&TerminalCaps::bold, "bold"},   {&TerminalCaps::blink, "blink"}, {&TerminalCaps::rev, "rev"},
      {&TerminalCaps::setaf, "setaf"}, {&TerminalCaps::setab, "setab"}, {&TerminalCaps::civis, "civis"},
      {&TerminalCaps::cnorm, "cnorm"}, {&TerminalCaps::smcup, "smcup"}, {&TerminalCaps::rmcup, "rmcup"},
      {&TerminalCaps::smkx, "smkx"},   {&TerminalCaps::rmkx, "rmkx"},   {&TerminalCaps::tsl, "tsl"},
      {&TerminalCaps::fsl, "fsl"},     {&TerminalCaps::ed, "ed"},       {&TerminalCaps::ech, "ech"},
  };
  for (const auto& entry : strings) caps.*entry.field = StringCapability(entry.name);
  if (caps.colors > 0 && (caps.setaf.empty() || caps.setab.empty())) caps.colors = 0;
  static constexpr const char* kKeys[] = {"kcuu1", "kcud1", "kcub1", "kcuf1", "kent", "kbs",  "khome", "kend",
                                          "kich1", "kdch1", "kpp",   "knp",   "kf1",  "kf2",  "kf3",   "kf4",
                                          "kf5",   "kf6",   "kf7",   "kf8",   "kf9",  "kf10", "kf11",  "kf12"};
  for (const char* name : kKeys) {
    std::string value = StringCapability(name);
    if (!value.empty()) caps.keys[name] = std::move(value);
  }
  // Everything needed is copied out; the description itself is not kept.
  ::del_curterm(cur_term);
  if (caps.cup.empty()) throw std::runtime_error("The terminal type \"" + term + "\" cannot move the cursor.");
  return caps;
}

// ---------------------------------------------------------------------------------------------
// The frame writer.

FrameWriter::FrameWriter(TerminalCaps caps) : caps_(std::move(caps)) {
  for (int fg = 0; fg < 32; ++fg) {
    for (int bg = 0; bg < 8; ++bg) pensByColor_[fg * 8 + bg] = MakePen(fg, bg);
  }
  // One CSI m sequence can carry the reset, the attributes and both colours when the
  // description's own forms are of that kind; sgr0 may also choose a character set, which it
  // does in full at the start of each full frame.
  std::string sgr0 = caps_.sgr0;
  for (std::string_view extra : {"\033(B", "\017"}) {
    if (const size_t at = sgr0.find(extra); at != std::string::npos) sgr0.erase(at, extra.size());
  }
  const auto reset = SgrParams(sgr0);
  const auto bold = SgrParams(caps_.bold);
  const auto blink = SgrParams(caps_.blink);
  const auto reverse = SgrParams(caps_.rev);
  bool colorsPlain = true;
  if (caps_.colors > 0) {
    for (int color : {0, 7, caps_.colors - 1}) {
      colorsPlain = colorsPlain && SgrParams(ExpandCapability(caps_.setaf, color)).has_value() &&
                    SgrParams(ExpandCapability(caps_.setab, color)).has_value();
    }
  }
  const auto plainOrAbsent = [](const std::optional<std::string>& params, const std::string& capability) {
    return params.has_value() || capability.empty();
  };
  if (reset && plainOrAbsent(bold, caps_.bold) && plainOrAbsent(blink, caps_.blink) &&
      plainOrAbsent(reverse, caps_.rev) && colorsPlain) {
    params_.combined = true;
    params_.reset = reset->empty() ? "0" : *reset;
    params_.bold = bold.value_or("");
    params_.blink = blink.value_or("");
    params_.reverse = reverse.value_or("");
  }
  if (!caps_.rep.empty()) {
    // The usual form writes the character, then asks for it again n - 1 times. Only ASCII
    // characters are repeated so: tmux (3.3), run with a type that names the terminal outside
    // it (xterm-256color), drops the repeat of any other, and so may other terminals that
    // borrow a description.
    const std::string expanded = ExpandCapability(caps_.rep, 'x', 5);
    repAfterGlyph_ = expanded.size() > 1 && expanded[0] == 'x' && expanded.find('x', 1) == std::string::npos;
  }
}

void FrameWriter::SetSize(int lines, int columns) {
  if (lines == caps_.lines && columns == caps_.columns) return;
  caps_.lines = lines;
  caps_.columns = columns;
  cupCache_.clear();
  known_ = false;
}

FrameWriter::Pen FrameWriter::MakePen(int fg, int bg) const {
  const CellStyle style = StyleForColors(fg, bg, caps_.colors);
  // What the terminal cannot show is not asked for (xterm-color has no blink).
  return Pen{style.fg, style.bg, style.bold && !caps_.bold.empty(), style.blink && !caps_.blink.empty(),
             style.reverse && !caps_.rev.empty()};
}

const FrameWriter::Pen& FrameWriter::PenFor(const FrameCell& cell) const {
  return pensByColor_[(cell.fg & 31) * 8 + (cell.bg & 7)];
}

bool FrameWriter::IsBlank(const FrameCell& cell) const {
  return (cell.fg & 16) == 0 && ((cell.fg & 15) == (cell.bg & 7) || cell.glyph == U' ');
}

FrameCell FrameWriter::Appearance(const FrameCell& cell) const {
  // A blank that does not blink shows only its background, whatever its text colour.
  if (IsBlank(cell)) return FrameCell{' ', static_cast<std::uint8_t>(cell.bg == 0 ? 7 : 0), cell.bg};
  return cell;
}

std::string FrameWriter::Glyph(const FrameCell& cell) {
  if ((cell.fg & 15) == (cell.bg & 7)) return " ";  // the same colour as its background
  std::string text;
  AppendUtf8(text, cell.glyph);
  return text;
}

std::string FrameWriter::MakePenChange(const Pen& from, const Pen& to) const {
  const auto color = [&](const std::string& capability, int index) { return ExpandCapability(capability, index); };
  if (!params_.combined) {
    std::string out = caps_.sgr0;
    if (to.bold) out += caps_.bold;
    if (to.blink) out += caps_.blink;
    if (to.reverse) out += caps_.rev;
    if (to.fg >= 0) out += color(caps_.setaf, to.fg);
    if (to.bg >= 0) out += color(caps_.setab, to.bg);
    return out;
  }
  const auto params = [&](const std::string& capability, int index) {
    return SgrParams(color(capability, index)).value_or(std::string());
  };
  std::string full = params_.reset;
  const auto add = [](std::string& list, const std::string& item) {
    if (!list.empty()) list += ';';
    list += item;
  };
  if (to.bold) add(full, params_.bold);
  if (to.blink) add(full, params_.blink);
  if (to.reverse) add(full, params_.reverse);
  if (to.fg >= 0) add(full, params(caps_.setaf, to.fg));
  if (to.bg >= 0) add(full, params(caps_.setab, to.bg));
  // Without a reset only what changes is sent, where nothing has to be switched off.
  const bool offNeeded = (from.bold && !to.bold) || (from.blink && !to.blink) || (from.reverse && !to.reverse);
  if (!offNeeded) {
    std::string delta;
    if (to.bold && !from.bold) add(delta, params_.bold);
    if (to.blink && !from.blink) add(delta, params_.blink);
    if (to.reverse && !from.reverse) add(delta, params_.reverse);
    if (to.fg != from.fg) add(delta, params(caps_.setaf, to.fg));
    if (to.bg != from.bg) add(delta, params(caps_.setab, to.bg));
    if (delta.size() < full.size()) full = delta;
  }
  return "\033[" + full + "m";
}

const std::string& FrameWriter::PenChange(const Pen& from, const Pen& to) {
  static const std::string none;
  if (from == to) return none;
  const auto code = [](const Pen& pen) {
    return static_cast<std::uint64_t>((pen.fg + 1) & 0x1FF) << 12 |
           static_cast<std::uint64_t>((pen.bg + 1) & 0x1FF) << 3 | (pen.bold ? 4u : 0u) | (pen.blink ? 2u : 0u) |
           (pen.reverse ? 1u : 0u);
  };
  const std::uint64_t key = code(from) << 32 | code(to);
  auto found = penChanges_.find(key);
  if (found == penChanges_.end()) found = penChanges_.emplace(key, MakePenChange(from, to)).first;
  return found->second;
}

const std::string& FrameWriter::Cached(std::map<int, std::string>& cache, const std::string& capability, int p1,
                                       int p2) {
  const int key = p1 * 4096 + p2;
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, ExpandCapability(capability, p1, p2)).first;
  return found->second;
}

std::string FrameWriter::RepeatTail(int count) {
  const std::string& expanded = Cached(repCache_, caps_.rep, 'x', count);
  return expanded.substr(1);
}

namespace {

// The shortest of `options`, ignoring those marked impossible (nothing).
void Keep(std::optional<std::string>& best, std::string candidate) {
  if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

std::string Times(const std::string& step, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += step;
  return out;
}

}  // namespace

// `count` steps one way: the form that takes the count, or its single step repeated where the
// move is short.
void FrameWriter::KeepSteps(std::optional<std::string>& best, std::map<int, std::string>& cache,
                            const std::string& many, const std::string& one, int count) {
  if (!many.empty()) Keep(best, Cached(cache, many, count));
  if (!one.empty() && count <= 8) Keep(best, Times(one, count));
}

// The cheapest way along a row from column `from` to `to` (both known), or nothing.
std::string FrameWriter::Horizontal(int from, int to) {
  if (from == to) return {};
  std::optional<std::string> best;
  if (!caps_.hpa.empty()) Keep(best, Cached(hpaCache_, caps_.hpa, to));
  if (to > from) {
    KeepSteps(best, cufCache_, caps_.cuf, caps_.cuf1, to - from);
  } else {
    KeepSteps(best, cubCache_, caps_.cub, caps_.cub1, from - to);
    if (!caps_.cr.empty()) {
      std::string viaStart = caps_.cr;
      if (to > 0) viaStart += Horizontal(0, to);
      Keep(best, viaStart);
    }
  }
  return best ? *best : std::string();
}

// The cheapest way between rows keeping the column, or nothing.
std::string FrameWriter::Vertical(int from, int to) {
  if (from == to) return {};
  std::optional<std::string> best;
  if (!caps_.vpa.empty()) Keep(best, Cached(vpaCache_, caps_.vpa, to));
  if (to > from) {
    KeepSteps(best, cudCache_, caps_.cud, caps_.cud1, to - from);
  } else {
    KeepSteps(best, cuuCache_, caps_.cuu, caps_.cuu1, from - to);
  }
  return best ? *best : std::string();
}

std::string FrameWriter::Move(Cursor from, int row, int col) {
  std::optional<std::string> best;
  if (from.row == row && from.col == col) return {};
  if (!caps_.cup.empty()) Keep(best, Cached(cupCache_, caps_.cup, row, col));
  if (row == 0 && col == 0 && !caps_.home.empty()) Keep(best, caps_.home);
  // The vertical steps keep the column; cr and nel take the cursor to the row's start.
  const auto vertical = [&](int fromRow) -> std::optional<std::string> {
    if (fromRow == row) return std::string();
    std::string step = Vertical(fromRow, row);
    if (step.empty()) return std::nullopt;
    return step;
  };
  const auto horizontal = [&](int fromCol) -> std::optional<std::string> {
    if (fromCol == col) return std::string();
    std::string step = Horizontal(fromCol, col);
    if (step.empty()) return std::nullopt;
    return step;
  };
  if (from.row >= 0) {
    if (from.col >= 0) {
      auto v = vertical(from.row);
      auto h = horizontal(from.col);
      if (v && h) Keep(best, *v + *h);
    }
    if (!caps_.cr.empty()) {
      auto v = vertical(from.row);
      auto h = horizontal(0);
      if (v && h) Keep(best, caps_.cr + *v + *h);
    }
    if (!caps_.nel.empty() && row > from.row && row - from.row <= 4) {
      auto h = horizontal(0);
      if (h) Keep(best, Times(caps_.nel, row - from.row) + *h);
    }
    if (!caps_.hpa.empty() && from.col < 0) {
      auto v = vertical(from.row);
      if (v) Keep(best, *v + Cached(hpaCache_, caps_.hpa, col));
    }
  }
  if (!caps_.vpa.empty() && !caps_.hpa.empty()) {
    Keep(best, Cached(vpaCache_, caps_.vpa, row) + Cached(hpaCache_, caps_.hpa, col));
  }
  return best ? *best : std::string();
}

bool FrameWriter::ErasesIn(const Pen& pen) const {
  if (caps_.el.empty() || pen.blink) return false;
  // Past column 80 the terminal stays black, so only a black erase may reach beyond it.
  if (caps_.columns > ScreenModel::Cols && pen.bg > 0) return false;
  if (caps_.colors > 0) return caps_.bce && !pen.reverse;
  return !pen.reverse;
}

std::string FrameWriter::FullFrameStart() {
  // Everything goes: the black screen of the PC, the cursor at the top left.
  Pen black = PenFor(FrameCell{' ', 7, 0});
  std::string out = caps_.sgr0;
  out += PenChange(Pen{-2, -2, false, false, false}, black);
  out += caps_.clear;
  pen_ = black;
  cursor_ = Cursor{0, 0};
  if (caps_.colors > 0 && !caps_.bce) {
    // Without erasing in colour, the rows are drawn in full and the rest of the terminal is
    // filled with black blanks by hand.
    for (int row = 0; row < caps_.lines; ++row) {
      const int from = row < ScreenModel::Rows ? ScreenModel::Cols : 0;
      if (from >= caps_.columns) continue;
      out += Move(cursor_, row, from);
      out += std::string(static_cast<size_t>(caps_.columns - from), ' ');
      cursor_ = Cursor{row, -1};
    }
  }
  // Without a way to clear, nothing on the screen is known to be blank.
  const FrameCell cleared = caps_.clear.empty() ? FrameCell{0, 0xFF, 0xFF} : FrameCell{' ', 7, 0};
  for (FrameCell& cell : shown_) cell = cleared;
  // No row of the frame counts as drawn: each is compared with the cleared screen.
  for (FrameCell& cell : drawn_) cell = FrameCell{0, 0xFF, 0xFF};
  if (caps_.colors > 0 && !caps_.bce) {
    // The cleared cells carry the terminal's own default colours, not black.
    for (FrameCell& cell : shown_) cell = FrameCell{0, 0xFF, 0xFF};
  }
  known_ = true;
  return out;
}

namespace {

FrameCell FrameCellOf(const Cell& cell) {
  // Every frame reads the model's rows more than once: the glyphs come from a table.
  static const std::array<char32_t, 256> glyphs = [] {
    std::array<char32_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
      table[static_cast<size_t>(byte)] = DisplayGlyph(static_cast<std::uint8_t>(byte));
    return table;
  }();
  return FrameCell{glyphs[cell.ch], cell.fg, cell.bg};
}

}  // namespace

class FrameWriter::FrameRows {
 public:
  virtual ~FrameRows() = default;
  // The cells of `row` (from 0), ScreenModel::Cols of them.
  virtual void Fill(int row, FrameCell* cells) const = 0;
};

void FrameWriter::RenderRow(int row, const FrameRows& rows, std::string& out, FrameCell* shown, FrameCell* drawn) {
  constexpr int W = ScreenModel::Cols;
  std::array<FrameCell, W> wanted;
  rows.Fill(row, wanted.data());
  // A row the frame left as it was in the last frame is still on the screen.
  if (std::equal(wanted.begin(), wanted.end(), drawn)) return;
  std::array<bool, W> changed{};
  int first = -1;
  for (int col = 0; col < W; ++col) {
    drawn[col] = wanted[col];
    changed[col] = !(Appearance(wanted[col]) == shown[col]);
    if (changed[col] && first < 0) first = col;
  }
  if (first < 0) return;
  const auto blank = [&](int col) { return IsBlank(wanted[col]); };
  // The pens the row can leave behind: the current one and each cell's.
  std::vector<Pen> pens{pen_};
  std::array<int, W> penOf{};
  for (int col = 0; col < W; ++col) {
    const Pen pen = PenFor(wanted[col]);
    auto at = std::find(pens.begin(), pens.end(), pen);
    if (at == pens.end()) at = pens.insert(pens.end(), pen);
    penOf[col] = static_cast<int>(at - pens.begin());
  }
  // A blank shows the same in any pen of its background that neither blinks nor reverses, so
  // changing only the background of the pen in use draws it too.
  const auto blankVariant = [](const Pen& pen, const Pen& want) {
    return Pen{pen.fg, want.bg, pen.bold, false, want.reverse};
  };
  // The looks of the row's blanks (background and reverse), few as they are.
  std::vector<Pen> looks;
  std::array<int, W> lookOf{};
  for (int col = 0; col < W; ++col) {
    lookOf[col] = -1;
    if (!blank(col)) continue;
    const Pen& want = pens[penOf[col]];
    auto found = std::find_if(looks.begin(), looks.end(),
                              [&](const Pen& look) { return look.bg == want.bg && look.reverse == want.reverse; });
    if (found == looks.end()) found = looks.insert(looks.end(), want);
    lookOf[col] = static_cast<int>(found - looks.begin());
  }
  // A row of many pens (rare on a real screen) keeps its own pens only, so the search stays small.
  const size_t ownPens = pens.size();
  for (size_t look = 0; look < looks.size() && ownPens <= 8; ++look) {
    for (size_t pen = 0; pen < ownPens; ++pen) {
      const Pen variant = blankVariant(pens[pen], looks[look]);
      if (std::find(pens.begin(), pens.end(), variant) == pens.end()) pens.push_back(variant);
    }
  }
  const int P = static_cast<int>(pens.size());
  std::vector<int> variantByLook(looks.size() * pens.size());
  for (size_t look = 0; look < looks.size(); ++look) {
    for (size_t pen = 0; pen < pens.size(); ++pen) {
      const Pen variant = blankVariant(pens[pen], looks[look]);
      variantByLook[look * pens.size() + pen] =
          static_cast<int>(std::find(pens.begin(), pens.end(), variant) - pens.begin());
    }
  }
  const auto variantOf = [&](int pen, int col) {
    return lookOf[col] < 0 ? P
                           : variantByLook[static_cast<size_t>(lookOf[col]) * pens.size() + static_cast<size_t>(pen)];
  };
  // The blank tail that erasing could draw: from `tail` on, every cell blank in one pen.
  int tail = W;
  while (tail > 0 && blank(tail - 1) && pens[penOf[tail - 1]].bg == pens[penOf[W - 1]].bg &&
         pens[penOf[tail - 1]].reverse == pens[penOf[W - 1]].reverse)
    --tail;
  const bool lastColumnPends = caps_.columns == W;
  // Erasing to the end of the row leaves blanks of the eraser's look there, and the cells after
  // it that are to show that blank need no drawing: each look some pen of the row erases in
  // gives a layer of the search where the row is erased from some column on; layer 0: nothing
  // erased. Only a look some changed cell is to show a blank of can spare drawing. layerOfPen:
  // the layer a pen's erasing enters, or -1; erasers: the pens that enter one.
  std::vector<int> erasedLook{-1};
  std::vector<int> lookOfPen(static_cast<size_t>(P), -1), layerOfPen(static_cast<size_t>(P), -1), erasers;
  std::vector<char> spares(looks.size());
  for (int col = 0; col < W; ++col) {
    if (changed[col] && lookOf[col] >= 0) spares[static_cast<size_t>(lookOf[col])] = 1;
  }
  for (int pen = 0; pen < P; ++pen) {
    if (!ErasesIn(pens[pen])) continue;
    for (size_t look = 0; look < looks.size(); ++look) {
      if (looks[look].bg != pens[pen].bg || looks[look].reverse != pens[pen].reverse) continue;
      lookOfPen[pen] = static_cast<int>(look);
      if (!spares[look]) continue;
      auto layer = std::find(erasedLook.begin(), erasedLook.end(), static_cast<int>(look));
      if (layer == erasedLook.end()) layer = erasedLook.insert(layer, static_cast<int>(look));
      layerOfPen[pen] = static_cast<int>(layer - erasedLook.begin());
      erasers.push_back(pen);
    }
  }
  const int L = static_cast<int>(erasedLook.size());
  // needed[layer][col]: the cell is to be drawn; nextNeeded: the first such cell from col on.
  // lastSpared[layer]: erasing after the last changed cell the layer's blank draws spares nothing.
  std::vector<char> needed(static_cast<size_t>(L * W));
  std::vector<int> nextNeeded(static_cast<size_t>(L * (W + 1)));
  std::vector<int> lastNeeded(static_cast<size_t>(L), -1), lastSpared(static_cast<size_t>(L), -1);
  for (int layer = 0; layer < L; ++layer) {
    const size_t base = static_cast<size_t>(layer * W);
    for (int col = 0; col < W; ++col) {
      needed[base + col] = layer == 0 ? changed[col] : lookOf[col] != erasedLook[layer];
      if (needed[base + col]) lastNeeded[layer] = col;
      if (changed[col] && !needed[base + col]) lastSpared[layer] = col;
    }
    int next = W;
    for (int col = W; col >= 0; --col) {
      if (col < W && needed[base + col]) next = col;
      nextNeeded[static_cast<size_t>(layer * (W + 1) + col)] = next;
    }
  }
  const auto need = [&](int layer, int col) { return needed[static_cast<size_t>(layer * W + col)]; };
  const auto nextNeed = [&](int layer, int col) { return nextNeeded[static_cast<size_t>(layer * (W + 1) + col)]; };
  // blankEnd[look][col]: the first cell from col on that is not a blank of that look.
  std::vector<int> blankEnd(looks.size() * (W + 1));
  for (size_t look = 0; look < looks.size(); ++look) {
    int end = W;
    for (int col = W; col >= 0; --col) {
      if (col < W && lookOf[col] != static_cast<int>(look)) end = col;
      blankEnd[look * (W + 1) + static_cast<size_t>(col)] = end;
    }
  }

  // Erase: el, into an erased layer; EraseCells: ech over the rest still to draw, which ends the row.
  enum class Step : std::uint8_t { None, Start, Write, Blank, Repeat, Skip, Erase, EraseCells };
  // Small, as there are many: columns, counts and pens of a row fit 16 bits.
  struct State {
    int cost = INT_MAX;
    std::int16_t fromCol = -1, fromPen = -1;
    std::uint8_t fromLayer = 0;
    Step step = Step::None;
    std::int16_t count = 0;
  };
  const auto state = [](long cost, int fromCol, int fromPen, int fromLayer, Step step, int count) {
    return State{static_cast<int>(cost),
                 static_cast<std::int16_t>(fromCol),
                 static_cast<std::int16_t>(fromPen),
                 static_cast<std::uint8_t>(fromLayer),
                 step,
                 static_cast<std::int16_t>(count)};
  };
  // state[layer][col][pen]: everything left of `col` drawn, the cursor at `col`, `pen` current.
  std::vector<State> states(static_cast<size_t>(L * (W + 1) * P));
  const auto at = [&](int layer, int col, int pen) -> State& {
    return states[static_cast<size_t>((layer * (W + 1) + col) * P + pen)];
  };
  State done;
  int doneCol = -1, donePen = -1, doneLayer = 0;
  const auto finish = [&](long cost, int col, int pen, int layer, Step step, int count) {
    if (cost < done.cost) {
      done = state(cost, col, pen, layer, step, count);
      doneCol = col;
      donePen = pen;
      doneLayer = layer;
    }
  };
  int layer = 0;  // the layer being searched
  const auto relax = [&](int col, int pen, long cost, int fromCol, int fromPen, Step step, int count,
                         int toLayer = -1) {
    State& s = at(toLayer < 0 ? layer : toLayer, col, pen);
    if (cost < s.cost) s = state(cost, fromCol, fromPen, layer, step, count);
  };
  std::vector<std::string> starts(static_cast<size_t>(first + 1));
  starts[first] = Move(cursor_, row, first);
  // Starting further left means writing every cell up to the first change again: worth it
  // only within the length of the move to that change.
  const int earliest = std::max(0, first - static_cast<int>(starts[first].size()));
  for (int col = earliest; col <= first; ++col) {
    if (col < first) starts[col] = Move(cursor_, row, col);
    if (!starts[col].empty() || (cursor_.row == row && cursor_.col == col)) {
      relax(col, 0, static_cast<long>(starts[col].size()), -1, -1, Step::Start, 0);
    }
  }
  // Everything the search asks again and again, worked out once for the row.
  std::vector<int> penCost(static_cast<size_t>(P * P));
  for (int from = 0; from < P; ++from) {
    for (int to = 0; to < P; ++to) penCost[from * P + to] = static_cast<int>(PenChange(pens[from], pens[to]).size());
  }
  const auto change = [&](int from, int to) { return static_cast<long>(penCost[from * P + to]); };
  std::array<std::array<char, 4>, W> glyphs;  // UTF-8, glyphLength bytes of each
  std::array<int, W> glyphLength{}, run{}, repeatCost{};
  std::array<std::array<int, 2>, W> skipTo{}, skipCost{};
  std::vector<int> variants(static_cast<size_t>(W * P), P);
  std::vector<int> repeatBytes(static_cast<size_t>(W + 1), -1);
  // alike[col]: the cells alike from col on; blanks of one look repeat alike, whatever their
  // text colour.
  std::array<int, W + 1> alike{};
  for (int col = W - 1; col >= 0; --col) {
    const bool same =
        col + 1 < W && (lookOf[col] >= 0 ? lookOf[col + 1] == lookOf[col] : wanted[col + 1] == wanted[col]);
    alike[col] = same ? alike[col + 1] + 1 : 1;
  }
  for (int col = 0; col < W; ++col) {
    const std::string glyph = Glyph(wanted[col]);
    glyphLength[col] = static_cast<int>(glyph.copy(glyphs[col].data(), glyphs[col].size()));
    if (repAfterGlyph_ && (changed[col] || L > 1) && glyphLength[col] == 1) {
      int length = alike[col];
      // Never up to the last column of a terminal exactly that wide: where the cursor
      // stands after it is not certain.
      if (lastColumnPends && col + length == W) --length;
      run[col] = length;
      if (length >= 2) {
        int& bytes = repeatBytes[static_cast<size_t>(length)];
        if (bytes < 0) bytes = static_cast<int>(RepeatTail(length).size());
        repeatCost[col] = bytes;
      }
    }
    if (!changed[col]) {
      const int target = nextNeed(0, col);
      int k = 0;
      for (int to : {target, tail}) {
        skipTo[col][k] = -1;
        if (to > col && to <= target && to < W) {
          const std::string move = Horizontal(col, to);
          if (!move.empty()) {
            skipTo[col][k] = to;
            skipCost[col][k] = static_cast<int>(move.size());
          }
        }
        ++k;
      }
    }
    if (blank(col)) {
      for (int pen = 0; pen < P; ++pen) variants[static_cast<size_t>(col * P + pen)] = variantOf(pen, col);
    }
  }
  // The moves over erased cells to the next one to draw, worked out when first asked.
  std::vector<int> erasedSkip(static_cast<size_t>(L * W), -2);
  const auto erasedSkipCost = [&](int col) {
    int& cost = erasedSkip[static_cast<size_t>(layer * W + col)];
    if (cost == -2) {
      const std::string move = Horizontal(col, nextNeed(layer, col));
      cost = move.empty() ? -1 : static_cast<int>(move.size());
    }
    return cost;
  };
  const long el = static_cast<long>(caps_.el.size());
  std::vector<int> echBytes(static_cast<size_t>(W + 1), -1);
  for (int col = earliest; col <= W; ++col) {
    // The erased layers after layer 0: erasing enters them at the same column.
    for (layer = 0; layer < L; ++layer) {
      for (int pen = 0; pen < P; ++pen) {
        const State& s = at(layer, col, pen);
        if (s.cost == INT_MAX) continue;
        const int toDraw = nextNeed(layer, col);
        if (toDraw == W) {
          finish(s.cost, col, pen, layer, Step::None, 0);
          continue;
        }
        const int want = penOf[col];
        const long glyph = glyphLength[col];
        const int variant = variants[static_cast<size_t>(col * P + pen)];
        if (variant == pen) {
          relax(col + 1, pen, s.cost + glyph, col, pen, Step::Blank, pen);
        } else {
          if (variant < P) {
            relax(col + 1, variant, s.cost + change(pen, variant) + glyph, col, pen, Step::Blank, variant);
          }
          relax(col + 1, want, s.cost + change(pen, want) + glyph, col, pen, Step::Write, 1);
        }
        if (run[col] >= 2) {
          const long repeat = glyph + repeatCost[col];
          relax(col + run[col], want, s.cost + change(pen, want) + repeat, col, pen, Step::Repeat, run[col]);
          // Blanks repeat in the pen in use with only its background changed too.
          if (variant < P && variant != want) {
            relax(col + run[col], variant, s.cost + change(pen, variant) + repeat, col, pen, Step::Repeat, run[col]);
          }
        }
        if (layer == 0 && !changed[col]) {
          for (int k = 0; k < 2; ++k) {
            if (skipTo[col][k] >= 0) {
              relax(skipTo[col][k], pen, s.cost + skipCost[col][k], col, pen, Step::Skip, skipTo[col][k] - col);
            }
          }
        }
        if (layer > 0 && !need(layer, col) && erasedSkipCost(col) >= 0) {
          relax(toDraw, pen, s.cost + erasedSkipCost(col), col, pen, Step::Skip, toDraw - col);
        }
        const int look = lookOfPen[pen];
        if (look < 0) continue;
        // ech over every cell still to draw, when all of them are blanks of the pen's look.
        const int count = lastNeeded[layer] - col + 1;
        if (!caps_.ech.empty() && blankEnd[static_cast<size_t>(look) * (W + 1) + col] > lastNeeded[layer]) {
          int& bytes = echBytes[static_cast<size_t>(count)];
          if (bytes < 0) bytes = static_cast<int>(Cached(echCache_, caps_.ech, count).size());
          finish(s.cost + bytes, col, pen, layer, Step::EraseCells, count);
        }
      }
      // Erasing, in the pen in use or after changing it: from layer 0 into the eraser's layer.
      if (layer != 0) continue;
      for (int pen = 0; pen < P; ++pen) {
        const State& s = at(0, col, pen);
        if (s.cost == INT_MAX || nextNeed(0, col) == W) continue;
        for (const int eraser : erasers) {
          const int into = layerOfPen[eraser];
          if (col > lastSpared[into]) continue;
          relax(col, eraser, s.cost + change(pen, eraser) + el, col, pen, Step::Erase, 0, into);
        }
      }
    }
  }
  // Back from the end, the steps in order.
  struct Taken {
    Step step;
    int col, pen, count;  // `pen`: the one in use after the step
  };
  std::vector<Taken> path;
  if (done.step == Step::EraseCells) path.push_back(Taken{Step::EraseCells, doneCol, donePen, done.count});
  int col = doneCol;
  int pen = donePen;
  layer = doneLayer;
  while (col >= 0) {
    const State& s = at(layer, col, pen);
    if (s.step == Step::Start) {
      path.push_back(Taken{Step::Start, col, pen, 0});
      break;
    }
    path.push_back(Taken{s.step, s.fromCol, pen, s.count});
    col = s.fromCol;
    pen = s.fromPen;
    layer = s.fromLayer;
  }
  std::reverse(path.begin(), path.end());
  int cursorCol = 0;
  for (const Taken& taken : path) {
    switch (taken.step) {
      case Step::Start:
        out += starts[taken.col];
        cursorCol = taken.col;
        break;
      case Step::Blank:
        out += PenChange(pen_, pens[taken.count]);
        pen_ = pens[taken.count];
        out += ' ';
        cursorCol = taken.col + 1;
        break;
      case Step::Write: {
        const Pen& want = pens[penOf[taken.col]];
        out += PenChange(pen_, want);
        pen_ = want;
        out.append(glyphs[taken.col].data(), static_cast<size_t>(glyphLength[taken.col]));
        cursorCol = taken.col + 1;
        break;
      }
      case Step::Repeat: {
        const Pen& want = pens[taken.pen];
        out += PenChange(pen_, want);
        pen_ = want;
        out.append(glyphs[taken.col].data(), static_cast<size_t>(glyphLength[taken.col]));
        out += RepeatTail(taken.count);
        cursorCol = taken.col + taken.count;
        break;
      }
      case Step::Skip:
        out += Horizontal(taken.col, taken.col + taken.count);
        cursorCol = taken.col + taken.count;
        break;
      case Step::Erase:
        out += PenChange(pen_, pens[taken.pen]);
        pen_ = pens[taken.pen];
        out += caps_.el;
        cursorCol = taken.col;
        break;
      case Step::EraseCells:
        out += Cached(echCache_, caps_.ech, taken.count);
        cursorCol = taken.col;
        break;
      case Step::None:
        break;
    }
  }
  for (int c = 0; c < W; ++c) shown[c] = Appearance(wanted[c]);
  cursor_ = Cursor{row, cursorCol};
  if (cursorCol >= caps_.columns) cursor_ = caps_.xenl ? Cursor{row, -1} : Cursor{-1, -1};
}

std::vector<int> FrameWriter::EraseStarts(const FrameRows& rows) const {
  constexpr int W = ScreenModel::Cols;
  const FrameCell blackBlank{' ', 7, 0};
  std::vector<int> starts;
  if (caps_.ed.empty() || !ErasesIn(PenFor(blackBlank))) return starts;
  int first = -1;
  int turningBlack = 0;
  // The top of the longest run of rows that turn wholly black: erasing there spares every row
  // above it, which an erase from the first change would have to draw again.
  int runStart = -1, runLength = 0, bestStart = -1, bestLength = 0;
  std::array<FrameCell, W> cells;
  for (int row = 0; row < ScreenModel::Rows; ++row) {
    rows.Fill(row, cells.data());
    bool changed = false, whollyBlack = true;
    for (int col = 0; col < W; ++col) {
      const FrameCell look = Appearance(cells[col]);
      whollyBlack = whollyBlack && look == blackBlank;
      if (look == shown_[static_cast<size_t>(row * W + col)]) continue;
      changed = true;
      if (first < 0) first = row;
      if (look == blackBlank) ++turningBlack;
    }
    if (changed && whollyBlack) {
      if (runLength++ == 0) runStart = row;
      if (runLength > bestLength) bestStart = runStart, bestLength = runLength;
    } else if (!whollyBlack) {
      runLength = 0;
    }
  }
  if (first < 0 || turningBlack < 8) return starts;
  starts.push_back(first);
  if (bestLength >= 2 && bestStart > first) starts.push_back(bestStart);
  return starts;
}

void FrameWriter::RenderRows(const FrameRows& rows, std::string& out) {
  constexpr int W = ScreenModel::Cols;
  constexpr int H = ScreenModel::Rows;
  // From some row down the screen may be cheaper erased in black and drawn on blank rows, when
  // enough of it turns blank: each such row is tried beside drawing every row as it is, and
  // the shortest way is kept. Every row ends up showing what the frame asks for whichever way
  // drew it, so the ways differ only in their bytes, cursor and pen: the rows above a trial's
  // start are drawn once for all, and a trial draws its rows on a scratch row of the erased
  // screen.
  const std::vector<int> starts = EraseStarts(rows);
  struct Way {
    size_t from = 0;  // where in `out` the way leaves the plain drawing
    Cursor cursor;
    Pen pen;
  };
  std::vector<Way> entering(starts.size());
  const size_t begin = out.size();
  for (int row = 0; row < H; ++row) {
    for (size_t i = 0; i < starts.size(); ++i) {
      if (starts[i] == row) entering[i] = Way{out.size(), cursor_, pen_};
    }
    RenderRow(row, rows, out, &shown_[static_cast<size_t>(row) * W], &drawn_[static_cast<size_t>(row) * W]);
  }
  if (starts.empty()) return;
  size_t bestSize = out.size() - begin;
  int bestWay = -1;
  std::string bestTail;
  Way bestEnd{0, cursor_, pen_};
  const Pen black = PenFor(FrameCell{' ', 7, 0});
  std::array<FrameCell, W> shown, drawn;
  for (size_t i = 0; i < starts.size(); ++i) {
    const int start = starts[i];
    const size_t above = entering[i].from - begin;
    cursor_ = entering[i].cursor;
    pen_ = entering[i].pen;
    // The pen in use erases in black too when only its background is to change, or not even that.
    const Pen eraser{pen_.fg, black.bg, pen_.bold, false, black.reverse};
    std::string tail = Move(cursor_, start, 0) + PenChange(pen_, eraser) + caps_.ed;
    cursor_ = Cursor{start, 0};
    pen_ = eraser;
    for (int row = start; row < H && above + tail.size() < bestSize; ++row) {
      shown.fill(FrameCell{' ', 7, 0});
      drawn.fill(FrameCell{0, 0xFF, 0xFF});
      RenderRow(row, rows, tail, shown.data(), drawn.data());
    }
    if (above + tail.size() < bestSize) {
      bestSize = above + tail.size();
      bestWay = static_cast<int>(i);
      bestTail = std::move(tail);
      bestEnd = Way{0, cursor_, pen_};
    }
  }
  cursor_ = bestEnd.cursor;
  pen_ = bestEnd.pen;
  if (bestWay < 0) return;
  out.resize(entering[static_cast<size_t>(bestWay)].from);
  out += bestTail;
}

std::string FrameWriter::Frame(const ScreenModel& model) {
  class ModelRows : public FrameRows {
   public:
    explicit ModelRows(const ScreenModel& model) : model_(model) {}
    void Fill(int row, FrameCell* cells) const override {
      for (int col = 0; col < ScreenModel::Cols; ++col) cells[col] = FrameCellOf(model_.At(row + 1, col + 1));
    }

   private:
    const ScreenModel& model_;
  };
  return Draw(ModelRows(model), model.CursorVisible(), model.CursorRow(), model.CursorCol());
}

std::string FrameWriter::Frame(const FrameImage& image) {
  class ImageRows : public FrameRows {
   public:
    explicit ImageRows(const FrameImage& image) : image_(image) {}
    void Fill(int row, FrameCell* cells) const override {
      std::copy_n(&image_.At(row + 1, 1), ScreenModel::Cols, cells);
    }

   private:
    const FrameImage& image_;
  };
  return Draw(ImageRows(image), image.cursorVisible, image.cursorRow, image.cursorCol);
}

std::string FrameWriter::Draw(const FrameRows& rows, bool visible, int cursorRow, int cursorCol) {
  std::string out;
  if (!visible && cursorShown_ != false) {
    out += caps_.civis;
    cursorShown_ = false;
  }
  if (!known_) out += FullFrameStart();
  RenderRows(rows, out);
  if (visible) {
    const int row = std::min(cursorRow, ScreenModel::Rows) - 1;
    const int col = std::min(cursorCol, ScreenModel::Cols) - 1;
    out += Move(cursor_, row, col);
    cursor_ = Cursor{row, col};
    if (cursorShown_ != true) {
      out += caps_.cnorm;
      cursorShown_ = true;
    }
  }
  if (out.empty() || !caps_.sync) return out;
  return "\033[?2026h" + out + "\033[?2026l";
}

}  // namespace vhq
