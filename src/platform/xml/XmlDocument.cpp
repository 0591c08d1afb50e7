#include "platform/xml/XmlDocument.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

#include "platform/files/RegularFile.h"
#include "platform/xml/AttributeLimit.h"
#include "platform/xml/CompactTree.h"
#include "platform/xml/Cp1252Encoding.h"
#include "platform/xml/EntityText.h"
#include "platform/xml/ParserMemory.h"
#include "platform/xml/TreeBuilder.h"

namespace quarn::platform::xml {
namespace {

// Options: no network, no DTD loading, no entity substitution (so external entities are never read), no recovery
// from errors, libxml2's default size limits (no XML_PARSE_HUGE); messages are collected, not printed.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;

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

void InitLibxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    InstallParserAllocator();
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
  });
}

// libxml2's table of converters, which a parse reads when its document names an encoding: a converter is added
// only while no parse runs.
std::shared_mutex gConverters;

// Whether the XML declaration may name windows-1252 ("windows-1252", "cp1252"): "1252" before the first ">",
// with the zero bytes of wide characters skipped.
bool MayNameCp1252(std::string_view bytes) {
  constexpr std::string_view kNumber = "1252";
  std::size_t matched = 0;
  for (const char c : bytes) {
    if (c == '\0') continue;
    if (c == '>') return false;
    matched = c == kNumber[matched] ? matched + 1 : (c == kNumber[0] ? 1 : 0);
    if (matched == kNumber.size()) return true;
  }
  return false;
}

// Looking for the system's windows-1252 converter loads it (a shared library, a tenth of a millisecond): done
// for the first document that may name it, not for every run.
void PrepareCp1252() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::unique_lock noParses(gConverters);
    RegisterCp1252WhenMissing();
  });
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

constexpr std::uint32_t kDocumentNode = UINT32_MAX;

}  // namespace

struct Document::Impl {
  xmlDocPtr doc = nullptr;  // what the parser keeps of the document type: the entities and their replacements
  std::string declarationText;
  std::vector<std::pair<std::string, std::string>> declarationAttrs;
  CompactTree tree;

  ~Impl() {
    if (doc != nullptr) xmlFreeDoc(doc);
  }

  const Slot& SlotAt(std::uint32_t index) const { return tree.slots[index]; }
  // The first child and number of children of a tree node.
  std::pair<std::uint32_t, std::uint32_t> Children(std::uint32_t index) const {
    if (index == kDocumentNode) return {tree.documentFirstChild, tree.documentChildCount};
    const Slot& slot = SlotAt(index);
    if (slot.Kind() != SlotKind::Element || slot.payload == Slot::kNone) return {0, 0};
    const ElementInfo& info = tree.elements[slot.payload];
    return {info.firstChild, info.childCount};
  }
  std::pair<std::uint32_t, std::uint32_t> AttributesOf(std::uint32_t index) const {
    if (index == kDocumentNode) return {0, 0};
    const Slot& slot = SlotAt(index);
    if (slot.Kind() != SlotKind::Element || slot.payload == Slot::kNone) return {0, 0};
    const ElementInfo& info = tree.elements[slot.payload];
    return {info.firstAttribute, info.attributeCount};
  }
  std::string_view Text(TextStore::Address address) const { return tree.text.At(address); }

  void AppendNodeText(const Slot& slot, std::string& out) const {
    switch (slot.Kind()) {
      case SlotKind::Text:
      case SlotKind::CData: out += Text(slot.payload); break;
      case SlotKind::EntityReference: AppendEntityText(ExpandableEntity(doc, tree.NameOf(slot.Name())), out); break;
      default: break;
    }
  }
};

