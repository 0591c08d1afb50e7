#include "platform/xml/XmlDocument.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>

#include <string.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/files/RegularFile.h"
#include "platform/xml/AttributeLimit.h"
#include "platform/xml/Cp1252Encoding.h"

namespace quarn::platform::xml {
namespace {

// Options: no network, no DTD loading, no entity substitution (so external entities are never read), no recovery
// from errors, libxml2's default size limits (no XML_PARSE_HUGE); messages are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
constexpr int kMaxEntityDepth = 40;

// Whatever a document names, nothing outside the bytes handed to the parser is ever opened.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void IgnoreGenericError(void*, const char*, ...) {}

// The first error of the parse running on this thread: it names the cause, later ones are consequences.
struct FirstError {
  bool set = false;
  int line = 0;
  std::string message;
  bool outOfMemory = false;  // at any point of the parse
};
thread_local FirstError* tFirstError = nullptr;

// The parser's callbacks run inside libxml2's C code, which no exception may cross: where one of them cannot
// allocate, the parse is a failure of memory like any other.
void RecordError(void*, xmlErrorPtr error) {
  if (tFirstError != nullptr && error != nullptr && error->code == XML_ERR_NO_MEMORY) tFirstError->outOfMemory = true;
  if (tFirstError == nullptr || tFirstError->set || error == nullptr || error->level < XML_ERR_ERROR) return;
  tFirstError->set = true;
  tFirstError->line = error->line;
  try {
    tFirstError->message = error->message != nullptr ? error->message : "";
  } catch (const std::bad_alloc&) {
    tFirstError->outOfMemory = true;
  }
}

// What the document type may add to a start tag: declared attributes (their defaults are checked against every
// attribute of the tag) and entities (whose replacement text is parsed as content where it is referenced, and
// may hold tags that the bytes only spell with character references).
struct DeclarationGuard {
  std::unordered_map<std::string, std::size_t> declaredAttributes;  // by element name
  std::string problem;
  int line = 0;
};
thread_local DeclarationGuard* tGuard = nullptr;

void OutOfMemoryIn(xmlParserCtxtPtr ctxt) {
  if (tFirstError != nullptr) tFirstError->outOfMemory = true;
  xmlStopParser(ctxt);
}

void StopFor(xmlParserCtxtPtr ctxt, std::string problem) {
  if (tGuard->problem.empty()) {
    tGuard->problem = std::move(problem);
    tGuard->line = xmlSAX2GetLineNumber(ctxt);
  }
  xmlStopParser(ctxt);
}

void GuardedAttributeDecl(void* ctx, const xmlChar* elem, const xmlChar* fullname, int type, int def,
                          const xmlChar* defaultValue, xmlEnumerationPtr tree) {
  auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  try {
    const std::string element = elem != nullptr ? reinterpret_cast<const char*>(elem) : "";
    if (tGuard != nullptr && ++tGuard->declaredAttributes[element] > kMaxAttributesPerElement) {
      StopFor(ctxt, "the document type declares more than " + std::to_string(kMaxAttributesPerElement) +
                        " attributes for one element");
    }
  } catch (const std::bad_alloc&) {
    OutOfMemoryIn(ctxt);
  }
  xmlSAX2AttributeDecl(ctx, elem, fullname, type, def, defaultValue, tree);
}

void GuardedEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                       xmlChar* content) {
  auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  try {
    if (tGuard != nullptr && content != nullptr) {
      if (auto problem = CheckAttributeCountsUtf8(reinterpret_cast<const char*>(content), kMaxAttributesPerElement)) {
        StopFor(ctxt, "an entity's text: " + *problem);
      }
    }
  } catch (const std::bad_alloc&) {
    OutOfMemoryIn(ctxt);
  }
  xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
}

// The parser's allocations, watched: where memory runs out it does not always say so (an entity that cannot be
// stored is reported as undefined, a buffer that cannot be made as an empty document), so every failed
// allocation during a parse is noted here and makes the parse a failure of memory.
thread_local bool tAllocationFailed = false;
thread_local long tAllocationsLeft = -1;  // for tests: the allocations that may still succeed, -1 for all

bool MayAllocate() {
  if (tAllocationsLeft < 0) return true;
  if (tAllocationsLeft == 0) return false;
  --tAllocationsLeft;
  return true;
}
void* WatchedMalloc(std::size_t size) {
  void* p = MayAllocate() ? std::malloc(size) : nullptr;
  if (p == nullptr) tAllocationFailed = true;
  return p;
}
void* WatchedRealloc(void* old, std::size_t size) {
  void* p = MayAllocate() ? std::realloc(old, size) : nullptr;
  if (p == nullptr) tAllocationFailed = true;
  return p;
}
char* WatchedStrdup(const char* text) {
  char* p = MayAllocate() ? ::strdup(text) : nullptr;
  if (p == nullptr) tAllocationFailed = true;
  return p;
}

void InitLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlMemSetup(std::free, WatchedMalloc, WatchedRealloc, WatchedStrdup);
    xmlInitParser();
    RegisterCp1252WhenMissing();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

const xmlNode* AsNode(const void* p) { return static_cast<const xmlNode*>(p); }

std::string_view Content(const xmlNode* n) {
  return n->content != nullptr ? std::string_view(reinterpret_cast<const char*>(n->content)) : std::string_view();
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlankText(std::string_view s) {
  for (char c : s) {
    if (!IsXmlBlank(c)) return false;
  }
  return true;
}

std::string QualifiedName(const xmlNs* ns, const xmlChar* name) {
  std::string result;
  if (ns != nullptr && ns->prefix != nullptr) {
    result = reinterpret_cast<const char*>(ns->prefix);
    result += ':';
  }
  if (name != nullptr) result += reinterpret_cast<const char*>(name);
  return result;
}

bool QualifiedNameIs(const xmlNs* ns, const xmlChar* name, std::string_view wanted) {
  const std::string_view local = name != nullptr ? reinterpret_cast<const char*>(name) : "";
  if (ns == nullptr || ns->prefix == nullptr) return local == wanted;
  const std::string_view prefix = reinterpret_cast<const char*>(ns->prefix);
  return wanted.size() == prefix.size() + 1 + local.size() && wanted.substr(0, prefix.size()) == prefix &&
         wanted[prefix.size()] == ':' && wanted.substr(prefix.size() + 1) == local;
}

std::string NamespaceAttributeName(const xmlNs* ns) {
  return ns->prefix != nullptr ? "xmlns:" + std::string(reinterpret_cast<const char*>(ns->prefix)) : "xmlns";
}

// The entity an entity-reference node stands for, when it is an internal one that may be expanded.
const xmlEntity* InternalEntity(const xmlNode* ref) {
  const xmlEntity* ent = nullptr;
  if (ref->children != nullptr && ref->children->type == XML_ENTITY_DECL) {
    ent = reinterpret_cast<const xmlEntity*>(ref->children);
  } else if (ref->doc != nullptr) {
    ent = xmlGetDocEntity(ref->doc, ref->name);
  }
  if (ent == nullptr) return nullptr;
  if (ent->etype != XML_INTERNAL_GENERAL_ENTITY && ent->etype != XML_INTERNAL_PREDEFINED_ENTITY) return nullptr;
  return ent;
}

void AppendText(const xmlNode* list, std::string& out, int depth);

// Appends the text of one node, expanding internal entities; the caller has checked the size.
void AppendNodeText(const xmlNode* n, std::string& out, int depth) {
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: out += Content(n); break;
    case XML_ELEMENT_NODE: AppendText(n->children, out, depth); break;
    case XML_ENTITY_REF_NODE:
      if (depth >= kMaxEntityDepth) break;
      if (const xmlEntity* ent = InternalEntity(n)) {
        if (ent->children != nullptr) {
          AppendText(ent->children, out, depth + 1);
        } else if (ent->etype == XML_INTERNAL_PREDEFINED_ENTITY && ent->content != nullptr) {
          out += reinterpret_cast<const char*>(ent->content);
        }
      }
      break;
    default: break;
  }
}

void AppendText(const xmlNode* list, std::string& out, int depth) {
  for (const xmlNode* n = list; n != nullptr; n = n->next) AppendNodeText(n, out, depth);
}

// What the first bytes of a document look like: where the characters start and how wide they are, so that the
// XML declaration (pure ASCII) can be read back in any of the encodings the standard's sniffing recognises.
struct CharLayout {
  std::size_t start = 0;
  std::size_t width = 1;
  std::size_t pos = 0;  // which byte of a unit holds the ASCII character
};

CharLayout SniffLayout(std::string_view b) {
  auto starts = [&](std::string_view prefix) { return b.substr(0, prefix.size()) == prefix; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return {3, 1, 0};
  if (starts("\xFF\xFE\0\0"sv)) return {4, 4, 0};
  if (starts("\0\0\xFE\xFF"sv)) return {4, 4, 3};
  if (starts("\xFF\xFE"sv)) return {2, 2, 0};
  if (starts("\xFE\xFF"sv)) return {2, 2, 1};
  if (starts("<\0\0\0"sv)) return {0, 4, 0};
  if (starts("\0\0\0<"sv)) return {0, 4, 3};
  if (starts("<\0?\0"sv)) return {0, 2, 0};
  if (starts("\0<\0?"sv)) return {0, 2, 1};
  return {};
}

// The text between "<?xml" and "?>" when the document opens with an XML declaration.
bool ReadDeclaration(std::string_view bytes, std::string& text) {
  const CharLayout layout = SniffLayout(bytes);
  std::string chars;
  for (std::size_t at = layout.start; at + layout.width <= bytes.size() && chars.size() < 4096; at += layout.width) {
    for (std::size_t k = 0; k < layout.width; ++k) {
      if (k != layout.pos && bytes[at + k] != '\0') return false;
    }
    chars += bytes[at + layout.pos];
    if (chars.size() >= 2 && chars.compare(chars.size() - 2, 2, "?>") == 0) break;
  }
  if (chars.size() < 8 || chars.compare(0, 5, "<?xml") != 0 || !IsXmlBlank(chars[5])) return false;
  if (chars.compare(chars.size() - 2, 2, "?>") != 0) return false;
  std::string_view inner = std::string_view(chars).substr(5, chars.size() - 7);
  while (!inner.empty() && IsXmlBlank(inner.front())) inner.remove_prefix(1);
  while (!inner.empty() && IsXmlBlank(inner.back())) inner.remove_suffix(1);
  text = inner;
  return true;
}

// The pseudo-attributes of a declaration's text: name = "value" or name = 'value'.
std::vector<std::pair<std::string, std::string>> DeclarationAttributes(std::string_view s) {
  std::vector<std::pair<std::string, std::string>> result;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && IsXmlBlank(s[i])) ++i;
  };
  while (true) {
    skip();
    const std::size_t nameStart = i;
    while (i < s.size() && !IsXmlBlank(s[i]) && s[i] != '=') ++i;
    if (i == nameStart) break;
    std::string name(s.substr(nameStart, i - nameStart));
    skip();
    if (i >= s.size() || s[i] != '=') break;
    ++i;
    skip();
    if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) break;
    const char quote = s[i++];
    const std::size_t close = s.find(quote, i);
    if (close == std::string_view::npos) break;
    result.emplace_back(std::move(name), std::string(s.substr(i, close - i)));
    i = close + 1;
  }
  return result;
}

