/*
 * Test doubles for the program's devices. The keyboard replays a script of keys stamped with times
 * against a simulated clock. The file system maps names to shared Content objects that hold
 * written and flushed bytes, and it keeps a second map of the names as of the last directory
 * flush, so PowerCut can fall back to both. Check gates every file operation: it journals the
 * operation, counts operations, stops after a set count, and fails for a missing drive A: disk,
 * failing names or injected per-operation failures. The shell, printer and graphics record what
 * they were asked and fail on flags.
 */
#include "platform/scripted.hpp"

#include "platform/failure.hpp"

namespace vhq {

void ScriptedKeyboard::Type(std::string_view cp437) {
  for (char c : cp437) Press(Key::Char(static_cast<std::uint8_t>(c)));
}

void ScriptedKeyboard::TypeLine(std::string_view cp437) {
  Type(cp437);
  Press(Key::Of(Key::Kind::Enter));
}

void ScriptedKeyboard::Press(Key key) { script_.push_back({key, LastTime()}); }

void ScriptedKeyboard::PressAfter(double secondsFromNow, Key key) {
  script_.push_back({key, LastTime() + secondsFromNow});
}

Key ScriptedKeyboard::ReadKey() {
  // An empty script ends the program, so a test stops once its keys run out.
  if (script_.empty()) throw ProgramEnd();
  Entry entry = script_.front();
  script_.pop_front();
  // The clock only moves forward; a key stamped earlier than now_ is read without turning time
  // back.
  if (entry.at > now_) now_ = entry.at;
  return entry.key;
}

bool ScriptedKeyboard::KeyWaiting() { return !script_.empty() && script_.front().at <= now_; }

void ScriptedKeyboard::Pause(double seconds) {
  double end = now_ + seconds;
  // A pause ends early at the next due key; with now_ at 2, Pause(5) and a key at 4 leave now_ at
  // 4.
  if (!script_.empty() && script_.front().at < end) {
    if (script_.front().at > now_) now_ = script_.front().at;
    return;
  }
  now_ = end;
}

namespace {

bool IsOnDriveA(const std::string& name) { return name.compare(0, DriveA.size(), DriveA) == 0; }

}  // namespace

// One file open for writing; its content object follows the file through renames.
class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryFileSystem& files, std::string name, std::shared_ptr<MemoryFileSystem::Content> content)
      : files_(files), name_(std::move(name)), content_(std::move(content)) {
    ++files_.openFiles_;
  }
  ~MemoryOutputFile() override {
    if (open_) --files_.openFiles_;
  }

  void Write(std::string_view bytes) override {
    // An injected write failure bypasses Check, journals the write itself and keeps half the bytes
    // before throwing; a 10-byte write leaves 5 bytes.
    if (files_.Injected(FileOp::Write, name_)) {
      files_.journal.emplace_back(FileOp::Write, name_);
      content_->data.append(bytes.substr(0, bytes.size() / 2));
      throw DeviceFailure(IsOnDriveA(name_) ? Device::Disk : Device::Files, name_ + ": " + files_.failureReason);
    }
    files_.Check(FileOp::Write, name_);
    content_->data.append(bytes);
  }
  void Flush() override {
    files_.Check(FileOp::Flush, name_);
    // The flushed copy is what PowerCut restores.
    content_->flushed = content_->data;
  }
  void Close() override {
    files_.Check(FileOp::Close, name_);
    open_ = false;
    // If Check throws, open_ stays true, so the destructor still releases the count.
    --files_.openFiles_;
  }

 private:
  MemoryFileSystem& files_;
  std::string name_;
  std::shared_ptr<MemoryFileSystem::Content> content_;
  bool open_ = true;
};

bool MemoryFileSystem::Injected(FileOp op, const std::string& name) {
  auto found = failingOps_.find({op, name});
  // A count of 0 no longer fails, a positive count fails that many more times, and a negative one
  // fails every time.
  if (found == failingOps_.end() || found->second == 0) return false;
  if (found->second > 0) --found->second;
  return true;
}

void MemoryFileSystem::Check(FileOp op, const std::string& name) {
  journal.emplace_back(op, name);
  const Device device = IsOnDriveA(name) ? Device::Disk : Device::Files;
  // stopAfter_ 0 fails everything, a positive value lets that many operations pass, and a negative
  // value never stops; with 3, the fourth checked operation throws.
  if (stopAfter_ == 0) throw DeviceFailure(device, name + ": the program stopped here");
  if (IsOnDriveA(name) && !diskInDriveA) throw DeviceFailure(Device::Disk, name + ": no disk in drive A:");
  if (failing_.count(name) || Injected(op, name)) throw DeviceFailure(device, name + ": " + failureReason);
  if (stopAfter_ > 0) --stopAfter_;
  ++operations_;
}

