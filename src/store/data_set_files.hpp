#pragma once
// A data set on disk: its three files read into the tables and written from them, through the
// file seam, so the program and the companion tools save the same crash-safe way.
//
// A save is all or nothing across the three files. It writes every new file to its temporary
// file ("DUM" n ".DAT" for the dates, "DUMMY" n ".DAT" for the names, "DUMB" n ".DAT" for the
// quotes), flushes them and their names to the disk, and only then renames them over the data
// files, dates first. So while the dates' temporary file exists, no data file has been replaced
// and the data set on the disk is the old one; once it is gone while a later one remains, all
// of them were complete before the first rename, and finishing the renames gives the new data
// set. Reading or writing a data set first settles what an interrupted save left of it.
#include "core/dataset.hpp"
#include "platform/files.hpp"

namespace vhq {

// Reads the dates, names and quotes files of data set n (1 to 7) into the tables, in that
// order, after settling an interrupted save of n. The tables change only when all three files
// were read whole: a file that is missing or unreadable, that ends before its last entry, or
// whose quote is not a number throws DeviceFailure, whose text names the file and where it
// ended, and leaves the tables as they were. Each file is read whole and closed before the next
// is opened, so a failure leaves none open.
void ReadDataSetFiles(FileSystem& files, int n, DataSet& data);

// Replaces the dates, names and quotes files of data set n (1 to 7) with the tables, after
// settling an interrupted save of n. Whenever it stops, the next read of n gives either the
// whole old or the whole new data set. A failure throws DeviceFailure; a failure up to the
// first rename takes the temporary files away again, as far as the disk still allows.
void WriteDataSetFiles(FileSystem& files, int n, const DataSet& data);

// Finishes the renames of an interrupted save of data set n whose temporary files were all
// complete, or else removes its temporary files; afterwards none of them is left. Nothing
// happens when there are none.
void SettleInterruptedSave(FileSystem& files, int n);

}  // namespace vhq
