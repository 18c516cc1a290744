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

// Every rule of the written text at once, byte for byte: escaping in
// attributes and in text (a "]]" closed by the next text node too), bytes
// XML cannot hold, mixed content, a replaced attribute cut at its zero byte,
// an element taken from another document and one moved to the end.
TEST(DomDocument, WritesATrickyTreeByteForByte)
{
    DOM_DOCUMENT doc;
    doc.AppendChild(doc.CreateProcessingInstruction("xml", "version=\"1.0\"\x01 <&>"));
    DOM_ELEMENT root = doc.CreateElement("uvf:voiceData");
    doc.AppendChild(root);
    root.SetAttribute("markup", std::string("<&>\"'\t\n\r]]>"));
    // A 4-byte character, a cut sequence, a surrogate, an overlong form, a
    // non-character, DEL and a control character.
    root.SetAttribute("bytes", std::string("\xF0\x9F\x8E\xB9|\xC3|\xED\xA0\x80|\xE0\x80\x80|\xEF\xBF\xBE|\x7F\x1F"));
    root.SetAttribute("cut", std::string("x"));
    root.SetAttribute("cut", std::string("replaced\0cut", 12));
    DOM_ELEMENT first = doc.CreateElement("first");
    root.AppendChild(first);
    DOM_ELEMENT text = doc.CreateElement("text");
    text.AppendChild(doc.CreateTextNode("a]]>b <&> \"q\" \t\n\r\x02 \xC3\xA9"));
    text.AppendChild(doc.CreateTextNode("]]"));
    text.AppendChild(doc.CreateTextNode(">]>"));
    root.AppendChild(text);
    DOM_ELEMENT mixed = doc.CreateElement("mixed");
    mixed.AppendChild(doc.CreateTextNode("t"));
    DOM_ELEMENT inner = doc.CreateElement("inner");
    inner.AppendChild(doc.CreateElement("deep"));
    mixed.AppendChild(inner);
    mixed.AppendChild(doc.CreateElement("after"));
    mixed.AppendChild(doc.CreateTextNode("u"));
    root.AppendChild(mixed);
    DOM_ELEMENT odd = doc.CreateElement("na\x01me\xFF");
    odd.SetAttribute("k\x03y", std::uint32_t(7));
    odd.AppendChild(doc.CreateTextNode(""));
    root.AppendChild(odd);
    DOM_DOCUMENT other;
    DOM_ELEMENT moved = other.CreateElement("moved");
    moved.SetAttribute("number", std::int32_t(-1));
    other.AppendChild(moved);
    root.AppendChild(other.FirstChildElement());
    root.AppendChild(first);

    const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
    const std::string rootTag = "<uvf:voiceData markup=\"&lt;&amp;>&quot;'&#x9;&#xa;&#xd;]]&gt;\" bytes=\"\xF0\x9F\x8E\xB9|" +
                                bad + "|" + bad + bad + bad + "|" + bad + bad + bad + "|" + bad + bad + bad +
                                "|\x7F\" cut=\"replaced\">";
    const std::string textTag = "<text>a]]&gt;b &lt;&amp;> \"q\" \t\n&#xd; \xC3\xA9]]&gt;]></text>";
    const std::string oddTag = "<name" + bad + " ky=\"7\"></name" + bad + ">";
    EXPECT_EQ("<?xml version=\"1.0\" <&>?>\n" + rootTag + "\n  " + textTag +
                  "\n"
                  "  <mixed>t<inner>\n"
                  "      <deep/>\n"
                  "    </inner>\n"
                  "    <after/>u</mixed>\n"
                  "  " +
                  oddTag +
                  "\n"
                  "  <moved number=\"-1\"/>\n"
                  "  <first/>\n"
                  "</uvf:voiceData>\n",
              doc.ToString(2));
    EXPECT_EQ("<?xml version=\"1.0\" <&>?>\n" + rootTag + textTag +
                  "<mixed>t<inner><deep/></inner><after/>u</mixed>" + oddTag +
                  "<moved number=\"-1\"/><first/></uvf:voiceData>",
              doc.ToString(-1));
    EXPECT_TRUE(other.FirstChildElement().IsNullNode());
}

