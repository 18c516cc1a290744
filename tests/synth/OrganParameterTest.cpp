// Organ parameters of a part: the organ parameter family, the organ bulk and
// the response rates they send, kept in the part's user organ record.

#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace synthtest;

namespace {

struct OrganParameterTg {
    OrganParameterTg()
    {
        VoiceImageBuilder b;
        const uint16_t w = b.AddWave();
        AddPlainVoice(b, w, 0, 0, 0);
        image = b.Build();
        startOnImage(*utg, image);
    }
    void send(std::vector<uint8_t> m) { sendMessage(*utg, std::move(m)); }
    uint8_t org(uint8_t part, uint8_t number)
    {
        return utg->GetPartDirect(part)->GetMessage(UTG::kPrmOrgan, number);
    }
    uint8_t prm(uint8_t part, int index) { return utg->GetPartDirect(part)->GetPartPrm(index); }
    Bytes image;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
};

std::vector<uint8_t> Bulk(uint8_t part, const std::vector<uint8_t>& setup)
{
    std::vector<uint8_t> m = {0xF0, 0x00, 0x00, part};
    m.insert(m.end(), setup.begin(), setup.end());
    return m;
}

} // namespace

TEST(OrganParameters, RecordStartsAtItsInitialSetting)
{
    OrganParameterTg tg;
    struct Case {
        uint8_t number, value;
    };
    const Case cases[] = {{0, 0},    {7, 8},    {8, 0},    {0x10, 0}, {0x20, 0}, {0x21, 0},
                          {0x22, 1}, {0x24, 1}, {0x30, 8}, {0x23, 0}, {0x7F, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(tg.org(0, c.number), c.value) << int(c.number);
}

TEST(OrganParameters, FamilyMessagesAndResponseRates)
{
    OrganParameterTg tg;
    tg.send({0x62, 0x03, 6, 2});
    EXPECT_EQ(tg.org(2, 3), 6);
    EXPECT_EQ(tg.org(1, 3), 0) << "other parts keep their own record";
    // Response 5: attack and release rate offsets 92 and 92.
    tg.send({0x62, 0x21, 5, 2});
    EXPECT_EQ(tg.org(2, 0x21), 5);
    EXPECT_EQ(tg.prm(2, 195), 92);
    EXPECT_EQ(tg.prm(2, 196), 92);
    // A response above 8 reads the last rates.
    tg.send({0x62, 0x21, 40, 2});
    EXPECT_EQ(tg.prm(2, 195), 97);
    EXPECT_EQ(tg.prm(2, 196), 97);
    tg.send({0x62, 0x21, 0, 2});
    EXPECT_EQ(tg.prm(2, 195), 64);
    EXPECT_EQ(tg.prm(2, 196), 65);
    // All parts.
    tg.send({0x62, 0x30, 3, 255});
    for (uint8_t p : {0, 7, 15})
        EXPECT_EQ(tg.org(p, 0x30), 3) << int(p);
}

TEST(OrganParameters, BulkSetsTheWholeRecord)
{
    OrganParameterTg tg;
    // Footage 1..8, 9 (limited to 8); attack 2, 3, 4; length 5; response 3;
    // attack mode 7 (limited to 1); wave variation 9 (limited to 2); volume 6.
    tg.send(Bulk(4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 3, 7, 9, 6}));
    const uint8_t want[][2] = {{0, 1}, {7, 8},    {8, 8},    {0x10, 2}, {0x12, 4}, {0x20, 5},
                               {0x21, 3}, {0x22, 1}, {0x24, 2}, {0x30, 6}};
    for (const auto& w : want)
        EXPECT_EQ(tg.org(4, w[0]), w[1]) << int(w[0]);
    EXPECT_EQ(tg.prm(4, 195), 74);
    EXPECT_EQ(tg.prm(4, 196), 74);
    // A bulk shorter than the whole setup is dropped: nothing is read past its end.
    std::vector<uint8_t> shortBulk = Bulk(4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(shortBulk.size(), 20u);
    tg.send(shortBulk);
    EXPECT_EQ(tg.org(4, 0), 1);
    EXPECT_EQ(tg.org(4, 0x30), 6);
    tg.send({0xF0, 0x00, 0x00}); // too short to name a part
    // A bulk for no part changes nothing.
    tg.send(Bulk(100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tg.org(4, 0), 1);
    // A part reset brings the initial setting back.
    tg.send({0x00, 0x7E, 0x00, 0x00});
    EXPECT_EQ(tg.org(4, 0), 0);
    EXPECT_EQ(tg.org(4, 7), 8);
}