std::string FormatError(const std::string& fileName, const FirstError& first, const xmlError* last) {
  int line = first.line;
  std::string text = first.message;
  if (!first.set && last != nullptr && last->code != XML_ERR_OK) {
    line = last->line;
    text = last->message != nullptr ? last->message : "";
  }
  if (!first.set && (last == nullptr || last->code == XML_ERR_OK)) text = "not a well-formed XML document";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  if (text.empty()) text = "parse error";
  std::string message = fileName;
  if (line > 0) message += ": line " + std::to_string(line);
  return message + ": " + text;
}

}  // namespace

struct Document::Impl {
  struct Entry {
    const void* ptr;
    Node::Handle handle;
  };
  struct Span {
    std::size_t begin = 0, count = 0;
  };

  xmlDocPtr doc = nullptr;
  std::string declarationText;
  std::vector<std::pair<std::string, std::string>> declarationAttrs;
  std::vector<Entry> children;  // every node's child list, one after another
  std::vector<Span> spans;  // spans[0] is the document node's; an xmlNode's _private holds its index + 1
  std::unordered_map<const xmlEntity*, std::size_t> entitySizes;

  ~Impl() {
    if (doc != nullptr) xmlFreeDoc(doc);
  }

  Span SpanOf(const xmlNode* n) const {
    if (n->type == XML_DOCUMENT_NODE) return spans.empty() ? Span{} : spans[0];
    const auto index = reinterpret_cast<std::uintptr_t>(n->_private);
    return index == 0 ? Span{} : spans[index - 1];
  }

