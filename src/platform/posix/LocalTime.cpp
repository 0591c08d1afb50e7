#include "platform/LocalTime.h"

namespace quarn::platform {

std::tm LocalTime(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return local;
}

}  // namespace quarn::platform
