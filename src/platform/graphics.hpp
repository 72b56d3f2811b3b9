#pragma once
// The graphics screen: 640 x 200 pixels shown instead of the text screen until the program
// returns to it. What is drawn is a Framebuffer; the device decides how a display shows it.
#include "core/framebuffer.hpp"

namespace vhq {

class GraphicsScreen {
 public:
  virtual ~GraphicsScreen() = default;
  // A cleared graphics screen in `mode`, shown from now on in place of the text screen (again
  // cleared when it was already open). Throws DeviceFailure(Device::Graphics) when the display
  // cannot show it.
  virtual Framebuffer& Open(GraphicsMode mode) = 0;
  // Back to the text screen; nothing happens when no graphics screen is open.
  virtual void Close() = 0;
};

// Closes the graphics screen however the scope that opened it is left.
class GraphicsSession {
 public:
  explicit GraphicsSession(GraphicsScreen& screen) : screen_(screen) {}
  ~GraphicsSession() { screen_.Close(); }
  GraphicsSession(const GraphicsSession&) = delete;
  GraphicsSession& operator=(const GraphicsSession&) = delete;

 private:
  GraphicsScreen& screen_;
};

}  // namespace vhq
