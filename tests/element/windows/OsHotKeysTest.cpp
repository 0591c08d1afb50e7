// The OS hot keys element over the system's own hot keys, with another process (tests/tools/windows/HoldHotKey)
// holding Ctrl+Alt+F12.
#include <gtest/gtest.h>

#include <string>

#include "core/ShortCutRepository.h"
#include "element/OSRegisteredHotKeys.h"
#include "factory/Repository.h"
#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "platform/hotkey/HotKeyService.h"
#include "platform/registry/RegistryStore.h"
#include "support/windows/ChildProcess.h"

// After the project's headers: <windows.h> defines many of their names as macros.
#include <windows.h>

namespace quarn::shortcut {
namespace {

constexpr UINT kCtrlAlt = 0x0002 | 0x0001;  // MOD_CONTROL | MOD_ALT
constexpr UINT kF11 = 0x7A, kF12 = 0x7B;

// A second process holding a combination until it is destroyed; it answers "held\n" once it holds it.
quarn::test::ChildProcess HoldInAnotherProcess(UINT modifiers, UINT vk) {
  return quarn::test::ChildProcess("\"" VINDRA_HOLD_HOTKEY_PATH "\" " + std::to_string(modifiers) + " " +
                                   std::to_string(vk));
}

TEST(OsHotKeysTest, AnotherProcesssHotKeyIsReportedAndNothingStaysRegistered) {
  const quarn::test::ChildProcess holder = HoldInAnotherProcess(kCtrlAlt, kF12);
  ASSERT_EQ(holder.Answer(), "held\n") << "Ctrl+Alt+F12 could not be taken by the holder";

  auto environment = std::make_shared<platform::Environment>();
  environment->files = std::make_shared<platform::FileSystem>();
  environment->registry = std::make_shared<platform::registry::RegistryStore>();
  environment->hotKeys = platform::hotkey::MakeDefaultHotKeyService();
  core::TShortCutRepository registry(factory::TRepositoryFactory::New(environment));
  element::RegisterOSRegisteredHotKeysElement(registry);
  const auto elements = registry.GetShortCutElements();
  ASSERT_EQ(elements.size(), 1u);
  ASSERT_EQ(elements[0]->Count(), 1) << "exactly the held combination";
  const auto item = elements[0]->GetShortCut(0);
  EXPECT_EQ(item->Details(), "Ctrl+Alt+F12");
  EXPECT_EQ(item->Primary(), 0xC07B);

  // The probe registered nothing that stays: a third process can take a combination it tried.
  const quarn::test::ChildProcess other = HoldInAnotherProcess(kCtrlAlt, kF11);
  EXPECT_EQ(other.Answer(), "held\n");
}

}  // namespace
}  // namespace quarn::shortcut
