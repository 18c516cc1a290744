// The packaged voice image reader and its voice-data views, over images
// built by the tests' image builder: look-up and fallbacks, element and
// bank choice per voice type, tables, drum kits, and images that are
// truncated or corrupted.

#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/DrumSetupDefault.h"
#include "synth/tone-generator/control/VdConcrete.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace synthtest;
using UTG::GET_ELE;
using UTG::SP_CNDTN;
using UTG::VD_C;
using UTG::VD_CONCRETE;
using UTG::VD_KIT_C;
using UTG::VD_STORAGE;
using UTG::VDM_SETTINGS;
using UTG::Rd32;
using UTG::CnvPm100ToPm64;
using UTG::tDrumSupDefault;

namespace {

struct Reader {
    explicit Reader(std::vector<Bytes> images, bool sized = true) : images_(std::move(images))
    {
        VDM_SETTINGS s;
        s.count = static_cast<uint8_t>(images_.size());
        for (size_t i = 0; i < images_.size(); ++i) {
            s.image[i] = images_[i].empty() ? nullptr : images_[i].data();
            if (sized)
                s.size[i] = images_[i].size();
        }
        vd->Init(s, nullptr);
    }
    const VD_C* View(uint8_t msb, uint8_t lsb, uint8_t program, bool* found = nullptr)
    {
        const bool f = vd->CreateVce(storage, msb, lsb, program);
        if (found)
            *found = f;
        return storage.View();
    }
    std::vector<Bytes> images_;
    std::unique_ptr<VD_CONCRETE> vd = std::make_unique<VD_CONCRETE>();
    VD_STORAGE storage;
};

// A normal voice of one element over the whole keyboard playing `wave`.
Bytes NormalVoice(uint16_t wave, std::vector<Bytes>* elements)
{
    ElementSpec e;
    e.blocks[kOsc] = OscBlock(wave);
    elements->push_back(e.Build());
    return Common(0x10);
}

VoiceImageBuilder OneNormalVoice()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    std::vector<Bytes> els;
    Bytes c = NormalVoice(w, &els);
    b.Add(0, 0, 0, c, els);
    return b;
}

} // namespace

TEST(VoiceImage, VoicesAreFoundByBankAndProgramWithTheirFallbacks)
{
    // Package 0: voice (0,0,0) normal, (0,0,1) of an algorithm no view
    // takes; package 1: (0,0,0) of another kind, (0,0,1) a usable voice.
    VoiceImageBuilder a;
    const uint16_t w = a.AddWave();
    std::vector<Bytes> els;
    a.Add(0, 0, 0, NormalVoice(w, &els), els);
    a.Add(0, 0, 1, Common(0x30), els);
    VoiceImageBuilder b;
    b.bankFormat = 0x31;
    const uint16_t w2 = b.AddWave();
    std::vector<Bytes> els2;
    b.Add(0, 0, 0, Common(0x00), {UniversalElement(0, 127, w2)});
    b.Add(0, 0, 1, NormalVoice(w2, &els2), els2);
    b.Add(3, 7, 9, Common(0x00), {UniversalElement(0, 127, w2)});
    Reader r({a.Build(), b.Build()});

    struct Case {
        uint8_t msb, lsb, program;
        bool found;
        uint8_t algorithm;
        uint8_t package;
    };
    const Case cases[] = {
        {0, 0, 0, true, 0x10, 0}, // the lower slot wins
        {0, 0, 1, true, 0x10, 1}, // algorithm 0x30 is skipped, the next package asked
        {3, 7, 9, true, 0x00, 1}, // two-byte bank table
        {3, 7, 8, false, 0xFF, 0}, // no such program
        {0, 1, 0, false, 0xFF, 0}, // 0xFF / 0xFFFF: no such bank
        {128, 0, 0, false, 0xFF, 0}, // outside the tables
        {0, 0, 200, false, 0xFF, 0},
    };
    for (const Case& c : cases) {
        bool found = false;
        const VD_C* v = r.View(c.msb, c.lsb, c.program, &found);
        EXPECT_EQ(found, c.found) << int(c.msb) << "/" << int(c.lsb) << "/" << int(c.program);
        EXPECT_EQ(v->Algorithm(), c.algorithm) << int(c.program);
        if (c.found)
            EXPECT_EQ(v->Package(), c.package) << int(c.program);
        else
            EXPECT_EQ(v->ElementCount(), 0u);
        EXPECT_EQ(r.vd->GetCachedMsb(), c.msb);
        EXPECT_EQ(r.vd->GetCachedPc(), c.program);
    }
    EXPECT_TRUE(r.vd->BankOrVoiceExists(3, 7, 255));
    EXPECT_FALSE(r.vd->BankOrVoiceExists(3, 8, 255));
    EXPECT_FALSE(r.vd->BankOrVoiceExists(3, 7, 1));
}

