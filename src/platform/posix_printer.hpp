#pragma once
// The real printer: each finished job goes to the destination the user configured in the
// environment variable QUOTARY_PRINTER.
//   "|command args"  the command is run through /bin/sh -c and gets the job on its standard
//                    input; it must exit with status 0.
//   anything else    a file (or device) path; each job is appended to it.
//   unset or empty   the print spooler "lp" when it is on the PATH, else the file PRINTER.TXT
//                    in the current directory.
// A destination that cannot take the job throws DeviceFailure(Device::Printer).
#include <string>
#include <vector>

#include "platform/printer.hpp"

namespace vhq {

inline constexpr const char* PrinterSettingName = "QUOTARY_PRINTER";
inline constexpr const char* DefaultPrinterFile = "PRINTER.TXT";

struct PrinterDestination {
  // A command to run with the job on its standard input (argv, first the program), or, when
  // empty, the file `path` to append to.
  std::vector<std::string> command;
  std::string path;
  bool operator==(const PrinterDestination&) const = default;
};

// The destination for a setting (nullptr: not set) given whether "lp" is on the PATH.
PrinterDestination PrinterDestinationFor(const char* setting, bool lpOnPath);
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
