#pragma once
// A bound on the attributes of one element, checked before the parser works on a tag: the parser's duplicate
// check and its list of attributes both cost the square of their number (100,000 attributes on one element
// take many seconds). Each attribute needs an "=" outside quotes between the "<" of its tag and the tag's end
// (or the next "<", where the parser gives the tag up), so counting those never counts fewer attributes than
// the parser would see. Nothing is skipped on the way (every "<" starts afresh, so no reading of a comment or a
// literal can hide a tag); only what follows "<!" or "<?" up to the next "<" is not counted. CDATA text is
// counted as if it were markup, which can only refuse a document that no add-on writes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::platform::xml {

// Real files have a handful; this leaves room for any of them and keeps the parser's cost per tag small.
inline constexpr std::size_t kMaxAttributesPerElement = 256;

// Why the document is refused, with its line ("line 7: a start tag has more than 256 attributes"), or nullopt
// when every start tag is within `limit`. The bytes are read in the layout the parser detects (8-bit, UTF-16,
// UCS-4); a declared encoding in which the markup characters are not the ASCII ones is refused too, since the
// count could not be trusted.
std::optional<std::string> CheckAttributeCounts(std::string_view bytes, std::size_t limit);

// The same for text already in UTF-8, such as the replacement text of an entity.
std::optional<std::string> CheckAttributeCountsUtf8(std::string_view text, std::size_t limit);

}  // namespace quarn::platform::xml
