// libFuzzer targets for what reads outside input: the three data-file readers, the
// configuration reader, the number parser and typed answers. QUOTARY_FUZZ_TARGET names the
// target (dates, names, quotes, config, number, answers); tests/fuzz/run-fuzzers builds this
// with clang and the address and undefined-behaviour sanitizers and runs each one in turn.
// Besides the sanitizers' own checks, each target checks what must hold for any input, and
// no input may take longer than 100 ms.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "core/config.hpp"
#include "core/data_files.hpp"
#include "core/fuzz/data_files_property.hpp"
#include "core/number_form.hpp"
#include "platform/failure.hpp"
#include "platform/scripted.hpp"
#include "ui/app.hpp"
#include "ui/ask.hpp"

namespace vhq {
namespace {

std::string ConfigFault(std::string_view bytes) {
  const std::optional<ConfigLines> config = ParseConfiguration(bytes);
  if (!config) return {};
  for (int n = 1; n <= 14; ++n) {
    if (config->line[n].find('\n') != std::string::npos) return "a configuration line holds a line end";
    if (config->line[n].find('\x1A') != std::string::npos) return "a configuration line holds Ctrl-Z";
  }
  for (int n = 1; n <= DataSetCount; ++n) {
    if (config->DataSetDescription(n).size() > 41) return "a description longer than 41 characters";
  }
  return {};
}

std::string NumberFault(std::string_view bytes) {
  const std::optional<float> number = ParseNumber(bytes);
  if (!number) return {};
  if (!std::isfinite(*number)) return "a number that is not finite";
  // The file form of a number always reads back, so a saved data set can be loaded, and to the
  // number within its seventh significant digit.
  const std::string form = SevenDigitForm(*number);
  const std::optional<float> again = ParseNumber(form);
  if (!again) return "a number's file form does not read back";
  if (std::fabs(static_cast<double>(*again) - std::fabs(static_cast<double>(*number))) >
      std::fabs(static_cast<double>(*number)) * 1e-6) {
    return "a number's file form reads back to another number";
  }
  PictureNumber(*number, 5, 3);
  PictureNumber(*number, 3, 0);
  return {};
}

// The bytes as keys: the first two place the prompt, the third picks the question, the rest are
// typed (13 Enter, 8 Backspace, 27 Esc, 9 Tab, 0xF0 and above function keys).
std::string AnswersFault(std::string_view bytes) {
  if (bytes.size() < 3) return {};
  ScreenModel screen;
  ScriptedKeyboard keys;
  MemoryFileSystem files;
  ScriptedShell shell;
  ScriptedPrinter printer;
  ScriptedGraphics graphics;
  App app(Devices{screen, keys, files, shell, printer, graphics});
  const Prompt prompt{
      .at = {static_cast<std::uint8_t>(bytes[0]) % 25 + 1, static_cast<std::uint8_t>(bytes[1]) % 80 + 1},
      .pen = {15, 0},
      .text = "Answer: "};
  const int question = static_cast<std::uint8_t>(bytes[2]) % 3;
  for (const char c : bytes.substr(3)) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == 13) {
      keys.Press(Key::Of(Key::Kind::Enter));
    } else if (byte == 8) {
      keys.Press(Key::Of(Key::Kind::Backspace));
    } else if (byte == 27) {
      keys.Press(Key::Of(Key::Kind::Escape));
    } else if (byte == 9) {
      keys.Press(Key::Of(Key::Kind::Tab));
    } else if (byte >= 0xF0) {
      keys.Press(Key::Of(Key::Kind::Function, byte - 0xEF));
    } else {
      keys.Press(Key::Char(byte));
    }
  }
  try {
    for (;;) {
      if (question == 0) {
        const std::string answer = AskText(app, prompt);
        if (answer.find(',') != std::string::npos) return "a text answer holds a comma";
        if (answer.size() > 255) return "a text answer longer than a typed line";
        if (!answer.empty() && (answer.front() == ' ' || answer.front() == '\t' || answer.back() == ' ')) {
          return "a text answer keeps blanks at its ends";
        }
      } else if (question == 1) {
        if (!std::isfinite(AskNumber(app, prompt))) return "a number answer that is not finite";
      } else {
        AskYesNo(app, "(Y/[N])? ", false);
      }
      if (screen.CursorRow() < 1 || screen.CursorRow() > ScreenModel::Rows + 1) return "the cursor left the screen";
    }
  } catch (const ProgramEnd&) {
  }
  return {};
}

std::string Check(std::string_view target, std::string_view bytes) {
  if (target == "dates") return testing::DatesReadingFault(bytes);
  if (target == "names") return testing::NamesReadingFault(bytes);
  if (target == "quotes") return testing::QuotesReadingFault(bytes);
  if (target == "config") return ConfigFault(bytes);
  if (target == "number") return NumberFault(bytes);
  if (target == "answers") return AnswersFault(bytes);
  return "no fuzz target \"" + std::string(target) + "\" (QUOTARY_FUZZ_TARGET)";
}

// The time this thread spent on the input: the process's time would also count the fuzzer's and
// the sanitizer's own background threads, which now and then take more than an input does.
double CpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace
}  // namespace vhq

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* target = std::getenv("QUOTARY_FUZZ_TARGET");
  std::string fault;
  const auto timedCheck = [&] {
    const double start = vhq::CpuSeconds();
    fault = vhq::Check(target ? target : "", std::string_view(reinterpret_cast<const char*>(data), size));
    return vhq::CpuSeconds() - start;
  };
  double seconds = timedCheck();
  // A slow input is timed once more: now and then the sanitizer's own housekeeping (its freed
  // memory recycled, new memory mapped) lands on an input that is quick; a slow one stays slow.
  if (fault.empty() && seconds > 0.1) seconds = timedCheck();
  if (!fault.empty() || seconds > 0.1) {
    std::fprintf(stderr, "%s: %s\n", target ? target : "?",
                 fault.empty() ? ("an input took " + std::to_string(seconds) + " s").c_str() : fault.c_str());
    std::abort();
  }
  return 0;
}
