/*
 * Implements the command-line tool that moves quotes between a data set and CSV files. RunCsvTool
 * parses the arguments into a CsvRequest and answers help or an argument error; otherwise it runs
 * Export or Import. Both take the folder lock first and hold it until they return, and read the
 * data set's files through PosixFileSystem. Import saves with WriteDataSetFiles only when
 * ImportWeek or ImportHistory reports no problems. The exit codes are 0 for done, 1 for refused or
 * failed, and 2 for unusable arguments.
 */
#include "csv/csv_tool.hpp"

#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "core/config.hpp"
#include "csv/csv_transfer.hpp"
#include "platform/failure.hpp"
#include "platform/folder_lock.hpp"
#include "platform/posix_files.hpp"
#include "store/data_set_files.hpp"

namespace vhq {
namespace {

constexpr const char* Usage = R"(Usage: quotary-csv [--dir DIR] export N [FILE]
       quotary-csv [--dir DIR] import-week N FILE --date MM/DD
       quotary-csv [--dir DIR] import-history N FILE --stock NAME
       quotary-csv [COMMAND] --help
)";

constexpr const char* GeneralHelp = R"(
Moves quotes between a data set of The Varn Holbek Quotary and CSV files (UTF-8, comma
separated), in the folder that holds the data sets (DIR, or the current one):

  export N [FILE]          data set N (1-7) as CSV, for spreadsheets
  import-week N FILE       one week's closes, from lines NAME,CLOSE
  import-history N FILE    one stock's past closes, from lines DATE,CLOSE

An import changes the data set's files only when every line of FILE is usable; otherwise it
says why and changes nothing. It saves the way the program does, and is refused while the
program runs in the same folder. FILE "-" is standard input (or output, for export).
"quotary-csv COMMAND --help" says more about each command.

Exit status: 0 done; 1 refused or failed, nothing changed; 2 unusable arguments.
)";

constexpr const char* ExportHelp = R"(Usage: quotary-csv [--dir DIR] export N [FILE]

Writes data set N (1-7) as CSV to FILE, or to standard output without FILE or with "-".
The first row is "week,date" and the name of every stock, in the order of the data set's
slots; then one row per week, 1 (the oldest) to 60 (the newest): the week's number, its
date (MM/DD) and each stock's close. A week without a close leaves its cell empty.
)";

constexpr const char* ImportWeekHelp = R"(Usage: quotary-csv [--dir DIR] import-week N FILE --date MM/DD

Stores one week's closes in data set N (1-7). Each line of FILE is NAME,CLOSE, for example
"ACME,12.125"; a first line "name,close" is a heading and is skipped. The week is the one
ending on the date given (MM/DD, or YYYY-MM-DD as data sites write it, of which the month
and day are kept). When the data set holds that date already, its newest week with it takes
the closes; otherwise the 60-week window rolls on by one week first, as the program's weekly
update does for week 61, and the new week 60 takes them. Stocks the file does not name keep
what that week held.

Refused, with every reason and no change: a name that is not exactly the name of one stock
of the data set, or that holds a comma or a character the program's character set lacks; a
name given twice; a close that is not a number or is negative; a date the program would not
take.
)";

constexpr const char* ImportHistoryHelp = R"(Usage: quotary-csv [--dir DIR] import-history N FILE --stock NAME

Stores past closes of the stock NAME in data set N (1-7). Each line of FILE is DATE,CLOSE,
for example "10/18,12.125" (or "2024-10-18,12.125"); a first line starting with "date" is a
heading and is skipped. Each close goes into the weeks whose date is the line's date; lines
whose date the data set does not hold are left out, and counted.

Refused, with every reason and no change: NAME not exactly the name of one stock of the data
set; a date the program would not take, or one given twice; a close that is not a number or
is negative; a file none of whose dates the data set holds.
)";

// Built by ParseArguments. A non-empty error makes RunCsvTool print the usage and return 2, unless
// help was set before the error stopped parsing.
struct CsvRequest {
  std::string command;
  std::vector<std::string> operands;
  std::string directory = ".";
  std::optional<std::string> date;
  std::optional<std::string> stock;
  bool help = false;
  std::string error;
};

// Options may stand anywhere, as "--dir DIR" or "--dir=DIR". The first argument that is not an
// option is the command and the rest are operands. For example, "--dir=x export 3" gives directory
// x, command export and operands ["3"].
CsvRequest ParseArguments(const std::vector<std::string>& args) {
  CsvRequest request;
  for (size_t i = 0; i < args.size() && request.error.empty(); ++i) {
    const std::string& arg = args[i];
    const size_t equals = arg.find('=');
    // Only arguments starting with "--" are split at '=', so "-h" and operands holding '=' stay
    // whole.
    const std::string name = arg.starts_with("--") ? arg.substr(0, equals) : arg;
    if (name == "--help" || name == "-h") {
      request.help = true;
    } else if (name == "--dir" || name == "--date" || name == "--stock") {
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value even when it starts with "--".
        value = args[++i];
      } else {
        request.error = name + " wants a value";
        break;
      }
      if (name == "--dir") request.directory = value;
      if (name == "--date") request.date = value;
      if (name == "--stock") request.stock = value;
    } else if (arg.starts_with("--")) {
      // Setting the error ends the loop through its condition.
      request.error = "unknown option \"" + arg + "\"";
    } else if (request.command.empty()) {
      request.command = arg;
    } else {
      request.operands.push_back(arg);
    }
  }
  // With help set, the checks below are skipped, so "export --help" prints export's help even
  // without a data set number.
  if (!request.error.empty() || request.help) return request;
  const std::string& command = request.command;
  const size_t operands = request.operands.size();
  if (command.empty()) {
    request.error = "a command is missing";
  } else if (command != "export" && command != "import-week" && command != "import-history") {
    request.error = "unknown command \"" + command + "\"";
  } else if (operands == 0 || !DataSetNumber(request.operands[0])) {
    request.error = command + " wants a data set number from 1 to 7 first";
  } else if (command == "export" ? operands > 2 : operands != 2) {
    request.error = command == "export" ? "export wants a data set number and at most one file"
                                        : command + " wants a data set number and a file";
  } else if (request.date && command != "import-week") {
    request.error = "--date belongs to import-week";
  } else if (request.stock && command != "import-history") {
    request.error = "--stock belongs to import-history";
  } else if (command == "import-week" && !request.date) {
    request.error = "import-week wants the week's date: --date MM/DD";
  } else if (command == "import-history" && !request.stock) {
    request.error = "import-history wants the stock's name: --stock NAME";
  } else if (request.directory.empty()) {
    request.error = "--dir wants a folder";
  }
  return request;
}

