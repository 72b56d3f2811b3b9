// The soak: random walks through the menu tree into every dialog, with well-formed and malformed
// answers and now and then a failing file or printer, long in the scripted backend and shorter
// in a real terminal. After each activity the tables and the disk keep their rules: week 0
// holds no quote, every quote is a number, nothing is left open, and every data set as the
// next load would find it is whole and one that the program saved (or the one it started with).
//
// The walks are a table: a dialog added to the menus gets a row here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/config.hpp"
#include "core/data_files.hpp"
#include "figures.hpp"
#include "hub/menus.hpp"
#include "platform/cp437.hpp"
#include "platform/failure.hpp"
#include "platform/posix_files.hpp"
#include "pty_session.hpp"
#include "scripted_app.hpp"
#include "whole_data_set.hpp"

namespace vhq {
namespace {

namespace fs = std::filesystem;
using Pool = std::vector<std::string>;

// Answers, well-formed for some question and malformed for most.
const Pool Weeks = {"1", "12", "30", "59", "60", "61", "0", "-3", "59.5", "100"};
const Pool Slots = {"1", "2", "5", "13", "15", "29", "30", "0", "31", "-1", "3.5"};
const Pool Dates = {"10/20", "01/01", "12/31", "02/30", "13/01", "1/1", "ab/cd", "Q", "q", ""};
const Pool Quotes = {"12.125", "0", "-1", "1E+07", "99999.9", ".0625", "3.4E+38", "1E+39", "abc", ""};
const Pool YesNo = {"Y", "y", "N", "n", "", "OK", "1"};
const Pool DataSets = {"1", "2", "3", "4", "5", "6", "7", "8", "0", "", "A"};
const Pool DiskWord = {"INITIAL", "initial", "", "x", "Y", "y", "N"};
const Pool Names = {"ACME", "NEW STOCK", "", "A,B", "NNNNNNNNNNNNNNNNNNNN", "----------", ".", "YES", "yes"};
const Pool Splits = {"1.5", "2", "2.0", ".5", "0", "-2", "1E+30", "3", ""};
const Pool Junk = {"",      "x",     "1,2", "abc",  "\x1b[2J", std::string(90, 'z'),
                   "99999", "1E+07", " 2 ", "../x", "\x01",    "\xDB\xB0",
                   "-",     "+",     "9",   "2",    "8"};

// One walk: the menu answers that open a dialog, what its questions are answered from, and a
// text only that dialog shows, by which the walk counts as having reached it. A walk `inOrder`
// answers each of its pools once, in order, then presses Esc (which leaves a failing save).
struct Walk {
  std::string_view name;
  int weight;
  Pool path;
  std::vector<const Pool*> answers;
  std::string_view reachedWhenShown;
  bool inOrder = false;
};

const std::vector<Walk> Walks = {
    {"add new dates", 3, {"1", "1"}, {&YesNo, &Weeks, &Dates}, "ENTER NEW DATE:"},
    {"add a stock with its history",
     4,
     {"1", "2"},
     {&YesNo, &Slots, &Names, &Weeks, &Quotes},
     "Enter the closing quote:"},
    {"edit quotes of a weekly summary", 2, {"2", "1", "1"}, {&Weeks, &Slots, &Quotes, &YesNo}, "Enter new price"},
    {"edit quotes of a stock", 2, {"2", "1", "2"}, {&Slots, &Weeks, &Quotes, &YesNo}, "Enter new price"},
    {"load a data set", 2, {"2", "2"}, {&YesNo}, "You may have up to seven data sets."},
    {"weekly update", 3, {"3", "1"}, {&Weeks, &Dates, &Quotes}, "Closing Quote:"},
    {"adjust for a split", 3, {"3", "2"}, {&Slots, &YesNo, &Weeks, &Splits}, "Enter decimal here:"},
    {"weekly summary", 2, {"4", "1"}, {&Weeks, &YesNo}, "STOCK           CLOSE"},
    {"stock history", 2, {"4", "2"}, {&Slots, &YesNo}, "Individual summary of"},
    {"print the weekly summary", 2, {"5", "1"}, {&Weeks}, "Enter week number desired:"},
    {"print stock histories", 2, {"5", "2"}, {&Slots, &YesNo}, "Enter stock number or [0] for ALL stocks:"},
    {"view a graph", 3, {"6", "1"}, {&Slots, &YesNo}, "Do you want to work with additional graphs"},
    {"print a graph", 2, {"6", "2"}, {&Slots, &YesNo}, "Do you want to work with additional graphs"},
    {"initialise a data disk", 1, {"7", "1"}, {&DiskWord}, "ARE YOU SURE YOU WANT TO CONTINUE"},
    {"delete a stock", 2, {"7", "2"}, {&Slots, &YesNo}, "Do you wish to delete any other stocks"},
    {"rename a stock", 2, {"7", "3"}, {&Slots, &Names, &YesNo}, "Enter the new stock name:"},
    {"visit the shell", 1, {"7", "+"}, {}, ""},
    {"save into a data set", 8, {"8", "2"}, {&DataSets, &YesNo}, "In which data set do you wish to save"},
    {"save and load another", 2, {"8", "3"}, {&DataSets, &YesNo, &YesNo}, "The last data set used and/or saved was:"},
    {"save, then Esc at a failure", 4, {"8", "2"}, {&DataSets, &YesNo}, "In which data set do you wish to save", true},
    {"the main menu and sub-menus at random", 2, {}, {&Junk}, ""},
};

int TotalWeight() {
  int total = 0;
  for (const Walk& walk : Walks) total += walk.weight;
  return total;
}

const Walk& PickWalk(std::mt19937& random) {
  int pick = static_cast<int>(random() % static_cast<unsigned>(TotalWeight()));
  for (const Walk& walk : Walks) {
    if ((pick -= walk.weight) < 0) return walk;
  }
  return Walks.back();
}

// The keys of one walk: its path, then a few answers from its pools or junk, now and then a
// key of another kind.
std::vector<Key> WalkKeys(const Walk& walk, std::mt19937& random) {
  std::vector<Key> keys;
  const auto line = [&](const std::string& text) {
    for (const char c : text) keys.push_back(Key::Char(static_cast<std::uint8_t>(c)));
    keys.push_back(Key::Of(Key::Kind::Enter));
  };
  for (const std::string& step : walk.path) line(step);
  if (walk.inOrder) {
    for (const Pool* pool : walk.answers) line((*pool)[random() % pool->size()]);
    keys.push_back(Key::Of(Key::Kind::Escape));
    return keys;
  }
  const int answers = static_cast<int>(random() % 8) + 1;
  for (int i = 0; i < answers; ++i) {
    const unsigned dice = random() % 20;
    if (dice == 0) {
      keys.push_back(Key::Of(Key::Kind::Escape));
    } else if (dice == 1) {
      keys.push_back(Key::Of(random() % 2 ? Key::Kind::Function : Key::Kind::Arrow, 1));
    } else if (dice == 2) {
      keys.push_back(Key::Of(Key::Kind::Backspace));
    } else if (dice < 6 || walk.answers.empty()) {
      line(Junk[random() % Junk.size()]);
    } else {
      const Pool& pool = *walk.answers[random() % walk.answers.size()];
      line(pool[random() % pool.size()]);
    }
  }
  return keys;
}

std::string ConfigFile() {
  std::string text = "COLOR\r\n1\r\n\r\n\r\nN\r\n";
  for (int n = 1; n <= 7; ++n) text += (n <= 5 ? "Data set " + std::to_string(n) : " (Y/[N])? ") + "\r\n";
  return text + "\r\n\r\n";
}

// The keys of a scripted run, each remembering the walk it belongs to; a walk counts as reached
// when a key of it is read while the screen shows its text.
class WalkingKeyboard : public Keyboard {
 public:
  WalkingKeyboard(ScriptedKeyboard& keys, const ScreenModel& screen) : keys_(keys), screen_(screen) {}
  void Add(size_t walk, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
      keys_.Press(key);
      owners_.push_back(walk);
    }
  }
  Key ReadKey() override {
    if (!owners_.empty()) {
      const size_t walk = owners_.front();
      owners_.pop_front();
      // Keys of no walk (the first load) have an owner past the table.
      const std::string_view text = walk < Walks.size() ? Walks[walk].reachedWhenShown : std::string_view{};
      if (!text.empty() && !reached.count(walk) && Shows(text)) reached.insert(walk);
    }
    return keys_.ReadKey();
  }
  bool KeyWaiting() override { return keys_.KeyWaiting(); }
  void Pause(double seconds) override { keys_.Pause(seconds); }
  size_t KeysLeft() const { return keys_.KeysLeft(); }

