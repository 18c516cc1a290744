// The element loop and the value readers every voice-file reader is built on,
// read through the Qt-based XML reader.

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/XmlText.h"
#include "vsf/voice-base/vsf_uvf_serializer.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VSF;
using VsfTest::RecordingMessenger;
using VsfTest::XmlText;

namespace {

// A node with a few known children; unknown ones are passed over whole.
class SerializerNode : public UVF_SERIALIZER {
public:
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override
    {
        const std::string name = reader->Name();
        seen.push_back(name);
        if (name == "node")
            return true;
        if (name == "text")
            ReadElement(reader, text);
        else if (name == "flag")
            ReadElement(reader, flag);
        else if (name == "note")
            ReadElement(reader, note);
        else if (name == "filter")
            ReadElement(reader, filter);
        else if (name == "sustain")
            ReadElement(reader, sustain);
        else if (name == "lfo")
            ReadElement(reader, lfo, version);
        else if (name == "chip")
            ReadElement(reader, chip);
        else if (name == "b64")
            ReadElement(reader, b64);
        else if (name == "child") {
            // A compound child: its own loop over its children.
            reader->ReadNextStartElement();
            return Load(reader, [&] {
                children.push_back(reader->Name() + "=" + ReadTrimmedText(reader));
                return true;
            });
        } else if (name == "stop") {
            reader->ReadElementText();
            return false;
        } else
            return SkipElement(reader);
        return true;
    }
    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override { return Document(); }

