#include "platform/ide/RunningIde.h"

namespace quarn::platform::ide {

// The IDE runs on Windows only; under Wine its process is not ours to see from here.
std::optional<RunningIde> FindRunningIde(std::string_view) { return std::nullopt; }

}  // namespace quarn::platform::ide
