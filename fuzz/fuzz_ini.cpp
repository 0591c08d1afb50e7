// Loads arbitrary bytes as an INI file and checks every key against a plain, slow reading of the same rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ini/IniFile.h"
#include "platform/text/Text.h"

namespace {

using quarn::platform::ini::DecodeIniText;
using quarn::platform::ini::IniFile;
namespace text = quarn::platform::text;

struct Reference {
  std::set<std::string> sections;
  // (folded section, folded key) -> value, first occurrence kept; plus the names as written, for the lookups.
  // A section whose name repeats an earlier one is skipped whole, so the first occurrence answers for it.
  std::map<std::pair<std::string, std::string>, std::string> keys;
  std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> written;
};

Reference ReadPlainly(std::string_view s) {
  Reference ref;
  bool inSection = false;
  std::string section, sectionAsWritten;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i;
    while (j < s.size() && s[j] != '\r' && s[j] != '\n') ++j;
    const std::string_view line = text::Trim(s.substr(i, j - i));
    if (j == s.size()) {
      i = j;
    } else if (s[j] == '\r' && j + 1 < s.size() && s[j + 1] == '\n') {
      i = j + 2;
    } else {
      i = j + 1;
    }
    if (line.empty() || line[0] == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sectionAsWritten = std::string(text::Trim(line.substr(1, line.size() - 2)));
      section = text::FoldCase(sectionAsWritten);
      inSection = ref.sections.insert(section).second;
      continue;
    }
    if (!inSection) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string name(text::Trim(line.substr(0, eq)));
    const auto key = std::make_pair(section, text::FoldCase(name));
    if (ref.keys.emplace(key, std::string(text::Trim(line.substr(eq + 1)))).second) {
      ref.written.emplace(key, std::make_pair(sectionAsWritten, name));
    }
  }
  return ref;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const IniFile ini = IniFile::FromBytes(bytes);
  const std::string decoded = DecodeIniText(bytes);
  if (!text::IsValidUtf8(decoded)) std::abort();

  const Reference ref = ReadPlainly(decoded);
  if (ini.SectionCount() != ref.sections.size() || ini.KeyCount() != ref.keys.size()) std::abort();
  for (const auto& [key, value] : ref.keys) {
    const auto& [section, name] = ref.written.at(key);
    const auto found = ini.Find(section, name);
    if (!found || *found != value) std::abort();
    // Other letter case finds the same key.
    const auto upper = ini.Find(text::FoldCase(section), text::AsciiLower(name));
    if (!upper || *upper != value) std::abort();
  }
  (void)ini.ReadString("", "", "default");
  return 0;
}
