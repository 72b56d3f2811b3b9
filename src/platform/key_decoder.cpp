#include "platform/key_decoder.hpp"

#include "platform/terminal.hpp"

namespace vhq {

namespace {

constexpr char Esc = '\033';
constexpr char CtrlZ = '\x1A';

bool IsCsiFinal(char c) { return c >= 0x40 && c <= 0x7E; }

// CSI 1;m A (arrows, Home, End, F1-F4) or CSI n;m ~ (the others): a key with modifiers.
bool IsModifiedKey(std::string_view sequence) {
  const std::string_view params = sequence.substr(2, sequence.size() - 3);
  const char final = sequence.back();
  const size_t semicolon = params.find(';');
  if (semicolon == std::string_view::npos || semicolon == 0 || semicolon + 1 == params.size()) return false;
  if (params.find_first_not_of("0123456789;") != std::string_view::npos) return false;
  if (params.find(';', semicolon + 1) != std::string_view::npos) return false;
  return final == '~' || std::string_view("ABCDHFPQRS").find(final) != std::string_view::npos;
}

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<char32_t> DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t value = bytes.size() == 1 ? lead : lead & (0x7F >> bytes.size());
  for (size_t i = 1; i < bytes.size(); ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (next & 0x3F);
  }
  return value;
}

}  // namespace

KeyDecoder::KeyDecoder(const std::map<std::string, std::string>& keys) {
  const Key up = Key::Of(Key::Kind::Arrow, ArrowUp);
  const Key down = Key::Of(Key::Kind::Arrow, ArrowDown);
  const Key left = Key::Of(Key::Kind::Arrow, ArrowLeft);
  const Key right = Key::Of(Key::Kind::Arrow, ArrowRight);
  const Key other = Key::Of(Key::Kind::Other);
  const auto function = [](int n) { return Key::Of(Key::Kind::Function, n); };
  // The forms of the ANSI and xterm families, in both cursor-key modes, and the console's own.
  sequences_ = {
      {"\033[A", up},
      {"\033OA", up},
      {"\033[B", down},
      {"\033OB", down},
      {"\033[D", left},
      {"\033OD", left},
      {"\033[C", right},
      {"\033OC", right},
      {"\033OM", Key::Of(Key::Kind::Enter)},
      {"\033[H", other},
      {"\033OH", other},
      {"\033[F", other},
      {"\033OF", other},
      {"\033[1~", other},
      {"\033[2~", other},
      {"\033[3~", other},
      {"\033[4~", other},
      {"\033[5~", other},
      {"\033[6~", other},
      {"\033OP", function(1)},
      {"\033OQ", function(2)},
      {"\033OR", function(3)},
      {"\033OS", function(4)},
      {"\033[11~", function(1)},
      {"\033[12~", function(2)},
      {"\033[13~", function(3)},
      {"\033[14~", function(4)},
      {"\033[15~", function(5)},
      {"\033[17~", function(6)},
      {"\033[18~", function(7)},
      {"\033[19~", function(8)},
      {"\033[20~", function(9)},
      {"\033[21~", function(10)},
      {"\033[23~", function(11)},
      {"\033[24~", function(12)},
      {"\033[[A", function(1)},
      {"\033[[B", function(2)},
      {"\033[[C", function(3)},
      {"\033[[D", function(4)},
      {"\033[[E", function(5)},
  };
  const std::map<std::string, Key> named = {
      {"kcuu1", up},    {"kcud1", down}, {"kcub1", left},  {"kcuf1", right}, {"kent", Key::Of(Key::Kind::Enter)},
      {"khome", other}, {"kend", other}, {"kich1", other}, {"kdch1", other}, {"kpp", other},
      {"knp", other}};
  for (const auto& [name, sequence] : keys) {
    // Single bytes (kbs) are typed characters like any other.
    if (sequence.size() < 2 || sequence[0] != Esc) continue;
    if (auto found = named.find(name); found != named.end()) {
      sequences_[sequence] = found->second;
    } else if (name.starts_with("kf")) {
      sequences_[sequence] = function(std::stoi(name.substr(2)));
    }
  }
}

std::optional<DecodedKey> KeyDecoder::Take(bool waitedEnough) {
  incomplete_ = false;
  while (!pending_.empty()) {
    const auto consume = [&](size_t length, Key key) {
      pending_.erase(0, length);
      return DecodedKey{key, false};
    };
    const auto wait = [&]() {
      incomplete_ = true;
      return std::nullopt;
    };
    const char first = pending_[0];
    if (first == CtrlZ) {
      pending_.erase(0, 1);
      return DecodedKey{Key::Of(Key::Kind::Other), true};
    }
    if (first != Esc) {
      const size_t length = Utf8Length(static_cast<unsigned char>(first));
      if (length == 0) return consume(1, Key::Of(Key::Kind::Other));
      if (pending_.size() < length) {
        if (!waitedEnough) return wait();
        return consume(1, Key::Of(Key::Kind::Other));
      }
      const std::optional<char32_t> typed = DecodeUtf8(std::string_view(pending_).substr(0, length));
      if (!typed) return consume(1, Key::Of(Key::Kind::Other));
      return consume(length, KeyFromChar(*typed));
    }
    // The longest known sequence the bytes start with.
    for (size_t length = std::min<size_t>(pending_.size(), 8); length >= 2; --length) {
      auto found = sequences_.find(std::string_view(pending_).substr(0, length));
      if (found != sequences_.end()) return consume(length, found->second);
    }
    if (!waitedEnough) {
      auto next = sequences_.lower_bound(std::string_view(pending_));
      if (pending_.size() == 1 || (next != sequences_.end() && next->first.starts_with(pending_))) return wait();
    }
    if (pending_.size() == 1) return consume(1, Key::Of(Key::Kind::Escape));
    if (pending_[1] == '_') {
      // An answer in an application string (the graphics protocol's), perhaps after its
      // question's wait was over: set aside whole, or it would come out as typed text.
      const size_t end = pending_.find("\033\\", 2);
      if (end == std::string::npos) {
        if (!waitedEnough) return wait();
        return consume(1, Key::Of(Key::Kind::Escape));
      }
      pending_.erase(0, end + 2);
      continue;
    }
    if (pending_[1] == '[') {
      size_t end = 2;
      while (end < pending_.size() && !IsCsiFinal(pending_[end])) ++end;
      if (end == pending_.size()) {
        if (!waitedEnough) return wait();
        return consume(1, Key::Of(Key::Kind::Escape));
      }
      const std::string_view sequence = std::string_view(pending_).substr(0, end + 1);
      if (sequence.starts_with("\033[?") || sequence.back() == 't') {
        // An answer of the terminal, never a key: about a mode, where 1 (set) or 2 (reset) means
        // it knows the mode; its attributes (c); its window or cell size (t). The graphics
        // screen's questions may be answered after their wait is over, so they end up here.
        if (sequence == "\033[?2026;1$y" || sequence == "\033[?2026;2$y") syncReported_ = true;
        pending_.erase(0, end + 1);
        continue;
      }
      // Keys with Shift, Ctrl or Alt held are keys without a meaning here.
      if (IsModifiedKey(sequence)) return consume(end + 1, Key::Of(Key::Kind::Other));
    }
    // Esc followed by anything else, a sequence no key sends among it: Esc is a key of its own,
    // and what follows is typed text.
    return consume(1, Key::Of(Key::Kind::Escape));
  }
  return std::nullopt;
}

}  // namespace vhq
