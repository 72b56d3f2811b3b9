/*
 * Settles the installer's choices, either from options or from questions asked at a terminal, then
 * writes the data files and the configuration through InstallFolder. ParseInstallOptions turns the
 * arguments into an InstallRequest, and the first unusable option stops the parse. RunInstaller
 * then either runs the interview, which starts from an existing configuration when there is one,
 * or applies the options directly. In both paths empty data sets are created before the
 * configuration is written. The configuration replaces an existing one only when the user or
 * --force agrees. Descriptions are checked and stored in code page 437, one byte per character,
 * which is why byte lengths serve as character counts.
 */
#include "install/install_config.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <istream>
#include <ostream>

#include "core/config.hpp"
#include "core/dataset.hpp"
#include "platform/cp437.hpp"
#include "platform/failure.hpp"

namespace vhq {
namespace {

// The dates, names and quotes files of data set n.
std::array<std::string, 3> DataSetFileNames(int n) { return {DatesFileName(n), NamesFileName(n), QuotesFileName(n)}; }

// Drops spaces, tabs and carriage returns at both ends, so a line typed or piped with CRLF endings
// compares cleanly with "y" or "16".
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Each byte goes to std::tolower as unsigned char, since a negative char value would be outside
  // the range it accepts.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Accepts Y, yes, N or no in any case; anything else, including empty text, gives nothing, so the
// caller can ask again or refuse the option.
std::optional<bool> YesNo(std::string_view answer) {
  const std::string lower = Lower(answer);
  if (lower == "y" || lower == "yes") return true;
  if (lower == "n" || lower == "no") return false;
  return std::nullopt;
}

// The next code point of UTF-8 text, or nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
  // The lead byte decides how many continuation bytes follow. A lead of the form 10xxxxxx or
  // 11111xxx gives -1, and a sequence cut short by the end of the text is refused before any byte
  // past it is read.
  if (extra < 0 || text.size() - at <= static_cast<size_t>(extra)) return std::nullopt;
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  static constexpr char32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, values past U+10FFFF and the surrogates, so every code point has one
  // spelling; e.g. C0 80 decodes to 0, which is below the two-byte minimum 0x80.
  if (code < Smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  at += static_cast<size_t>(extra) + 1;
  return code;
}

std::string CutDescription(std::string text) {
  // Resizing by bytes cuts by characters because descriptions are held in code page 437, one byte
  // each.
  if (text.size() > MaxDescriptionLength) text.resize(MaxDescriptionLength);
  return text;
}

// ---- the options ----

void ApplySet(InstallRequest& request, std::string_view value) {
  const size_t equals = value.find('=');
  // With no '=', substr takes the whole value, which the npos test below then refuses; e.g.
  // "3=Bonds" gives n 3 and the description "Bonds".
  const std::optional<int> n = DataSetNumber(value.substr(0, equals));
  if (equals == std::string_view::npos || !n) {
    request.error = "--set wants N=DESCRIPTION with N from 1 to 7, not \"" + std::string(value) + "\"";
    return;
  }
  // Only the text after the first '=' is the description, so any further '=' signs belong to it.
  DescriptionCheck check = CheckDescription(value.substr(equals + 1));
  if (!check.problem.empty()) {
    request.error = "description of data set " + std::to_string(*n) + ": " + check.problem;
    return;
  }
  // Unlike a bad character, an overlong description is not an error here: it is cut, and the note
  // is shown on standard error before anything is written.
  if (check.text.size() > MaxDescriptionLength) {
    check.text.resize(MaxDescriptionLength);
    request.notes.push_back("The description of data set " + std::to_string(*n) +
                            " is cut to its first 41 characters: \"" + Cp437ToUtf8(check.text) + "\"");
  }
  request.choices.descriptions[*n] = check.text;
}

void ApplyOption(InstallRequest& request, const std::string& name, const std::string& value) {
  if (name == "--graphics") {
    if (value != "16" && value != "2") request.error = "--graphics wants 16 or 2, not \"" + value + "\"";
    request.choices.twoColorGraphics = value == "2";
  } else if (name == "--load-on-start") {
    const std::optional<bool> yes = YesNo(value);
    if (!yes) request.error = "--load-on-start wants Y or N, not \"" + value + "\"";
    request.choices.loadOnStart = yes.value_or(true);
  } else if (name == "--set") {
    ApplySet(request, value);
  } else if (name == "--unused") {
    const std::optional<int> n = DataSetNumber(value);
    if (!n) request.error = "--unused wants a data set number from 1 to 7, not \"" + value + "\"";
    // Resetting the description is how this option marks the data set as not in use, as AskChoices
    // does for a No.
    if (n) request.choices.descriptions[*n].reset();
  } else if (name == "--dir") {
    if (value.empty()) request.error = "--dir wants a directory";
    request.directory = value;
  }
}

// Lists the options that need a value, given after '=' or as the next argument;
// ParseInstallOptions also uses this list to refuse '=' on every other option.
bool TakesValue(std::string_view name) {
  return name == "--graphics" || name == "--load-on-start" || name == "--set" || name == "--unused" || name == "--dir";
}

// ---- the run ----

struct Console {
  std::istream& in;
  std::ostream& out;
};

// One typed line, blanks at both ends dropped; nothing when the input has ended.
std::optional<std::string> Ask(Console& console, const std::string& question) {
  // Flushed so the question is visible before getline waits for the answer.
  console.out << question << std::flush;
  std::string line;
  if (!std::getline(console.in, line)) return std::nullopt;
  return Trim(line);
}

// Thrown when input ends at a question. RunInstaller catches it and exits with 1, and since every
// file is written after the last question, nothing has been written by then.
struct NoAnswer {};

bool AskYesNo(Console& console, const std::string& question, bool byDefault) {
  for (;;) {
    std::optional<std::string> answer = Ask(console, question + (byDefault ? " (Y/N) [Y]? " : " (Y/N) [N]? "));
    if (!answer) throw NoAnswer{};
    // An empty line takes the default shown in brackets; an answer YesNo cannot read makes it ask
    // again.
    if (answer->empty()) return byDefault;
    if (std::optional<bool> yes = YesNo(*answer)) return *yes;
    console.out << "Please answer Y or N.\n";
  }
}

std::string AskDescription(Console& console, int n, const std::string& byDefault) {
  for (;;) {
    std::optional<std::string> answer = Ask(console, "  Description of data set " + std::to_string(n) +
                                                         ", at most 41 characters [" + Cp437ToUtf8(byDefault) + "]? ");
    if (!answer) throw NoAnswer{};
    if (answer->empty()) return byDefault;
    DescriptionCheck check = CheckDescription(*answer);
    if (!check.problem.empty()) {
      console.out << "  That description cannot be used: " << check.problem << ".\n";
    } else if (check.text.size() > MaxDescriptionLength) {
      console.out << "  That description has " << check.text.size() << " characters; the program shows 41 at most.\n";
    } else {
      return check.text;
    }
  }
}

InstallChoices AskChoices(Console& console, InstallChoices choices) {
  for (;;) {
    std::optional<std::string> answer =
        Ask(console, std::string("Colour or monochrome screen (C/M) [") + (choices.color ? "C" : "M") + "]? ");
    if (!answer) throw NoAnswer{};
    const std::string lower = Lower(*answer);
    // An empty answer keeps the current choice, which comes from the options' defaults or from the
    // existing configuration.
    if (lower.empty()) break;
    if (lower == "c" || lower == "color" || lower == "colour") {
      choices.color = true;
      break;
    }
    if (lower == "m" || lower == "mono" || lower == "monochrome") {
      choices.color = false;
      break;
    }
    console.out << "Please answer C or M.\n";
  }
  for (;;) {
    std::optional<std::string> answer =
        Ask(console, std::string("Graphics screen for the stock graph, 16-colour or two-colour (16/2) [") +
                         (choices.twoColorGraphics ? "2" : "16") + "]? ");
    if (!answer) throw NoAnswer{};
    if (answer->empty()) break;
    if (*answer == "16" || *answer == "2") {
      choices.twoColorGraphics = *answer == "2";
      break;
    }
    console.out << "Please answer 16 or 2.\n";
  }
  choices.loadOnStart = AskYesNo(console, "Open the data set loading menu at start-up", choices.loadOnStart);
  for (int n = 1; n <= DataSetCount; ++n) {
    // Each data set is asked about in turn, with its current state as the bracketed default; a
    // data set with no description offers "Data set n".
    const bool inUse = AskYesNo(console, "Is data set " + std::to_string(n) + " in use", choices.InUse(n));
    if (!inUse) {
      choices.descriptions[n].reset();
      continue;
    }
    choices.descriptions[n] =
        AskDescription(console, n, choices.descriptions[n].value_or("Data set " + std::to_string(n)));
  }
  return choices;
}

// The folder as the messages name it.
std::string Where(const InstallFolder& folder) {
  return folder.Directory() == "." ? "the current directory" : folder.Directory();
}

std::string FileList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// Which files of data set n are already there; the three are created only when none is.
std::vector<std::string> PresentFiles(const InstallFolder& folder, int n) {
  std::vector<std::string> present;
  for (const std::string& name : DataSetFileNames(n)) {
    if (folder.Exists(name)) present.push_back(name);
  }
  return present;
}

void ReportPresentFiles(std::ostream& out, const InstallFolder& folder, int n) {
  std::vector<std::string> present;
  std::vector<std::string> missing;
  // Each name goes to one of the two lists, so the message can tell a complete set from a partial
  // one.
  for (const std::string& name : DataSetFileNames(n)) (folder.Exists(name) ? present : missing).push_back(name);
  if (missing.empty()) {
    out << "Data set " << n << " already has its files (" << FileList(present) << "); they stay as they are.\n";
    return;
  }
  // A partial set is left alone rather than completed, so no file the user already has is touched.
  out << "Data set " << n << " has " << FileList(present) << " but lacks " << FileList(missing)
      << "; none of its files is touched. The program cannot load data set " << n
      << " until its three files are there.\n";
}

void CreateEmptyDataSet(std::ostream& out, InstallFolder& folder, int n) {
  if (!PresentFiles(folder, n).empty()) {
    ReportPresentFiles(out, folder, n);
    return;
  }
  // Called with replacing off; a false return means one of the files now exists, and the set is
  // reported and left as it is.
  if (!folder.Place(EmptyDataSetFiles(n), false)) {
    out << "Files of data set " << n << " appeared while writing; they stay as they are.\n";
    return;
  }
  out << "Created the empty data set " << n << ": " << DatesFileName(n) << " (60 dates), " << NamesFileName(n)
      << " (30 names), " << QuotesFileName(n) << " (1800 quotes).\n";
}

// Writes the configuration last, so that its presence means the installation finished.
int WriteConfig(std::ostream& out, std::ostream& err, InstallFolder& folder, const InstallChoices& choices,
                bool replace) {
  // replace is true in the interview, where the user already agreed or --force was given, and
  // follows --force otherwise.
  if (!folder.Place({NewFile{std::string(ConfigFileName), ConfigFileContent(choices)}}, replace)) {
    err << "VARNHLBK.CFG appeared in " << Where(folder) << " while writing; it stays as it is.\n";
    return 1;
  }
  out << "Wrote VARNHLBK.CFG in " << Where(folder) << ".\n";
  return 0;
}

int RunInterview(Console& console, std::ostream& err, InstallFolder& folder, const InstallRequest& request) {
  std::ostream& out = console.out;
  out << "The Varn Holbek Quotary: installation\n"
      << "This writes VARNHLBK.CFG in " << Where(folder) << ". Enter alone takes the answer in brackets.\n\n";
  InstallChoices choices = request.choices;
  bool writeConfig = true;
  // An existing configuration gives the starting answers, so Enter alone keeps what it says; the
  // request's choices are set aside then.
  if (folder.Exists(std::string(ConfigFileName))) {
    choices = ChoicesFromConfig(folder.Read(std::string(ConfigFileName)));
    if (!request.replace) {
      writeConfig = AskYesNo(console, "VARNHLBK.CFG already exists here. Replace it", false);
      if (!writeConfig) out << "VARNHLBK.CFG stays as it is.\n";
    }
  }
  // Even when the configuration is kept, the data sets it marks in use are still offered empty
  // files below.
  if (writeConfig) choices = AskChoices(console, choices);
  std::vector<int> toCreate;
  for (int n = 1; n <= DataSetCount; ++n) {
    if (!choices.InUse(n)) continue;
    if (!PresentFiles(folder, n).empty()) {
      ReportPresentFiles(out, folder, n);
    } else if (AskYesNo(console, "Create empty data files for data set " + std::to_string(n), true)) {
      toCreate.push_back(n);
    }
  }
  for (int n : toCreate) CreateEmptyDataSet(out, folder, n);
  return writeConfig ? WriteConfig(out, err, folder, choices, true) : 0;
}

}  // namespace

// Data set 1 is in use as "My stocks" and every other data set is unused; the other fields keep
// InstallChoices' own defaults.
InstallChoices DefaultInstallChoices() {
  InstallChoices choices;
  choices.descriptions[1] = "My stocks";
  return choices;
}

InstallChoices ChoicesFromConfig(std::string_view content) {
  const std::optional<ConfigLines> config = ParseConfiguration(content);
  // Content that does not parse as a configuration gives the defaults instead of a failure.
  if (!config) return DefaultInstallChoices();
  InstallChoices choices;
  choices.color = !config->Monochrome();
  // "0" is the value ConfigFileContent writes for two-colour graphics, so a read followed by a
  // write keeps it; any load-on-start value other than "N" counts as yes.
  choices.twoColorGraphics = config->GraphicsAdapter() == "0";
  choices.loadOnStart = config->LoadOnStart() != "N";
  for (int n = 1; n <= DataSetCount; ++n) {
    if (config->DataSetInUse(n)) {
      choices.descriptions[n] = config->DataSetDescription(n);
    }
  }
  return choices;
}

std::string ConfigFileContent(const InstallChoices& choices) {
  // Indexed by line number from 1, like the file; lines that no field fills, such as 3 and 4, are
  // written as empty lines.
  std::array<std::string, 15> line{};
  line[1] = choices.color ? "COLOR" : "NO COLOR";
  line[2] = choices.twoColorGraphics ? "0" : "1";
  line[5] = choices.loadOnStart ? "Y" : "N";
  for (int n = 1; n <= DataSetCount; ++n) {
    line[5 + n] = choices.InUse(n) ? CutDescription(*choices.descriptions[n]) : std::string(UnusedDataSetDescription);
  }
  std::string content;
  for (int n = 1; n <= 14; ++n) content += TextLine(line[n]);
  return content;
}

DescriptionCheck CheckDescription(std::string_view utf8) {
  DescriptionCheck check;
  size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> code = NextCodePoint(utf8, at);
    if (!code) return {"", "it is not valid UTF-8 text"};
    if (*code == '\r' || *code == '\n') return {"", "a line break cannot stand inside a description"};
    if (*code == 0x1A) return {"", "Ctrl-Z would end the configuration file there"};
    if (*code < 0x20 || *code == 0x7F) return {"", "control characters cannot stand inside a description"};
    const std::optional<std::uint8_t> byte = UnicodeToCp437(*code);
    if (!byte) {
      std::string character;
      AppendUtf8(character, *code);
      return {"", "the program's character set has no \"" + character + "\""};
    }
    check.text += static_cast<char>(*byte);
  }
  if (check.text == UnusedDataSetDescription) return {"", "that text marks a data set that is not in use"};
  return check;
}

