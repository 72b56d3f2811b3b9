#pragma once
// The printer: a finished print job (code page 437 text lines ended by CR LF, form feeds as
// byte 12) is handed over in one piece. A destination that cannot take it throws
// DeviceFailure(Device::Printer).
#include <string>

namespace vhq {

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void Deliver(const std::string& job) = 0;
};

}  // namespace vhq