TEST(VoiceImage, AnImageWithoutTheMarkIsIgnoredWithItsWaves)
{
    VoiceImageBuilder bad = OneNormalVoice();
    bad.magic = "UTG VPRX";
    Reader r({bad.Build(), OneNormalVoice().Build()});
    EXPECT_EQ(r.vd->PackagedAdrs(0), nullptr);
    EXPECT_EQ(r.vd->Wdc(0), nullptr);
    bool found = false;
    const VD_C* v = r.View(0, 0, 0, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(v->Package(), 1);
    // The second slot has no wave data of its own of an ignored first image.
    GET_ELE ge[4];
    EXPECT_EQ(v->GetEleBnk(100, 60, nullptr, ge, 4), 1);

    // An image shorter than its header is no image.
    Bytes tiny(20, 0);
    std::memcpy(tiny.data(), "UTG VPRM", 8);
    Reader t({tiny});
    EXPECT_EQ(t.vd->PackagedAdrs(0), nullptr);
}

TEST(VoiceImage, VoiceInfoByAlgorithm)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    Bytes piano = Common(0x61, 40);
    piano[37] = 1;
    Bytes xa = Common(0x66, 40);
    xa[12] = 3;
    xa[28] = 1;
    xa[34] = 8;
    xa[38] = 1;
    xa[35] = 0x85;
    Bytes dravo = Common(0x68, 420);
    dravo[0xD0] = 5;    // switch 0: a first key-on sub-ID
    dravo[0xDB] = 123;  // switch 1 (0xD8): trigger note 123
    dravo[0xD6] = 255;  // switch 2 (0xD4): a tail of 255 counts as none
    dravo[0xAC] = 0xC5;
    // The same setup record as an XAV and an XAF voice.
    Bytes xav = dravo;
    xav[0] = 0x69;
    Bytes xaf = dravo;
    xaf[0] = 0x6A;
    struct Case {
        Bytes common;
        uint32_t kind;
        uint16_t flags;
        uint16_t value;
    };
    const std::vector<Case> cases = {
        {Common(0x00), 11, 0, 0},
        {Common(0x08), 1, 0, 0},
        {Common(0x09), 8, 0, 0},
        {Common(0x10), 1, 0, 0},
        {Common(0x22), 2, 0, 0},
        {piano, 4, 1, 0},
        {Common(0x64, 32), 3, 0, 0},
        {xa, 7, static_cast<uint16_t>(0x3000 | 0x0800) + 0x104 + 0x108, 5},
        {dravo, 9, (1u << 3) | (((123u & 7) | 8) << 8), 0x45},
        {xav, 9, (1u << 3) | (((123u & 7) | 8) << 8), 0x45},
        {xaf, 9, (1u << 3) | (((123u & 7) | 8) << 8), 0x45},
        {Common(0x30), 1, 0, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        b.Add(0, 0, static_cast<uint8_t>(i), cases[i].common, {});
    (void)w;
    Reader r({b.Build()});
    for (size_t i = 0; i < cases.size(); ++i) {
        UTG_VCE_INFO info;
        r.vd->GetVceInfo(0, 0, static_cast<uint8_t>(i), &info);
        EXPECT_EQ(info.kind, cases[i].kind) << i;
        EXPECT_EQ(info.flags, cases[i].flags) << i;
        EXPECT_EQ(info.value, cases[i].value) << i;
    }
    UTG_VCE_INFO none;
    r.vd->GetVceInfo(0, 0, 100, &none);
    EXPECT_EQ(none.kind, 0u);
}

TEST(VoiceImage, ElementsAndBanksAreChosenForNoteVelocityAndConditions)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    // Element 0: note shift 70 (-58), so note 40 plays note 0.
    ElementSpec shifted;
    shifted.noteShift = 70;
    shifted.blocks[kOsc] = OscBlock(w);
    // Element 1: two banks, both failing the velocity; element 2 is tried.
    ElementSpec failing;
    failing.flags = 0x40; // trigger per bank
    failing.blocks[kOsc] = OscBlock(w);
    failing.banks = {BankSpec{127, 0, 10, 0, {}}, BankSpec{127, 0, 20, 11, {}}};
    // Element 2: two matching banks; only the first is written. The first
    // is a key-off bank (trigger byte 3 bit 7).
    ElementSpec two;
    two.flags = 0x40;
    two.blocks[kOsc] = OscBlock(w);
    two.banks = {BankSpec{127, 0, 127, 0, {{kTrg, {0, 0, 0, 0x80}}}}, BankSpec{127, 0, 127, 0, {}},
                 BankSpec{127, 0, 127, 0, {}}};
    b.Add(0, 0, 0, Common(0x10), {shifted.Build(), failing.Build(), two.Build()});
    Reader r({b.Build()});
    const VD_C* v = r.View(0, 0, 0);
    ASSERT_EQ(v->ElementCount(), 3u);
    EXPECT_EQ(v->GetAttr(), 0x1001); // a bank plays at key-off

    GET_ELE ge[8];
    SP_CNDTN keyOn{0, 0};
    ASSERT_EQ(v->GetEleBnk(100, 40, &keyOn, ge, 8), 2);
    EXPECT_EQ(ge[0].ele, v->GetEleCmn(0));
    EXPECT_EQ(ge[0].note, 0); // clamped, not -18
    EXPECT_EQ(ge[0].bnk, nullptr);
    EXPECT_EQ(ge[1].ele, v->GetEleCmn(2));
    uint32_t stride = 0;
    const uint8_t* first = v->GetFirstBnk(v->GetEleCmn(2), &stride);
    EXPECT_EQ(ge[1].bnk, first + stride); // the key-off bank is passed over at key-on
    EXPECT_EQ(ge[1].flag[0], 0);
    EXPECT_NE(ge[1].kbnk, nullptr);
    EXPECT_EQ(ge[1].smplCount, 1u);

    // At key-off only the key-off bank plays; element 0's own trigger has no
    // key-off bit, so it stays out.
    SP_CNDTN keyOff{1, 0};
    ASSERT_EQ(v->GetEleBnk(100, 40, &keyOff, ge, 8), 1);
    EXPECT_EQ(ge[0].bnk, first);
    EXPECT_EQ(ge[0].flag[0], 1);

    // A short array: every match is counted, only the first is written.
    GET_ELE one[1];
    EXPECT_EQ(v->GetEleBnk(100, 40, &keyOn, one, 1), 2);
    EXPECT_EQ(one[0].ele, v->GetEleCmn(0));
}

TEST(VoiceImage, BlocksLieWhereTheBlockFlagsPutThem)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    ElementSpec e;
    e.flags = 0x24; // pan and amplitude in the banks
    e.blocks[kOsc] = OscBlock(w);
    e.blocks[kTrg] = {0xA1};
    e.blocks[kLfo] = {0xA2};
    e.blocks[kPit] = {0xA3};
    e.blocks[kFlt] = {0xA4};
    e.banks = {BankSpec{127, 0, 127, 0, {{kPan, {0xB1}}, {kAmp, {0xB2}}}},
               BankSpec{127, 0, 127, 0, {{kPan, {0xC1}}, {kAmp, {0xC2}}}}};
    b.Add(0, 0, 0, Common(0x10), {e.Build()});
    Reader r({b.Build()});
    const VD_C* v = r.View(0, 0, 0);
    const uint8_t* ele = v->GetEleCmn(0);
    uint32_t stride = 0;
    const uint8_t* bank0 = v->GetFirstBnk(ele, &stride);
    EXPECT_EQ(stride, 4u + 4u + 32u);
    const uint8_t* bank1 = bank0 + stride;
    EXPECT_EQ(v->GetTrg(ele, bank0)[0], 0xA1);
    EXPECT_EQ(v->GetLfo(ele, bank1)[0], 0xA2);
    EXPECT_EQ(v->GetPit(ele, nullptr)[0], 0xA3);
    EXPECT_EQ(v->GetFlt(ele, bank0)[0], 0xA4);
    EXPECT_EQ(v->GetPan(ele, bank0)[0], 0xB1);
    EXPECT_EQ(v->GetAmp(ele, bank0)[0], 0xB2);
    EXPECT_EQ(v->GetPan(ele, bank1)[0], 0xC1);
    EXPECT_EQ(v->GetAmp(ele, bank1)[0], 0xC2);
    EXPECT_EQ(v->GetPan(ele, nullptr), nullptr); // stored per bank, no bank given
    EXPECT_EQ(v->GetEq(ele, bank0), nullptr);
}

