// The voice common: element numbering, the "voiceCommon" element, and the
// whole voice record with its positions and table area.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::uint32_t Word32(const std::string &bytes, std::size_t at, bool little = false)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
        value |= static_cast<std::uint32_t>(byte) << (little ? 8 * i : 8 * (3 - i));
    }
    return value;
}

std::string VoiceCommonRecord(VOICE_COMMON &common, const UVF_BINARY_SETTING &setting = Setting())
{
    std::ostringstream out;
    const unsigned written = common.MakeBin(out, setting);
    EXPECT_EQ(written, out.str().size());
    EXPECT_EQ(common.GetBinByteSize(setting), written);
    return out.str();
}

}  // namespace

TEST(VoiceCommon, LowestFreeElementNumber)
{
    VOICE_COMMON_TEST common;
    EXPECT_EQ(common.CreateVoiceElement(), 0);
    EXPECT_EQ(common.CreateVoiceElement(), 1);
    EXPECT_TRUE(common.CreateVoiceElement(3));
    EXPECT_EQ(common.CreateVoiceElement(), 2);
    EXPECT_EQ(common.CreateVoiceElement(), 4);
    EXPECT_EQ(common.GetpVcElm(4)->GetData().number, 4u);
    common.DeleteVoiceElement(1);
    EXPECT_TRUE(common.HasVoiceElement(3));  // no renumbering
    EXPECT_EQ(common.CreateVoiceElement(), 1);
}

TEST(VoiceCommon, ElementNumbersOutsideTheRangeAreRefused)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    EXPECT_FALSE(common.CreateVoiceElement(0xFFFF));
    EXPECT_FALSE(common.CreateVoiceElement(-1));
    EXPECT_TRUE(common.CreateVoiceElement(0xFFFE));
    EXPECT_FALSE(common.CreateVoiceElement(0xFFFE));
    EXPECT_FALSE(common.HasVoiceElement(-1));
    common.DeleteVoiceElement(-1);
    for (std::int32_t number : {-1, 0xFFFF}) {
        try {
            common.GetpVcElm(number);
            FAIL();
        } catch (ERRCODE code) {
            EXPECT_EQ(code, MAX_INDEX_OVER);
        }
    }
    EXPECT_EQ(common.VoiceElementCount(), 1u);
    EXPECT_TRUE(messenger.has(4, 0x10700, "Max index over."));
    const VOICE_COMMON_TEST &constant = common;
    EXPECT_THROW(constant.GetpVcElm(3), ERRCODE);
    EXPECT_TRUE(messenger.has(4, 0x10700, "Not exist."));
    EXPECT_EQ(common.CreateElementBank(-1), 0xFFFFFFFFu);
    EXPECT_FALSE(common.CreateElementBank(7, 0u));
    EXPECT_FALSE(common.CreateElementPanBlock(-1));
    EXPECT_EQ(common.GetWaveformTypeElementOscBlock(-1, ""), 2);
}

TEST(VoiceCommon, ForwardsBanksAndBlocks)
{
    VOICE_COMMON_TEST common;
    common.CreateVoiceElement(2);
    EXPECT_EQ(common.CreateElementBank(2), 0u);
    EXPECT_TRUE(common.CreateElementBank(2, 5u));
    EXPECT_TRUE(common.HasElementBank(2, 5));
    EXPECT_FALSE(common.HasElementBank(2, 255));
    common.DeleteElementBank(2, 5);
    EXPECT_FALSE(common.HasElementBank(2, 5));
    EXPECT_FALSE(common.CreateElementPanBlock(2));
    common.DeleteElementPanBlock(2);
    EXPECT_TRUE(common.CreateElementPanBlock(2));
    EXPECT_TRUE(common.CreateBankLfoBlock(2, 0));
    EXPECT_EQ(common.GetWaveformTypeElementOscBlock(2, ""), 0);
}