void Document::FailAllocationsAfter(long allocations) { FailParserAllocationsAfter(allocations); }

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
  Impl& impl = *document->impl_;
  bool hasDeclaration = false;
  try {
    hasDeclaration = ReadDeclaration(bytes, impl.declarationText);
    if (hasDeclaration) impl.declarationAttrs = DeclarationAttributes(impl.declarationText);
  } catch (const std::bad_alloc&) {
    throw FileOutOfMemoryError(name);
  }

  if (MayNameCp1252(bytes)) PrepareCp1252();  // before the parser's allocations are watched: it is no part of them
  BeginWatchingAllocations();
  std::unique_ptr<TreeBuilder> builder;
  try {
    builder = std::make_unique<TreeBuilder>(impl.tree, name, hasDeclaration);
  } catch (const std::bad_alloc&) {
    throw FileOutOfMemoryError(name);
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr || ctxt->sax == nullptr) {
    if (ctxt != nullptr) xmlFreeParserCtxt(ctxt);
    throw FileOutOfMemoryError(name);
  }
  // Nothing may reach the process's error output.
  xmlGenericErrorFunc previousGeneric = xmlGenericError;
  void* previousGenericContext = xmlGenericErrorContext;
  xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
  FirstError first;
  tFirstError = &first;
  DeclarationGuard guard;
  tGuard = &guard;
  ctxt->sax->serror = RecordError;
  ctxt->sax->attributeDecl = GuardedAttributeDecl;
  ctxt->sax->entityDecl = GuardedEntityDecl;
  builder->Attach(ctxt);
  xmlDocPtr doc = nullptr;
  {
    const std::shared_lock converters(gConverters);
    doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
  }
  builder->Detach();
  xmlSetGenericErrorFunc(previousGenericContext, previousGeneric);
  tFirstError = nullptr;
  tGuard = nullptr;
  const bool wellFormed = ctxt->wellFormed != 0;
  std::exception_ptr failure = builder->Failure();
  bool builderOutOfMemory = false;
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      builderOutOfMemory = true;
    } catch (...) {
    }
  }
  // A failed allocation may leave a document that looks whole but lacks what came after: never a result.
  const bool outOfMemory =
      builderOutOfMemory || AllocationFailed() || first.outOfMemory || ctxt->errNo == XML_ERR_NO_MEMORY;
  std::string message;
  if (!guard.problem.empty()) {
    message = name + (guard.line > 0 ? ": line " + std::to_string(guard.line) : std::string()) + ": " + guard.problem;
  } else if (!outOfMemory && !failure && (doc == nullptr || !wellFormed)) {
    message = FormatError(name, first, xmlCtxtGetLastError(ctxt));
  }
  xmlFreeParserCtxt(ctxt);
  impl.doc = doc;  // freed with the document, also when it is refused here
  if (outOfMemory) throw FileOutOfMemoryError(name);
  if (failure) std::rethrow_exception(failure);
  if (!message.empty()) throw EXmlError(message, name);
  try {
    builder->Finish();
  } catch (const std::bad_alloc&) {
    throw FileOutOfMemoryError(name);
  }
  return document;
}

Node Document::DocumentNode() const { return Node(shared_from_this(), Node::Handle::Tree, kDocumentNode); }

NodeKind Node::Kind() const {
  if (!doc_) return NodeKind::Element;
  if (handle_ != Handle::Tree) return NodeKind::Attribute;
  if (index_ == kDocumentNode) return NodeKind::Document;
  switch (doc_->impl_->SlotAt(index_).Kind()) {
    case SlotKind::Declaration: return NodeKind::Declaration;
    case SlotKind::DocumentType: return NodeKind::DocumentType;
    case SlotKind::Element: return NodeKind::Element;
    case SlotKind::Text: return NodeKind::Text;
    case SlotKind::CData: return NodeKind::CData;
    case SlotKind::Comment: return NodeKind::Comment;
    case SlotKind::ProcessingInstruction: return NodeKind::ProcessingInstruction;
    case SlotKind::EntityReference: return NodeKind::EntityReference;
  }
  return NodeKind::Element;
}

std::string Node::Name() const {
  if (!doc_) return {};
  const Document::Impl& impl = *doc_->impl_;
  switch (handle_) {
    case Handle::DeclarationAttr: return impl.declarationAttrs[index_].first;
    case Handle::Attribute: return impl.tree.NameOf(impl.tree.attributes[index_].name);
    case Handle::Tree: break;
  }
  if (index_ == kDocumentNode) return "#document";
  const Slot& slot = impl.SlotAt(index_);
  switch (slot.Kind()) {
    case SlotKind::Declaration: return "xml";
    case SlotKind::Text: return "#text";
    case SlotKind::CData: return "#cdata-section";
    case SlotKind::Comment: return "#comment";
    default: return impl.tree.NameOf(slot.Name());
  }
}