TEST(VoiceImage, AvailabilityRulesPerVoiceType)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    auto element = [w](BlockSizes sizes, Bytes trigger, uint8_t flags = 0) {
        ElementSpec e;
        e.sizes = sizes;
        e.flags = flags;
        e.blocks[kOsc] = OscBlock(w);
        if (flags & 0x40)
            e.banks = {BankSpec{127, 0, 127, 0, {{kTrg, trigger}}}};
        else
            e.blocks[kTrg] = trigger;
        return e.Build();
    };
    // Organ-instrument: an element-level trigger never sounds, a bank one does.
    b.Add(0, 0, 0, Common(0x08), {element(kOrganBlocks, {}), element(kOrganBlocks, {}, 0x40)});
    // Natural piano 0x60 (4-byte trigger): trigger byte 2 against the bits.
    b.Add(0, 0, 1, Common(0x60, 40), {element(kShortTriggerBlocks, {0, 0, 0x02, 0})});
    // Organ flute: bit 7 / bit 6 with the condition value.
    b.Add(0, 0, 2, Common(0x64, 32),
          {element(kShortTriggerBlocks, {0, 0, 0x80, 0}), element(kShortTriggerBlocks, {0, 0, 0x40, 9})});
    // Articulation: the trigger word at byte 2.
    b.Add(0, 0, 3, Common(0x66, 40), {element(kNormalBlocks, {0, 0, 0x00, 0x80}), element(kNormalBlocks, {})});
    // Articulation-element: the trigger word at 8, the sub-ID at 10.
    b.Add(0, 0, 4, Common(0x68, 420),
          {element(kDravoBlocks, Bytes(12, 0)), element(kDravoBlocks, {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x22, 7, 0})});
    Reader r({b.Build()});

    struct Case {
        uint8_t program;
        SP_CNDTN cond;
        std::vector<int> elements; // the elements chosen
    };
    const Case cases[] = {
        {0, {0, 0}, {1}},
        {1, {0, 0}, {0}},
        {1, {0x02, 0}, {0}},
        {1, {0x04, 0}, {}},
        {2, {0, 0}, {0, 1}},
        {2, {0x80, 0}, {0}},
        {2, {0x40, 0}, {1}},
        {2, {0x40, 9}, {1}},
        {2, {0x40, 8}, {}},
        {3, {0, 0}, {1}},
        {3, {0x8000, 0}, {0}},
        {3, {0x4000, 0}, {}},
        {4, {0, 0}, {0}},
        {4, {0x2000, 7}, {1}},
        {4, {0x2000, 6}, {}},
        {4, {0x2000, 0}, {}},
    };
    for (const Case& c : cases) {
        const VD_C* v = r.View(0, 0, c.program);
        GET_ELE ge[4];
        const int n = v->GetEleBnk(64, 60, &c.cond, ge, 4);
        std::vector<int> chosen;
        for (int i = 0; i < n; ++i)
            for (uint16_t e = 0; e < v->ElementCount(); ++e)
                if (ge[i].ele == v->GetEleCmn(e))
                    chosen.push_back(e);
        EXPECT_EQ(chosen, c.elements) << int(c.program) << " bits " << c.cond.bits << " value " << c.cond.value;
    }
    EXPECT_EQ(r.View(0, 0, 0)->GetAttr(), 0x0800);
    EXPECT_EQ(r.View(0, 0, 1)->GetAttr(), 0x6000);
    EXPECT_EQ(r.View(0, 0, 2)->GetAttr(), 0x6400);
    EXPECT_EQ(r.View(0, 0, 4)->GetAttr(), 0x6800);
}

