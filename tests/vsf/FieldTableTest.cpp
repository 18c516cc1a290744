// A record described by a field table holding the value kinds of the
// parameter blocks: written, read back and compared through the table alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-base/vsf_field_table.h"

using namespace VSF;
using namespace VsfTest;

namespace {

struct BLOCK_RECORD {
    UVF_RATE_CENT decayRate = 0.0;
    UVF_RATE_DB releaseRate = 0.0;
    UVF_EGTIME attackTime = 0.0;
    UVF_HZ speed = 0.0;
    UVF_FILTER_TYPE filter = FILTER_TYPE_THRU;
    UVF_SUS_MODE sustain = SUS_MODE_SUSTAIN_RATE;
    UVF_LFO_WAVE_TYPE wave = LFO_WAVE_SAW;
    UVF_TABLE keyTable;
    UVF_TABLE_SENS velocityTable;
    UVF_TEXT_AND_NUMBER product;
};

const UVF_FIELD_TABLE<BLOCK_RECORD> &Fields()
{
    using R = BLOCK_RECORD;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"decayRate", &R::decayRate},
            {"releaseRate", &R::releaseRate},
            {"attackTime", &R::attackTime},
            {"speed", &R::speed},
            {"filterType", &R::filter},
            {"sustainMode", &R::sustain},
            {"waveType", &R::wave},
            {"keyTable", &R::keyTable},
            {"velocityTable", &R::velocityTable},
            {"presetWaveformProduct", &R::product},
        },
        MSGCODE_LFO_BLOCK, "tests/vsf/FieldTableTest");
    return table;
}

class BLOCK_NODE : public UVF_COMPLEX_SERIALIZER {
public:
    unsigned int MakeBin(std::ostream &, const UVF_BINARY_SETTING &) override { return 0; }
    DOM_DOCUMENT MakeUVF() override
    {
        DOM_DOCUMENT document = Document();
        document.Clear();
        DOM_ELEMENT root = document.CreateElement("lfoBlock");
        document.AppendChild(root);
        Fields().Write(*this, root, record);
        return document;
    }
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override
    {
        const std::string name = reader->Name();
        if (name == "lfoBlock")
            return true;
        bool result = true;
        if (Fields().Read(*this, reader, record, name, result, version))
            return result;
        return SkipElement(reader);
    }
    BLOCK_RECORD record;
};

// A polymorphic record whose table also names a member of its base class.
struct BASE_RECORD {
    virtual ~BASE_RECORD() = default;
    std::int32_t number = 0;
};

struct DERIVED_RECORD : BASE_RECORD {
    UVF_FLAG flag = 0;
    std::string name;
    UVF_CENT cents = 0.0;
};

const UVF_FIELD_TABLE<DERIVED_RECORD> &DerivedFields()
{
    using R = DERIVED_RECORD;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"number", &R::number},
            {"flag", &R::flag},
            {"name", &R::name},
            {"cents", &R::cents},
            {"dropped", std::monostate{}},
        },
        MSGCODE_LFO_BLOCK, "tests/vsf/FieldTableTest");
    return table;
}

}  // namespace

TEST(FieldTable, BlockValueKindsRoundTrip)
{
    BLOCK_NODE written;
    BLOCK_RECORD &r = written.record;
    r.decayRate = 0.25;
    r.releaseRate = 0.5;
    r.attackTime = 0.125;
    r.speed = 2.5;
    r.filter = static_cast<UVF_FILTER_TYPE>(3);
    r.sustain = SUS_MODE_PF_DAMPER;
    r.wave = LFO_WAVE_TRI;
    r.keyTable = DataTable(3);
    r.velocityTable = DataTable(-2);
    r.velocityTable.sens = 40;
    r.product.present = true;
    r.product.text = "Q90";
    r.product.number = 300;

    const std::string text = WriteNode(written);
    BLOCK_NODE read;
    ASSERT_TRUE(ReadNode(read, text, "lfoBlock")) << text;
    EXPECT_TRUE(Fields().Equal(written.record, read.record)) << text;
    EXPECT_EQ(WriteNode(read), text);

    // Each kind counts in the comparison.
    BLOCK_RECORD other = read.record;
    other.velocityTable.sens = 41;
    EXPECT_FALSE(Fields().Equal(written.record, other));
    other = read.record;
    other.wave = LFO_WAVE_SQU;
    EXPECT_FALSE(Fields().Equal(written.record, other));
    other = read.record;
    other.product.number = 301;
    EXPECT_FALSE(Fields().Equal(written.record, other));
}

