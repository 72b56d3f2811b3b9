#pragma once
// What a load finds of a data set after a save was stopped or failed: the whole old data set,
// the whole new one, or a loss (a mix of the two, a file missing or cut short, or temporary
// files left behind). The old data set is the `full` fixture, the new one `partly_empty`.
#include <functional>
#include <string>

#include "core/data_files.hpp"
#include "fixtures/data_set_fixture.hpp"
#include "platform/failure.hpp"
#include "store/data_set_files.hpp"

namespace vhq::testing {

inline DataSet FixtureTables(const std::string& fixture, int n) {
  MemoryFileSystem files;
  PutFixtureDataSet(files, fixture, 1);
  DataSet data;
  ReadDataSetFiles(files, 1, data);
  data.ActiveDataSet = std::to_string(n);
  return data;
}

inline const DataSet& OldTables() {
  static const DataSet tables = FixtureTables("full", 2);
  return tables;
}
inline const DataSet& NewTables() {
  static const DataSet tables = FixtureTables("partly_empty", 2);
  return tables;
}

inline bool SameTables(const DataSet& a, const DataSet& b) {
  return a.WeekDates == b.WeekDates && a.StockTable == b.StockTable && a.QuoteGrid == b.QuoteGrid;
}

// The three files of `tables` as data set n.
inline void PutDataSet(FileSystem& files, int n, const DataSet& tables) {
  WriteFileDurably(files, DatesFileName(n), DatesFileContent(tables.WeekDates));
  WriteFileDurably(files, NamesFileName(n), NamesFileContent(tables.StockTable));
  WriteFileDurably(files, QuotesFileName(n), QuotesFileContent(tables.QuoteGrid));
}

inline bool HasTemporaries(FileSystem& files, int n) {
  const std::string digit = std::to_string(n);
  return files.Exists("DUM" + digit + ".DAT") || files.Exists("DUMMY" + digit + ".DAT") ||
         files.Exists("DUMB" + digit + ".DAT");
}

using Loader = std::function<void(FileSystem&, DataSet&)>;

// What the loads of data set n found, counted.
struct Tally {
  int trials = 0, old = 0, fresh = 0, mixed = 0, missing = 0, partial = 0, temporariesLeft = 0;

  void Count(FileSystem& files, int n, const Loader& load) {
    ++trials;
    DataSet loaded;
    try {
      load(files, loaded);
    } catch (const DeviceFailure& failure) {
      const std::string what = failure.what();
      ++(what.find("o such file") != std::string::npos ? missing : partial);
      return;
    }
    if (HasTemporaries(files, n)) ++temporariesLeft;
    for (const std::string& name : {DatesFileName(n), NamesFileName(n), QuotesFileName(n)}) {
      if (!files.Exists(name)) ++missing;
    }
    if (SameTables(loaded, OldTables())) {
      ++old;
    } else if (SameTables(loaded, NewTables())) {
      ++fresh;
    } else {
      ++mixed;
    }
  }
  void Count(FileSystem& files, int n) {
    Count(files, n, [n](FileSystem& f, DataSet& data) { ReadDataSetFiles(f, n, data); });
  }
  int Losses() const { return mixed + missing + partial + temporariesLeft; }
  std::string Figures(const std::string& what) const {
    return what + ": " + std::to_string(trials) + " (old " + std::to_string(old) + ", new " + std::to_string(fresh) +
           "), mixed: " + std::to_string(mixed) + ", missing: " + std::to_string(missing) +
           ", partial: " + std::to_string(partial) + ", temporaries left: " + std::to_string(temporariesLeft);
  }
};

}  // namespace vhq::testing