    std::vector<std::string> seen;
    std::vector<std::string> children;
    std::string text = "unset";
    UVF_FLAG flag = 1;
    UVF_NOTE note = 0;
    UVF_FILTER_TYPE filter = FILTER_TYPE_THRU;
    UVF_SUS_MODE sustain = SUS_MODE_SUSTAIN_RATE;
    UVF_LFO_WAVE_TYPE lfo = LFO_WAVE_SAW;
    UVF_CHIP_TYPE chip = CHIP_TYPE_NO_RESTRICTION;
    UVF_BASE64BINARY b64;
};

TEST(ElementLoop, ReadsEveryChildAndStopsOnTheEndTag)
{
    RecordingMessenger log;
    XmlText xml("<?xml version=\"1.0\"?><root><node a=\"1\">\n"
                "  <!-- a comment --><?pi data?>\n"
                "  <text>  hello world \n</text>\n"
                "  <flag> ON\n</flag>\n"
                "  <note>C3</note>\n"
                "  <child><x>1</x><y> 2 </y></child>\n"
                "  <unknown><deep><deeper>v</deeper></deep></unknown>\n"
                "  <b64> QUJD </b64>\n"
                "</node><after/></root>");
    ASSERT_TRUE(xml.moveTo("node"));
    SerializerNode node;
    EXPECT_TRUE(node.Load(&xml.reader, UVF_VERSION::LatestVersion()));
    EXPECT_EQ(XML_STREAM_READER::END_ELEMENT, xml.reader.TokenType());
    EXPECT_EQ("node", xml.reader.Name());
    EXPECT_EQ((std::vector<std::string>{"node", "text", "flag", "note", "child", "unknown", "b64"}), node.seen);
    EXPECT_EQ("hello world", node.text);
    EXPECT_EQ(1, node.flag.value);
    EXPECT_EQ(60, node.note.value);
    EXPECT_EQ((std::vector<std::string>{"x=1", "y=2"}), node.children);
    EXPECT_EQ("QUJD", node.b64.Text());
    EXPECT_TRUE(log.messages().empty());
    // The reader goes on with the rest of the file.
    ASSERT_TRUE(xml.moveTo());
    EXPECT_EQ("after", xml.reader.Name());
}

TEST(ElementLoop, StartedOffAStartElementReadsNothing)
{
    XmlText xml("<root>text<a/></root>");
    ASSERT_TRUE(xml.moveTo("root"));
    xml.reader.ReadNext();  // on the text
    SerializerNode node;
    EXPECT_FALSE(node.Load(&xml.reader, UVF_VERSION::LatestVersion()));
    EXPECT_EQ(XML_STREAM_READER::CHARACTERS, xml.reader.TokenType());
    xml.reader.ReadNext();
    xml.reader.ReadNext();  // the end tag of a
    EXPECT_FALSE(node.Load(&xml.reader, UVF_VERSION::LatestVersion()));
    EXPECT_TRUE(node.seen.empty());
}

TEST(ElementLoop, ACallbackThatReturnsFalseStopsEveryLoop)
{
    XmlText xml("<node><text>a</text><stop/><flag>OFF</flag></node>");
    ASSERT_TRUE(xml.moveTo("node"));
    SerializerNode node;
    EXPECT_FALSE(node.Load(&xml.reader, UVF_VERSION::LatestVersion()));
    EXPECT_EQ((std::vector<std::string>{"node", "text", "stop"}), node.seen);
    EXPECT_EQ(1, node.flag.value);
}

TEST(ElementLoop, MalformedOrTruncatedInputFailsWithASyntaxError)
{
    const char *inputs[] = {
        "<node><text>a</text><flag>ON</flag>",          // ends inside the element
        "<node><text>a</wrong><flag>ON</flag></node>",  // mismatched tag
        "<node><text>a<b/></text></node>",              // a child inside a text element
        "<node><text>a</text><flag>ON",
        "<node><text>a</text><child>",                  // ends where a compound child's loop starts
        "<node><future><a><b>1</b>",                    // ends inside an element passed over
    };
    for (const char *input : inputs) {
        RecordingMessenger log;
        XmlText xml(input);
        ASSERT_TRUE(xml.moveTo("node")) << input;
        SerializerNode node;
        EXPECT_FALSE(node.Load(&xml.reader, UVF_VERSION::LatestVersion())) << input;
        EXPECT_TRUE(log.has(3, 0x10100, "UVF: syntax error.")) << input;
        EXPECT_EQ(1u, log.messages().size()) << input;  // once, by the loop that met it
    }
}

TEST(ElementLoop, UnknownElementsWithChildrenArePassedOverWhole)
{
    RecordingMessenger log;
    XmlText xml("<node><future><a><b>1</b></a><c/></future><text>kept</text></node>");
    ASSERT_TRUE(xml.moveTo("node"));
    SerializerNode node;
    EXPECT_TRUE(node.Load(&xml.reader, UVF_VERSION::LatestVersion()));
    EXPECT_EQ("kept", node.text);
    EXPECT_TRUE(log.messages().empty());
}

TEST(ElementLoop, ExceptionsOfACallbackPassThrough)
{
    XmlText xml("<node><text>a</text></node>");
    ASSERT_TRUE(xml.moveTo("node"));
    EXPECT_THROW(UVF_SERIALIZER::Load(&xml.reader, [] () -> bool { throw std::invalid_argument("x"); }),
                 std::invalid_argument);
}

TEST(ValueReaders, Flags)
{
    const std::pair<const char *, int> cases[] = {
        {"ON", 1}, {" \n ON \t\r\n", 1}, {"On", 0}, {"1", 0}, {"TRUE", 0}, {"OFF", 0}, {"", 0}, {"on", 0}};
    for (const auto &[text, expected] : cases) {
        XmlText xml(std::string("<flag>") + text + "</flag>");
        ASSERT_TRUE(xml.moveTo("flag"));
        SerializerNode node;
        UVF_FLAG flag = 7;
        node.ReadElement(&xml.reader, flag);
        EXPECT_EQ(expected, flag.value) << text;
        EXPECT_EQ(XML_STREAM_READER::END_ELEMENT, xml.reader.TokenType());
    }
}

TEST(ValueReaders, NotesAndEnumerations)
{
    RecordingMessenger log;
    XmlText xml("<n><note>C#9</note><note></note><note> G8 </note>"
                "<filter>BEF(KZ2)</filter><filter>bogus</filter>"
                "<sustain> NOTE_OFF_PENDED\n</sustain><sustain>note_off_pended</sustain><sustain/>"
                "<chip>TGL4</chip><nand>STREAM</nand><wt>LPC</wt><wp>OFFSET_ADDRESS</wp><b64>\t</b64></n>");
    SerializerNode node;
    const auto next = [&](const char *name) { EXPECT_TRUE(xml.moveTo(name)) << name; };
    UVF_NOTE note;
    next("note"); node.ReadElement(&xml.reader, note); EXPECT_EQ(-1, note.value);
    next("note"); node.ReadElement(&xml.reader, note); EXPECT_EQ(-1, note.value);
    next("note"); node.ReadElement(&xml.reader, note); EXPECT_EQ(127, note.value);
    UVF_FILTER_TYPE filter;
    next("filter"); node.ReadElement(&xml.reader, filter); EXPECT_EQ(9, filter);
    next("filter"); node.ReadElement(&xml.reader, filter); EXPECT_EQ(0, filter);
    UVF_SUS_MODE sustain;
    next("sustain"); node.ReadElement(&xml.reader, sustain); EXPECT_EQ(3, sustain);
    next("sustain"); node.ReadElement(&xml.reader, sustain); EXPECT_EQ(0, sustain);
    next("sustain"); node.ReadElement(&xml.reader, sustain); EXPECT_EQ(0, sustain);
    UVF_CHIP_TYPE chip;
    next("chip"); node.ReadElement(&xml.reader, chip); EXPECT_EQ(CHIP_TYPE_TGL4, chip);
    UVF_NAND_FLASH nand;
    next("nand"); node.ReadElement(&xml.reader, nand); EXPECT_EQ(NAND_FLASH_STREAM, nand);
    UVF_WAVE_TYPE waveType;
    next("wt"); node.ReadElement(&xml.reader, waveType); EXPECT_EQ(WAVE_TYPE_LPC, waveType);
    UVF_WAVE_PLACEMENT placement;
    next("wp"); node.ReadElement(&xml.reader, placement); EXPECT_EQ(WAVE_PLACEMENT_OFFSET_ADDRESS, placement);
    UVF_BASE64BINARY b64("old");
    next("b64"); node.ReadElement(&xml.reader, b64); EXPECT_EQ("", b64.Text());
    EXPECT_TRUE(log.messages().empty());
}

TEST(ValueReaders, LfoWaveTypesFollowTheFileVersion)
{
    struct Case { const char *text; UVF_VERSION version; int expected; } cases[] = {
        {"SAW(TGM1)", {1, 1}, 6}, {"SAW(TGM1)", {0, 1}, 6}, {"SAW(TGM1)", {1, 2}, 0}, {"SAW(TGM1)", {1, 10}, 0},
        {"SAW(KZ1)", {1, 1}, 6}, {"SAW(KZ1)", {1, 10}, 6}, {" RND(TGM1) ", {1, 0}, 9},
    };
    for (const Case &c : cases) {
        XmlText xml(std::string("<lfo>") + c.text + "</lfo>");
        ASSERT_TRUE(xml.moveTo("lfo"));
        SerializerNode node;
        UVF_LFO_WAVE_TYPE lfo = LFO_WAVE_SINE;
        node.ReadElement(&xml.reader, lfo, c.version);
        EXPECT_EQ(c.expected, lfo) << c.text << " " << c.version.major << "." << c.version.minor;
    }
}

TEST(ValueReaders, Attributes)
{
    XmlText xml("<e a=\"70000\" b=\"\" c=\"x\" d=\"99999999999\" e=\" -1\"/>");
    ASSERT_TRUE(xml.moveTo("e"));
    SerializerNode node;
    unsigned short out = 9;
    node.ReadAttribute("a", &xml.reader, out);
    EXPECT_EQ(4464, out);
    node.ReadAttribute("e", &xml.reader, out);
    EXPECT_EQ(65535, out);
    out = 9;
    try {
        node.ReadAttribute("b", &xml.reader, out);
        FAIL();
    } catch (ERRCODE code) {
        EXPECT_EQ(0x3000, code);
    }
    EXPECT_THROW(node.ReadAttribute("missing", &xml.reader, out), ERRCODE);
    EXPECT_THROW(node.ReadAttribute("c", &xml.reader, out), std::invalid_argument);
    EXPECT_THROW(node.ReadAttribute("d", &xml.reader, out), std::out_of_range);
    EXPECT_EQ(9, out);
}

// What the XML adapters promise the library.
TEST(XmlAdapters, ReaderNamesAttributesAndErrors)
{
    XmlText xml("<uvf:voiceData xmlns:uvf=\"u\" xmlns:xsi=\"x\"><uvf:voiceCommon xsi:type=\"T\"/></uvf:voiceData>");
    ASSERT_TRUE(xml.moveTo("voiceData"));
    ASSERT_TRUE(xml.moveTo("voiceCommon"));
    EXPECT_EQ("T", xml.reader.AttributeValue("xsi:type"));
    EXPECT_EQ("", xml.reader.AttributeValue("type"));
    EXPECT_EQ("", xml.reader.AttributeValue("absent"));
    EXPECT_TRUE(xml.reader.IsStartElement());

    XmlText cut(std::string("<a>1</a>\0<b/>", 13));
    EXPECT_TRUE(cut.moveTo("a"));
    EXPECT_FALSE(cut.moveTo("b"));

    XmlText empty("");
    EXPECT_EQ(XML_STREAM_READER::INVALID, empty.reader.ReadNext());
    EXPECT_TRUE(empty.reader.AtEnd());
}

TEST(XmlAdapters, WriterDeliversEverythingWhenDestroyed)
{
    VsfTest::MemoryStreamFactory factory;
    std::ostringstream out;
    XML_STREAM_WRITER *writer = factory.CreateXMLStreamWriter(out);
    writer->WriteStartDocument("1.0");
    writer->WriteStartElement("cache");
    writer->WriteAttribute("version", "1");
    writer->WriteTextElement("wave", "a<b");
    writer->WriteStartElement("open");
    EXPECT_EQ("", out.str());
    factory.DestroyXMLStreamWriter(writer);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cache version=\"1\"><wave>a&lt;b</wave><open", out.str());
    EXPECT_EQ(0u, factory.openCount());
}

TEST(MemoryStreamFactory, StoresOutputAndCountsWhatIsOpen)
{
    VsfTest::MemoryStreamFactory factory;
    EXPECT_EQ(nullptr, factory.CreateIStream("missing"));
    OStream *out = factory.CreateOStream();
    ASSERT_NE(nullptr, out);
    *out << "bytes";
    EXPECT_EQ(1u, factory.openCount());
    const std::string name = factory.DestroyOStream(out);
    EXPECT_EQ("bytes", factory.bytes(name));
    IStream *in = factory.CreateIStream(name);
    ASSERT_NE(nullptr, in);
    std::string back;
    *in >> back;
    EXPECT_EQ("bytes", back);
    factory.DestroyIStream(in);
    factory.DestroyIStream(in);  // twice: counted, not deleted again
    EXPECT_EQ(0u, factory.openCount());
    EXPECT_EQ(1, factory.misuseCount());
    factory.refuseOutput(true);
    EXPECT_EQ(nullptr, factory.CreateOStream());
}

}  // namespace
