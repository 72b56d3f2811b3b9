#pragma once
// The graphics screen in the real terminal: the framebuffer shown in place of the text screen
// as a character picture, a sixel image or a kitty image, whichever the terminal can show (see
// graphics_probe.hpp), from the first wait for the keyboard after it was opened.
#include <optional>
#include <string>

#include "platform/graphics.hpp"
#include "platform/graphics_probe.hpp"
#include "platform/terminal.hpp"

namespace vhq {

class TerminalGraphics : public GraphicsScreen, private TerminalPicture {
 public:
  // `setting`: the value of QUOTARY_GRAPHICS, if any.
  TerminalGraphics(Terminal& terminal, const char* setting);
  ~TerminalGraphics() override;
  TerminalGraphics(const TerminalGraphics&) = delete;
  TerminalGraphics& operator=(const TerminalGraphics&) = delete;

  Framebuffer& Open(GraphicsMode mode) override;
  void Close() override;

 private:
  std::string DrawBytes(FrameWriter& writer) override;
  bool DrawnByWriter() const override { return kind_ == PictureKind::Characters; }
  std::string EraseBytes() override;
  // Asks the terminal what it can show; once, at the first opening.
  void ChooseKind();

  Terminal& terminal_;
  std::optional<PictureKind> kind_;  // chosen by the setting or at the first opening
  std::optional<Framebuffer> screen_;
  int toldCellWidth_ = 0;  // the cell size in pixels the terminal answered, if it did
  int toldCellHeight_ = 0;
};

}  // namespace vhq
