// quotary-demo: prepares the demo folder for ./run. See --help.
#include <iostream>
#include <optional>
#include <string>

#include "core/data_files.hpp"
#include "demo/demo_data.hpp"
#include "install/install_config.hpp"
#include "platform/failure.hpp"
#include "platform/posix_files.hpp"
#include "store/data_set_files.hpp"

namespace {

// Printed on standard output for --help, and on standard error for any unusable argument.
constexpr const char* Help = R"(Usage: quotary-demo DIR
Prepares the demo folder DIR: the demo data set, a dozen invented stocks with 60 weeks of
made-up closes and the market's new highs and new lows, as data set 1, then, last, its
VARNHLBK.CFG through the installer. A folder that holds any file of data set 1 keeps it, and
one that holds VARNHLBK.CFG keeps that (the exit status is then 1).
)";

}  // namespace

int main(int argc, char** argv) {
  // Any other argument count leaves arg empty, so it fails the check below.
  const std::string arg = argc == 2 ? argv[1] : "";
  if (arg == "--help") {
    std::cout << Help;
    return 0;
  }
  // No argument, extra arguments, an empty one, or one starting with "-" all give status 2.
  if (argc != 2 || arg.empty() || arg.starts_with("-")) {
    std::cerr << Help;
    return 2;
  }
  try {
    vhq::PosixFileSystem files(arg, std::nullopt);
    bool dataSetThere = false;
    // Any one of the three files counts, and then none of them is written, so an existing data set
    // is never mixed with the demo one.
    for (const std::string& name : {vhq::DatesFileName(1), vhq::NamesFileName(1), vhq::QuotesFileName(1)}) {
      dataSetThere = dataSetThere || files.Exists(name);
    }
    if (dataSetThere) {
      std::cout << arg << " holds files of data set 1 already; the demo data set is not written.\n";
    } else {
      vhq::WriteDataSetFiles(files, 1, vhq::DemoDataSet());
    }
  } catch (const vhq::DeviceFailure& failure) {
    std::cerr << "quotary-demo: " << failure.what() << "\n";
    return 1;
  }
  // Runs even when data set 1 was kept, never asking questions, since false is passed for a
  // terminal; its exit status becomes this program's.
  return vhq::RunInstaller(vhq::DemoInstallerOptions(arg), false, std::cin, std::cout, std::cerr);
}
