#include "platform/files/FileReplacement.h"

#include <ctime>

#include "platform/LocalTime.h"

namespace quarn::platform {

std::string LocalTimestamp() {
  const std::tm local = LocalTime(std::time(nullptr));
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

}  // namespace quarn::platform
