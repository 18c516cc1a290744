// The table forms of the voice file: reading, writing back and converting
// breakpoint tables.

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/XmlText.h"
#include "vsf/voice-base/vsf_uvf_complex_serializer.h"

#include <gtest/gtest.h>

using namespace VSF;
using VsfTest::RecordingMessenger;
using VsfTest::XmlText;

namespace {

class Owner : public UVF_COMPLEX_SERIALIZER {
public:
    bool SetPrm(const UVF_VERSION &, XML_STREAM_READER *) override { return true; }
    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override { return Document(); }

    // Writes `table` as element "t" and gives the text.
    template <typename T>
    std::string write(const T &value)
    {
        Document().Clear();
        DOM_ELEMENT root = Document().CreateElement("root");
        Document().AppendChild(root);
        AddElement(root, "t", value);
        return GetText(-1);
    }
};

const UVF_VERSION &kLatest = UVF_VERSION::LatestVersion();

template <typename T>
bool ReadInto(Owner &owner, const std::string &xml, T &value)
{
    XmlText text(xml);
    if (!text.moveTo("t"))
        return false;
    const bool ok = owner.LoadTABLE(kLatest, &text.reader, &value);
    if (ok) {
        // A table reader ends on the table's end tag.
        EXPECT_EQ(XML_STREAM_READER::END_ELEMENT, text.reader.TokenType());
        EXPECT_EQ("t", text.reader.Name());
    }
    return ok;
}

std::vector<int> Values(const UVF_TABLE &t, int from = 0, int to = 128)
{
    std::vector<int> v;
    for (int i = from; i < to; ++i)
        v.push_back(t.Data(i));
    return v;
}

TEST(TableReading, DataTableRoundTrip)
{
    RecordingMessenger log;
    Owner owner;
    UVF_TABLE written;
    written.kind = UVF_TABLE::KIND_DATA;
    written.number = 4;
    written.name = "velocity";
    written.idNumber = 12;
    for (int i = 0; i < 128; ++i)
        written.SetData(i, static_cast<std::int8_t>(i * 2 - 128));
    UVF_TABLE read;
    ASSERT_TRUE(ReadInto(owner, owner.write(written), read));
    EXPECT_EQ(written, read);
    EXPECT_EQ(Values(written), Values(read));
    EXPECT_TRUE(log.messages().empty());

    // 200 in a file is the byte 0xC8 and is written back as -56.
    UVF_TABLE big;
    ASSERT_TRUE(ReadInto(owner, "<t number=\"1\"><table>200 </table></t>", big));
    EXPECT_EQ(-56, big.Data(0));
    EXPECT_NE(std::string::npos, owner.write(big).find("<table>-56 -1 -1 "));
}

TEST(TableReading, TableTextIsCutAtEverySingleBlank)
{
    RecordingMessenger log;
    Owner owner;
    UVF_TABLE t;
    ASSERT_TRUE(ReadInto(owner, "<t number=\"1\"><table>1  2 3</table></t>", t));
    EXPECT_EQ(UVF_TABLE::KIND_DATA, t.kind);
    EXPECT_EQ((std::vector<int>{1, 0, 2, 3, -1}), Values(t, 0, 5));
    EXPECT_EQ((std::vector<std::string>{"table: Invalid argument."}), log.texts());

    UVF_TABLE ten;
    ASSERT_TRUE(ReadInto(owner, "<t number=\"1\"><table>0 1 2 3 4 5 6 7 8 9 </table></t>", ten));
    EXPECT_EQ(9, ten.Data(9));
    EXPECT_EQ(-1, ten.Data(10));
    EXPECT_EQ(-1, ten.Data(127));

    // Blanks alone: each blank ends a piece, the last blank's empty piece
    // is dropped, every other empty piece is reported and reads as 0.
    struct Blanks {
        const char *text;
        std::size_t reported;
        std::vector<int> values;
    };
    const Blanks blanks[] = {
        {"", 0, {-1, -1}},
        {" ", 1, {0, -1}},
        {"  ", 2, {0, 0, -1}},
        {" 4", 1, {0, 4, -1}},
        {"4 ", 0, {4, -1}},
        {"4  ", 1, {4, 0, -1}},
    };
    for (const Blanks &b : blanks) {
        RecordingMessenger blankLog;
        UVF_TABLE read;
        ASSERT_TRUE(ReadInto(owner, std::string("<t number=\"1\"><table>") + b.text + "</table></t>", read)) << b.text;
        EXPECT_EQ(b.values, Values(read, 0, static_cast<int>(b.values.size()))) << '"' << b.text << '"';
        EXPECT_EQ(b.reported, blankLog.texts().size()) << '"' << b.text << '"';
    }

    std::string many;
    for (int i = 0; i < 140; ++i)
        many += "5 ";
    UVF_TABLE full;
    ASSERT_TRUE(ReadInto(owner, "<t number=\"1\"><table>" + many + "</table></t>", full));
    EXPECT_EQ(5, full.Data(127));
}

TEST(TableReading, PresetAndSensitivityAndAttributes)
{
    RecordingMessenger log;
    Owner owner;
    UVF_TABLE_SENS withSens;
    ASSERT_TRUE(ReadInto(owner, "<t number=\"7\"><name> n </name><presetTable>12</presetTable>"
                                "<idNumber>3</idNumber><sens>50</sens><extra><x>1</x></extra></t>", withSens));
    EXPECT_EQ(7, withSens.number);
    EXPECT_EQ("n", withSens.name);
    EXPECT_EQ(UVF_TABLE::KIND_PRESET, withSens.kind);
    EXPECT_EQ(12, withSens.PresetNumber());
    EXPECT_EQ(3, withSens.idNumber);
    EXPECT_EQ(50, withSens.sens);

    UVF_TABLE plain;
    ASSERT_TRUE(ReadInto(owner, "<t number=\"2\"><sens>50</sens><number>9</number></t>", plain));
    EXPECT_EQ(9, plain.number);  // the child wins over the attribute
    EXPECT_TRUE(log.messages().empty());

    UVF_TABLE noNumber;
    noNumber.number = 5;
    ASSERT_TRUE(ReadInto(owner, "<t><presetTable>1</presetTable></t>", noNumber));
    EXPECT_EQ(5, noNumber.number);
    EXPECT_TRUE(log.has(0, 0x1F000, "number attribute: Empty."));
    ASSERT_TRUE(ReadInto(owner, "<t number=\"x\"><presetTable>1</presetTable></t>", noNumber));
    EXPECT_EQ(5, noNumber.number);
    EXPECT_TRUE(log.has(3, 0x1F000, "number attribute: Invalid argument."));

    UVF_TABLE empty;
    EXPECT_FALSE(ReadInto(owner, "<t number=\"1\"></t>", empty));
    EXPECT_FALSE(ReadInto(owner, "<t number=\"1\">text only</t>", empty));
}

TEST(TableReading, BadNumbersAreReportedAndPassedOn)
{
    struct Case { const char *xml; const char *message; bool outOfRange; } cases[] = {
        {"<t number=\"1\"><idNumber>x</idNumber></t>", "idNumber: Invalid value.", false},
        {"<t number=\"1\"><presetTable>99999999999</presetTable></t>", "presetTable: Out of range.", true},
        {"<t number=\"1\"><bp><index>1</index><value>y</value></bp></t>", "bp: Invalid value.", false},
        {"<t number=\"1\"><sens>-</sens></t>", "sens: Invalid value.", false},
    };
    for (const Case &c : cases) {
        RecordingMessenger log;
        Owner owner;
        UVF_TABLE_SENS t;
        if (c.outOfRange)
            EXPECT_THROW(ReadInto(owner, c.xml, t), std::out_of_range) << c.xml;
        else
            EXPECT_THROW(ReadInto(owner, c.xml, t), std::invalid_argument) << c.xml;
        EXPECT_TRUE(log.has(3, 0x1F000, c.message)) << c.xml;
    }
}

TEST(TableReading, BreakPoints)
{
    RecordingMessenger log;
    Owner owner;
    UVF_TABLE t;
    t.bpNum = 9;  // reading starts the count again
    ASSERT_TRUE(ReadInto(owner, "<t number=\"1\"><bp><value>-5</value><index>10</index></bp>"
                                "<bp><index>200</index><value>1000</value><note/></bp></t>", t));
    EXPECT_EQ(UVF_TABLE::KIND_BREAK_POINT, t.kind);
    ASSERT_EQ(2, t.bpNum);
    EXPECT_EQ(10, t.BreakPoint(0).index);
    EXPECT_EQ(-5, t.BreakPoint(0).value);
    EXPECT_EQ(200, t.BreakPoint(1).index);  // stored as read
    EXPECT_EQ(1000, t.BreakPoint(1).value);

    std::string points;
    for (int i = 0; i < 32; ++i)
        points += "<bp><index>" + std::to_string(i) + "</index><value>1</value></bp>";
    UVF_TABLE tooMany;
    EXPECT_FALSE(ReadInto(owner, "<t number=\"1\">" + points + "</t>", tooMany));
    EXPECT_EQ(31, tooMany.bpNum);
    EXPECT_TRUE(log.has(3, 0x1F000, "break point: Max count over."));

    // Written without points, read back with one point (0, 0).
    UVF_TABLE none;
    none.kind = UVF_TABLE::KIND_BREAK_POINT;
    UVF_TABLE back;
    ASSERT_TRUE(ReadInto(owner, owner.write(none), back));
    ASSERT_EQ(1, back.bpNum);
    EXPECT_EQ(0, back.BreakPoint(0).index);
    EXPECT_EQ(0, back.BreakPoint(0).value);
}

TEST(TableReading, SkipTableChangesNothing)
{
    XmlText xml("<owner><t number=\"3\"><bp><index>1</index><value>2</value></bp><table>1 2</table></t><next/></owner>");
    ASSERT_TRUE(xml.moveTo("t"));
    Owner owner;
    EXPECT_TRUE(owner.SkipTable(kLatest, &xml.reader));
    EXPECT_EQ("t", xml.reader.Name());
    EXPECT_EQ(XML_STREAM_READER::END_ELEMENT, xml.reader.TokenType());
    ASSERT_TRUE(xml.moveTo());
    EXPECT_EQ("next", xml.reader.Name());
}

TEST(TableReading, ContinuousData)
{
    RecordingMessenger log;
    Owner owner;
    UVF_CNTN_DATA written;
    written.number = 2;
    written.idNumber = 5;
    written.name = "lfo wave";
    written.sampleSize = 2;
    written.timeResolution = 10;
    written.loopStart = 1;
    written.loopEnd = 3;
    written.data = {1, -2, 300, 70000};
    written.ownData = false;
    written.packagedNumber = 7;
    UVF_CNTN_DATA read;
    read.ownData = false;
    read.packagedNumber = 7;
    ASSERT_TRUE(ReadInto(owner, owner.write(written), read));
    EXPECT_EQ(written, read);

    UVF_CNTN_DATA spaced;
    ASSERT_TRUE(ReadInto(owner, "<t number=\"1\"><data>\n1 2  3 \n</data></t>", spaced));
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3}), spaced.data);
    EXPECT_TRUE(spaced.ownData);
    EXPECT_EQ(-1, spaced.packagedNumber);
    EXPECT_TRUE(log.messages().empty());

    UVF_CNTN_DATA bad;
    EXPECT_THROW(ReadInto(owner, "<t number=\"1\"><data>1 x</data></t>", bad), std::invalid_argument);
    EXPECT_TRUE(log.has(3, 0x1F000, "data: Invalid value."));
    EXPECT_THROW(ReadInto(owner, "<t number=\"1\"><loopEnd>z</loopEnd></t>", bad), std::invalid_argument);
    EXPECT_TRUE(log.has(3, 0x1F000, "loopEnd: Invalid value."));
}

