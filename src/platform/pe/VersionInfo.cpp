#include "platform/pe/VersionInfo.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Text.h"

namespace quarn::platform::pe {
namespace {

constexpr std::size_t kNodeHeader = 6;  // wLength, wValueLength, wType
constexpr std::uint16_t kTypeText = 1;

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// One node, as offsets into the block; [begin, end) lies inside the node that holds it.
struct Node {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t keyBegin = 0;
  std::size_t keyChars = 0;
  std::size_t value = 0;  // where the value starts; at most `end`
  std::size_t valueRoom = 0;  // bytes from `value` to `end`
  std::uint16_t valueLength = 0;
  std::uint16_t type = 0;
  std::size_t children = 0;  // where the first child may start; `end` when there is none
};

std::optional<Node> ParseNode(std::span<const std::uint8_t> block, std::size_t begin, std::size_t limit) {
  if (limit > block.size() || begin > limit || limit - begin < kNodeHeader) return std::nullopt;
  const std::uint8_t* p = block.data() + begin;
  Node node;
  node.begin = begin;
  const std::size_t length = ReadU16(p);
  if (length < kNodeHeader || length > limit - begin) return std::nullopt;
  node.end = begin + length;
  node.valueLength = ReadU16(p + 2);
  node.type = ReadU16(p + 4);
  node.keyBegin = begin + kNodeHeader;
  std::size_t at = node.keyBegin;
  for (;;) {
    if (node.end - at < 2) return std::nullopt;  // no terminating null inside the node
    if (ReadU16(block.data() + at) == 0) break;
    at += 2;
  }
  node.keyChars = (at - node.keyBegin) / 2;
  node.value = std::min(Align4(at + 2), node.end);
  node.valueRoom = node.end - node.value;
  const std::size_t valueBytes = node.type == kTypeText ? std::size_t{node.valueLength} * 2 : node.valueLength;
  node.children = valueBytes <= node.valueRoom ? std::min(Align4(node.value + valueBytes), node.end) : node.end;
  return node;
}

char AsciiFold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool KeyEquals(std::span<const std::uint8_t> block, const Node& node, std::string_view name) {
  // ASCII on both sides, as the keys of every version resource are: compared in place, nothing copied.
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // While the key is ASCII, a character that differs (or one too many) decides: whatever follows folds to at
    // least one character of its own. Most keys differ at their first.
    bool ascii = true;
    for (std::size_t i = 0; i < node.keyChars; ++i) {
      const std::uint16_t unit = ReadU16(block.data() + node.keyBegin + 2 * i);
      if (unit >= 0x80) {
        ascii = false;
        break;
      }
      if (i >= name.size() || AsciiFold(static_cast<char>(unit)) != AsciiFold(name[i])) return false;
    }
    if (ascii) return node.keyChars == name.size();
  }
  std::u16string key(node.keyChars, u'\0');
  bool ascii = true;
  for (std::size_t i = 0; i < node.keyChars; ++i) {
    key[i] = static_cast<char16_t>(ReadU16(block.data() + node.keyBegin + 2 * i));
    if (key[i] >= 0x80) ascii = false;
  }
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
  if (!ascii) return text::SameText(text::Utf16ToUtf8(key), name);
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (AsciiFold(static_cast<char>(key[i])) != AsciiFold(name[i])) return false;
  return true;
}

std::optional<Node> FindChild(std::span<const std::uint8_t> block, const Node& parent, std::string_view name) {
  std::size_t at = parent.children;
  while (at < parent.end && parent.end - at >= kNodeHeader) {
    const auto child = ParseNode(block, at, parent.end);
    if (!child) return std::nullopt;  // a damaged child hides the rest: its length cannot be trusted
    if (KeyEquals(block, *child, name)) return child;
    at = Align4(child->end);
  }
  return std::nullopt;
}

struct Found {
  const std::uint8_t* value = nullptr;
  std::uint32_t length = 0;  // characters when `text`, bytes otherwise
  bool text = false;
};

std::optional<Found> Find(std::span<const std::uint8_t> block, std::string_view subBlock) {
  if (block.data() == nullptr) return std::nullopt;
  auto node = ParseNode(block, 0, block.size());
  if (!node) return std::nullopt;
  bool underStrings = false;
  int depth = 0;
  std::size_t pos = 0;
  while (pos <= subBlock.size()) {
    std::size_t next = subBlock.find('\\', pos);
    if (next == std::string_view::npos) next = subBlock.size();
    const std::string_view name = subBlock.substr(pos, next - pos);
    pos = next + 1;
    if (name.empty()) continue;
    node = FindChild(block, *node, name);
    if (!node) return std::nullopt;
    if (depth == 0) underStrings = KeyEquals(block, *node, "StringFileInfo");
    ++depth;
  }
  Found found;
  found.value = block.data() + node->value;
  if (depth == 0) {
    if (node->valueLength < sizeof(tagVS_FIXEDFILEINFO) || node->valueRoom < sizeof(tagVS_FIXEDFILEINFO))
      return std::nullopt;
    std::uint32_t signature = 0;
    for (int i = 3; i >= 0; --i) signature = (signature << 8) | found.value[i];
    if (signature != kFixedFileInfoSignature) return std::nullopt;
    found.length = sizeof(tagVS_FIXEDFILEINFO);
    return found;
  }
  found.text = node->type == kTypeText || underStrings;
  const std::size_t room = found.text ? node->valueRoom / 2 : node->valueRoom;
  found.length = static_cast<std::uint32_t>(std::min<std::size_t>(node->valueLength, room));
  return found;
}

}  // namespace

