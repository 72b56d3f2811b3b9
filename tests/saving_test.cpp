/*
 * Tests saving a data set's three files, through the save dialog ChooseSaveDataSet and through the
 * writer WriteDataSetFiles beneath it. The dialog checks cover the question screen, the
 * confirmation shown when the chosen set differs from the active one, and the refusal of any
 * answer but 1 to 7. Most tests run on the scripted app's in-memory files, which can fail a chosen
 * operation, stop after a number of operations, or act out a power cut. The expected content is
 * always what the formatters make from the tables. The last tests use a real temporary directory
 * and forked children killed mid-save, and require every data file to be whole, either old or new.
 */
#include "dataset/saving.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data_files.hpp"
#include "dataset/loading.hpp"
#include "fixtures/data_set_fixture.hpp"
#include "golden.hpp"
#include "platform/failure.hpp"
#include "platform/posix_files.hpp"
#include "scripted_app.hpp"
#include "store/data_set_files.hpp"

namespace vhq {
namespace {

using testing::ExpectGoldenScreen;
using testing::FixtureFile;
using testing::PutFixtureDataSet;
using testing::ScriptedApp;

// The kind letters in file order; the old-order save below pairs Kinds[i] with its i-th temporary
// file, so the order matters.
const std::string Kinds = "ABC";

// Any letter other than 'A' or 'B' gives the quotes file name.
std::string DataFileName(int n, char kind) {
  return kind == 'A' ? DatesFileName(n) : kind == 'B' ? NamesFileName(n) : QuotesFileName(n);
}

// The three files as the formatter writes them from the tables.
std::map<char, std::string> Formatted(const DataSet& data) {
  // The expected bytes are taken from the formatters, not from fixtures, so a test that changes a
  // table expects the changed text.
  return {{'A', DatesFileContent(data.WeekDates)},
          {'B', NamesFileContent(data.StockTable)},
          {'C', QuotesFileContent(data.QuoteGrid)}};
}

// LoadFixture puts files in through `files` and reads them back through app.dev.files, and
// ExpectSaved reads what WriteDataSetFiles wrote, so the tests rely on both reaching the same
// store.
struct SavingRun : ScriptedApp {
  SavingRun() { UseColorMode("COLOR"); }
  // Data set n loaded from a fixture, as the loading menu leaves it.
  void LoadFixture(const std::string& fixture, int n) {
    // The fixture goes in as data set n before the tables are read, and the active set is the
    // number as text, as the loading menu leaves it.
    PutFixtureDataSet(files, fixture, n);
    app.data.ActiveDataSet = std::to_string(n);
    ReadDataSetFiles(app.dev.files, n, app.data);
  }
  // "<missing>" never equals formatted content, so a missing file fails a comparison instead of
  // passing as empty.
  std::string File(const std::string& name) const {
    const std::map<std::string, std::string> all = files.All();
    auto found = all.find(name);
    return found == all.end() ? "<missing>" : found->second;
  }
  // The prefix "DUM" covers all three temporary names, DUMn.DAT, DUMMYn.DAT and DUMBn.DAT.
  bool HasTemporaryFiles() const {
    for (const auto& [name, content] : files.All()) {
      if (name.starts_with("DUM")) return true;
    }
    return false;
  }
  void ExpectSaved(int n, const DataSet& data) const {
    for (const auto& [kind, content] : Formatted(data)) {
      EXPECT_TRUE(File(DataFileName(n, kind)) == content) << DataFileName(n, kind) << " differs";
    }
  }
};

TEST(Saving, IntoTheDataSetInUseWithoutAQuestion) {
  SavingRun run;
  run.LoadFixture("full", 3);
  run.app.data.StockTable[2] = "NEW NAME";
  run.app.data.QuoteGrid[30][60] = 99.5f;
  // The spaces around the number show that padding is accepted; since 3 is the active set, no
  // confirmation is asked.
  run.keys.TypeLine(" 3 ");
  EXPECT_EQ(ChooseSaveDataSet(run.app, AfterSave::MainMenu), AfterSave::MainMenu);

  run.ExpectSaved(3, run.app.data);
  EXPECT_FALSE(run.HasTemporaryFiles());
  // Exactly three files: the temporaries were renamed away and nothing else was made.
  EXPECT_EQ(run.files.All().size(), 3u);
  const std::string quotes = run.File("DATA3C.VHQ");
  // The quotes file holds 1800 lines, one per grid value.
  EXPECT_EQ(std::count(quotes.begin(), quotes.end(), '\n'), 1800);
  EXPECT_EQ(run.Row(13), "");  // no "Are You Sure?"
  // After a save the disk trap stays armed; compare ConfigTrap, which is left alone when nothing
  // is saved.
  EXPECT_EQ(run.app.ErrorTrap, TrapHandler::DiskTrap);
  EXPECT_EQ(run.app.data.ActiveDataSet, "3");
  EXPECT_EQ(run.files.OpenFiles(), 0);
}

TEST(Saving, QuestionScreen) {
  for (const char* mode : {"COLOR", "NO COLOR"}) {
    SavingRun run;
    run.UseColorMode(mode);
    run.app.data.ActiveDataSet = "3";
    run.screen.SetColor(7, 1);
    run.screen.Clear();
    // Typing "4" with no line end makes the script run out inside the input, so ProgramEnd is
    // thrown while the question is still on screen for the golden comparison.
    run.keys.Type("4");  // the script ends while the answer is typed
    EXPECT_THROW(ChooseSaveDataSet(run.app, AfterSave::MainMenu), ProgramEnd);
    ExpectGoldenScreen(run.screen, std::string("save_question_") + (mode[0] == 'C' ? "color" : "mono"));
    EXPECT_EQ(run.Row(5), "set I show as active is data set 3.  If you need to change the disk in your");
    EXPECT_EQ(run.Row(9), "               Current working data set is: 3");
    EXPECT_EQ(run.Row(11), "Enter choice here, ( 1, 2, 3, 4, 5, 6, 7 ): 4");
    // The screen was cleared in background 1, so a 0 at the corner shows the dialog repainted the
    // whole screen.
    EXPECT_EQ(run.screen.At(1, 1).bg, 0);
  }
}

TEST(Saving, AnotherDataSetIsConfirmedFirst) {
  SavingRun run;
  run.LoadFixture("full", 3);
  run.app.data.WeekDates[60] = "12/31";
  run.keys.TypeLine("5");
  // As on the question screen, an answer without Enter leaves the confirmation on screen when the
  // script ends.
  run.keys.Type("N");  // the script ends before Enter: the question is on the screen
  EXPECT_THROW(ChooseSaveDataSet(run.app, AfterSave::LoadAnotherNotice), ProgramEnd);
  ExpectGoldenScreen(run.screen, "save_are_you_sure_color");
  EXPECT_EQ(run.Row(13), "Are You Sure?");
  EXPECT_EQ(run.Row(15), "You have chosen data set 5 in which to save");
  EXPECT_EQ(run.Row(16), "your data, but you were working with data set 3.");
  EXPECT_EQ(run.Row(18), "Are You Sure About This (Y/[N])? N");
  // The set number is drawn in colour 15 and the heading in 12, both on black.
  EXPECT_EQ(run.screen.At(15, 26), (Cell{'5', 15, 0}));
  EXPECT_EQ(run.screen.At(13, 1), (Cell{'A', 12, 0}));

  // "N" shows the first screen again; the second time "OK" saves into data set 5.
  SavingRun again;
  again.LoadFixture("full", 3);
  again.app.data.WeekDates[60] = "12/31";
  // "N" and then an empty answer each go back to the question, so the default is no; "OK" is the
  // answer that goes on with the save.
  for (const char* answer : {"5", "N", "5", "", "5", "OK"}) again.keys.TypeLine(answer);
  EXPECT_EQ(ChooseSaveDataSet(again.app, AfterSave::LoadAnotherNotice), AfterSave::LoadAnotherNotice);
  again.ExpectSaved(5, again.app.data);
  // Data set 3's files stay as loaded, and the active set is still 3 after saving into 5.
  EXPECT_EQ(again.File("DATA3A.VHQ"), FixtureFile("full", 'A'));
  EXPECT_EQ(again.app.data.ActiveDataSet, "3");
  EXPECT_EQ(again.keys.KeysLeft(), 0u);
  EXPECT_EQ(again.Row(13), "Are You Sure?");
}

TEST(Saving, AfterADataDiskEveryDataSetIsConfirmed) {
  for (int n = 1; n <= 7; ++n) {
    SavingRun run;
    // "A" matches none of 1 to 7, so every choice is confirmed; the lowercase "y" is accepted.
    run.app.data.ActiveDataSet = "A";
    run.keys.TypeLine(std::to_string(n));
    run.keys.TypeLine("y");
    EXPECT_EQ(ChooseSaveDataSet(run.app, AfterSave::EndProgram), AfterSave::EndProgram);
    EXPECT_EQ(run.Row(16), "your data, but you were working with data set A.") << n;
    EXPECT_EQ(run.File(QuotesFileName(n)), QuotesFileContent(run.app.data.QuoteGrid));
  }
}

TEST(Saving, AnEmptyAnswerSavesNothing) {
  SavingRun run;
  run.app.data.ActiveDataSet = "3";
  run.keys.TypeLine("");
  // An empty answer leaves the dialog for the main menu whatever follow-up was asked for, and
  // touches no file.
  EXPECT_EQ(ChooseSaveDataSet(run.app, AfterSave::EndProgram), AfterSave::MainMenu);
  EXPECT_EQ(run.files.Operations(), 0);
  EXPECT_EQ(run.app.ErrorTrap, TrapHandler::ConfigTrap);  // nothing armed
}

TEST(Saving, OnlyTheSevenDataSetsAreTaken) {
  SavingRun run;
  run.app.data.ActiveDataSet = "3";
  // Out of range, path-like, decimal, zero-padded, letter, two-digit and non-ASCII answers are all
  // refused; the empty line after them ends the dialog.
  for (const char* answer : {"8", "0", "../x", "/tmp/x", "3.0", "03", "A", "33", "\xFA"}) run.keys.TypeLine(answer);
  run.keys.TypeLine("");
  EXPECT_EQ(ChooseSaveDataSet(run.app, AfterSave::MainMenu), AfterSave::MainMenu);
  EXPECT_EQ(run.files.Operations(), 0);
  EXPECT_TRUE(run.files.All().empty());
  // Each refused answer showed the question again.
  EXPECT_EQ(run.Row(11), "Enter choice here, ( 1, 2, 3, 4, 5, 6, 7 ):");
  // Row 12 stays blank, so a refusal leaves no message below the prompt.
  EXPECT_EQ(run.Row(12), "");
}

TEST(Saving, WhatFollowsTheSave) {
  // The dialog returns whichever follow-up it was given once a save is done.
  for (AfterSave after : {AfterSave::EndProgram, AfterSave::MainMenu, AfterSave::LoadAnotherNotice}) {
    SavingRun run;
    run.app.data.ActiveDataSet = "1";
    run.keys.TypeLine("1");
    EXPECT_EQ(ChooseSaveDataSet(run.app, after), after);
    EXPECT_TRUE(run.files.Exists("DATA1C.VHQ"));
  }
}

TEST(Saving, LoadingAndSavingKeepTheBytesAndTheTables) {
  for (const char* fixture : {"full", "partly_empty", "reserved_slots", "minus_one_quotes", "lf_only"}) {
    SCOPED_TRACE(fixture);
    SavingRun run;
    run.LoadFixture(fixture, 1);
    WriteDataSetFiles(run.app.dev.files, 5, run.app.data);
    run.ExpectSaved(5, run.app.data);
    // The fixtures are in the written form (with CR LF), so the bytes come back unchanged.
    const std::string written = std::string(fixture) == "lf_only" ? "full" : fixture;
    for (char kind : Kinds) EXPECT_EQ(run.File(DataFileName(5, kind)), FixtureFile(written, kind)) << kind;

    const DataSet saved = run.app.data;
    // The tables are emptied before reading back, so the equality can only come from the saved
    // files.
    run.app.data = DataSet{};
    ReadDataSetFiles(run.app.dev.files, 5, run.app.data);
    EXPECT_EQ(run.app.data.WeekDates, saved.WeekDates);
    EXPECT_EQ(run.app.data.StockTable, saved.StockTable);
    EXPECT_EQ(run.app.data.QuoteGrid, saved.QuoteGrid);
  }
}

// The data files of data set 5 hold, each one entirely, either `before` or `after`.
void ExpectEachFileOldOrNew(const SavingRun& run, const std::map<char, std::string>& before,
                            const std::map<char, std::string>& after, const std::string& moment) {
  // Each file is checked on its own; a mix of old and new across the three files still passes.
  for (char kind : Kinds) {
    const std::string content = run.File(DataFileName(5, kind));
    EXPECT_TRUE(content == before.at(kind) || content == after.at(kind))
        << moment << ": file " << kind << " is " << content.size() << " bytes";
  }
}

TEST(Saving, AFailureAtAnyStepLeavesEachFileOldOrNewAndTheRetryCompletes) {
  const std::map<char, std::string> before = {
      {'A', FixtureFile("full", 'A')}, {'B', FixtureFile("full", 'B')}, {'C', FixtureFile("full", 'C')}};
  DataSet changed;
  {
    SavingRun source;
    source.LoadFixture("partly_empty", 1);
    changed = source.app.data;
  }
  const std::map<char, std::string> after = Formatted(changed);
  struct Step {
    FileOp op;
    std::string name;
  };
  // Sixteen failure points: each of open, write, flush and close on each temporary, then each
  // rename, then the directory flush after the last data file.
  std::vector<Step> steps;
  for (FileOp op : {FileOp::Open, FileOp::Write, FileOp::Flush, FileOp::Close}) {
    for (const char* temporary : {"DUM5.DAT", "DUMMY5.DAT", "DUMB5.DAT"}) steps.push_back({op, temporary});
  }
  for (const char* temporary : {"DUM5.DAT", "DUMMY5.DAT", "DUMB5.DAT"}) steps.push_back({FileOp::Rename, temporary});
  steps.push_back({FileOp::FlushDirectory, "DATA5C.VHQ"});

  for (const Step& step : steps) {
    const std::string moment = step.name + " step " + std::to_string(static_cast<int>(step.op));
    // The moment of the failure, and what a power cut right then would leave.
    SavingRun failed;
    PutFixtureDataSet(failed.files, "full", 5);
    failed.app.data = changed;
    // The chosen operation fails on that file, and the writer is expected to throw DeviceFailure
    // with every file closed.
    failed.files.FailOn(step.op, step.name, 1);
    EXPECT_THROW(WriteDataSetFiles(failed.app.dev.files, 5, failed.app.data), DeviceFailure) << moment;
    EXPECT_EQ(failed.files.OpenFiles(), 0) << moment;
    ExpectEachFileOldOrNew(failed, before, after, moment);
    // The power cut drops what was not made durable, so it shows whether the file order already
    // survives without the later flushes.
    failed.files.PowerCut();
    ExpectEachFileOldOrNew(failed, before, after, moment + " after a power cut");

    // Through the dialog: the disk notice, a key, and the save is done.
    SavingRun retried;
    PutFixtureDataSet(retried.files, "full", 5);
    retried.app.data = changed;
    retried.app.data.ActiveDataSet = "5";
    retried.files.FailOn(step.op, step.name, 1);
    retried.keys.TypeLine("5");
    // A single key press answers the disk notice; KeysLeft being 0 afterwards shows the save then
    // completed with no second notice.
    retried.keys.Press(Key::Char(' '));
    EXPECT_EQ(ChooseSaveDataSet(retried.app, AfterSave::MainMenu), AfterSave::MainMenu) << moment;
    EXPECT_EQ(retried.keys.KeysLeft(), 0u) << moment;
    EXPECT_EQ(retried.Row(8), "There is no disk in drive A:\\, or the disk drive door is open.  Please") << moment;
    retried.ExpectSaved(5, retried.app.data);
    EXPECT_FALSE(retried.HasTemporaryFiles()) << moment;
    retried.files.PowerCut();
    retried.ExpectSaved(5, retried.app.data);
  }
}

// Stops a save after each number of disk operations in turn, as a kill or a power cut at that
// moment would, and counts the moments that left a data file missing or mixed.
int MomentsThatLoseAFile(const std::function<void(App&, int)>& save) {
  const std::map<char, std::string> before = {
      {'A', FixtureFile("full", 'A')}, {'B', FixtureFile("full", 'B')}, {'C', FixtureFile("full", 'C')}};
  int losses = 0;
  for (int moment = 0;; ++moment) {
    SavingRun run;
    PutFixtureDataSet(run.files, "full", 5);
    // The full fixture in set 5 is the old content; the tables loaded from partly_empty as set 1
    // give the new content.
    run.LoadFixture("partly_empty", 1);
    const std::map<char, std::string> after = Formatted(run.app.data);
    run.files.StopAfter(moment);
    bool completed = true;
    try {
      save(run.app, 5);
    } catch (const DeviceFailure&) {
      completed = false;
    }
    if (completed) {
      for (char kind : Kinds) EXPECT_EQ(run.File(DataFileName(5, kind)), after.at(kind)) << "completed save";
    }
    // Each bad file is counted both before and after the power cut, so one run can add up to six
    // losses.
    for (bool powerCut : {false, true}) {
      if (powerCut) run.files.PowerCut();
      for (char kind : Kinds) {
        const std::string content = run.File(DataFileName(5, kind));
        if (content != before.at(kind) && content != after.at(kind)) ++losses;
      }
    }
    if (completed) return losses;
  }
}

TEST(Saving, NoMomentOfASaveLosesAFile) {
  EXPECT_EQ(MomentsThatLoseAFile([](App& app, int n) { WriteDataSetFiles(app.dev.files, n, app.data); }), 0);

  // The same moments catch the order of delete, then rename, without flushing.
  const int oldOrderLosses = MomentsThatLoseAFile([](App& app, int n) {
    FileSystem& files = app.dev.files;
    const std::pair<std::string, std::string> steps[] = {
        {"DUM5.DAT", DatesFileName(n)}, {"DUMMY5.DAT", NamesFileName(n)}, {"DUMB5.DAT", QuotesFileName(n)}};
    const std::map<char, std::string> content = Formatted(app.data);
    for (int i = 0; i < 3; ++i) {
      auto file = files.Create(steps[i].first);
      file->Write(content.at(Kinds[i]));
      file->Close();
      files.Remove(steps[i].second);
      files.Rename(steps[i].first, steps[i].second);
    }
  });
  EXPECT_GT(oldOrderLosses, 0);
}

TEST(Saving, ADataSetWithoutFilesIsCreated) {
  SavingRun run;
  run.LoadFixture("reserved_slots", 1);
  // Set 6 has no files at first, so the save must create them rather than replace them.
  WriteDataSetFiles(run.app.dev.files, 6, run.app.data);
  run.ExpectSaved(6, run.app.data);
  run.files.PowerCut();
  run.ExpectSaved(6, run.app.data);
}

// A directory of its own under the system's temporary directory, removed afterwards.
struct TempDirectory {
  TempDirectory() {
    // mkdtemp replaces the six X's in place, which is why a writable buffer of the pattern is
    // passed.
    std::string pattern = (std::filesystem::temp_directory_path() / "quotary-saving-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDirectory() { std::filesystem::remove_all(path); }
  std::string path;
};

struct DiskRun {
  // The real POSIX file system rooted at the given directory; the other devices stay scripted.
  explicit DiskRun(const std::string& directory) : files(directory, std::nullopt) {}
  ScreenModel screen;
  ScriptedKeyboard keys;
  PosixFileSystem files;
  ScriptedShell shell;
  ScriptedPrinter printer;
  ScriptedGraphics graphics;
  // App is declared last because it is built from references to the members above, which must
  // already exist.
  App app{Devices{screen, keys, files, shell, printer, graphics}};
};

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The stream state is checked after reading, so an unopenable file gives "<missing>".
  return in ? bytes.str() : "<missing>";
}

TEST(Saving, OnTheRealDiskNoTemporaryFileRemains) {
  TempDirectory dir;
  DiskRun run(dir.path);
  SavingRun source;
  source.LoadFixture("full", 1);
  run.app.data = source.app.data;
  WriteDataSetFiles(run.app.dev.files, 2, run.app.data);
  for (char kind : Kinds) EXPECT_EQ(ReadBytes(dir.path + "/" + DataFileName(2, kind)), FixtureFile("full", kind));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++entries;
  // Three entries in the directory: no temporary file is left beside the data files.
  EXPECT_EQ(entries, 3);

  run.app.data = DataSet{};
  ReadDataSetFiles(run.app.dev.files, 2, run.app.data);
  EXPECT_EQ(run.app.data.QuoteGrid, source.app.data.QuoteGrid);
  EXPECT_EQ(run.app.data.StockTable, source.app.data.StockTable);
}

TEST(Saving, OnTheRealDiskAFailedSaveKeepsTheOldFiles) {
  TempDirectory dir;
  DiskRun run(dir.path);
  SavingRun source;
  source.LoadFixture("full", 1);
  run.app.data = source.app.data;
  WriteDataSetFiles(run.app.dev.files, 2, run.app.data);
  // A temporary name taken by a directory makes its file impossible to create.
  std::filesystem::create_directory(dir.path + "/DUMB2.DAT");
  run.app.data.StockTable[1] = "CHANGED";
  EXPECT_THROW(WriteDataSetFiles(run.app.dev.files, 2, run.app.data), DeviceFailure);
  for (char kind : Kinds) EXPECT_EQ(ReadBytes(dir.path + "/" + DataFileName(2, kind)), FixtureFile("full", kind));
}

TEST(Saving, ProgramsKilledWhileSavingLeaveWholeFiles) {
  TempDirectory dir;
  SavingRun first, second;
  first.LoadFixture("full", 1);
  second.LoadFixture("partly_empty", 1);
  const std::map<char, std::string> versions[] = {Formatted(first.app.data), Formatted(second.app.data)};
  {
    DiskRun run(dir.path);
    run.app.data = first.app.data;
    // The directory first gets a complete save, so every kill finds files from an earlier version.
    WriteDataSetFiles(run.app.dev.files, 1, run.app.data);
  }
  // A fixed seed repeats the same delays of 200 to 6000 microseconds on every run.
  std::mt19937 random(20240615);
  for (int kill = 0; kill < 40; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child uses _exit so it runs none of the parent's copied exit handlers; exit code 2 marks
    // a failed save, which WIFSIGNALED then reports as the child ending on its own.
    if (child == 0) {
      // The child saves the two versions in turn until it is killed.
      DiskRun run(dir.path);
      for (int turn = 0;; turn = 1 - turn) {
        run.app.data = turn ? second.app.data : first.app.data;
        try {
          WriteDataSetFiles(run.app.dev.files, 1, run.app.data);
        } catch (...) {
          ::_exit(2);
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 6000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";
    for (char kind : Kinds) {
      const std::string content = ReadBytes(dir.path + "/" + DataFileName(1, kind));
      EXPECT_TRUE(content == versions[0].at(kind) || content == versions[1].at(kind))
          << "kill " << kill << ", file " << kind << ": " << content.size() << " bytes";
    }
  }
}

}  // namespace
}  // namespace vhq