std::string MemoryFileSystem::ReadFile(const std::string& name) {
  // Reading checks drive A: before the stop point and neither counts down stopAfter_ nor counts as
  // an operation.
  journal.emplace_back(FileOp::Open, name);
  if (IsOnDriveA(name) && !diskInDriveA) throw DeviceFailure(Device::Disk, name + ": no disk in drive A:");
  if (stopAfter_ == 0) throw DeviceFailure(Device::Files, name + ": the program stopped here");
  if (failing_.count(name) || Injected(FileOp::Open, name)) {
    throw DeviceFailure(Device::Files, name + ": " + failureReason);
  }
  auto found = names_.find(name);
  if (found == names_.end()) throw DeviceFailure(Device::Files, name + ": no such file");
  reads.push_back(name);
  return found->second->data;
}

bool MemoryFileSystem::Exists(const std::string& name) {
  if (IsOnDriveA(name) && !diskInDriveA) return false;
  return names_.count(name) != 0;
}

std::unique_ptr<OutputFile> MemoryFileSystem::Create(const std::string& name) {
  Check(FileOp::Open, name);
  std::shared_ptr<Content>& content = names_[name];
  // An existing file is emptied in place; a new one has no flushed content and no lasting name.
  if (content) {
    content->data.clear();
  } else {
    content = std::make_shared<Content>();
  }
  return std::make_unique<MemoryOutputFile>(*this, name, content);
}

void MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  Check(FileOp::Rename, from);
  auto found = names_.find(from);
  if (found == names_.end()) throw DeviceFailure(Device::Files, from + ": no such file");
  // The same Content object moves under the new name, so writers still open on it write to the
  // renamed file; an existing target is replaced.
  std::shared_ptr<Content> content = found->second;
  names_.erase(found);
  names_[to] = std::move(content);
}

void MemoryFileSystem::FlushDirectoryOf(const std::string& name) {
  Check(FileOp::FlushDirectory, name);
  const bool driveA = IsOnDriveA(name);
  // The drive's side of the flushed directory is replaced by its current names, so creations,
  // renames and removals on that side now survive PowerCut.
  std::erase_if(flushedNames_, [&](const auto& entry) { return IsOnDriveA(entry.first) == driveA; });
  for (const auto& [fileName, content] : names_) {
    if (IsOnDriveA(fileName) == driveA) flushedNames_[fileName] = content;
  }
}

void MemoryFileSystem::Remove(const std::string& name) {
  Check(FileOp::Remove, name);
  names_.erase(name);
}

void MemoryFileSystem::Put(const std::string& name, std::string content) {
  // A seeded file is flushed in both bytes and name, so it survives PowerCut.
  auto stored = std::make_shared<Content>(Content{content, content});
  names_[name] = stored;
  flushedNames_[name] = stored;
}

std::map<std::string, std::string> MemoryFileSystem::All() const {
  std::map<std::string, std::string> view;
  for (const auto& [name, content] : names_) view[name] = content->data;
  return view;
}

void MemoryFileSystem::Heal(const std::string& name) {
  failing_.erase(name);
  // Clears both the failure of every operation on the name and its per-operation injections.
  std::erase_if(failingOps_, [&](const auto& entry) { return entry.first.second == name; });
}

void MemoryFileSystem::PowerCut() {
  // Names go back to the last flushed directory, and each file's bytes go back to its last flush.
  names_ = flushedNames_;
  for (auto& [name, content] : names_) content->data = content->flushed;
  Restart();
}

void ScriptedShell::ChangeDirectory(const std::string& path) { directory = path; }

void ScriptedShell::RunInteractive() {
  if (failToStart) throw DeviceFailure(Device::Shell, "no shell could be started");
  ++visits;
  // The directory may change during a visit, as if the user moved in the shell.
  if (!directoryAfterVisit.empty()) directory = directoryAfterVisit;
}

void ScriptedPrinter::Deliver(const std::string& job) {
  if (offLine) throw DeviceFailure(Device::Printer, "printer off line");
  jobs.push_back(job);
}

Framebuffer& ScriptedGraphics::Open(GraphicsMode mode) {
  if (failToOpen) throw DeviceFailure(Device::Graphics, "graphics mode not available");
  // Opening again first closes the current framebuffer, which records it in shown.
  Close();
  opened.push_back(mode);
  current_.emplace(mode);
  return *current_;
}

void ScriptedGraphics::Close() {
  if (!current_) return;
  shown.push_back(*current_);
  current_.reset();
}

}  // namespace vhq
