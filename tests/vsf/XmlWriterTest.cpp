// The text forms the voice-file writer gives each value type.

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/XmlText.h"
#include "vsf/voice-base/vsf_xuvf_rur.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace VSF;
using VsfTest::RecordingMessenger;

namespace {

// A writer that builds one root element and gives its text.
class Writer : public XUVF_RUR_C {
public:
    Writer()
    {
        root = Document().CreateElement("r");
        Document().AppendChild(root);
    }
    // The text of the root's content, without line breaks.
    std::string content() const
    {
        std::string s = GetText(-1);
        const std::string open = "<r>", close = "</r>";
        if (s.rfind(open, 0) == 0 && s.size() >= open.size() + close.size())
            return s.substr(open.size(), s.size() - open.size() - close.size());
        return s;
    }
    DOM_ELEMENT root;
};

TEST(XmlWriter, TextsFlagsAndNumbers)
{
    Writer w;
    w.AddElement(w.root, "s", std::string("a&b"));
    w.AddElement(w.root, "c", "");
    w.AddElement(w.root, "on", UVF_FLAG(7));
    w.AddElement(w.root, "off", UVF_FLAG(0));
    w.AddElement(w.root, "db", UVF_DB(-0.0625));
    w.AddElement(w.root, "cent", UVF_CENT(100));
    w.AddElement(w.root, "rc", UVF_RATE_CENT(0));
    w.AddElement(w.root, "rd", UVF_RATE_DB(-0.375));
    w.AddElement(w.root, "addr", UVF_ADDRESS(0x1000));
    w.AddElement(w.root, "hex", UVF_HEX_DIRECT(0xF));
    w.AddElement(w.root, "zero", UVF_HEX_DIRECT(0));
    w.AddElement(w.root, "b64", UVF_BASE64BINARY("QUJD"));
    EXPECT_EQ("<s>a&amp;b</s><c></c><on>ON</on><off>OFF</off><db>-0.062500</db><cent>100.000000</cent>"
              "<rc>0.000000</rc><rd>-0.375000</rd><addr>1000</addr><hex>0f</hex><zero>00</zero><b64>QUJD</b64>",
              w.content());
}

TEST(XmlWriter, NumbersUseAFullStopWhateverTheLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    Writer w;
    w.AddElement(w.root, "db", UVF_DB(1.5));
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ("<db>1.500000</db>", w.content());
}

TEST(XmlWriter, NotesAreWrittenByNameAndHeldToTheRange)
{
    Writer w;
    for (int note : {-1, 0, 60, 61, 127, 128})
        w.AddElement(w.root, "n", UVF_NOTE(note));
    EXPECT_EQ("<n>C-2</n><n>C-2</n><n>C3</n><n>C#3</n><n>G8</n><n>G8</n>", w.content());
}

TEST(XmlWriter, Tables)
{
    Writer w;
    UVF_TABLE preset;  // a fresh table: preset -1
    preset.number = 3;
    preset.name = "vel";
    w.AddElement(w.root, "t", preset);
    EXPECT_EQ("<t number=\"3\"><name>vel</name><presetTable>-1</presetTable><idNumber>0</idNumber></t>", w.content());

    Writer d;
    UVF_TABLE data;
    data.kind = UVF_TABLE::KIND_DATA;
    for (int i = 0; i < 128; ++i)
        data.SetData(i, 0);
    data.SetData(1, static_cast<std::int8_t>(200));
    data.idNumber = -4;
    d.AddElement(d.root, "t", data);
    std::string values = "0 -56 ";
    for (int i = 2; i < 128; ++i)
        values += "0 ";
    EXPECT_EQ("<t number=\"0\"><name></name><table>" + values + "</table><idNumber>-4</idNumber></t>", d.content());
}

TEST(XmlWriter, BreakPointTables)
{
    struct Case { int count; std::string points; } cases[] = {
        {0, "<bp><index>0</index><value>0</value></bp>"},
        {-1, ""},
        {2, "<bp><index>10</index><value>-5</value></bp><bp><index>64</index><value>100</value></bp>"},
    };
    for (const Case &c : cases) {
        Writer w;
        UVF_TABLE t;
        t.kind = UVF_TABLE::KIND_BREAK_POINT;
        t.SetBreakPoint(0, {10, -5});
        t.SetBreakPoint(1, {64, 100});
        t.bpNum = c.count;
        w.AddElement(w.root, "t", t);
        EXPECT_EQ("<t number=\"0\"><name></name>" + c.points + "<idNumber>0</idNumber></t>", w.content()) << c.count;
    }
    // A count beyond what the table holds writes the 31 points it has.
    Writer w;
    UVF_TABLE t;
    t.kind = UVF_TABLE::KIND_BREAK_POINT;
    for (int i = 0; i < 31; ++i)
        t.SetBreakPoint(i, {i, i});
    t.bpNum = 1000;
    w.AddElement(w.root, "t", t);
    const std::string text = w.content();
    std::size_t count = 0;
    for (std::size_t p = text.find("<bp>"); p != std::string::npos; p = text.find("<bp>", p + 1))
        ++count;
    EXPECT_EQ(31u, count);

    Writer odd;
    UVF_TABLE other;
    other.kind = 5;
    odd.AddElement(odd.root, "t", other);
    EXPECT_EQ("<t number=\"0\"><name></name><presetTable>-1</presetTable><idNumber>0</idNumber></t>", odd.content());
}

TEST(XmlWriter, SensitivityTableEndsWithSens)
{
    Writer w;
    UVF_TABLE_SENS t;
    t.SetPresetNumber(5);
    t.sens = 50;
    w.AddElement(w.root, "t", t);
    EXPECT_EQ("<t number=\"0\"><name></name><presetTable>5</presetTable><idNumber>0</idNumber><sens>50</sens></t>",
              w.content());
}

TEST(XmlWriter, ContinuousDataMultiLanguageAndTextAndNumber)
{
    Writer w;
    UVF_CNTN_DATA c;
    c.number = 2;
    c.name = "wave";
    c.sampleSize = 2;
    c.data = {1, -2, 3};
    w.AddElement(w.root, "c", c);
    UVF_CNTN_DATA empty;
    w.AddElement(w.root, "e", empty);
    EXPECT_EQ("<c number=\"2\"><idNumber>0</idNumber><name>wave</name><sampleSize>2</sampleSize>"
              "<timeResolution>0</timeResolution><loopStart>0</loopStart><loopEnd>0</loopEnd><data>1 -2 3 </data></c>"
              "<e number=\"0\"><idNumber>0</idNumber><name></name><sampleSize>1</sampleSize>"
              "<timeResolution>0</timeResolution><loopStart>0</loopStart><loopEnd>0</loopEnd><data></data></e>",
              w.content());

    Writer m;
    m.AddElement(m.root, "m", UVF_MULTI_LANG{});
    EXPECT_EQ("<m><en></en><fr></fr><es></es><it></it><de></de><jp></jp></m>", m.content());

    Writer t;
    UVF_TEXT_AND_NUMBER absent;
    absent.text = "x";
    t.AddElement(t.root, "absent", absent);
    UVF_TEXT_AND_NUMBER present;
    present.present = true;
    present.number = -7;
    t.AddElement(t.root, "p", present);
    EXPECT_EQ("<p><text></text><number>-7</number></p>", t.content());
}

TEST(XmlWriter, SplitContinuousDataString)
{
    using V = std::vector<std::int32_t>;
    EXPECT_EQ((V{10, -20, 30}), XUVF_RUR_C::SplitContinuousDataString("10  -20 30"));
    EXPECT_EQ((V{1, 2, 3}), XUVF_RUR_C::SplitContinuousDataString(" 1 2 3 "));
    EXPECT_EQ(V{}, XUVF_RUR_C::SplitContinuousDataString(""));
    EXPECT_EQ((V{5}), XUVF_RUR_C::SplitContinuousDataString("5\n9"));  // a line feed ends the number
    RecordingMessenger messenger;
    EXPECT_THROW(XUVF_RUR_C::SplitContinuousDataString("7 x", "data", 0x1F000), std::invalid_argument);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x1F000, "data: Invalid value."));
    EXPECT_THROW(XUVF_RUR_C::SplitContinuousDataString("99999999999", "amSampleWave", 0x1F000), std::out_of_range);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x1F000, "amSampleWave: Out of range."));
}

TEST(XmlWriter, HeaderAndOutputToAFile)
{
    class Doc : public XUVF_RUR_C {
    public:
        void build()
        {
            MakeUvfHeader();
            Document().AppendChild(Document().CreateElement("r"));
        }
    } doc;
    doc.build();
    EXPECT_EQ("<?xml version =\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n", doc.GetText(1));

    char name[] = "/tmp/ombrel_uvf_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    { std::ofstream(name) << "old\n"; }
    doc.OutputUVF(name, 1, true);
    const auto read = [&] {
        std::ifstream in(name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_EQ("old\n" + doc.GetText(1), read());
    doc.OutputUVF(name, 1, false);
    EXPECT_EQ(doc.GetText(1), read());
    std::remove(name);
}

TEST(XmlWriter, ACopyHasADocumentOfItsOwn)
{
    Writer w;
    Writer copy(w);
    w.AddElement(w.root, "a", "1");
    EXPECT_EQ("", copy.GetText(-1));
}

}  // namespace