std::vector<NewFile> EmptyDataSetFiles(int n) {
  // "." marks a slot as free, so the weekly update asks nothing for it and adding a stock takes it.
  StockNames freeSlots;
  freeSlots.fill(std::string(EmptySlotMark));
  return {NewFile{DatesFileName(n), DatesFileContent(WeekDateList{})},
          NewFile{NamesFileName(n), NamesFileContent(freeSlots)},
          NewFile{QuotesFileName(n), QuotesFileContent(QuoteTable{})}};
}

InstallRequest ParseInstallOptions(const std::vector<std::string>& args) {
  InstallRequest request;
  for (size_t i = 0; i < args.size() && request.error.empty(); ++i) {
    const std::string& arg = args[i];
    const size_t equals = arg.find('=');
    // The name is the text before any '='; e.g. "--set=2=Funds" gives the name "--set" and, below,
    // the value "2=Funds".
    const std::string name = arg.substr(0, equals);
    if (name == "--help" || name == "-h") {
      request.showHelp = true;
    } else if (name == "--color" || name == "--colour") {
      request.choices.color = true;
      request.answered = true;
    } else if (name == "--mono" || name == "--monochrome") {
      request.choices.color = false;
      request.answered = true;
    } else if (name == "--yes" || name == "-y") {
      request.answered = true;
    } else if (name == "--create-empty") {
      request.createEmpty = true;
      request.answered = true;
    } else if (name == "--force") {
      request.replace = true;
    } else if (TakesValue(name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        request.error = name + " wants a value";
        break;
      }
      // --dir alone chooses where to write, not what, so it still leaves the interview to run.
      if (name != "--dir") request.answered = true;
      ApplyOption(request, name, value);
    } else {
      request.error = "unknown option \"" + arg + "\"";
      break;
    }
    // A flag given with '=', such as "--yes=1", is refused after it was applied; the error makes
    // RunInstaller stop before anything is written.
    if (equals != std::string::npos && !TakesValue(name) && request.error.empty()) {
      request.error = name + " takes no value";
    }
  }
  return request;
}

