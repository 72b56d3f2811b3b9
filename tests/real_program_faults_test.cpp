// The real program in a pseudo-terminal, with its file calls watched by a syscall tracer: killed
// at random moments of a save, killed or failed at every single call of a save and of a load,
// and saving onto a full disk and past a file-size limit. After each, the next load finds one
// whole data set and no temporary file, the failure was shown, and the program went on.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figures.hpp"
#include "platform/posix_files.hpp"
#include "pty_session.hpp"
#include "whole_data_set.hpp"

namespace vhq {
namespace {

namespace fs = std::filesystem;
using testing::NewTables;
using testing::OldTables;
using testing::PtyOptions;
using testing::PtySession;
using testing::Tally;

constexpr int Target = 2;
constexpr double Patience = 20;  // seconds for one run of the program

// The keys of one session: past the title, load data set 1, save it into data set 2 (which
// asks "Are You Sure?"), then quit.
const std::string PastTheTitle = " ";
const std::string LoadDataSetOne = "2\r2\ry\r";
const std::string SaveIntoDataSetTwo = "8\r2\r2\ry\r";
const std::string LoadDataSetTwo = "2\r2\r\ry\r";
const std::string Quit = "9\r2\r";
const std::string Esc = "\x1b";

std::string ConfigFile() {
  std::string text = "COLOR\r\n1\r\n\r\n\r\nN\r\n";
  for (int n = 1; n <= 7; ++n) text += (n <= 3 ? "Data set " + std::to_string(n) : " (Y/[N])? ") + "\r\n";
  return text + "\r\n\r\n";
}

// A folder of its own for the program: the configuration, data set 1 holding the new tables and
// data set 2 the old ones.
struct ProgramFolder {
  // In memory where the machine offers it: a thousand runs need no disk, and a kill does the
  // same there.
  ProgramFolder() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "quotary-faults-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  // An existing folder, left in place afterwards.
  explicit ProgramFolder(std::string existing) : path(std::move(existing)), owned(false) {}
  ~ProgramFolder() {
    if (owned) fs::remove_all(path);
  }
  void Reset() {
    for (const auto& entry : fs::directory_iterator(path)) fs::remove_all(entry.path());
    std::ofstream(path + "/VARNHLBK.CFG", std::ios::binary) << ConfigFile();
    PosixFileSystem files(path, std::nullopt);
    testing::PutDataSet(files, 1, NewTables());
    testing::PutDataSet(files, Target, OldTables());
  }
  Tally NextLoad() const {
    PosixFileSystem files(path, std::nullopt);
    Tally tally;
    tally.Count(files, Target);
    return tally;
  }
  bool HasTemporaries() const {
    PosixFileSystem files(path, std::nullopt);
    return testing::HasTemporaries(files, Target);
  }
  std::string path;
  bool owned = true;
};

// The program as the tracer starts it, which fails or kills it as the environment says.
const std::vector<std::string> Traced = {FAULTS_TRACER, PROGRAM};

PtyOptions InFolder(const ProgramFolder& folder, std::vector<std::pair<std::string, std::string>> environment = {}) {
  return {.directory = folder.path, .environment = std::move(environment), .fileSizeLimit = std::nullopt};
}

// One watched call of the tracer's log: its number, what it was, and the file.
struct Call {
  long number;
  std::string what;
  std::string name;
};

std::vector<Call> ReadLog(const std::string& path) {
  std::vector<Call> calls;
  std::ifstream in(path);
  Call call;
  while (in >> call.number >> call.what >> call.name) calls.push_back(call);
  return calls;
}

// The calls a session makes on data set 2: those of the save, after the load of data set 1.
std::vector<Call> CallsOnDataSetTwo(const std::vector<Call>& calls) {
  std::vector<Call> chosen;
  for (const Call& call : calls) {
    if (call.name.find("DATA1") == std::string::npos) chosen.push_back(call);
  }
  return chosen;
}

// Runs the session with the tracer set up as `environment` says and with `keys`; the wait status.
std::optional<int> RunSession(const ProgramFolder& folder, const std::string& keys,
                              std::vector<std::pair<std::string, std::string>> environment,
                              std::string* output = nullptr) {
  PtySession session(Traced, InFolder(folder, std::move(environment)));
  session.Send(keys);
  std::optional<int> status = session.WaitForEnd(Patience);
  if (output) *output = session.Output();
  return status;
}

bool KilledBySigkill(std::optional<int> status) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
}
bool EndedCleanly(std::optional<int> status) { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0; }

// The watched calls of one session in the folder as it stands, learnt from the tracer's log.
std::vector<Call> WatchedCalls(const ProgramFolder& folder, const std::string& keys) {
  const std::string log = folder.path + ".log";
  fs::remove(log);
  EXPECT_TRUE(EndedCleanly(RunSession(folder, keys, {{"QUOTARY_FAULTS_LOG", log}})));
  std::vector<Call> calls = ReadLog(log);
  fs::remove(log);
  return calls;
}

TEST(RealProgram, KilledAtRandomMomentsOfSavesItLeavesOneWholeDataSet) {
  ProgramFolder folder;
  const std::string keys = PastTheTitle + LoadDataSetOne + SaveIntoDataSetTwo + Quit;
  folder.Reset();
  const std::vector<Call> saveCalls = CallsOnDataSetTwo(WatchedCalls(folder, keys));
  ASSERT_GE(saveCalls.size(), 15u);
  EXPECT_EQ(folder.NextLoad().fresh, 1) << "the save without a kill";

  const char* configured = std::getenv("QUOTARY_KILLS");
  const int kills = configured ? std::atoi(configured) : 1000;
  std::mt19937 random(20240616);
  Tally tally;
  int atACall = 0, atAMoment = 0, ended = 0;
  constexpr long DelayUs = 1000;
  for (int trial = 0; atACall + atAMoment < kills; ++trial) {
    folder.Reset();
    std::optional<int> status;
    if (trial % 2 == 0) {
      // Killed by the tracer just before or just after one call of the save.
      const Call& call = saveCalls[random() % saveCalls.size()];
      status = RunSession(folder, keys,
                          {{"QUOTARY_FAULTS_AT", std::to_string(call.number)},
                           {"QUOTARY_FAULTS_DO", random() % 2 ? "kill-before" : "kill-after"}});
      atACall += KilledBySigkill(status);
    } else {
      // Killed from outside at a random moment while the save runs, its calls slowed down.
      int notify[2];
      ASSERT_EQ(::pipe(notify), 0);
      PtySession session(Traced, InFolder(folder, {{"QUOTARY_FAULTS_DELAY_US", std::to_string(DelayUs)},
                                                   {"QUOTARY_FAULTS_NOTIFY_AT", std::to_string(saveCalls[0].number)},
                                                   {"QUOTARY_FAULTS_NOTIFY_FD", std::to_string(notify[1])}}));
      ::close(notify[1]);
      session.Send(keys);
      char byte;
      pollfd started{notify[0], POLLIN, 0};
      if (::poll(&started, 1, static_cast<int>(Patience * 1000)) == 1 && ::read(notify[0], &byte, 1) == 1) {
        const long window = static_cast<long>(saveCalls.size()) * DelayUs;
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, window)(random)));
        session.Kill();
      }
      ::close(notify[0]);
      status = session.WaitForEnd(Patience);
      atAMoment += KilledBySigkill(status);
    }
    if (!KilledBySigkill(status)) {
      ASSERT_TRUE(EndedCleanly(status)) << "trial " << trial;
      ++ended;
    }
    PosixFileSystem files(folder.path, std::nullopt);
    tally.Count(files, Target);
  }
  const std::string figures =
      tally.Figures("real program killed during saves (" + std::to_string(atACall) + " at a chosen call, " +
                    std::to_string(atAMoment) + " at a random moment; " + std::to_string(ended) + " saves not hit)");
  testing::PrintFigures(figures);
  EXPECT_EQ(tally.Losses(), 0) << figures;
  EXPECT_GT(tally.old, 0);
  EXPECT_GT(tally.fresh, 0);
}

