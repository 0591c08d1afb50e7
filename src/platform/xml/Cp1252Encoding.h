#pragma once
// Windows-1252 for libxml2 where it has no converter of its own: a build without iconv (Windows) reads only
// UTF-8, UTF-16 and ISO-8859-x, and the add-ons' files declare encoding="windows-1252".

namespace quarn::platform::xml {

// Registers the converter under "windows-1252" (and "cp1252") unless libxml2 already has one. Call after
// xmlInitParser, once, while no parse runs.
void RegisterCp1252WhenMissing();

}  // namespace quarn::platform::xml