std::string InstallerHelp() {
  return R"(Usage: quotary-install [OPTION]...
Writes VARNHLBK.CFG, the configuration of The Varn Holbek Quotary, and can create empty
data sets. At a terminal and without answering options it asks its questions.

  --color, --mono           colour or monochrome screens (default: colour)
  --graphics=16|2           graphics screen of the stock graph: 16-colour or two-colour
                            (default: 16)
  --load-on-start=Y|N       open the data set loading menu at start-up (default: Y)
  --set N=DESCRIPTION       data set N (1-7) is in use, described by DESCRIPTION
                            (at most 41 characters; a longer one is cut, with a note)
  --unused N                data set N is not in use
                            (default: data set 1 "My stocks" in use, 2-7 not in use)
  --create-empty            create DATAnA.VHQ, DATAnB.VHQ and DATAnC.VHQ, empty, for every
                            data set in use that has none of them yet
  --yes, -y                 ask nothing; take the defaults for what no option says
  --dir DIR                 write into DIR instead of the current directory
  --force                   replace an existing VARNHLBK.CFG (data files are never replaced)
  --help, -h                show this help

Any of --color, --mono, --graphics, --load-on-start, --set, --unused, --create-empty and
--yes means: ask nothing. Without them and without a terminal on standard input, nothing
is written and the exit status is 2.
Exit status: 0 done; 1 VARNHLBK.CFG exists (without --force), a file could not be written,
or the questions were left unanswered; 2 unusable options.
)";
}

