#pragma once
// The IDE host profile: a JSON file describing what only the running IDE knows (its main menu, keyboard
// bindings with their handler addresses, packages and loaded modules). The format is in docs/host-profile.md.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Environment.h"
#include "platform/WinTypes.h"
#include "platform/ide/IdeHost.h"

namespace quarn::platform::ide {

// A profile that cannot be read or does not describe a host. The message is one line naming the file and,
// where there is one, the field: "host.json: menu[2].items[0].shortcut: expected a key text or a number".
class HostProfileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct HostProfile {
  std::shared_ptr<IdeHost> host;  // for Environment::ide
  std::vector<ModuleEntry> modules;  // for Environment::modules
};

// When a profile's keyboards, often more than half of it, are read and checked.
enum class KeyBindingsRead {
  AtOnce,  // with the rest of the profile
  // When the keyboard services are first asked (which raises what reading them at once would have raised), for a
  // run that may never ask them. Still at once where they cannot be set apart from the rest safely, or where
  // their service is switched off, since nothing would ask for them.
  WhenAsked,
};

// Reads and checks the profile at APath (a path on this machine); raises HostProfileError.
HostProfile LoadHostProfile(const std::string& APath, KeyBindingsRead AWhen = KeyBindingsRead::AtOnce);
// The same for a profile already in memory; AName stands for the file in messages.
HostProfile ParseHostProfile(std::string_view AText, const std::string& AName,
                             KeyBindingsRead AWhen = KeyBindingsRead::AtOnce);

// The key texts a profile may use: modifiers Shift, Ctrl and Alt in any order, each followed by "+", then
// one key: A-Z, 0-9, F1-F24, BkSp, Tab, Enter, Esc, Space, PgUp, PgDn, End, Home, Left, Up, Right, Down,
// Ins, Del, or one of ; = , - . / ` [ \ ] ' (US keyboard). Letter case does not matter; the empty text is
// 0. Nothing for anything else.
std::optional<TShortCut> ParseProfileShortCut(std::string_view AText);

}  // namespace quarn::platform::ide
