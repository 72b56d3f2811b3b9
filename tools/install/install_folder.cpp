#include "install/install_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/failure.hpp"
#include "platform/posix_io.hpp"

namespace vhq {
namespace {

[[noreturn]] void Fail(const std::string& path, int err) {
  throw DeviceFailure(Device::Files, path + ": " + std::strerror(err));
}

// A temporary file beside its final name, holding the whole content on disk.
std::string WriteTemporary(const std::string& finalPath, std::string_view content) {
  std::string path = finalPath + ".XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) Fail(finalPath, errno);
  try {
    // mkstemp makes the file private; the configuration and data files are ordinary user files.
    if (::fchmod(fd, 0644) != 0) Fail(path, errno);
    if (!WriteAll(fd, content)) Fail(path, errno);
    if (::fsync(fd) != 0) Fail(path, errno);
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(path.c_str());
    Fail(path, err);
  }
  return path;
}

// Gives the temporary file its final name unless that name is taken; false when it is.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) Fail(to, errno);
  // A file system without the no-replace rename: a hard link fails just as safely on a taken name.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(to, errno);
  }
  ::unlink(from.c_str());
  return true;
}

}  // namespace

InstallFolder::InstallFolder(std::string directory) : directory_(std::move(directory)) {}

std::string InstallFolder::PathOf(const std::string& name) const {
  if (directory_.empty()) return name;
  return directory_.back() == '/' ? directory_ + name : directory_ + "/" + name;
}

bool InstallFolder::IsDirectory() const {
  struct stat info {};
  return ::stat(directory_.empty() ? "." : directory_.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool InstallFolder::Exists(const std::string& name) const {
  struct stat info {};
  return ::lstat(PathOf(name).c_str(), &info) == 0;
}

std::string InstallFolder::Read(const std::string& name) const {
  const std::string path = PathOf(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(path, errno);
  std::string content;
  const bool read = ReadAll(fd, content);
  const int err = errno;
  ::close(fd);
  if (!read) Fail(path, err);
  return content;
}

bool InstallFolder::Place(const std::vector<NewFile>& files, bool replace) {
  std::vector<std::string> temporaries;
  std::vector<std::string> placed;
  auto cleanUp = [&](bool takeBackPlaced) {
    for (const std::string& path : temporaries) ::unlink(path.c_str());
    if (takeBackPlaced) {
      for (const std::string& path : placed) ::unlink(path.c_str());
    }
  };
  try {
    for (const NewFile& file : files) temporaries.push_back(WriteTemporary(PathOf(file.name), file.content));
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string target = PathOf(files[i].name);
      if (replace) {
        if (::rename(temporaries[i].c_str(), target.c_str()) != 0) Fail(target, errno);
      } else if (!RenameNoReplace(temporaries[i], target)) {
        cleanUp(true);
        return false;
      }
      placed.push_back(target);
    }
  } catch (...) {
    cleanUp(!replace);
    throw;
  }
  // The new names last only once the folder itself is on disk.
  const std::string folder = directory_.empty() ? "." : directory_;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(folder, errno);
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int err = errno;
    ::close(fd);
    Fail(folder, err);
  }
  ::close(fd);
  return true;
}

}  // namespace vhq
