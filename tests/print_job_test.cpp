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

// Each case is a captureless lambda, converted to a plain function pointer, that builds a job,
// with the exact text expected.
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
         // Exactly 80 characters fill the line, and the following line end does not add a blank
         // line.
         j.WriteLine(std::string(80, '='));
         j.WriteLine("x");
       },
       full + "\r\nx\r\n"},
      {"the 81st character starts the next line", [](PrintJob& j) { j.WriteLine(std::string(81, '=')); },
       full + "\r\n=\r\n"},
      {"a tab fills with blanks",
       [](PrintJob& j) {
         j.Write("ab");
         // After "ab" the position is column 3, so reaching column 5 takes two blanks.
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
         // After 13 characters column 3 lies behind, so the job ends the line and pads two blanks.
         j.TabTo(3);
         j.WriteLine("x");
       },
       "abcdefghijklm\r\n  x\r\n"},
      {"a tab after a full line goes to the next line only once",
       [](PrintJob& j) {
         j.Write(std::string(80, '='));
         // The full line has already wrapped, so the tab finds column 1 on a new line and needs no
         // second line end.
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
  // SCOPED_TRACE names the case in any failure message from this loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintJob job;
    c.build(job);
    EXPECT_EQ(job.Text(), c.expected);
  }
}

TEST(PrinterDestination, FromTheSettings) {
  const PrinterCharset utf8 = PrinterCharset::Utf8, cp437 = PrinterCharset::Cp437;
  // With no setting or an empty one, the second argument chooses between the lp command in UTF-8
  // and the file PRINTER.TXT in cp437.
  EXPECT_EQ(PrinterDestinationFor(nullptr, true), (PrinterDestination{.command = {"lp"}, .charset = utf8}));
  EXPECT_EQ(PrinterDestinationFor("", true), (PrinterDestination{.command = {"lp"}, .charset = utf8}));
  EXPECT_EQ(PrinterDestinationFor(nullptr, false), (PrinterDestination{.path = "PRINTER.TXT", .charset = cp437}));
  // A leading "|" makes the rest a command run through /bin/sh -c; anything else is a path.
  EXPECT_EQ(PrinterDestinationFor("|lp -d office", true),
            (PrinterDestination{.command = {"/bin/sh", "-c", "lp -d office"}, .charset = utf8}));
  EXPECT_EQ(PrinterDestinationFor("/dev/usb/lp0", true),
            (PrinterDestination{.path = "/dev/usb/lp0", .charset = cp437}));
  EXPECT_EQ(PrinterDestinationFor("reports/paper.txt", false),
            (PrinterDestination{.path = "reports/paper.txt", .charset = cp437}));
  // The character set setting wins either way.
  EXPECT_EQ(PrinterDestinationFor(nullptr, true, "CP437"), (PrinterDestination{.command = {"lp"}, .charset = cp437}));
  EXPECT_EQ(PrinterDestinationFor("paper.txt", true, "utf-8"),
            (PrinterDestination{.path = "paper.txt", .charset = utf8}));
  EXPECT_EQ(PrinterDestinationFor(nullptr, true, "").charset, utf8);
  // An unknown character set is not thrown but returned in problem, with a message naming the two
  // accepted sets.
  EXPECT_EQ(PrinterDestinationFor(nullptr, true, "latin1").problem,
            "QUOTARY_PRINTER_CHARSET is \"latin1\"; it must be utf-8 or cp437");
}

TEST(PrinterBytes, UnicodeForSpoolersWithPageBreaksKept) {
  // Bytes are mapped to UTF-8 sequences, the tab and other control bytes included, while CR, LF
  // and form feed pass through.
  EXPECT_EQ(JobInUtf8("M\x81ller \xB0\x01\tx\r\n=\f\r\n"),
            "M\xC3\xBCller \xE2\x96\x91\xE2\x98\xBA\xE2\x97\x8Bx\r\n=\f\r\n");
  struct Case {
    std::string_view job;
    std::string_view sent;
  };
  // Only line ends after the last form feed are dropped, and only when nothing else follows it;
  // "a\f\r\nb\r\n" keeps its ending.
  for (const Case& c : {Case{"a\r\n=\f\r\n", "a\r\n=\f"}, Case{"a\f\r\nb\f\r\n\r\n", "a\f\r\nb\f"},
                        Case{"a\f\r\nb\r\n", "a\f\r\nb\r\n"}, Case{"a\r\n", "a\r\n"}, Case{"", ""}}) {
    EXPECT_EQ(WithoutTrailingPage(c.job), c.sent) << c.job;
  }
}

class PosixPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "quotary-printer-XXXXXX";
    // The string's buffer is writable, so mkdtemp can fill in the pattern in place.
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
  // Reaching the line after Deliver means the job was accepted, which counts as a test failure.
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
  PosixPrinter printer({.path = Path("PRINTER.TXT")});
  printer.Deliver("first\r\n\f\r\n");
  printer.Deliver("second \xB0\r\n");
  // A file destination keeps each job byte for byte, trailing page included, and appends rather
  // than overwriting.
  EXPECT_EQ(Contents("PRINTER.TXT"), "first\r\n\f\r\nsecond \xB0\r\n");
}

TEST_F(PosixPrinterTest, CommandDestinationGetsTheJobOnItsInput) {
  PosixPrinter printer(PrinterDestinationFor(("|cat >> '" + Path("spool") + "'").c_str(), false));
  printer.Deliver("one\r\n");
  printer.Deliver("M\x81ller\r\n=\f\r\n");
  // A command destination gets UTF-8 with the trailing page dropped, here from the second job.
  EXPECT_EQ(Contents("spool"), "one\r\nM\xC3\xBCller\r\n=\f");
}

TEST_F(PosixPrinterTest, EachDestinationInTheCharacterSetItIsSetTo) {
  PosixPrinter raw(PrinterDestinationFor(("|cat >> '" + Path("raw") + "'").c_str(), false, "cp437"));
  raw.Deliver("M\x81ller\f\r\n");
  EXPECT_EQ(Contents("raw"), "M\x81ller\f");
  PosixPrinter file(PrinterDestinationFor(Path("paper.txt").c_str(), false, "utf-8"));
  file.Deliver("M\x81ller\f\r\n");
  EXPECT_EQ(Contents("paper.txt"), "M\xC3\xBCller\f\r\n");
}

TEST_F(PosixPrinterTest, AFailingCommandsFirstErrorLineIsTheReason) {
  struct Case {
    std::string setting;
    std::string reason;
  };
  const Case cases[] = {
      {"|echo >&2; echo '  lp: Error - no default destination available.  ' >&2; echo more >&2; exit 1",
       "lp: Error - no default destination available."},
      {"|cat >/dev/null; exit 3", "printer command exited with status 3"},
  };
  for (const Case& c : cases) {
    try {
      PosixPrinter(PrinterDestinationFor(c.setting.c_str(), false)).Deliver("job\r\n");
      ADD_FAILURE() << c.setting << ": the job was taken";
    } catch (const DeviceFailure& failure) {
      EXPECT_EQ(failure.what(), c.reason);
    }
  }
  // A command that succeeds may say what it likes.
  EXPECT_NO_THROW(PosixPrinter(PrinterDestinationFor("|cat >/dev/null; echo queued >&2", false)).Deliver("job\r\n"));
}

TEST_F(PosixPrinterTest, UnreachableDestinationsAreFailures) {
  ExpectPrinterFailure(PosixPrinter({.path = Path("no-such-dir/PRINTER.TXT")}), "job\r\n");
  ExpectPrinterFailure(PosixPrinter({.path = dir_.string()}), "job\r\n");  // a directory
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|exit 3", false)), "job\r\n");
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|/no/such/printer-program", false)), "job\r\n");
  ExpectPrinterFailure(PosixPrinter({.command = {"no-such-printer-program-on-path"}}), "job\r\n");
  // A command that does nothing would lose the job without a trace.
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|  ", false)), "job\r\n");
  // A command that stops reading: the rest of the job cannot go anywhere, and the program
  // must survive the broken pipe.
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|true", false)), std::string(1 << 20, 'x'));
  // $$ is the shell itself, so the command dies by signal rather than exiting.
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|kill -9 $$", false)), "job\r\n");
  ExpectPrinterFailure(PosixPrinter(PrinterDestinationFor("|cat", false, "ebcdic")), "job\r\n");
}

TEST_F(PosixPrinterTest, SearchPathFindsOnlyExecutables) {
  const std::string tool = Path("lp");
  std::ofstream(tool) << "#!/bin/sh\n";
  EXPECT_FALSE(OnSearchPath("lp", dir_.c_str()));
  ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
  // The missing first directory is skipped and the search goes on to the next.
  EXPECT_TRUE(OnSearchPath("lp", ("/no/such/dir:" + dir_.string()).c_str()));
  EXPECT_FALSE(OnSearchPath("lp", nullptr));
}

}  // namespace
}  // namespace vhq
