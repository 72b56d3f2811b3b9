// The whole program on scripted devices, driven by long random sessions: whatever is typed, it
// never crashes, never leaves a data file half written, and ends cleanly when the keys run out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/data_files.hpp"
#include "fixtures/data_set_fixture.hpp"
#include "hub/startup.hpp"
#include "platform/failure.hpp"
#include "scripted_app.hpp"

namespace vhq {
namespace {

using testing::ScriptedApp;

// What a user might type at any prompt: menu numbers, choices, weeks, dates, quotes and junk.
const std::vector<std::string> Answers = {
    "",    "1",     "2",       "3",       "4",   "5",    "6",       "7",      "8",      "9",     "+",
    "0",   "61",    "60",      "59",      "12",  "12.5", "31",      "30",     "-1",     "-3.5",  "Y",
    "y",   "N",     "n",       "OK",      "x",   "q",    "Q",       "10/20",  "02/31",  "13/01", "1,2",
    "abc", "1E+07", "99999.9", "INITIAL", " 2 ", "../x", "\x1b[2J", "0.0625", "100000", "ACME",  std::string(90, 'z')};

std::string ConfigFile(std::mt19937& random, bool loadOnStart) {
  std::string text = (random() % 2 ? "COLOR" : "NO COLOR") + std::string("\r\n1\r\n\r\n\r\n");
  text += (loadOnStart ? "Y" : "N") + std::string("\r\n");
  for (int n = 1; n <= 7; ++n) text += (n <= 3 ? "Data set " + std::to_string(n) : " (Y/[N])? ") + "\r\n";
  return text + "\r\n\r\n";
}

size_t LineCount(const std::string& content) {
  size_t lines = 0;
  for (char c : content) lines += c == '\n';
  return lines;
}

TEST(WholeProgram, RandomSessionsEndCleanlyAndLeaveWholeFiles) {
  const char* configured = std::getenv("QUOTARY_SESSIONS");
  const int sessions = configured ? std::atoi(configured) : 150;
  for (int seed = 0; seed < sessions; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    ScriptedApp run;
    const bool loadOnStart = random() % 2;
    run.files.Put("VARNHLBK.CFG", ConfigFile(random, loadOnStart));
    testing::PutFixtureDataSet(run.files, "full", 1);
    testing::PutFixtureDataSet(run.files, "reserved_slots", 2);
    testing::PutFixtureDataSet(run.files, "missing_names", 3);
    run.keys.Press(Key::Char(' '));  // the title screen
    // Most sessions load a data set first, so the random part reaches the data activities.
    if (!loadOnStart) {
      run.keys.TypeLine("2");
      run.keys.TypeLine("2");
    }
    for (int skip = static_cast<int>(random() % 3); skip > 0; --skip) run.keys.TypeLine("");
    run.keys.TypeLine("y");
    for (int i = 0; i < 300; ++i) {
      if (random() % 8 == 0) {
        run.keys.Press(Key::Of(random() % 2 ? Key::Kind::Function : Key::Kind::Backspace, 1));
      } else {
        run.keys.TypeLine(Answers[random() % Answers.size()]);
      }
    }
    try {
      RunStartup(run.app);
    } catch (const ProgramEnd&) {
    }
    for (int n = 1; n <= 7; ++n) {
      // A data set on disk is either as it was or completely rewritten.
      if (run.files.Exists(QuotesFileName(n)) && n != 3) {
        EXPECT_EQ(LineCount(run.files.ReadFile(QuotesFileName(n))), 1800u) << "seed " << seed << ", set " << n;
        EXPECT_EQ(LineCount(run.files.ReadFile(DatesFileName(n))), 60u) << "seed " << seed << ", set " << n;
      }
    }
    for (const auto& [name, content] : run.files.All()) {
      EXPECT_NE(name.rfind("DUM", 0), 0u) << "seed " << seed << " left " << name;
    }
  }
}

}  // namespace
}  // namespace vhq
