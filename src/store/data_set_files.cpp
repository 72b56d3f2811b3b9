#include "store/data_set_files.hpp"

#include <array>
#include <string>

#include "core/data_files.hpp"
#include "platform/failure.hpp"

namespace vhq {
namespace {

// One of the three files of a data set, with the temporary file its replacement is written to.
struct SetFile {
  std::string dataFile;
  std::string temporary;
  int lines;               // as the writers write it
  std::string_view entry;  // what one entry of it is, for a file that ends early
};

// Dates, names, quotes: the order of reading, of writing and of renaming.
using SetFiles = std::array<SetFile, 3>;
constexpr size_t Dates = 0, Names = 1, Quotes = 2;

SetFiles FilesOf(int n) {
  const std::string digit = std::to_string(n);
  return {{{DatesFileName(n), "DUM" + digit + ".DAT", DatesFileLines, "dates"},
           {NamesFileName(n), "DUMMY" + digit + ".DAT", NamesFileLines, "names"},
           {QuotesFileName(n), "DUMB" + digit + ".DAT", QuotesFileLines, "quotes"}}};
}

// The dates' temporary file goes last: while it is there, the others never look like the
// remains of a save that had begun its renames.
void RemoveTemporaries(FileSystem& files, const SetFiles& set) {
  files.Remove(set[Quotes].temporary);
  files.Remove(set[Names].temporary);
  files.FlushDirectoryOf(set[Dates].temporary);
  files.Remove(set[Dates].temporary);
  files.FlushDirectoryOf(set[Dates].temporary);
}

// After a failed write the temporary files only take room, which a full disk needs back. A disk
// that fails this too keeps them until the data set is next read or written.
void RemoveTemporariesIfPossible(FileSystem& files, const SetFiles& set) {
  try {
    RemoveTemporaries(files, set);
  } catch (const std::exception&) {
  }
}

// A file read whole, or a failure that names it and where it ended.
void Expect(const DataFileRead& result, const SetFile& file) {
  if (result.outcome == FileRead::Complete) return;
  const std::string total = std::to_string(file.lines);
  if (result.outcome == FileRead::NotANumber) {
    throw DeviceFailure(Device::Files, file.dataFile + ": quote " + std::to_string(result.entries + 1) + " of " +
                                           total + " is not a number");
  }
  throw DeviceFailure(Device::Files, file.dataFile + " ends after " + std::to_string(result.entries) + " of its " +
                                         total + " " + std::string(file.entry));
}

}  // namespace

void SettleInterruptedSave(FileSystem& files, int n) {
  const SetFiles set = FilesOf(n);
  bool anyLeft = false;
  bool laterOnesWhole = true;
  for (size_t i = Names; i <= Quotes; ++i) {
    if (!files.Exists(set[i].temporary)) continue;
    anyLeft = true;
    laterOnesWhole = laterOnesWhole && IsWrittenWhole(files.ReadFile(set[i].temporary), set[i].lines);
  }
  const bool renamesBegun = !files.Exists(set[Dates].temporary);
  if (renamesBegun && !anyLeft) return;
  if (renamesBegun && laterOnesWhole) {
    for (size_t i = Names; i <= Quotes; ++i) {
      if (files.Exists(set[i].temporary)) files.Rename(set[i].temporary, set[i].dataFile);
    }
    files.FlushDirectoryOf(set[Dates].dataFile);
    return;
  }
  // The save stopped before its first rename (or the files are no save's of ours): the data
  // files are the old ones whole.
  RemoveTemporaries(files, set);
}

void ReadDataSetFiles(FileSystem& files, int n, DataSet& data) {
  const SetFiles set = FilesOf(n);
  SettleInterruptedSave(files, n);
  // Read into a copy: a data set that fails part way must leave nothing of itself in the
  // tables, where a later save would write it together with another data set's entries.
  DataSet read = data;
  Expect(ReadDatesFile(files.ReadFile(set[Dates].dataFile), read.WeekDates), set[Dates]);
  Expect(ReadNamesFile(files.ReadFile(set[Names].dataFile), read.StockTable), set[Names]);
  Expect(ReadQuotesFile(files.ReadFile(set[Quotes].dataFile), read.QuoteGrid), set[Quotes]);
  data.WeekDates = std::move(read.WeekDates);
  data.StockTable = std::move(read.StockTable);
  data.QuoteGrid = read.QuoteGrid;
}

void WriteDataSetFiles(FileSystem& files, int n, const DataSet& data) {
  const SetFiles set = FilesOf(n);
  const std::array<std::string, 3> contents = {DatesFileContent(data.WeekDates), NamesFileContent(data.StockTable),
                                               QuotesFileContent(data.QuoteGrid)};
  // The temporary files of an earlier save never mix with this one's.
  SettleInterruptedSave(files, n);
  try {
    for (size_t i = Dates; i <= Quotes; ++i) WriteFileDurably(files, set[i].temporary, contents[i]);
    files.FlushDirectoryOf(set[Dates].temporary);
    files.Rename(set[Dates].temporary, set[Dates].dataFile);
  } catch (const std::exception&) {
    // Only while the dates' temporary file is there has nothing been replaced: a rename that
    // reports a failure after it happened leaves the others to be renamed, not removed.
    if (files.Exists(set[Dates].temporary)) RemoveTemporariesIfPossible(files, set);
    throw;
  }
  // From the first rename on, the new data set is the one a read finds: a stop or a failure
  // here leaves later temporary files, which the next read or write renames.
  for (size_t i = Names; i <= Quotes; ++i) files.Rename(set[i].temporary, set[i].dataFile);
  files.FlushDirectoryOf(set[Quotes].dataFile);
}

}  // namespace vhq
