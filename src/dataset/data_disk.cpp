/*
 * Turns the disk in drive A: into a blank data disk. After a typed INITIAL and a yes, it writes
 * the dates, names and quotes files of all seven data sets, one group at a time, from a
 * default-constructed DataSet. InitialiseFiles runs InitialiseDataDisk under the disk trap.
 * AskToGoOn gates the work, and WriteGroup does each group's file handling. Memory is cleared
 * group by group, and only after that group's files are written.
 */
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

constexpr Item DataDiskPanel[] = {
    Box{.row = 1, .col = 1, .width = 80, .height = 9, .pen = {7, 1}, .shade = Shade::Medium},
    Text{3, 6, {15, 1}, "To initialize a new data disk, you must first insert a blank formatted"},
    Text{5, 6, {15, 1}, "disk in drive A:\\.  At the prompt below type the word INITIAL and then"},
    Text{7, 6, {15, 1}, "press [ENTER].  If you want to stop now, just press [ENTER] below."},
};

bool AskToGoOn(App& app) {
  ClearToBlack(app);
  Draw(app, DataDiskPanel);
  const std::string word =
      AskText(app, Prompt{.at = {11, 1}, .pen = AnswerPen, .text = "Enter INITIAL or press [ENTER] to quit: "});
  // Only these two spellings go on; any other reply, an empty one included, ends the activity with
  // nothing written.
  if (word != "INITIAL" && word != "initial") return false;
  UsePen(app, {12, 0});
  WriteLinesAt(
      app, 12, 1,
      {"", "THIS FUNCTION SETS ALL DATA TO ZERO ON DRIVE A:\\. ", "", "ARE YOU SURE YOU WANT TO CONTINUE (Y/[N])?"});
  return IsYes(AskText(app, Prompt{.at = {15, 44}, .pen = AnswerPen}));
}

// The same content into one file of each of the seven data sets, all open at once. The group
// counts as written only when all seven files and their names are on the disk itself.
void WriteGroup(FileSystem& files, std::string (*fileName)(int), const std::string& content) {
  // All seven files are created before any is written, so a failure at creation, such as an empty
  // drive, comes before this group's content is written.
  std::array<std::unique_ptr<OutputFile>, DataSetCount> group;
  for (int n = 1; n <= DataSetCount; ++n) group[n - 1] = files.Create(OnDriveA(fileName(n)));
  for (auto& file : group) file->Write(content);
  for (auto& file : group) file->Flush();
  for (auto& file : group) file->Close();
  // One directory flush, through the first file's name, follows all seven closes.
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
  // Cleared only after the dates group is written, so a trap during that group leaves the dates in
  // memory unchanged.
  for (int w = 1; w <= MaxWeeks; ++w) data.WeekDates[w] = NoDateMark;
  WriteGroup(files, NamesFileName, NamesFileContent(blank.StockTable));
  for (int s = 1; s <= MaxSlots; ++s) data.StockTable[s] = EmptySlotMark;
  WriteGroup(files, QuotesFileName, QuotesFileContent(blank.QuoteGrid));

  // Ten spaces erase the ten characters of "Working..." at column 61.
  WriteAt(app, 23, 61, std::string(10, ' '));
  UsePen(app, {13, 0});
  WriteAt(app, 17, 1, "We are finished creating the new data sets.");
  UsePen(app, {14, 0});
  WriteAt(app, 23, 27, "Press any key to continue");
  WaitForAnyKey(app);
}

}  // namespace vhq
