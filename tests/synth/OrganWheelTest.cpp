// The drawbar organ's tone wheels: pitch fold-back, the level tables and
// the key-on bookkeeping and level arithmetic of plain and fold-back wheels.

#include "synth/tone-generator/control/OrgWheel.h"
#include "synth/tone-generator/control/Vkey.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace UTG;

namespace {

double WheelHz(uint8_t wheel)
{
    return 440.0 * std::pow(2.0, (36 + wheel - 69) / 12.0);
}

KEYC_KON_PRM OrganWheelKey(uint8_t note, uint8_t velocity = 100)
{
    KEYC_KON_PRM k;
    k.note = note;
    k.velocity = velocity;
    return k;
}

} // namespace

TEST(OrganWheel, PitchesFoldOntoTheWheelRange)
{
    struct Case {
        int pitch;
        int wheel;
    } cases[] = {
        {0 - 12, 0},   // key 0 at 16'
        {127 + 36, 67}, // key 127 at 1'
        {35, 11}, {36, 0}, {47, 11}, {24, 0}, {-1, 11},
        {103, 67}, {114, 78}, {115, 67}, {126, 78}, {127, 67}, {60, 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheelIndexOf(c.pitch), c.wheel) << "pitch " << c.pitch;
    // Every pitch a key and drawbar can make lands on a wheel.
    for (int n = -12; n <= 163; ++n)
        EXPECT_LT(wheelIndexOf(n), kOrgWheels) << n;
    EXPECT_NEAR(WheelHz(wheelIndexOf(-12)), 65.41, 0.005);
    EXPECT_NEAR(WheelHz(wheelIndexOf(127 + noteOffsetByDrawbar[0])), 3135.96, 0.005);
    EXPECT_EQ(noteOffsetByDrawbar[8], -12);
}

TEST(OrganWheel, LevelTablesHoldTheirGivenPoints)
{
    const struct {
        int x;
        int db;
    } amp[] = {{0, 255}, {1, 240}, {2, 224}, {8, 192}, {128, 128}, {1024, 80}, {2048, 64}, {8192, 32}, {16384, 16}, {32767, 0}, {32768, 0}, {kAmpToDbSize - 1, 0}};
    for (const auto& p : amp)
        EXPECT_EQ(ampToDb[p.x], p.db) << "amplitude " << p.x;
    for (int x = 2; x < kAmpToDbSize; ++x)
        ASSERT_LE(ampToDb[x], ampToDb[x - 1]) << x;

    EXPECT_EQ(dBTable[0], 16384);
    EXPECT_EQ(dBTable[16], 8211);
    EXPECT_EQ(dBTable[255], 0);
    for (int l = 1; l < 256; ++l)
        ASSERT_LE(dBTable[l], dBTable[l - 1]) << l;

    const struct {
        int index;
        int level;
    } keyScale[] = {{0, 20}, {47, 20}, {48, 8}, {51, 2}, {52, 0}, {59, 0}, {60, 2}, {63, 3}, {114, 27}, {115, 28}, {156, 70}, {175, 74}};
    for (const auto& p : keyScale)
        EXPECT_EQ(ORG_LEVEL_TABLES::levelKeyScaleTable[p.index], p.level) << "index " << p.index;
    EXPECT_EQ(ORG_LEVEL_TABLES::KeyScale(-12), 20);
    EXPECT_EQ(ORG_LEVEL_TABLES::KeyScale(163), 74);
    EXPECT_EQ(ORG_LEVEL_TABLES::KeyScale(400), 74);

    const struct {
        int velocity;
        int level;
    } perc[] = {{0, 255}, {2, 255}, {3, 250}, {7, 50}, {14, 10}, {15, 9}, {23, 1}, {24, 0}, {127, 0}};
    for (const auto& p : perc)
        EXPECT_EQ(ORG_LEVEL_TABLES::levelByPercussionVelocity[p.velocity], p.level) << "velocity " << p.velocity;
    EXPECT_EQ(ORG_LEVEL_TABLES::DrawbarLevel(0), 255);
    EXPECT_EQ(ORG_LEVEL_TABLES::DrawbarLevel(8), 0);
    EXPECT_EQ(ORG_LEVEL_TABLES::DrawbarLevel(200), 0);
    EXPECT_EQ(ORG_LEVEL_TABLES::AttackDecay(0), 34);
    EXPECT_EQ(ORG_LEVEL_TABLES::AttackDecay(8), 2);
}

TEST(OrganWheel, LevelOffsetFollowsItsRule)
{
    const auto& t = VKORG_WLI_C::wheelLevelOffset;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(t[0][i], 0) << i;
        EXPECT_EQ(t[i][255], 0) << i;
        EXPECT_EQ(t[255][i], 255 - i) << i;
        if (i > 0) {
            EXPECT_EQ(t[i][0], i) << i;
        }
    }
    // a, b, and the level of both together.
    const struct {
        int a, b, together;
    } cases[] = {
        {100, 100, 91}, {10, 10, 1}, {40, 41, 32}, {100, 126, 98}, {126, 100, 98},
        {100, 127, 99}, {100, 141, 99}, {100, 142, 100}, {200, 50, 50}, {4, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VKORG_WLI_C::CombineLevels(c.a, c.b), c.together) << c.a << " + " << c.b;
}

TEST(OrganWheel, PlainWheelKeepsOneKeyOnPerDrawbar)
{
    VKORG_WLI_C w;
    w.Init(30, nullptr);
    EXPECT_FALSE(w.HasKeyOns());
    EXPECT_EQ(w.GetWheelOnNote(), 255);
    EXPECT_EQ(w.GetWheelLvlByFootage(), 255);

    KEYC_KON_PRM a = OrganWheelKey(60), b = OrganWheelKey(48);
    w.WheelOnByFootage(&a, 7, 40);
    w.WheelOnByFootage(&a, 7, 30); // same note: level only
    EXPECT_EQ(w.FootageCount(), 1);
    EXPECT_EQ(w.GetWheelLvlByFootage(), 30);
    w.WheelOnByFootage(&b, 5, 30);
    EXPECT_EQ(w.FootageCount(), 2);
    EXPECT_EQ(w.GetWheelLvlByFootage(), 21); // equal levels: 9 steps louder
    EXPECT_EQ(w.GetWheelOnNote(), 48);       // first footage bar in order
    EXPECT_EQ(w.GetFootageKeyOnNoteNum(7), 60);

    EXPECT_FALSE(w.WheelOffByFootage(61, 7));
    EXPECT_FALSE(w.WheelOffByFootage(60, 5));
    EXPECT_TRUE(w.WheelOffByFootage(60, 7));
    EXPECT_EQ(w.FootageCount(), 1);
    EXPECT_EQ(w.GetWheelLvlByFootage(), 30);
    EXPECT_TRUE(w.WheelOffByFootage(48, 5));
    EXPECT_FALSE(w.HasKeyOns());
    // Out-of-range bars are ignored.
    w.WheelOnByFootage(&a, 9, 0);
    w.WheelOnByAttack(&a, 3, 0);
    EXPECT_FALSE(w.HasKeyOns());
}

TEST(OrganWheel, FoldbackWheelKeepsKeysAnOctaveApart)
{
    VKORG_WLI_FOLDBACK_C w;
    w.Init(0, nullptr);
    // Notes 24 and 12 at 8' both reach wheel 0.
    ASSERT_EQ(wheelIndexOf(24), wheelIndexOf(12));
    KEYC_KON_PRM lo = OrganWheelKey(12), hi = OrganWheelKey(24);
    w.WheelOnByFootage(&hi, 7, 20);
    w.WheelOnByFootage(&lo, 7, 50);
    w.WheelOnByFootage(&lo, 7, 0); // already there: unchanged
    EXPECT_EQ(w.FootageCount(), 2);
    EXPECT_EQ(w.FootageSlots(7), 2);
    EXPECT_EQ(w.GetWheelLvlByFootage(), VKORG_WLI_C::CombineLevels(20, 50));

    EXPECT_TRUE(w.WheelOffByFootage(24, 7));
    EXPECT_EQ(w.FootageSlots(7), 1);
    EXPECT_EQ(w.GetFootageKeyOnNoteNum(7), 12); // packed into slot 0
    EXPECT_EQ(w.GetWheelLvlByFootage(), 50);
    EXPECT_FALSE(w.WheelOffByFootage(24, 7));

    // Six slots per drawbar; a seventh key is not stored.
    for (uint8_t n = 0; n < 8; ++n) {
        KEYC_KON_PRM k = OrganWheelKey(static_cast<uint8_t>(100 + n));
        w.WheelOnByFootage(&k, 0, 10);
    }
    EXPECT_EQ(w.FootageSlots(0), kOrgFoldbackSlots);
    EXPECT_EQ(w.FootageCount(), 1 + kOrgFoldbackSlots);
}

TEST(OrganWheel, AttackLevelsDecayAndAddToTheFootage)
{
    for (int foldback = 0; foldback < 2; ++foldback) {
        VKORG_WLI_C plain;
        VKORG_WLI_FOLDBACK_C fb;
        VKORG_WLI_C& w = foldback ? static_cast<VKORG_WLI_C&>(fb) : plain;
        w.Init(foldback ? 70 : 40, nullptr);
        KEYC_KON_PRM k = OrganWheelKey(60);

        w.WheelOnByFootage(&k, 7, 0);
        EXPECT_EQ(w.GetCalcWheelLevel(8), 16) << foldback; // footage only: half of full scale
        EXPECT_EQ(w.GetCalcWheelLevel(0), 255) << foldback;

        w.WheelOnByAttack(&k, 0, 0);
        EXPECT_EQ(w.AttackCount(), 1);
        EXPECT_EQ(w.GetCalcWheelLevel(8), 0) << foldback;
        EXPECT_EQ(w.GetWheelOnAttackLevel(0, 60), 0);
        EXPECT_EQ(w.GetWheelOnAttackLevel(0, 61), kOrgNoAttackLevel);

        // Decay in quarter steps, stopping at silence.
        EXPECT_TRUE(w.ChangeWheelOnAttackLevel(34));
        EXPECT_EQ(w.GetWheelOnAttackLevel(0, 60), 34);
        EXPECT_EQ(w.GetWheelLvlByAttack(), 8);
        for (int i = 0; i < 40; ++i)
            w.ChangeWheelOnAttackLevel(34);
        EXPECT_EQ(w.GetWheelOnAttackLevel(0, 60), kOrgNoAttackLevel);
        EXPECT_FALSE(w.ChangeWheelOnAttackLevel(34));

        EXPECT_TRUE(w.WheelOffByFootage(60, 7));
        EXPECT_TRUE(w.WheelOffByAttack(60, 0));
        EXPECT_FALSE(w.HasKeyOns());
        EXPECT_EQ(w.GetWheelOnNote(), 255);
    }
}
