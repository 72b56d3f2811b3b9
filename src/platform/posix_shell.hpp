#pragma once
// The user's own command interpreter, visited with the terminal handed over to it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_shell.hpp"

namespace vhq {

// The terminal as the command interpreter borrows it.
class TerminalHandOver {
 public:
  virtual ~TerminalHandOver() = default;
  // Shows the screen, then puts the terminal in its normal mode with the screen's text left on
  // it, the cursor on the row below the last text.
  virtual void HandOver() = 0;
  // Takes the terminal back and draws the screen afresh.
  virtual void TakeBack() = 0;
};

class PosixShell : public CommandShell {
 public:
  explicit PosixShell(TerminalHandOver& terminal) : terminal_(terminal) {}

  std::string CurrentDirectory() override;
  void ChangeDirectory(const std::string& path) override;
  // Runs the program named by COMSPEC when it is set, else the user's login shell, else
  // /bin/sh, with no arguments, until the user leaves it.
  void RunInteractive() override;

 private:
  TerminalHandOver& terminal_;
};

// The interpreter to start: COMSPEC, the login shell, SHELL, then /bin/sh.
std::string InteractiveShellProgram();

// The login shell of the user `uid` in the lines of a password file, or empty.
std::string LoginShellIn(std::string_view passwd, unsigned uid);

// The environment of a visit: the program's own, with what makes the shells of the bash, dash
// and zsh families take EXIT for exit, through the start-up files in the folder `startFiles`
// (empty: none could be written, and the environment is passed on as it is).
std::vector<std::string> VisitEnvironment(char* const* inherited, const std::string& startFiles);

}  // namespace vhq
