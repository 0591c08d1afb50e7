#include "app/Package.h"

#include "core/ShortCutRepository.h"

namespace quarn::shortcut::package {

void Startup() {
  // Element units, in package order; each registers its class(es) with the element registry.
  [[maybe_unused]] const auto elements = core::GetShortCutRepository();
}

void Shutdown() { core::ReleaseShortCutRepository(); }

}  // namespace quarn::shortcut::package
