// MIDI identity replies resolved to a model.

#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

using namespace Instrument::ModelSpec;

namespace {

std::vector<unsigned char> reply(unsigned char member1st, unsigned char member2nd, unsigned char version = 0x01)
{
    return {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, member1st, member2nd, version, 0x00, 0x00, 0x00, 0xF7};
}

} // namespace

TEST(IdentityReply, EveryMemberCodeResolvesToItsModel)
{
    struct Case {
        unsigned short memberCode;
        unsigned char byte8, byte9;
        const char *model;
    };
    const Case cases[] = {
        {3650, 0x42, 0x1C, "Arvena"},    {3485, 0x1D, 0x1B, "ZELTA-W30"}, {4012, 0x2C, 0x1F, "ZELTA-W50"},
        {3340, 0x0C, 0x1A, "ZELTA-R60"}, {3552, 0x60, 0x1B, "ZELTA-R70"}, {4004, 0x24, 0x1F, "ZELTA-R75"},
        {3551, 0x5F, 0x1B, "ZELTA-R90"}, {4002, 0x22, 0x1F, "ZELTA-R95"}, {4017, 0x31, 0x1F, "ZELTA-Q60"},
        {4013, 0x2D, 0x1F, "ZELTA-Q70"}, {3339, 0x0B, 0x1A, "CORVIK5"},   {3512, 0x38, 0x1B, "CORVIK5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memberCode);
        EXPECT_EQ(SPEC::identityReply1st(c.memberCode), c.byte8);
        EXPECT_EQ(SPEC::identityReply2nd(c.memberCode), c.byte9);
        const auto answer = parseIdentityReply(reply(c.byte8, c.byte9, 0x07));
        EXPECT_EQ(answer.first, c.model);
        EXPECT_EQ(answer.second, 0x07);
    }
}

TEST(IdentityReply, SharedMemberCodeResolvesToTheFirstRegisteredModel)
{
    // 4012 is both the ZELTA-W50 and the ZELTA-Q90; the W50 is registered first.
    EXPECT_EQ(parseIdentityReply(reply(0x2C, 0x1F)).first, "ZELTA-W50");
    EXPECT_TRUE(ZELTA_Q90::spec()->modelCodeMatches({0x00, 0x44, 0x2C, 0x1F}));
}

TEST(IdentityReply, ArvenaReplyGivesNameAndVersionByte)
{
    const auto answer = parseIdentityReply(
        {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, 0x42, 0x1C, 0x01, 0x00, 0x00, 0x00, 0xF7});
    EXPECT_EQ(answer, std::make_pair(std::string("Arvena"), std::uint8_t(1)));
}

TEST(IdentityReply, MalformedRepliesGiveTheInvalidResult)
{
    const std::pair<std::string, std::uint8_t> invalid{"", 0};
    auto withByte = [](std::size_t at, unsigned char value) {
        auto r = reply(0x42, 0x1C);
        r[at] = value;
        return r;
    };
    auto longer = reply(0x42, 0x1C);
    longer.push_back(0xF7);
    auto shorter = reply(0x42, 0x1C);
    shorter.pop_back();

    EXPECT_EQ(parseIdentityReply(withByte(2, 0x10)), invalid);   // device id other than 7F
    EXPECT_EQ(parseIdentityReply(withByte(0, 0xF1)), invalid);
    EXPECT_EQ(parseIdentityReply(withByte(5, 0x41)), invalid);   // another maker
    EXPECT_EQ(parseIdentityReply(withByte(14, 0x00)), invalid);  // no end of exclusive
    EXPECT_EQ(parseIdentityReply(withByte(6, 0x01)), invalid);   // family code
    EXPECT_EQ(parseIdentityReply(withByte(7, 0x45)), invalid);
    EXPECT_EQ(parseIdentityReply(reply(0x7F, 0x7F)), invalid);   // member code of no model
    EXPECT_EQ(parseIdentityReply(longer), invalid);
    EXPECT_EQ(parseIdentityReply(shorter), invalid);
    EXPECT_EQ(parseIdentityReply({}), invalid);
}

TEST(IdentityReply, ModelCodeMustHaveExactlyFourBytes)
{
    const SPEC *c61 = CORVIK5_61::spec();
    const SPEC *c76 = CORVIK5_76::spec();
    EXPECT_TRUE(c61->modelCodeMatches({0x00, 0x44, 0x0B, 0x1A}));
    EXPECT_FALSE(c61->modelCodeMatches({0x00, 0x44, 0x38, 0x1B}));
    EXPECT_TRUE(c76->modelCodeMatches({0x00, 0x44, 0x38, 0x1B}));
    EXPECT_FALSE(c76->modelCodeMatches({0x00, 0x44, 0x0B, 0x1A}));
    EXPECT_FALSE(c61->modelCodeMatches({0x00, 0x44, 0x0B, 0x1A, 0x00}));
    EXPECT_FALSE(c61->modelCodeMatches({0x00, 0x44, 0x0B}));
    EXPECT_FALSE(c61->modelCodeMatches({}));
}
