#pragma once
// The local calendar time of a moment, from the system's time zone (posix/, windows/).
#include <ctime>

namespace quarn::platform {

std::tm LocalTime(std::time_t moment);

}  // namespace quarn::platform
