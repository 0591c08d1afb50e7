#pragma once
// The keyboard map as one self-contained HTML page: an inline SVG keyboard per layer with a switch between the
// layers that needs no script (CSS :target), all eight one below the other when printed, each key's owners as
// its tooltip and in a table below its drawing, and a header naming the environment. The file is written as
// the matrix export writes its files: to a temporary file beside the target, renamed over it at the end.
#include <string>
#include <string_view>

#include "repository/IToolsApi.h"
#include "view/KeyboardLayout.h"
#include "view/KeyboardMap.h"

namespace quarn::shortcut::view {

// What the page's header says about where the map comes from.
struct KeyboardMapEnvironment {
  std::string ide;  // "BDS 20 (package version 26)"
  std::string baseKey;  // "HKEY_CURRENT_USER\Software\Embarcadero\BDS\20.0"; "none" without IDE services
  std::string keymap;  // the active editor keymap's element name; "none" when no keymap is usable
  std::string date;  // "2026-12-22"
};

// Today's date, local time, as YYYY-MM-DD.
std::string TodaysDate();

// The environment of the IDE services (null: none) and the keymap among the analysis' sources.
KeyboardMapEnvironment KeyboardMapEnvironmentOf(repository::IToolsApiRepository* toolsApi,
                                                const ClashAnalysis& analysis, std::string date);

// The page, its lines ended by CR LF. ASCII only: every other character is a character reference.
std::string KeyboardMapPage(const KeyboardMap& map, KeyboardLayout layout, const KeyboardMapEnvironment& environment);

// Writes the page to the file. False when the file cannot be created (exports::TExportFile::LastError says
// why); raises std::system_error when writing or the rename fails. Either way nothing is left under the name
// but what was there before.
bool WriteKeyboardMapPage(const std::string& fileName, std::string_view page);

}  // namespace quarn::shortcut::view