TEST(VoiceImage, UniversalElementsTestTheNoteOnly)
{
    VoiceImageBuilder b;
    const uint16_t loud = b.AddWave(WaveSpec{2, {KeyBankSpec{127, 0, 127, 100}}});
    const uint16_t any = b.AddWave();
    b.Add(0, 0, 0, Common(0x00),
          {UniversalElement(0, 59, any), UniversalElement(60, 127, any), UniversalElement(0, 127, loud)});
    Reader r({b.Build()});
    const VD_C* v = r.View(0, 0, 0);
    EXPECT_EQ(v->GetAttr(), 0);
    GET_ELE ge[4];
    ASSERT_EQ(v->GetEleBnk(50, 70, nullptr, ge, 4), 1); // the soft note misses the loud key bank
    EXPECT_EQ(ge[0].ele, v->GetEleCmn(1));
    ASSERT_EQ(v->GetEleBnk(110, 10, nullptr, ge, 4), 2);
    EXPECT_EQ(ge[1].smplCount, 2u);
    EXPECT_EQ(v->GetOsc(ge[0].ele, nullptr), ge[0].ele + 16);
    EXPECT_EQ(v->GetFlt(ge[0].ele, nullptr), ge[0].ele + 16 + 80);
}

TEST(VoiceImage, TablesAnswerByKind)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    std::vector<Bytes> els;
    Bytes counter = {0x20, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    Bytes shortCounter = {0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 40, 0, 1, 2};
    b.Add(0, 0, 0, NormalVoice(w, &els), els, {ValueTable(-5, 1), Bytes(132, 7), counter, shortCounter});
    Reader r({b.Build()});
    const VD_C* v = r.View(0, 0, 0);
    EXPECT_EQ(v->GetTableData(0, 0), -5);
    EXPECT_EQ(v->GetTableData(10, 0), 5);
    EXPECT_EQ(v->GetTableData(500, 0), static_cast<int8_t>(-5 + 127)); // the index stays in the table
    EXPECT_EQ(v->GetTableData(3, 1), 0);   // not a 128-value table
    EXPECT_EQ(v->GetTableData(3, 0x4000), -2); // the reference's top bits are ignored
    EXPECT_EQ(v->GetTableData(3, 9), 0);   // beyond the image
    EXPECT_EQ(v->GetCntData(0), nullptr);
    const uint8_t* c = v->GetCntData(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c[12], 1);
    EXPECT_EQ(v->GetCntData(3), nullptr); // its values would run past the image
}

