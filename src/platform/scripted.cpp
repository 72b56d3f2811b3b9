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
  if (script_.empty()) throw ProgramEnd();
  Entry entry = script_.front();
  script_.pop_front();
  if (entry.at > now_) now_ = entry.at;
  return entry.key;
}

bool ScriptedKeyboard::KeyWaiting() { return !script_.empty() && script_.front().at <= now_; }

void ScriptedKeyboard::Pause(double seconds) {
  double end = now_ + seconds;
  if (!script_.empty() && script_.front().at < end) {
    if (script_.front().at > now_) now_ = script_.front().at;
    return;
  }
  now_ = end;
}

void MemoryFileSystem::CheckFailure(const std::string& name) const {
  if (failing_.count(name)) throw DeviceFailure(Device::Files, name + ": injected failure");
}

std::string MemoryFileSystem::ReadFile(const std::string& name) {
  CheckFailure(name);
  auto found = files_.find(name);
  if (found == files_.end()) throw DeviceFailure(Device::Files, name + ": no such file");
  return found->second;
}

bool MemoryFileSystem::Exists(const std::string& name) { return files_.count(name) != 0; }

void ScriptedShell::ChangeDirectory(const std::string& path) { directory = path; }

void ScriptedShell::RunInteractive() {
  if (failToStart) throw DeviceFailure(Device::Shell, "no shell could be started");
  ++visits;
  if (!directoryAfterVisit.empty()) directory = directoryAfterVisit;
}

void ScriptedPrinter::Deliver(const std::string& job) {
  if (offLine) throw DeviceFailure(Device::Printer, "printer off line");
  jobs.push_back(job);
}

}  // namespace vhq
