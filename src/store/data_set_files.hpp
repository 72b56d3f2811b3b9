#pragma once
// A data set on disk: its three files read into the tables and written from them, through the
// file seam, so the program and the companion tools save the same crash-safe way.
#include "core/dataset.hpp"
#include "platform/files.hpp"

namespace vhq {

// Reads the dates, names and quotes files of data set n (1 to 7) into the tables, in that
// order. A file that ends early stops the reading there, and what was not read keeps its value.
// A file that is missing or unreadable, or a quote that is not a number, throws DeviceFailure.
// Each file is read whole and closed before the next is opened, so a failure leaves none open.
void ReadDataSetFiles(FileSystem& files, int n, DataSet& data);

// Replaces the dates, names and quotes files of data set n (1 to 7). All three are written to
// their temporary files ("DUM" n ".DAT", "DUMMY" n ".DAT", "DUMB" n ".DAT") and flushed to the
// disk before the first of them takes the place of its data file; each rename replaces its
// data file in one step, and the directory is flushed last. Whenever it stops, every data file
// holds all of its old content or all of its new. A failure throws DeviceFailure.
void WriteDataSetFiles(FileSystem& files, int n, const DataSet& data);

}  // namespace vhq
