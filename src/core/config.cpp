#include "core/config.hpp"

namespace vhq {

std::optional<ConfigLines> ParseConfiguration(std::string_view content) {
  // A Ctrl-Z ends a text file, as the files of the old machines were padded with it.
  content = content.substr(0, content.find('\x1A'));
  ConfigLines config;
  int number = 0;
  while (!content.empty() && number < 14) {
    size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    config.line[++number] = std::string(line);
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
  }
  if (number < 14) return std::nullopt;
  for (int n = 6; n <= 12; ++n) {
    if (config.line[n].size() > 41) config.line[n].resize(41);
  }
  return config;
}

std::optional<int> DataSetNumber(std::string_view text) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '0' + DataSetCount) return std::nullopt;
  return text[0] - '0';
}

}  // namespace vhq
