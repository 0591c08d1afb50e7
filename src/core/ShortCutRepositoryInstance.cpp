#include "core/ShortCutRepository.h"
#include "factory/Repository.h"

namespace quarn::shortcut::core {
namespace {
IShortCutRepositoryPtr gShortCutRepository;
}

IShortCutRepositoryPtr GetShortCutRepository() {
  if (!gShortCutRepository)
    gShortCutRepository = std::make_shared<TShortCutRepository>(factory::TRepositoryFactory::New());
  return gShortCutRepository;
}

void ReleaseShortCutRepository() { gShortCutRepository.reset(); }

}  // namespace quarn::shortcut::core