  // Expanded length of the text below a list, saturating just above the limit.
  std::size_t TextSize(const xmlNode* list, int depth) {
    if (depth > kMaxEntityDepth) return kMaxTextLength + 1;
    std::size_t total = 0;
    for (const xmlNode* n = list; n != nullptr && total <= kMaxTextLength; n = n->next) {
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
    return std::min(total, kMaxTextLength + 1);
  }

  std::size_t EntitySize(const xmlEntity* ent, int depth) {
    if (ent->children == nullptr) return ent->etype == XML_INTERNAL_PREDEFINED_ENTITY ? 1 : 0;
    const auto found = entitySizes.find(ent);
    if (found != entitySizes.end()) return found->second;
    const std::size_t size = TextSize(ent->children, depth);
    entitySizes.emplace(ent, size);
    return size;
  }

  void CheckTextSize(const xmlNode* list, const std::string& fileName, int line) {
    if (TextSize(list, 0) > kMaxTextLength) {
      throw EXmlError(fileName + ": line " + std::to_string(line) + ": entity expansion exceeds " +
                          std::to_string(kMaxTextLength) + " characters",
                      fileName);
    }
  }

  // Builds the child lists of the object model for the whole tree, and refuses entity expansions beyond the limit.
  void Index(const std::string& fileName, bool hasDeclaration) {
    std::vector<xmlNode*> pending;
    auto listChildren = [&](xmlNode* parent, bool isDocument) {
      Span span{children.size(), 0};
      if (isDocument && hasDeclaration) children.push_back({doc, Node::Handle::Declaration});
      bool hasEntityRef = false;
      for (xmlNode* c = parent->children; c != nullptr; c = c->next) {
        switch (c->type) {
          case XML_ELEMENT_NODE: pending.push_back(c); break;
          case XML_TEXT_NODE:
            if (IsBlankText(Content(c))) continue;
            break;
          case XML_ENTITY_REF_NODE: hasEntityRef = true; break;
          case XML_CDATA_SECTION_NODE:
          case XML_COMMENT_NODE:
          case XML_PI_NODE:
          case XML_DTD_NODE: break;
          default: continue;
        }
        children.push_back({c, Node::Handle::Tree});
      }
      span.count = children.size() - span.begin;
      if (hasEntityRef) CheckTextSize(parent->children, fileName, static_cast<int>(xmlGetLineNo(parent)));
      if (span.count == 0 && !isDocument) return;
      spans.push_back(span);
      parent->_private = reinterpret_cast<void*>(static_cast<std::uintptr_t>(spans.size()));
    };

    listChildren(reinterpret_cast<xmlNode*>(doc), true);
    while (!pending.empty()) {
      xmlNode* element = pending.back();
      pending.pop_back();
      for (xmlAttr* a = element->properties; a != nullptr; a = a->next) {
        for (const xmlNode* v = a->children; v != nullptr; v = v->next) {
          if (v->type == XML_ENTITY_REF_NODE) {
            CheckTextSize(a->children, fileName, static_cast<int>(xmlGetLineNo(element)));
            break;
          }
        }
      }
      listChildren(element, false);
    }
  }
};

void Document::FailAllocationsAfter(long allocations) { tAllocationsLeft = allocations; }

Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;

std::shared_ptr<const Document> Document::Parse(std::string_view bytes, std::string fileName) {
  InitLibxml();
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw EXmlError(fileName + ": file too large", fileName);

  std::shared_ptr<Document> document(new Document());
  document->fileName_ = std::move(fileName);
  const std::string& name = document->fileName_;
  if (auto problem = CheckAttributeCounts(bytes, kMaxAttributesPerElement)) {
    throw EXmlError(name + ": " + *problem, name);
  }

  tAllocationFailed = false;
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) throw FileOutOfMemoryError(name);
  // Nothing may reach the process's error output.
  xmlGenericErrorFunc previousGeneric = xmlGenericError;
  void* previousGenericContext = xmlGenericErrorContext;
  xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
  FirstError first;
  tFirstError = &first;
  DeclarationGuard guard;
  tGuard = &guard;
  if (ctxt->sax != nullptr) {
    ctxt->sax->serror = RecordError;
    ctxt->sax->attributeDecl = GuardedAttributeDecl;
    ctxt->sax->entityDecl = GuardedEntityDecl;
  }
  xmlDocPtr doc =
      xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
  xmlSetGenericErrorFunc(previousGenericContext, previousGeneric);
  tFirstError = nullptr;
  tGuard = nullptr;
  const bool wellFormed = ctxt->wellFormed != 0;
  // A failed allocation may leave a document that looks whole but lacks what came after: never a result.
  const bool outOfMemory = tAllocationFailed || first.outOfMemory || ctxt->errNo == XML_ERR_NO_MEMORY;
  std::string message;
  if (!guard.problem.empty()) {
    message = name + (guard.line > 0 ? ": line " + std::to_string(guard.line) : std::string()) + ": " + guard.problem;
  } else if (!outOfMemory && (doc == nullptr || !wellFormed)) {
    message = FormatError(name, first, xmlCtxtGetLastError(ctxt));
  }
  xmlFreeParserCtxt(ctxt);
  if (outOfMemory || !message.empty()) {
    if (doc != nullptr) xmlFreeDoc(doc);
    if (outOfMemory) throw FileOutOfMemoryError(name);
    throw EXmlError(message, name);
  }