std::string Node::Value() const {
  if (!doc_) return {};
  const Document::Impl& impl = *doc_->impl_;
  switch (handle_) {
    case Handle::DeclarationAttr: return impl.declarationAttrs[index_].second;
    case Handle::Attribute: {
      const std::string_view raw = impl.Text(impl.tree.attributes[index_].value);
      if (raw.find('&') == std::string_view::npos) return std::string(raw);
      std::string out;
      AppendAttributeValue(impl.doc, raw, out);
      return out;
    }
    case Handle::Tree: break;
  }
  if (index_ == kDocumentNode) return {};
  const Slot& slot = impl.SlotAt(index_);
  switch (slot.Kind()) {
    case SlotKind::Declaration: return impl.declarationText;
    case SlotKind::Text:
    case SlotKind::CData:
    case SlotKind::Comment:
    case SlotKind::ProcessingInstruction: return std::string(impl.Text(slot.payload));
    case SlotKind::EntityReference: {
      std::string out;
      impl.AppendNodeText(slot, out);
      return out;
    }
    case SlotKind::Element: {
      const auto [first, count] = impl.Children(index_);
      for (std::uint32_t i = 0; i < count; ++i) {
        const SlotKind kind = impl.SlotAt(first + i).Kind();
        if (kind != SlotKind::Text && kind != SlotKind::CData && kind != SlotKind::EntityReference) return {};
      }
      std::string out;
      for (std::uint32_t i = 0; i < count; ++i) impl.AppendNodeText(impl.SlotAt(first + i), out);
      return out;
    }
    default: return {};
  }
}

std::size_t Node::ChildCount() const {
  if (!doc_ || handle_ != Handle::Tree) return 0;
  return doc_->impl_->Children(index_).second;
}

Node Node::Child(std::size_t index) const {
  if (!doc_ || handle_ != Handle::Tree) return {};
  const auto [first, count] = doc_->impl_->Children(index_);
  if (index >= count) return {};
  return Node(doc_, Handle::Tree, first + static_cast<std::uint32_t>(index));
}

Node Node::FirstChildElement(std::string_view name) const {
  if (!doc_ || handle_ != Handle::Tree) return {};
  const Document::Impl& impl = *doc_->impl_;
  const auto [first, count] = impl.Children(index_);
  for (std::uint32_t i = first; i < first + count; ++i) {
    const Slot& slot = impl.SlotAt(i);
    if (slot.Kind() == SlotKind::Element && impl.tree.NameOf(slot.Name()) == name) return Node(doc_, Handle::Tree, i);
  }
  return {};
}

Node Node::Attribute(std::string_view name) const {
  if (!doc_ || handle_ != Handle::Tree || index_ == kDocumentNode) return {};
  const Document::Impl& impl = *doc_->impl_;
  if (impl.SlotAt(index_).Kind() == SlotKind::Declaration) {
    const auto& attrs = impl.declarationAttrs;
    for (std::size_t i = 0; i < attrs.size(); ++i) {
      if (attrs[i].first == name) return Node(doc_, Handle::DeclarationAttr, static_cast<std::uint32_t>(i));
    }
    return {};
  }
  const auto [first, count] = impl.AttributesOf(index_);
  for (std::uint32_t i = first; i < first + count; ++i) {
    if (impl.tree.NameOf(impl.tree.attributes[i].name) == name) return Node(doc_, Handle::Attribute, i);
  }
  return {};
}

std::vector<Node> Node::Attributes() const {
  std::vector<Node> result;
  if (!doc_ || handle_ != Handle::Tree || index_ == kDocumentNode) return result;
  const Document::Impl& impl = *doc_->impl_;
  if (impl.SlotAt(index_).Kind() == SlotKind::Declaration) {
    for (std::size_t i = 0; i < impl.declarationAttrs.size(); ++i) {
      result.push_back(Node(doc_, Handle::DeclarationAttr, static_cast<std::uint32_t>(i)));
    }
    return result;
  }
  const auto [first, count] = impl.AttributesOf(index_);
  for (std::uint32_t i = first; i < first + count; ++i) result.push_back(Node(doc_, Handle::Attribute, i));
  return result;
}

}  // namespace quarn::platform::xml
