// The program's command line: --help, --version, and nothing else.
#include "hub/command_line.hpp"

#include <gtest/gtest.h>

namespace vhq {
namespace {

// An empty argument list means the program runs, with no output and status 0.
TEST(CommandLine, NoArgumentsStartTheProgram) {
  const CommandLineReply reply = ReadCommandLine({});
  EXPECT_TRUE(reply.start);
  EXPECT_EQ(reply.exitStatus, 0);
}

TEST(CommandLine, HelpAndVersionAnswerAndEnd) {
  const CommandLineReply help = ReadCommandLine({"--help"});
  EXPECT_FALSE(help.start);
  EXPECT_EQ(help.exitStatus, 0);
  // rfind with position 0 matches only at the start, so this checks that the help text begins with
  // the usage line.
  EXPECT_EQ(help.out.rfind("Usage: quotary [--help | --version]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  const CommandLineReply version = ReadCommandLine({"--version"});
  EXPECT_EQ(version.out, "quotary (The Varn Holbek Quotary) 5.0\n");
  EXPECT_FALSE(version.start);
}

// Exit status 2 covers unknown words, short options, near-miss spellings, and even the two valid
// options given together.
TEST(CommandLine, AnyOtherArgumentIsAUsageError) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"demo"}, {"-h"}, {"--help", "--version"}, {"--versions"}}) {
    const CommandLineReply reply = ReadCommandLine(args);
    // args[0] names the failing case in the message.
    EXPECT_FALSE(reply.start) << args[0];
    EXPECT_EQ(reply.exitStatus, 2) << args[0];
    EXPECT_EQ(reply.out, "");
    EXPECT_NE(reply.err.find("Usage: quotary"), std::string::npos) << reply.err;
  }
}

}  // namespace
}  // namespace vhq