TEST(VoiceCommon, ReadsItsElementAndTheTypeChildren)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    ASSERT_TRUE(ReadNode(common,
                         "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_TEST\"><volume>-6dB</volume>"
                         "<chipCompatibility>TGL4</chipCompatibility><comment>x</comment><extra>12</extra>"
                         "<voiceElement number=\"4\"><name>first</name></voiceElement>"
                         "<voiceElement number=\"4\"><name>second</name></voiceElement>"
                         "<voiceElement number=\"1\"/></voiceCommon>",
                         "voiceCommon"));
    EXPECT_EQ(common.GetData().volume.value, -6.0);
    EXPECT_EQ(common.GetData().chipCompatibility, CHIP_TYPE_TGL4);
    EXPECT_EQ(common.GetData().extra, 12);
    EXPECT_EQ(common.GetpVcElm(4)->GetData().name, "second");
    EXPECT_EQ(common.VoiceElementCount(), 2u);
    EXPECT_TRUE(messenger.has(2, 0x10700, "voiceElement: Overloaded."));
}

TEST(VoiceCommon, ReadingFailures)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    EXPECT_FALSE(ReadNode(common,
                          "<voiceCommon><voiceElement number=\"65535\"/><voiceElement number=\"1\"/></voiceCommon>",
                          "voiceCommon"));
    EXPECT_TRUE(messenger.has(3, 0x10700, "number: Max count over."));
    EXPECT_EQ(common.VoiceElementCount(), 0u);
    EXPECT_THROW(ReadNode(common, "<voiceCommon><volume>quiet</volume></voiceCommon>", "voiceCommon"),
                 std::invalid_argument);
    EXPECT_TRUE(messenger.has(3, 0x10600, "volume: Invalid value."));
}

TEST(VoiceCommon, WrittenCommonReadsBackEqual)
{
    VOICE_COMMON_TEST common;
    common.GetData().volume = -1.5;
    common.GetData().extra = 5;
    common.GetData().velocityConvertTable = DataTable(9);
    common.CreateVoiceElement(3);
    common.CreateVoiceElement(0);
    common.GetpVcElm(3)->GetData().name = "three";
    const std::string xml = WriteNode(common);
    EXPECT_LT(xml.find("number=\"0\""), xml.find("number=\"3\""));

    VOICE_COMMON_TEST read;
    ASSERT_TRUE(ReadNode(read, xml, "voiceCommon"));
    EXPECT_TRUE(read.GetData() == common.GetData());
    EXPECT_TRUE(read.GetpVcElm(3)->GetData() == common.GetpVcElm(3)->GetData());
}

TEST(VoiceCommonRecord, NothingToWriteGivesNoRecord)
{
    VOICE_COMMON_TEST common;
    EXPECT_EQ(VoiceCommonRecord(common), "");
    common.CreateVoiceElement(0);
    common.GetpVcElm(0)->GetData().elementEnable = 0;
    EXPECT_EQ(VoiceCommonRecord(common), "");
}

TEST(VoiceCommonRecord, PositionsAndTableAreaAddress)
{
    VOICE_COMMON_TEST common;
    common.CreateVoiceElement(0);
    common.CreateVoiceElement(4);
    common.CreateVoiceElement(2);
    common.GetpVcElm(2)->GetData().elementEnable = 0;  // not written
    const unsigned element = 12 + 2 + 6 * 6;           // one element's record
    for (bool little : {false, true}) {
        const std::string bytes = VoiceCommonRecord(common, Setting(little));
        const unsigned expected = 12 + 4 + 2 * (4 + element);
        ASSERT_EQ(bytes.size(), expected);
        EXPECT_EQ(Word32(bytes, 12, little), expected);     // address table at the end: no tables
        EXPECT_EQ(Word32(bytes, 16, little), 24u);          // first element record
        EXPECT_EQ(Word32(bytes, 20, little), 24u + element);
        EXPECT_EQ(Hex(bytes.substr(10, 2)), little ? "02 00" : "00 02");
    }
}

TEST(VoiceCommonRecord, SharedTablesAreWrittenOnce)
{
    VOICE_COMMON_TEST common;
    common.GetData().velocityConvertTable = DataTable(4);
    common.CreateVoiceElement(0);
    common.CreateVoiceElement(1);
    common.GetpVcElm(0)->EditAmpBlock().table = DataTable(4);  // equal to the velocity table
    common.GetpVcElm(1)->EditAmpBlock().table = DataTable(5);
    const std::string bytes = VoiceCommonRecord(common);
    const unsigned element = 12 + 2 + 6 * 6;
    const std::uint32_t addressTable = 12 + 4 + 2 * (4 + element);
    EXPECT_EQ(Word32(bytes, 12), addressTable);
    // Three packaged tables, two of them written.
    ASSERT_EQ(bytes.size(), addressTable + 3 * 4 + 2 * 132);
    EXPECT_EQ(Word32(bytes, addressTable), addressTable + 12);
    EXPECT_EQ(Word32(bytes, addressTable + 4), addressTable + 12);
    EXPECT_EQ(Word32(bytes, addressTable + 8), addressTable + 12 + 132);
    EXPECT_EQ(Hex(bytes.substr(2, 2)), "00 00");  // the velocity table is number 0
}

