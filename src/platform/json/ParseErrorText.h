#pragma once
// The JSON library's message for a text it could not parse, as our one-line errors quote it.
#include <nlohmann/json.hpp>

#include <string>

namespace quarn::platform::json {

// Its line, column and reason without the library's "[json.exception...] " tag. The library quotes the bytes it
// stopped at; those of a file that is not UTF-8 are spelled \xFF, so that no raw byte reaches a terminal.
std::string ParseErrorText(const nlohmann::json::exception& error);

}  // namespace quarn::platform::json
