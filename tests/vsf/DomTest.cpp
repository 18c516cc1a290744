// The document model the voice-file writers build in.

#include "vsf/support/XmlText.h"
#include "vsf/voice-base/vsf_dom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace VSF;

namespace {

TEST(DomDocument, NewDocumentIsNullUntilBuilt)
{
    DOM_DOCUMENT doc;
    EXPECT_TRUE(doc.IsNullNode());
    EXPECT_EQ("", doc.ToString(1));
    EXPECT_TRUE(doc.FirstChildElement().IsNullNode());
    DOM_ELEMENT root = doc.CreateElement("root");
    EXPECT_FALSE(root.IsNullNode());
    EXPECT_FALSE(doc.AppendChild(root).IsNullNode());
    EXPECT_FALSE(doc.IsNullNode());
    EXPECT_EQ("<root/>\n", doc.ToString(1));
}

TEST(DomDocument, SerialisesLikeTheQtDom)
{
    DOM_DOCUMENT doc;
    doc.AppendChild(doc.CreateProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    DOM_ELEMENT root = doc.CreateElement("uvf:voiceData");
    doc.AppendChild(root);
    root.SetAttribute("version", std::string("1.10"));
    DOM_ELEMENT a = doc.CreateElement("a");
    a.AppendChild(doc.CreateTextNode("x"));
    root.AppendChild(a);
    DOM_ELEMENT b = doc.CreateElement("b");
    root.AppendChild(b);
    DOM_ELEMENT c = doc.CreateElement("c");
    b.AppendChild(c);
    DOM_ELEMENT empty = doc.CreateElement("e");
    empty.AppendChild(doc.CreateTextNode(""));
    c.AppendChild(empty);
    DOM_ELEMENT mixed = doc.CreateElement("m");
    mixed.SetAttribute("q", std::string("1>0"));
    mixed.AppendChild(doc.CreateTextNode("t"));
    mixed.AppendChild(doc.CreateElement("n"));
    mixed.AppendChild(doc.CreateTextNode("u"));
    root.AppendChild(mixed);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<uvf:voiceData version=\"1.10\">\n"
              " <a>x</a>\n"
              " <b>\n"
              "  <c>\n"
              "   <e></e>\n"
              "  </c>\n"
              " </b>\n"
              " <m q=\"1>0\">t<n/>u</m>\n"
              "</uvf:voiceData>\n",
              doc.ToString(1));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voiceData version=\"1.10\">\n"
              "<a>x</a>\n<b>\n<c>\n<e></e>\n</c>\n</b>\n<m q=\"1>0\">t<n/>u</m>\n</uvf:voiceData>\n",
              doc.ToString(0));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voiceData version=\"1.10\">"
              "<a>x</a><b><c><e></e></c></b><m q=\"1>0\">t<n/>u</m></uvf:voiceData>",
              doc.ToString(-1));
    EXPECT_EQ("uvf:voiceData", doc.FirstChildElement().TagName());
}

TEST(DomDocument, ClearEmptiesEverySharingHandleAndAllowsRebuilding)
{
    DOM_DOCUMENT doc;
    doc.AppendChild(doc.CreateElement("old"));
    DOM_DOCUMENT shared = doc;
    doc.Clear();
    EXPECT_TRUE(shared.IsNullNode());
    EXPECT_EQ("", shared.ToString(1));
    doc.AppendChild(doc.CreateElement("new"));
    EXPECT_EQ("<new/>\n", shared.ToString(1));
}

TEST(DomElement, NumericAttributesAndReplacement)
{
    DOM_DOCUMENT doc;
    DOM_ELEMENT e = doc.CreateElement("t");
    doc.AppendChild(e);
    e.SetAttribute("number", std::int32_t(-3));
    EXPECT_EQ("-3", e.Attribute("number"));
    e.SetAttribute("number", std::uint32_t(4294967295u));
    EXPECT_EQ("4294967295", e.Attribute("number"));
    EXPECT_EQ("<t number=\"4294967295\"/>\n", doc.ToString(1));
    DOM_ELEMENT none;
    none.SetAttribute("x", std::string("y"));  // no effect, no crash
    EXPECT_TRUE(none.IsNullNode());
    EXPECT_TRUE(none.AppendChild(e).IsNullNode());
}

TEST(DomElement, MarkupIsEscapedAndReadsBackUnchanged)
{
    const std::string text = "a<b>&c\"d' ]]> tab\tcr\rlf\n";
    DOM_DOCUMENT doc;
    DOM_ELEMENT root = doc.CreateElement("root");
    doc.AppendChild(root);
    root.SetAttribute("attr", text);
    DOM_ELEMENT child = doc.CreateElement("child");
    child.AppendChild(doc.CreateTextNode(text));
    root.AppendChild(child);

    VsfTest::XmlText xml(doc.ToString(1));
    ASSERT_TRUE(xml.moveTo("root"));
    EXPECT_EQ(text, xml.reader.AttributeValue("attr"));
    ASSERT_TRUE(xml.moveTo("child"));
    EXPECT_EQ(text, xml.reader.ReadElementText());
}

TEST(DomElement, TextsAreCutAtAZeroByteAndKeptReadable)
{
    DOM_DOCUMENT doc;
    DOM_ELEMENT root = doc.CreateElement("root");
    doc.AppendChild(root);
    root.AppendChild(doc.CreateTextNode(std::string("ab\0cd", 5)));
    DOM_ELEMENT bad = doc.CreateElement("bad");
    bad.AppendChild(doc.CreateTextNode("x\x01y\xC3("));  // a control character and a broken sequence
    root.AppendChild(bad);
    const std::string written = doc.ToString(-1);
    EXPECT_EQ("<root>ab<bad>xy\xEF\xBF\xBD(</bad></root>", written);
    VsfTest::XmlText xml(written);
    ASSERT_TRUE(xml.moveTo("bad"));
    EXPECT_EQ("xy\xEF\xBF\xBD(", xml.reader.ReadElementText());
}

TEST(DomElement, AppendingMovesANodeAndRefusesCycles)
{
    DOM_DOCUMENT first;
    DOM_ELEMENT a = first.CreateElement("a");
    first.AppendChild(a);
    DOM_ELEMENT b = first.CreateElement("b");
    a.AppendChild(b);
    EXPECT_TRUE(b.AppendChild(a).IsNullNode());  // a is b's parent
    EXPECT_TRUE(a.AppendChild(a).IsNullNode());

    DOM_DOCUMENT second;
    DOM_ELEMENT root = second.CreateElement("root");
    second.AppendChild(root);
    EXPECT_FALSE(root.AppendChild(first.FirstChildElement()).IsNullNode());
    EXPECT_EQ("", first.ToString(-1));
    EXPECT_EQ("<root><a><b/></a></root>", second.ToString(-1));
    EXPECT_EQ("b", root.FirstChildElement().FirstChildElement().TagName());
}

TEST(DomDocument, WriteXmlReplacesTheFile)
{
    char name[] = "/tmp/ombrel_dom_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream(name) << "old content that is longer";
    }
    DOM_DOCUMENT doc;
    doc.AppendChild(doc.CreateElement("r"));
    EXPECT_TRUE(doc.WriteXml(name, 1));
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ("<r/>\n", s.str());
    EXPECT_FALSE(doc.WriteXml("/nonexistent-dir/x.xml", 1));
    std::remove(name);
}

}  // namespace
