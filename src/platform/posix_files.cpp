#include "platform/posix_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/failure.hpp"
#include "platform/posix_io.hpp"

namespace vhq {
namespace {

Device DeviceOf(bool onDriveA) { return onDriveA ? Device::Disk : Device::Files; }

[[noreturn]] void Fail(bool onDriveA, const std::string& name, int err) {
  throw DeviceFailure(DeviceOf(onDriveA), name + ": " + std::strerror(err));
}

// Only plain file names reach the disk: nothing typed can step into another directory.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// A call that a signal interrupted is made again: a signal is no failure of the disk.
template <typename Call>
int Uninterrupted(Call call) {
  int result;
  while ((result = call()) < 0 && errno == EINTR) {
  }
  return result;
}

// Beyond the file-size limit (ulimit -f) a write must fail like a full disk, with EFBIG, so the
// armed trap reports it; the signal's default action would end the program and lose the
// unsaved week with it.
void FailWritesPastTheFileSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string name, bool onDriveA) : fd_(fd), name_(std::move(name)), onDriveA_(onDriveA) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  void Write(std::string_view bytes) override {
    if (!WriteAll(fd_, bytes)) Fail(onDriveA_, name_, errno);
  }

  void Flush() override {
    while (::fsync(fd_) != 0) {
      if (errno != EINTR) Fail(onDriveA_, name_, errno);
    }
  }

  void Close() override {
    int fd = fd_;
    fd_ = -1;
    // After close the descriptor is gone whatever it reports, so it is never closed twice.
    if (::close(fd) != 0 && errno != EINTR) Fail(onDriveA_, name_, errno);
  }

 private:
  int fd_;
  std::string name_;
  bool onDriveA_;
};

}  // namespace

PosixFileSystem::PosixFileSystem() {
  FailWritesPastTheFileSizeLimit();
  const char* drive = std::getenv(DriveAVariable);
  if (drive != nullptr && *drive != '\0') driveA_ = drive;
}

PosixFileSystem::PosixFileSystem(std::string directory, std::optional<std::string> driveA)
    : directory_(std::move(directory)), driveA_(std::move(driveA)) {
  if (driveA_ && driveA_->empty()) driveA_.reset();
  FailWritesPastTheFileSizeLimit();
}

PosixFileSystem::Place PosixFileSystem::Resolve(const std::string& name) const {
  Place place;
  std::string_view plain = name;
  if (plain.substr(0, DriveA.size()) == DriveA) {
    place.onDriveA = true;
    plain.remove_prefix(DriveA.size());
    if (!driveA_) throw DeviceFailure(Device::Disk, "no disk in drive A: (" + std::string(DriveAVariable) + " unset)");
    place.directory = *driveA_;
  } else {
    place.directory = directory_.empty() ? "." : directory_;
  }
  if (!IsPlainName(plain)) throw DeviceFailure(DeviceOf(place.onDriveA), "not a plain file name: " + name);
  place.path = place.directory + "/" + std::string(plain);
  return place;
}

std::string PosixFileSystem::ReadFile(const std::string& name) {
  const Place place = Resolve(name);
  int fd = Uninterrupted([&] { return ::open(place.path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) Fail(place.onDriveA, name, errno);
  std::string content;
  try {
    if (!ReadAll(fd, content)) Fail(place.onDriveA, name, errno);
  } catch (const std::bad_alloc&) {
    // A file too large for memory cannot be read, like any other unreadable file.
    ::close(fd);
    throw DeviceFailure(DeviceOf(place.onDriveA), name + ": too large to read");
  } catch (const std::length_error&) {
    ::close(fd);
    throw DeviceFailure(DeviceOf(place.onDriveA), name + ": too large to read");
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return content;
}

bool PosixFileSystem::Exists(const std::string& name) {
  try {
    struct stat info {};
    return ::stat(Resolve(name).path.c_str(), &info) == 0;
  } catch (const DeviceFailure&) {
    return false;
  }
}

std::unique_ptr<OutputFile> PosixFileSystem::Create(const std::string& name) {
  const Place place = Resolve(name);
  int fd = Uninterrupted([&] { return ::open(place.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
  if (fd < 0) Fail(place.onDriveA, name, errno);
  return std::make_unique<PosixOutputFile>(fd, name, place.onDriveA);
}

void PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  const Place source = Resolve(from);
  const Place target = Resolve(to);
  if (Uninterrupted([&] { return ::rename(source.path.c_str(), target.path.c_str()); }) != 0)
    Fail(source.onDriveA, from + " -> " + to, errno);
}

void PosixFileSystem::FlushDirectoryOf(const std::string& name) {
  const Place place = Resolve(name);
  int fd = Uninterrupted([&] { return ::open(place.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) Fail(place.onDriveA, place.directory, errno);
  int result;
  while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
  }
  const int err = errno;
  ::close(fd);
  // Some file systems cannot flush a directory on its own; their renames are flushed with it.
  if (result != 0 && err != EINVAL) Fail(place.onDriveA, place.directory, err);
}

void PosixFileSystem::Remove(const std::string& name) {
  const Place place = Resolve(name);
  if (Uninterrupted([&] { return ::unlink(place.path.c_str()); }) != 0 && errno != ENOENT)
    Fail(place.onDriveA, name, errno);
}

}  // namespace vhq
