#pragma once
// A read-only XML document over libxml2, presented with the node model of the platform's document object model:
//  - the document node's children are, in order, the XML declaration when the file has one (a processing
//    instruction named "xml", whose pseudo-attributes version, encoding and standalone can be looked up), the
//    document type, top-level comments and processing instructions, and the root element;
//  - text consisting only of white space is no child; comments and processing instructions are children;
//    CDATA sections are children of their own kind whose value is their text;
//  - the encoding is found as the XML standard prescribes (byte-order mark, else the declaration, else UTF-8).
// Parsing never touches the network or another file: no DTD is loaded, external entities are neither fetched
// nor expanded, and internal entity expansion is bounded.
// The tree is compact (platform/xml/CompactTree.h): a settings file costs a few times its size in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlError.h"

namespace quarn::platform::xml {

enum class NodeKind {
  Document,
  Declaration,
  DocumentType,
  Element,
  Attribute,
  Text,
  CData,
  Comment,
  ProcessingInstruction,
  EntityReference,
};

class Document;

// One node of a parsed document. Holds the document alive; a default-constructed handle is no node, and every
// query on it answers "", 0 or no node.
class Node {
public:
  Node() = default;
  explicit operator bool() const { return doc_ != nullptr; }

  NodeKind Kind() const;
  // The node's name as the object model gives it: the qualified name of an element or attribute, the target of a
  // processing instruction ("xml" for the declaration), "#text", "#cdata-section", "#comment", "#document".
  std::string Name() const;
  // An attribute's value; the text of a text, CDATA, comment or processing-instruction node; for an element whose
  // children are all text, its text (entities expanded); "" otherwise.
  std::string Value() const;

  std::size_t ChildCount() const;
  Node Child(std::size_t index) const;  // no node when index is out of range
  // The first child element with exactly that name.
  Node FirstChildElement(std::string_view name) const;
  // The attribute with exactly that name (namespace declarations count as attributes "xmlns" / "xmlns:p").
  Node Attribute(std::string_view name) const;
  std::vector<Node> Attributes() const;

  const std::shared_ptr<const Document>& GetDocument() const { return doc_; }
  // The same node of the same document.
  bool operator==(const Node& other) const {
    return doc_ == other.doc_ && handle_ == other.handle_ && index_ == other.index_;
  }

private:
  friend class Document;
  // Tree: a slot of the document's tree, or the document node; Attribute: an attribute record;
  // DeclarationAttr: a pseudo-attribute of the XML declaration.
  enum class Handle : unsigned char { Tree, Attribute, DeclarationAttr };
  Node(std::shared_ptr<const Document> doc, Handle handle, std::uint32_t index)
      : doc_(std::move(doc)), handle_(handle), index_(index) {}

  std::shared_ptr<const Document> doc_;
  Handle handle_ = Handle::Tree;
  std::uint32_t index_ = 0;
};

class Document : public std::enable_shared_from_this<Document> {
public:
  // Text of any single node, after entity expansion, may not exceed this (libxml2's own default text limit).
  static constexpr std::size_t kMaxTextLength = 10'000'000;

  // Parses a whole document from its bytes; throws EXmlError carrying `fileName` and the parser's message with
  // its line number, and FileOutOfMemoryError (platform/files/RegularFile.h) when memory runs out.
  static std::shared_ptr<const Document> Parse(std::string_view bytes, std::string fileName);

  // For tests of running out of memory: the parser's allocations on this thread fail from the `allocations`-th
  // on (each later parse included), as when memory is exhausted; -1 lets every one succeed again.
  static void FailAllocationsAfter(long allocations);

  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  Node DocumentNode() const;
  const std::string& FileName() const { return fileName_; }

private:
  friend class Node;
  struct Impl;
  Document();

  std::string fileName_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quarn::platform::xml
