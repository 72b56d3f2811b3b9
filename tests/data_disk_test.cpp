/*
 * Tests the activity that initialises a data disk. Scripted keys answer its prompts: the word
 * INITIAL, a Y, then a key to continue. A recording file system then checks that the three files
 * of each of data sets 1 to 7 are written to drive A with empty contents, that they survive a
 * power cut, and that the names and dates in memory are reset. Other tests cover refused answers,
 * an empty drive, and a failure part way followed by a retry. The last tests map drive A to a
 * directory from a setting or the environment and refuse any name that is not a plain file name.
 */
#include "dataset/data_disk.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/data_files.hpp"
#include "dataset/loading.hpp"
#include "golden.hpp"
#include "platform/failure.hpp"
#include "platform/posix_files.hpp"
#include "scripted_app.hpp"
#include "store/data_set_files.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::ScriptedApp;

// Lines returns `line` repeated `count` times.
std::string Lines(int count, const std::string& line) {
  std::string content;
  for (int i = 0; i < count; ++i) content += line;
  return content;
}

const std::string EmptyDates = Lines(60, "\r\n");
const std::string EmptyNames = Lines(30, "\r\n");
// There is one line per quote: 30 slots × 60 weeks gives 1800.
const std::string ZeroQuotes = Lines(1800, " 0 \r\n");

struct DiskRun : ScriptedApp {
  // The data set name, stock, date and quote set here are what ExpectUntouched checks to tell that
  // nothing was reset.
  DiskRun() {
    UseColorMode("COLOR");
    files.diskInDriveA = true;
    app.data.ActiveDataSet = "2";
    app.data.StockTable[1] = "IBM";
    app.data.WeekDates[1] = "01/06";
    app.data.QuoteGrid[1][1] = 12.5f;
  }
  // The activity as the Utilities menu starts it.
  void Initialise() {
    // The disk trap is armed around the activity. After a device failure it shows the disk notice
    // and then the first screen again.
    RunArmed(app, TrapHandler::DiskTrap, [&] { InitialiseDataDisk(app); });
  }
  void ExpectUntouched() const {
    // No file operation may take place at all, not even a read.
    EXPECT_EQ(files.Operations(), 0);
    EXPECT_EQ(app.data.ActiveDataSet, "2");
    EXPECT_EQ(app.data.StockTable[1], "IBM");
  }
  void ExpectDataDisk() const {
    const std::map<std::string, std::string> all = files.All();
    // 21 files is 7 data sets with their dates, names and quotes files.
    EXPECT_EQ(all.size(), 21u);
    for (int n = 1; n <= 7; ++n) {
      EXPECT_TRUE(all.at("A:" + DatesFileName(n)) == EmptyDates) << n;
      EXPECT_TRUE(all.at("A:" + NamesFileName(n)) == EmptyNames) << n;
      EXPECT_TRUE(all.at("A:" + QuotesFileName(n)) == ZeroQuotes) << n;
    }
  }
};

TEST(DataDisk, InitialisingWritesTheTwentyOneFiles) {
  DiskRun run;
  // A file that is already on the disk is overwritten with the empty contents.
  run.files.Put("A:DATA3B.VHQ", "OLD NAME\r\n");
  run.keys.TypeLine("INITIAL");
  run.keys.TypeLine("Y");
  run.keys.Press(Key::Of(Key::Kind::Arrow, 1));
  run.Initialise();

  run.ExpectDataDisk();
  // The files must read the same after the power cut, so each one was made durable before the
  // activity ended.
  run.files.PowerCut();
  run.ExpectDataDisk();
  EXPECT_EQ(run.files.OpenFiles(), 0);
  EXPECT_EQ(run.keys.KeysLeft(), 0u);

  const DataSet& data = run.app.data;
  EXPECT_EQ(data.ActiveDataSet, "A");
  for (int w = 1; w <= MaxWeeks; ++w) EXPECT_EQ(data.WeekDates[w], NoDateMark) << w;
  for (int s = 1; s <= MaxSlots; ++s) EXPECT_EQ(data.StockTable[s], EmptySlotMark) << s;
  // Names and dates are reset, while this quote from the constructor remains.
  EXPECT_EQ(data.QuoteGrid[1][1], 12.5f);  // the quotes in memory stay

  EXPECT_EQ(run.Row(17), "We are finished creating the new data sets.");
  EXPECT_EQ(run.screen.At(17, 1), (Cell{'W', 13, 0}));
  EXPECT_EQ(run.Row(23), std::string(26, ' ') + "Press any key to continue");
  EXPECT_EQ(run.screen.At(23, 27), (Cell{'P', 14, 0}));
  // "Working..." was erased by 10 blanks.
  EXPECT_EQ(run.screen.At(23, 61), (Cell{' ', 15, 0}));
  EXPECT_EQ(run.screen.At(23, 70), (Cell{' ', 15, 0}));
}