TEST(VoiceCommonRecord, TableAreaCoversOnlyWrittenElements)
{
    VOICE_COMMON_TEST common;
    common.CreateVoiceElement(0);
    common.CreateVoiceElement(1);
    common.GetpVcElm(1)->EditTrgBlock().table = DataTable(6);
    common.GetpVcElm(1)->GetData().elementEnable = 0;
    const std::string bytes = VoiceCommonRecord(common);
    EXPECT_EQ(bytes.size(), 12u + 4 + 4 + 12 + 2 + 6 * 6);  // no table data for the disabled element
}

TEST(VoiceCommonRecord, ElementCountBeforeVersion11)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    for (int i = 0; i < 255; ++i)
        common.CreateVoiceElement();
    const UVF_BINARY_SETTING old = Setting(false, UVF_BINARY_VERSION::Version1_0());
    EXPECT_TRUE(common.IsConvertible(UVF_BINARY_VERSION::Version1_0()));
    EXPECT_EQ(Hex(VoiceCommonRecord(common, old).substr(10, 2)), "00 FF");
    common.CreateVoiceElement();
    EXPECT_FALSE(common.IsConvertible(UVF_BINARY_VERSION::Version1_0()));
    std::ostringstream out;
    out << "prefix";
    try {
        common.MakeBin(out, old);
        FAIL() << "no error";
    } catch (const std::string &text) {
        EXPECT_EQ(text, "VSF::VOICE_COMMON::Voice Element Count is greater than 255.");
    }
    EXPECT_EQ(out.str(), "prefix");  // nothing was written
    EXPECT_TRUE(messenger.has(3, 0x10600, "VSF::VOICE_COMMON::Voice Element Count is greater than 255."));
    for (int i = 0; i < 44; ++i)
        common.CreateVoiceElement();
    EXPECT_EQ(Hex(VoiceCommonRecord(common, Setting(false, UVF_BINARY_VERSION::Version1_1())).substr(10, 2)), "01 2C");
}

TEST(VoiceCommonRecord, FailedStreamGivesZeroAndIsRestored)
{
    VOICE_COMMON_TEST common;
    common.CreateVoiceElement(0);
    std::ostringstream failed;
    failed.setstate(std::ios::badbit);
    EXPECT_EQ(common.MakeBin(failed, Setting()), 0u);

    // A record written after some bytes holds positions from the stream start.
    std::ostringstream out;
    out << "abcd";
    const unsigned size = common.MakeBin(out, Setting());
    ASSERT_EQ(out.str().size(), 4u + size);
    EXPECT_EQ(Word32(out.str(), 4 + 12 + 4), 4u + 12 + 4 + 4);
    EXPECT_EQ(static_cast<std::size_t>(out.tellp()), out.str().size());
}

namespace {

// A seekable stream buffer that holds at most `room` bytes and refuses
// every write beyond them.
class LimitedBuffer : public std::streambuf {
public:
    explicit LimitedBuffer(std::size_t room) : room_(room) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (position_ >= room_)
            return traits_type::eof();
        if (position_ >= data_.size())
            data_.resize(position_ + 1);
        data_[position_++] = traits_type::to_char_type(c);
        return c;
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        const off_type base = dir == std::ios_base::beg ? 0
                              : dir == std::ios_base::end ? static_cast<off_type>(data_.size())
                                                          : static_cast<off_type>(position_);
        if (base + off < 0)
            return pos_type(off_type(-1));
        position_ = static_cast<std::size_t>(base + off);
        return pos_type(static_cast<off_type>(position_));
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    std::string data_;
    std::size_t position_ = 0;
    std::size_t room_;
};

}  // namespace