int RunInstaller(const std::vector<std::string>& args, bool stdinIsTerminal, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  const InstallRequest request = ParseInstallOptions(args);
  if (!request.error.empty()) {
    err << "quotary-install: " << request.error << "\nquotary-install --help lists the options.\n";
    return 2;
  }
  // Help is shown before the directory is checked, so --help works with any --dir.
  if (request.showHelp) {
    out << InstallerHelp();
    return 0;
  }
  for (const std::string& note : request.notes) err << note << "\n";
  InstallFolder folder(request.directory);
  if (!folder.IsDirectory()) {
    err << "quotary-install: " << request.directory << " is not a directory.\n";
    return 2;
  }
  try {
    // Only when no answering option was given; otherwise the options alone decide and no question
    // is asked.
    if (!request.answered) {
      if (!stdinIsTerminal) {
        err << "quotary-install: no terminal to ask the questions on, so nothing is written.\n"
            << "Give the answers as options, or --yes for the defaults (quotary-install --help).\n";
        return 2;
      }
      Console console{in, out};
      try {
        return RunInterview(console, err, folder, request);
      } catch (const NoAnswer&) {
        err << "\nNo answer: nothing is written.\n";
        return 1;
      }
    }
    // Checked before any data set is created, so a refused run leaves every file as it was.
    if (folder.Exists(std::string(ConfigFileName)) && !request.replace) {
      err << "VARNHLBK.CFG already exists in " << Where(folder)
          << " and stays as it is; nothing is written (--force replaces it).\n";
      return 1;
    }
    if (request.createEmpty) {
      for (int n = 1; n <= DataSetCount; ++n) {
        if (request.choices.InUse(n)) CreateEmptyDataSet(out, folder, n);
      }
    }
    return WriteConfig(out, err, folder, request.choices, request.replace);
  } catch (const DeviceFailure& failure) {
    err << "quotary-install: " << failure.what() << "\n";
    return 1;
  }
}

}  // namespace vhq
