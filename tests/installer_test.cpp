/*
 * Checks the installer from end to end. Choices become a fourteen-line CR LF configuration file
 * that reads back unchanged, typed descriptions are checked and converted, and empty data-set
 * files have fixed sizes. Command-line options turn into an install request. RunInstaller and
 * InstallFolder place files in a folder without overwriting. The folder tests share a fixture that
 * makes a fresh temporary directory for each test and prepends its --dir to every run. It also
 * captures both output streams and clears them before each run, so each check sees only the files
 * and text of the last run.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hub/startup.hpp"
#include "install/install_config.hpp"
#include "install/install_folder.hpp"
#include "platform/failure.hpp"

namespace vhq {
namespace {

namespace fs = std::filesystem;

// Splits on each CR LF pair. Text after the last pair is not returned, so a bare LF or a missing
// final CR LF shows up through the expectation instead. For example, "A\r\nB\r\n" gives {"A", "B"}
// and start ends at 6, the content's size.
std::vector<std::string> SplitCrLf(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  // start moves past the two-character separator, and the loop stops once find returns npos.
  for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(content.substr(start, end - start));
  }
  // Trailing text after the last CR LF leaves start short of the size, and so does content that
  // has no CR LF at all but is not empty.
  EXPECT_EQ(start, content.size()) << "content does not end with CR LF";
  return lines;
}

TEST(InstallerConfig, LinesFromChoices) {
  InstallChoices mono;
  mono.color = false;
  mono.twoColorGraphics = true;
  mono.loadOnStart = false;
  mono.descriptions[2] = "Tech, US and EU";
  // Fifty characters are stored, but the expected twelfth line holds only 41, so ConfigFileContent
  // cuts a description to 41 characters.
  mono.descriptions[7] = std::string(50, 'x');

  struct Case {
    InstallChoices choices;
    std::vector<std::string> lines;
  };
  // The configuration marks a data set not in use by writing this text as its description. The
  // last check of this test pins its value.
  const std::string unused(UnusedDataSetDescription);
  const Case cases[] = {
      {DefaultInstallChoices(),
       {"COLOR", "1", "", "", "Y", "My stocks", unused, unused, unused, unused, unused, unused, "", ""}},
      {mono,
       {"NO COLOR", "0", "", "", "N", unused, "Tech, US and EU", unused, unused, unused, unused, std::string(41, 'x'),
        "", ""}},
  };
  for (const Case& c : cases) {
    const std::string content = ConfigFileContent(c.choices);
    // The first LF must come right after the first CR, so no bare LF comes before the first CR LF
    // pair.
    EXPECT_EQ(content.find('\n'), content.find("\r\n") + 1);
    EXPECT_EQ(SplitCrLf(content), c.lines);
    // Fourteen LFs in all. Together with SplitCrLf, this means every line ends in CR LF and
    // nothing follows the last one.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 14);

    // The program reads back exactly what was written, and so does the installer.
    const std::optional<ConfigLines> parsed = ParseConfiguration(content);
    ASSERT_TRUE(parsed.has_value());
    // parsed->line counts from 1, so file line n is compared with c.lines[n - 1].
    for (int n = 1; n <= 14; ++n) EXPECT_EQ(parsed->line[n], c.lines[n - 1]) << "line " << n;
    // Choices read back from the file must write the same bytes again, the cut 41-character
    // description included.
    EXPECT_EQ(ConfigFileContent(ChoicesFromConfig(content)), content);
  }
  // Pinned here because the expected lines above are built from the constant itself and would
  // follow any change to it.
  EXPECT_EQ(unused, " (Y/[N])? ");
}

TEST(InstallerConfig, DescriptionsAreCheckedAndConverted) {
  struct Case {
    std::string typed;
    std::string text;  // code page 437
    bool refused;
  };
  const Case cases[] = {
      {"Tech, US", "Tech, US", false},  // the configuration line is read whole, commas included
      {"Caf\xC3\xA9 \xC2\xBD", "Caf\x82 \xAB", false},
      {"", "", false},
      {std::string(60, 'a'), std::string(60, 'a'), false},  // length is judged by the caller
      {"a\rb", "", true},
      {"a\nb", "", true},
      {"a\x1A", "", true},
      {"tab\there", "", true},
      {"\xE2\x82\xAC 100", "", true},  // no euro sign in code page 437
      {"\xFF\xFE", "", true},
      {"\xC3", "", true},  // a sequence cut short
      {" (Y/[N])? ", "", true},
  };
  for (const Case& c : cases) {
    // An accepted description has an empty problem and its text converted. Refusal is signalled
    // only by a non-empty problem.
    const DescriptionCheck check = CheckDescription(c.typed);
    EXPECT_EQ(!check.problem.empty(), c.refused) << c.typed;
    if (!c.refused) {
      // Converted text is compared only when the description is accepted.
      EXPECT_EQ(check.text, c.text) << c.typed;
    }
  }
}

TEST(InstallerConfig, EmptyDataSetFiles) {
  // Set 4 gives three files: dates, names and quotes. The quotes file has 1800 lines, 30 stock
  // slots times 60 weeks.
  const std::vector<NewFile> files = EmptyDataSetFiles(4);
  ASSERT_EQ(files.size(), 3u);
  struct Expected {
    const char* name;
    size_t lines;
    const char* line;
  };
  const Expected expected[] = {{"DATA4A.VHQ", 60, ""}, {"DATA4B.VHQ", 30, "."}, {"DATA4C.VHQ", 1800, " 0 "}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(files[i].name, expected[i].name);
    const std::vector<std::string> lines = SplitCrLf(files[i].content);
    EXPECT_EQ(lines.size(), expected[i].lines) << expected[i].name;
    // Every line must equal the expected text. The cast matches std::count's signed result to the
    // unsigned line count.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), expected[i].line), static_cast<long>(expected[i].lines));
  }
}

TEST(InstallerOptions, AnswersAndErrors) {
  // Both "--opt value" and "--opt=value" spellings appear. The text after the '=' of --set is kept
  // whole, commas included.
  InstallRequest request =
      ParseInstallOptions({"--mono", "--graphics=2", "--load-on-start", "n", "--set", "3=Bonds, EU", "--unused=1",
                           "--dir", "/tmp/x", "--create-empty", "--force"});
  EXPECT_EQ(request.error, "");
  EXPECT_TRUE(request.answered);
  EXPECT_FALSE(request.choices.color);
  EXPECT_TRUE(request.choices.twoColorGraphics);
  EXPECT_FALSE(request.choices.loadOnStart);
  // --unused=1 takes data set 1 out of use, which the defaults would otherwise have in use.
  EXPECT_FALSE(request.choices.InUse(1));
  EXPECT_EQ(request.choices.descriptions[3], "Bonds, EU");
  EXPECT_EQ(request.directory, "/tmp/x");
  EXPECT_TRUE(request.createEmpty);
  EXPECT_TRUE(request.replace);

  // Only options that answer a question stop the questions.
  EXPECT_FALSE(ParseInstallOptions({"--dir", "d", "--force"}).answered);
  EXPECT_TRUE(ParseInstallOptions({"--yes"}).answered);

  // On the command line an over-long description is cut to 41 characters with a note, not refused
  // as at the terminal.
  request = ParseInstallOptions({"--set", "2=" + std::string(45, 'q')});
  EXPECT_EQ(request.error, "");
  EXPECT_EQ(request.choices.descriptions[2], std::string(41, 'q'));
  ASSERT_EQ(request.notes.size(), 1u);
  EXPECT_NE(request.notes[0].find("cut"), std::string::npos);

  // The cases cover a graphics value out of range, a yes/no that is neither, data set 8, a --set
  // without '=', a control character, data set 0, --dir with no value or an empty one, an unknown
  // option, a bare argument, and --yes given a value.
  const std::vector<std::vector<std::string>> bad = {{"--graphics=4"},    {"--load-on-start=maybe"},
                                                     {"--set", "8=x"},    {"--set", "1"},
                                                     {"--set", "1=a\nb"}, {"--unused", "0"},
                                                     {"--dir"},           {"--dir="},
                                                     {"--frobnicate"},    {"stray"},
                                                     {"--yes=1"}};
  for (const std::vector<std::string>& args : bad) {
    // args[0] names the failing case in the message.
    EXPECT_NE(ParseInstallOptions(args).error, "") << args[0];
  }
}

class InstallerFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of pattern, and it
    // creates the directory before returning.
    std::string pattern = (fs::temp_directory_path() / "quotary-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  // remove_all clears whatever a test left, so no test sees another's files.
  void TearDown() override { fs::remove_all(dir); }

  std::string Read(const std::string& name) const {
    // Binary mode keeps CR LF as written, so contents compare byte for byte.
    std::ifstream file(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // directory_iterator gives no set order, so the names are sorted before comparison.
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  int Run(std::vector<std::string> args, const std::string& typed = "", bool terminal = false) {
    // Because a later --dir wins, a test can send the installer elsewhere, as the missing-folder
    // test does.
    args.insert(args.begin(), "--dir=" + dir.string());  // a later --dir wins
    std::istringstream in(typed);
    out.str("");
    err.str("");
    // terminal chooses between asking questions on in and needing options. The tests see 0 when
    // files are written, 1 when existing files are refused or input ends early, and 2 when nothing
    // can be done at all.
    return RunInstaller(args, terminal, in, out, err);
  }

  fs::path dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(InstallerFolderTest, ScriptedInstallWritesConfigAndEmptySets) {
  // --yes keeps the default set 1 in use, and --set adds set 2. --create-empty writes three files
  // for each set in use: six data files plus the configuration.
  ASSERT_EQ(Run({"--yes", "--create-empty", "--set", "2=Funds"}), 0) << err.str();
  EXPECT_EQ(Names(), (std::vector<std::string>{"DATA1A.VHQ", "DATA1B.VHQ", "DATA1C.VHQ", "DATA2A.VHQ", "DATA2B.VHQ",
                                               "DATA2C.VHQ", "VARNHLBK.CFG"}));
  InstallChoices expected = DefaultInstallChoices();
  expected.descriptions[2] = "Funds";
  EXPECT_EQ(Read("VARNHLBK.CFG"), ConfigFileContent(expected));
  EXPECT_EQ(Read("DATA2C.VHQ"), EmptyDataSetFiles(2)[2].content);
}

TEST_F(InstallerFolderTest, NoTerminalAndNoOptionsWritesNothing) {
  // Without a terminal and without any answering option, the run stops with 2 and points the user
  // to --yes.
  EXPECT_EQ(Run({}), 2);
  EXPECT_NE(err.str().find("--yes"), std::string::npos);
  EXPECT_TRUE(Names().empty());
}

TEST_F(InstallerFolderTest, ExistingFilesAreNeverOverwritten) {
  Write("VARNHLBK.CFG", "edited by hand\r\n");
  // An existing configuration without --force refuses the whole run with 1, before any data file
  // is placed.
  EXPECT_EQ(Run({"--yes", "--create-empty"}), 1);
  EXPECT_EQ(Read("VARNHLBK.CFG"), "edited by hand\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"VARNHLBK.CFG"});  // refused before any data file

  // --force replaces the configuration, never a data file; a set with one file keeps it alone.
  Write("DATA1B.VHQ", "ACME\r\n");
  Write("DATA2A.VHQ", "01/05\r\n");
  Write("DATA2B.VHQ", "ACME\r\n");
  Write("DATA2C.VHQ", " 12.5 \r\n");
  // Set 1 has only its B file, so it is left alone and reported. Set 2 has all three files, which
  // are kept. Set 3 has none and gets empty files. The configuration is replaced with default
  // answers.
  ASSERT_EQ(Run({"--force", "--create-empty", "--set=2=Two", "--set=3=Three"}), 0) << err.str();
  EXPECT_EQ(Read("VARNHLBK.CFG").substr(0, 7), "COLOR\r\n");
  EXPECT_EQ(Read("DATA1B.VHQ"), "ACME\r\n");
  EXPECT_EQ(Read("DATA2C.VHQ"), " 12.5 \r\n");
  EXPECT_NE(out.str().find("lacks DATA1A.VHQ, DATA1C.VHQ"), std::string::npos) << out.str();
  EXPECT_EQ(Names(), (std::vector<std::string>{"DATA1B.VHQ", "DATA2A.VHQ", "DATA2B.VHQ", "DATA2C.VHQ", "DATA3A.VHQ",
                                               "DATA3B.VHQ", "DATA3C.VHQ", "VARNHLBK.CFG"}));
}

TEST_F(InstallerFolderTest, PlacingAGroupTakesBackWhatItPlacedWhenANameIsTaken) {
  Write("DATA5C.VHQ", "mine\r\n");
  InstallFolder folder(dir.string());
  // Placing A and B succeeds, then C is taken. The group is refused and A and B are removed again,
  // leaving only the file that was there.
  EXPECT_FALSE(folder.Place(EmptyDataSetFiles(5), false));
  EXPECT_EQ(Names(), std::vector<std::string>{"DATA5C.VHQ"});  // no half set, no temporary file
  EXPECT_EQ(Read("DATA5C.VHQ"), "mine\r\n");

  InstallFolder missing((dir / "nowhere").string());
  EXPECT_FALSE(missing.IsDirectory());
  // A folder that is not there throws DeviceFailure instead of returning false, and the installer
  // turns it into exit code 2.
  EXPECT_THROW(missing.Place(EmptyDataSetFiles(5), false), DeviceFailure);
  EXPECT_EQ(Run({"--yes", "--dir", (dir / "nowhere").string()}), 2);
}

TEST_F(InstallerFolderTest, QuestionsAtATerminal) {
  // Wrong answers are asked again; a long description is refused, not cut behind the user's back.
  const std::string typed =
      "x\nm\n"  // colour or monochrome
      "2\n"     // graphics screen
      "n\n"     // loading menu at start-up
      "\n\n"    // data set 1 in use, default description
      "y\n" +   // data set 2 in use: a 42-character description, then a fitting one
      std::string(42, 'z') +
      "\nBonds, EU\n"
      "\n\n\n\n\n"  // data sets 3 to 7 not in use
      "y\nn\n";     // empty files for data set 1, not for data set 2
  // Each unusable answer is asked again. The 42-character description is refused with its length,
  // and "Bonds, EU" is then taken for set 2.
  ASSERT_EQ(Run({}, typed, true), 0) << err.str();
  EXPECT_NE(out.str().find("Please answer C or M."), std::string::npos);
  EXPECT_NE(out.str().find("has 42 characters"), std::string::npos);
  const std::vector<std::string> lines = SplitCrLf(Read("VARNHLBK.CFG"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "NO COLOR");
  EXPECT_EQ(lines[1], "0");
  EXPECT_EQ(lines[4], "N");
  EXPECT_EQ(lines[5], "My stocks");
  EXPECT_EQ(lines[6], "Bonds, EU");
  EXPECT_EQ(lines[7], " (Y/[N])? ");
  // Only set 1 gets empty files, since the last two answers were y and n.
  EXPECT_EQ(Names(), (std::vector<std::string>{"DATA1A.VHQ", "DATA1B.VHQ", "DATA1C.VHQ", "VARNHLBK.CFG"}));

  // Run again: the answers offered are the file's; declining to replace keeps it byte for byte.
  const std::string before = Read("VARNHLBK.CFG");
  // Enter keeps the offered answer and n declines replacing, so the run ends with 0 and the file
  // keeps every byte.
  ASSERT_EQ(Run({}, "\nn\n", true), 0) << err.str();
  EXPECT_EQ(Read("VARNHLBK.CFG"), before);
  EXPECT_NE(out.str().find("already has its files"), std::string::npos);

  // The answers run out before the questions do. Nothing is written until all answers are in, so
  // the file stays as it was and the exit code is 1.
  ASSERT_EQ(Run({}, "y\n\n\n\n\n\n", true), 1);  // input ends half way: nothing changes
  EXPECT_EQ(Read("VARNHLBK.CFG"), before);
  EXPECT_NE(err.str().find("nothing is written"), std::string::npos);
}

}  // namespace
}  // namespace vhq