TEST(TableReading, TextAndNumber)
{
    RecordingMessenger log;
    Owner owner;
    UVF_TEXT_AND_NUMBER value;
    {
        XmlText xml("<t><text> Grand </text><number>3</number></t>");
        ASSERT_TRUE(xml.moveTo("t"));
        EXPECT_TRUE(owner.LoadTextAndNumber(kLatest, &xml.reader, value));
    }
    EXPECT_TRUE(value.present);
    EXPECT_EQ("Grand", value.text);
    EXPECT_EQ(3, value.number);
    EXPECT_EQ("<root><t><text>Grand</text><number>3</number></t></root>", owner.write(value));

    UVF_TEXT_AND_NUMBER bad;
    XmlText xml("<t><number>q</number></t>");
    ASSERT_TRUE(xml.moveTo("t"));
    EXPECT_THROW(owner.LoadTextAndNumber(kLatest, &xml.reader, bad), std::invalid_argument);
    EXPECT_FALSE(bad.present);
    EXPECT_TRUE(log.has(3, 0x1F100, "number: Invalid value."));
}

UVF_TABLE TableReadingBreakPoints(std::initializer_list<UVF_TABLE::BREAK_POINT> points)
{
    UVF_TABLE t;
    t.kind = UVF_TABLE::KIND_BREAK_POINT;
    int i = 0;
    for (const auto &p : points)
        t.SetBreakPoint(i++, p);
    t.bpNum = i;
    return t;
}

