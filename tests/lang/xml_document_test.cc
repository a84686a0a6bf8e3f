/*
 * Checks the wrappers around the pugixml parser: which inputs load, which nodes count as children,
 * and how names and values come out as UTF-16. A document is loaded from a file or from bytes, and
 * its root is then wrapped to ask for children and attributes by index. Nodes are handles into the
 * document, so the document has to stay alive while they are used. A wrapper without a node
 * answers with zero counts and empty texts, which lets callers go on after a failed load.
 */
#include "lang/xml_document.h"

#include <gtest/gtest.h>

#include "tests/lang/test_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// A view, not a copy: the text must live until the parser has finished with it.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(XmlDocumentTest, FileThatDoesNotParseHasNoRoot) {
  testing::ScopedTempDir dir;
  // The end tag of a is missing, which makes the whole file fail; no partial tree is left to read.
  testing::WriteFile(dir.path() / "bad.xml", "<root><a></root>");
  CXmlDocumentWrapper document;
  ASSERT_TRUE(document.HasDocument());
  EXPECT_FALSE(document.LoadFile(dir.path() / "bad.xml"));
  EXPECT_FALSE(document.LoadFile(dir.path() / "missing.xml"));
  const CXmlNodeWrapper root(document.DocumentElement());
  EXPECT_FALSE(root.HasNode());
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_EQ(root.AttributeCount(), 0);
  EXPECT_EQ(root.AttributeNameAt(0), u"");
}

TEST(XmlDocumentTest, ChildrenOfEveryKindButBlankText) {
  CXmlDocumentWrapper document;
  ASSERT_TRUE(document.LoadBytes(
      Bytes("<?xml version=\"1.0\"?>\n<root>\n  <!-- note -->\n  <lang a=\"1\"/>\n"
            "  <?pi data?>\n  <![CDATA[x]]>\n  text\n  <other/>\n</root>\n")));
  const CXmlNodeWrapper root(document.DocumentElement());
  // Line breaks and indentation between the nodes are not counted, or the indexes used below would
  // shift. Text with visible characters does count.
  ASSERT_EQ(root.ChildCount(), 6);
  const pugi::xml_node_type kinds[] = {pugi::node_comment, pugi::node_element, pugi::node_pi,
                                       pugi::node_cdata,   pugi::node_pcdata,  pugi::node_element};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(root.ChildAt(i).type(), kinds[i]) << i;
  // Asking out of order, and past the end.
  EXPECT_EQ(root.ChildAt(5).name(), std::string("other"));
  EXPECT_EQ(root.ChildAt(1).name(), std::string("lang"));
  EXPECT_TRUE(root.ChildAt(6).empty());
  EXPECT_TRUE(root.ChildAt(-1).empty());
  // Indexes 0 and 4 are the comment and the text, kinds of nodes that cannot carry attributes.
  EXPECT_EQ(CXmlNodeWrapper(root.ChildAt(0)).AttributeCount(), 0);
  EXPECT_EQ(CXmlNodeWrapper(root.ChildAt(4)).AttributeCount(), 0);
}

TEST(XmlDocumentTest, AttributesInDocumentOrderWithNormalizedValues) {
  CXmlDocumentWrapper document;
  // The value of z is written with one hexadecimal and one decimal character reference. In m, the
  // tab and the line feed each turn into one space. The prefix in ns:a stays part of the name.
  ASSERT_TRUE(document.LoadBytes(Bytes(
      "<r><e z=\"&#x4E2D;&#25991;\" ns:a=\"&lt;&amp;&gt;&quot;&apos;\" m=\"a\tb\nc\"/></r>")));
  const CXmlNodeWrapper element(CXmlNodeWrapper(document.DocumentElement()).ChildAt(0));
  ASSERT_EQ(element.AttributeCount(), 3);
  EXPECT_EQ(element.AttributeNameAt(0), u"z");
  EXPECT_EQ(element.AttributeValueAt(0), u"中文");
  EXPECT_EQ(element.AttributeNameAt(1), u"ns:a");
  EXPECT_EQ(element.AttributeValueAt(1), u"<&>\"'");
  EXPECT_EQ(element.AttributeNameAt(2), u"m");
  EXPECT_EQ(element.AttributeValueAt(2), u"a b c");
  EXPECT_EQ(element.AttributeNameAt(3), u"");
  EXPECT_EQ(element.AttributeValueAt(3), u"");
  EXPECT_EQ(element.AttributeValueAt(0), u"中文");  // back to the start
}

// The high byte comes first, in contrast to Utf16LeBytes.
std::string Utf16BeBytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

TEST(XmlDocumentTest, HonoursEncodingsItDecodesAndRefusesOthers) {
  // The declaration names UTF-16 but not the byte order, so without a byte order mark the order
  // has to be found from the bytes themselves.
  const std::u16string utf16_doc = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r n=\"语言\"/>";
  // The Latin-1 string is written in two pieces because the a that follows would otherwise be read
  // as another digit of the hexadecimal escape.
  const struct {
    const char* what;
    std::string bytes;
    bool loads;
    std::u16string text;
  } cases[] = {
      {"utf-8", "<r n=\"\xE8\xAF\xAD\xE8\xA8\x80\"/>", true, u"语言"},
      {"utf-8 bom", "\xEF\xBB\xBF<r n=\"\xE8\xAF\xAD\xE8\xA8\x80\"/>", true, u"语言"},
      {"utf-8 declared",
       "<?xml version='1.0' encoding='utf-8'?><r n=\"\xE8\xAF\xAD\xE8\xA8\x80\"/>", true, u"语言"},
      {"utf-16le bom", "\xFF\xFE" + testing::Utf16LeBytes(utf16_doc), true, u"语言"},
      {"utf-16le no bom", testing::Utf16LeBytes(utf16_doc), true, u"语言"},
      {"utf-16be bom", "\xFE\xFF" + Utf16BeBytes(utf16_doc), true, u"语言"},
      // Each byte is its own code point; 0xE9 is e with an acute accent.
      {"latin-1",
       "<?xml version='1.0' encoding='ISO-8859-1'?><r n=\"Fran\xE7"
       "ais \xE9t\xE9\"/>",
       true, u"Fran\u00E7ais \u00E9t\u00E9"},
      {"latin1 name", "<?xml version='1.0' encoding='latin1'?><r n=\"\xE9\"/>", true, u"\u00E9"},
      // Differs from Latin-1 in 0x80..0x9F (0x80 is the euro sign there).
      {"windows-1252", "<?xml version='1.0' encoding='windows-1252'?><r n=\"\x80\"/>", false, u""},
      {"shift_jis", "<?xml version='1.0' encoding='Shift_JIS'?><r n=\"\x8C\xEA\"/>", false, u""},
  };
  for (const auto& c : cases) {
    CXmlDocumentWrapper document;
    EXPECT_EQ(document.LoadBytes(Bytes(c.bytes)), c.loads) << c.what;
    const CXmlNodeWrapper root(document.DocumentElement());
    // A refused encoding leaves no root at all, so wrongly decoded names cannot reach the caller.
    EXPECT_EQ(root.HasNode(), c.loads) << c.what;
    if (c.loads) {
      EXPECT_EQ(root.AttributeValueAt(0), c.text) << c.what;
    }
  }
}

}  // namespace
}  // namespace pellucid
