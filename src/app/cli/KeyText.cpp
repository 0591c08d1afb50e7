/*
 * Turns key texts from the command line into shortcut values, in which the low byte is the key and
 * the higher bits are modifiers. The filter parser tries modifiers alone first and hands anything
 * else to the single-key parser; the chord parser works on its own and may split the text in two.
 * Unusable text ends in a CliError with exit code 2.
 */
#include "app/cli/KeyText.h"

#include <vector>

#include "app/cli/CliContext.h"
#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"

namespace quarn::app {
namespace {

// Modifier names alone, separated by "+" (a trailing "+" allowed); nullopt when another word is among them.
std::optional<platform::TShortCut> ModifiersOnly(std::string_view text) {
  platform::TShortCut bits = 0;
  bool any = false;
  while (!text.empty()) {
    const std::size_t plus = text.find('+');
    const std::string_view word = platform::text::Trim(text.substr(0, plus));
    // Without a "+" the rest becomes empty and ends the loop. "Ctrl+" also stops after one word,
    // while "Ctrl++" leaves "+", whose empty word gives nullopt.
    text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    if (platform::text::SameTextAscii(word, "Shift")) {
      bits |= platform::keys::scShift;
    } else if (platform::text::SameTextAscii(word, "Ctrl") || platform::text::SameTextAscii(word, "Control") ||
               word == "^") {
      bits |= platform::keys::scCtrl;
    } else if (platform::text::SameTextAscii(word, "Alt")) {
      bits |= platform::keys::scAlt;
    } else {
      return std::nullopt;
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return bits;
}

}  // namespace

platform::TShortCut ParseKeyText(std::string_view text, std::string_view what) {
  const platform::TShortCut value = platform::keys::TextToShortCut(platform::text::Trim(text));
  // A value with modifier bits but a zero low byte names no key, so it is refused too.
  if (value == 0 || (value & 0xFF) == 0) {
    throw CliError(std::string(what) + ": '" + std::string(text) + "' is not a key combination (e.g. Ctrl+Shift+K, F5)",
                   2);
  }
  return value;
}

KeyChord ParseChordText(std::string_view text, std::string_view what) {
  const std::string_view trimmed = platform::text::Trim(text);
  const auto keyOf = [](std::string_view part) {
    const platform::TShortCut value = platform::keys::TextToShortCut(platform::text::Trim(part));
    return (value & 0xFF) == 0 ? platform::TShortCut{0} : value;
  };
  // The whole text goes first so that a comma or space belonging to a single combination is not
  // taken for a separator.
  if (const platform::TShortCut whole = keyOf(trimmed)) return {whole, 0};
  // The first separator after which both halves are combinations: "Ctrl+,,B" splits after "Ctrl+,".
  for (std::size_t at = 1; at + 1 < trimmed.size(); ++at) {
    if (trimmed[at] != ',' && trimmed[at] != ' ') continue;
    const platform::TShortCut first = keyOf(trimmed.substr(0, at));
    const platform::TShortCut second = first ? keyOf(trimmed.substr(at + 1)) : 0;
    if (second) return {first, second};
  }
  throw CliError(std::string(what) + ": '" + std::string(text) +
                     "' is not a key combination or a two-key command (e.g. Ctrl+Shift+K, F5, Ctrl+K,B)",
                 2);
}

platform::TShortCut ParseKeyFilterText(std::string_view text, std::string_view option) {
  const std::string_view trimmed = platform::text::Trim(text);
  if (trimmed.empty()) return 0;
  // This must come before ParseKeyText, which rejects modifiers without a key.
  if (const auto modifiers = ModifiersOnly(trimmed)) return *modifiers;
  return ParseKeyText(trimmed, option);
}

}  // namespace quarn::app
