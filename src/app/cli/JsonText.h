#pragma once
// JSON text for values whose strings may hold bytes that are not UTF-8, as file names on Linux may. Such a
// byte is written as the escape \udcXX (XX its value: the surrogate-escape convention), which no valid UTF-8
// text produces, so a reader recovers the exact name; everything else is written as nlohmann::json dumps it.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quarn::app {

// The bytes as one JSON string literal, quotes included.
std::string JsonStringLiteral(std::string_view bytes);
// value.dump(indent), with the strings' stray bytes escaped as above instead of raising.
std::string JsonText(const nlohmann::json& value, int indent = -1);

}  // namespace quarn::app
