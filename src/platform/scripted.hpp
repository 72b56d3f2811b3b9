#pragma once
// The scripted backend: a key script on a virtual clock, and files held in memory. Pauses never
// sleep; a script that runs out ends the program cleanly.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/command_shell.hpp"
#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"

namespace vhq {

class ScriptedKeyboard : public Keyboard {
 public:
  // Keys typed ahead: available at once.
  void Type(std::string_view cp437);
  // The characters of `cp437`, then Enter.
  void TypeLine(std::string_view cp437);
  void Press(Key key);
  // A key that arrives `secondsFromNow` after the last scripted key (or after now).
  void PressAfter(double secondsFromNow, Key key);

  Key ReadKey() override;
  bool KeyWaiting() override;
  void Pause(double seconds) override;

  double Now() const { return now_; }
  size_t KeysLeft() const { return script_.size(); }

 private:
  struct Entry {
    Key key;
    double at;
  };
  double LastTime() const { return script_.empty() ? now_ : script_.back().at; }
  std::deque<Entry> script_;
  double now_ = 0;
};

// A single step of file handling, for failures injected at exactly that step.
enum class FileOp { Open, Write, Flush, Close, Rename, FlushDirectory, Remove };

// Files held in memory, with the disk behind them modelled: a file's content lasts only once
// it was flushed, a new or changed name only once its directory was flushed. PowerCut throws
// away everything else, so tests can check what a crash at any moment would leave.
class MemoryFileSystem : public FileSystem {
 public:
  static constexpr int Always = -1;

  std::string ReadFile(const std::string& name) override;
  bool Exists(const std::string& name) override;
  std::unique_ptr<OutputFile> Create(const std::string& name) override;
  void Rename(const std::string& from, const std::string& to) override;
  void FlushDirectoryOf(const std::string& name) override;
  void Remove(const std::string& name) override;

  // A file already on the disk, flushed and named for good.
  void Put(const std::string& name, std::string content);
  // The files as the program sees them now.
  std::map<std::string, std::string> All() const;

  // Every operation on `name` fails from now on, until Heal.
  void FailOn(const std::string& name) { failing_.insert(name); }
  // Operation `op` on `name` fails the next `times` times (Always: until Heal). A failing
  // write puts the first half of its bytes into the file first, as a full disk would.
  void FailOn(FileOp op, const std::string& name, int times = Always) { failingOps_[{op, name}] = times; }
  void Heal(const std::string& name);
  // After `operations` more operations that change the disk, the program stops: every further
  // operation fails until Restart or PowerCut.
  void StopAfter(int operations) { stopAfter_ = operations; }
  void Restart() { stopAfter_ = Always; }
  // The machine loses power and comes back: only flushed contents and flushed names remain.
  void PowerCut();

  // Operations that changed the disk so far (creating, writing, flushing, closing, renaming,
  // removing).
  int Operations() const { return operations_; }
  int OpenFiles() const { return openFiles_; }

  // Drive A: holds a disk; without one every operation on an "A:" name fails.
  bool diskInDriveA = false;
  // What an injected failure says after the file name, as the system would ("No space left on
  // device").
  std::string failureReason = "injected failure";
  // The names of the files read, in order.
  std::vector<std::string> reads;
  // Every operation tried, failed ones included, in order (a read is an Open).
  std::vector<std::pair<FileOp, std::string>> journal;

 private:
  friend class MemoryOutputFile;
  struct Content {
    std::string data;
    std::string flushed;
  };
  using Directory = std::map<std::string, std::shared_ptr<Content>>;

  // Throws the failure set up for `op` on `name`; counts operations that change the disk.
  void Check(FileOp op, const std::string& name);
  bool Injected(FileOp op, const std::string& name);

  Directory names_;         // what the program sees
  Directory flushedNames_;  // what a power cut leaves
  std::set<std::string> failing_;
  std::map<std::pair<FileOp, std::string>, int> failingOps_;
  int stopAfter_ = Always;
  int operations_ = 0;
  int openFiles_ = 0;
};

// Records shell visits; the directory changes only when told to.
class ScriptedShell : public CommandShell {
 public:
  std::string CurrentDirectory() override { return directory; }
  void ChangeDirectory(const std::string& path) override;
  void RunInteractive() override;

  std::string directory = "/data";
  // What the user does inside the shell: change to this directory (empty: stay).
  std::string directoryAfterVisit;
  bool failToStart = false;
  int visits = 0;
};

// Captures every delivered print job; can be told to fail like a printer that is off line.
class ScriptedPrinter : public Printer {
 public:
  void Deliver(const std::string& job) override;

  std::vector<std::string> jobs;
  bool offLine = false;
};

// Keeps every graphics screen the program drew; can be told to fail like a display that cannot
// show the graphics mode.
class ScriptedGraphics : public GraphicsScreen {
 public:
  Framebuffer& Open(GraphicsMode mode) override;
  void Close() override;
  bool IsOpen() const { return current_.has_value(); }

  bool failToOpen = false;
  // The modes opened, in order, and each screen as it was when it was left (closed, or opened
  // again).
  std::vector<GraphicsMode> opened;
  std::vector<Framebuffer> shown;

 private:
  std::optional<Framebuffer> current_;
};

}  // namespace vhq
