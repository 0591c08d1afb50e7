#pragma once
// Key texts given on the command line.
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace quarn::app {

// A combination ("Ctrl+Shift+K"), a key alone ("F5"), or modifiers alone ("Ctrl", "Ctrl+Shift", "Ctrl+") as the
// view's hot-key edits give them. "" gives 0 (no filter). Raises CliError (exit code 2) naming `option` for a
// text that is none of these.
platform::TShortCut ParseKeyFilterText(std::string_view text, std::string_view option);

// A combination with a key; raises CliError (exit code 2) when the text names none.
platform::TShortCut ParseKeyText(std::string_view text, std::string_view what);

// One combination, or two typed one after the other (a two-key command: "Ctrl+K,B", "Ctrl+K B", "Ctrl+K, Ctrl+B");
// `secondary` is 0 for one. A text that is one combination ("Ctrl+,") is never read as two. Raises CliError
// (exit code 2) when the text is neither.
struct KeyChord {
  platform::TShortCut primary = 0;
  platform::TShortCut secondary = 0;
};
KeyChord ParseChordText(std::string_view text, std::string_view what);

}  // namespace quarn::app
