#pragma once
// Which picture of the graphics screen a terminal gets: kitty graphics where the terminal
// answers the kitty query, sixel where its device attributes list sixel graphics, and the
// character picture everywhere else: inside tmux or screen (which drop both), and whenever a
// terminal answers nothing in time. The setting QUOTARY_GRAPHICS forces one of the three.
#include <optional>
#include <string_view>

namespace vhq {

enum class PictureKind { Characters, Sixel, Kitty };

inline constexpr const char* GraphicsSettingName = "QUOTARY_GRAPHICS";

// "braille", "sixel" or "kitty"; nothing for anything else (chosen automatically).
std::optional<PictureKind> PictureKindSetting(const char* value);

// True inside tmux or screen, from their variables.
bool InsideMultiplexer(const char* tmux, const char* term);

// The questions sent to the terminal: the kitty query (a one-pixel image that is only checked),
// the size of a cell in pixels, and the primary device attributes, which every terminal answers
// and answers last.
std::string_view ProbeQuery();

struct ProbeReplies {
  bool kitty = false;           // the kitty query was answered with OK
  bool sixel = false;           // the device attributes list sixel graphics (4)
  bool attributesSeen = false;  // the last answer arrived: no need to wait longer
  int cellWidth = 0;            // 0: not told
  int cellHeight = 0;
};

// What the replies read so far say; other bytes among them are passed over.
ProbeReplies ReadProbeReplies(std::string_view input);

// Kitty first, then sixel when the cell size is known, else the character picture.
PictureKind ChoosePictureKind(const ProbeReplies& replies);

}  // namespace vhq
