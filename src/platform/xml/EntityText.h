#pragma once
// The text internal entities stand for. The parser keeps each entity's replacement as a small libxml2 node list
// of its own (made at the first reference); the document's tree keeps only references, expanded when a value is
// asked for, with a bound on nesting and sizes measured before anything is expanded.
#include <libxml/entities.h>
#include <libxml/tree.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quarn::platform::xml {

// The entity a reference by that name stands for when it may be expanded: an internal one (or a predefined one).
const xmlEntity* ExpandableEntity(const xmlDoc* doc, const char* name);

// Appends the text a reference to `ent` stands for (nothing for no entity).
void AppendEntityText(const xmlEntity* ent, std::string& out);

// Expanded lengths of entities, saturating just above `limit`; each entity is measured once.
class EntitySizes {
public:
  explicit EntitySizes(std::size_t limit) : limit_(limit) {}
  std::size_t Of(const xmlEntity* ent) { return ent == nullptr ? 0 : EntitySize(ent, 1); }

private:
  std::size_t TextSize(const xmlNode* list, int depth);
  std::size_t EntitySize(const xmlEntity* ent, int depth);
  std::size_t limit_;
  std::unordered_map<const xmlEntity*, std::size_t> sizes_;
};

// An attribute value as the parser hands it over: its own characters, "&#38;" for an ampersand, and "&name;"
// for a reference to an entity.
bool HasEntityReference(std::string_view raw);
void AppendAttributeValue(const xmlDoc* doc, std::string_view raw, std::string& out);
// Its expanded length, saturating just above the sizes' limit.
std::size_t AttributeValueSize(const xmlDoc* doc, std::string_view raw, EntitySizes& sizes);

}  // namespace quarn::platform::xml
