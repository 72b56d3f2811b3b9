#pragma once
// Preparing a blank disk in drive A: as a data disk: the 21 files of the seven data sets,
// with no names, no dates and every quote zero.
#include "ui/app.hpp"

namespace vhq {

// "(1) Initialize files": InitialiseDataDisk under DiskTrap, again from its first screen after
// each failure.
void InitialiseFiles(App& app);

// Asks for INITIAL and a confirmation, then writes the files and returns; returns at once when
// the user stops. Memory: ActiveDataSet becomes "A", and every name and date becomes "." group
// by group as its files are written; the quotes stay. The caller arms DiskTrap, whose retry
// starts again at the first screen (an empty drive fails at the first file).
void InitialiseDataDisk(App& app);

}  // namespace vhq
