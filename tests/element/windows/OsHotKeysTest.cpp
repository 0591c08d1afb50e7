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

// After the project's headers: <windows.h> defines many of their names as macros.
#include <windows.h>

namespace quarn::shortcut {
namespace {

constexpr UINT kCtrlAlt = 0x0002 | 0x0001;  // MOD_CONTROL | MOD_ALT
constexpr UINT kF11 = 0x7A, kF12 = 0x7B;

// A second process holding a combination until it is destroyed.
class Holder {
public:
  Holder(UINT modifiers, UINT vk) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childOut = nullptr, childIn = nullptr;
    if (!::CreatePipe(&out_, &childOut, &inherit, 0) || !::CreatePipe(&childIn, &in_, &inherit, 0)) return;
    ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::string command = "\"" VINDRA_HOLD_HOTKEY_PATH "\" " + std::to_string(modifiers) + " " + std::to_string(vk);
    started_ = ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                &process_) != 0;
    ::CloseHandle(childOut);
    ::CloseHandle(childIn);
    if (!started_) return;
    char buffer[64] = {};
    DWORD n = 0;
    ::ReadFile(out_, buffer, sizeof buffer - 1, &n, nullptr);
    answer_.assign(buffer, n);
  }
  ~Holder() {
    ::CloseHandle(in_);  // its standard input ends: it lets go and exits
    if (started_) {
      ::WaitForSingleObject(process_.hProcess, 10000);
      ::CloseHandle(process_.hProcess);
      ::CloseHandle(process_.hThread);
    }
    ::CloseHandle(out_);
  }
  // "held\n" once the other process holds the combination.
  const std::string& Answer() const { return answer_; }

private:
  HANDLE out_ = nullptr, in_ = nullptr;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  std::string answer_;
};

TEST(OsHotKeysTest, AnotherProcesssHotKeyIsReportedAndNothingStaysRegistered) {
  Holder holder(kCtrlAlt, kF12);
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
  Holder other(kCtrlAlt, kF11);
  EXPECT_EQ(other.Answer(), "held\n");
}

}  // namespace
}  // namespace quarn::shortcut
