#pragma once
// The bytes a terminal sends for typed keys, turned into keys: UTF-8 characters, the key
// sequences of the terminal's description and the common ANSI and xterm forms, Escape alone
// when nothing follows it in time, and the terminal's answers to our questions set aside.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"

namespace vhq {

struct DecodedKey {
  Key key;
  bool suspend = false;  // Ctrl-Z: the program goes to the background
};

class KeyDecoder {
 public:
  // `keys`: the description's key capabilities by terminfo name (kcuu1, kf1, ...).
  explicit KeyDecoder(const std::map<std::string, std::string>& keys = {});

  void Add(std::string_view bytes) { pending_ += bytes; }
  bool Empty() const { return pending_.empty(); }
  // The next key of the bytes so far. Nothing when they end in the start of a sequence that may
  // still go on: then `Incomplete` says so, and after the Escape delay `Take(true)` decides.
  std::optional<DecodedKey> Take(bool waitedEnough = false);
  bool Incomplete() const { return incomplete_; }
  // The terminal answered that it takes synchronized output.
  bool SyncReported() const { return syncReported_; }

 private:
  std::map<std::string, Key, std::less<>> sequences_;
  std::string pending_;
  bool incomplete_ = false;
  bool syncReported_ = false;
};

}  // namespace vhq
