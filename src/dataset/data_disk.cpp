#include "dataset/data_disk.hpp"

#include <array>
#include <memory>

#include "core/data_files.hpp"
#include "platform/files.hpp"
#include "ui/ask.hpp"
#include "ui/traps.hpp"

namespace vhq {
namespace {

// The name of a file on drive A:, "A:DATA1A.VHQ".
std::string OnDriveA(const std::string& name) { return std::string(DriveA) + name; }

bool AskToGoOn(App& app) {
  ClearToBlack(app);
  UsePen(app, {7, 1});
  ShadeBox(app, 1, 1, 80, 9, Shade::Medium);
  UsePen(app, {15, 1});
  WriteAt(app, 3, 6, "To initialize a new data disk, you must first insert a blank formatted");
  WriteAt(app, 5, 6, "disk in drive A:\\.  At the prompt below type the word INITIAL and then");
  WriteAt(app, 7, 6, "press [ENTER].  If you want to stop now, just press [ENTER] below.");
  UsePen(app, AnswerPen);
  app.screen().Locate(11, 1);
  const std::string word = AskText(app, "Enter INITIAL or press [ENTER] to quit: ");
  if (word != "INITIAL" && word != "initial") return false;
  UsePen(app, {12, 0});
  app.screen().Locate(12, 1);
  for (std::string_view line :
       {"", "THIS FUNCTION SETS ALL DATA TO ZERO ON DRIVE A:\\. ", "", "ARE YOU SURE YOU WANT TO CONTINUE (Y/[N])?"}) {
    app.screen().WriteLine(line);
  }
  UsePen(app, AnswerPen);
  app.screen().Locate(15, 44);
  return IsYes(AskText(app));
}

// The same content into one file of each of the seven data sets, all open at once. The group
// counts as written only when all seven files and their names are on the disk itself.
void WriteGroup(FileSystem& files, std::string (*fileName)(int), const std::string& content) {
  std::array<std::unique_ptr<OutputFile>, DataSetCount> group;
  for (int n = 1; n <= DataSetCount; ++n) group[n - 1] = files.Create(OnDriveA(fileName(n)));
  for (auto& file : group) file->Write(content);
  for (auto& file : group) file->Flush();
  for (auto& file : group) file->Close();
  files.FlushDirectoryOf(OnDriveA(fileName(1)));
}

}  // namespace

void InitialiseFiles(App& app) {
  RunArmed(app, TrapHandler::DiskTrap, [&] { InitialiseDataDisk(app); });
}

void InitialiseDataDisk(App& app) {
  if (!AskToGoOn(app)) return;
  BusyNotice(app, 23, 61, "Working...");
  UsePen(app, AnswerPen);
  DataSet& data = app.data;
  data.ActiveDataSet = "A";

  FileSystem& files = app.dev.files;
  const DataSet blank;
  WriteGroup(files, DatesFileName, DatesFileContent(blank.WeekDates));
  for (int w = 1; w <= MaxWeeks; ++w) data.WeekDates[w] = NoDateMark;
  WriteGroup(files, NamesFileName, NamesFileContent(blank.StockTable));
  for (int s = 1; s <= MaxSlots; ++s) data.StockTable[s] = EmptySlotMark;
  WriteGroup(files, QuotesFileName, QuotesFileContent(blank.QuoteGrid));

  WriteAt(app, 23, 61, std::string(10, ' '));
  UsePen(app, {13, 0});
  WriteAt(app, 17, 1, "We are finished creating the new data sets.");
  UsePen(app, {14, 0});
  WriteAt(app, 23, 27, "Press any key to continue");
  WaitForAnyKey(app);
}

}  // namespace vhq
