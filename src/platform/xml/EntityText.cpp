/*
 * Expands entity references into plain text, or measures that text without building it. Entity
 * replacements are walked as libxml2 node lists, raw attribute values as strings. Appending and
 * measuring an attribute value share WalkAttributeValue, so both see the same pieces. Only
 * internal general and predefined entities are expanded.
 */
#include "platform/xml/EntityText.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/Text.h"

namespace quarn::platform::xml {
namespace {

// Ends the recursion when an entity refers to itself, directly or through others. Appending drops
// what lies deeper; measuring reports it as over the limit.
constexpr int kMaxEntityDepth = 40;

std::string_view Content(const xmlNode* n) {
  return n->content != nullptr ? std::string_view(reinterpret_cast<const char*>(n->content)) : std::string_view();
}

// The entity an entity-reference node of an entity's replacement stands for, when it may be expanded.
const xmlEntity* InternalEntity(const xmlNode* ref) {
  // libxml2 links the entity's declaration as the child of a reference node; the lookup by name
  // serves nodes without that link.
  const xmlEntity* ent = nullptr;
  if (ref->children != nullptr && ref->children->type == XML_ENTITY_DECL) {
    ent = reinterpret_cast<const xmlEntity*>(ref->children);
  } else if (ref->doc != nullptr) {
    ent = xmlGetDocEntity(ref->doc, ref->name);
  }
  if (ent == nullptr) return nullptr;
  // External and unparsed entities end here as null, so they add no text.
  if (ent->etype != XML_INTERNAL_GENERAL_ENTITY && ent->etype != XML_INTERNAL_PREDEFINED_ENTITY) return nullptr;
  return ent;
}

void AppendText(const xmlNode* list, std::string& out, int depth);

void AppendReference(const xmlEntity* ent, std::string& out, int depth) {
  if (ent == nullptr || depth >= kMaxEntityDepth) return;
  // A parsed replacement list comes first; a predefined entity without one has its character in
  // content.
  if (ent->children != nullptr) {
    AppendText(ent->children, out, depth + 1);
  } else if (ent->etype == XML_INTERNAL_PREDEFINED_ENTITY && ent->content != nullptr) {
    out += reinterpret_cast<const char*>(ent->content);
  }
}

void AppendText(const xmlNode* list, std::string& out, int depth) {
  for (const xmlNode* n = list; n != nullptr; n = n->next) {
    switch (n->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE: out += Content(n); break;
      // Only the text inside an element counts, its tags do not. The depth stays the same because
      // it counts nested entities, not elements.
      case XML_ELEMENT_NODE: AppendText(n->children, out, depth); break;
      case XML_ENTITY_REF_NODE: AppendReference(InternalEntity(n), out, depth); break;
      default: break;
    }
  }
}

// Walks a raw attribute value: `text` for its own characters and decoded character references, `entity` for
// each "&name;". A reference the parser would not have written ends the walk.
template <typename Text, typename Entity>
void WalkAttributeValue(std::string_view raw, Text&& text, Entity&& entity) {
  std::string scratch;
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      text(raw.substr(i));
      return;
    }
    if (amp > i) text(raw.substr(i, amp - i));
    const std::size_t semi = raw.find(';', amp);
    if (semi == std::string_view::npos) return;
    const std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
    if (!ref.empty() && ref[0] == '#') {
      const bool hex = ref.size() > 1 && ref[1] == 'x';
      std::uint32_t value = 0;
      for (char c : ref.substr(hex ? 2 : 1)) {
        const int digit = (c >= '0' && c <= '9')          ? c - '0'
                          : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                          : -1;
        // Testing before the multiplication keeps the value within 32 bits: at most 0x10FFFF * 16
        // + 15. For "&#x41;" it goes 4, then 4 * 16 + 1 = 65, an "A". Zero marks a bad reference,
        // which adds nothing.
        if (digit < 0 || value > 0x10FFFF) {
          value = 0;
          break;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      }
      if (value != 0 && value <= 0x10FFFF) {
        scratch.clear();
        text::AppendUtf8(scratch, value);
        // The view points into scratch, which the next character reference overwrites, so the
        // callback must use it at once.
        text(std::string_view(scratch));
      }
    } else if (!ref.empty()) {
      entity(std::string(ref));
    }
    i = semi + 1;
  }
}

}  // namespace

const xmlEntity* ExpandableEntity(const xmlDoc* doc, const char* name) {
  if (doc == nullptr || name == nullptr) return nullptr;
  const xmlEntity* ent = xmlGetDocEntity(doc, reinterpret_cast<const xmlChar*>(name));
  if (ent == nullptr) return nullptr;
  if (ent->etype != XML_INTERNAL_GENERAL_ENTITY && ent->etype != XML_INTERNAL_PREDEFINED_ENTITY) return nullptr;
  return ent;
}

void AppendEntityText(const xmlEntity* ent, std::string& out) { AppendReference(ent, out, 0); }

std::size_t EntitySizes::TextSize(const xmlNode* list, int depth) {
  // One past the limit stands for any size that is too large.
  if (depth > kMaxEntityDepth) return limit_ + 1;
  std::size_t total = 0;
  // Stopping once the total passes the limit spares walking the rest of a huge expansion.
  for (const xmlNode* n = list; n != nullptr && total <= limit_; n = n->next) {
    switch (n->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE: total += Content(n).size(); break;
      case XML_ELEMENT_NODE: total += TextSize(n->children, depth); break;
      case XML_ENTITY_REF_NODE:
        if (const xmlEntity* ent = InternalEntity(n)) total += EntitySize(ent, depth + 1);
        break;
      default: break;
    }
  }
  return std::min(total, limit_ + 1);
}

std::size_t EntitySizes::EntitySize(const xmlEntity* ent, int depth) {
  // A predefined entity stands for a single ASCII character, so one byte.
  if (ent->children == nullptr) return ent->etype == XML_INTERNAL_PREDEFINED_ENTITY ? 1 : 0;
  const auto found = sizes_.find(ent);
  if (found != sizes_.end()) return found->second;
  const std::size_t size = TextSize(ent->children, depth);
  // Each entity is stored only after its replacement is measured, so one that contains itself is
  // not found here meanwhile and runs into the depth limit. Later references reuse the size
  // instead of walking the replacement again, which matters when entities nest and multiply.
  sizes_.emplace(ent, size);
  return size;
}

// Character references do not count: "&#38;" gives false, "&amp;" true, and so does a bare "&"
// with any other character after it.
bool HasEntityReference(std::string_view raw) {
  for (std::size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', at + 1)) {
    if (at + 1 < raw.size() && raw[at + 1] != '#') return true;
  }
  return false;
}

// A name that is undeclared or may not be expanded yields a null entity, which appends nothing.
void AppendAttributeValue(const xmlDoc* doc, std::string_view raw, std::string& out) {
  WalkAttributeValue(
      raw, [&](std::string_view text) { out += text; },
      [&](const std::string& name) { AppendEntityText(ExpandableEntity(doc, name.c_str()), out); });
}

// Counts UTF-8 bytes, with character references already decoded: "a&#233;" gives 1 + 2 = 3. Unlike
// TextSize, this sum is not cut off at the limit.
std::size_t AttributeValueSize(const xmlDoc* doc, std::string_view raw, EntitySizes& sizes) {
  std::size_t total = 0;
  WalkAttributeValue(
      raw, [&](std::string_view text) { total += text.size(); },
      [&](const std::string& name) { total += sizes.Of(ExpandableEntity(doc, name.c_str())); });
  return total;
}

}  // namespace quarn::platform::xml