TEST(VoiceImage, DrumKitsAndTheirKeys)
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    auto kitElement = [w](uint8_t low, uint8_t high, bool primary, uint8_t level) {
        ElementSpec e;
        e.headerSize = 36;
        e.sizes = kKit12Blocks;
        e.noteLow = low;
        e.noteHigh = high;
        e.extraHeader = {uint8_t(primary ? 1 : 0), 5, 0, 64, 64, level};
        e.blocks[kOsc] = OscBlock(w);
        e.blocks[kTrg] = {0, 0, 0, 0};
        return e.Build();
    };
    b.Add(127, 0, 0, Common(0x22), {kitElement(36, 36, false, 90), kitElement(36, 40, true, 64)});
    b.Add(127, 0, 1, Common(0x22), {kitElement(60, 60, false, 30)});
    std::vector<Bytes> els;
    b.Add(0, 0, 0, NormalVoice(w, &els), els);
    Reader r({b.Build()});

    // The key-based level's source: byte 2 of the key's primary element's setup.
    const uint8_t* s36 = r.vd->GetDrumSetup(127, 0, 0, 36);
    ASSERT_NE(s36, nullptr);
    EXPECT_EQ(s36[2], 64);
    EXPECT_EQ(r.vd->GetDrumSetup(127, 0, 0, 50), tDrumSupDefault); // no element plays 50
    EXPECT_EQ(r.vd->GetDrumSetup(127, 0, 0, 200), nullptr);
    // Not a kit: null, and the cached kit is still found afterwards.
    EXPECT_EQ(r.vd->GetDrumSetup(0, 0, 0, 36), nullptr);
    EXPECT_EQ(r.vd->GetDrumSetup(127, 0, 0, 36), s36);

    const VD_C* v = r.View(127, 0, 0);
    ASSERT_EQ(v->GetAttr(), 0x2000);
    VD_KIT_C* kit = const_cast<VD_KIT_C*>(static_cast<const VD_KIT_C*>(v));
    bool keyOff = false;
    GET_ELE ge[4];
    EXPECT_EQ(kit->GetEleBnk(keyOff, 100, 36, nullptr, ge, 4), 2);
    EXPECT_EQ(kit->GetWaveCycleParameter(36), 5);
    // Key 36 borrows the other kit's note 60.
    kit->ChangeInst(127, 0, 1, 60, 36);
    ASSERT_EQ(kit->GetEleBnk(keyOff, 100, 36, nullptr, ge, 4), 1);
    EXPECT_EQ(ge[0].note, 60);
    EXPECT_EQ(kit->GetDrumSetupParameters(36)[2], 30);
    // Pointed at a voice that is no kit: silent, algorithm 0x22.
    kit->ChangeInst(0, 0, 0, 60, 36);
    EXPECT_EQ(kit->GetEleBnk(keyOff, 100, 36, nullptr, ge, 4), 0);
    EXPECT_EQ(kit->GetVoiceAlgorithm(36), 0x22);
    EXPECT_EQ(kit->GetDrumSetupParameters(36), tDrumSupDefault);
    EXPECT_EQ(kit->GetEleBnk(keyOff, 100, 128, nullptr, ge, 4), 0);
}