  Impl& impl = *document->impl_;
  impl.doc = doc;
  try {
    document->hasDeclaration_ = ReadDeclaration(bytes, impl.declarationText);
    if (document->hasDeclaration_) impl.declarationAttrs = DeclarationAttributes(impl.declarationText);
    impl.Index(name, document->hasDeclaration_);
  } catch (const std::bad_alloc&) {
    throw FileOutOfMemoryError(name);
  }
  return document;
}

Node Document::DocumentNode() const { return Node(shared_from_this(), Node::Handle::Tree, impl_->doc); }

NodeKind Node::Kind() const {
  switch (handle_) {
    case Handle::Attr:
    case Handle::Namespace:
    case Handle::DeclarationAttr: return NodeKind::Attribute;
    case Handle::Declaration: return NodeKind::Declaration;
    case Handle::Tree: break;
  }
  if (!doc_) return NodeKind::Element;
  switch (AsNode(ptr_)->type) {
    case XML_DOCUMENT_NODE: return NodeKind::Document;
    case XML_DTD_NODE: return NodeKind::DocumentType;
    case XML_TEXT_NODE: return NodeKind::Text;
    case XML_CDATA_SECTION_NODE: return NodeKind::CData;
    case XML_COMMENT_NODE: return NodeKind::Comment;
    case XML_PI_NODE: return NodeKind::ProcessingInstruction;
    case XML_ENTITY_REF_NODE: return NodeKind::EntityReference;
    default: return NodeKind::Element;
  }
}

