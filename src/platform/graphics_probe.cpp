/*
 * Decides which picture of the graphics screen a terminal gets: a named setting, the multiplexer
 * test on environment values, the query string, the reading of replies, and the choice made from
 * them. ReadProbeReplies reads its whole input from the start each time, so a caller can hand it
 * all bytes gathered so far and call it again after each read; a sequence cut off at the end stops
 * the scan until more arrives.
 */
#include "platform/graphics_probe.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vhq {
namespace {

// The numbers separated by ';' in `text`; a part that is not a number gives -1.
std::vector<int> Numbers(std::string_view text) {
  // Example: "62;4;22" gives {62, 4, 22}, "6;;9" gives {6, -1, 9}, and "" gives {-1}.
  std::vector<int> numbers;
  size_t start = 0;
  for (;;) {
    // A missing ';' turns npos into the text's end, which makes this the last part.
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    int value = part.empty() ? -1 : 0;
    for (char ch : part) {
      // The cap stops the value before it can overflow an int.
      if (ch < '0' || ch > '9' || value > 100000) {
        value = -1;
        break;
      }
      value = value * 10 + (ch - '0');
    }
    numbers.push_back(value);
    if (end == text.size()) return numbers;
    start = end + 1;
  }
}

}  // namespace

std::optional<PictureKind> PictureKindSetting(const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string_view setting(value);
  if (setting == "braille") return PictureKind::Characters;
  if (setting == "sixel") return PictureKind::Sixel;
  if (setting == "kitty") return PictureKind::Kitty;
  return std::nullopt;
}

bool InsideMultiplexer(const char* tmux, const char* term) {
  if (tmux != nullptr && *tmux != '\0') return true;
  if (term == nullptr) return false;
  // Prefix tests, so a TERM of "screen-256color" counts too.
  return std::strncmp(term, "tmux", 4) == 0 || std::strncmp(term, "screen", 6) == 0;
}

std::string_view ProbeQuery() { return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c"; }

ProbeReplies ReadProbeReplies(std::string_view input) {
  ProbeReplies replies;
  // Each Esc starts a candidate reply; anything else between replies is passed over.
  for (size_t at = input.find('\x1b'); at != std::string_view::npos; at = input.find('\x1b', at + 1)) {
    const std::string_view rest = input.substr(at + 1);
    if (rest.starts_with("_G")) {
      const size_t end = rest.find("\x1b\\");
      if (end == std::string_view::npos) break;
      const std::string_view body = rest.substr(2, end - 2);
      // Any other text after "i=31;", such as an error message, leaves kitty false.
      if (body.starts_with("i=31;")) replies.kitty = body.substr(5) == "OK";
    } else if (rest.starts_with("[")) {
      // A control sequence: parameters, then one final byte.
      const size_t final = rest.find_first_not_of("0123456789;?", 1);
      if (final == std::string_view::npos) break;
      const std::string_view parameters = rest.substr(1, final - 1);
      if (rest[final] == 'c' && parameters.starts_with("?")) {
        replies.attributesSeen = true;
        for (int attribute : Numbers(parameters.substr(1))) replies.sixel = replies.sixel || attribute == 4;
      } else if (rest[final] == 't') {
        const std::vector<int> size = Numbers(parameters);
        // Only the cell size reply "6;height;width" is taken: "\x1b[6;20;10t" gives a cell 10 wide
        // and 20 high.
        if (size.size() == 3 && size[0] == 6 && size[1] > 0 && size[2] > 0) {
          replies.cellHeight = size[1];
          replies.cellWidth = size[2];
        }
      }
    }
  }
  return replies;
}

PictureKind ChoosePictureKind(const ProbeReplies& replies) {
  if (replies.kitty) return PictureKind::Kitty;
  // Sixel needs both cell dimensions to size its image; without them the character picture is
  // used.
  if (replies.sixel && replies.cellWidth > 0 && replies.cellHeight > 0) return PictureKind::Sixel;
  return PictureKind::Characters;
}

}  // namespace vhq
