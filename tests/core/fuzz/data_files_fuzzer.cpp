// libFuzzer target for the data-file reader; tests/core/fuzz/run-fuzzer builds and runs it with clang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/data_files_property.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault =
      vhq::testing::DataFileReadingFault(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "data-file reader: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