// The system's words for each failure the tracer can give, as the notice shows them.
const std::map<std::string, std::string> Reasons = {
    {"EIO", std::strerror(EIO)}, {"ENOSPC", std::strerror(ENOSPC)}, {"EINTR", std::strerror(EINTR)}};

// What the program did with one failed or killed call: the failure shown, the program ended
// when the keys said so, and the next load one whole data set.
struct SweepTally {
  Tally loads;
  int runs = 0, shown = 0, notShown = 0, hung = 0;
  std::string Figures(const std::string& what) const {
    return loads.Figures(what + " (" + std::to_string(runs) + " runs; failures shown: " + std::to_string(shown) +
                         ", not shown: " + std::to_string(notShown) +
                         ", programs that did not go on: " + std::to_string(hung) + ")");
  }
};

// A session in steps: `before`, then, once `question` is on the screen, `answer`, which runs
// the calls under test; then, once their failure or the main menu is on the screen, `after`.
// A key typed ahead is read before the screen is drawn, so each step waits for its screen.
struct Steps {
  std::string before, question, answer, after;
};

// Runs the steps once for every watched call in `calls` and every action: killed just before
// and just after it, and failed with EIO, ENOSPC and EINTR. `prepare` sets the folder up each
// time; `failureMatters` says which calls' failures must be shown; `check` looks at the folder
// after a run that was not killed.
void SweepCalls(const std::vector<Call>& calls, const std::function<void()>& prepare, const Steps& steps,
                ProgramFolder& folder, SweepTally& tally, const std::function<bool(const Call&)>& failureMatters,
                const std::function<void()>& check) {
  for (const Call& call : calls) {
    for (const std::string what : {"kill-before", "kill-after", "EIO", "ENOSPC", "EINTR"}) {
      SCOPED_TRACE("call " + std::to_string(call.number) + " " + call.what + " " + call.name + ": " + what);
      prepare();
      PtySession session(
          Traced, InFolder(folder, {{"QUOTARY_FAULTS_AT", std::to_string(call.number)}, {"QUOTARY_FAULTS_DO", what}}));
      session.Send(steps.before);
      ASSERT_TRUE(session.WaitForText(steps.question, Patience));
      const size_t asked = session.Output().size();
      session.Send(steps.answer);
      // A killed program shows nothing more; the wait ends with it.
      const std::string reason = what.starts_with("kill") ? "Enter function number:" : Reasons.at(what);
      const std::optional<size_t> seen = session.WaitForAnyText({reason, "Enter function number:"}, asked, Patience);
      session.Send(steps.after);
      const std::optional<int> status = session.WaitForEnd(Patience);
      ++tally.runs;
      if (what.starts_with("kill")) {
        EXPECT_TRUE(KilledBySigkill(status));
      } else {
        if (!EndedCleanly(status)) ++tally.hung;
        EXPECT_TRUE(EndedCleanly(status));
        // An interrupted call is made again; every other failure that matters is shown with its
        // reason.
        const bool shown = seen == 0u;
        ++(shown ? tally.shown : tally.notShown);
        EXPECT_EQ(shown, what != "EINTR" && failureMatters(call));
        check();
      }
      PosixFileSystem files(folder.path, std::nullopt);
      tally.loads.Count(files, Target);
    }
  }
}