TEST(VoiceImage, PlusMinusHundredToSixtyFour)
{
    const std::pair<int, int> cases[] = {{-100, -64}, {-99, -63}, {-98, -63}, {-50, -32}, {0, 0},
                                         {3, 2},      {50, 32},   {100, 64},  {250, 64}};
    for (auto c : cases)
        EXPECT_EQ(CnvPm100ToPm64(c.first), c.second) << c.first;
}

// A voice that does not fit its image reads as the empty view; so does every
// damaged record, and nothing is read outside the image (run under ASan).
TEST(VoiceImage, VoicesThatDoNotFitReadAsTheEmptyView)
{
    VoiceImageBuilder base = OneNormalVoice();
    const Bytes good = base.Build();
    const uint32_t record = Rd32(good.data() + Rd32(good.data() + 44));
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        int width;
    };
    const Case cases[] = {
        {"element count", record + 10, 60000, 2},
        {"element offset", record + 12 + 4, 0xFFFFFFF0u, 4},
        {"bank count", 0, 200, 1}, // patched below: byte 11 of the element
        {"block flags", 0, 0x3F, 1}, // every block per bank, with banks past the end
        {"voice offset", Rd32(good.data() + 44), 0xFFFFFF00u, 4},
    };
    const uint32_t element = Rd32(good.data() + record + 12 + 4);
    for (Case c : cases) {
        Bytes img = good;
        if (std::string(c.name) == "bank count")
            c.at = element + 11;
        if (std::string(c.name) == "block flags") {
            c.at = element + 8;
            img[element + 11] = 250;
        }
        for (int i = 0; i < c.width; ++i)
            img[c.at + i] = c.value >> (8 * i) & 0xFF;
        Reader r({img});
        bool found = true;
        const VD_C* v = r.View(0, 0, 0, &found);
        EXPECT_FALSE(found) << c.name;
        EXPECT_EQ(v->ElementCount(), 0u) << c.name;
        GET_ELE ge[4];
        EXPECT_EQ(v->GetEleBnk(100, 60, nullptr, ge, 4), 0) << c.name;
    }
}

