// Print jobs: the line rules of the paper, and the real printer's destinations.
#include "platform/print_job.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/failure.hpp"
#include "platform/posix_printer.hpp"

namespace vhq {
namespace {

TEST(PrintJob, FollowsTheScreenLineRulesAtWidth80) {
  const std::string full(80, '=');
  struct Case {
    const char* what;
    void (*build)(PrintJob&);
    std::string expected;
  };
  const Case cases[] = {
      {"lines end in CR LF",
       [](PrintJob& j) {
         j.WriteLine("abc");
         j.WriteLine();
       },
       "abc\r\n\r\n"},
      {"a full line and its line end take one line",
       [](PrintJob& j) {
         j.WriteLine(std::string(80, '='));
         j.WriteLine("x");
       },
       full + "\r\nx\r\n"},
      {"the 81st character starts the next line", [](PrintJob& j) { j.WriteLine(std::string(81, '=')); },
       full + "\r\n=\r\n"},
      {"a tab fills with blanks",
       [](PrintJob& j) {
         j.Write("ab");
         j.TabTo(5);
         j.WriteLine("c");
       },
       "ab  c\r\n"},
      {"a tab to the current column writes nothing",
       [](PrintJob& j) {
         j.Write("ab");
         j.TabTo(3);
         j.WriteLine("c");
       },
       "abc\r\n"},
      {"a tab behind the position goes to the next line",
       [](PrintJob& j) {
         j.Write("abcdefghijklm");
         j.TabTo(3);
         j.WriteLine("x");
       },
       "abcdefghijklm\r\n  x\r\n"},
      {"a tab after a full line goes to the next line only once",
       [](PrintJob& j) {
         j.Write(std::string(80, '='));
         j.TabTo(3);
         j.WriteLine("x");
       },
       full + "\r\n  x\r\n"},
      {"a form feed after a full line takes no column",
       [](PrintJob& j) {
         j.Write(std::string(80, '='));
         j.FormFeed();
         j.WriteLine();
       },
       full + "\f\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintJob job;
    c.build(job);
    EXPECT_EQ(job.Text(), c.expected);
  }
}

TEST(PrinterDestination, FromTheSetting) {
  using Command = std::vector<std::string>;
  EXPECT_EQ(PrinterDestinationFor(nullptr, true), (PrinterDestination{Command{"lp"}, ""}));
  EXPECT_EQ(PrinterDestinationFor("", true), (PrinterDestination{Command{"lp"}, ""}));
  EXPECT_EQ(PrinterDestinationFor(nullptr, false), (PrinterDestination{{}, "PRINTER.TXT"}));
  EXPECT_EQ(PrinterDestinationFor("|lp -d office", true),
            (PrinterDestination{Command{"/bin/sh", "-c", "lp -d office"}, ""}));
  EXPECT_EQ(PrinterDestinationFor("/dev/usb/lp0", true), (PrinterDestination{{}, "/dev/usb/lp0"}));
  EXPECT_EQ(PrinterDestinationFor("reports/paper.txt", false), (PrinterDestination{{}, "reports/paper.txt"}));
}

class PosixPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "quotary-printer-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Contents(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void ExpectPrinterFailure(PosixPrinter printer, const std::string& job) {
    try {
      printer.Deliver(job);
      ADD_FAILURE() << "the job was taken";
    } catch (const DeviceFailure& failure) {
      EXPECT_EQ(failure.device, Device::Printer) << failure.what();
    }
  }

  std::filesystem::path dir_;
};

TEST_F(PosixPrinterTest, FileDestinationAppendsEachJob) {
  PosixPrinter printer({{}, Path("PRINTER.TXT")});
  printer.Deliver("first\r\n\f\r\n");
  printer.Deliver("second \xB0\r\n");
  EXPECT_EQ(Contents("PRINTER.TXT"), "first\r\n\f\r\nsecond \xB0\r\n");
}

TEST_F(PosixPrinterTest, CommandDestinationGetsTheJobOnItsInput) {
  PosixPrinter printer(PrinterDestinationFor(("|cat >> '" + Path("spool") + "'").c_str(), false));
  printer.Deliver("one\r\n");
  printer.Deliver("two\r\n");
  EXPECT_EQ(Contents("spool"), "one\r\ntwo\r\n");
}

TEST_F(PosixPrinterTest, UnreachableDestinationsAreFailures) {
  ExpectPrinterFailure(PosixPrinter({{}, Path("no-such-dir/PRINTER.TXT")}), "job\r\n");
  ExpectPrinterFailure(PosixPrinter({{}, dir_.string()}), "job\r\n");  // a directory
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|exit 3", false)), "job\r\n");
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|/no/such/printer-program", false)), "job\r\n");
  ExpectPrinterFailure(PosixPrinter({{"no-such-printer-program-on-path"}, ""}), "job\r\n");
  // A command that does nothing would lose the job without a trace.
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|  ", false)), "job\r\n");
  // A command that stops reading: the rest of the job cannot go anywhere, and the program
  // must survive the broken pipe.
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|true", false)), std::string(1 << 20, 'x'));
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|kill -9 $$", false)), "job\r\n");
}

TEST_F(PosixPrinterTest, SearchPathFindsOnlyExecutables) {
  const std::string tool = Path("lp");
  std::ofstream(tool) << "#!/bin/sh\n";
  EXPECT_FALSE(OnSearchPath("lp", dir_.c_str()));
  ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
  EXPECT_TRUE(OnSearchPath("lp", ("/no/such/dir:" + dir_.string()).c_str()));
  EXPECT_FALSE(OnSearchPath("lp", nullptr));
}

}  // namespace
}  // namespace vhq
