// Table references, the binary forms of tables and the table area of the
// instrument records.

#include "vsf/support/RecordingMessenger.h"
#include "vsf/voice-base/vsf_uvf_complex_serializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace VSF;
using VsfTest::RecordingMessenger;

namespace {

// A node owning a list of tables and continuous data.
class TableAreaNode : public UVF_COMPLEX_SERIALIZER {
public:
    bool SetPrm(const UVF_VERSION &, XML_STREAM_READER *) override { return true; }
    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override { return Document(); }

    void SetValidTableTo(std::vector<const UVF_TABLE *> &out, const UVF_BINARY_SETTING &) const override
    {
        for (const UVF_TABLE &t : tables)
            if (NeedTABLEROMOut(t) || collectEverything)
                out.push_back(&t);
    }
    void SetValidTableTo(std::vector<const UVF_CNTN_DATA *> &out, const UVF_BINARY_SETTING &) const override
    {
        for (const UVF_CNTN_DATA &c : data)
            if (NeedTABLEROMOut(c))
                out.push_back(&c);
    }
    // Numbers every table as a record writer would.
    void number()
    {
        for (UVF_TABLE &t : tables)
            Calculate16bitTableNumber(&t);
        for (UVF_CNTN_DATA &c : data)
            Calculate16bitTableNumber(&c);
    }

