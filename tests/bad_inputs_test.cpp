// Damaged and hostile input on the real disk, each with what must come of it: a data set that
// loads with these tables, or the data-files notice with the file and where it ended, the
// tables untouched; and a configuration of binary junk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "core/data_files.hpp"
#include "dataset/loading.hpp"
#include "hub/startup.hpp"
#include "platform/failure.hpp"
#include "platform/posix_files.hpp"
#include "platform/scripted.hpp"
#include "platform/terminal.hpp"
#include "scripted_app.hpp"
#include "ui/lists.hpp"
#include "ui/traps.hpp"
#include "whole_data_set.hpp"

namespace vhq {
namespace {

namespace fs = std::filesystem;

// A temporary directory made by mkdtemp, which fills in the XXXXXX of the pattern in place, so
// each case gets its own. The destructor removes it with everything in it, including a directory
// put where a data file belongs.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "quotary-bad-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path); }
  void Put(const std::string& name, const std::string& content) const {
    // Binary mode writes CR, LF, NUL and 0x1A bytes exactly as given.
    std::ofstream(path + "/" + name, std::ios::binary) << content;
  }
  std::string path;
};

struct DiskRun {
  explicit DiskRun(const std::string& directory) : files(directory, std::nullopt) {
    app.config.line[1] = "COLOR";
    for (int n = 1; n <= DataSetCount; ++n) app.config.line[5 + n] = n == 1 ? "BAD INPUTS" : " (Y/[N])? ";
  }
  // Trailing blanks are cut. On an all-blank row find_last_not_of gives npos, and npos + 1 wraps
  // to 0, so the result is empty.
  std::string Row(int row) const {
    std::string text = screen.RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  ScreenModel screen;
  ScriptedKeyboard keys;
  PosixFileSystem files;
  ScriptedShell shell;
  ScriptedPrinter printer;
  ScriptedGraphics graphics;
  // Declared last so that every device it refers to is already constructed.
  App app{Devices{screen, keys, files, shell, printer, graphics}};
};

// The old tables as the writers lay them out, with CR LF line ends; each case damages copies of
// these.
const std::string Dates = DatesFileContent(testing::OldTables().WeekDates);
const std::string Names = NamesFileContent(testing::OldTables().StockTable);
const std::string Quotes = QuotesFileContent(testing::OldTables().QuoteGrid);

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The names file with the name of slot 13 replaced.
std::string NamesWithThirteenth(const std::string& name) {
  StockNames names = testing::OldTables().StockTable;
  names[13] = name;
  return NamesFileContent(names);
}

// A case has a refusal when the data set must not load, or a check of the loaded tables when it
// must load.
struct Case {
  const char* what;
  std::function<void(const Folder&)> damage;
  const char* refusal;                         // the notice's last line, or nullptr when it loads
  std::function<void(const DataSet&)> loaded;  // what the tables hold when it loads
};

TEST(BadInputs, EachDataFileDamageHasItsOutcome) {
  // 10 << 20 is 10,485,760 bytes.
  const std::string tenMegabytes(10 << 20, 'M');
  const Case cases[] = {
      {"an empty dates file", [](const Folder& f) { f.Put("DATA1A.VHQ", ""); },
       "DATA1A.VHQ ends after 0 of its 60 dates", nullptr},
      {"a missing names file", [](const Folder& f) { fs::remove(f.path + "/DATA1B.VHQ"); },
       "DATA1B.VHQ: No such file or directory", nullptr},
      {"a directory where the quotes file should be",
       [](const Folder& f) {
         // The good file is removed first, so that a directory can take its name.
         fs::remove(f.path + "/DATA1C.VHQ");
         fs::create_directory(f.path + "/DATA1C.VHQ");
       },
       "DATA1C.VHQ: Is a directory", nullptr},
      {"carriage returns alone as line ends",
       [](const Folder& f) {
         std::string names = Names;
         // With every LF gone, each CR stands alone, and the reader keeps such a CR as text. The
         // whole file is then a single name, so reading ends after 1 of 30.
         std::erase(names, '\n');
         f.Put("DATA1B.VHQ", names);
       },
       "DATA1B.VHQ ends after 1 of its 30 names", nullptr},
      {"line feeds alone as line ends",
       [](const Folder& f) {
         f.Put("DATA1A.VHQ", WithoutCarriageReturns(Dates));
         f.Put("DATA1B.VHQ", WithoutCarriageReturns(Names));
         f.Put("DATA1C.VHQ", WithoutCarriageReturns(Quotes));
       },
       nullptr, [](const DataSet& d) { EXPECT_TRUE(testing::SameTables(d, testing::OldTables())); }},
      {"NUL bytes in a name",
       [](const Folder& f) { f.Put("DATA1B.VHQ", NamesWithThirteenth(std::string("I\0BM", 4))); }, nullptr,
       [](const DataSet& d) { EXPECT_EQ(d.StockTable[13], std::string("I\0BM", 4)); }},
      {"a 10 MB line as a name", [&](const Folder& f) { f.Put("DATA1B.VHQ", NamesWithThirteenth(tenMegabytes)); },
       nullptr, [&](const DataSet& d) { EXPECT_EQ(d.StockTable[13], tenMegabytes); }},
      {"a 10 MB line as a quote",
       [&](const Folder& f) { f.Put("DATA1C.VHQ", std::string(10 << 20, '7') + "\r\n" + Quotes); },
       "DATA1C.VHQ: quote 1 of 1800 is not a number", nullptr},
      {"one line too few",
       [](const Folder& f) { f.Put("DATA1C.VHQ", Quotes.substr(0, Quotes.rfind('\n', Quotes.size() - 2) + 1)); },
       "DATA1C.VHQ ends after 1799 of its 1800 quotes", nullptr},
      {"lines too many",
       [](const Folder& f) {
         f.Put("DATA1A.VHQ", Dates + "EXTRA\r\n");
         f.Put("DATA1B.VHQ", Names + "EXTRA\r\n");
         // Nothing after the expected counts is read, not even a run of NUL bytes.
         f.Put("DATA1C.VHQ", Quotes + "junk\r\n" + std::string(100, '\0'));
       },
       nullptr, [](const DataSet& d) { EXPECT_TRUE(testing::SameTables(d, testing::OldTables())); }},
      {"NaN as a quote", [](const Folder& f) { f.Put("DATA1C.VHQ", "NaN\r\n" + Quotes); },
       "DATA1C.VHQ: quote 1 of 1800 is not a number", nullptr},
      {"a quote beyond single precision", [](const Folder& f) { f.Put("DATA1C.VHQ", " 1E+39 \r\n" + Quotes); },
       "DATA1C.VHQ: quote 1 of 1800 is not a number", nullptr},
      {"the largest quote single precision holds",
       [](const Folder& f) { f.Put("DATA1C.VHQ", " 3.402823E+38 \r\n" + Quotes.substr(Quotes.find('\n') + 1)); },
       nullptr, [](const DataSet& d) { EXPECT_EQ(d.QuoteGrid[1][1], 3.402823e38f); }},
      {"control characters and an escape sequence in a name",
       [](const Folder& f) { f.Put("DATA1B.VHQ", NamesWithThirteenth("\x1b[2J\x07\x08\x1b]0;x\x07")); }, nullptr,
       [](const DataSet& d) {
         EXPECT_EQ(d.StockTable[13], "\x1b[2J\x07\x08\x1b]0;x\x07");
         // On the terminal every byte is a glyph: none of them is a control code.
         for (const char c : d.StockTable[13]) EXPECT_GE(DisplayGlyph(static_cast<std::uint8_t>(c)), U' ');
       }},
  };
  // Each case starts from data set 1 written whole with the old tables. The damage is then applied
  // to the files on disk.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    {
      PosixFileSystem files(folder.path, std::nullopt);
      testing::PutDataSet(files, 1, testing::OldTables());
    }
    c.damage(folder);
    DiskRun run(folder.path);
    // Gaps and values placed in the slots beforehand let a refusal be checked to leave the tables
    // exactly as they were.
    testing::FillSlotsWithGaps(run.app.data);
    const DataSet before = run.app.data;
    // Typed ahead, to answer the loading menu's prompt.
    run.keys.TypeLine("Y");
    if (c.refusal) {
      // A refusal ends the program through ProgramEnd. The notice's last line is on row 14.
      EXPECT_THROW(RunArmed(run.app, TrapHandler::DataFilesTrap, [&] { DataSetLoadingMenu(run.app); }), ProgramEnd);
      EXPECT_EQ(run.Row(14), c.refusal);
      EXPECT_FALSE(run.app.data.IsLoaded());
      EXPECT_TRUE(testing::SameTables(run.app.data, before));
      continue;
    }
    RunArmed(run.app, TrapHandler::DataFilesTrap, [&] { DataSetLoadingMenu(run.app); });
    ASSERT_EQ(run.app.data.ActiveDataSet, "1");
    c.loaded(run.app.data);
    // The stock list shows what was loaded, however long, and saving gives it back unchanged.
    run.screen.Locate(1, 1);
    // Drawing the list and then saving to data set 2 and reading it back checks that oversized or
    // odd names survive both display and a round trip.
    StocksOnFileList(run.app, {15, 0});
    WriteDataSetFiles(run.files, 2, run.app.data);
    DataSet again;
    ReadDataSetFiles(run.files, 2, again);
    EXPECT_TRUE(testing::SameTables(again, run.app.data));
  }
}