bool QueryValue(std::span<const std::uint8_t> block, std::string_view subBlock, const void*& buffer,
                std::uint32_t& length) {
  const auto found = Find(block, subBlock);
  if (!found) return false;
  buffer = found->value;
  length = found->length;
  return true;
}

bool VerQueryValue(const void* block, std::string_view subBlock, const void*& buffer, std::uint32_t& length) {
  if (block == nullptr) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  return QueryValue(std::span(bytes, ReadU16(bytes)), subBlock, buffer, length);
}

std::optional<tagVS_FIXEDFILEINFO> QueryFixedFileInfo(std::span<const std::uint8_t> block) {
  const void* value = nullptr;
  std::uint32_t length = 0;
  if (!QueryValue(block, "\\", value, length)) return std::nullopt;
  const auto* p = static_cast<const std::uint8_t*>(value);
  std::uint32_t fields[13];
  for (int i = 0; i < 13; ++i)
    fields[i] = static_cast<std::uint32_t>(p[4 * i]) | (static_cast<std::uint32_t>(p[4 * i + 1]) << 8) |
                (static_cast<std::uint32_t>(p[4 * i + 2]) << 16) | (static_cast<std::uint32_t>(p[4 * i + 3]) << 24);
  tagVS_FIXEDFILEINFO info;
  std::memcpy(&info, fields, sizeof info);
  return info;
}

std::vector<std::uint32_t> QueryTranslations(std::span<const std::uint8_t> block) {
  const void* value = nullptr;
  std::uint32_t length = 0;
  std::vector<std::uint32_t> result;
  if (!QueryValue(block, "\\VarFileInfo\\Translation", value, length)) return result;
  const auto* p = static_cast<const std::uint8_t*>(value);
  for (std::uint32_t i = 0; i + 4 <= length; i += 4)
    result.push_back(static_cast<std::uint32_t>(ReadU16(p + i)) |
                     (static_cast<std::uint32_t>(ReadU16(p + i + 2)) << 16));
  return result;
}

std::optional<std::string> QueryString(std::span<const std::uint8_t> block, std::string_view subBlock) {
  const auto found = Find(block, subBlock);
  if (!found) return std::nullopt;
  // A binary value read as text: its length counts bytes, so it holds half as many characters.
  const std::uint32_t characters = found->text ? found->length : found->length / 2;
  std::u16string text;
  for (std::uint32_t i = 0; i < characters; ++i) {
    const char16_t c = static_cast<char16_t>(ReadU16(found->value + 2 * std::size_t{i}));
    if (c == 0) break;
    text.push_back(c);
  }
  return text::Utf16ToUtf8(text);
}

}  // namespace quarn::platform::pe