TEST(RealProgram, EveryCallOfASaveKilledOrFailedInTurn) {
  ProgramFolder folder;
  folder.Reset();
  const std::vector<Call> calls =
      CallsOnDataSetTwo(WatchedCalls(folder, PastTheTitle + LoadDataSetOne + SaveIntoDataSetTwo + Quit));
  ASSERT_GE(calls.size(), 15u);
  SweepTally tally;
  // At the notice a key tries again, or Esc goes back to the main menu; at the main menu the
  // same keys do nothing.
  for (const std::string& atTheNotice : {std::string(" "), Esc}) {
    const Steps steps{.before = PastTheTitle + LoadDataSetOne + "8\r2\r2\r",
                      .question = "Are You Sure About This",
                      .answer = "y\r",
                      .after = atTheNotice + Quit};
    // A directory that will not close after its names were flushed has done its work.
    const auto failureMatters = [](const Call& call) { return !(call.what == "close" && call.name == "<directory>"); };
    SweepCalls(
        calls, [&] { folder.Reset(); }, steps, folder, tally, failureMatters,
        [&] {
          if (atTheNotice == " ") {
            EXPECT_EQ(folder.NextLoad().fresh, 1) << "the save tried again";
            EXPECT_FALSE(folder.HasTemporaries());
          }
        });
  }
  const std::string figures = tally.Figures("real program, each call of a save killed or failed in turn");
  testing::PrintFigures(figures);
  EXPECT_EQ(tally.loads.Losses() + tally.hung, 0) << figures;
}