TEST(BreakPointConversion, SinglePointRisesAndFalls)
{
    Owner owner;
    UVF_TABLE t = TableReadingBreakPoints({{64, 100}});
    ASSERT_TRUE(owner.ConvertBPToDATA(t));
    EXPECT_EQ(UVF_TABLE::KIND_DATA, t.kind);
    EXPECT_EQ(0, t.bpNum);
    EXPECT_EQ(0, t.Data(0));
    EXPECT_EQ(2, t.Data(1));  // rint(100 / 64)
    EXPECT_EQ(98, t.Data(63));
    EXPECT_EQ(100, t.Data(64));
    EXPECT_EQ(2, t.Data(126));
    EXPECT_EQ(0, t.Data(127));
    for (int i = 1; i <= 64; ++i)
        EXPECT_LE(t.Data(i - 1), t.Data(i));
}

TEST(BreakPointConversion, Cases)
{
    Owner owner;
    UVF_TABLE flat = TableReadingBreakPoints({{0, 10}, {127, 10}});
    ASSERT_TRUE(owner.ConvertBPToDATA(flat));
    EXPECT_EQ(std::vector<int>(128, 10), Values(flat));

    UVF_TABLE rising = TableReadingBreakPoints({{0, -20}, {127, 20}});
    ASSERT_TRUE(owner.ConvertBPToDATA(rising));
    EXPECT_EQ(-20, rising.Data(0));
    EXPECT_EQ(0, rising.Data(63));
    EXPECT_EQ(20, rising.Data(127));

    UVF_TABLE ordered = TableReadingBreakPoints({{20, 50}, {100, -30}});
    UVF_TABLE reversed = TableReadingBreakPoints({{100, -30}, {20, 50}, {128, 99}, {-1, 99}});
    ASSERT_TRUE(owner.ConvertBPToDATA(ordered));
    ASSERT_TRUE(owner.ConvertBPToDATA(reversed));
    EXPECT_EQ(Values(ordered), Values(reversed));

    // A later point at the same position wins; values keep their low 8 bits.
    UVF_TABLE repeated = TableReadingBreakPoints({{5, 1}, {5, 300}});
    ASSERT_TRUE(owner.ConvertBPToDATA(repeated));
    EXPECT_EQ(44, repeated.Data(5));

    UVF_TABLE data;
    data.kind = UVF_TABLE::KIND_DATA;
    EXPECT_FALSE(owner.ConvertBPToDATA(data));
    EXPECT_EQ(UVF_TABLE::KIND_DATA, data.kind);
}

