#pragma once
// The command interpreter: the user's own shell, visited interactively with the terminal
// handed over, and the working directory that the program records and restores around it.
#include <string>

namespace vhq {

class CommandShell {
 public:
  virtual ~CommandShell() = default;
  virtual std::string CurrentDirectory() = 0;
  // Throws DeviceFailure(Device::Shell) when the directory cannot be made current.
  virtual void ChangeDirectory(const std::string& path) = 0;
  // Shows the screen model, hands the terminal over in its normal mode, runs the shell until
  // the user leaves it, and takes the terminal back. Throws DeviceFailure(Device::Shell) when
  // no shell can be started.
  virtual void RunInteractive() = 0;
};

}  // namespace vhq
