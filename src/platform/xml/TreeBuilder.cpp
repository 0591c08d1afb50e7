/*
 * Turns libxml2's stream of parse events into the flat arrays of a CompactTree. Static callbacks
 * look up the thread's builder and run their work under a guard that keeps the first exception and
 * stops the parser. New nodes wait in pending_, a stack shared by the open elements; when an
 * element ends, its children move from there to tree_.slots as one block, so a first index and a
 * count describe them. Text arrives in pieces and stays an open run until another node or a tag
 * closes it. Attach() comes before the parse, Detach() after it and Finish() last.
 */
#include "platform/xml/TreeBuilder.h"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <string_view>

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

namespace quarn::platform::xml {
namespace {

constexpr std::size_t kLimit = Document::kMaxTextLength;

thread_local TreeBuilder* tBuilder = nullptr;

const char kNamespaceDeclaration = 0;  // the "prefix" of the names xmlns and xmlns:p among the name keys

std::string_view View(const xmlChar* s) {
  return s != nullptr ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

// Stops at kLimit + 1, which stands for "too long": with a limit of 10, 8 + 5 gives 11, and adding
// more leaves it at 11.
std::size_t Saturating(std::size_t a, std::size_t b) { return std::min(a + b, kLimit + 1); }

bool IsBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

TreeBuilder::TreeBuilder(CompactTree& tree, const std::string& fileName, bool hasDeclaration)
    : tree_(tree), fileName_(fileName), entitySizes_(kLimit) {
  // The document's own entry stays at the bottom, so open_.back() is valid at any time and a size
  // below 2 means no element is open.
  open_.push_back(Open{0, 0, 0, false});
  if (hasDeclaration) pending_.Push(Slot::Make(SlotKind::Declaration, 0));
}

// Handlers not replaced here keep what the caller set, such as the entity and attribute
// declarations. For() relies on the context being its own user data, which is libxml2's default.
void TreeBuilder::Attach(xmlParserCtxtPtr ctxt) {
  ctxt_ = ctxt;
  tBuilder = this;
  xmlSAXHandler* sax = ctxt->sax;
  sax->startElementNs = StartElement;
  sax->endElementNs = EndElement;
  sax->characters = Characters;
  sax->ignorableWhitespace = Characters;  // the same function: white space is never set aside as ignorable
  sax->cdataBlock = CDataBlock;
  sax->comment = Comment;
  sax->processingInstruction = ProcessingInstruction;
  sax->reference = Reference;
  sax->internalSubset = InternalSubset;
}

void TreeBuilder::Detach() {
  if (tBuilder == this) tBuilder = nullptr;
}

void TreeBuilder::Finish() {
  CloseRun();
  // By now the elements have taken their children out of pending_, so what is left is the top
  // level. Its start is the size of slots before the move.
  tree_.documentFirstChild = tree_.slots.Size();
  tree_.documentChildCount = pending_.Size();
  tree_.slots.MoveTailFrom(pending_, 0);
}

// The builder when the callback comes from the document's own parse; nullptr for an entity's replacement text,
// which libxml2's tree builder takes.
TreeBuilder* TreeBuilder::For(void* ctx) {
  return tBuilder != nullptr && ctx == static_cast<void*>(tBuilder->ctxt_) ? tBuilder : nullptr;
}

template <typename Step>
void TreeBuilder::Guarded(Step&& step) {
  // libxml2 may still deliver callbacks after a failure; they must neither touch the half-built
  // tree nor replace the first exception.
  if (failure_) return;
  try {
    step();
  } catch (...) {
    failure_ = std::current_exception();
    xmlStopParser(ctxt_);
  }
}

int TreeBuilder::Line() const { return xmlSAX2GetLineNumber(ctxt_); }

void TreeBuilder::Refuse(int line, const std::string& problem) const {
  throw EXmlError(fileName_ + ": line " + std::to_string(line) + ": " + problem, fileName_);
}

void TreeBuilder::StartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                               int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                               const xmlChar** attributes) {
  TreeBuilder* b = For(ctx);
  if (b == nullptr) {
    xmlSAX2StartElementNs(ctx, localname, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
    return;
  }
  // Attributes only a document type defaults are no attributes of the element, as in libxml2's own tree.
  b->Guarded([&] {
    // libxml2 puts the defaulted attributes at the end of the array, so of 5 attributes with 2
    // defaulted the first 3 are read.
    b->OnStartElement(localname, prefix, namespaceCount, namespaces, attributeCount - defaultedCount, attributes);
  });
}

void TreeBuilder::EndElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri) {
  TreeBuilder* b = For(ctx);
  if (b == nullptr) {
    xmlSAX2EndElementNs(ctx, localname, prefix, uri);
    return;
  }
  b->Guarded([&] { b->OnEndElement(); });
}

void TreeBuilder::Characters(void* ctx, const xmlChar* text, int length) {
  TreeBuilder* b = For(ctx);
  if (b == nullptr) {
    xmlSAX2Characters(ctx, text, length);
    return;
  }
  b->Guarded([&] { b->OnText(SlotKind::Text, text, length); });
}

void TreeBuilder::CDataBlock(void* ctx, const xmlChar* text, int length) {
  TreeBuilder* b = For(ctx);
  if (b == nullptr) {
    xmlSAX2CDataBlock(ctx, text, length);
    return;
  }
  b->Guarded([&] { b->OnText(SlotKind::CData, text, length); });
}

void TreeBuilder::Comment(void* ctx, const xmlChar* text) {
  TreeBuilder* b = For(ctx);
  if (b == nullptr) {
    xmlSAX2Comment(ctx, text);
    return;
  }
  if (b->ctxt_->inSubset != 0) return;  // inside the document type: no node of the document
  b->Guarded([&] {
    b->CloseRun();
    b->Push(Slot::Make(SlotKind::Comment, 0, b->tree_.text.Add(View(text))));
  });
}

void TreeBuilder::ProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
  TreeBuilder* b = For(ctx);
  if (b == nullptr) {
    xmlSAX2ProcessingInstruction(ctx, target, data);
    return;
  }
  if (b->ctxt_->inSubset != 0) return;
  b->Guarded([&] {
    b->CloseRun();
    const std::uint32_t name = b->TextName(std::string(View(target)));
    b->Push(Slot::Make(SlotKind::ProcessingInstruction, name, b->tree_.text.Add(View(data))));
  });
}

void TreeBuilder::Reference(void* ctx, const xmlChar* name) {
  TreeBuilder* b = For(ctx);
  if (b == nullptr) {
    xmlSAX2Reference(ctx, name);
    return;
  }
  b->Guarded([&] {
    if (b->open_.size() < 2) return;  // only within an element
    b->CloseRun();
    b->Push(Slot::Make(SlotKind::EntityReference, b->TextName(std::string(View(name)))));
    Open& parent = b->open_.back();
    parent.hasEntityReference = true;
    // An undefined or external entity adds nothing to the size. The sum is checked against the
    // limit in OnEndElement.
    const xmlEntity* ent = ExpandableEntity(b->ctxt_->myDoc, reinterpret_cast<const char*>(name));
    parent.textSize = Saturating(parent.textSize, b->entitySizes_.Of(ent));
  });
}

void TreeBuilder::InternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
  // Runs outside the guard and for any context, since later entity lookups go through the document
  // type it creates.
  xmlSAX2InternalSubset(ctx, name, externalId, systemId);  // the entities and declarations live there
  TreeBuilder* b = For(ctx);
  if (b == nullptr) return;
  b->Guarded([&] {
    b->CloseRun();
    b->Push(Slot::Make(SlotKind::DocumentType, b->TextName(std::string(View(name)))));
  });
}