TEST(RealProgram, EveryCallOfALoadKilledOrFailedInTurn) {
  ProgramFolder folder;
  folder.Reset();
  const std::string save = PastTheTitle + LoadDataSetOne + SaveIntoDataSetTwo;
  const std::vector<Call> saveCalls = CallsOnDataSetTwo(WatchedCalls(folder, save + Quit));
  const auto firstRename =
      std::find_if(saveCalls.begin(), saveCalls.end(), [](const Call& call) { return call.what == "rename"; });
  ASSERT_NE(firstRename, saveCalls.end());
  // Data set 2 as a save killed just after its first rename leaves it: the most a load can
  // find to finish.
  const auto interruptedSave = [&] {
    folder.Reset();
    RunSession(folder, save + Quit,
               {{"QUOTARY_FAULTS_AT", std::to_string(firstRename->number)}, {"QUOTARY_FAULTS_DO", "kill-after"}});
  };
  interruptedSave();
  ASSERT_TRUE(folder.HasTemporaries());
  // Load data set 2, then save it into data set 3 and quit, so the files of data set 3 show
  // what was loaded. After the data-files notice a key shows the loading menu again, where
  // data set 2 is chosen again; at the main menu the same keys do nothing.
  const Steps steps{
      .before = PastTheTitle + "2\r2\r\r", .question = "Data set 2", .answer = "y\r", .after = " \ry\r8\r1\r3\ry\r"};
  // The calls of the load: those before the save into data set 3.
  std::vector<Call> calls = WatchedCalls(folder, steps.before + steps.answer + steps.after);
  calls.erase(std::find_if(calls.begin(), calls.end(),
                           [](const Call& call) { return call.name.find('3') != std::string::npos; }),
              calls.end());
  ASSERT_GE(calls.size(), 12u);
  SweepTally tally;
  // What was read is read whole before its file is closed, so a close that fails loses nothing.
  const auto failureMatters = [](const Call& call) { return call.what != "close"; };
  SweepCalls(calls, interruptedSave, steps, folder, tally, failureMatters, [&] {
    PosixFileSystem files(folder.path, std::nullopt);
    DataSet saved;
    ReadDataSetFiles(files, 3, saved);
    EXPECT_TRUE(testing::SameTables(saved, NewTables())) << "data set 2 as the program loaded it";
    EXPECT_FALSE(folder.HasTemporaries());
  });
  const std::string figures = tally.Figures("real program, each call of a load killed or failed in turn");
  testing::PrintFigures(figures);
  EXPECT_EQ(tally.loads.Losses() + tally.hung, 0) << figures;
}

// A save that fails for a lasting cause: the reason is shown; Esc goes back to the main menu
// and the program goes on; the data set keeps its old files and no temporary file remains.
// `mend`, when given, removes the cause while the notice is up, and a key then saves.
struct LastingFailure {
  int runs = 0, refused = 0, refusedWhole = 0, saved = 0, savedAfterMending = 0, hung = 0;

