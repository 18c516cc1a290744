// A node written as a voice-file element and read back through the stream
// factory, the way every voice-tree node uses the frame.

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/voice-base/vsf_uvf_complex_serializer.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace VSF;

namespace {

struct RoundTripRecord {
    std::string name;
    UVF_DB volume = 0.0;
    UVF_NOTE noteLimitHi = 127;
    UVF_FLAG enable = 0;
    UVF_FILTER_TYPE filter = FILTER_TYPE_THRU;
    UVF_ADDRESS address = 0;
    UVF_TABLE_SENS table;
    UVF_CNTN_DATA wave;
    UVF_TEXT_AND_NUMBER label;
};

class Node : public UVF_COMPLEX_SERIALIZER {
public:
    RoundTripRecord record;

    DOM_DOCUMENT MakeUVF() override
    {
        Document().Clear();
        MakeUvfHeader();
        DOM_ELEMENT root = Document().CreateElement("node");
        Document().AppendChild(root);
        AddElement(root, "name", record.name);
        AddElement(root, "volume", record.volume);
        AddElement(root, "noteLimitHi", record.noteLimitHi);
        AddElement(root, "enable", record.enable);
        AddElement(root, "filterType", uvf_ConvertNumToFilterType(record.filter));
        AddElement(root, "address", record.address);
        AddElement(root, "table", record.table);
        AddElement(root, "wave", record.wave);
        AddElement(root, "label", record.label);
        return Document();
    }

    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override
    {
        const std::string name = reader->Name();
        if (name == "node")
            return true;
        if (name == "name")
            ReadElement(reader, record.name);
        else if (name == "volume")
            record.volume = LIB::Stod(ReadTrimmedText(reader));
        else if (name == "noteLimitHi")
            ReadElement(reader, record.noteLimitHi);
        else if (name == "enable")
            ReadElement(reader, record.enable);
        else if (name == "filterType")
            ReadElement(reader, record.filter);
        else if (name == "address")
            record.address = std::stoull(ReadTrimmedText(reader), nullptr, 16);
        else if (name == "table")
            return LoadTABLE(version, reader, &record.table);
        else if (name == "wave")
            return LoadTABLE(version, reader, &record.wave);
        else if (name == "label")
            return LoadTextAndNumber(version, reader, record.label);
        else
            return SkipElement(reader);
        return true;
    }

    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
};

TEST(RoundTrip, ANodeReadsBackWhatItWrote)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // where present: a comma decimal point
    VsfTest::RecordingMessenger log;
    VsfTest::MemoryStreamFactory factory;

    Node written;
    written.record.name = "Grand <Piano> & \xC3\xA9";
    written.record.volume = -12.375;
    written.record.noteLimitHi = 61;
    written.record.enable = 1;
    written.record.filter = static_cast<UVF_FILTER_TYPE>(13);
    written.record.address = 0xABC;
    written.record.table.kind = UVF_TABLE::KIND_BREAK_POINT;
    written.record.table.SetBreakPoint(0, {3, -7});
    written.record.table.bpNum = 1;
    written.record.table.sens = 25;
    written.record.wave.data = {5, -5, 1000};
    written.record.label.present = true;
    written.record.label.text = "L";
    written.record.label.number = 2;
    written.MakeUVF();

    OStream *out = factory.CreateOStream();
    ASSERT_NE(nullptr, out);
    *out << written.GetText(1);
    const std::string name = factory.DestroyOStream(out);

    IStream *in = factory.CreateIStream(name);
    ASSERT_NE(nullptr, in);
    XML_STREAM_READER *reader = factory.CreateXMLStreamReader(*in);
    while (!reader->AtEnd() && reader->ReadNext() != XML_STREAM_READER::START_ELEMENT) {
    }
    Node read;
    EXPECT_TRUE(read.Load(reader, UVF_VERSION::LatestVersion()));
    factory.DestroyXMLStreamReader(reader);
    factory.DestroyIStream(in);
    std::setlocale(LC_ALL, saved.c_str());

    EXPECT_EQ(0u, factory.openCount());
    EXPECT_EQ(0, factory.misuseCount());
    EXPECT_TRUE(log.messages().empty());
    const RoundTripRecord &a = written.record, &b = read.record;
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.noteLimitHi.value, b.noteLimitHi.value);
    EXPECT_EQ(a.enable.value, b.enable.value);
    EXPECT_EQ(a.filter, b.filter);
    EXPECT_EQ(a.address.value, b.address.value);
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.table.sens, b.table.sens);
    EXPECT_EQ(a.wave, b.wave);
    EXPECT_EQ(a.label, b.label);
    // And the text it writes again is the same.
    EXPECT_EQ(written.GetText(1), read.MakeUVF().ToString(1));
}

}  // namespace
