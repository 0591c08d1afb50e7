/*
 * Offers no live registry: the opener returns null, which callers must check.
 */
#include "platform/registry/LiveRegistry.h"

namespace quarn::platform::registry {

std::unique_ptr<LiveRegistry> OpenLiveRegistry() { return nullptr; }

}  // namespace quarn::platform::registry