void TreeBuilder::OnStartElement(const xmlChar* localname, const xmlChar* prefix, int namespaceCount,
                                 const xmlChar** namespaces, int attributeCount, const xmlChar** attributes) {
  // Must come before the element's slot is pushed: CloseRun() writes to the last pending slot,
  // which has to be the text's.
  CloseRun();
  const int line = Line();
  Slot slot = Slot::Make(SlotKind::Element, Name(prefix, localname));
  // The attributes of one element lie next to each other from here on, so an index and a count are
  // enough to find them.
  const std::uint32_t firstAttribute = tree_.attributes.Size();
  std::uint32_t count = 0;
  for (int i = 0; i < namespaceCount; ++i) {
    // Prefix and URI come in pairs; the prefix is null for a default namespace.
    const xmlChar* nsPrefix = namespaces[2 * i];
    const std::string_view uri = View(namespaces[2 * i + 1]);
    // The xml prefix is bound from the start; declaring it again makes no declaration.
    if (View(nsPrefix) == "xml" && uri == reinterpret_cast<const char*>(XML_XML_NAMESPACE)) continue;
    tree_.attributes.Push(AttributeRecord{NamespaceName(nsPrefix), tree_.text.Add(uri)});
    ++count;
  }
  for (int i = 0; i < attributeCount; ++i) {
    const xmlChar** a = attributes + 5 * i;  // local name, prefix, URI, value, end of value
    // The value is a stretch of the parser's buffer with no terminating zero, so its length comes
    // from the two pointers.
    const std::string_view raw(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
    if (HasEntityReference(raw) && ctxt_->myDoc != nullptr) {
      // Made and dropped for what it does to the entities: one referenced only from attributes gets its
      // replacement text as nodes here, as libxml2's own tree makes it.
      xmlFreeNodeList(xmlStringLenGetNodeList(ctxt_->myDoc, a[3], static_cast<int>(raw.size())));
      // Each attribute value is held to the limit by itself and does not count towards the
      // element's text size.
      if (AttributeValueSize(ctxt_->myDoc, raw, entitySizes_) > kLimit) {
        Refuse(line, "entity expansion exceeds " + std::to_string(kLimit) + " characters");
      }
    }
    tree_.attributes.Push(AttributeRecord{Name(a[1], a[0]), tree_.text.Add(raw)});
    ++count;
  }
  // Without attributes the slot keeps no payload; OnEndElement makes the record if the element
  // turns out to have children.
  if (count > 0) slot.payload = tree_.elements.Push(ElementInfo{0, 0, firstAttribute, count});
  Push(slot);
  // Taken after the push, so the element's own slot is at firstChild - 1: pushed at index 4, its
  // children start at 5.
  open_.push_back(Open{pending_.Size(), line, 0, false});
}

// Inner elements end first, so their children are stored first. For a root holding a and b, where
// a holds a text, the text goes to slot 0, a and b to slots 1 and 2, and Finish() puts the root in
// slot 3.
void TreeBuilder::OnEndElement() {
  CloseRun();
  if (open_.size() < 2) return;
  const Open element = open_.back();
  open_.pop_back();
  // The limit applies to elements with a reference directly among their children; plain text is
  // bounded run by run in OnText. The line named is that of the start tag.
  if (element.hasEntityReference && element.textSize > kLimit) {
    Refuse(element.line, "entity expansion exceeds " + std::to_string(kLimit) + " characters");
  }
  const std::uint32_t count = pending_.Size() - element.firstChild;
  if (count > 0) {
    const std::uint32_t first = tree_.slots.Size();
    tree_.slots.MoveTailFrom(pending_, element.firstChild);
    Slot& slot = pending_[element.firstChild - 1];
    if (slot.payload == Slot::kNone) {
      slot.payload = tree_.elements.Push(ElementInfo{first, count, 0, 0});
    } else {
      // The record made for the attributes is completed, not replaced, or the attributes would be
      // lost.
      ElementInfo& info = tree_.elements[slot.payload];
      info.firstChild = first;
      info.childCount = count;
    }
  }
  open_.back().textSize = Saturating(open_.back().textSize, element.textSize);
}

// Characters join the text or CDATA node just before them, as in libxml2's tree (an empty CDATA section is a node
// too); a text node of white space only is dropped when it ends.
void TreeBuilder::OnText(SlotKind kind, const xmlChar* text, int length) {
  if (open_.size() < 2 || length < 0) return;  // nothing outside the root element
  const std::string_view piece(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  Open& parent = open_.back();
  // Counted before it is known whether the run will be kept, so white space that CloseRun() drops
  // remains in the size.
  parent.textSize = Saturating(parent.textSize, piece.size());
  // A change of kind starts a new node: "a<![CDATA[b]]>c" gives a text, a CDATA section and a
  // text.
  if (!runOpen_ || runKind_ != kind) {
    CloseRun();
    // The slot holds the node's place among its siblings; CloseRun() fills in the address of its
    // text.
    Push(Slot::Make(kind, 0));
    tree_.text.BeginRun();
    runOpen_ = true;
    runKind_ = kind;
    runBlank_ = true;
  }
  // Checked before appending, so the run never grows past the limit; exactly kLimit characters are
  // accepted.
  if (tree_.text.RunLength() + piece.size() > kLimit) {
    Refuse(Line(), "a text is longer than " + std::to_string(kLimit) + " characters");
  }
  if (runBlank_ && !IsBlank(piece)) runBlank_ = false;
  tree_.text.AppendToRun(piece);
}

// Does nothing when no run is open, so callers need not ask. While a run is open its slot is the
// last one in pending_, which both branches depend on. A blank text loses its slot and its
// characters; a blank or empty CDATA section keeps them.
void TreeBuilder::CloseRun() {
  if (!runOpen_) return;
  runOpen_ = false;
  if (runKind_ == SlotKind::Text && runBlank_) {
    pending_.Truncate(pending_.Size() - 1);
    tree_.text.DiscardRun();
  } else {
    pending_[pending_.Size() - 1].payload = tree_.text.EndRun();
  }
}

void TreeBuilder::Push(const Slot& slot) { pending_.Push(slot); }

// The text "prefix:local" is put together once per pair of addresses; later uses of the name cost
// one lookup.
std::uint32_t TreeBuilder::Name(const xmlChar* prefix, const xmlChar* local) {
  // The parser's names come from its dictionary: one address per name, so the addresses are the key.
  const NameKey key{prefix, local};
  if (const auto found = nameNumbers_.find(key); found != nameNumbers_.end()) return found->second;
  std::string text;
  if (prefix != nullptr) {
    text = View(prefix);
    text += ':';
  }
  text += View(local);
  return Intern(key, text);
}

std::uint32_t TreeBuilder::NamespaceName(const xmlChar* prefix) {
  // The address of kNamespaceDeclaration takes the prefix's place in the key, so the declaration
  // xmlns:p cannot be mistaken for an unprefixed element p, whose key holds a null prefix.
  const NameKey key{&kNamespaceDeclaration, prefix};
  if (const auto found = nameNumbers_.find(key); found != nameNumbers_.end()) return found->second;
  return Intern(key, prefix != nullptr ? "xmlns:" + std::string(View(prefix)) : std::string("xmlns"));
}

// Different keys may lead to the same text; they then share one number, because TextName() decides
// by content.
std::uint32_t TreeBuilder::Intern(NameKey key, const std::string& text) {
  const std::uint32_t number = TextName(text);
  nameNumbers_.emplace(key, number);
  return number;
}

std::uint32_t TreeBuilder::TextName(const std::string& text) {
  if (const auto found = namesByText_.find(text); found != namesByText_.end()) return found->second;
  // The next number is the current size, so kMaxName itself can still be given out: if it were 3,
  // the numbers 0 to 3 would be used and a fifth name refused.
  if (tree_.names.size() > Slot::kMaxName) Refuse(Line(), "the document has too many different names");
  const auto number = static_cast<std::uint32_t>(tree_.names.size());
  // The callers have closed any open run before they come here, so the name's characters do not
  // fall inside a text being collected.
  tree_.names.push_back(tree_.text.Add(text));
  namesByText_.emplace(text, number);
  return number;
}

}  // namespace quarn::platform::xml
