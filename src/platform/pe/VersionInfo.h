#pragma once
// Walking a VS_VERSIONINFO block held in memory, as VerQueryValue does. Every node is checked against the
// node that holds it, so a block whose lengths lie answers "not found" instead of reading past its end.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace quarn::platform::pe {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// Finds the sub-block that `subBlock` names: "\" (or "") the fixed record, "\VarFileInfo\Translation" the
// translation array, "\StringFileInfo\040904E4\CompanyName" a text. Names are compared without regard to
// case; empty names between separators are skipped. On success `buffer` points at the value inside `block`
// and `length` is the value's length: in UTF-16 characters for texts (the stored count, which includes the
// terminating null when the writer counted it, cut to what fits in the node), in bytes otherwise. Texts are
// the values of type 1 and everything below "\StringFileInfo", whatever type the node claims, so that a
// caller reading `length` characters never leaves the node. The root is only found when it holds a fixed
// record with the right signature. The walk reads inside the first `block.size()` bytes and inside the
// length the root gives; on failure `buffer` and `length` are left unchanged.
bool QueryValue(std::span<const std::uint8_t> block, std::string_view subBlock, const void*& buffer,
                std::uint32_t& length);

// The same over a block that GetFileVersionInfo filled: its first word (the root's length) bounds the walk.
bool VerQueryValue(const void* block, std::string_view subBlock, const void*& buffer, std::uint32_t& length);

// Convenience readers over QueryValue.
std::optional<tagVS_FIXEDFILEINFO> QueryFixedFileInfo(std::span<const std::uint8_t> block);
// The translation entries: language identifier in the low word, code page in the high word.
std::vector<std::uint32_t> QueryTranslations(std::span<const std::uint8_t> block);
// A text in UTF-8, up to its terminating null; nullopt when the sub-block is not there.
std::optional<std::string> QueryString(std::span<const std::uint8_t> block, std::string_view subBlock);

}  // namespace quarn::platform::pe