TEST(BreakPointConversion, OutOfRangeCountIsClampedAndReported)
{
    RecordingMessenger log;
    Owner owner;
    UVF_TABLE t = TableReadingBreakPoints({{10, 10}});
    t.bpNum = 40;
    ASSERT_TRUE(owner.ConvertBPToDATA(t));
    EXPECT_TRUE(log.has(2, 0x1F000, "bpNum: Rounded to the range. (0..31)"));
}

TEST(BreakPointConversion, LinearInterpolation)
{
    Owner owner;
    UVF_TABLE t;
    t.kind = UVF_TABLE::KIND_DATA;
    t.SetData(10, 0);
    t.SetData(14, 8);
    EXPECT_TRUE(owner.LinearInterpolation(t, 10, 14));
    EXPECT_EQ((std::vector<int>{0, 2, 4, 6, 8}), Values(t, 10, 15));
    EXPECT_FALSE(owner.LinearInterpolation(t, 14, 10));
    EXPECT_FALSE(owner.LinearInterpolation(t, 0, 128));
    EXPECT_TRUE(owner.LinearInterpolation(t, 3, 3));
}

TEST(TableRecords, EqualityLooksAtWhatTheKindUses)
{
    UVF_TABLE a, b;
    a.kind = b.kind = UVF_TABLE::KIND_BREAK_POINT;
    a.SetBreakPoint(0, {1, 2});
    b.SetBreakPoint(0, {1, 2});
    a.bpNum = b.bpNum = 1;
    b.SetBreakPoint(5, {9, 9});  // unused
    b.packagedNumber = 4;
    b.option1 = 7;
    EXPECT_EQ(a, b);
    b.idNumber = 1;
    EXPECT_NE(a, b);
    UVF_TABLE_SENS s1, s2;
    s2.sens = 5;
    EXPECT_EQ(s1, s2);
}

}  // namespace

