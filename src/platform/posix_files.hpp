#pragma once
#include <optional>
#include <string>

#include "platform/files.hpp"

namespace vhq {

// The environment variable that names the directory standing for drive A:. Unset, empty, or
// a directory that does not exist or cannot be written: the drive is empty.
inline constexpr const char* DriveAVariable = "QUOTARY_DRIVE_A";

// Files of the working directory, and drive A: in the directory named by QUOTARY_DRIVE_A.
class PosixFileSystem : public FileSystem {
 public:
  // Names relative to the current directory; drive A: from the environment.
  PosixFileSystem();
  // Names inside `directory`; drive A: is `driveA`, or empty when there is none.
  PosixFileSystem(std::string directory, std::optional<std::string> driveA);

  std::string ReadFile(const std::string& name) override;
  bool Exists(const std::string& name) override;
  std::unique_ptr<OutputFile> Create(const std::string& name) override;
  void Rename(const std::string& from, const std::string& to) override;
  void FlushDirectoryOf(const std::string& name) override;
  void Remove(const std::string& name) override;

 private:
  struct Place {
    std::string path;
    std::string directory;
    bool onDriveA = false;
  };
  // Where `name` lives; throws DeviceFailure for an empty drive A: or a name with a directory.
  Place Resolve(const std::string& name) const;

  std::string directory_;
  std::optional<std::string> driveA_;
};

}  // namespace vhq