TEST(BadInputs, AConfigurationOfBinaryJunk) {
  // Seeded once, outside both loops, so that each of the 40 rounds gets different but repeatable
  // bytes. The variable seed only counts the rounds.
  std::mt19937 random(7);
  for (const bool fourteenLines : {false, true}) {
    for (int seed = 0; seed < 20; ++seed) {
      std::string junk;
      for (int i = 0; i < 2000; ++i) {
        char byte = static_cast<char>(random() % 256);
        // LF and 0x1A are replaced, so the only line ends are the ones this loop adds. A 0x1A
        // would otherwise end the file early.
        if (byte == '\n' || byte == '\x1A') byte = '\xFE';
        junk += byte;
        // One LF after every 100th byte, which gives 20 lines of 100 bytes. Without it, the file
        // is a single 2000-byte line with no line end.
        if (fourteenLines && i % 100 == 99) junk += '\n';
      }
      Folder folder;
      folder.Put("VARNHLBK.CFG", junk);
      DiskRun run(folder.path);
      // The keys skip the title screen and then pick menu entries 9 and 2.
      run.keys.Press(Key::Char(' '));  // the title screen
      run.keys.TypeLine("9");
      run.keys.TypeLine("2");
      EXPECT_THROW(RunStartup(run.app), ProgramEnd);
      if (fourteenLines) {
        // Fourteen lines of anything make a configuration; the program runs on it and quits.
        EXPECT_EQ(run.keys.KeysLeft(), 0u);
        // Each junk line is 100 bytes, so the description is expected to be 41 characters, the
        // smaller of the two.
        EXPECT_EQ(run.app.config.DataSetDescription(1).size(), std::min<size_t>(41, 100));
      } else {
        // A file without line ends is taken for a missing configuration.
        EXPECT_EQ(run.Row(10), "You need to install The Varn Holbek Quotary by running the INSTALL program.");
      }
    }
  }
}

}  // namespace
}  // namespace vhq
