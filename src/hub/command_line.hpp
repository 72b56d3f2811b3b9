#pragma once
// The program's command line: it works without arguments and answers only --help and --version.
#include <string>
#include <vector>

namespace vhq {

struct CommandLineReply {
  bool start = true;  // no arguments: the program runs
  int exitStatus = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// What the arguments after the program's name ask for.
CommandLineReply ReadCommandLine(const std::vector<std::string>& args);

}  // namespace vhq
