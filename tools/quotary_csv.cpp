// quotary-csv: a data set's quotes to and from CSV files. See --help.
#include <iostream>
#include <string>
#include <vector>

#include "csv/csv_tool.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vhq::RunCsvTool(args, std::cin, std::cout, std::cerr);
}
