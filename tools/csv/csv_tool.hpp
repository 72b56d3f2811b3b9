#pragma once
// quotary-csv: the command line, the folder, the lock and the files around the CSV transfers.
#include <iosfwd>
#include <string>
#include <vector>

namespace vhq {

// Exit status: 0 done; 1 refused or failed, nothing changed; 2 unusable arguments.
int RunCsvTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vhq
