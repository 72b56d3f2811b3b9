#pragma once
// The installer: the choices a user makes, the VARNHLBK.CFG and empty data-set files they give,
// the command-line options, the questions asked at a terminal, and the run from arguments to
// exit status. The program itself only ever reads what this writes.
#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_files.hpp"
#include "install/install_folder.hpp"

namespace vhq {

inline constexpr size_t MaxDescriptionLength = 41;

struct InstallChoices {
  bool color = true;
  bool twoColorGraphics = false;
  bool loadOnStart = true;
  // Code page 437 descriptions of data sets 1 to 7; nothing for a data set not in use.
  std::array<std::optional<std::string>, DataSetCount + 1> descriptions{};

  bool InUse(int n) const { return descriptions[n].has_value(); }
};

// Colour, the 16-colour graphics screen, the loading menu at start-up, data set 1 in use.
InstallChoices DefaultInstallChoices();
// The choices an existing configuration holds (defaults for lines it lacks).
InstallChoices ChoicesFromConfig(std::string_view content);

// The 14 lines of VARNHLBK.CFG, each ended by CR LF.
std::string ConfigFileContent(const InstallChoices& choices);

// A description typed or given in UTF-8, as code page 437 text; `problem` says why it cannot be
// used (a line break, Ctrl-Z or other control character, a character code page 437 lacks, the
// text that marks an unused data set). Length is not judged here.
struct DescriptionCheck {
  std::string text;
  std::string problem;
};
DescriptionCheck CheckDescription(std::string_view utf8);

// The three files of an empty data set: 60 empty dates, 30 free slots named ".", 1800 zero quotes.
std::vector<NewFile> EmptyDataSetFiles(int n);

struct InstallRequest {
  InstallChoices choices = DefaultInstallChoices();
  std::string directory = ".";
  bool createEmpty = false;
  bool replace = false;
  bool showHelp = false;
  // An option answered a question, so nothing is asked.
  bool answered = false;
  // Notes for the user about what was changed in the options (descriptions cut to length).
  std::vector<std::string> notes;
  std::string error;
};
InstallRequest ParseInstallOptions(const std::vector<std::string>& args);

std::string InstallerHelp();

// Exit status: 0 done, 1 nothing or not everything written, 2 unusable options.
int RunInstaller(const std::vector<std::string>& args, bool stdinIsTerminal, std::istream& in, std::ostream& out,
                 std::ostream& err);

}  // namespace vhq
