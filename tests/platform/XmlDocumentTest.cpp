/*
 * Parses XML held in memory into a Document and reads it back through Node handles, checking the
 * shape of the tree, the values and the errors. Tests of content go through Root, which parses and
 * returns the document node, and then descend by element name, child index or attribute name.
 * Tests of refusals call Document::Parse themselves and look at the exception's type, file name or
 * message. Others hold text length, entity expansion and attributes per element to their limits,
 * or let the parser's memory run out at one allocation after another.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/RegularFile.h"
#include "platform/xml/AttributeLimit.h"
#include "platform/xml/XmlDocument.h"

namespace quarn::platform::xml {
namespace {

using namespace std::string_literals;

// The pointer Parse returns is gone at the end of this statement; the Node keeps the document
// alive by itself, so callers can hold it alone.
Node Root(std::string_view bytes) { return Document::Parse(bytes, "test.xml")->DocumentNode(); }

std::vector<std::string> ChildNames(const Node& n) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < n.ChildCount(); ++i) names.push_back(n.Child(i).Name());
  return names;
}

// Every value of every node and attribute below n, depth first.
void Walk(const Node& n, const std::function<void(const Node&)>& visit) {
  visit(n);
  for (const Node& a : n.Attributes()) visit(a);
  for (std::size_t i = 0; i < n.ChildCount(); ++i) Walk(n.Child(i), visit);
}

TEST(XmlDocumentTest, DeclarationIsTheFirstChildOfTheDocumentNode) {
  const Node doc =
      Root("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Templates>\n<Template/>\n<Template/>\n</Templates>\n");
  EXPECT_EQ(doc.Kind(), NodeKind::Document);
  EXPECT_EQ(doc.Name(), "#document");
  // The line breaks after the declaration and after the root element leave no nodes, so these two
  // are the only children.
  ASSERT_EQ(doc.ChildCount(), 2u);
  const Node decl = doc.Child(0);
  EXPECT_EQ(decl.Kind(), NodeKind::Declaration);
  EXPECT_EQ(decl.Name(), "xml");
  // The value is the text between the target and the closing mark, quotes as written; the same
  // parts can also be read as attributes.
  EXPECT_EQ(decl.Value(), "version=\"1.0\" encoding=\"UTF-8\"");
  EXPECT_EQ(decl.Attribute("encoding").Value(), "UTF-8");
  EXPECT_EQ(decl.Attribute("version").Value(), "1.0");
  EXPECT_FALSE(decl.Attribute("standalone"));
  EXPECT_EQ(decl.ChildCount(), 0u);
  const Node templates = doc.FirstChildElement("Templates");
  ASSERT_TRUE(templates);
  EXPECT_EQ(templates, doc.Child(1));
  EXPECT_EQ(templates.ChildCount(), 2u);
  EXPECT_EQ(ChildNames(templates), (std::vector<std::string>{"Template", "Template"}));

  // Without a declaration the root element comes first.
  const Node bare = Root("<Templates><Template/></Templates>");
  ASSERT_EQ(bare.ChildCount(), 1u);
  EXPECT_EQ(bare.Child(0).Name(), "Templates");
}

TEST(XmlDocumentTest, ChildListsKeepCommentsAndInstructionsButNoBlankText) {
  const Node doc = Root(
      "<?xml version='1.0' standalone='yes'?>\n"
      "<!-- top -->\n"
      "<?app do this?>\n"
      "<r>\n"
      "  <!-- inner -->\n"
      "  <a>text</a>\n"
      "  \t\n"
      "  <b> </b>\n"
      "  mixed <i>in</i> text\n"
      "  <![CDATA[  cdata  ]]>\n"
      "</r>\n"
      "<!-- after -->\n");
  EXPECT_EQ(ChildNames(doc), (std::vector<std::string>{"xml", "#comment", "app", "r", "#comment"}));
  EXPECT_EQ(doc.Child(0).Attribute("standalone").Value(), "yes");
  EXPECT_EQ(doc.Child(1).Kind(), NodeKind::Comment);
  EXPECT_EQ(doc.Child(1).Value(), " top ");
  EXPECT_EQ(doc.Child(2).Kind(), NodeKind::ProcessingInstruction);
  EXPECT_EQ(doc.Child(2).Value(), "do this");

  const Node r = doc.FirstChildElement("r");
  // Blank runs between nodes are dropped, but text that holds anything else keeps its white space
  // in full: the node before i starts with the line break and the two spaces in front of "mixed".
  EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"#comment", "a", "b", "#text", "i", "#text", "#cdata-section"}));
  EXPECT_EQ(r.FirstChildElement("b").ChildCount(), 0u);
  EXPECT_EQ(r.Child(3).Kind(), NodeKind::Text);
  EXPECT_EQ(r.Child(3).Value(), "\n  mixed ");
  EXPECT_EQ(r.Child(6).Kind(), NodeKind::CData);
  EXPECT_EQ(r.Child(6).Value(), "  cdata  ");
  EXPECT_FALSE(r.Child(7));
  EXPECT_FALSE(r.FirstChildElement("A"));  // names are compared with case
  EXPECT_FALSE(r.FirstChildElement("#comment"));
}

TEST(XmlDocumentTest, Values) {
  const Node r = Root(
                     "<r empty='' attr='a &amp; &#x42;' Attr='other case'>"
                     "<text>x &lt; y</text>"
                     "<none/>"
                     "<blank>  \n </blank>"
                     "<cdata>\n  <![CDATA[a <b> & c]]>\n</cdata>"
                     "<parts>one<![CDATA[two]]>three</parts>"
                     "<nested><x>1</x></nested>"
                     "<commented>t<!--c--></commented>"
                     "</r>")
                     .FirstChildElement("r");
  struct Case {
    const char* element;
    const char* value;
  };
  // An element's value joins its text and CDATA children, but an element or comment among them
  // makes it empty. In cdata the blank runs around the section are dropped, so the section's own
  // text is left.
  const Case cases[] = {{"text", "x < y"},        {"none", ""},   {"blank", ""},    {"cdata", "a <b> & c"},
                        {"parts", "onetwothree"}, {"nested", ""}, {"commented", ""}};
  for (const Case& c : cases) EXPECT_EQ(r.FirstChildElement(c.element).Value(), c.value) << c.element;
  EXPECT_EQ(r.Value(), "");

  const Node empty = r.Attribute("empty");
  // An attribute with an empty value is still a true Node. This is how it differs from an absent
  // one, since Value() is empty for both.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.Kind(), NodeKind::Attribute);
  EXPECT_EQ(empty.Value(), "");
  EXPECT_EQ(r.Attribute("attr").Value(), "a & B");
  EXPECT_EQ(r.Attribute("Attr").Value(), "other case");
  EXPECT_FALSE(r.Attribute("absent"));
  EXPECT_FALSE(r.Attribute("ATTR"));
  EXPECT_EQ(r.Attributes().size(), 3u);
  EXPECT_FALSE(r.FirstChildElement("text").Child(0).Attribute("attr"));  // text has no attributes
}

TEST(XmlDocumentTest, QualifiedNamesAndNamespaceDeclarations) {
  const Node r = Root("<p:r xmlns:p='urn:p' xmlns='urn:d' p:a='1'><p:c/><c/></p:r>").FirstChildElement("p:r");
  ASSERT_TRUE(r);
  // Names are matched with their prefix as written, not by namespace: p:c and c stay apart, and a
  // does not find p:a.
  EXPECT_EQ(ChildNames(r), (std::vector<std::string>{"p:c", "c"}));
  EXPECT_EQ(r.Attribute("p:a").Value(), "1");
  EXPECT_FALSE(r.Attribute("a"));
  EXPECT_EQ(r.Attribute("xmlns:p").Value(), "urn:p");
  EXPECT_EQ(r.Attribute("xmlns").Value(), "urn:d");
}

TEST(XmlDocumentTest, InternalEntitiesExpandExternalOnesDoNot) {
  const Node r = Root(
                     "<!DOCTYPE r [<!ENTITY who 'world'><!ENTITY greeting 'hello &who;'>]>"
                     "<r a='[&greeting;]'>&greeting;!</r>")
                     .FirstChildElement("r");
  // The reference expands greeting, and who within it, to "hello world"; the text after it adds
  // the exclamation mark. The reference also stays in the tree as a node with its own value.
  EXPECT_EQ(r.Value(), "hello world!");
  EXPECT_EQ(r.Attribute("a").Value(), "[hello world]");
  ASSERT_GE(r.ChildCount(), 1u);
  EXPECT_EQ(r.Child(0).Kind(), NodeKind::EntityReference);
  EXPECT_EQ(r.Child(0).Name(), "greeting");
  EXPECT_EQ(r.Child(0).Value(), "hello world");
}

// Text joins the text or CDATA node before it, as in libxml2's own tree; blank runs between other nodes go.
TEST(XmlDocumentTest, AdjacentTextJoinsIntoOneNode) {
  struct Case {
    const char* body;
    std::vector<std::string> children;
    const char* value;  // of the element
  };
  // Character references and the predefined entities merge into the text around them, so the first
  // case is one node, with 67 read as C. Blank CDATA is kept where blank text is dropped, so the
  // fourth case has a single space as its value.
  const Case cases[] = {
      {"a&amp;b&#67;d&lt;", {"#text"}, "a&bCd<"},
      {"<![CDATA[x]]><![CDATA[y]]>", {"#cdata-section"}, "xy"},
      {"<![CDATA[x]]>t<![CDATA[y]]>", {"#cdata-section", "#text", "#cdata-section"}, "xty"},
      {" <![CDATA[ ]]> ", {"#cdata-section"}, " "},
      {"\n <!--c--> \n <i/> \n", {"#comment", "i"}, ""},
      {"t<!--c-->t", {"#text", "#comment", "#text"}, ""},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Node a = Root("<a>"s + c.body + "</a>").FirstChildElement("a");
    EXPECT_EQ(ChildNames(a), c.children);
    EXPECT_EQ(a.Value(), c.value);
  }
}

// Enough nodes, attributes and text to cross every page and chunk of the tree's storage, with texts built from
// many pieces of the parser and texts larger than a chunk: every one reads back whole and in place.
TEST(XmlDocumentTest, LargeDocumentsReadBackWhole) {
  auto textOf = [](int i) {
    const std::size_t sizes[] = {0, 1, 17, 300};
    // The first match decides: 3001 gives 70000, and 500 gives 9000 although it is also a multiple
    // of 100. Other numbers take a size from the array; 0 and 1 leave just the prefix, such as
    // "t4".
    const std::size_t size = i == 7          ? 200000
                             : i % 3000 == 1 ? 70000
                             : i % 250 == 0  ? 9000
                             : i % 100 == 0  ? 5000
                                             : sizes[i % 4];
    std::string t = "t" + std::to_string(i);
    while (t.size() < size) t += (t.size() % 61 == 0) ? '\n' : static_cast<char>('a' + t.size() % 26);
    return t;
  };
  auto escaped = [](const std::string& t, int i) {
    // Every few thousand characters an entity, so the parser hands the text over in pieces.
    std::string out;
    for (std::size_t k = 0; k < t.size(); ++k) {
      // to_string(61) supplies the digits, which the reference reads as hexadecimal: 0x61 is a. It
      // goes in before character k and replaces nothing. With 9000 characters and i divisible by
      // 3, that happens at 7, 4100 and 8193.
      if (i % 3 == 0 && k % 4093 == 7) out += "&#x" + std::to_string(61) + ";";  // 'a'
      out += t[k];
    }
    return out;
  };
  auto expected = [&](int i) {
    std::string t = textOf(i), out;
    for (std::size_t k = 0; k < t.size(); ++k) {
      // Must keep the same condition as escaped, since it inserts the character that the reference
      // there stands for.
      if (i % 3 == 0 && k % 4093 == 7) out += 'a';
      out += t[k];
    }
    return out;
  };
  constexpr int kCount = 12000;
  std::string xml = "<r>\n";
  for (int i = 0; i < kCount; ++i) {
    xml += "  <e n='" + std::to_string(i) + "' v='value " + std::to_string(i) + "'";
    if (i % 5 == 0) xml += " xmlns:p='urn:" + std::to_string(i) + "'";
    xml += ">" + escaped(textOf(i), i) + (i % 7 == 0 ? "<![CDATA[" + std::to_string(i) + "]]>" : "") + "</e>\n";
    if (i % 1000 == 0) xml += "  <g><h>" + std::to_string(i) + "</h> <h/></g>\n";
  }
  xml += "</r>";
  const Node r = Root(xml).FirstChildElement("r");
  // There are 12000 e elements and a g after numbers 0, 1000 and so on up to 11000, which makes
  // 12012. The indentation between them adds no children.
  ASSERT_EQ(r.ChildCount(), static_cast<std::size_t>(kCount + kCount / 1000));
  int i = 0;
  for (std::size_t k = 0; k < r.ChildCount(); ++k) {
    const Node e = r.Child(k);
    if (e.Name() == "g") {
      ASSERT_EQ(e.ChildCount(), 2u);
      // i has already moved past the e before this g: after e 1000 it is 1001, while h holds 1000.
      EXPECT_EQ(e.Child(0).Value(), std::to_string(i - 1));
      continue;
    }
    SCOPED_TRACE(i);
    ASSERT_EQ(e.Name(), "e");
    EXPECT_EQ(e.Attribute("n").Value(), std::to_string(i));
    EXPECT_EQ(e.Attribute("v").Value(), "value " + std::to_string(i));
    const std::vector<Node> attributes = e.Attributes();
    // Multiples of 5 carry a namespace declaration, which counts as an attribute. It is written
    // last in the tag but listed first.
    ASSERT_EQ(attributes.size(), i % 5 == 0 ? 3u : 2u);
    if (i % 5 == 0) {
      EXPECT_EQ(attributes[0].Name(), "xmlns:p");  // namespace declarations first
    }
    EXPECT_EQ(e.Value(), expected(i) + (i % 7 == 0 ? std::to_string(i) : ""));
    ++i;
  }
  EXPECT_EQ(i, kCount);
}

// One text node holds at most the limit: a longer one is refused, naming its line.
TEST(XmlDocumentTest, ATextNodeHasAtMostTheLimitOfCharacters) {
  const std::size_t limit = Document::kMaxTextLength;
  EXPECT_EQ(Root("<a>" + std::string(limit, 'x') + "</a>").FirstChildElement("a").Value().size(), limit);
  // Three ways to grow too long: a single run, two halves joined by the character of an entity,
  // and two CDATA sections that become one node although each is shorter than the limit.
  const std::string texts[] = {
      "<a>\n" + std::string(limit, 'x') + "y</a>",
      "<a>\n" + std::string(limit / 2, 'x') + "&amp;" + std::string(limit / 2, 'x') + "</a>",
      "<a>\n<![CDATA[" + std::string(limit / 2 + 1, 'x') + "]]><![CDATA[" + std::string(limit / 2, 'x') + "]]></a>",
  };
  for (const std::string& text : texts) {
    try {
      Document::Parse(text, "long.xml");
      ADD_FAILURE() << "parsed";
    } catch (const EXmlError& e) {
      // rfind with position 0 can match at the very beginning and nowhere else, so this checks how
      // the message starts.
      EXPECT_EQ(std::string(e.what()).rfind("long.xml: line 2: ", 0), 0u) << e.what();
    }
  }
}

class XmlFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep simultaneous runs apart, so that TearDown in one
    // cannot delete the files of another.
    dir_ = std::filesystem::temp_directory_path() / ("vindra-xml-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }
  std::filesystem::path dir_;
};

TEST_F(XmlFilesTest, NothingOutsideTheBytesIsRead) {
  // The marker is in upper case and the file names are in lower case, so a path that stays in the
  // tree, such as the href of the XInclude element, is not mistaken for file content.
  const std::string secret = "SECRET-3f9a1c";
  const std::string secretPath = Write("secret.txt", secret).string();
  Write("secret.dtd", "<!ENTITY fromdtd '" + secret + "'>");
  const std::string dtdPath = (dir_ / "secret.dtd").string();
  // The files are named by a general entity as URL and as plain path, by a parameter entity, by an
  // external document type and by XInclude. The PUBLIC entry names a network location instead.
  const std::string documents[] = {
      "<!DOCTYPE r [<!ENTITY e SYSTEM 'file://" + secretPath + "'>]><r a='x'>&e;</r>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM '" + secretPath + "'>]><r>before &e; after</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM 'file://" + secretPath + "'> %p;]><r>x</r>",
      "<!DOCTYPE r SYSTEM 'file://" + dtdPath + "'><r>&fromdtd;</r>",
      "<!DOCTYPE r PUBLIC '-//x//y' 'http://127.0.0.1:9/none.dtd'><r>y</r>",
      "<r xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='file://" + secretPath + "' parse='text'/></r>",
  };
  for (const std::string& text : documents) {
    SCOPED_TRACE(text);
    std::shared_ptr<const Document> doc;
    try {
      doc = Document::Parse(text, "outside.xml");
    } catch (const EXmlError&) {
      continue;  // refusing the document is as good as not reading the file
    }
    Walk(doc->DocumentNode(), [&](const Node& n) {
      EXPECT_EQ(n.Value().find(secret), std::string::npos) << n.Name();
      EXPECT_EQ(n.Name().find(secret), std::string::npos);
    });
  }
}

TEST(XmlDocumentTest, EntityExpansionCannotBalloon) {
  std::string laughs = "<!DOCTYPE lolz [<!ENTITY lol 'lol'>";
  // lol1 holds ten references to lol and each later entity ten to the one before, so lol9 stands
  // for 10^9 copies of three characters, from less than a thousand bytes of declarations.
  for (int i = 1; i <= 9; ++i) {
    std::string body;
    for (int k = 0; k < 10; ++k) body += i == 1 ? "&lol;" : "&lol" + std::to_string(i - 1) + ";";
    laughs += "<!ENTITY lol" + std::to_string(i) + " '" + body + "'>";
  }
  laughs += "]>";
  // Many references to one big flat entity: no nesting for the parser to object to.
  const std::string big = "<!DOCTYPE r [<!ENTITY big '" + std::string(20000, 'x') + "'>]>";
  std::string manyRefs;
  // 1000 references to 20000 characters make 20 million, twice the limit in the message checked
  // below.
  for (int i = 0; i < 1000; ++i) manyRefs += "&big;";

  const std::string documents[] = {
      laughs + "<lolz>&lol9;</lolz>",
      laughs + "<lolz a='&lol9;'/>",
      big + "<r>" + manyRefs + "</r>",
      big + "<r a='" + manyRefs + "'/>",
  };
  // A reference that would expand beyond the limit is refused naming the line of the element that holds it.
  for (const std::string& text :
       {big + "\n<r>\n<e>" + manyRefs + "</e></r>", big + "\n<r>\n<e a='" + manyRefs + "'/></r>",
        big + "\n<r>\n<e><f>" + manyRefs + "</f></e></r>"}) {
    try {
      Document::Parse(text, "laughs.xml");
      ADD_FAILURE() << "parsed";
    } catch (const EXmlError& e) {
      EXPECT_EQ(std::string(e.what()), "laughs.xml: line 3: entity expansion exceeds 10000000 characters");
    }
  }
  for (const std::string& text : documents) {
    SCOPED_TRACE(text.substr(0, 60));
    std::shared_ptr<const Document> doc;
    try {
      doc = Document::Parse(text, "laughs.xml");
    } catch (const EXmlError& e) {
      EXPECT_EQ(e.FileName(), "laughs.xml");
      continue;
    }
    std::size_t total = 0;
    Walk(doc->DocumentNode(), [&](const Node& n) { total += n.Value().size(); });
    // The bound is a multiple of the limit because Walk counts the same text more than once: in
    // the value of an element and again in the nodes below it.
    EXPECT_LE(total, 4 * Document::kMaxTextLength);
  }
}

TEST(XmlDocumentTest, Encodings) {
  auto utf16 = [](const std::u16string& s, bool bigEndian, bool bom) {
    // The mark and the units follow the same byte order: U+20AC is written as 20 AC in big-endian
    // and as AC 20 in little-endian.
    std::string out = bom ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char16_t u : s) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += bigEndian ? hi : lo;
      out += bigEndian ? lo : hi;
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool declaration;
  };
  const std::string cafe = "caf\xC3\xA9 \xE2\x82\xAC";  // café €
  const Case cases[] = {
      {"UTF-8 without declaration", "<a>" + cafe + "</a>", false},
      {"UTF-8 with BOM", "\xEF\xBB\xBF<a>" + cafe + "</a>", false},
      {"UTF-8 with BOM and declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><a>" + cafe + "</a>", true},
      {"declared Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>caf\xE9 \x80</a>", true},
      {"declared by its other name", "<?xml version='1.0' encoding='CP1252'?><a>caf\xE9 \x80</a>", true},
      {"UTF-16LE with BOM", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>caf\u00E9 \u20AC</a>", false, true),
       true},
      {"UTF-16BE with BOM", utf16(u"<a>caf\u00E9 \u20AC</a>", true, true), false},
      {"UTF-16LE without BOM, declared",
       utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><a>caf\u00E9 \u20AC</a>", false, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Node doc = Root(c.bytes);
    // A byte order mark leaves no node behind, so without a declaration the root element is the
    // first child.
    EXPECT_EQ(doc.Child(0).Kind(), c.declaration ? NodeKind::Declaration : NodeKind::Element);
    EXPECT_EQ(doc.FirstChildElement("a").Value(), cafe);
  }
}

TEST(XmlDocumentTest, MalformedDocumentsRaiseTheXmlErrorWithFileAndLine) {
  // Two entries depend on where a C string ends. The one with a NUL passes its length, 8, to keep
  // that byte and what follows. The UTF-16 one stops at its first zero byte, which leaves the mark
  // and half a character.
  const std::string documents[] = {
      "",
      "   ",
      "<",
      "<a>",
      "<a></b>",
      "<a/><b/>",
      "plain text",
      "<?xml version='1.0'?>",
      "<a x='1' x='2'/>",
      "<a>&undefined;</a>",
      "<a>\xC3</a>",  // truncated UTF-8
      "<a>caf\xE9</a>",  // Windows-1252 bytes without a declaration
      std::string("<a>\0</a>", 8),  // NUL character
      "\xFF\xFE<\0a\0>\0",  // UTF-16 cut short
      "<a><!-- unterminated </a>",
      "<a><![CDATA[open</a>",
      "<?xml version='1.0' encoding='no-such-encoding'?><a/>",
      "<a b='<'/>",
      "<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>",
      "<a/>\n<?xml version='1.0'?>",
  };
  for (const std::string& text : documents) {
    SCOPED_TRACE(text);
    try {
      Document::Parse(text, "C:\\broken.xml");
      ADD_FAILURE() << "parsed";
    } catch (const EXmlError& e) {
      EXPECT_EQ(e.FileName(), "C:\\broken.xml");
      EXPECT_EQ(std::string(e.what()).rfind("C:\\broken.xml: ", 0), 0u) << e.what();
    }
  }
  try {
    Document::Parse("<a>\n<b>\n</a>\n", "lines.xml");
    ADD_FAILURE() << "parsed";
  } catch (const EXmlError& e) {
    EXPECT_NE(std::string(e.what()).find("lines.xml: line 3: "), std::string::npos) << e.what();
  }
}

// The parser's cost per start tag grows with the square of its attributes, so a document whose element has more
// than the limit is refused before the parser sees it, however the attributes reach that element.
TEST(XmlDocumentTest, AnElementHasAtMostTheLimitOfAttributes) {
  const auto attributes = [](std::size_t count, const std::string& value = "") {
    std::string out;
    // The names a0, a1 and so on are distinct, so a refusal cannot come from a duplicate
    // attribute.
    for (std::size_t i = 0; i < count; ++i) out += " a" + std::to_string(i) + "='" + value + "'";
    return out;
  };
  const auto declared = [](std::size_t count) {
    std::string out = "<!DOCTYPE r [<!ATTLIST e";
    // Each attribute declared here has a default, which the parser adds to an e tag with nothing
    // written in it.
    for (std::size_t i = 0; i < count; ++i) out += " d" + std::to_string(i) + " CDATA 'x'";
    return out + ">]>";
  };
  const auto utf16le = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += {c, '\0'};
    return out;
  };
  const std::size_t limit = kMaxAttributesPerElement;
  struct Case {
    const char* name;
    std::string bytes;
    bool accepted;
  };
  // The limit holds per element, so 200 elements at the limit pass. In the entity case the opening
  // bracket is a character reference, so the start tag takes shape only through expansion. The
  // UTF-7 entry has no attributes at all and is refused for its encoding.
  const Case cases[] = {
      {"at the limit", "<r><e" + attributes(limit) + "/></r>", true},
      {"one more", "<r><e" + attributes(limit + 1) + "/></r>", false},
      {"a hundred thousand", "<r><e" + attributes(100000) + "/></r>", false},
      {"many elements at the limit",
       "<r>" +
           [&] {
             std::string many;
             for (int i = 0; i < 200; ++i) many += "<e" + attributes(limit) + "/>";
             return many;
           }() +
           "</r>",
       true},
      {"values holding '>' and '=' do not end or fill the tag", "<r><e" + attributes(limit, "=>=") + "/></r>", true},
      {"'>' in values does not hide attributes", "<r><e" + attributes(limit + 1, ">") + "/></r>", false},
      {"namespace declarations count", "<r><e xmlns:p='u'" + attributes(limit) + "/></r>", false},
      {"a comment full of '=' is no tag", "<r><!--" + std::string(1000, '=') + "--><e/></r>", true},
      {"declared in the document type", declared(limit + 1) + "<r><e/></r>", false},
      {"declared at the limit", declared(limit) + "<r><e/></r>", true},
      {"spelled with character references in an entity",
       "<!DOCTYPE r [<!ENTITY big '&#60;e" + attributes(limit + 1) + "/>'>]><r>&big;</r>", false},
      {"UTF-16 at the limit", utf16le("<r><e" + attributes(limit) + "/></r>"), true},
      {"UTF-16 beyond the limit", utf16le("<r><e" + attributes(limit + 1) + "/></r>"), false},
      {"an encoding whose markup is not ASCII", "<?xml version='1.0' encoding='UTF-7'?><r/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.accepted) {
      EXPECT_NO_THROW(Document::Parse(c.bytes, "crowded.xml"));
    } else {
      EXPECT_THROW(Document::Parse(c.bytes, "crowded.xml"), EXmlError);
    }
  }
  try {
    Document::Parse("<r>\n<e" + attributes(limit + 1) + "/></r>", "crowded.xml");
    ADD_FAILURE() << "parsed";
  } catch (const EXmlError& e) {
    EXPECT_EQ(std::string(e.what()),
              "crowded.xml: line 2: a start tag has more than 256 attributes, more than any "
              "add-on's file holds");
  }
}

// Wherever the parser's memory runs out, the result is the whole document or FileOutOfMemoryError: never a parse
// error (which the readers take for a malformed file) and never a tree with part of the file missing.
TEST(XmlDocumentTest, AnAllocationFailureAnywhereIsOutOfMemory) {
  const std::string text =
      "<?xml version='1.0'?>\n<!DOCTYPE r [<!ENTITY e 'entity text'>]>\n<r a='1' xmlns:p='u'>\n"
      "  <!-- note --><e>text &amp; &e;</e><![CDATA[raw]]>\n  <p:e b='2'/><?pi data?>\n  <last>end</last>\n</r>\n";
  const auto whole = [](const Document& doc) {
    // The six children are the comment, e, the CDATA section, p:e, the instruction and last.
    // Looking at last shows that the tree reaches the end of the text.
    const Node r = doc.DocumentNode().FirstChildElement("r");
    return r.ChildCount() == 6 && r.FirstChildElement("last").Value() == "end" && r.Attribute("a").Value() == "1";
  };
  ASSERT_TRUE(whole(*Document::Parse(text, "whole.xml")));

  int failures = 0;
  bool parsed = false;
  // Each round lets one more allocation succeed, so memory runs out a step later each time, until
  // a parse gets through and ends the loop.
  for (long n = 0; n < 100000 && !parsed; ++n) {
    Document::FailAllocationsAfter(n);
    try {
      const auto doc = Document::Parse(text, "short.xml");
      // Passing -1 switches the failures off before the tree is checked, so the checks themselves
      // cannot run out of memory.
      Document::FailAllocationsAfter(-1);
      EXPECT_TRUE(whole(*doc)) << "after " << n << " allocations";
      parsed = true;
    } catch (const FileOutOfMemoryError& e) {
      EXPECT_EQ(std::string(e.what()), "short.xml: out of memory while reading it");
      ++failures;
    } catch (const EXmlError& e) {
      ADD_FAILURE() << "after " << n << " allocations: " << e.what();
    }
  }
  // Needed as well when no round succeeded, or the setting would carry over into later tests.
  Document::FailAllocationsAfter(-1);
  EXPECT_TRUE(parsed);
  // Shows that allocations really did fail; without it, a parse that succeeded in the first round
  // would pass with nothing tried.
  EXPECT_GT(failures, 10);
}

TEST(XmlDocumentTest, NodesKeepTheirDocumentAlive) {
  // Declared outside the block: when it is read, doc is gone and the Node alone holds the
  // document.
  Node text;
  {
    auto doc = Document::Parse("<a><b>kept</b></a>", "alive.xml");
    text = doc->DocumentNode().FirstChildElement("a").FirstChildElement("b");
  }
  EXPECT_EQ(text.Value(), "kept");
  EXPECT_EQ(text.GetDocument()->FileName(), "alive.xml");

  // A default Node answers these queries with an empty result, so a chain of lookups needs no
  // check at each step; a missing part shows as a false Node at the end.
  const Node none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Name(), "");
  EXPECT_EQ(none.Value(), "");
  EXPECT_EQ(none.ChildCount(), 0u);
  EXPECT_FALSE(none.Child(0));
  EXPECT_FALSE(none.FirstChildElement("a"));
  EXPECT_FALSE(none.Attribute("a"));
}

}  // namespace
}  // namespace quarn::platform::xml
