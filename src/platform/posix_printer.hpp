#pragma once
// The real printer: each finished job goes to the destination the user configured in the
// environment variable QUOTARY_PRINTER.
//   "|command args"  the command is run through /bin/sh -c and gets the job on its standard
//                    input; it must exit with status 0.
//   anything else    a file (or device) path; each job is appended to it.
//   unset or empty   the print spooler "lp" when it is on the PATH, else the file PRINTER.TXT
//                    in the current directory.
// A command gets the job in UTF-8, as spoolers and the programs behind them expect, and without
// the line end after the job's last form feed, which a spooler would print on a page of its own.
// A file or device gets the job's own code page 437 bytes, as a printer attached to it expects.
// QUOTARY_PRINTER_CHARSET ("utf-8" or "cp437") chooses the character set for either.
// A destination that cannot take the job throws DeviceFailure(Device::Printer), whose text is
// the destination's own reason where it gives one (the first line a command wrote to its error
// output), so that the printer notice can show it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.hpp"

namespace vhq {

inline constexpr const char* PrinterSettingName = "QUOTARY_PRINTER";
inline constexpr const char* PrinterCharsetSettingName = "QUOTARY_PRINTER_CHARSET";
inline constexpr const char* DefaultPrinterFile = "PRINTER.TXT";

enum class PrinterCharset { Utf8, Cp437 };

struct PrinterDestination {
  // A command to run with the job on its standard input (argv, first the program), or, when
  // empty, the file `path` to append to.
  std::vector<std::string> command{};
  std::string path{};
  PrinterCharset charset = PrinterCharset::Cp437;
  // Why no job can be delivered (an unusable setting); empty when jobs can go.
  std::string problem{};
  bool operator==(const PrinterDestination&) const = default;
};

// The destination for the settings (nullptr: not set) given whether "lp" is on the PATH.
PrinterDestination PrinterDestinationFor(const char* setting, bool lpOnPath, const char* charsetSetting = nullptr);

// A code page 437 job in UTF-8: line ends and form feeds stay what they are, every other byte
// becomes the character the screen shows for it (a tab in a name, too).
std::string JobInUtf8(std::string_view cp437Job);
// The job without the line ends that follow its last form feed, when nothing else does.
std::string_view WithoutTrailingPage(std::string_view job);
// Whether `program` is an executable file in one of the directories of `searchPath`.
bool OnSearchPath(const std::string& program, const char* searchPath);

class PosixPrinter : public Printer {
 public:
  explicit PosixPrinter(PrinterDestination destination) : destination_(std::move(destination)) {}
  // The destination from QUOTARY_PRINTER and PATH.
  static PosixPrinter FromEnvironment();

  void Deliver(const std::string& job) override;
  const PrinterDestination& Destination() const { return destination_; }

 private:
  void RunCommand(const std::string& job) const;
  void AppendToFile(const std::string& job) const;

  PrinterDestination destination_;
};

}  // namespace vhq
