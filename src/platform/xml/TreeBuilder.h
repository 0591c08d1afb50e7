#pragma once
// Fills a CompactTree from libxml2's SAX2 callbacks, with the node model the document presents: text coalesced
// as libxml2's own tree coalesces it, runs of white space only left out, comments, processing instructions,
// CDATA sections and entity references kept, namespace declarations listed before the attributes, and the
// attributes a document type only defaults left out. The replacement text of an entity is parsed by libxml2 into
// its own small tree (its callbacks then come from another parser context, and go to libxml2's tree builder).
// No exception crosses the parser: the first one ends the parse and is kept for the caller.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/xml/CompactTree.h"
#include "platform/xml/EntityText.h"

namespace quarn::platform::xml {

class TreeBuilder {
public:
  TreeBuilder(CompactTree& tree, const std::string& fileName, bool hasDeclaration);
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  // Takes over the callbacks that build the tree; the builder serves `ctxt` on this thread until Detach().
  void Attach(xmlParserCtxtPtr ctxt);
  void Detach();
  // After a whole parse: the document node's children.
  void Finish();
  // What ended the parse from inside the builder (a limit, or memory), or nothing.
  const std::exception_ptr& Failure() const { return failure_; }

private:
  struct Open {
    std::uint32_t firstChild;  // in pending_
    int line;
    std::size_t textSize;  // expanded, below it, saturating just above the limit
    bool hasEntityReference;
  };
  struct NameKey {
    const void* prefix;
    const void* local;
    bool operator==(const NameKey& o) const { return prefix == o.prefix && local == o.local; }
  };
  struct NameKeyHash {
    std::size_t operator()(const NameKey& k) const {
      return std::hash<const void*>()(k.prefix) * 31 + std::hash<const void*>()(k.local);
    }
  };

  static TreeBuilder* For(void* ctx);
  template <typename Step>
  void Guarded(Step&& step);

  static void StartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                           int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                           const xmlChar** attributes);
  static void EndElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri);
  static void Characters(void* ctx, const xmlChar* text, int length);
  static void CDataBlock(void* ctx, const xmlChar* text, int length);
  static void Comment(void* ctx, const xmlChar* text);
  static void ProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data);
  static void Reference(void* ctx, const xmlChar* name);
  static void InternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId);

  void OnStartElement(const xmlChar* localname, const xmlChar* prefix, int namespaceCount, const xmlChar** namespaces,
                      int attributeCount, const xmlChar** attributes);
  void OnEndElement();
  void OnText(SlotKind kind, const xmlChar* text, int length);
  void CloseRun();
  void Push(const Slot& slot);
  // Element and attribute names, which come from the parser's dictionary.
  std::uint32_t Name(const xmlChar* prefix, const xmlChar* local);
  std::uint32_t NamespaceName(const xmlChar* prefix);
  std::uint32_t Intern(NameKey key, const std::string& text);
  // For names that may not come from the parser's dictionary (an entity's, a target's).
  std::uint32_t TextName(const std::string& text);
  [[noreturn]] void Refuse(int line, const std::string& problem) const;
  int Line() const;

  CompactTree& tree_;
  const std::string& fileName_;
  xmlParserCtxtPtr ctxt_ = nullptr;
  PagedArray<Slot> pending_;  // the children of the open elements, each element's after its own slot
  std::vector<Open> open_;  // the document, then each open element
  std::unordered_map<NameKey, std::uint32_t, NameKeyHash> nameNumbers_;
  std::unordered_map<std::string, std::uint32_t> namesByText_;
  EntitySizes entitySizes_;
  bool runOpen_ = false;
  SlotKind runKind_ = SlotKind::Text;
  bool runBlank_ = true;
  std::exception_ptr failure_;
};

}  // namespace quarn::platform::xml
