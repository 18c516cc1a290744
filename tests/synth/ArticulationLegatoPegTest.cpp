// The legato pitch bend-in of the XAF and XAV channels: the start offset
// from the interval and the sub-ID's base offset, which notes get one, the
// envelope's registers, and its tables.

#include "SynthHarness.h"
#include "synth/support/DravoImage.h"
#include "synth/support/ImageStart.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/VkeyBase.h"
#include "synth/tone-generator/drivers/Asgn.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvDravoPeg.h"
#include "synth/tone-generator/drivers/DrvXaf.h"
#include "synth/tone-generator/drivers/DrvXav.h"

#include <gtest/gtest.h>

#include <memory>

using namespace synthtest;
using namespace UTG;

namespace {

// An articulation voice key for these tests: keys one note key of the
// family asked for and tells the bend-in the interval and the time since
// the previous key-on the test sets.
class LEGATO_TEST_VKEY final : public VKEY_BASE_C, public VKDRAVO_IF, public DRV_DRAVO_VKEY_IF {
public:
    LEGATO_TEST_VKEY(PART_C* part, UTG_CONCRETE* tg) : VKEY_BASE_C(part, part->View(), tg)
    {
        type_ = kVkeyNone;
        voice_ = part->View()->Voice();
        nkInfo_ = kNkActive;
        player.PwrOn(this);
        player.Init();
    }
    ~LEGATO_TEST_VKEY() override
    {
        AllDmp();
        player.End();
    }
    bool IsFrontVoice() const override { return true; }

    template <class NK>
    NKDRAVO_BASE_C* Key(uint8_t note, uint16_t condition, uint16_t subId, uint32_t kind)
    {
        KEY_ON_INFO r;
        r.note = note;
        r.velocity = r.originalVelocity = 100;
        r.logicalVelocity = r.originalLogicalVelocity = 100;
        r.elementNote = r.logicalNote = note;
        r.owner = 0;
        r.vceCmn = voice_;
        r.conditions.bits = condition;
        r.conditions.value = subId;
        NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
        if (!slot)
            return nullptr;
        KAS_TYPE kas;
        kas.kind = kind;
        NK* nk = slot->Make<NK>(static_cast<VKEY_C*>(this), static_cast<VKDRAVO_IF*>(this), &kas);
        return nk->KeyOn(&r) == 0 ? nk : nullptr;
    }

    uint8_t GetTailNum(NKDRAVO_BASE_C*) override { return 255; }
    uint8_t GetCrntDynNoArtic() const override { return 0; }
    uint8_t GetCrntExp() const override { return 127; }
    uint8_t GetCrntMw() const override { return 0; }
    uint8_t GetCrntCat() const override { return 0; }
    uint8_t GetCat() const override { return 0; }
    NTRL_ARTC* GetNtrlArticPtr() override { return &player; }
    uint8_t CalcVel(uint8_t velocity) const override { return VKEY_BASE_C::CalcVel(velocity); }

    int16_t DravoDiffLastNt() const override { return distance; }
    uint32_t DravoTicksSinceLastKeyOn() const override { return since; }

    int16_t distance = 0;
    uint32_t since = 0;
    NTRL_ARTC player;
};

struct LegatoNote {
    LegatoNote(uint8_t algorithm, uint16_t subId, int16_t distance, uint32_t kind, uint16_t word = 0x0800,
               bool anySubId = false)
    {
        VoiceImageBuilder b;
        b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
        b.Add(0, 0, 0, VoiceSetup(algorithm, {}, {{0x40, 4}}), {DravoElement({word, anySubId ? uint16_t(0) : subId})});
        image = b.Build();
        startOnImage(*utg, image, h.core());
        sendMessage(*utg, {0xC0, 0, 0, 0});
        vk = std::make_unique<LEGATO_TEST_VKEY>(utg->GetPartDirect(0), utg.get());
        vk->distance = distance;
        nk = algorithm == 0x6A ? vk->Key<NKXAF_C>(60, word, subId, kind)
                                 : vk->Key<NKXAV_C>(60, word, subId, kind);
        CKEY_C* c = nk ? nk->GetCkey(0) : nullptr;
        d = c && c->Drv() && c->Drv()->IsChannelDriver() ? static_cast<DRV_CH_BASE_C*>(c->Drv()) : nullptr;
    }
    DRV_PEG_XA* Peg() const { return d ? static_cast<DRV_PEG_XA*>(d->PegC()) : nullptr; }

    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
    std::unique_ptr<LEGATO_TEST_VKEY> vk;
    NKDRAVO_BASE_C* nk = nullptr;
    DRV_CH_BASE_C* d = nullptr;
};

} // namespace

