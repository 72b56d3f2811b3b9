#pragma once
// Failures that leave the platform layer. Device failures are caught by the armed trap;
// ProgramEnd unwinds to main so the terminal is always restored.
#include <stdexcept>
#include <string>

namespace vhq {

enum class Device { Files, Disk, Printer, Graphics, Shell };

class DeviceFailure : public std::runtime_error {
 public:
  DeviceFailure(Device failedDevice, const std::string& what) : std::runtime_error(what), device(failedDevice) {}
  Device device;
};

// Thrown to end the program: a quit choice, a configuration failure, or keyboard input that
// ran out (a closed terminal or the end of a test script). It is no std::exception, so the
// handlers that catch failures let it pass on its way to main.
struct ProgramEnd {};

}  // namespace vhq