TEST(VoiceCommonRecord, StreamFailingMidwayGivesZeroAndTheStartPosition)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    common.CreateVoiceElement(0);
    common.GetpVcElm(0)->EditPitBlock().table = DataTable(1);
    LimitedBuffer buffer(30);
    std::ostream out(&buffer);
    out << "abc";
    EXPECT_EQ(common.MakeBin(out, Setting()), 0u);
    EXPECT_TRUE(out.good());
    EXPECT_EQ(static_cast<std::streamoff>(out.tellp()), 3);
}

TEST(VoiceCommonRecord, ContinuousDataWithAnUnusableSampleSizeRefusesTheWholeRecord)
{
    for (int size : {3, 0, -2, 8}) {
        RecordingMessenger messenger;
        VOICE_COMMON_TEST common;
        common.CreateVoiceElement(0);
        common.CreateVoiceElement(1);
        common.GetpVcElm(0)->EditTrgBlock().table = DataTable(2);
        UVF_CNTN_DATA &data = common.GetpVcElm(1)->EditLfoBlock().cntn;
        data.sampleSize = size;
        data.data = {1, 2, 3};
        EXPECT_EQ(common.GetBinByteSize(Setting()), 0u) << size;
        EXPECT_EQ(messenger.texts(), std::vector<std::string>{"sampleSize: Invalid value."}) << size;
        messenger.clear();
        std::ostringstream out;
        out << "prefix";
        EXPECT_EQ(common.MakeBin(out, Setting()), 0u) << size;
        EXPECT_EQ(out.str(), "prefix") << size;  // not a byte of a partial record
        EXPECT_EQ(messenger.texts(), std::vector<std::string>{"sampleSize: Invalid value."}) << size;
    }
}

TEST(VoiceCommonRecord, MoreTablesThanARecordCanNumberAreReportedOnceAndNothingIsWritten)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    // Six tables an element: 5,462 elements number 32,772 tables.
    for (std::int32_t e = 0; e < 5462; ++e) {
        common.CreateVoiceElement(e);
        VOICE_ELEMENT_TEST &element = *common.GetpVcElm(e);
        element.EditTrgBlock().table = DataTable(1);
        element.EditPanBlock().table = DataTable(1);
        element.EditLfoBlock().table = DataTable(1);
        element.EditPitBlock().table = DataTable(1);
        element.EditAmpBlock().table = DataTable(1);
        element.EditFltBlock().table = DataTable(1);
    }
    EXPECT_EQ(common.GetBinByteSize(Setting()), 0u);
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{"table: Max count over."});
    messenger.clear();
    std::ostringstream out;
    EXPECT_EQ(common.MakeBin(out, Setting()), 0u);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{"table: Max count over."});
}

TEST(VoiceCommonRecord, ClampNoticesAreReportedOnceByTheWrite)
{
    RecordingMessenger messenger;
    VOICE_COMMON_TEST common;
    common.GetData().extra = 500;
    common.CreateVoiceElement(0);
    common.GetpVcElm(0)->GetData().noteShift = -70;
    common.GetpVcElm(0)->EditPanBlock().value = 200;
    EXPECT_NE(common.GetBinByteSize(Setting()), 0u);
    EXPECT_TRUE(messenger.messages().empty());  // sizing reports no notice
    VoiceCommonRecord(common);
    EXPECT_EQ(messenger.texts(), (std::vector<std::string>{"extra: Rounded to the range. (0..127)",
                                                           "noteShift: Rounded to the range. (-64..63)",
                                                           "value: Rounded to the range. (0..127)"}));
}

TEST(VoiceCommonRecord, AWriteThatThrowsPutsTheStreamBack)
{
    // A common record that fails only once its bytes are going out.
    struct THROWING_COMMON : VOICE_COMMON_TEST {
        unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override
        {
            const unsigned size = VOICE_COMMON_TEST::EncodeVoiceCommon(sink, setting);
            if (sink.Writing())
                throw std::domain_error("write failed");
            return size;
        }
    };
    THROWING_COMMON common;
    common.CreateVoiceElement(0);
    std::ostringstream out;
    out << "prefix";
    EXPECT_THROW(common.MakeBin(out, Setting()), std::domain_error);
    EXPECT_TRUE(out.good());
    EXPECT_EQ(static_cast<std::streamoff>(out.tellp()), 6);  // where the record began
}