std::string Node::Name() const {
  if (!doc_) return {};
  switch (handle_) {
    case Handle::Declaration: return "xml";
    case Handle::DeclarationAttr: return doc_->impl_->declarationAttrs[index_].first;
    case Handle::Namespace: return NamespaceAttributeName(static_cast<const xmlNs*>(ptr_));
    case Handle::Attr: {
      const auto* a = static_cast<const xmlAttr*>(ptr_);
      return QualifiedName(a->ns, a->name);
    }
    case Handle::Tree: break;
  }
  const xmlNode* n = AsNode(ptr_);
  switch (n->type) {
    case XML_DOCUMENT_NODE: return "#document";
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_ELEMENT_NODE: return QualifiedName(n->ns, n->name);
    default: return n->name != nullptr ? reinterpret_cast<const char*>(n->name) : "";
  }
}

std::string Node::Value() const {
  if (!doc_) return {};
  switch (handle_) {
    case Handle::Declaration: return doc_->impl_->declarationText;
    case Handle::DeclarationAttr: return doc_->impl_->declarationAttrs[index_].second;
    case Handle::Namespace: {
      const auto* ns = static_cast<const xmlNs*>(ptr_);
      return ns->href != nullptr ? reinterpret_cast<const char*>(ns->href) : "";
    }
    case Handle::Attr: {
      std::string out;
      AppendText(static_cast<const xmlAttr*>(ptr_)->children, out, 0);
      return out;
    }
    case Handle::Tree: break;
  }
  const xmlNode* n = AsNode(ptr_);
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return std::string(Content(n));
    case XML_ENTITY_REF_NODE: {
      std::string out;
      AppendNodeText(n, out, 0);
      return out;
    }
    case XML_ELEMENT_NODE: {
      const Document::Impl::Span span = doc_->impl_->SpanOf(n);
      if (span.count == 0) return {};
      for (std::size_t i = 0; i < span.count; ++i) {
        const auto& entry = doc_->impl_->children[span.begin + i];
        const auto type = AsNode(entry.ptr)->type;
        if (type != XML_TEXT_NODE && type != XML_CDATA_SECTION_NODE && type != XML_ENTITY_REF_NODE) return {};
      }
      std::string out;
      for (std::size_t i = 0; i < span.count; ++i) {
        const xmlNode* child = AsNode(doc_->impl_->children[span.begin + i].ptr);
        AppendNodeText(child, out, 0);
      }
      return out;
    }
    default: return {};
  }
}