TEST(DataDisk, TheFilesOfADataDiskLoadAsEmptyTables) {
  DiskRun run;
  run.keys.TypeLine("initial");
  run.keys.TypeLine("y");
  run.keys.Press(Key::Char(' '));
  run.Initialise();
  for (char kind : std::string("ABC")) {
    const std::string name = std::string("DATA4") + kind + ".VHQ";
    // Data set 4's files are copied from drive A to their plain names, which is where
    // ReadDataSetFiles reads them.
    run.files.Put(name, run.files.All().at("A:" + name));
  }
  // The quote is set before reading so that the test can show the read clears it.
  run.app.data.QuoteGrid[30][60] = 7;
  ReadDataSetFiles(run.app.dev.files, 4, run.app.data);
  EXPECT_EQ(run.app.data.WeekDates[60], "");
  EXPECT_EQ(run.app.data.StockTable[1], "");
  EXPECT_EQ(run.app.data.QuoteGrid[30][60], 0.0f);
  EXPECT_EQ(run.app.data.QuoteGrid[1][1], 0.0f);
}

TEST(DataDisk, Screens) {
  for (const char* mode : {"COLOR", "NO COLOR"}) {
    DiskRun run;
    run.UseColorMode(mode);
    run.keys.TypeLine("INITIAL");
    // No Enter follows the N, so the run ends with ProgramEnd at that prompt and the screen stays
    // as the golden file records it.
    run.keys.Type("N");
    EXPECT_THROW(run.Initialise(), ProgramEnd);
    ExpectGoldenScreen(run.screen, std::string("data_disk_") + (mode[0] == 'C' ? "color" : "mono"));
    EXPECT_EQ(run.Row(3),
              "\xB1\xB1   To initialize a new data disk, you must first insert a blank formatted   \xB1\xB1");
    EXPECT_EQ(run.Row(11), "Enter INITIAL or press [ENTER] to quit: INITIAL");
    EXPECT_EQ(run.Row(13), "THIS FUNCTION SETS ALL DATA TO ZERO ON DRIVE A:\\.");
    EXPECT_EQ(run.Row(15), "ARE YOU SURE YOU WANT TO CONTINUE (Y/[N])? N");
  }
}

TEST(DataDisk, OnlyInitialAndYesGoOn) {
  const std::pair<const char*, const char*> stops[] = {
      {"", ""},         {"Initial", ""},    {"INIT", ""},       {"INITIAL", ""},
      {"INITIAL", "N"}, {"initial", "yes"}, {"INITIAL", "YES"},
  };
  for (const auto& [word, confirmation] : stops) {
    DiskRun run;
    run.keys.TypeLine(word);
    run.keys.TypeLine(confirmation);
    run.Initialise();
    SCOPED_TRACE(std::string(word) + "/" + confirmation);
    run.ExpectUntouched();
  }
}

TEST(DataDisk, AnEmptyDriveGivesTheDiskNoticeAndTheFirstScreenAgain) {
  DiskRun run;
  run.files.diskInDriveA = false;
  run.keys.TypeLine("INITIAL");
  run.keys.TypeLine("Y");
  run.keys.Press(Key::Char(' '));
  // The first screen again: the user leaves with Enter.
  run.keys.TypeLine("");
  // The missing disk gives the notice. The space key passes it, and the empty line then leaves the
  // first screen, so no file is written.
  run.Initialise();
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
  EXPECT_EQ(run.files.All().size(), 0u);
  EXPECT_EQ(run.app.data.ActiveDataSet, "A");  // set before the first file was opened
  EXPECT_EQ(run.app.data.StockTable[1], "IBM");
  EXPECT_EQ(run.Row(11), "Enter INITIAL or press [ENTER] to quit:");

  DiskRun notice;
  notice.files.diskInDriveA = false;
  notice.keys.TypeLine("INITIAL");
  notice.keys.TypeLine("Y");
  EXPECT_THROW(notice.Initialise(), ProgramEnd);
  EXPECT_EQ(notice.Row(8), "There is no disk in drive A:\\, or the disk drive door is open.  Please");
}

