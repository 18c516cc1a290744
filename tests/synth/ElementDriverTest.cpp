// The element drivers' own rules: their tables' given rows and filling
// rules, the time and tuning helpers, and what one note of a chosen voice
// makes of them in the register image.

#include "synth/support/DriverVoice.h"
#include "synth/tone-generator/control/KeyOnInfo.h"
#include "synth/tone-generator/drivers/DrvChTypes.h"
#include "synth/tone-generator/drivers/DrvPan.h"
#include "synth/tone-generator/drivers/DrvPeg.h"
#include "synth/tone-generator/drivers/DrvPitch.h"
#include "synth/tone-generator/drivers/DrvPrtm.h"

#include <gtest/gtest.h>

#include <map>

using namespace synthtest;
using namespace UTG;

namespace {

const std::vector<uint8_t> kElementDriverNoteA4 = {0x90, 0x45, 0x64};

std::vector<uint8_t> ElementDriverMulti(uint8_t address, uint8_t value)
{
    return {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, address, value, 0xF7};
}

TEST(PortamentoTables, GivenRowsAndRules)
{
    const auto& abs = DRV_PRTM::tbl_ConvertToPrtmTimeForAbsTimeMode;
    for (int t = 0; t < 128; ++t) {
        EXPECT_EQ(abs[0][t], 127) << t;
        EXPECT_EQ(abs[12][t], t <= 1 ? 127 : 128 - t) << t;
    }
    for (int d = 0; d < 128; ++d)
        EXPECT_EQ(abs[d][0], 127) << d;
    const uint8_t row1[] = {127, 120, 109, 103, 99, 95, 91, 87, 84, 80, 77, 74, 71, 67, 65, 62};
    for (int t = 0; t < 16; ++t)
        EXPECT_EQ(abs[1][t], row1[t]) << t;
    for (int t = 120; t < 128; ++t)
        EXPECT_EQ(abs[1][t], 0) << t;
    const uint8_t row24[] = {87, 86, 85, 85, 83, 83, 82, 81};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(abs[24][60 + t], row24[t]) << t;
    EXPECT_EQ(abs[24][127], 4);
    EXPECT_EQ(abs[127][127], 21);

    const auto& lim = DRV_PRTM::tbl_prtmMinTimeLimiter_noteDiffToMinimumQxPrtmTime;
    const std::map<int, std::vector<uint8_t>> given = {
        {1, {13, 13, 7, 5, 3, 2, 2, 2, 1}},
        {16, {72, 72, 51, 40, 34, 30, 27, 24, 22, 21, 19, 18, 17, 16}},
        {64, {103, 103, 90, 80, 72, 64, 59, 54, 51, 48, 45, 42, 40, 39}},
        {127, {113, 113, 103, 96, 89, 84, 80, 75, 71, 68, 64, 62, 59, 56}},
    };
    for (const auto& g : given)
        for (size_t d = 0; d < g.second.size(); ++d)
            EXPECT_EQ(lim[g.first][d], g.second[d]) << g.first << "/" << d;
    for (int d = 24; d < 128; ++d)
        EXPECT_EQ(lim[1][d], 0) << d;
    EXPECT_EQ(lim[64][127], 8);
    EXPECT_EQ(lim[127][127], 13);
    for (int r = 0; r < 128; ++r) {
        EXPECT_EQ(lim[r][0], lim[r][1]) << r;
        for (int d = 2; d < 128; ++d)
            EXPECT_LE(lim[r][d], lim[r][d - 1]) << r << "/" << d;
        if (r == 0) {
            for (int d = 0; d < 128; ++d)
                EXPECT_EQ(lim[0][d], 0);
        }
    }

    const std::map<int, int16_t> xf = {{0, 1941},  {1, 1813},   {3, 1685},   {9, 1518},   {19, 1390}, {59, 1183},
                                       {119, 1055}, {199, 959}, {255, 917}, {511, 789}, {599, 766}};
    for (const auto& g : xf)
        EXPECT_EQ(DRV_PRTM_XF::tbl_xfadeTime_toXegRate[g.first], g.second) << g.first;
    for (int i = 1; i < 600; ++i)
        EXPECT_LE(DRV_PRTM_XF::tbl_xfadeTime_toXegRate[i], DRV_PRTM_XF::tbl_xfadeTime_toXegRate[i - 1]) << i;
}

TEST(PortamentoTimes, HelpersOfTheCrossfadeController)
{
    struct Case {
        const char* what;
        uint8_t got, want;
    };
    const Case cases[] = {
        // Sensitivity +64 at velocity 127 over base 64 takes 126 off.
        {"sensitivity, time 127", DRV_PRTM::GetPrtmTimeWithVelocitySens(127, 127, 127, 64), 1},
        {"sensitivity, time 100", DRV_PRTM::GetPrtmTimeWithVelocitySens(100, 127, 127, 64), 0},
        {"no sensitivity", DRV_PRTM::GetPrtmTimeWithVelocitySens(50, 127, 64, 64), 50},
        {"negative sensitivity", DRV_PRTM::GetPrtmTimeWithVelocitySens(50, 96, 32, 64), 82},
        // A limiter of 16 over two semitones asks at least time 51.
        {"limiter 16, distance 2", DRV_PRTM::GetPrtmTimeWithMinimumTimeLimiter(0, 2, 16), 51},
        {"limiter below the time", DRV_PRTM::GetPrtmTimeWithMinimumTimeLimiter(90, 2, 16), 90},
        {"no limiter", DRV_PRTM::GetPrtmTimeWithMinimumTimeLimiter(0, 2, 0), 0},
        {"distance beyond the table", DRV_PRTM::GetPrtmTimeWithMinimumTimeLimiter(0, -300, 127), 13},
        {"trill 16, one semitone", DRV_PRTM::GetPrtmTrillTime(1, 16), 72},
        // Absolute time: one octave keeps the time; distance 0 and time 0 glide at once.
        {"absolute, octave", DRV_PRTM::GetPrtmTimeWithAbsTimeMode(12, 64), 63},
        {"absolute, distance 0", DRV_PRTM::GetPrtmTimeWithAbsTimeMode(0, 64), 0},
        {"absolute, one semitone", DRV_PRTM::GetPrtmTimeWithAbsTimeMode(-1, 1), 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PitchTables, DetuneAndFrequencyDetune)
{
    EXPECT_EQ(DRV_PITCH::tCnvDetuneCent[255], 49);
    EXPECT_EQ(DRV_PITCH::tCnvDetuneCent[0], -50);
    EXPECT_EQ(DRV_PITCH::tCnvDetuneCent[128], 0);
    const auto& hz = DRV_PITCH_GS::tGSCnvtNoteToPitchPlusHz;
    const std::map<int, uint16_t> up = {{0, 57369}, {36, 10116}, {48, 5231}, {60, 2662},
                                        {69, 1594}, {72, 1343},  {96, 338},  {127, 57}};
    const std::map<int, uint16_t> down = {{11, 62565}, {36, 11506}, {48, 5580}, {60, 2749},
                                          {69, 1625},  {72, 1365},  {96, 339},  {127, 57}};
    for (const auto& g : up)
        EXPECT_EQ(hz[g.first], g.second) << "up " << g.first;
    for (const auto& g : down)
        EXPECT_EQ(hz[128 + g.first], g.second) << "down " << g.first;
    for (int n = 0; n <= 10; ++n)
        EXPECT_EQ(hz[128 + n], 65535) << n;
    for (int n = 1; n < 128; ++n) {
        EXPECT_LE(hz[n], hz[n - 1]) << n;
        EXPECT_LE(hz[128 + n], hz[128 + n - 1]) << n;
    }
    struct Case {
        uint8_t detune, note;
        int32_t cents;
    };
    for (const Case& c : {Case{128, 69, 0}, Case{255, 69, 127 * 1594 / 4096}, Case{0, 69, -128 * 1625 / 4096},
                          Case{129, 0, 57369 / 4096}})
        EXPECT_EQ(DRV_PITCH_GS::GsDetune(c.detune, c.note), c.cents) << int(c.detune) << " " << int(c.note);
}

TEST(PitchTuning, SamplingRateToTune)
{
    struct Case {
        double rate;
        int coarse, fine;
    };
    const Case cases[] = {{44100, 0, 0},     {32000, -6, 57},  {48000, 1, 59}, {5512, -36, -1},
                          {5511, -36, 0},    {96000, 13, 59},  {22050, -12, 0}, {88200, 12, 0}};
    for (const Case& c : cases) {
        int coarse = 99, fine = 99;
        EXPECT_EQ(DRV_PITCH::ConvFsToTune(c.rate, &coarse, &fine), c.fine) << c.rate;
        EXPECT_EQ(coarse, c.coarse) << c.rate;
        EXPECT_EQ(fine, c.fine) << c.rate;
    }
    int coarse = 1, fine = 1;
    EXPECT_FALSE(DRV_PITCH::CheckFixedFs(5511, &coarse, &fine));
    EXPECT_TRUE(DRV_PITCH::CheckFixedFs(5513, &coarse, &fine));
}

TEST(PanTables, DistributionsOfRandomPan)
{
    const auto& rows = DRV_PAN_UNV::tPrbbltyToPanLmt;
    int previousCentre = 256;
    for (int r = 0; r < 32; ++r) {
        int total = rows[r][63];
        for (int n = 1; n < 64; ++n)
            total += 2 * rows[r][63 - n];
        EXPECT_EQ(total, 256) << "row " << r;
        EXPECT_LE(rows[r][63], previousCentre) << "row " << r << " widens";
        previousCentre = rows[r][63];
    }
    const std::map<int, std::vector<uint8_t>> given = {
        {0, {196, 30, 0}}, {1, {100, 62, 15, 1, 0}}, {2, {56, 49, 31, 14, 5, 1, 0}}};
    for (const auto& g : given)
        for (size_t n = 0; n < g.second.size(); ++n)
            EXPECT_EQ(rows[g.first][63 - n], g.second[n]) << g.first << "/" << n;
    EXPECT_EQ(rows[31][63], 4);
    for (int n = 1; n < 64; ++n)
        EXPECT_GE(rows[31][63 - n], 1) << n;
    EXPECT_EQ(DRV_PAN_UNV::tRndPanDepthToPrbbltyTbl[0], 0);
    EXPECT_EQ(DRV_PAN_UNV::tRndPanDepthToPrbbltyTbl[64], 18);
    EXPECT_EQ(DRV_PAN_UNV::tRndPanDepthToPrbbltyTbl[128], 31);
    EXPECT_EQ(DRV_PAN_UNV::tNoteToPan[60], 64);
    EXPECT_EQ(DRV_PAN_UNV::tNoteToPan[64], 67);
    EXPECT_EQ(DRV_PAN_UNV::tNoteToPan[100], 100);
}

TEST(PanTables, RandomOffsetsFollowTheirDistribution)
{
    // Depth 0 always gives the centre, whatever value was drawn.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(DRV_PAN_UNV::CalcRandomPan(0, static_cast<uint8_t>(v)), 0) << v;
    // At depth 100 every offset is drawn as often as its weight says.
    std::map<int, int> count;
    for (int v = 0; v < 256; ++v)
        ++count[DRV_PAN_UNV::CalcRandomPan(100, static_cast<uint8_t>(v))];
    const auto& row = DRV_PAN_UNV::tPrbbltyToPanLmt[31];
    EXPECT_EQ(count[0], row[63]);
    for (int n = 1; n < 64; ++n) {
        EXPECT_EQ(count[n], row[63 - n]) << n;
        EXPECT_EQ(count[-n], row[63 - n]) << -n;
    }
    EXPECT_EQ(DRV_PAN_UNV::CalcRandomPan(100, 4), 1);
    EXPECT_EQ(DRV_PAN_UNV::CalcRandomPan(100, 7), -1);
}

TEST(ChannelDriver, ADrumKeyOnTakesTheRecordsLogicalNote)
{
    alignas(alignof(std::max_align_t)) static unsigned char storage[kDrvChStorageSize];
    DRV_CH_BASE_C* d = MakeDrvChOfKind(3, storage);
    d->Init(nullptr, nullptr);
    KEY_ON_INFO info;
    info.intSetup = reinterpret_cast<INT_SETUP*>(&info); // present, not read here
    info.logicalNote = 40;
    info.portamentoType = 1;
    DRV_CH_BASE_C* source = d;
    d->FixChLogicalNoteAndTune(&info, 77, source);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(d->GetLogNoteNum(), 40);
    EXPECT_EQ(d->GetTuneFine(), 0);
    EXPECT_EQ(d->GetStNoteNum(), 77);
    EXPECT_EQ(d->GetAtrbFlg() & DRV_CH_C::kAtrbDrum, DRV_CH_C::kAtrbDrum);
    d->~DRV_CH_BASE_C();
}

TEST(ChannelDriver, VolumeChangesReachTheAmplitudeOnlyWhenTheyChangeSomething)
{
    VoiceSynth s;
    s.send({kElementDriverNoteA4});
    DRV_CH_BASE_C* d = s.Driver();
    ASSERT_NE(d, nullptr);
    const int16_t volume = d->VtgChnl()->vr.volume;
    d->ChgVol(d->GetChVol());
    EXPECT_EQ(d->VtgChnl()->vr.volume, volume);
    d->ChgVol(static_cast<int16_t>(d->GetChVol() + 40));
    EXPECT_EQ(d->VtgChnl()->vr.volume, volume + 40);
}

TEST(PitchEnvelope, OffWithoutLevelsAndOnWithThePartsInitialLevel)
{
    struct Case {
        const char* what;
        Messages setup;
        uint8_t on;
        int16_t initial;
    };
    const Case cases[] = {
        {"no levels", {}, 0, 0},
        {"part initial level 70", {ElementDriverMulti(0x69, 70)}, 1, 6 * 75 / 8},
        {"part initial level 0", {ElementDriverMulti(0x69, 0)}, 1, -64 * 75 / 8},
    };
    for (const Case& c : cases) {
        VoiceSynth s;
        s.send(c.setup);
        s.send({kElementDriverNoteA4});
        DRV_CH_BASE_C* d = s.Driver();
        ASSERT_NE(d, nullptr) << c.what;
        EXPECT_EQ(d->VtgChnl()->vr.pegOn, c.on) << c.what;
        if (c.on) {
            EXPECT_EQ(d->VtgChnl()->vr.pegInitLevel, c.initial) << c.what;
        }
        EXPECT_EQ(static_cast<const DRV_PEG*>(d->PegC())->PegOn(), c.on) << c.what;
    }
}

TEST(PitchEnvelope, LevelsScaleWithDepthAndRatesWithTheParts)
{
    VoiceSettings v;
    v.edit = [](ElementSpec& e, KeyBankSpec&) {
        Bytes& pit = e.blocks[synthtest::kPit];
        pit[7] = 32; // depth x 1/2
        Put16(pit, 8, 1500); // hold beyond 1000
        pit[10] = 100;
        pit[11] = 90;
        pit[12] = 80;
        Put16(pit, 14, static_cast<uint16_t>(-1200));
        Put16(pit, 16, 600);
        Put16(pit, 18, 3000);
        Put16(pit, 20, 0);
    };
    struct Case {
        const char* what;
        Messages setup;
        int16_t rate1;
    };
    for (const Case& c : {Case{"plain", {}, 100}, Case{"part attack 127", {ElementDriverMulti(0x6A, 127)}, 0},
                          Case{"part attack 0", {ElementDriverMulti(0x6A, 0)}, 127}}) {
        VoiceSynth s(v);
        s.send(c.setup);
        s.send({kElementDriverNoteA4});
        DRV_CH_BASE_C* d = s.Driver();
        ASSERT_NE(d, nullptr) << c.what;
        const VTG_TAG_VR& r = d->VtgChnl()->vr;
        EXPECT_EQ(r.pegOn, 1) << c.what;
        EXPECT_EQ(r.pegInitLevel, -600) << c.what;
        EXPECT_EQ(r.pegLevel[0], 300) << c.what;
        EXPECT_EQ(r.pegLevel[1], 1500) << c.what;
        EXPECT_EQ(r.pegLevel[2], 0) << c.what;
        EXPECT_EQ(r.pegHold, 1000) << c.what;
        EXPECT_EQ(r.pegRate[0], c.rate1) << c.what;
        EXPECT_EQ(r.pegRate[1], 90) << c.what;
        EXPECT_EQ(r.pegRate[2], 80) << c.what;
    }
}

TEST(WaveDriver, AddressKindsOfTheKeyBank)
{
    struct Case {
        uint8_t kind;
        uint8_t addressFormat;
        uint32_t start, loop, end;
        uint16_t pageOffset;
    };
    // Sample words: start 4, offset 2, loop 3, end 100.
    const Case cases[] = {{0x00, 0, 6, 1, 98, 0}, {0x80, 1, 6, 1, 98, 0}, {0x82, 1, 6, 1, 98, 0},
                          {0x02, 2, 4, 3, 100, 2}};
    for (const Case& c : cases) {
        VoiceSettings v;
        v.edit = [c](ElementSpec&, KeyBankSpec& kb) {
            kb.tail[6] = c.kind;
            kb.address = {4, 2, 3, 100};
        };
        VoiceSynth s(v);
        s.send({kElementDriverNoteA4});
        DRV_CH_BASE_C* d = s.Driver();
        ASSERT_NE(d, nullptr);
        const VTG_VR_WAVE* w = d->VtgChnl()->vr.wave;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->addressFormat, c.addressFormat) << std::hex << int(c.kind);
        EXPECT_EQ(w->startAddress, c.start) << std::hex << int(c.kind);
        EXPECT_EQ(w->loopStart, c.loop) << std::hex << int(c.kind);
        EXPECT_EQ(w->end, c.end) << std::hex << int(c.kind);
        EXPECT_EQ(w->startOffset, c.pageOffset) << std::hex << int(c.kind);
    }
}

TEST(StereoPair, TheRightChannelCopiesTheLeftOne)
{
    VoiceSettings v;
    v.keyOnDelay = 10;
    v.samples = {{12, 0}, {12, 0}}; // two mono samples: a pair of channels
    VoiceSynth s(v);
    s.send({{0xB0, 10, 30}, kElementDriverNoteA4});
    const auto drivers = s.Drivers();
    ASSERT_EQ(drivers.size(), 2u);
    DRV_CH_BASE_C* left = drivers[0]->GetChMode() == 1 ? drivers[0] : drivers[1];
    DRV_CH_BASE_C* right = left == drivers[0] ? drivers[1] : drivers[0];
    ASSERT_EQ(left->GetChMode(), 1u);
    ASSERT_EQ(right->GetChMode(), 2u);
    const VTG_TAG_VR& l = left->VtgChnl()->vr;
    const VTG_TAG_VR& r = right->VtgChnl()->vr;
    EXPECT_EQ(l.keyOnDelay, 10);
    EXPECT_EQ(r.keyOnDelay, l.keyOnDelay);
    EXPECT_EQ(r.pitch, l.pitch);
    EXPECT_EQ(r.dry, l.dry);
    EXPECT_EQ(r.device, l.device);
    // Each side sounds on its own channel: the left level on the left
    // channel, the pair's right level on the right one.
    const auto* pan = static_cast<const DRV_PAN*>(left->PanC());
    EXPECT_EQ(l.panLeft, pan->Left());
    EXPECT_EQ(l.panRight, 255);
    EXPECT_EQ(r.panLeft, 255);
    EXPECT_EQ(r.panRight, pan->Right());
    EXPECT_LT(pan->Left(), pan->Right()); // panned left by the part
    EXPECT_EQ(r.ceqShift, l.ceqShift);
    for (int st = 0; st < 3; ++st)
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(r.ceq[st].coef[w], l.ceq[st].coef[w]) << st << "/" << w;
}

TEST(StereoPair, AStereoSampleOnOneChannelFillsBothRecords)
{
    VoiceSettings v;
    v.samples = {{14, 0}, {14, 0}};
    VoiceSynth s(v);
    s.send({kElementDriverNoteA4});
    DRV_CH_BASE_C* d = s.Driver();
    ASSERT_NE(d, nullptr);
    const VTG_TAG_VR& r = d->VtgChnl()->vr;
    EXPECT_EQ(r.waveMode, 10u);
    ASSERT_NE(r.wave, nullptr);
    EXPECT_EQ(r.wave[0].linearFlag, 1);
    EXPECT_EQ(r.wave[1].linearFlag, 1);
    EXPECT_EQ(r.wave[1].end, r.wave[0].end);
}

} // namespace

namespace {

// A second note glides from the first at the part's portamento time.
TEST(Portamento, ALegatoNoteGlidesFromThePreviousOne)
{
    struct Case {
        const char* what;
        Messages setup;
        int16_t rate;
    };
    const Case cases[] = {
        {"time 64", {{0xB0, 5, 64}}, 63},
        {"time 0: no glide", {{0xB0, 5, 0}}, 127},
        // The minimum-time limiter lengthens it to time 34 over four semitones.
        {"time 0, limiter 16", {{0xB0, 5, 0}, {0xF0, 0x43, 0x10, 0x4C, 0x0A, 0x00, 0x07, 16, 0xF7}}, 127 - 34},
    };
    for (const Case& c : cases) {
        VoiceSynth s;
        s.send({{0xB0, 126, 1}, {0xB0, 65, 127}});
        s.send(c.setup);
        s.send({{0x90, 60, 100}});
        s.render(441);
        s.send({{0x90, 64, 100}});
        DRV_CH_BASE_C* d = nullptr;
        for (DRV_CH_BASE_C* x : s.Drivers())
            if (x->GetLogNoteNum() == 64)
                d = x;
        ASSERT_NE(d, nullptr) << c.what;
        const VTG_TAG_VR& r = d->VtgChnl()->vr;
        EXPECT_EQ(r.portaOn, 1) << c.what;
        EXPECT_EQ(r.portaRate, c.rate) << c.what;
        EXPECT_EQ(r.portaSource, c.rate == 127 ? 0 : -400) << c.what;
        EXPECT_EQ(r.portaTarget, 0) << c.what;
    }
}

} // namespace

namespace {

TEST(ChannelDriver, ANormalChannelStaysOutOfThePeriodicList)
{
    VoiceSynth s;
    s.send({kElementDriverNoteA4});
    s.render(441 * 3);
    ASSERT_NE(s.Driver(), nullptr);
    EXPECT_EQ(s.Object().toneGenerator().Drv()->Cycle().Head(), nullptr);
}

} // namespace