// The value area is one run of bytes whatever the kind reads: a byte never
// written reads 0xFF, a write anywhere is read back by every kind, and a
// copy holds its own bytes.
TEST(TableArea, EveryByteReadsWhatWasWrittenAndACopyIsItsOwn)
{
    UVF_TABLE table;
    for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i)
        EXPECT_EQ(table.Data(i), -1) << i;
    EXPECT_EQ(table.PresetNumber(), -1);
    const UVF_TABLE::BREAK_POINT last = table.BreakPoint(UVF_TABLE::MAX_BREAK_POINTS - 1);
    EXPECT_EQ(last.index, -1);
    EXPECT_EQ(last.value, -1);

    table.SetPresetNumber(0x01020304);
    EXPECT_EQ(table.Data(0), 0x04) << "the preset number's bytes, as the data values read them";
    table.SetBreakPoint(20, {100, -7});
    EXPECT_EQ(table.BreakPoint(20).index, 100);
    EXPECT_EQ(table.BreakPoint(20).value, -7);
    EXPECT_EQ(table.Data(160), 100) << "a breakpoint past the data values";
    table.SetData(127, 5);
    EXPECT_EQ(table.Data(127), 5);
    EXPECT_EQ(table.Area()[127], 5);
    EXPECT_EQ(table.Area()[247], 0xFF);

    UVF_TABLE copy = table;
    table.SetData(127, 9);
    table.SetData(3, 9);
    EXPECT_EQ(copy.Data(127), 5) << "a copy keeps its own bytes";
    EXPECT_EQ(copy.Data(3), 0x01);
    copy = table;
    EXPECT_EQ(copy.Data(127), 9);
    EXPECT_EQ(copy.BreakPoint(20).value, -7);
    UVF_TABLE fresh;
    copy = fresh;
    EXPECT_EQ(copy.Data(127), -1) << "assigned from a table never written past its start";
    EXPECT_EQ(copy.BreakPoint(20).index, -1);

    // Data tables compare by their 128 values, wherever they lie.
    UVF_TABLE a, b;
    a.kind = b.kind = UVF_TABLE::KIND_DATA;
    EXPECT_TRUE(a == b);
    a.SetData(100, 1);
    EXPECT_FALSE(a == b);
    b.SetData(100, 1);
    EXPECT_TRUE(a == b);
    b.SetData(100, -1);
    a = UVF_TABLE();
    a.kind = UVF_TABLE::KIND_DATA;
    EXPECT_TRUE(a == b) << "0xFF written reads as never written";
}
