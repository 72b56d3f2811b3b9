#pragma once
// The folder the installer fills with VARNHLBK.CFG and empty data sets. Every file is written to a
// temporary file and flushed to disk before it takes its name, so a crash never leaves half a file,
// and a file the user already has is never touched unless replacing was asked for.
#include <string>
#include <vector>

namespace vhq {

struct NewFile {
  std::string name;
  std::string content;
};

class InstallFolder {
 public:
  explicit InstallFolder(std::string directory);

  const std::string& Directory() const { return directory_; }
  bool IsDirectory() const;
  bool Exists(const std::string& name) const;
  // The whole content of a file in the folder; throws DeviceFailure.
  std::string Read(const std::string& name) const;

  // Puts the files in place as one group: all are written and flushed first, then each takes its
  // name, then the folder itself is flushed. Without `replace`, a name that is already taken stops
  // the group: the files this call placed are taken away again, the existing file stays as it was,
  // and the answer is false. Any other failure throws DeviceFailure, leaving no new file behind
  // when `replace` is false.
  bool Place(const std::vector<NewFile>& files, bool replace);

 private:
  std::string PathOf(const std::string& name) const;

  std::string directory_;
};

}  // namespace vhq