TEST(DataDisk, AFailurePartWayKeepsWhatWasWrittenAndTheRetryFinishes) {
  DiskRun run;
  // The first write to DATA6B.VHQ fails, so the dates files of all seven data sets are already
  // done and none of the names files is complete.
  run.files.FailOn(FileOp::Write, "A:DATA6B.VHQ", 1);
  run.keys.TypeLine("INITIAL");
  run.keys.TypeLine("Y");
  // This call has no trap armed, so the failure reaches the test.
  EXPECT_THROW(InitialiseDataDisk(run.app), DeviceFailure);
  // The dates group is written and in memory; the names group is not.
  EXPECT_EQ(run.files.OpenFiles(), 0);
  EXPECT_EQ(run.app.data.ActiveDataSet, "A");
  EXPECT_EQ(run.app.data.WeekDates[1], NoDateMark);
  EXPECT_EQ(run.app.data.StockTable[1], "IBM");
  EXPECT_EQ(run.files.All().at("A:DATA7A.VHQ"), EmptyDates);
  EXPECT_FALSE(run.files.Exists("A:DATA1C.VHQ"));

  // Through the trap the menu arms: the notice, then the first screen; the second run finishes.
  run.files.FailOn(FileOp::Flush, "A:DATA2C.VHQ", 1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    run.keys.TypeLine("INITIAL");
    run.keys.TypeLine("Y");
    run.keys.Press(Key::Char(' '));
  }
  run.Initialise();
  EXPECT_EQ(run.keys.KeysLeft(), 0u);
  run.ExpectDataDisk();
  EXPECT_EQ(run.app.data.StockTable[30], EmptySlotMark);
  EXPECT_EQ(run.files.OpenFiles(), 0);
}

// A directory of its own under the system's temporary directory, removed afterwards.
struct TempDirectory {
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quotary-drive-XXXXXX").string();
    // mkdtemp fills in the X characters of the buffer in place and creates the directory.
    path = ::mkdtemp(pattern.data());
  }
  ~TempDirectory() { std::filesystem::remove_all(path); }
  std::string path;
};

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct PosixRun {
  // The real POSIX file system is rooted at `directory`, with drive A mapped to the optional
  // directory.
  PosixRun(const std::string& directory, std::optional<std::string> driveA) : files(directory, std::move(driveA)) {}
  ScreenModel screen;
  ScriptedKeyboard keys;
  PosixFileSystem files;
  ScriptedShell shell;
  ScriptedPrinter printer;
  ScriptedGraphics graphics;
  App app{Devices{screen, keys, files, shell, printer, graphics}};
};

TEST(DataDisk, DriveAIsTheDirectoryOfTheSetting) {
  TempDirectory current, drive;
  PosixRun run(current.path, drive.path);
  run.keys.TypeLine("INITIAL");
  run.keys.TypeLine("Y");
  run.keys.Press(Key::Char(' '));
  InitialiseDataDisk(run.app);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(drive.path)) ++files;
  EXPECT_EQ(files, 21);
  EXPECT_EQ(ReadBytes(drive.path + "/DATA1A.VHQ"), EmptyDates);
  EXPECT_EQ(ReadBytes(drive.path + "/DATA5B.VHQ"), EmptyNames);
  EXPECT_EQ(ReadBytes(drive.path + "/DATA7C.VHQ"), ZeroQuotes);
  // Writing to drive A leaves the current directory empty.
  EXPECT_TRUE(std::filesystem::is_empty(current.path));
}

TEST(DataDisk, WithoutAUsableDirectoryDriveAIsEmpty) {
  TempDirectory current, drive;
  // No setting, an empty setting and a directory that does not exist all leave drive A without
  // storage. Creating and reading fail, and Exists reports false.
  const std::optional<std::string> drives[] = {std::nullopt, "", drive.path + "/missing"};
  for (const auto& driveA : drives) {
    PosixRun run(current.path, driveA);
    EXPECT_THROW(run.files.Create("A:DATA1A.VHQ"), DeviceFailure);
    EXPECT_THROW(run.files.ReadFile("A:DATA1A.VHQ"), DeviceFailure);
    EXPECT_FALSE(run.files.Exists("A:DATA1A.VHQ"));
  }
  // The setting comes from the environment.
  ::setenv(DriveAVariable, drive.path.c_str(), 1);
  // The variable is read when the object is built. It is removed before use, and the writes still
  // reach the directory it named.
  PosixFileSystem fromEnvironment;
  ::unsetenv(DriveAVariable);
  WriteFileDurably(fromEnvironment, "A:DATA1A.VHQ", "x");
  EXPECT_EQ(ReadBytes(drive.path + "/DATA1A.VHQ"), "x");
  PosixFileSystem unset;
  EXPECT_THROW(unset.Create("A:DATA1A.VHQ"), DeviceFailure);
}

TEST(DataDisk, OnlyPlainFileNamesReachTheDisk) {
  TempDirectory current, drive;
  PosixRun run(current.path, drive.path);
  // Path separators, a parent reference, an absolute path, an empty name, a drive prefix alone,
  // "." and ".." are all refused, whether or not they carry the drive prefix.
  for (const char* name : {"../x", "A:../x", "sub/x", "/tmp/x", "", "A:", ".", ".."}) {
    EXPECT_THROW(run.files.Create(name), DeviceFailure) << name;
    EXPECT_THROW(run.files.ReadFile(name), DeviceFailure) << name;
    EXPECT_FALSE(run.files.Exists(name)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(current.path));
  EXPECT_TRUE(std::filesystem::is_empty(drive.path));
}

}  // namespace
}  // namespace vhq