  void Run(ProgramFolder& folder, const PtyOptions& options, const std::string& reason,
           const std::function<void()>& mend = {}) {
    ++runs;
    PtySession session(Traced, options);
    session.Send(PastTheTitle + LoadDataSetOne + "8\r2\r2\r");
    ASSERT_TRUE(session.WaitForText("Are You Sure About This", Patience));
    const size_t asked = session.Output().size();
    session.Send("y\r");
    const bool shown = session.WaitForAnyText({reason, "Enter function number:"}, asked, Patience) == 0u;
    if (shown && mend) {
      mend();
      session.Send(" ");
    } else {
      session.Send(Esc);
    }
    session.Send(Quit);
    const std::optional<int> status = session.WaitForEnd(Patience);
    hung += !EndedCleanly(status);
    EXPECT_TRUE(EndedCleanly(status));
    const Tally next = folder.NextLoad();
    EXPECT_EQ(next.Losses(), 0);
    if (shown && !mend) {
      ++refused;
      refusedWhole += next.old == 1 && !folder.HasTemporaries();
      EXPECT_EQ(next.old, 1) << "a refused save keeps the old files";
    } else {
      ++(shown ? savedAfterMending : saved);
      EXPECT_EQ(next.fresh, 1);
    }
  }
  std::string Figures(const std::string& what) const {
    return what + ": " + std::to_string(runs) + " runs; saves refused and reported: " + std::to_string(refused) +
           " (old data intact, no temporary file: " + std::to_string(refusedWhole) +
           "), saved: " + std::to_string(saved) +
           ", saved after the cause was removed: " + std::to_string(savedAfterMending) +
           ", programs that did not go on: " + std::to_string(hung);
  }
};

// Fills the file system of `folder` until only `free` bytes are left.
void LeaveFree(const ProgramFolder& folder, size_t free) {
  const std::string filler = folder.path + "/FILLER";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  const auto size = fs::file_size(filler);
  fs::resize_file(filler, size > free ? size - free : 0);
}

TEST(RealProgram, AFullDiskIsReportedAndTheProgramGoesOn) {
  std::string pattern = (fs::temp_directory_path() / "quotary-full-XXXXXX").string();
  const std::string mountPoint = ::mkdtemp(pattern.data());
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
    const std::string why = std::strerror(errno);
    fs::remove(mountPoint);
    GTEST_SKIP() << "no small file system of our own here (" << why << ")";
  }
  ProgramFolder folder(mountPoint);
  LastingFailure tally;
  const std::string reason = std::strerror(ENOSPC);
  for (size_t free = 0; free <= 40 * 1024; free += 4096) {
    SCOPED_TRACE("free bytes: " + std::to_string(free));
    folder.Reset();
    LeaveFree(folder, free);
    tally.Run(folder, InFolder(folder), reason);
    folder.Reset();
    LeaveFree(folder, free);
    tally.Run(folder, InFolder(folder), reason, [&] { fs::remove(folder.path + "/FILLER"); });
  }
  ::umount2(mountPoint.c_str(), MNT_DETACH);
  fs::remove(mountPoint);
  const std::string figures = tally.Figures("full disk (256 KB tmpfs, 0 to 40 KB free)");
  testing::PrintFigures(figures);
  EXPECT_GT(tally.refused, 0);
  EXPECT_EQ(tally.refusedWhole, tally.refused);
  EXPECT_GT(tally.saved, 0);
  EXPECT_GT(tally.savedAfterMending, 0);
}

TEST(RealProgram, AFileSizeLimitIsReportedAndTheProgramGoesOn) {
  ProgramFolder folder;
  LastingFailure tally;
  const std::string reason = std::strerror(EFBIG);
  const size_t largest = QuotesFileContent(NewTables().QuoteGrid).size();
  for (size_t limit = 0; limit <= largest + 2048; limit += 2048) {
    SCOPED_TRACE("limit: " + std::to_string(limit));
    folder.Reset();
    PtyOptions options = InFolder(folder);
    options.fileSizeLimit = limit;
    tally.Run(folder, options, reason);
  }
  const std::string figures =
      tally.Figures("file-size limit (ulimit -f, 0 to " + std::to_string(largest + 2048) + " bytes in steps of 2048)");
  testing::PrintFigures(figures);
  EXPECT_GT(tally.refused, 0);
  EXPECT_EQ(tally.refusedWhole, tally.refused);
  EXPECT_GT(tally.saved, 0);
}

}  // namespace
}  // namespace vhq
