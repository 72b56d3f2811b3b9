#pragma once
// Files in the current directory, and on the data disk in drive A:. Every failing operation
// throws DeviceFailure, which the armed trap handles.
//
// Names are the program's own fixed file names ("DATA1A.VHQ", "DUM1.DAT", "VARNHLBK.CFG"),
// never a typed text. A name that starts with "A:" lives on drive A:, any other name in the
// current directory. A name with a directory part is refused.
//
// Writing is split into its single steps (create, write, flush to disk, close, rename, flush
// the directory) so that a save can order them for crash safety and a test can fail any one.
#include <memory>
#include <string>
#include <string_view>

namespace vhq {

// The drive prefix of the data disk.
inline constexpr std::string_view DriveA = "A:";

// A file open for writing. Leaving it without Close (a failure part way) closes it quietly,
// so a failed attempt never leaves a file open for the next one.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Waits until everything written so far is on the disk itself.
  virtual void Flush() = 0;
  virtual void Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The whole content of a file. The file is closed again before this returns.
  virtual std::string ReadFile(const std::string& name) = 0;
  virtual bool Exists(const std::string& name) = 0;
  // A new empty file; a file of that name is emptied first.
  virtual std::unique_ptr<OutputFile> Create(const std::string& name) = 0;
  // Gives `from` the name `to` in one step: a file named `to` is replaced, never missing.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Makes the names in the directory that holds `name` (creations, renames) last on the disk.
  virtual void FlushDirectoryOf(const std::string& name) = 0;
  // A file that does not exist counts as removed.
  virtual void Remove(const std::string& name) = 0;
};

// Creates `name` with exactly `content`, on the disk itself when this returns.
inline void WriteFileDurably(FileSystem& files, const std::string& name, std::string_view content) {
  std::unique_ptr<OutputFile> file = files.Create(name);
  file->Write(content);
  file->Flush();
  file->Close();
}

// Replaces `name` by a file with exactly `content` in one step: the content goes to `temporary`
// first, so a write that fails half-way leaves the old file whole, and no temporary file stays.
inline void ReplaceFileDurably(FileSystem& files, const std::string& name, const std::string& temporary,
                               std::string_view content) {
  try {
    WriteFileDurably(files, temporary, content);
    files.Rename(temporary, name);
  } catch (...) {
    try {
      files.Remove(temporary);
    } catch (...) {
      // The first failure is the one to report; a temporary file left is only untidy.
    }
    throw;
  }
  files.FlushDirectoryOf(name);
}

}  // namespace vhq