TEST(ArticulationLegatoPeg, LegatoNotesStartTheIntervalAway)
{
    const struct {
        const char* what;
        uint16_t subId;
        int16_t distance;
        uint32_t kind;
        int16_t offset;
    } cases[] = {
        // A fifth up: 70 tenths plus the base offset, rounded half away.
        {"fifth, sub-ID 3 (+10)", 3, 7, 1, 8},
        {"fifth, sub-ID 2 (-10)", 2, 7, 1, 6},
        {"fifth down, sub-ID 2", 2, -7, 1, -8},
        {"second half of the sub-IDs", 73, 7, 1, 8},
        {"largest base offset", 25, 15, 1, 27},
        {"15 semitones is the widest", 3, 15, 1, 16},
        {"16 semitones: none", 3, 16, 1, 0},
        {"sub-ID outside the legato ranges", 26, 7, 1, 0},
        {"sub-ID 1", 1, 7, 1, 0},
        {"not a legato note", 3, 7, 4, 0},
        {"unison, sub-ID 2", 2, 0, 1, -1},
    };
    for (uint8_t algorithm : {uint8_t(0x6A), uint8_t(0x69)})
        for (const auto& c : cases) {
            LegatoNote x(algorithm, c.subId, c.distance, c.kind);
            ASSERT_NE(x.Peg(), nullptr) << c.what;
            EXPECT_EQ(x.d->PegC()->Kind(), algorithm == 0x6A ? 96u : 95u);
            EXPECT_EQ(x.Peg()->StartOffset(), c.offset) << c.what;
            const VTG_TAG_VR& r = x.d->VtgChnl()->vr;
            EXPECT_EQ(r.pegOn, 1) << c.what;
            EXPECT_EQ(r.pegInitLevel, -100 * c.offset) << c.what;
            EXPECT_EQ(r.pegLevel[0], 0) << c.what;
            EXPECT_EQ(r.pegRate[1], 127) << c.what;
            EXPECT_EQ(r.pegRate[2], 127) << c.what;
            EXPECT_EQ(r.pegRate[0], DRV_PEG_XA::tPegRate[c.offset < 0 ? -c.offset : c.offset][0]) << c.what;
            EXPECT_EQ(r.pegHold, 0) << c.what;
            x.nk->KeyOff();
            EXPECT_EQ(r.pegRlsLevel, 0) << c.what;
            EXPECT_EQ(r.pegRlsRate, 127) << c.what;
        }
}

TEST(ArticulationLegatoPeg, TheSubIdIsTheKeyOnsChoice)
{
    // An element for any sub-ID: the key-on's sub-ID decides.
    LegatoNote x(0x6A, 3, 7, 1, 0x0800, true);
    ASSERT_NE(x.Peg(), nullptr);
    EXPECT_EQ(x.Peg()->StartOffset(), 8);
    EXPECT_EQ(x.d->VtgChnl()->vr.pegInitLevel, -800);
}

TEST(ArticulationLegatoPeg, ElementsThatAreNoLegatoTargetsGetNone)
{
    // A trigger word with bit 0 of byte 8 set (a tail element) is no
    // bend-in target.
    LegatoNote x(0x6A, 3, 7, 1, 0x0801);
    ASSERT_NE(x.Peg(), nullptr);
    EXPECT_FALSE(x.Peg()->CheckLegatoPegEnable());
    EXPECT_EQ(x.d->VtgChnl()->vr.pegInitLevel, 0);
}

