#pragma once
#include "platform/files.hpp"

namespace vhq {

// Files of the current working directory.
class PosixFileSystem : public FileSystem {
 public:
  std::string ReadFile(const std::string& name) override;
  bool Exists(const std::string& name) override;
};

}  // namespace vhq