std::size_t Node::ChildCount() const {
  if (!doc_ || handle_ != Handle::Tree) return 0;
  return doc_->impl_->SpanOf(AsNode(ptr_)).count;
}

Node Node::Child(std::size_t index) const {
  if (!doc_ || handle_ != Handle::Tree) return {};
  const Document::Impl::Span span = doc_->impl_->SpanOf(AsNode(ptr_));
  if (index >= span.count) return {};
  const auto& entry = doc_->impl_->children[span.begin + index];
  return Node(doc_, entry.handle, entry.ptr);
}

Node Node::FirstChildElement(std::string_view name) const {
  if (!doc_ || handle_ != Handle::Tree) return {};
  const Document::Impl::Span span = doc_->impl_->SpanOf(AsNode(ptr_));
  for (std::size_t i = 0; i < span.count; ++i) {
    const auto& entry = doc_->impl_->children[span.begin + i];
    if (entry.handle != Handle::Tree) continue;
    const xmlNode* c = AsNode(entry.ptr);
    if (c->type == XML_ELEMENT_NODE && QualifiedNameIs(c->ns, c->name, name)) return Node(doc_, Handle::Tree, c);
  }
  return {};
}

Node Node::Attribute(std::string_view name) const {
  if (!doc_) return {};
  if (handle_ == Handle::Declaration) {
    const auto& attrs = doc_->impl_->declarationAttrs;
    for (std::size_t i = 0; i < attrs.size(); ++i) {
      if (attrs[i].first == name) return Node(doc_, Handle::DeclarationAttr, nullptr, i);
    }
    return {};
  }
  if (handle_ != Handle::Tree || AsNode(ptr_)->type != XML_ELEMENT_NODE) return {};
  const xmlNode* n = AsNode(ptr_);
  for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) {
    if (QualifiedNameIs(a->ns, a->name, name)) return Node(doc_, Handle::Attr, a);
  }
  for (const xmlNs* ns = n->nsDef; ns != nullptr; ns = ns->next) {
    if (NamespaceAttributeName(ns) == name) return Node(doc_, Handle::Namespace, ns);
  }
  return {};
}

std::vector<Node> Node::Attributes() const {
  std::vector<Node> result;
  if (!doc_) return result;
  if (handle_ == Handle::Declaration) {
    for (std::size_t i = 0; i < doc_->impl_->declarationAttrs.size(); ++i) {
      result.push_back(Node(doc_, Handle::DeclarationAttr, nullptr, i));
    }
    return result;
  }
  if (handle_ != Handle::Tree || AsNode(ptr_)->type != XML_ELEMENT_NODE) return result;
  const xmlNode* n = AsNode(ptr_);
  for (const xmlNs* ns = n->nsDef; ns != nullptr; ns = ns->next) result.push_back(Node(doc_, Handle::Namespace, ns));
  for (const xmlAttr* a = n->properties; a != nullptr; a = a->next) result.push_back(Node(doc_, Handle::Attr, a));
  return result;
}

}  // namespace quarn::platform::xml
