/*
 * Checks the XML repository on small scratch files, on text held in memory and on real settings
 * files under a data folder fixed at build time. The usual path is OpenFile to name a file,
 * Active(true) to parse it, then GetRootNode for the document node, from which the tests step down
 * by element name, attribute name or child index. That document node sits above the outermost
 * element, so a declaration counts as one of its children. Lookups that find nothing give an empty
 * pointer, while files that cannot be parsed raise EXmlError on activation. The tests also fix how
 * long a tree lives once the repository lets go of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "repository/ScratchFolder.h"
#include "repository/XmlFile.h"

namespace quarn::shortcut::repository {
namespace {

std::shared_ptr<platform::Environment> XmlHostEnvironment() { return std::make_shared<platform::Environment>(); }

const std::string kRealData = VINDRA_REALDATA_DIR;

// The node at a "/"-separated path of element names, walked with GetNode as the settings readers do.
INodeXmlPtr Walk(INodeXmlPtr node, const std::string& path) {
  std::size_t start = 0;
  // The walk ends early when a name is missing, because node is then empty, so callers get an
  // empty pointer and not a crash. The test is "<=" so that an empty path still does one lookup,
  // for an empty name.
  while (node && start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    // For "r/v" the first pass finds the slash at 1, looks up "r" and moves start to 2. The second
    // pass finds no slash, takes the rest, "v", and leaves through the break below.
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    node = node->GetNode(name);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return node;
}

// The order matters: OpenFile merely records the name, and it is Active(true) that reads and
// parses. A bad file therefore throws from the second call here, and without that call the root
// would be empty.
INodeXmlPtr OpenRoot(TXmlFileRepository& xml, const std::string& file) {
  xml.OpenFile(file);
  xml.Active(true);
  return xml.GetRootNode();
}

TEST(XmlFileRepositoryTest, DeclarationAndTwoChildrenOnSeparateLines) {
  test::ScratchFolder folder;
  const std::string file =
      folder.Write("Templates.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Templates>\n<Template Name=\"a\" Desc=\"\"/>\n"
                   "<Template Name=\"b\"/>\n</Templates>\n");
  TXmlFileRepository xml(XmlHostEnvironment());
  const INodeXmlPtr root = OpenRoot(xml, file);
  ASSERT_TRUE(root);
  // The two children are the declaration and the Templates element. The line breaks in the text
  // add no nodes, here or among the Template elements below.
  EXPECT_EQ(root->ChildNodesCount(), 2);
  const INodeXmlPtr decl = root->ChildNode(0);
  ASSERT_TRUE(decl);
  EXPECT_EQ(decl->ChildNodesCount(), 0);
  EXPECT_EQ(decl->FindAttribute("version")->NodeValue(), "1.0");
  const INodeXmlPtr templates = root->GetNode("Templates");
  ASSERT_TRUE(templates);
  EXPECT_EQ(templates->ChildNodesCount(), 2);
  // Element names are matched with their case, unlike file names.
  EXPECT_FALSE(root->GetNode("templates"));

  const INodeXmlPtr first = templates->ChildNode(0);
  EXPECT_EQ(first->FindAttribute("Name")->NodeValue(), "a");
  // An attribute that is present but empty gives a node whose value is "", whereas the absent
  // Shortcut below gives an empty pointer. Callers can tell the two apart only by testing the
  // pointer first.
  const INodeXmlPtr desc = first->FindAttribute("Desc");
  ASSERT_TRUE(desc);
  EXPECT_EQ(desc->NodeValue(), "");
  EXPECT_FALSE(first->FindAttribute("Shortcut"));
  // There are two children, so 0 and 1 are the valid indexes. One past the end and a negative
  // index both give an empty pointer instead of throwing.
  EXPECT_FALSE(templates->ChildNode(2));
  EXPECT_FALSE(templates->ChildNode(-1));
}

TEST(XmlFileRepositoryTest, Lifecycle) {
  test::ScratchFolder folder;
  const std::string file = folder.Write("Settings.xml", "<r><v>one</v></r>");
  TXmlFileRepository xml(XmlHostEnvironment());
  EXPECT_FALSE(xml.GetRootNode());  // no OpenFile yet
  xml.Active(true);  // nothing held: nothing happens
  xml.Active(false);
  EXPECT_FALSE(xml.GetRootNode());

  xml.OpenFile(file);
  EXPECT_FALSE(xml.GetRootNode());  // inactive: not parsed yet
  xml.Active(true);
  // Kept across the later steps to show that a node already handed out is not touched by
  // deactivating or by a newer file content.
  const INodeXmlPtr held = Walk(xml.GetRootNode(), "r/v");
  ASSERT_TRUE(held);
  EXPECT_EQ(held->NodeValue(), "one");

  // The same name in other case keeps the document, active and unread.
  folder.Write("Settings.xml", "<r><v>two</v></r>");
  std::string otherCase = file;
  // "Settings.xml" is 12 characters long, so just the file name changes case and the scratch
  // folder's own path stays as it was.
  otherCase.replace(otherCase.size() - 12, 12, "SETTINGS.XML");
  xml.OpenFile(otherCase);
  EXPECT_EQ(Walk(xml.GetRootNode(), "r/v")->NodeValue(), "one");
  xml.Active(true);  // already active: the tree held is kept
  EXPECT_EQ(Walk(xml.GetRootNode(), "r/v")->NodeValue(), "one");

  // Deactivating releases the tree; a wrapper handed out still holds its own.
  xml.Active(false);
  EXPECT_FALSE(xml.GetRootNode());
  EXPECT_EQ(held->NodeValue(), "one");
  // Activating after a release parses the file afresh, which is why the text written earlier shows
  // up here and not before.
  xml.Active(true);
  EXPECT_EQ(Walk(xml.GetRootNode(), "r/v")->NodeValue(), "two");

  // Another name replaces the document, inactive until activated.
  const std::string other = folder.Write("Other.xml", "<o/>");
  xml.OpenFile(other);
  EXPECT_FALSE(xml.GetRootNode());
  xml.Active(true);
  EXPECT_TRUE(xml.GetRootNode()->GetNode("o"));
  EXPECT_FALSE(xml.GetRootNode()->GetNode("r"));
}

TEST(XmlFileRepositoryTest, WrappersOutliveTheirRepository) {
  test::ScratchFolder folder;
  const std::string file = folder.Write("a.xml", "<a x='1'><b>text</b></a>");
  INodeXmlPtr a;
  {
    auto xml = std::make_shared<TXmlFileRepository>(XmlHostEnvironment());
    // Only the node leaves this block; the repository is destroyed at its end. The checks after it
    // pass only if the node itself keeps the parsed tree alive, attributes and children included.
    a = OpenRoot(*xml, file)->GetNode("a");
  }
  ASSERT_TRUE(a);
  EXPECT_EQ(a->FindAttribute("x")->NodeValue(), "1");
  EXPECT_EQ(a->GetNode("b")->NodeValue(), "text");

  // A wrapper around an empty node answers like a missing one: empty pointers, an empty string and
  // a count of zero, so none of these calls needs a check beforehand.
  TNodeXml none{platform::xml::Node()};
  EXPECT_FALSE(none.GetNode("a"));
  EXPECT_FALSE(none.FindAttribute("a"));
  EXPECT_EQ(none.NodeValue(), "");
  EXPECT_EQ(none.ChildNodesCount(), 0);
  EXPECT_FALSE(none.ChildNode(0));
}

TEST(XmlFileRepositoryTest, UnreadableOrMalformedFilesRaiseTheXmlError) {
  test::ScratchFolder folder;
  const std::string names[] = {
      (folder.Path() / "missing.xml").string(),
      folder.Path().string(),
      folder.Write("broken.xml", "<a><b></a>"),
      folder.Write("empty.xml", ""),
      kRealData + "/cnwizards/history/WebSearch_RU.cb4836c.cp1251.xml",
  };
  // OpenFile stands outside the try block, so the failure has to come from Active(true). The error
  // must carry the name exactly as it was passed in. A failed activation leaves no root behind,
  // and deactivating afterwards must not throw.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TXmlFileRepository xml(XmlHostEnvironment());
    xml.OpenFile(name);
    try {
      xml.Active(true);
      ADD_FAILURE() << "activated";
    } catch (const EXmlError& e) {
      EXPECT_EQ(e.FileName(), name);
    }
    EXPECT_FALSE(xml.GetRootNode());
    xml.Active(false);
  }
}

TEST(XmlFileRepositoryTest, WindowsPathsGoThroughTheDriveMap) {
  test::ScratchFolder folder;
  folder.Write("drive_c/Program Files/CnPack/Data/CodeWrap.xml", "<TCnCodeWrapCollection/>");
  auto environment = XmlHostEnvironment();
  environment->files = std::make_shared<platform::FileSystem>();
  // The drive is mapped with a small letter and asked for with a capital one. The folders and the
  // file are also spelled in another case than on disk, so this passes only if the whole path is
  // matched without case.
  environment->files->MapDrive('c', folder.Path() / "drive_c");
  TXmlFileRepository xml(environment);
  EXPECT_TRUE(OpenRoot(xml, "C:\\PROGRAM FILES\\cnpack\\data\\codewrap.XML")->GetNode("TCnCodeWrapCollection"));
}

// The real CnWizards data files: no declaration, with and without a UTF-8 BOM, entries as <o> children.
TEST(XmlFileRepositoryTest, RealCnWizardsFiles) {
  // One row per file: entries is the number of children under the root element, captionNode the
  // child that names an entry, and firstCaption the text expected there in the first entry.
  struct Case {
    const char* file;
    const char* root;
    int entries;
    const char* captionNode;
    const char* firstCaption;
  };
  const Case cases[] = {
      {"CodeWrap.xml", "TCnCodeWrapCollection", 28, "Caption", "(..)"},
      {"GroupReplace.xml", "TCnGroupReplacements", 6, "Caption", "X <==> Y"},
      {"InternalScripts.xml", "TCnScriptCollection", 4, "Name", "Check CRLF"},
      {"WebSearch_ENU.xml", "TCnWebSearchCollection", 10, "Caption", "Google Search"},
      {"WebSearch_FRA.xml", "TCnWebSearchCollection", 10, "Caption", "Recherche Google"},
      {"WebSearch_CHS.xml", "TCnWebSearchCollection", 11, "Caption", "Google \xE4\xB8\xAD\xE6\x96\x87"},
      {"WebSearch_CHT.xml", "TCnWebSearchCollection", 12, "Caption", "Google \xE4\xB8\xAD\xE6\x96\x87"},
      {"WebSearch_RU.xml", "TCnWebSearchCollection", 12, "Caption",
       "\xD0\x98\xD1\x81\xD0\xBA\xD0\xB0\xD1\x82\xD1\x8C \xD0\xB2 Google"},
      {"history/CodeWrap.ad53c5c.xml", "TCnCodeWrapCollection", 20, "Caption", "(..)"},
      {"history/CodeWrap_CB.ad53c5c.xml", "TCnCodeWrapCollection", 14, "Caption", "(..)"},
      {"history/WebSearch_CHS.ad53c5c.xml", "TCnWebSearchCollection", 17, "Caption", "Google \xE4\xB8\xAD\xE6\x96\x87"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TXmlFileRepository xml(XmlHostEnvironment());
    const INodeXmlPtr doc = OpenRoot(xml, kRealData + "/cnwizards/" + c.file);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->ChildNodesCount(), 1);  // no declaration: the root element only
    const INodeXmlPtr root = doc->GetNode(c.root);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->FindAttribute("PropFormat")->NodeValue(), "node");
    ASSERT_EQ(root->ChildNodesCount(), c.entries);
    // Walk follows the first element of each name, so with many "o" siblings this reads the
    // caption of the first one.
    EXPECT_EQ(Walk(doc, std::string(c.root) + "/o/" + c.captionNode)->NodeValue(), c.firstCaption);
    for (int i = 0; i < root->ChildNodesCount(); ++i) {
      const INodeXmlPtr entry = root->ChildNode(i);
      ASSERT_TRUE(entry->GetNode(c.captionNode)) << i;
      // The shortcut element is optional. Where it exists, its text must be a non-empty run of
      // decimal digits, which find_first_not_of confirms by finding no other character.
      if (const INodeXmlPtr shortCut = entry->GetNode("ShortCut")) {
        const std::string value = shortCut->NodeValue();
        EXPECT_FALSE(value.empty());
        EXPECT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << value;
      }
    }
  }

  // Nested entries: each replacement holds its own <Items><o>...</o></Items>.
  TXmlFileRepository xml(XmlHostEnvironment());
  const INodeXmlPtr items =
      Walk(OpenRoot(xml, kRealData + "/cnwizards/GroupReplace.xml"), "TCnGroupReplacements/o/Items");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->ChildNodesCount(), 2);
  EXPECT_EQ(items->ChildNode(1)->GetNode("Source")->NodeValue(), "Y");
  EXPECT_EQ(items->ChildNode(1)->GetNode("IgnoreCase")->NodeValue(), "1");
  // GetNode looks at direct children only: the enclosing entry has a Caption, but this inner one
  // has none, so the result is empty.
  EXPECT_EQ(items->GetNode("o")->GetNode("Caption"), nullptr);
}

// The real GExperts macro templates: a declaration, CDATA bodies between line breaks, attributes.
TEST(XmlFileRepositoryTest, RealGExpertsFiles) {
  TXmlFileRepository xml(XmlHostEnvironment());
  const INodeXmlPtr doc = OpenRoot(xml, kRealData + "/gexperts/MacroTemplates.leon9reat.xml");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->ChildNodesCount(), 2);
  EXPECT_EQ(doc->ChildNode(0)->FindAttribute("encoding")->NodeValue(), "UTF-8");
  const INodeXmlPtr templates = doc->GetNode("Templates");
  ASSERT_TRUE(templates);
  ASSERT_EQ(templates->ChildNodesCount(), 12);
  const INodeXmlPtr first = templates->ChildNode(0);
  EXPECT_EQ(first->FindAttribute("Name")->NodeValue(), "_");
  EXPECT_EQ(first->FindAttribute("Desc")->NodeValue(), "embed _() for gettext()");
  EXPECT_EQ(first->FindAttribute("PrivUnits")->NodeValue(), "gnugettext");
  EXPECT_FALSE(first->FindAttribute("Shortcut"));
  EXPECT_EQ(first->ChildNodesCount(), 1);  // the CDATA section; the line breaks around it are no children
  // An element's value is the text of its CDATA section alone, without the line breaks that
  // surround it in the file.
  EXPECT_EQ(first->NodeValue(), "_(%SELECTION%|)");
  for (int i = 0; i < templates->ChildNodesCount(); ++i) {
    const INodeXmlPtr t = templates->ChildNode(i);
    EXPECT_TRUE(t->FindAttribute("Name")) << i;
    EXPECT_FALSE(t->NodeValue().empty()) << i;
  }
  EXPECT_EQ(templates->ChildNode(1)->FindAttribute("InsertPos")->NodeValue(), "2");

  TXmlFileRepository library(XmlHostEnvironment());
  const INodeXmlPtr macros = OpenRoot(library, kRealData + "/gexperts/MacroLibrary.leon9reat.xml");
  ASSERT_TRUE(macros);
  const INodeXmlPtr keyboardMacros = macros->GetNode("KeyboardMacros");
  ASSERT_TRUE(keyboardMacros);
  // An element with no content is still found by name; it has no children and its value is an
  // empty string, not an error.
  EXPECT_EQ(keyboardMacros->ChildNodesCount(), 0);
  EXPECT_EQ(keyboardMacros->NodeValue(), "");
}

TEST(XmlFileRepositoryTest, ParseFromMemory) {
  // Parses the text directly, with no repository to open or activate. The result is again a
  // document node, so the path starts at the outermost element "a". Text that is not well formed
  // throws the same error type as a bad file.
  const INodeXmlPtr doc = ParseXmlDocumentNode("<a><b>x</b></a>", "memory.xml");
  EXPECT_EQ(Walk(doc, "a/b")->NodeValue(), "x");
  EXPECT_THROW(ParseXmlDocumentNode("<a>", "memory.xml"), EXmlError);
}

}  // namespace
}  // namespace quarn::shortcut::repository