    std::vector<UVF_TABLE> tables;
    std::vector<UVF_CNTN_DATA> data;
    bool collectEverything = false;
};

UVF_TABLE TableAreaDataTable(int base)
{
    UVF_TABLE t;
    t.kind = UVF_TABLE::KIND_DATA;
    for (int i = 0; i < 128; ++i)
        t.SetData(i, static_cast<std::int8_t>(base + i % 7));
    return t;
}

UVF_TABLE BreakPointTable(std::initializer_list<UVF_TABLE::BREAK_POINT> points)
{
    UVF_TABLE t;
    t.kind = UVF_TABLE::KIND_BREAK_POINT;
    int i = 0;
    for (const auto &p : points)
        t.SetBreakPoint(i++, p);
    t.bpNum = i;
    return t;
}

std::uint32_t Be32(const std::string &bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

std::string TableAreaHex(const std::string &bytes)
{
    std::string out;
    char buffer[4];
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

struct Area {
    std::vector<const UVF_TABLE *> tables;
    std::vector<unsigned int> tableAddresses;
    std::vector<const UVF_CNTN_DATA *> data;
    std::vector<unsigned int> dataAddresses;
};

TEST(TableReferences, NumbersAndPresets)
{
    RecordingMessenger log;
    TableAreaNode node;
    node.SetPackagedTableNumber(5);
    UVF_TABLE preset;
    preset.SetPresetNumber(5);
    EXPECT_EQ(0x8005, node.Calculate16bitTableNumber(&preset));
    UVF_TABLE fresh;  // preset -1: no table
    EXPECT_EQ(0xFFFF, node.Calculate16bitTableNumber(&fresh));
    EXPECT_EQ(0xFFFF, node.Calculate16bitTableNumber(static_cast<UVF_TABLE *>(nullptr)));
    UVF_TABLE data = TableAreaDataTable(0), bp = BreakPointTable({{1, 1}});
    EXPECT_EQ(5, node.Calculate16bitTableNumber(&data));
    EXPECT_EQ(6, node.Calculate16bitTableNumber(&bp));
    EXPECT_EQ(5, data.packagedNumber);
    EXPECT_EQ(6, bp.packagedNumber);
    UVF_TABLE odd;
    odd.kind = 9;
    EXPECT_EQ(0xFFFF, node.Calculate16bitTableNumber(&odd));

    UVF_CNTN_DATA empty, own, presetData;
    EXPECT_EQ(0xFFFF, node.Calculate16bitTableNumber(&empty));
    own.data = {1};
    EXPECT_EQ(7, node.Calculate16bitTableNumber(&own));
    presetData.data = {1};
    presetData.ownData = false;
    presetData.packagedNumber = 3;
    EXPECT_EQ(0x8003, node.Calculate16bitTableNumber(&presetData));
    presetData.packagedNumber = -1;
    EXPECT_EQ(0xFFFF, node.Calculate16bitTableNumber(&presetData));

    EXPECT_EQ(3u, node.GetPackagedTableNumber());
    EXPECT_EQ(8u, node.GetAssignedPackagedTableNumber());
    EXPECT_TRUE(log.messages().empty());
}

TEST(TableReferences, MoreTablesThanARecordCanNumber)
{
    RecordingMessenger log;
    TableAreaNode node;
    node.SetPackagedTableNumber(0x7FFF);
    UVF_TABLE a = TableAreaDataTable(0), b = TableAreaDataTable(0), c = TableAreaDataTable(0);
    EXPECT_EQ(0x7FFF, node.Calculate16bitTableNumber(&a));
    EXPECT_EQ(0xFFFF, node.Calculate16bitTableNumber(&b));
    EXPECT_EQ(0xFFFF, node.Calculate16bitTableNumber(&c));
    EXPECT_EQ(-1, b.packagedNumber);
    EXPECT_EQ((std::vector<std::string>{"table: Max count over."}), log.texts());
    EXPECT_TRUE(UVF_COMPLEX_SERIALIZER::PackagedTableCountFits(0x8000));
    EXPECT_FALSE(UVF_COMPLEX_SERIALIZER::PackagedTableCountFits(node.GetAssignedPackagedTableNumber()));
}

TEST(TableReferences, FourBitSensitivity)
{
    TableAreaNode node;
    const std::pair<int, int> cases[] = {{6, 0}, {7, 0}, {10, 1}, {50, 7}, {100, 15}, {101, 15}, {-50, 0}};
    for (const auto &[sens, code] : cases)
        EXPECT_EQ(code, node.Get4bitSensitivity(sens)) << sens;
}

TEST(TableBinary, DataAndBreakPointForms)
{
    RecordingMessenger log;
    TableAreaNode node;
    const IWORD_ENDIAN &be = GetWordEndian(ENDIAN_BIG);
    std::ostringstream dt;
    EXPECT_EQ(132u, node.MakeTableDTBin(dt, TableAreaDataTable(-3), be));
    ASSERT_EQ(132u, dt.str().size());
    EXPECT_EQ("08 00 00 00 FD FE FF ", TableAreaHex(dt.str().substr(0, 7)));

    std::ostringstream bp;
    UVF_TABLE points = BreakPointTable({{10, -1}, {200, 0x180}});
    EXPECT_EQ(8u, node.MakeTableBPBin(bp, points, be));
    EXPECT_EQ("10 00 00 02 0A FF 7F 80 ", TableAreaHex(bp.str()));
    EXPECT_EQ((std::vector<std::string>{"bp: Rounded to the range. (0..127)"}), log.texts());
    EXPECT_EQ(8u, node.GetTableBPBinSize(points));
    UVF_TABLE none = BreakPointTable({});
    EXPECT_EQ(4u, node.GetTableBPBinSize(none));
    EXPECT_EQ(132u, node.GetTableDTBinSize(none));
}

TEST(TableBinary, ContinuousData)
{
    TableAreaNode node;
    UVF_CNTN_DATA c;
    c.sampleSize = 2;
    c.timeResolution = 10;
    c.loopStart = 1;
    c.loopEnd = 2;
    c.data = {1, -1};
    std::ostringstream be, le;
    EXPECT_EQ(16u, node.MakeCNTNBin(be, c, GetWordEndian(ENDIAN_BIG)));
    EXPECT_EQ("20 00 00 01 00 0A 00 02 00 01 00 02 01 00 FF FF ", TableAreaHex(be.str()));
    EXPECT_EQ(16u, node.MakeCNTNBin(le, c, GetWordEndian(ENDIAN_LITTLE)));
    EXPECT_EQ("20 00 00 01 0A 00 02 00 01 00 02 00 01 00 FF FF ", TableAreaHex(le.str()));
    EXPECT_EQ(16u, node.GetCNTNBinSize(c));

    c.sampleSize = 4;
    std::ostringstream four;
    EXPECT_EQ(20u, node.MakeCNTNBin(four, c, GetWordEndian(ENDIAN_BIG)));
    EXPECT_EQ("20 00 00 02 ", TableAreaHex(four.str().substr(0, 4)));
    EXPECT_EQ("01 00 00 00 FF FF FF FF ", TableAreaHex(four.str().substr(12)));
    c.sampleSize = 1;
    std::ostringstream one;
    EXPECT_EQ(14u, node.MakeCNTNBin(one, c, GetWordEndian(ENDIAN_BIG)));
    EXPECT_EQ("20 00 00 00 ", TableAreaHex(one.str().substr(0, 4)));
}

TEST(TableBinary, ContinuousDataHeaderValuesAreClamped)
{
    RecordingMessenger log;
    TableAreaNode node;
    UVF_CNTN_DATA c;
    c.timeResolution = 5000;
    c.loopStart = -3;
    c.loopEnd = 70000;
    c.data = {7};
    std::ostringstream os;
    EXPECT_EQ(13u, node.MakeCNTNBin(os, c, GetWordEndian(ENDIAN_BIG)));
    EXPECT_EQ("20 00 00 00 03 E8 00 01 00 00 FF FF 07 ", TableAreaHex(os.str()));
    EXPECT_EQ((std::vector<std::string>{"timeResolution: Rounded to the range. (0..1000)",
                                        "loopStart: Rounded to the range. (0..65535)",
                                        "loopEnd: Rounded to the range. (0..65535)"}),
              log.texts());
}

TEST(TableBinary, UnusableSampleSizeFailsBeforeWriting)
{
    RecordingMessenger log;
    TableAreaNode node;
    UVF_CNTN_DATA c;
    c.data = {1, 2};
    for (int size : {8, 3, 0, -2}) {
        c.sampleSize = size;
        std::ostringstream os;
        try {
            node.MakeCNTNBin(os, c, GetWordEndian(ENDIAN_BIG));
            FAIL() << size;
        } catch (const std::domain_error &e) {
            EXPECT_STREQ("VSF::CNTN_DATA Invalid Param !  SampleSize.", e.what());
        }
        EXPECT_EQ("", os.str()) << size;
    }
    EXPECT_TRUE(log.has(3, 0x1F000, "sampleSize: Invalid value."));
}

TEST(TableComparison, SameAs)
{
    TableAreaNode node;
    UVF_TABLE a = TableAreaDataTable(1), b = TableAreaDataTable(1);
    b.name = "other";
    b.number = 9;
    EXPECT_TRUE(node.SameAs(&a, &b));
    b.SetData(127, 100);
    EXPECT_FALSE(node.SameAs(&a, &b));
    EXPECT_FALSE(node.SameAs(&a, nullptr));
    EXPECT_TRUE(node.SameAs(&a, &a));

    UVF_TABLE p1 = BreakPointTable({{0, 1}, {64, 5}}), p2 = BreakPointTable({{64, 5}, {0, 1}});
    EXPECT_TRUE(node.SameAs(&p1, &p2));
    // Two points at one position: the later one wins, so these two write
    // different data and are never shared.
    UVF_TABLE twice1 = BreakPointTable({{64, 5}, {64, -5}}), twice2 = BreakPointTable({{64, -5}, {64, 5}});
    EXPECT_FALSE(node.SameAs(&twice1, &twice2));
    UVF_TABLE converted = p1;
    node.ConvertBPToDATA(converted);
    UVF_TABLE sameValues = TableAreaDataTable(0);
    for (int i = 0; i < 128; ++i)
        sameValues.SetData(i, converted.Data(i));
    EXPECT_FALSE(node.SameAs(&p1, &sameValues));  // kinds differ

    UVF_CNTN_DATA c1, c2;
    c1.sampleSize = c2.sampleSize = 2;
    c1.data = {0x10001};
    c2.data = {0x20001};  // the same in the 16 bits that are written
    EXPECT_TRUE(node.SameAs(&c1, &c2));
    c1.sampleSize = c2.sampleSize = 4;
    EXPECT_FALSE(node.SameAs(&c1, &c2));
}

// Three tables: 0 a data table, 1 a breakpoint table, 2 equal to 0.
TEST(TableArea, SharesEqualTablesAndFillsTheAddressTable)
{
    RecordingMessenger log;
    TableAreaNode node;
    node.tables = {TableAreaDataTable(2), BreakPointTable({{64, 100}}), TableAreaDataTable(2)};
    node.SetPackagedTableNumber(0);
    node.number();
    ASSERT_EQ(3u, node.GetAssignedPackagedTableNumber());

    const unsigned int A = 16;
    std::ostringstream os;
    os << std::string(A, 'R');  // the records before the area
    Area area;
    const UVF_BINARY_SETTING setting;
    const unsigned int written = node.MakeBinOfTableArea(os, A, A + 12, area.tables, area.tableAddresses, area.data,
                                                         area.dataAddresses, setting);
    EXPECT_EQ(264u, written);
    const std::string bytes = os.str();
    ASSERT_EQ(A + 276u, bytes.size());
    EXPECT_EQ(A + 12, Be32(bytes, A));
    EXPECT_EQ(A + 144, Be32(bytes, A + 4));
    EXPECT_EQ(A + 12, Be32(bytes, A + 8));
    EXPECT_EQ(0x08, bytes[A + 12]);
    EXPECT_EQ(0x08, bytes[A + 144]);
    EXPECT_EQ(98, bytes[A + 144 + 4 + 63]);  // the breakpoint table, converted
    EXPECT_EQ(std::string(A, 'R'), bytes.substr(0, A));
    EXPECT_EQ((std::vector<unsigned int>{A + 12, A + 144, A + 12}), area.tableAddresses);
    // The table itself stays a breakpoint table.
    EXPECT_EQ(UVF_TABLE::KIND_BREAK_POINT, node.tables[1].kind);

    Area sized;
    EXPECT_EQ(written, node.GetBinByteSizeOfTableArea(sized.tables, sized.tableAddresses, sized.data,
                                                      sized.dataAddresses, setting));
    EXPECT_TRUE(log.messages().empty());
}

TEST(TableArea, DifferentTablesTakeTheirOwnPlace)
{
    TableAreaNode same, different;
    same.tables = {TableAreaDataTable(1), TableAreaDataTable(1)};
    different.tables = {TableAreaDataTable(1), TableAreaDataTable(2)};
    for (TableAreaNode *n : {&same, &different}) {
        n->SetPackagedTableNumber(0);
        n->number();
    }
    Area a, b;
    const UVF_BINARY_SETTING setting;
    EXPECT_EQ(132u, same.GetBinByteSizeOfTableArea(a.tables, a.tableAddresses, a.data, a.dataAddresses, setting));
    EXPECT_EQ(264u, different.GetBinByteSizeOfTableArea(b.tables, b.tableAddresses, b.data, b.dataAddresses, setting));
}

TEST(TableArea, ComparesWithEverythingCollectedBefore)
{
    // A second node of the voice finds its table already written by the first.
    TableAreaNode first, second;
    first.tables = {TableAreaDataTable(3)};
    second.tables = {TableAreaDataTable(3)};
    first.SetPackagedTableNumber(0);
    first.number();
    second.SetPackagedTableNumber(first.GetAssignedPackagedTableNumber());
    second.number();
    std::ostringstream os;
    Area area;
    const UVF_BINARY_SETTING setting;
    const unsigned int A = 0, data = 8;
    const unsigned int one = first.MakeBinOfTableArea(os, A, data, area.tables, area.tableAddresses, area.data,
                                                      area.dataAddresses, setting);
    const unsigned int two = second.MakeBinOfTableArea(os, A, data + one, area.tables, area.tableAddresses, area.data,
                                                       area.dataAddresses, setting);
    EXPECT_EQ(132u, one);
    EXPECT_EQ(0u, two);
    EXPECT_EQ(8u + 132u, os.str().size());
    EXPECT_EQ(data, Be32(os.str(), 0));
    EXPECT_EQ(data, Be32(os.str(), 4));
}

TEST(TableArea, ContinuousDataFollowsTheTablesInLittleEndianRecords)
{
    TableAreaNode node;
    node.tables = {TableAreaDataTable(0)};
    UVF_CNTN_DATA c;
    c.sampleSize = 1;
    c.timeResolution = 10;
    c.data = {1, 2, 3};
    UVF_CNTN_DATA notOwn = c;
    notOwn.ownData = false;
    node.data = {c, notOwn, UVF_CNTN_DATA()};
    node.SetPackagedTableNumber(0);
    node.number();
    EXPECT_EQ(2u, node.GetAssignedPackagedTableNumber());  // neither the preset nor the empty data is numbered

    UVF_BINARY_SETTING setting;
    setting.endian = ENDIAN_LITTLE;
    std::ostringstream os;
    Area area;
    EXPECT_EQ(132u + 15u, node.MakeBinOfTableArea(os, 0, 8, area.tables, area.tableAddresses, area.data,
                                                  area.dataAddresses, setting));
    const std::string bytes = os.str();
    ASSERT_EQ(8u + 147u, bytes.size());
    EXPECT_EQ("08 00 00 00 ", TableAreaHex(bytes.substr(0, 4)));    // entry 0: 8, little-endian
    EXPECT_EQ("8C 00 00 00 ", TableAreaHex(bytes.substr(4, 4)));    // entry 1: 140
    EXPECT_EQ("20 00 00 00 0A 00 03 00 ", TableAreaHex(bytes.substr(140, 8)));
    EXPECT_EQ((std::vector<unsigned int>{140}), area.dataAddresses);
}

TEST(TableArea, AnUnnumberedTableFailsBeforeAnythingIsWritten)
{
    RecordingMessenger log;
    TableAreaNode node;
    node.tables = {TableAreaDataTable(0), TableAreaDataTable(1)};
    node.SetPackagedTableNumber(0);
    node.Calculate16bitTableNumber(&node.tables[0]);  // the second is never numbered
    std::ostringstream os;
    Area area;
    EXPECT_EQ(0u, node.MakeBinOfTableArea(os, 0, 8, area.tables, area.tableAddresses, area.data, area.dataAddresses,
                                          UVF_BINARY_SETTING()));
    EXPECT_EQ("", os.str());
    EXPECT_TRUE(log.has(3, 0x1F000, "packagedTableNumber: Out of range."));
}

TEST(TableArea, ACollectedTableThatNeedsNoOutputStopsTheArea)
{
    TableAreaNode node;
    node.collectEverything = true;
    node.tables = {UVF_TABLE(), TableAreaDataTable(0)};  // a preset table first
    node.SetPackagedTableNumber(0);
    node.number();
    std::ostringstream os;
    Area area;
    EXPECT_EQ(0u, node.MakeBinOfTableArea(os, 0, 4, area.tables, area.tableAddresses, area.data, area.dataAddresses,
                                          UVF_BINARY_SETTING()));
    EXPECT_EQ("", os.str());
}

TEST(TableArea, WriteTableOfsAdrsPadsToTheEntry)
{
    TableAreaNode node;
    std::ostringstream os;
    os << std::string(40, 'x');
    EXPECT_EQ(4u, node.WriteTableOfsAdrs(os, 3, 100, GetWordEndian(ENDIAN_BIG)));
    EXPECT_EQ(40, os.tellp());
    const std::string bytes = os.str();
    ASSERT_EQ(116u, bytes.size());
    EXPECT_EQ(40u, Be32(bytes, 112));
    EXPECT_EQ(std::string(60, '\0'), bytes.substr(40, 60));
}

}  // namespace
