/*
 * Checks the rules for registering hot keys, first on two backends alike, then on what is
 * particular to one of them. The shared test makes a fresh service and runs one long sequence on
 * it, in which later answers depend on what earlier calls left registered, so its steps cannot be
 * reordered freely. Reasons for a refusal come through GetLastError.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Environment.h"
#include "platform/hotkey/HotKeyService.h"

namespace quarn::platform::hotkey {
namespace {

// Windows has no VK_ constant for letters; their codes are the upper-case ASCII values.
constexpr std::uint32_t VK_A = 0x41;
constexpr std::uint32_t VK_F12 = 0x7B;

// The factory returns the base type so that both backends can run through the same test body.
struct Backend {
  const char* name;
  std::function<std::shared_ptr<HotKeyService>()> make;
};

class HotKeyRulesTest : public testing::TestWithParam<Backend> {};

// The Windows rules of registration hold whatever the backend.
TEST_P(HotKeyRulesTest, RegistrationsAreNamedByWindowAndId) {
  auto service = GetParam().make();
  // This registration stays in place through the refusals and trials below; the first three
  // refused cases rest on it.
  ASSERT_TRUE(service->Register(0, 0xC001, MOD_CONTROL, VK_A));

  struct Case {
    HWND window;
    int id;
    std::uint32_t modifiers, vk, error;
  };
  // The last two cases use a free id and a free combination, so only the value itself can be
  // refused: 0x10 is no modifier flag, and 0x100 lies beyond the one-byte key codes.
  const Case refused[] = {
      {0, 0xC001, MOD_ALT, VK_F12, ERROR_HOTKEY_ALREADY_REGISTERED},  // the id is in use
      {0, 0xC002, MOD_CONTROL, VK_A, ERROR_HOTKEY_ALREADY_REGISTERED},  // we hold the combination
      {7, 0xC001, MOD_CONTROL | MOD_NOREPEAT, VK_A, ERROR_HOTKEY_ALREADY_REGISTERED},  // no-repeat is no other key
      {0, 0xC003, 0x10, VK_A, ERROR_INVALID_PARAMETER},
      {0, 0xC003, MOD_ALT, 0x100, ERROR_INVALID_PARAMETER},
  };
  // Registering, a single trial and a list trial must refuse alike. The error is cleared before
  // the first two so that the code read is not left over from an earlier call.
  for (const Case& c : refused) {
    SetLastError(0);
    EXPECT_FALSE(service->Register(c.window, c.id, c.modifiers, c.vk)) << c.id << " " << c.modifiers;
    EXPECT_EQ(GetLastError(), c.error) << c.id << " " << c.modifiers;
    SetLastError(0);
    EXPECT_FALSE(service->RegisterAndUnregister(c.window, c.id, c.modifiers, c.vk)) << c.id << " " << c.modifiers;
    EXPECT_EQ(GetLastError(), c.error) << c.id << " " << c.modifiers;
    EXPECT_EQ(service->RegisterAndUnregisterEach(c.window, c.id, {{c.modifiers, c.vk}}), std::vector<bool>{false})
        << c.id << " " << c.modifiers;
  }
  // All at once: each answer as alone, and nothing is left registered.
  EXPECT_EQ(
      service->RegisterAndUnregisterEach(
          0, 0xC003, {{MOD_CONTROL, VK_A}, {MOD_SHIFT, VK_A}, {0x10, VK_A}, {MOD_ALT, VK_F12}, {MOD_ALT, VK_F12}}),
      (std::vector<bool>{false, true, false, true, true}));
  EXPECT_TRUE(service->RegisterAndUnregisterEach(0, 0xC003, {}).empty());
  // A trial that succeeds leaves the id and the combination free.
  EXPECT_TRUE(service->RegisterAndUnregister(0, 0xC004, MOD_SHIFT, VK_A));
  EXPECT_TRUE(service->Register(0, 0xC004, MOD_SHIFT, VK_A));
  EXPECT_TRUE(service->Unregister(0, 0xC004));

  EXPECT_TRUE(service->Register(7, 0xC001, MOD_ALT, VK_F12));  // same id, other window
  // Frees only window 0's entry; window 7 still holds the same id until the last line.
  EXPECT_TRUE(service->Unregister(0, 0xC001));
  SetLastError(0);
  EXPECT_FALSE(service->Unregister(0, 0xC001));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
  EXPECT_TRUE(service->Register(0, 0xC002, MOD_CONTROL, VK_A));  // free again
  EXPECT_TRUE(service->Unregister(0, 0xC002));
  EXPECT_TRUE(service->Unregister(7, 0xC001));
}

// The name becomes part of the test's name, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, HotKeyRulesTest,
                         testing::Values(Backend{"InMemory", [] { return MakeInMemoryHotKeyService(); }},
                                         Backend{"NoGlobalHotKeys", [] { return MakeNoGlobalHotKeyService(); }}),
                         [](const testing::TestParamInfo<Backend>& info) { return info.param.name; });

TEST(InMemoryHotKeyServiceTest, CombinationsOfOtherProgramsAreRefused) {
  auto service = MakeInMemoryHotKeyService();
  service->HoldByOtherProgram(MOD_CONTROL | MOD_ALT, VK_F12);
  SetLastError(0);
  EXPECT_FALSE(service->Register(0, 1, MOD_ALT | MOD_CONTROL, VK_F12));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
  EXPECT_FALSE(service->IsRegistered(0, 1));
  EXPECT_TRUE(service->Register(0, 1, MOD_CONTROL, VK_F12));  // another modifier set is another combination
  EXPECT_TRUE(service->Unregister(0, 1));
  EXPECT_EQ(service->RegisterAndUnregisterEach(0, 2, {{MOD_CONTROL, VK_F12}, {MOD_CONTROL | MOD_ALT, VK_F12}}),
            (std::vector<bool>{true, false}));

  service->ReleaseByOtherProgram(MOD_CONTROL | MOD_ALT, VK_F12);
  EXPECT_TRUE(service->Register(0, 1, MOD_ALT | MOD_CONTROL, VK_F12));
  // Trials count as calls too: three direct registrations, one of them refused, and two from the
  // list make 5. Only the list's successful entry needed undoing, which with the one direct call
  // makes 2.
  EXPECT_EQ(service->RegisterCalls(), 5u);
  EXPECT_EQ(service->UnregisterCalls(), 2u);
  EXPECT_EQ(service->RegisteredCount(), 1u);
}

TEST(HotKeyServiceTest, WithoutADisplayTheDefaultIsTheNoHotKeysBackend) {
  const char* saved = std::getenv("DISPLAY");
  // Copied because the pointer from getenv may not survive the change to the environment.
  const std::string display = saved ? saved : "";
  ::unsetenv("DISPLAY");
  EXPECT_EQ(MakeX11HotKeyService(nullptr), nullptr);
  EXPECT_EQ(MakeDefaultHotKeyService()->Description(), "no global hot keys (no display)");
  // Put back for the tests that follow; the checks above are EXPECTs, so a failed one does not
  // skip this.
  if (saved) ::setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(MakeX11HotKeyService(":12345"), nullptr);  // nothing listens there
}

}  // namespace
}  // namespace quarn::platform::hotkey
