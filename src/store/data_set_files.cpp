#include "store/data_set_files.hpp"

#include <array>
#include <string>

#include "core/data_files.hpp"
#include "platform/failure.hpp"

namespace vhq {
namespace {

struct Replacement {
  std::string temporary;
  std::string dataFile;
  std::string content;
};

}  // namespace

void ReadDataSetFiles(FileSystem& files, int n, DataSet& data) {
  if (ReadDatesFile(files.ReadFile(DatesFileName(n)), data.WeekDates) != FileRead::Complete) return;
  if (ReadNamesFile(files.ReadFile(NamesFileName(n)), data.StockTable) != FileRead::Complete) return;
  const std::string quotesFile = QuotesFileName(n);
  if (ReadQuotesFile(files.ReadFile(quotesFile), data.QuoteGrid) == FileRead::NotANumber) {
    // A damaged quotes file must not pass for a loaded one: it could be saved back over itself.
    throw DeviceFailure(Device::Files, quotesFile + ": a quote is not a number");
  }
}

void WriteDataSetFiles(FileSystem& files, int n, const DataSet& data) {
  const std::string digit = std::to_string(n);
  const std::array<Replacement, 3> replacements{{
      {"DUM" + digit + ".DAT", DatesFileName(n), DatesFileContent(data.WeekDates)},
      {"DUMMY" + digit + ".DAT", NamesFileName(n), NamesFileContent(data.StockTable)},
      {"DUMB" + digit + ".DAT", QuotesFileName(n), QuotesFileContent(data.QuoteGrid)},
  }};
  // Every new content is complete on the disk before any data file is touched; a rename then
  // swaps one whole file for another, so no data file is ever missing or half written.
  for (const Replacement& file : replacements) WriteFileDurably(files, file.temporary, file.content);
  for (const Replacement& file : replacements) files.Rename(file.temporary, file.dataFile);
  files.FlushDirectoryOf(replacements.back().dataFile);
}

}  // namespace vhq