// A text element made in one step is written, read and built on as the
// element with one text child that the four steps make.
TEST(DomElement, ATextElementInOneStepIsAnElementWithOneTextChild)
{
    const auto build = [](bool oneStep) {
        DOM_DOCUMENT doc;
        DOM_ELEMENT root = doc.CreateElement("root");
        doc.AppendChild(root);
        const auto add = [&](DOM_ELEMENT &parent, const char *name, const std::string &text) {
            if (oneStep) {
                doc.AppendTextElement(parent, name, text);
            } else {
                DOM_ELEMENT element = doc.CreateElement(name ? name : "");
                element.AppendChild(doc.CreateTextNode(text));
                parent.AppendChild(element);
            }
        };
        add(root, "a", "x <&> ]]");
        add(root, "empty", "");
        add(root, nullptr, "no name");
        add(root, "cut", std::string("kept\0dropped", 12));
        add(root, "grows", "t");
        // Built on: a child element, then more text, then a text element.
        DOM_ELEMENT grows = root.FirstChildElement("grows");
        grows.AppendChild(doc.CreateElement("inner"));
        grows.AppendChild(doc.CreateTextNode(">u"));
        add(grows, "leaf", "v");
        // A text element added straight into a text element.
        add(root, "outer", "o");
        DOM_ELEMENT outer = root.FirstChildElement("outer");
        add(outer, "inside", "i");
        add(root, "moved", "m");
        DOM_ELEMENT holder = doc.CreateElement("holder");
        root.AppendChild(holder);
        holder.AppendChild(root.FirstChildElement("moved"));
        return doc;
    };
    const DOM_DOCUMENT steps = build(false), one = build(true);
    for (const int indent : {1, 0, -1})
        EXPECT_EQ(steps.ToString(indent), one.ToString(indent)) << "indent " << indent;
    EXPECT_EQ("<root>\n"
              " <a>x &lt;&amp;> ]]</a>\n"
              " <empty></empty>\n"
              " <>no name</>\n"
              " <cut>kept</cut>\n"
              " <grows>t<inner/>>u<leaf>v</leaf>\n"
              " </grows>\n"
              " <outer>o<inside>i</inside>\n"
              " </outer>\n"
              " <holder>\n"
              "  <moved>m</moved>\n"
              " </holder>\n"
              "</root>\n",
              one.ToString(1));
    const DOM_ELEMENT root = one.FirstChildElement();
    EXPECT_EQ("x <&> ]]", root.FirstChildElement("a").Text());
    EXPECT_EQ("", root.FirstChildElement("empty").Text());
    EXPECT_EQ("t>u", root.FirstChildElement("grows").Text());
    EXPECT_EQ("inner", root.FirstChildElement("grows").FirstChildElement().TagName());
    EXPECT_EQ("leaf", root.FirstChildElement("grows").FirstChildElement().NextSiblingElement().TagName());
    EXPECT_EQ("o", root.FirstChildElement("outer").Text());
    EXPECT_EQ("i", root.FirstChildElement("outer").FirstChildElement("inside").Text());
    EXPECT_EQ("m", root.FirstChildElement("holder").FirstChildElement("moved").Text());
    EXPECT_TRUE(root.FirstChildElement("moved").IsNullNode());

    // A null parent or document takes nothing; the document still counts
    // as built, as after a CreateElement.
    DOM_DOCUMENT fresh;
    DOM_ELEMENT none;
    fresh.AppendTextElement(none, "a", "x");
    EXPECT_FALSE(fresh.IsNullNode());
    EXPECT_TRUE(fresh.FirstChildElement().IsNullNode());
}

// Handles share nodes: a handle keeps its node (and what hangs below it)
// after the document is cleared or gone, detached from where it stood.
TEST(DomElement, AHandleOutlivesItsDocumentDetached)
{
    DOM_ELEMENT kept;
    DOM_ELEMENT second;
    {
        DOM_DOCUMENT doc;
        DOM_ELEMENT root = doc.CreateElement("root");
        doc.AppendChild(root);
        kept = doc.CreateElement("kept");
        root.AppendChild(kept);
        second = doc.CreateElement("second");
        root.AppendChild(second);
        kept.AppendChild(doc.CreateElement("child"));
        EXPECT_EQ("second", kept.NextSiblingElement().TagName());
        EXPECT_EQ("second", root.FirstChildElement("second").TagName());
        EXPECT_TRUE(kept.NextSiblingElement("none").IsNullNode());
        doc.Clear();
        EXPECT_EQ("second", kept.NextSiblingElement().TagName());  // root lives on in `root`
    }
    EXPECT_TRUE(kept.NextSiblingElement().IsNullNode());
    EXPECT_EQ("child", kept.FirstChildElement().TagName());
    DOM_DOCUMENT again;
    DOM_ELEMENT holder = again.CreateElement("holder");
    again.AppendChild(holder);
    EXPECT_FALSE(holder.AppendChild(kept).IsNullNode());
    EXPECT_EQ("<holder><kept><child/></kept></holder>", again.ToString(-1));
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
