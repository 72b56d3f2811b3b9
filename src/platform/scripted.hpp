#pragma once
// The scripted backend: a key script on a virtual clock, and files held in memory. Pauses never
// sleep; a script that runs out ends the program cleanly.
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_shell.hpp"
#include "platform/files.hpp"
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

class MemoryFileSystem : public FileSystem {
 public:
  std::string ReadFile(const std::string& name) override;
  bool Exists(const std::string& name) override;

  void Put(const std::string& name, std::string content) { files_[name] = std::move(content); }
  void Remove(const std::string& name) { files_.erase(name); }
  const std::map<std::string, std::string>& All() const { return files_; }
  // Every operation on `name` fails from now on, until Heal.
  void FailOn(const std::string& name) { failing_.insert(name); }
  void Heal(const std::string& name) { failing_.erase(name); }

 private:
  void CheckFailure(const std::string& name) const;
  std::map<std::string, std::string> files_;
  std::set<std::string> failing_;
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

}  // namespace vhq