TEST(VoiceImage, TruncatedAndCorruptedImagesAreReadSafely)
{
    // Several voice types over shared waves.
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave(WaveSpec{2, {KeyBankSpec{59, 0, 127, 0}, KeyBankSpec{127, 60, 127, 0}}});
    std::vector<Bytes> els;
    b.Add(0, 0, 0, NormalVoice(w, &els), els, {ValueTable(1), {0x20, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 4}});
    ElementSpec banked;
    banked.flags = 0x44;
    banked.blocks[kOsc] = OscBlock(w);
    banked.banks = {BankSpec{}, BankSpec{}};
    b.Add(0, 0, 1, Common(0x10), {banked.Build(), banked.Build()});
    b.Add(0, 0, 2, Common(0x00), {UniversalElement(0, 127, w)});
    ElementSpec kitEl;
    kitEl.headerSize = 36;
    kitEl.sizes = kKit12Blocks;
    kitEl.blocks[kOsc] = OscBlock(w);
    b.Add(127, 0, 0, Common(0x22), {kitEl.Build()});
    const Bytes good = b.Build();

    auto exercise = [](const Bytes& img) {
        Reader r({img});
        int sounding = 0;
        const uint8_t programs[][3] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {127, 0, 0}};
        for (const auto& p : programs) {
            const VD_C* v = r.View(p[0], p[1], p[2]);
            GET_ELE ge[16];
            for (uint8_t note : {0, 59, 60, 127})
                sounding += v->GetEleBnk(100, note, nullptr, ge, 16) > 0;
            sounding += v->GetTableData(5, 0) + (v->GetCntData(1) != nullptr);
            for (uint16_t e = 0; e < v->ElementCount(); ++e) {
                const uint8_t* ele = v->GetEleCmn(e);
                sounding += v->GetTrg(ele, nullptr) != nullptr;
            }
            UTG_VCE_INFO info;
            r.vd->GetVceInfo(p[0], p[1], p[2], &info);
            r.vd->GetDrumSetup(p[0], p[1], p[2], 36);
        }
        return sounding;
    };
    EXPECT_GT(exercise(good), 0);
    // Every truncation, each in a buffer of exactly its size.
    for (size_t n = 0; n < good.size(); n += (n < 48 ? 1 : 7))
        exercise(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    // Random damage of the records.
    std::mt19937 rng(41);
    for (int round = 0; round < 400; ++round) {
        Bytes img = good;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int f = 0; f < flips; ++f) {
            const size_t at = 48 + rng() % (img.size() - 48);
            img[at] = static_cast<uint8_t>(rng());
        }
        exercise(img);
    }
}
