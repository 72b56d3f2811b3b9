// A data set on disk is always one whole data set: a save stopped by a kill or a power cut after
// any single file operation, or failing at any single one, leaves the next load the whole old or
// the whole new data set, and no temporary file after it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/data_files.hpp"
#include "dataset/loading.hpp"
#include "dataset/saving.hpp"
#include "figures.hpp"
#include "fixtures/data_set_fixture.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"
#include "store/data_set_files.hpp"
#include "ui/traps.hpp"
#include "whole_data_set.hpp"

namespace vhq {
namespace {

using testing::ScriptedApp;

using testing::HasTemporaries;
using testing::Loader;
using testing::NewTables;
using testing::OldTables;
using testing::SameTables;
using testing::Tally;

constexpr int Target = 2;

bool HasTemporaries(MemoryFileSystem& files) { return testing::HasTemporaries(files, Target); }

using Saver = std::function<void(FileSystem&, const DataSet&)>;

void PutOldDataSet(MemoryFileSystem& files) {
  files.Put(DatesFileName(Target), DatesFileContent(OldTables().WeekDates));
  files.Put(NamesFileName(Target), NamesFileContent(OldTables().StockTable));
  files.Put(QuotesFileName(Target), QuotesFileContent(OldTables().QuoteGrid));
}

enum class Stop { Kill, PowerCut };

void AfterTheStop(MemoryFileSystem& files, Stop stop) {
  if (stop == Stop::PowerCut) {
    files.PowerCut();
  } else {
    files.Restart();
  }
}

// Stops the save after each number of disk operations in turn; with `stopTheLoad`, the next
// load is stopped after each number of its own operations too before a load runs to its end.
Tally SweepStops(const Saver& save, const Loader& load, Stop stop, bool stopTheLoad) {
  Tally tally;
  for (int moment = 0;; ++moment) {
    bool saveCompleted = false;
    for (int loadMoment = stopTheLoad ? 0 : -1;; ++loadMoment) {
      MemoryFileSystem files;
      PutOldDataSet(files);
      files.StopAfter(moment);
      try {
        save(files, NewTables());
        saveCompleted = true;
      } catch (const DeviceFailure&) {
      }
      AfterTheStop(files, stop);
      bool loadCompleted = true;
      if (loadMoment >= 0) {
        files.StopAfter(loadMoment);
        DataSet scratch;
        try {
          load(files, scratch);
        } catch (const DeviceFailure&) {
          loadCompleted = false;
        }
        AfterTheStop(files, stop);
      }
      tally.Count(files, Target, load);
      if (loadCompleted) break;
    }
    if (saveCompleted) return tally;
  }
}

void Save(FileSystem& files, const DataSet& data) { WriteDataSetFiles(files, Target, data); }
void Load(FileSystem& files, DataSet& data) { ReadDataSetFiles(files, Target, data); }

TEST(AllOrNothing, EveryMomentOfASaveLeavesTheWholeOldOrTheWholeNewDataSet) {
  for (Stop stop : {Stop::Kill, Stop::PowerCut}) {
    const Tally tally = SweepStops(Save, Load, stop, true);
    const std::string what = stop == Stop::Kill ? "scripted stops after each file operation"
                                                : "scripted power cuts after each file operation";
    testing::PrintFigures(tally.Figures(what));
    EXPECT_EQ(tally.Losses(), 0) << tally.Figures(what);
    EXPECT_GT(tally.old, 0);
    EXPECT_GT(tally.fresh, 0);
  }
}

// The same sweep finds the fault of a save that renames its files one by one with nothing to
// finish the renames: a stop between two renames leaves new dates with old names and quotes.
TEST(AllOrNothing, TheSweepFindsTheMixOfRenamesLeftUnfinished) {
  const Saver renameOneByOne = [](FileSystem& files, const DataSet& data) {
    const std::pair<std::string, std::string> steps[] = {{"DUM2.DAT", DatesFileContent(data.WeekDates)},
                                                         {"DUMMY2.DAT", NamesFileContent(data.StockTable)},
                                                         {"DUMB2.DAT", QuotesFileContent(data.QuoteGrid)}};
    for (const auto& [temporary, content] : steps) WriteFileDurably(files, temporary, content);
    files.Rename("DUM2.DAT", DatesFileName(Target));
    files.Rename("DUMMY2.DAT", NamesFileName(Target));
    files.Rename("DUMB2.DAT", QuotesFileName(Target));
    files.FlushDirectoryOf(QuotesFileName(Target));
  };
  const Loader readOnly = [](FileSystem& files, DataSet& data) {
    ReadDatesFile(files.ReadFile(DatesFileName(Target)), data.WeekDates);
    ReadNamesFile(files.ReadFile(NamesFileName(Target)), data.StockTable);
    ReadQuotesFile(files.ReadFile(QuotesFileName(Target)), data.QuoteGrid);
  };
  const Tally tally = SweepStops(renameOneByOne, readOnly, Stop::Kill, false);
  EXPECT_GT(tally.mixed, 0);
  EXPECT_GT(tally.temporariesLeft, 0);
}

// The settling on its own: temporary files of every kind an interrupted save can leave.
TEST(AllOrNothing, LeftoverTemporaryFilesAreFinishedOrRemoved) {
  const std::string newDates = DatesFileContent(NewTables().WeekDates);
  const std::string newNames = NamesFileContent(NewTables().StockTable);
  const std::string newQuotes = QuotesFileContent(NewTables().QuoteGrid);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> temporaries;  // beside the old data set
    bool datesRenamed;
    const DataSet* expected;
  };
  const Case cases[] = {
      {"writing the names", {{"DUM2.DAT", newDates}, {"DUMMY2.DAT", newNames.substr(0, 40)}}, false, &OldTables()},
      {"all written, none renamed",
       {{"DUM2.DAT", newDates}, {"DUMMY2.DAT", newNames}, {"DUMB2.DAT", newQuotes}},
       false,
       &OldTables()},
      {"the dates renamed", {{"DUMMY2.DAT", newNames}, {"DUMB2.DAT", newQuotes}}, true, &NewTables()},
      {"only the quotes left", {{"DUMB2.DAT", newQuotes}}, true, &NewTables()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    PutOldDataSet(files);
    if (c.datesRenamed) files.Put(DatesFileName(Target), newDates);
    if (c.temporaries.size() == 1) files.Put(NamesFileName(Target), newNames);
    for (const auto& [name, content] : c.temporaries) files.Put(name, content);
    DataSet loaded;
    ReadDataSetFiles(files, Target, loaded);
    EXPECT_TRUE(SameTables(loaded, *c.expected));
    EXPECT_FALSE(HasTemporaries(files));
    EXPECT_EQ(files.All().size(), 3u);
  }
  // A quotes file cut short with the dates already renamed is no save of ours to finish: the
  // cut file goes, the data files stay as they are.
  MemoryFileSystem foreign;
  PutOldDataSet(foreign);
  foreign.Put("DUMB2.DAT", newQuotes.substr(0, newQuotes.size() - 1));
  SettleInterruptedSave(foreign, Target);
  EXPECT_FALSE(HasTemporaries(foreign));
  EXPECT_EQ(foreign.All().at(QuotesFileName(Target)), QuotesFileContent(OldTables().QuoteGrid));
}

// Data set 2 loaded, changed to the new tables, and saved into itself through the dialog.
struct SaveRun : ScriptedApp {
  SaveRun() {
    UseColorMode("COLOR");
    PutOldDataSet(files);
    app.data = NewTables();
  }
  AfterSave SaveWith(Key atTheNotice) {
    keys.TypeLine(std::to_string(Target));
    keys.Press(atTheNotice);
    return ChooseSaveDataSet(app, AfterSave::EndProgram);
  }
};

std::vector<std::pair<FileOp, std::string>> JournalOf(const std::function<void(MemoryFileSystem&)>& run) {
  MemoryFileSystem files;
  PutOldDataSet(files);
  run(files);
  return files.journal;
}

// Every file operation of a save fails in turn, with each reason. The notice says what failed;
// a key then saves, and Esc returns to the main menu with the tables as they were and the data
// set on the disk whole.
TEST(AllOrNothing, EveryFailingOperationOfASaveIsShownAndEitherRetriedOrLeft) {
  const auto operations = JournalOf([](MemoryFileSystem& files) { Save(files, NewTables()); });
  int failures = 0;
  for (const int error : {EIO, ENOSPC, EFBIG}) {
    const std::string reason = std::strerror(error);
    for (const auto& [op, name] : operations) {
      const std::string moment = name + " operation " + std::to_string(static_cast<int>(op)) + ": " + reason;
      SCOPED_TRACE(moment);
      for (const Key key : {Key::Char(' '), Key::Of(Key::Kind::Escape)}) {
        SaveRun run;
        run.files.failureReason = reason;
        run.files.FailOn(op, name, 1);
        ++failures;
        if (key.kind == Key::Kind::Escape) {
          EXPECT_EQ(run.SaveWith(key), AfterSave::MainMenu);
          EXPECT_EQ(run.Row(12), name + ": " + reason);
          EXPECT_EQ(run.Row(14), "Esc goes back to the main menu without writing; your data stay in memory.");
          EXPECT_TRUE(SameTables(run.app.data, NewTables()));
          EXPECT_EQ(run.app.data.ActiveDataSet, "2");
          run.files.Heal(name);
          DataSet loaded;
          Load(run.files, loaded);
          EXPECT_TRUE(SameTables(loaded, OldTables()) || SameTables(loaded, NewTables()));
        } else {
          EXPECT_EQ(run.SaveWith(key), AfterSave::EndProgram);
          EXPECT_EQ(run.Row(12), name + ": " + reason);
          EXPECT_EQ(run.screen.RowText(15).substr(33, 11), "..Working..");
          DataSet loaded;
          Load(run.files, loaded);
          EXPECT_TRUE(SameTables(loaded, NewTables()));
        }
        EXPECT_EQ(run.keys.KeysLeft(), 0u);
        EXPECT_FALSE(HasTemporaries(run.files));
        EXPECT_EQ(run.files.OpenFiles(), 0);
      }
    }
  }
  testing::PrintFigures("scripted failures of each save operation (EIO, ENOSPC, EFBIG; a key, then Esc): " +
                        std::to_string(failures) + ", each shown, the data set whole after each");
}

// Every file operation of a load fails in turn, also those that finish an interrupted save:
// the notice says what failed, no data set counts as loaded, the tables stay as they were,
// and the menu's next try loads the data set whole.
TEST(AllOrNothing, EveryFailingOperationOfALoadIsShownAndLeavesTheTables) {
  // A save stopped just after its first rename leaves the most for a load to do.
  const auto stoppedAfterTheFirstRename = [](MemoryFileSystem& files) {
    for (int moment = 0;; ++moment) {
      PutOldDataSet(files);
      files.StopAfter(moment);
      try {
        Save(files, NewTables());
      } catch (const DeviceFailure&) {
      }
      files.Restart();
      if (files.Exists(DatesFileName(Target)) && !files.Exists("DUM2.DAT") && files.Exists("DUMMY2.DAT")) return;
      for (const auto& [name, content] : files.All()) files.Remove(name);
    }
  };
  const auto operations = JournalOf([&](MemoryFileSystem& files) {
    stoppedAfterTheFirstRename(files);
    files.journal.clear();
    DataSet loaded;
    Load(files, loaded);
  });
  ASSERT_GT(operations.size(), 5u);
  for (const int error : {EIO, ENOENT}) {
    const std::string reason = std::strerror(error);
    for (const auto& [op, name] : operations) {
      SCOPED_TRACE(name + " operation " + std::to_string(static_cast<int>(op)) + ": " + reason);
      ScriptedApp run;
      run.UseColorMode("COLOR");
      for (int n = 1; n <= DataSetCount; ++n) run.app.config.line[5 + n] = "Data set " + std::to_string(n);
      stoppedAfterTheFirstRename(run.files);
      testing::FillSlotsWithGaps(run.app.data);
      const DataSet before = run.app.data;
      run.files.failureReason = reason;
      run.files.FailOn(op, name, 1);
      run.TypeLines({"", "Y"});
      EXPECT_THROW(LoadDataFiles(run.app), ProgramEnd);  // at the notice
      EXPECT_EQ(run.Row(14), name + ": " + reason);
      EXPECT_EQ(run.app.data.ActiveDataSet, NotLoadedNotice);
      EXPECT_TRUE(SameTables(run.app.data, before));
      // The menu again, as after the key at the notice; the failure came once.
      run.TypeLines({"", "Y"});
      LoadDataFiles(run.app);
      EXPECT_EQ(run.app.data.ActiveDataSet, "2");
      EXPECT_TRUE(SameTables(run.app.data, NewTables()));
      EXPECT_FALSE(HasTemporaries(run.files));
    }
  }
}

}  // namespace
}  // namespace vhq
