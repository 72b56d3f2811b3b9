#pragma once
// Files in the current directory (and the data-disk directory that stands for drive A:).
// Every failing operation throws DeviceFailure, which the armed trap handles.
#include <string>

namespace vhq {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The whole content of a file in the current directory.
  virtual std::string ReadFile(const std::string& name) = 0;
  virtual bool Exists(const std::string& name) = 0;
};

}  // namespace vhq
