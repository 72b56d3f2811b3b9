#pragma once
// VARNHLBK.CFG: its 14 lines and the settings they hold. The program only reads the file; the
// installer writes it.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/dataset.hpp"

namespace vhq {

inline constexpr std::string_view ConfigFileName = "VARNHLBK.CFG";
inline constexpr int DataSetCount = 7;

// The 14 lines of VARNHLBK.CFG, numbered 1 to 14 (index 0 unused).
struct ConfigLines {
  std::array<std::string, 15> line{};

  const std::string& ColorMode() const { return line[1]; }
  const std::string& GraphicsAdapter() const { return line[2]; }
  const std::string& LoadOnStart() const { return line[5]; }
  // Description of data set n, 1 to 7.
  const std::string& DataSetDescription(int n) const { return line[5 + n]; }
  bool DataSetInUse(int n) const { return DataSetDescription(n) != UnusedDataSetDescription; }
  bool Monochrome() const { return ColorMode() == "NO COLOR"; }
};

// The 14 lines of a configuration file (CR LF or LF), descriptions cut to 41 characters;
// nothing when the file has fewer than 14 lines.
std::optional<ConfigLines> ParseConfiguration(std::string_view content);

// The data set a text names, when it is exactly one of "1" to "7".
std::optional<int> DataSetNumber(std::string_view text);

}  // namespace vhq
