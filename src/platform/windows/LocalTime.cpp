/*
 * Converts a time to local calendar fields, returned by value.
 */
#include "platform/LocalTime.h"

namespace quarn::platform {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  ::localtime_s(&local, &moment);
  return local;
}

}  // namespace quarn::platform