TEST(ArticulationLegatoPeg, DistanceIndexAndSpeedSet)
{
    const std::pair<int16_t, int> index[] = {{-15, 0}, {-14, 0}, {-13, 0}, {-1, 12}, {0, 12}, {13, 25}, {14, 25}};
    for (const auto& i : index) {
        LegatoNote x(0x6A, 3, i.first, 1);
        ASSERT_NE(x.Peg(), nullptr);
        EXPECT_EQ(x.Peg()->DistanceIndex(), i.second) << i.first;
        // Legato threshold 4: 20 ticks since the previous key-on or more.
        x.vk->since = 19;
        EXPECT_EQ(x.Peg()->SpeedSet(), 0);
        x.vk->since = 20;
        EXPECT_EQ(x.Peg()->SpeedSet(), 1);
    }
}

TEST(ArticulationLegatoPeg, TablesKeepTheirGivenEntries)
{
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(DRV_PEG_XA::tBaseOffset_LegatoPEGHold[2 * m], -10 * (m + 1));
        EXPECT_EQ(DRV_PEG_XA::tBaseOffset_LegatoPEGHold[2 * m + 1], 10 * (m + 1));
    }
    const std::pair<int, int> hold[] = {{0, 1},      {12, 3},      {48, 32},      {84, 256},    {96, 512},
                                        {108, 1024}, {144, 8192}, {156, 16385}, {192, 131094}};
    for (const auto& h : hold)
        EXPECT_EQ(DRV_PEG_XA::tHoldTimeAdjustTbl[h.first], h.second) << h.first;
    for (int i = 1; i < 193; ++i)
        EXPECT_GE(DRV_PEG_XA::tHoldTimeAdjustTbl[i], DRV_PEG_XA::tHoldTimeAdjustTbl[i - 1]) << i;
    const uint8_t row1[21] = {127, 76, 71, 66, 63, 60, 58, 57, 55, 54, 52, 51, 50, 50, 49, 48, 47, 47, 46, 45, 44};
    const uint8_t row12[21] = {127, 100, 93, 89, 86, 83, 82, 81, 80, 78, 77, 76, 76, 75, 75, 74, 74, 74, 73, 73, 73};
    const uint8_t row96[21] = {127, 127, 116, 112, 108, 106, 104, 102, 100, 99, 98,
                               97,  96,  95,  94,  93,  93,  92,  91,  91,  90};
    for (int j = 0; j < 21; ++j) {
        EXPECT_EQ(DRV_PEG_XA::tPegRate[0][j], 127);
        EXPECT_EQ(DRV_PEG_XA::tPegRate[1][j], row1[j]);
        EXPECT_EQ(DRV_PEG_XA::tPegRate[12][j], row12[j]);
        EXPECT_EQ(DRV_PEG_XA::tPegRate[96][j], row96[j]);
    }
    // Rows rise with the offset, columns fall with the time.
    for (int r = 1; r < 97; ++r)
        for (int j = 0; j < 21; ++j) {
            EXPECT_GE(DRV_PEG_XA::tPegRate[r][j], DRV_PEG_XA::tPegRate[r - 1 > 0 ? r - 1 : 1][j]) << r << " " << j;
            if (j > 0) {
                EXPECT_LE(DRV_PEG_XA::tPegRate[r][j], DRV_PEG_XA::tPegRate[r][j - 1]) << r << " " << j;
            }
        }
    // The hold of a voice byte: scaled by the offset's factor, 0 for 0.
    EXPECT_EQ(DRV_PEG_XA::GetHoldTime(0, 8), 0);
    EXPECT_EQ(DRV_PEG_XA::GetHoldTime(10, 0), 10);
    EXPECT_EQ(DRV_PEG_XA::GetHoldTime(10, 12), 20);
    EXPECT_EQ(DRV_PEG_XA::GetHoldTime(10, -12), 5);
    EXPECT_EQ(DRV_PEG_XA::GetLegatoPEG1stTime(-12, 30), 73);
}
