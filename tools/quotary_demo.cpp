// quotary-demo: writes the demo data set into a folder for ./run. See --help.
#include <iostream>
#include <optional>
#include <string>

#include "core/data_files.hpp"
#include "demo/demo_data.hpp"
#include "platform/failure.hpp"
#include "platform/posix_files.hpp"
#include "store/data_set_files.hpp"

namespace {

constexpr const char* Help = R"(Usage: quotary-demo DIR
Writes the demo data set, a dozen invented stocks with 60 weeks of made-up closes and the
market's new highs and new lows, as data set 1 into the folder DIR. A folder that holds any
file of data set 1 already is left as it is.
)";

}  // namespace

int main(int argc, char** argv) {
  const std::string arg = argc == 2 ? argv[1] : "";
  if (arg == "--help") {
    std::cout << Help;
    return 0;
  }
  if (argc != 2 || arg.empty() || arg.starts_with("-")) {
    std::cerr << Help;
    return 2;
  }
  try {
    vhq::PosixFileSystem files(arg, std::nullopt);
    for (const std::string& name : {vhq::DatesFileName(1), vhq::NamesFileName(1), vhq::QuotesFileName(1)}) {
      if (files.Exists(name)) {
        std::cout << arg << " holds " << name << " already; the demo data set is not written.\n";
        return 0;
      }
    }
    vhq::WriteDataSetFiles(files, 1, vhq::DemoDataSet());
  } catch (const vhq::DeviceFailure& failure) {
    std::cerr << "quotary-demo: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