  std::set<size_t> reached;

 private:
  bool Shows(std::string_view text) const {
    for (int row = 1; row <= ScreenModel::Rows; ++row) {
      if (screen_.RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  ScriptedKeyboard& keys_;
  const ScreenModel& screen_;
  std::deque<size_t> owners_;
};

// What every data set may be on the disk: the versions the program saved into it, and the one
// it started with.
class SavedVersions {
 public:
  static std::string Of(const DataSet& data) {
    return DatesFileContent(data.WeekDates) + NamesFileContent(data.StockTable) + QuotesFileContent(data.QuoteGrid);
  }
  void Allow(int n, const DataSet& data) { versions_[n].insert(Of(data)); }
  bool Allows(int n, const DataSet& data) const {
    auto found = versions_.find(n);
    return found != versions_.end() && found->second.count(Of(data)) != 0;
  }

 private:
  std::map<int, std::set<std::string>> versions_;
};

struct SoakFigures {
  int sessions = 0, activities = 0, keys = 0, injected = 0, breaks = 0;
  std::map<int, int> savesInto;
  std::set<size_t> reached;
};

// Every name of data set n's files and temporary files.
std::vector<std::string> FileNamesOf(int n) {
  const std::string digit = std::to_string(n);
  return {DatesFileName(n),       NamesFileName(n),         QuotesFileName(n),
          "DUM" + digit + ".DAT", "DUMMY" + digit + ".DAT", "DUMB" + digit + ".DAT"};
}

// What the disk may hold: every data file is part of tables the program had when it saved, and
// every data set, as the next load finds it, is one whole set of such tables (or the one the
// session started with).
struct DiskRules {
  std::map<std::string, std::string> lastDisk;
  std::set<std::string> savedParts;
  SavedVersions versions;
};

// The rules after an activity, in the scripted backend. `before` are the tables as the activity
// found them: a save writes those.
void CheckAfterActivity(App& app, MemoryFileSystem& files, const DataSet& before, DiskRules& disk,
                        SoakFigures& figures) {
  int breaks = 0;
  const auto rule = [&](bool holds, const std::string& what) {
    if (!holds) {
      ++breaks;
      ADD_FAILURE() << what;
    }
  };
  for (int s = 0; s <= MaxSlots; ++s) {
    rule(app.data.QuoteGrid[s][0] == 0, "week 0 holds a quote");
    for (int w = 1; w <= MaxWeeks; ++w) rule(std::isfinite(app.data.QuoteGrid[s][w]), "a quote is no number");
  }
  const std::string& active = app.data.ActiveDataSet;
  rule(!app.data.IsLoaded() || active == "A" || DataSetNumber(active).has_value(), "data set in use: " + active);
  rule(files.OpenFiles() == 0, "a file was left open");
  files.journal.clear();
  files.reads.clear();
  const std::map<std::string, std::string> now = files.All();
  for (int n = 1; n <= DataSetCount; ++n) {
    const std::vector<std::string> names = FileNamesOf(n);
    bool changed = false;
    for (const std::string& name : names) {
      auto is = now.find(name);
      auto was = disk.lastDisk.find(name);
      changed = changed || (is == now.end()) != (was == disk.lastDisk.end()) ||
                (is != now.end() && is->second != was->second);
    }
    if (changed) {
      ++figures.savesInto[n];
      disk.savedParts.insert(DatesFileContent(before.WeekDates));
      disk.savedParts.insert(NamesFileContent(before.StockTable));
      disk.savedParts.insert(QuotesFileContent(before.QuoteGrid));
      disk.versions.Allow(n, before);
      for (size_t i = 0; i < 3; ++i) {
        auto is = now.find(names[i]);
        auto was = disk.lastDisk.find(names[i]);
        if (is == now.end() || (was != disk.lastDisk.end() && was->second == is->second)) continue;
        rule(disk.savedParts.count(is->second) != 0, names[i] + " holds no tables the program had");
      }
    }
    // As the next load would find it, on a copy of the disk: whole, a saved version, and no
    // temporary file left. A data set whose files stayed as they were was checked before.
    if (!changed || (!files.Exists(names[0]) && !files.Exists(names[3]))) continue;
    MemoryFileSystem next = files;
    for (const std::string& name : names) next.Heal(name);
    DataSet loaded;
    try {
      ReadDataSetFiles(next, n, loaded);
      rule(disk.versions.Allows(n, loaded), "data set " + std::to_string(n) + " is no version the program saved");
    } catch (const DeviceFailure& failure) {
      rule(false, "data set " + std::to_string(n) + " does not load: " + failure.what());
    }
    rule(!testing::HasTemporaries(next, n), "a temporary file of data set " + std::to_string(n) + " after a load");
  }
  disk.lastDisk = now;
  figures.breaks += breaks;
}

// A file operation that fails once, now and then: on a data file or a temporary file of any
// data set, or the printer for one activity.
void MaybeInjectFailure(testing::ScriptedApp& run, std::mt19937& random, SoakFigures& figures) {
  run.printer.offLine = random() % 25 == 0;
  if (random() % 12 != 0) return;
  static const FileOp ops[] = {FileOp::Open, FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Rename};
  const std::vector<std::string> names = FileNamesOf(static_cast<int>(random() % DataSetCount) + 1);
  run.files.failureReason = random() % 2 ? "No space left on device" : "Input/output error";
  // A third of them fail a later rename of a save, which leaves the most to finish.
  if (random() % 3 == 0) {
    run.files.FailOn(FileOp::Rename, names[4 + random() % 2], 1);
  } else {
    run.files.FailOn(ops[random() % std::size(ops)], names[random() % names.size()], 1);
  }
  ++figures.injected;
}

std::string Reached(const std::set<size_t>& reached) {
  std::string text;
  for (size_t walk = 0; walk < Walks.size(); ++walk) {
    if (Walks[walk].reachedWhenShown.empty()) continue;
    text += (text.empty() ? "" : ", ") + std::string(Walks[walk].name) + (reached.count(walk) ? "" : " (NOT REACHED)");
  }
  return text;
}

TEST(Soak, RandomWalksThroughEveryDialogKeepTheRules) {
  const char* configured = std::getenv("QUOTARY_SOAK_SESSIONS");
  const int sessions = configured ? std::atoi(configured) : 100;
  constexpr int WalksPerSession = 150;
  SoakFigures figures;
  for (int seed = 0; seed < sessions; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed) * 7919u + 1);
    testing::ScriptedApp run;
    WalkingKeyboard keyboard(run.keys, run.screen);
    App app(Devices{run.screen, keyboard, run.files, run.shell, run.printer, run.graphics});
    app.config = *ParseConfiguration(ConfigFile());
    run.files.diskInDriveA = seed % 2 == 0;
    DiskRules disk;
    const char* fixtures[] = {"full", "partly_empty", "reserved_slots"};
    for (int n = 1; n <= 3; ++n) {
      testing::PutFixtureDataSet(run.files, fixtures[n - 1], n);
      disk.versions.Allow(n, testing::FixtureTables(fixtures[n - 1], n));
    }
    disk.lastDisk = run.files.All();
    // Data set 1 or 2 loaded first, so the walks reach the dialogs that need data.
    const Key enter = Key::Of(Key::Kind::Enter);
    keyboard.Add(Walks.size(), {Key::Char('2'), enter, Key::Char('2'), enter});
    if (seed % 2) keyboard.Add(Walks.size(), {enter});
    keyboard.Add(Walks.size(), {Key::Char('y'), enter});
    for (int i = 0; i < WalksPerSession; ++i) {
      const Walk& walk = PickWalk(random);
      const std::vector<Key> keys = WalkKeys(walk, random);
      figures.keys += static_cast<int>(keys.size());
      keyboard.Add(static_cast<size_t>(&walk - Walks.data()), keys);
    }
    try {
      while (keyboard.KeysLeft() > 0) {
        const DataSet before = app.data;
        MaybeInjectFailure(run, random, figures);
        MainMenuTurn(app);
        ++figures.activities;
        CheckAfterActivity(app, run.files, before, disk, figures);
      }
    } catch (const ProgramEnd&) {
      // A quit among the walks.
    }
    ++figures.sessions;
    figures.reached.insert(keyboard.reached.begin(), keyboard.reached.end());
  }
  std::string saves;
  for (const auto& [n, count] : figures.savesInto) saves += " " + std::to_string(n) + ":" + std::to_string(count);
  testing::PrintFigures("soak (scripted): " + std::to_string(figures.sessions) + " sessions, " +
                        std::to_string(figures.activities) + " activities, " + std::to_string(figures.keys) +
                        " keys, " + std::to_string(figures.injected) + " failures injected; saves into data sets" +
                        saves + "; rules broken: " + std::to_string(figures.breaks) + ", crashes: 0");
  testing::PrintFigures("soak (scripted) reached: " + Reached(figures.reached));
  EXPECT_EQ(figures.breaks, 0);
  for (size_t walk = 0; walk < Walks.size(); ++walk) {
    if (!Walks[walk].reachedWhenShown.empty()) {
      EXPECT_TRUE(figures.reached.count(walk)) << Walks[walk].name;
    }
  }
  for (int n = 1; n <= DataSetCount; ++n) EXPECT_GT(figures.savesInto[n], 0) << "no save into data set " << n;
}

// What a key sends on a terminal: Unicode in UTF-8 for a character, the usual sequences for the
// others.
std::string TerminalBytes(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Char:
      return key.ch < 0x80 ? std::string(1, static_cast<char>(key.ch))
                           : Cp437ToUtf8(std::string(1, static_cast<char>(key.ch)));
    case Key::Kind::Enter:
      return "\r";
    case Key::Kind::Backspace:
      return "\x7f";
    case Key::Kind::Tab:
      return "\t";
    case Key::Kind::Escape:
      return "\x1b";
    case Key::Kind::Function:
      return "\x1bOP";
    case Key::Kind::Arrow:
      return "\x1b[A";
    case Key::Kind::Other:
      break;
  }
  return {};
}

// Sends the keys of one walk, each Esc on its own so that it is not taken for the start of a
// sequence, and waits until the program has drawn what follows.
void SendWalk(testing::PtySession& session, const std::vector<Key>& keys) {
  std::string pending;
  const auto settle = [&] {
    session.Send(pending);
    pending.clear();
    size_t seen = session.Output().size();
    for (int quiet = 0; quiet < 3;) {
      session.WaitForAnyText({"\x01never\x01"}, 0, 0.02);
      quiet = session.Output().size() == seen ? quiet + 1 : 0;
      seen = session.Output().size();
    }
  };
  for (const Key& key : keys) {
    if (key.kind == Key::Kind::Escape) settle();
    pending += TerminalBytes(key);
    if (key.kind == Key::Kind::Escape) settle();
  }
  settle();
}

TEST(Soak, RandomWalksInARealTerminal) {
  std::string pattern = (fs::temp_directory_path() / "quotary-soak-XXXXXX").string();
  const std::string folder = ::mkdtemp(pattern.data());
  std::ofstream(folder + "/VARNHLBK.CFG", std::ios::binary) << ConfigFile();
  {
    PosixFileSystem files(folder, std::nullopt);
    const char* fixtures[] = {"full", "partly_empty", "reserved_slots"};
    for (int n = 1; n <= 3; ++n) testing::PutDataSet(files, n, testing::FixtureTables(fixtures[n - 1], n));
  }
  const char* configured = std::getenv("QUOTARY_SOAK_TERMINAL_WALKS");
  const int walks = configured ? std::atoi(configured) : 120;
  std::mt19937 random(424242);
  testing::PtySession session(PROGRAM, {.directory = folder,
                                        .environment = {{"QUOTARY_PRINTER", folder + "/PRINTED.TXT"},
                                                        {"QUOTARY_DRIVE_A", folder},
                                                        {"COMSPEC", "/bin/true"}},
                                        .fileSizeLimit = std::nullopt});
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitForText("Press any key to continue", 10));
  SendWalk(session, {Key::Char(' '), Key::Char('2'), Key::Of(Key::Kind::Enter), Key::Char('2'),
                     Key::Of(Key::Kind::Enter), Key::Char('y'), Key::Of(Key::Kind::Enter)});
  int keys = 0;
  for (int i = 0; i < walks && !session.WaitForEnd(0); ++i) {
    const std::vector<Key> walk = WalkKeys(PickWalk(random), random);
    keys += static_cast<int>(walk.size());
    SendWalk(session, walk);
  }
  // Out of whatever dialog the walks ended in, back to the main menu, and quit. Every other
  // attempt leaves out the first Enter, so that a dialog whose empty answer asks for a key
  // (the date entry) does not take each Q as that key.
  std::optional<int> status;
  for (int attempt = 0; attempt < 40 && !status; ++attempt) {
    std::vector<Key> quit = {Key::Of(Key::Kind::Escape),
                             Key::Of(Key::Kind::Enter),
                             Key::Char('q'),
                             Key::Of(Key::Kind::Enter),
                             Key::Char('9'),
                             Key::Of(Key::Kind::Enter),
                             Key::Char('2'),
                             Key::Of(Key::Kind::Enter)};
    if (attempt % 2 == 1) quit.erase(quit.begin() + 1);
    SendWalk(session, quit);
    status = session.WaitForEnd(0.2);
  }
  ASSERT_TRUE(status.has_value()) << "the program did not come back to its quit";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  int whole = 0, absent = 0;
  PosixFileSystem files(folder, std::nullopt);
  for (int n = 1; n <= DataSetCount; ++n) {
    if (!files.Exists(DatesFileName(n)) && !testing::HasTemporaries(files, n)) {
      ++absent;
      continue;
    }
    DataSet loaded;
    EXPECT_NO_THROW(ReadDataSetFiles(files, n, loaded)) << "data set " << n;
    EXPECT_FALSE(testing::HasTemporaries(files, n));
    ++whole;
  }
  const auto printed = fs::exists(folder + "/PRINTED.TXT") ? fs::file_size(folder + "/PRINTED.TXT") : 0;
  testing::PrintFigures("soak (real terminal): " + std::to_string(walks) + " walks, " + std::to_string(keys) +
                        " keys, ended cleanly: " + (WIFEXITED(*status) && WEXITSTATUS(*status) == 0 ? "yes" : "NO") +
                        "; data sets whole: " + std::to_string(whole) + ", not on disk: " + std::to_string(absent) +
                        "; " + std::to_string(printed) + " bytes printed to a file");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vhq