TEST(FieldTable, VersionReachesTheReadersAndBadNumbersAreRefused)
{
    // Files of 1.1 and older name LFO waves by their older texts.
    BLOCK_NODE old;
    ASSERT_TRUE(ReadNode(old, "<lfoBlock><waveType>TRI(TGM1)</waveType></lfoBlock>", "lfoBlock",
                         UVF_VERSION::Version1_1()));
    EXPECT_NE(old.record.wave, LFO_WAVE_SAW);

    RecordingMessenger log;
    BLOCK_NODE node;
    EXPECT_THROW(ReadNode(node, "<lfoBlock><attackTime>inf</attackTime></lfoBlock>", "lfoBlock"),
                 std::invalid_argument);
    EXPECT_TRUE(log.has(3, MSGCODE_LFO_BLOCK, "attackTime: Invalid value."));
    EXPECT_EQ(node.record.attackTime.value, 0.0);
}

// Every field reaches its own member, a base class's member of a polymorphic
// record included: copies and comparisons go field by field, and a visit
// hands each member out as its own type (nothing for a field without one).
TEST(FieldTable, FieldsReachTheirOwnMembersInCopyCompareAndVisit)
{
    DERIVED_RECORD from;
    from.number = 7;
    from.flag = 2;
    from.name = "bell";
    from.cents = -12.5;
    DERIVED_RECORD to;
    EXPECT_FALSE(DerivedFields().Equal(from, to));
    DerivedFields().Copy(to, from);
    EXPECT_EQ(to.number, 7);
    EXPECT_EQ(to.flag.value, 2);
    EXPECT_EQ(to.name, "bell");
    EXPECT_EQ(to.cents.value, -12.5);
    EXPECT_TRUE(DerivedFields().Equal(from, to));
    to.flag = 1;  // flags compare as on or off
    EXPECT_TRUE(DerivedFields().Equal(from, to));
    to.number = 8;
    EXPECT_FALSE(DerivedFields().Equal(from, to));

    std::vector<std::string> seen;
    for (const auto &field : DerivedFields().Fields()) {
        VisitFieldValue(field, from, [&](auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                seen.push_back("int " + std::to_string(value));
            else if constexpr (std::is_same_v<T, UVF_FLAG>)
                seen.push_back("flag " + std::to_string(value.value));
            else if constexpr (std::is_same_v<T, std::string>)
                seen.push_back("text " + value);
            else if constexpr (std::is_same_v<T, UVF_CENT>)
                seen.push_back("cents " + LIB::FormatFixed6(value.value));
            else
                seen.push_back("another type");
        });
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"int 7", "flag 2", "text bell", "cents -12.500000"}));
}

// Looking a field up by its element name answers what a search of the
// table in its order answers first: a name, an older spelling, a name given
// to two fields (the first), a name that is only a prefix or an extension
// of a field's (none).
TEST(FieldTable, FindAnswersTheFirstFieldOfANameOrOlderSpelling)
{
    struct RECORD {
        std::int32_t a = 0, b = 0, c = 0, d = 0;
    };
    using R = RECORD;
    const UVF_FIELD_TABLE<R> table(
        {
            {"level", &R::a, "oldLevel"},
            {"oldLevel", &R::b},
            {"level", &R::c},
            {"depth", &R::d, "level"},
        },
        0, "test");
    struct Case {
        const char *name;
        const std::int32_t R::*member;
    };
    const Case cases[] = {
        {"level", &R::a}, {"oldLevel", &R::a}, {"depth", &R::d},
        {"leve", nullptr}, {"levels", nullptr}, {"", nullptr}, {"Level", nullptr},
    };
    for (const Case &c : cases) {
        const UVF_FIELD<R> *field = table.Find(c.name);
        if (!c.member) {
            EXPECT_EQ(nullptr, field) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, field) << c.name;
        EXPECT_TRUE(std::get<std::int32_t R::*>(field->member) == c.member) << c.name;
    }
    // A name with a zero byte inside is not the name before the zero.
    EXPECT_EQ(nullptr, table.Find(std::string("level\0x", 7)));

    // Many fields: every one is found by its own name.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("field" + std::to_string(i));
    std::vector<UVF_FIELD<R>> fields;
    for (const std::string &name : names)
        fields.emplace_back(name.c_str(), &R::a);
    const UVF_FIELD_TABLE<R> large(std::move(fields), 0, "test");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const UVF_FIELD<R> *field = large.Find(names[i]);
        ASSERT_NE(nullptr, field) << names[i];
        EXPECT_EQ(&large.Fields()[i], field) << names[i];
    }
    EXPECT_EQ(nullptr, large.Find("field300"));
}