// An empty or unknown command gets the usage followed by the general help.
std::string HelpFor(const std::string& command) {
  if (command == "export") return ExportHelp;
  if (command == "import-week") return ImportWeekHelp;
  if (command == "import-history") return ImportHistoryHelp;
  return std::string(Usage) + GeneralHelp;
}

// The whole of FILE, or of standard input for "-"; nothing when it cannot be read.
std::optional<std::string> ReadInput(const std::string& path, std::istream& in) {
  std::ostringstream text;
  if (path == "-") {
    // Standard input is always treated as read.
    text << in.rdbuf();
    return text.str();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  text << file.rdbuf();
  // Only bad() counts as failure here, so an empty file reads as an empty string.
  if (file.bad()) return std::nullopt;
  return text.str();
}

// The folder's lock, held while the data set is read and, for an import, saved: reading settles
// a save that was cut off (its files are renamed or removed), so an export must not run beside
// the program's save either, and the program must not save over an import. Nothing when the
// folder is in use, with the reason told on `err`.
std::optional<FolderLock> TakeFolder(const CsvRequest& request, std::string_view consequence, std::ostream& err) {
  try {
    return FolderLock::Take(request.directory);
  } catch (const std::exception& e) {
    err << "quotary-csv: " << e.what() << " " << consequence << "\n";
    return std::nullopt;
  }
}

int Export(const CsvRequest& request, int n, std::ostream& out, std::ostream& err) {
  const std::optional<FolderLock> lock = TakeFolder(request, "Nothing is exported.", err);
  if (!lock) return 1;
  PosixFileSystem files(request.directory, std::nullopt);
  DataSet data;
  ReadDataSetFiles(files, n, data);
  const std::string csv = ExportCsv(data);
  // Without a FILE operand, output goes to standard output, the same as with "-".
  const std::string path = request.operands.size() > 1 ? request.operands[1] : "-";
  if (path == "-") {
    out << csv << std::flush;
    // The stream's state after the flush decides the exit code.
    return out ? 0 : 1;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << csv;
  // The file is closed before it is checked, so a failure while flushing is seen too.
  file.close();
  if (!file) {
    err << "quotary-csv: " << path << " could not be written.\n";
    return 1;
  }
  return 0;
}

int Import(const CsvRequest& request, int n, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::optional<FolderLock> lock = TakeFolder(request, "Nothing is changed.", err);
  if (!lock) return 1;
  PosixFileSystem files(request.directory, std::nullopt);
  DataSet data;
  // The data set is read before the input file, so a data set that cannot be read fails before
  // FILE is opened.
  ReadDataSetFiles(files, n, data);
  const std::string& path = request.operands[1];
  const std::optional<std::string> csv = ReadInput(path, in);
  if (!csv) {
    err << "quotary-csv: " << path << " cannot be read. Nothing is changed.\n";
    return 1;
  }
  // Both importers change data in place and collect every reason for refusal in problems.
  const ImportOutcome outcome = request.command == "import-week" ? ImportWeek(data, *csv, *request.date)
                                                                 : ImportHistory(data, *csv, *request.stock);
  // On any problem the changed data is dropped without being written, so the files on disk stay as
  // they were.
  if (!outcome.problems.empty()) {
    for (const std::string& problem : outcome.problems) err << "quotary-csv: " << path << ": " << problem << "\n";
    err << "quotary-csv: nothing is changed.\n";
    return 1;
  }
  // Saved only once every check has passed, while the lock is still held.
  WriteDataSetFiles(files, n, data);
  out << "Data set " << n << ": " << outcome.summary << "\n";
  return 0;
}

}  // namespace

int RunCsvTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  const CsvRequest request = ParseArguments(args);
  if (request.help) {
    out << HelpFor(request.command);
    return 0;
  }
  if (!request.error.empty()) {
    err << "quotary-csv: " << request.error << "\n" << Usage;
    return 2;
  }
  // The dereference is valid because ParseArguments already rejected a first operand that is not a
  // data set number.
  const int n = *DataSetNumber(request.operands[0]);
  try {
    if (request.command == "export") return Export(request, n, out, err);
    return Import(request, n, in, out, err);
  } catch (const DeviceFailure& failure) {
    err << "quotary-csv: data set " << n << ": " << failure.what() << "\n";
    return 1;
  }
}

}  // namespace vhq
