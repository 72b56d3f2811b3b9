#include "platform/graphics_terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/failure.hpp"
#include "platform/graphics_encoders.hpp"
#include "platform/png_image.hpp"

namespace vhq {
namespace {

// Long enough for a terminal across a slow connection, short enough not to be noticed when
// a terminal keeps silent.
constexpr int ProbeTimeoutMs = 300;
// Sixel images leave the last row to text: an image reaching the bottom row scrolls the screen.
constexpr int SixelRows = Framebuffer::Rows - 1;
// The cell of a forced sixel picture on a terminal that does not tell its own.
constexpr int AssumedCellWidth = 10;
constexpr int AssumedCellHeight = 20;

struct TerminalSize {
  int cols = 0;
  int rows = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

TerminalSize SizeOfTerminal() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

void WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Sends the probe and reads the replies until the device attributes arrive or the time is up.
// Echo is off meanwhile, so no reply ever shows on the screen.
ProbeReplies Probe() {
  struct termios saved {};
  const bool haveModes = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (haveModes) {
    struct termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  WriteOut(ProbeQuery());
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ProbeTimeoutMs);
  std::string input;
  ProbeReplies replies;
  while (!replies.attributesSeen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    struct pollfd ready {
      STDIN_FILENO, POLLIN, 0
    };
    const int status = ::poll(&ready, 1, static_cast<int>(left));
    if (status < 0 && errno == EINTR) continue;
    if (status <= 0 || (ready.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    input.append(buffer, static_cast<size_t>(n));
    replies = ReadProbeReplies(input);
  }
  if (haveModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return replies;
}

// The picture as characters, from row `firstRow` to `lastRow`. It is as big as the screen, so
// it is made on the heap rather than on the stack.
std::string DrawCharacters(FrameWriter& writer, const Framebuffer& screen, int firstRow = 1,
                           int lastRow = Framebuffer::Rows) {
  const std::unique_ptr<const FrameImage> picture(new FrameImage(CharacterPictureFrame(screen, firstRow, lastRow)));
  return writer.Frame(*picture);
}

}  // namespace

TerminalGraphics::TerminalGraphics(Terminal& terminal, const char* setting)
    : terminal_(terminal), kind_(PictureKindSetting(setting)) {}

TerminalGraphics::~TerminalGraphics() { Close(); }

void TerminalGraphics::ChooseKind() {
  if (InsideMultiplexer(std::getenv("TMUX"), std::getenv("TERM"))) {
    kind_ = PictureKind::Characters;
    return;
  }
  ProbeReplies replies = Probe();
  toldCellWidth_ = replies.cellWidth;
  toldCellHeight_ = replies.cellHeight;
  // The terminal's own window size in pixels, where it keeps one, counts as telling the cell.
  const TerminalSize size = SizeOfTerminal();
  if (size.pixelWidth > 0 && size.pixelHeight > 0) {
    replies.cellWidth = size.pixelWidth / size.cols;
    replies.cellHeight = size.pixelHeight / size.rows;
  }
  kind_ = ChoosePictureKind(replies);
}

Framebuffer& TerminalGraphics::Open(GraphicsMode mode) {
  const TerminalSize size = SizeOfTerminal();
  if (size.cols < Framebuffer::Cols || size.rows < Framebuffer::Rows) {
    throw DeviceFailure(Device::Graphics, "the terminal is smaller than 80 x 25");
  }
  if (!kind_) ChooseKind();
  screen_.emplace(mode);
  terminal_.ShowInstead(this);
  return *screen_;
}

void TerminalGraphics::Close() {
  if (!screen_) return;
  terminal_.ShowInstead(nullptr);
  screen_.reset();
}

std::string TerminalGraphics::DrawBytes(FrameWriter& writer) {
  // The renderer starts afresh on a cleared screen, whatever it drew there before.
  writer.Forget();
  switch (*kind_) {
    case PictureKind::Characters:
      return DrawCharacters(writer, *screen_);
    case PictureKind::Sixel: {
      // The window may have changed size or font since the probe.
      const TerminalSize size = SizeOfTerminal();
      int cellWidth = toldCellWidth_ > 0 ? toldCellWidth_ : AssumedCellWidth;
      int cellHeight = toldCellHeight_ > 0 ? toldCellHeight_ : AssumedCellHeight;
      if (size.pixelWidth > 0 && size.pixelHeight > 0 && size.cols > 0 && size.rows > 0) {
        cellWidth = size.pixelWidth / size.cols;
        cellHeight = size.pixelHeight / size.rows;
      }
      // The last row as characters on the cleared screen, then the image over the rows above.
      return DrawCharacters(writer, *screen_, Framebuffer::Rows, Framebuffer::Rows) +
             EncodeSixel(*screen_, cellWidth, cellHeight, SixelRows);
    }
    case PictureKind::Kitty:
      return "\x1b[0m\x1b[2J" + EncodeKitty(EncodePng(ImageOf(*screen_)), Framebuffer::Cols, Framebuffer::Rows);
  }
  return {};
}

std::string TerminalGraphics::EraseBytes() { return kind_ == PictureKind::Kitty ? KittyErase() : std::string(); }

}  // namespace vhq
