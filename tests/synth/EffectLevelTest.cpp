// Every row of the reverb, chorus and variation tables heard as a user
// would: half a second of a 1 kHz sine, and half a second of noise of the
// same peak, at -6, -20 and -34 dBFS, in each connection the block has,
// measured as the modules put it out, before the block's output guard. At
// -6 dBFS the output stays finite, reaches the guard on at most 0.1 % of
// its samples, sits at a level relative to its input within its family's
// band and dies away after the input stops. A drive compresses, one named
// for a distortion distorts at every level, and an amp or a wah lifts a
// quiet input at most 18 dB.

#include "support/EffectLevels.h"
#include "wave-tools/AudioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using namespace effectlevels;
using keff::dmi::up::sef::McdKind;
using keff::dmi::up::sef::sef_ModuleKindOf;

enum class Family { Drive, FlatEq, Dynamics, Other, Silent };

struct RowClass {
    Family family = Family::Other;
    bool harmonics = false; // a drive named distortion, overdrive or drive
    bool longTail = false;  // reverb, early reflection or delay
};

// The drive family's rows named for an amp, a wah or a rotary speaker
// without a distortion in the name (the rest are named distortion,
// overdrive or drive): "Amp+Rot Sp", "Amp Sim1", "Amp Sim2", "St Amp3",
// "St Amp1", "St Amp2", "Auto Wah2", "Auto Wah1", "Touch Wah1", "Touch
// Wah2", "Pianex Tc Wah", "Ep Tc Wah", "Amp+2rot Sp".
constexpr uint32_t kAmpsAndWahs[] = {0x4503, 0x4B00, 0x4B01, 0x4B08, 0x4B14, 0x4B15, 0x4E00,
                                     0x4E10, 0x5200, 0x5208, 0x5212, 0x5213, 0x5603};

// The stand-in rows of the drive family with a drive whose names name no
// drive (no "Dst", "Od", "Amp" or "Dist"): the plain auto and touch wahs.
const std::pair<uint32_t, const char*> kUndrivenTypeNames[] = {
    {0x4E00, "Auto Wah2"},  {0x4E10, "Auto Wah1"},     {0x5200, "Touch Wah1"},
    {0x5208, "Touch Wah2"}, {0x5212, "Pianex Tc Wah"}, {0x5213, "Ep Tc Wah"},
};

bool undriven(uint32_t key)
{
    for (const auto& n : kUndrivenTypeNames)
        if (n.first == key)
            return true;
    return false;
}

bool inList(uint32_t id, std::initializer_list<uint32_t> ids)
{
    for (uint32_t i : ids)
        if (i == id)
            return true;
    return false;
}

RowClass classify(uint32_t key, uint32_t base)
{
    RowClass c;
    switch (sef_ModuleKindOf(base)) {
    case McdKind::NoEff: c.family = Family::Silent; break;
    case McdKind::Thru: c.family = Family::FlatEq; break;
    case McdKind::Cdd: case McdKind::Asim: case McdKind::Sdst: case McdKind::Vdst: case McdKind::Drot:
    case McdKind::Wdd: case McdKind::Wdst:
        c.family = Family::Drive;
        c.harmonics = std::find(std::begin(kAmpsAndWahs), std::end(kAmpsAndWahs), key) == std::end(kAmpsAndWahs);
        break;
    case McdKind::Cmp:
        // Compressor and noise gate; the harmonic enhancer (77) is none.
        c.family = base == 77 ? Family::Other : Family::Dynamics;
        break;
    case McdKind::MCmp: case McdKind::DFlg: case McdKind::DFlt: case McdKind::DPha:
        c.family = Family::Dynamics;
        break;
    case McdKind::Rev: case McdKind::Rev3: case McdKind::Er: c.longTail = true; break;
    case McdKind::Pch:
        if (base == 156 || base == 157)
            c.family = Family::FlatEq; // the equalisers' rows keep every gain flat
        break;
    default: break;
    }
    // The delay and echo types (plain, tempo, and behind a distortion).
    if (inList(base, {130, 131, 132, 133, 134, 135, 136, 60, 61, 62, 63, 64, 65, 66, 67, 235, 236, 251, 252, 253, 254}))
        c.longTail = true;
    return c;
}

struct Band {
    double lo, hi;
};

Band bandOf(const RowClass& c, short connection)
{
    switch (c.family) {
    case Family::Drive: return {-12.0, 3.0};
    case Family::FlatEq: return {-0.5, 0.5};
    case Family::Dynamics: return {-20.0, 6.0};
    default: return connection == kInsertion ? Band{-12.0, 9.0} : Band{-30.0, 9.0};
    }
}

struct Case {
    uint32_t blockType;
    uint32_t key;
    uint32_t base;
    short connection;
    Signal signal;
    bool given;
};

std::string describe(const Case& c, double dbfs = -6.0)
{
    char s[112];
    std::snprintf(s, sizeof s, "block %u row %u/%u (base %u) %s, %s at %.0f dBFS", c.blockType, c.key >> 8,
                  c.key & 0xFF, c.base, c.connection == kSend ? "send" : "insertion",
                  c.signal == Signal::Sine1k ? "sine" : "noise", dbfs);
    return s;
}

// The input levels every row is heard at.
constexpr double kLevelsDbfs[] = {-6.0, -20.0, -34.0};

double peakOf(double dbfs) { return std::pow(10.0, dbfs / 20.0); }

// Rows that, every word behind them read as given, stay outside a check;
// each is held to what it measures, so that a change shows (the effects
// README traces them).
enum class Check {
    Saturation, BandTop, BandBottom, SendBottom, QuietTop, Compress, NoteTop, NoteBottom, NoteOffset, NoteSlowOffset
};
struct Shortfall {
    uint32_t key;
    Check check;
    double limit; // share of samples at the guard, or dB (Compress: the drop allowed)
};
constexpr Shortfall kShortfalls[] = {
    // The modulation family's two-rotor speaker, "2way Rot Sp" (86/0, a
    // stand-in), on the real organ note, whose energy lies in its 16-foot
    // and 32-foot partials (65 and 33 Hz): its rotor balance at the middle
    // of its range (64) gives the woofer and the horn each the wet curve's
    // -3 dB (a constant-power pair, not unit taps: the single rotor's 1 / n
    // rule does not apply), the rotors' amplitude modulation only
    // attenuates, and its fixed woofer section takes 33 Hz down 18.5 dB
    // (-3.5 to -5 dB from 131 Hz to 1 kHz; -4.5 dB on the organ with the
    // balance at the woofer, EffectLevelHeld.TwoWayRotaryBalanceHoldsTheOrganUnder).
    {0x5600, Check::NoteBottom, -7.5},
    // The amps whose stand-in drive (63) saturates the clipper below a -34
    // dBFS input, so that their output stays at its saturated level and a
    // quiet input comes out up to 28 dB relatively louder, distorted, not
    // clean: "Amp Sim2" (75/1) on noise as a send, its amp model's filters
    // lifting the noise to -7 dB at -6 dBFS; "Amp+2rot Sp" (86/3), -6.5 dB
    // at -6 dBFS, its two paths a balance pair of the wet curve made at
    // shift 1 (each 1.41 at the middle balance), which the organ note needs
    // (-3.4 dB against dry; -9.4 with the pair halved). A drive saturated
    // at -34 dBFS is at its -6 dBFS gain plus 28 dB there, so with the send
    // band's floor of -12 dB it passes this check only inside -12 to -10 dB
    // (EffectLevelHeld.QuietAmpsAreLiftedBySaturationNotCleanly).
    {0x4B01, Check::QuietTop, 20.5}, {0x5603, Check::QuietTop, 22.0},
    // "Amp+Rot Sp" (69/3) in insertion: the rotary with drive has no dry
    // path (its constant sets put the input into the output equalisers at
    // 0 and the drive signal at unity, so its "dry" is the driven signal
    // unrotated), and the stand-in output level 63 puts the saturated
    // signal 12.2 dB under the level's 0 dB (tVol / 2.83 in insertion). Its
    // amp type 1's tone section (a low-pass at gain 56, 8 dB down) is not
    // what holds it: its fixed low shelf and bell give that back, and with
    // amp type 0, every filter of the amp flat, it sits no higher (-12.4 dB
    // on the sine, -18.0 on noise; EffectLevelHeld.NoOneDriveOutputLevel...).
    {0x4503, Check::BandBottom, -16.0},
    // The touch wahs with no drive (their stand-in drive 0, the clean path):
    // a band-pass that the input's own envelope sweeps, so a quieter input
    // leaves it lower and darker (noise 3.3 dB relatively quieter at -34
    // dBFS, 4.4 dB as a send) and a -6 dBFS noise opens it to +4 dB; a
    // steady 1 kHz sine sits off its peak, 17 dB down as a send. The
    // sensitivity (63) sets the envelope's gain (129 x 63 under the control
    // ramp's 16, 4.0), so every input from about -30 dBFS up sweeps the band
    // to the top of its range (the band-pass there passes noise above
    // unity); with it at 0 the band stands at its cutoff and every level
    // comes out alike. A clean touch wah has no clipper to compress: its
    // Compress entries are the sweep, not a level
    // (EffectLevelHeld.CleanTouchWahsFollowTheirInputsEnvelope).
    {0x5200, Check::BandTop, 4.5}, {0x5208, Check::BandTop, 4.5}, {0x5212, Check::BandTop, 4.5},
    {0x5213, Check::BandTop, 4.5}, {0x5208, Check::Compress, 5.0}, {0x5212, Check::Compress, 5.0},
    {0x5213, Check::Compress, 5.0},
    // The stand-in drives, amps and wahs connected as a send: all wet, at
    // their middle output level 63 (-12.2 dB by its square law), a saturated
    // signal leaves at a quarter of that (the drive word read at its unity
    // point), under the band by up to 11 dB on a -6 dBFS sine or noise; the
    // given "Dist Heavy" (level 48, its +8 dB low shelf and +10 dB bell)
    // stays inside it. The level's 0 dB value, 127, would bring them inside
    // but put every stand-in drive 9 to 17 dB over dry on the notes in
    // insertion, so the drive family's stand-in levels keep the middle. No
    // one level holds every check: the distortions' sends come inside only
    // from 80 to 100, where the amps lift a -34 dBFS input over 18 dB (they
    // pass that only up to 56 to 64;
    // EffectLevelHeld.NoOneDriveOutputLevelHoldsTheSendsAndTheQuietAmps):
    // an amp and an overdrive share the module and the drive word, and the
    // amp type's own shelves after the clipper hold the amp 3 to 5 dB over,
    // and the programs' own levels for a drive without a level parameter
    // (57 for the plain wahs' drive, 48 for "Tc Wah+Dst2"'s) and the given
    // "Dist Heavy" (48) lie under the middle, not over it.
    // The plain touch wahs, clean, as the touch wahs above.
    {0x4501, Check::SendBottom, -18.5}, {0x4502, Check::SendBottom, -18.5}, {0x4503, Check::SendBottom, -23.0},
    {0x5602, Check::SendBottom, -12.5},
    {0x4901, Check::SendBottom, -18.0}, {0x4908, Check::SendBottom, -18.0}, {0x4910, Check::SendBottom, -18.0},
    {0x4A00, Check::SendBottom, -16.5}, {0x4A08, Check::SendBottom, -16.0}, {0x4B00, Check::SendBottom, -13.0},
    {0x4B08, Check::SendBottom, -13.0}, {0x4B10, Check::SendBottom, -13.0}, {0x4B11, Check::SendBottom, -13.0},
    {0x4B12, Check::SendBottom, -13.0}, {0x4B13, Check::SendBottom, -13.0}, {0x4B14, Check::SendBottom, -13.0},
    {0x4B15, Check::SendBottom, -13.0}, {0x4B16, Check::SendBottom, -13.0}, {0x4B17, Check::SendBottom, -13.0},
    {0x4E01, Check::SendBottom, -16.0}, {0x4E02, Check::SendBottom, -16.0}, {0x4E11, Check::SendBottom, -16.0},
    {0x4E12, Check::SendBottom, -16.0}, {0x5200, Check::SendBottom, -17.5}, {0x5201, Check::SendBottom, -17.0},
    {0x5202, Check::SendBottom, -20.5}, {0x5208, Check::SendBottom, -17.5}, {0x5210, Check::SendBottom, -17.0},
    {0x5211, Check::SendBottom, -20.5}, {0x5212, Check::SendBottom, -17.5}, {0x5213, Check::SendBottom, -17.5},
    {0x5F00, Check::SendBottom, -15.5}, {0x5F01, Check::SendBottom, -16.5}, {0x5F10, Check::SendBottom, -15.5},
    {0x5F11, Check::SendBottom, -16.5}, {0x6000, Check::SendBottom, -15.5}, {0x6001, Check::SendBottom, -16.5},
    {0x6010, Check::SendBottom, -15.5}, {0x6011, Check::SendBottom, -16.5}, {0x6100, Check::SendBottom, -17.5},
    {0x6101, Check::SendBottom, -21.5}, {0x6110, Check::SendBottom, -17.5}, {0x6111, Check::SendBottom, -21.5},
    {0x6200, Check::SendBottom, -19.0}, {0x6201, Check::SendBottom, -19.0}, {0x6202, Check::SendBottom, -19.0},
    {0x6203, Check::SendBottom, -19.0}, {0x6400, Check::SendBottom, -15.5}, {0x6401, Check::SendBottom, -16.5},
    {0x6500, Check::SendBottom, -15.5}, {0x6501, Check::SendBottom, -16.5}, {0x6600, Check::SendBottom, -17.5},
    {0x6601, Check::SendBottom, -21.5}, {0x6700, Check::SendBottom, -18.5}, {0x6701, Check::SendBottom, -18.5},
    // The offset a clipped note leaves behind the second-order 20 Hz
    // high-pass after the clipper (dBFS, the worse of the piano and the
    // guitar). A symmetric clipper's mean follows the shape of the note's
    // wave, which its inharmonic, beating and decaying partials change all
    // the time: with no section the chain's output carries it from DC to
    // past 40 Hz (the worst rows -29 dBFS in their lowest hertz, about -50 a
    // hertz from 10 to 16 Hz, -60 at 35 Hz), and the 50 ms mean passes it up
    // to about 20 Hz (half there, none at 40). It is no input offset: the
    // input high-passed before the drive moves no mean by more than 3 dB. The
    // section takes what moves below 10 Hz down by (f / 20)^2 (one
    // first-order section took it by f / 20, 3 to 5 dB less on every row);
    // what is left lies between 10 and 40 Hz, where no 20 Hz high-pass takes
    // it: the output with its content below 20 Hz cut away whole still has
    // a mean of -51 to -62 dBFS on the piano. Most behind the given "Dist
    // Heavy"'s +8 dB low shelf and behind the rotary speakers, whose two
    // paths of the two-way types sum their halves at 1.41 each.
    {0x4501, Check::NoteOffset, -50.0}, {0x4502, Check::NoteOffset, -46.0}, {0x4503, Check::NoteOffset, -45.5},
    {0x4900, Check::NoteOffset, -46.0}, {0x4901, Check::NoteOffset, -55.0}, {0x4908, Check::NoteOffset, -55.0},
    {0x4910, Check::NoteOffset, -55.0}, {0x4A00, Check::NoteOffset, -54.5}, {0x4A08, Check::NoteOffset, -54.5},
    {0x4B00, Check::NoteOffset, -51.5}, {0x4B01, Check::NoteOffset, -48.0}, {0x4B08, Check::NoteOffset, -51.5},
    {0x4B10, Check::NoteOffset, -51.5}, {0x4B11, Check::NoteOffset, -51.5}, {0x4B12, Check::NoteOffset, -51.5},
    {0x4B13, Check::NoteOffset, -51.5}, {0x4B14, Check::NoteOffset, -51.5}, {0x4B15, Check::NoteOffset, -51.5},
    {0x4B16, Check::NoteOffset, -51.5}, {0x4B17, Check::NoteOffset, -51.5}, {0x4E01, Check::NoteOffset, -51.5},
    {0x4E02, Check::NoteOffset, -51.0}, {0x4E11, Check::NoteOffset, -51.5}, {0x4E12, Check::NoteOffset, -51.0},
    {0x5201, Check::NoteOffset, -51.0}, {0x5202, Check::NoteOffset, -53.0}, {0x5210, Check::NoteOffset, -51.0},
    {0x5211, Check::NoteOffset, -53.0}, {0x5601, Check::NoteOffset, -46.5}, {0x5602, Check::NoteOffset, -43.5},
    {0x5603, Check::NoteOffset, -46.0}, {0x5F00, Check::NoteOffset, -55.0}, {0x5F01, Check::NoteOffset, -54.5},
    {0x5F10, Check::NoteOffset, -55.0}, {0x5F11, Check::NoteOffset, -54.5}, {0x6000, Check::NoteOffset, -54.5},
    {0x6001, Check::NoteOffset, -54.5}, {0x6010, Check::NoteOffset, -54.5}, {0x6011, Check::NoteOffset, -54.5},
    {0x6100, Check::NoteOffset, -52.0}, {0x6101, Check::NoteOffset, -53.0}, {0x6110, Check::NoteOffset, -52.0},
    {0x6111, Check::NoteOffset, -53.0}, {0x6400, Check::NoteOffset, -55.0}, {0x6401, Check::NoteOffset, -54.5},
    {0x6500, Check::NoteOffset, -54.5}, {0x6501, Check::NoteOffset, -54.5}, {0x6600, Check::NoteOffset, -52.5},
    {0x6601, Check::NoteOffset, -53.0},
    // The V distortion, whose speakers put their own high-pass after its
    // waveshaper, and which takes no section of its own: the same wander,
    // and what its own high-pass leaves moving below 5 Hz (its 200 ms mean).
    {0x6200, Check::NoteOffset, -48.5}, {0x6201, Check::NoteOffset, -48.5}, {0x6202, Check::NoteOffset, -48.5},
    {0x6203, Check::NoteOffset, -48.5}, {0x6700, Check::NoteOffset, -48.5}, {0x6701, Check::NoteOffset, -48.5},
    {0x6200, Check::NoteSlowOffset, -55.5}, {0x6201, Check::NoteSlowOffset, -55.5},
    {0x6202, Check::NoteSlowOffset, -55.5}, {0x6203, Check::NoteSlowOffset, -55.5},
    {0x6700, Check::NoteSlowOffset, -56.0}, {0x6701, Check::NoteSlowOffset, -56.0},
};

double limitFor(uint32_t key, Check check, double usual)
{
    for (const Shortfall& f : kShortfalls)
        if (f.key == key && f.check == check)
            return f.limit;
    return usual;
}

Take take(const Case& c, const RowClass& k, double dbfs, Signal signal)
{
    Plan plan;
    const int tailLimit = (k.longTail ? 5 : 1) * kRate;
    plan.silenceSamples = tailLimit + kRate / 2; // and staying below the floor
    plan.echoAllowance = k.longTail ? 2 * kRate : 0; // the echoes of a delay up to about 1.5 s
    plan.keepSineWindow = signal == Signal::Sine1k && k.family == Family::Drive;
    plan.leftOnly = c.base == 158; // the voice canceller removes what both channels share
    plan.guard = false;
    plan.peak = peakOf(dbfs);
    plan.floor = static_cast<float>(2e-4 * plan.peak);
    effectlevels::CorePtr core = coreFor(c.blockType, c.key, c.connection);
    Take t = render(*core, signal, plan);
    EXPECT_EQ(core->block()->currentModule(), core->block()->module(sef_ModuleKindOf(c.base))) << describe(c, dbfs);
    return t;
}

void judge(const Case& c)
{
    const RowClass k = classify(c.key, c.base);
    const int tailLimit = (k.longTail ? 5 : 1) * kRate;
    double gain[3] = {};
    for (int level = 0; level < 3; ++level) {
        const double dbfs = kLevelsDbfs[level];
        const std::string what = describe(c, dbfs);
        const Take t = take(c, k, dbfs, c.signal);
        ASSERT_TRUE(t.finite) << what;
        EXPECT_LT(t.lastLoud, tailLimit) << what << ": still loud " << t.lastLoud / double(kRate)
                                         << " s after the input";
        if (k.family == Family::Silent) {
            EXPECT_EQ(t.peak, 0.0f) << what;
            return;
        }
        gain[level] = t.levelDb();
        const double harmonics = t.sineWindow.empty() ? 0.0 : harmonicsDb(t.sineWindow);
        if (c.signal == Signal::Sine1k && k.harmonics) {
            EXPECT_GE(harmonics, -30.0) << what << ": distortion products too faint";
        }
        // A wah named for no drive runs its clean path.
        if (c.signal == Signal::Sine1k && undriven(c.key)) {
            EXPECT_LT(harmonics, -60.0) << what << ": distorts";
        }
        if (level != 0) {
            if (k.family != Family::Drive)
                continue;
            // A drive compresses: a quieter input never comes out
            // relatively quieter.
            EXPECT_GE(gain[level], gain[0] - limitFor(c.key, Check::Compress, 0.5))
                << what << " against " << gain[0] << " dB at -6 dBFS";
            // An amp or a wah lifts a quiet input no more than 18 dB.
            if (!k.harmonics) {
                EXPECT_LE(gain[level], limitFor(c.key, Check::QuietTop, 18.0)) << what;
            }
            continue;
        }
        // What reaches the guard is what a user hears cut.
        if (c.given) {
            EXPECT_LE(t.saturatedShare(), limitFor(c.key, Check::Saturation, 0.001))
                << what << ": " << 100.0 * t.saturatedShare() << " % of the samples at the output guard, peak "
                << t.peak;
        }
        Band b = bandOf(k, c.connection);
        b.hi = limitFor(c.key, Check::BandTop, b.hi);
        b.lo = limitFor(c.key, c.connection == kSend ? Check::SendBottom : Check::BandBottom, b.lo);
        // "Dual Rot Sp2" (85), a stand-in at the middle of its ranges. Its
        // woofer is low-passed at 500 Hz and cut 12 dB from 1.6 kHz, its horn
        // high-passed at 1.6 kHz, so a 1 kHz sine falls between them where
        // their phases nearly oppose (-9.2 dB with the rotors' depths at 0).
        // Its rotors' LFOs are unipolar, so its amplitude depth (full from 43
        // up) only attenuates, and the lanes' Doppler-shifted copies of the
        // sine interfere: -12.8 dB in all. It has no dry path, and on noise
        // it is -10 dB.
        if (c.base == 85 && c.signal == Signal::Sine1k && c.connection == kInsertion)
            b.lo = -13.5;
        EXPECT_GE(gain[0], b.lo) << what;
        EXPECT_LE(gain[0], b.hi) << what;
    }
}

std::vector<Case> casesOf(uint32_t blockType)
{
    std::vector<Case> cases;
    const std::vector<short> connections =
        blockType == 4 ? std::vector<short>{kInsertion, kSend} : std::vector<short>{kSend};
    for (const auto* row : rowsOf(blockType))
        for (short connection : connections)
            for (Signal s : {Signal::Sine1k, Signal::Noise})
                cases.push_back({blockType, row->key, row->baseTypeId, connection, s,
                                 row->origin == uef::PresetEffectTypeManager::kGiven});
    return cases;
}

class EffectLevel : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EffectLevel, EveryRowIsHeardInsideFullScaleAtItsFamilysLevelAndDiesAway)
{
    const std::vector<Case> cases = casesOf(GetParam());
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases)
        judge(c);
}

// Every variation row with all its user parameters at their minimum, then
// at their maximum, fed noise: nothing leaves full scale.
TEST(EffectLevelExtremes, EveryVariationRowAtItsParameterLimitsStaysInsideFullScale)
{
    for (const auto* row : rowsOf(4)) {
        for (short connection : {kInsertion, kSend}) {
            for (bool atMax : {false, true}) {
                effectlevels::CorePtr core = coreFor(4, row->key, connection);
                for (short i = 0; i < 32; ++i) {
                    auto* b = core->block();
                    const uint16_t v = atMax ? b->GetUmax(static_cast<uint8_t>(i)) : b->GetUmin(static_cast<uint8_t>(i));
                    core->SetDmiParameter(3, i, static_cast<short>(v));
                }
                Plan plan;
                plan.silenceSamples = 0;
                const Take t = render(*core, Signal::Noise, plan);
                const Case c{4, row->key, row->baseTypeId, connection, Signal::Noise, true};
                ASSERT_TRUE(t.finite) << describe(c) << (atMax ? " at max" : " at min");
                EXPECT_LE(t.peak, 1.0f) << describe(c) << (atMax ? " at max" : " at min");
            }
        }
    }
}

// Turning the drive of a distortion chain down to 0 leaves less distortion
// than at the row's drive, at a level no higher, short of the guard, at a
// loud and at a quiet input (with the clipper's stages saturating at full
// scale a loud input is still shaped at drive 0; "Dist Heavy" at drive 0
// once sat on the guard, +9 dB).
TEST(EffectLevelDrive, DriveAtZeroDistortsLessAndIsNoLouder)
{
    const struct {
        uint32_t key;
        short driveIndex;
    } rows[] = {{0x4900, 0}, {0x4908, 0}, {0x4B10, 0}};
    for (const auto& row : rows) {
        for (short connection : {kInsertion, kSend}) {
            for (double dbfs : {-6.0, -34.0}) {
                Take at[2];
                for (int zero = 0; zero < 2; ++zero) {
                    effectlevels::CorePtr core = coreFor(4, row.key, connection);
                    if (zero)
                        core->SetDmiParameter(3, row.driveIndex, 0);
                    Plan plan;
                    plan.silenceSamples = 0;
                    plan.keepSineWindow = true;
                    plan.guard = false;
                    plan.peak = peakOf(dbfs);
                    at[zero] = render(*core, Signal::Sine1k, plan);
                }
                const Case c{4, row.key, 0, connection, Signal::Sine1k, true};
                ASSERT_TRUE(at[1].finite) << describe(c, dbfs);
                EXPECT_LT(at[1].peak, 1.0f) << describe(c, dbfs) << " at drive 0";
                EXPECT_LE(at[1].levelDb(), at[0].levelDb() + 0.5) << describe(c, dbfs) << " at drive 0";
                if (dbfs < -20.0) {
                    EXPECT_LT(harmonicsDb(at[1].sineWindow), harmonicsDb(at[0].sineWindow) - 3.0)
                        << describe(c, dbfs) << " at drive 0";
                }
            }
        }
    }
}

// The early reflections (system connection, wet only) of "Er1", "Er2",
// "Gate Reverb" and 11/0, stand-ins whose taps grow as the 3/2 power of
// their number: the impulse response repeats at no lag (normalised
// autocorrelation under 0.3 from 1 to 200 ms), so it combs no pitch into
// the sound, and its third-octave-smoothed response stays within 6 dB of
// its mean from 250 Hz to 8 kHz.
TEST(EffectLevelReflections, EarlyReflectionsNeitherRepeatNorColour)
{
    for (uint32_t key : {0x0900u, 0x0901u, 0x0A00u, 0x0B00u}) {
        effectlevels::CorePtr core = coreFor(4, key, kSend);
        const int at = kRate / 5; // past the block's output fade-in
        std::vector<float> impulse(static_cast<size_t>(at + 1), 0.0f);
        impulse.back() = 1.0f;
        Plan plan;
        plan.inputSamples = static_cast<int>(impulse.size());
        plan.silenceSamples = kRate;
        plan.guard = false;
        plan.keepLeft = true;
        plan.recording = &impulse;
        const Take t = render(*core, Signal::Sine1k, plan);
        ASSERT_TRUE(t.finite);
        ASSERT_EQ(core->block()->currentModule(), core->block()->module(McdKind::Er));
        const std::vector<float> h(t.left.begin() + at, t.left.end());
        double energy = 0.0;
        for (float v : h)
            energy += double(v) * v;
        ASSERT_GT(energy, 0.0) << std::hex << key;
        double worst = 0.0;
        int worstLag = 0;
        for (int lag = kRate / 1000; lag <= kRate / 5; ++lag) {
            double r = 0.0;
            for (size_t i = 0; i + static_cast<size_t>(lag) < h.size(); ++i)
                r += double(h[i]) * h[i + static_cast<size_t>(lag)];
            if (std::fabs(r / energy) > worst) {
                worst = std::fabs(r / energy);
                worstLag = lag;
            }
        }
        EXPECT_LT(worst, 0.3) << "row " << (key >> 8) << "/" << (key & 0xFF) << " at " << worstLag * 1000.0 / kRate
                              << " ms";
        const size_t n = 65536;
        const std::vector<std::complex<double>> H = spectrumOf(h, n);
        std::vector<double> bands;
        for (double fc = 250.0; fc <= 8000.0 * 1.01; fc *= std::pow(2.0, 1.0 / 3.0)) {
            const size_t lo = static_cast<size_t>(fc / std::pow(2.0, 1.0 / 6.0) * n / kRate);
            const size_t hi = static_cast<size_t>(fc * std::pow(2.0, 1.0 / 6.0) * n / kRate);
            double p = 0.0;
            for (size_t b = lo; b <= hi; ++b)
                p += std::norm(H[b]);
            bands.push_back(10.0 * std::log10(p / double(hi - lo + 1)));
        }
        double mean = 0.0;
        for (double b : bands)
            mean += b / double(bands.size());
        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_NEAR(bands[i], mean, 6.0) << "row " << (key >> 8) << "/" << (key & 0xFF) << " band "
                                             << 250.0 * std::pow(2.0, double(i) / 3.0) << " Hz";
    }
}

// "Lo-Fi" (a stand-in with its output gain at unity and its resonance at
// its least) keeps its level as the input falls: its gain stages clip only
// above full scale, so a quiet input is not lifted into a fixed-level fuzz.
TEST(EffectLevelLofi, QuietInputKeepsTheLoudInputsGain)
{
    for (short connection : {kInsertion, kSend}) {
        for (Signal s : {Signal::Sine1k, Signal::Noise}) {
            double gain[2] = {};
            for (int k = 0; k < 2; ++k) {
                effectlevels::CorePtr core = coreFor(4, 0x5E00, connection);
                ASSERT_EQ(core->block()->pending().baseTypeId, 115u);
                Plan plan;
                plan.silenceSamples = 0;
                plan.guard = false;
                plan.peak = peakOf(k == 0 ? -6.0 : -24.0);
                const Take t = render(*core, s, plan);
                ASSERT_TRUE(t.finite);
                EXPECT_EQ(t.saturated, 0);
                gain[k] = t.levelDb();
            }
            const Case c{4, 0x5E00, 115, connection, s, false};
            EXPECT_NEAR(gain[1], gain[0], 6.0) << describe(c, -24.0);
        }
    }
}

// Real notes, two seconds each at peak 1: an acoustic grand piano's C4, a
// steel guitar's E3 and a drawbar organ's C3 from Debian's FluidR3_GM bank,
// cut once by scripts/cut-note-fixtures.py (tests/data/notes/README.md).
enum class NoteKind { Piano, Guitar, Organ };

std::vector<float> noteOf(NoteKind kind)
{
    const char* names[] = {"piano-c4.wav", "guitar-e3.wav", "organ-c3.wav"};
    const std::string path = std::string(OMBREL_TEST_DATA_DIR) + "/notes/" + names[static_cast<int>(kind)];
    std::ifstream in(path, std::ios::binary);
    WaveTools::AudioFile file;
    std::vector<std::int16_t> pcm;
    if (!in || !file.load(in) || file.info().channels != 1 || file.info().sampleRate != kRate ||
        !file.readChannel(1, pcm) || pcm.size() != static_cast<size_t>(2 * kRate)) {
        ADD_FAILURE() << path << " is not two seconds of mono audio at " << kRate << " Hz";
        return {};
    }
    std::vector<float> x(pcm.size());
    float peak = 0.0f;
    for (size_t i = 0; i < pcm.size(); ++i) {
        x[i] = static_cast<float>(pcm[i]) / 32768.0f;
        peak = std::max(peak, std::fabs(x[i]));
    }
    for (float& v : x)
        v /= peak;
    return x;
}

// The rotary speaker rows, heard on the organ note.
constexpr uint32_t kRotaries[] = {0x4212, 0x4500, 0x4501, 0x4502, 0x4503, 0x4510, 0x4611, 0x4711,
                                  0x4712, 0x4716, 0x5600, 0x5601, 0x5602, 0x5603, 0x6300, 0x6301};

// The worst 50 ms mean of a take's left output from 0.1 s on, every 10 ms,
// Hann-weighted so that a tone whose periods do not fill the window whole
// leaks no part of a period into it (dBFS). A Hann window of T seconds
// passes what moves below 1 / T Hz (half at 1 / T, nothing from 2 / T).
double worstMeanDb(const std::vector<float>& left, size_t kWindow = kRate / 20)
{
    constexpr size_t kHop = kRate / 100;
    double worst = 0.0;
    for (size_t start = kRate / 10; start + kWindow <= left.size(); start += kHop) {
        double sum = 0.0, weight = 0.0;
        for (size_t i = 0; i < kWindow; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double(i) + 0.5) / double(kWindow));
            sum += w * left[start + i];
            weight += w;
        }
        worst = std::max(worst, std::fabs(sum / weight));
    }
    return 20.0 * std::log10(worst + 1e-12);
}

// A note at -6 dBFS peak in insertion keeps its level over its first two
// seconds within 6 dB of the dry note: the piano and the guitar through
// every drive, amp and wah, the organ through every rotary speaker (with a
// drive too). Behind every row of the drive family the piano and the guitar
// leave no offset: the output's 50 ms moving mean stays under -60 dBFS (the
// dry piano's own is -61 dBFS, the guitar's -85; the organ's 16-foot and
// 32-foot partials fill its own to -34, so it is not judged by it). A
// clipped note's mean wanders from DC to past 40 Hz; the distortions'
// second-order 20 Hz high-pass takes what moves below 10 Hz by (f / 20)^2,
// and the rows whose wander between 10 and 40 Hz keeps their mean over
// -60 dBFS are held in the table above with its trace. What moves slower
// than about 5 Hz, the offset proper, the 200 ms mean, stays under -60 dBFS
// behind every one of them (the dry piano's own is -70).
TEST(EffectLevelNotes, DrivesWahsAndRotariesKeepANotesLevelAndLeaveNoOffset)
{
    const std::vector<float> notes[3] = {noteOf(NoteKind::Piano), noteOf(NoteKind::Guitar), noteOf(NoteKind::Organ)};
    for (const std::vector<float>& n : notes)
        ASSERT_FALSE(n.empty());
    const char* names[3] = {"piano", "guitar", "organ"};
    int levels = 0, offsets = 0;
    for (const auto* row : rowsOf(4)) {
        const RowClass k = classify(row->key, row->baseTypeId);
        const bool rotary = std::find(std::begin(kRotaries), std::end(kRotaries), row->key) != std::end(kRotaries);
        const bool drive = k.family == Family::Drive;
        for (int note = 0; note < 3; ++note) {
            const bool level = rotary ? note == 2 : drive && note != 2;
            const bool offset = drive && note != 2;
            if (!level && !offset)
                continue;
            effectlevels::CorePtr core = coreFor(4, row->key, kInsertion);
            Plan plan;
            plan.inputSamples = 2 * kRate;
            plan.measureFrom = 0;
            plan.silenceSamples = 0;
            plan.guard = false;
            plan.keepLeft = true;
            plan.recording = &notes[note];
            const Take t = render(*core, Signal::Sine1k, plan);
            const Case c{4, row->key, row->baseTypeId, kInsertion, Signal::Sine1k, row->origin == uef::PresetEffectTypeManager::kGiven};
            const std::string what = describe(c) + " on the " + names[note] + " note";
            ASSERT_TRUE(t.finite) << what;
            if (level) {
                ++levels;
                const double db = t.levelDb();
                EXPECT_GE(db, limitFor(row->key, Check::NoteBottom, -6.0)) << what;
                EXPECT_LE(db, limitFor(row->key, Check::NoteTop, 6.0)) << what;
            }
            if (offset) {
                ++offsets;
                EXPECT_LT(worstMeanDb(t.left), limitFor(row->key, Check::NoteOffset, -60.0)) << what << ": its 50 ms mean";
                EXPECT_LT(worstMeanDb(t.left, kRate / 5), limitFor(row->key, Check::NoteSlowOffset, -60.0))
                    << what << ": its 200 ms mean";
            }
        }
    }
    EXPECT_GT(levels, 100);
    EXPECT_GT(offsets, 100);
}

// "St 3band Eq" keeps two independent channels apart: its stereo switch is
// on, so independent noise on the two inputs comes out uncorrelated, at
// the inputs' level.
TEST(EffectLevelStereo, StereoThreeBandEqKeepsTheChannelsApart)
{
    for (short connection : {kInsertion, kSend}) {
        effectlevels::CorePtr core = coreFor(4, 0x4C12, connection);
        Plan plan;
        plan.silenceSamples = 0;
        plan.guard = false;
        plan.keepLeft = true;
        plan.independentRight = true;
        const Take t = render(*core, Signal::Noise, plan);
        ASSERT_TRUE(t.finite);
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (size_t i = static_cast<size_t>(plan.measureFrom); i < t.left.size(); ++i) {
            lr += double(t.left[i]) * t.right[i];
            ll += double(t.left[i]) * t.left[i];
            rr += double(t.right[i]) * t.right[i];
        }
        EXPECT_LT(std::fabs(lr / std::sqrt(ll * rr)), 0.1) << "connection " << connection;
        EXPECT_NEAR(t.levelDb(), 0.0, 1.0) << "connection " << connection;
    }
}

// What the stand-in rule asks of a parameter, by its identifier (the one
// meaning the families' identifier tables give it). Every other parameter
// sits in the middle of its own range, min + (max - min) / 2: a gain read as
// a level code (52-76 or 40-88, 64 = 0 dB) is there at 0 dB. A gain or
// level takes the value at which the path it scales passes a small signal
// at unity (its table times the fixed gains along that path), else its
// table's unity.
enum class Rule {
    Value,        // a gain or level: its 0 dB value (given)
    Least,        // a resonance: its least
    StereoByName, // a mono/stereo switch: stereo for a type named "St ..."
    OnByName,     // an effect's on switch: on for a type named for the effect
    Undriven,     // a drive: 0 (the clean path) for a type named for no drive
};
struct ParameterRule {
    uint16_t id;
    Rule rule;
    uint16_t value;   // for Value
    const char* word; // for OnByName: the word that names the effect
    bool level;       // a gain or level (the drive family's are its own)
};
const ParameterRule kParameterRules[] = {
    // The echo's tap level, the pitch changes' voice levels: the square-law
    // volume table (i / 127)^2 under a unit tap or voice path, unity at 127
    // (a centred voice keeps the pan's -3 dB a side).
    {0x1E, Rule::Value, 127, nullptr, true},
    {0x2C, Rule::Value, 127, nullptr, true},
    {0x2D, Rule::Value, 127, nullptr, true},
    // The compressor's and the noise gate's output level: the volume table
    // after a gain stage whose third gain is 4 (0x2000 at x16) over a side
    // chain at full scale for a small signal: 4 (64 / 127)^2 = 1.016, the
    // nearest to unity (63 gives 0.984).
    {0x2B, Rule::Value, 64, nullptr, true},
    // The enhancers' mix level: input x2, the drive's channel gain 0.992 at
    // its middle, the gain stage's x8, then the linear curve u / 127: 15.9
    // u / 127 = 1 at 8.
    {0x5D, Rule::Value, 8, nullptr, true},
    // The isolator's band levels: entry 64 of its band-gain table (0.21805)
    // times the mix's fixed factors (0.2865 x 2 x 128 x 0.25 for the low band).
    {0xC5, Rule::Value, 64, nullptr, true},
    {0xC6, Rule::Value, 64, nullptr, true},
    {0xC7, Rule::Value, 64, nullptr, true},
    // "Lo-Fi" output gain: entry 6 of its gain table is unity.
    {0x62, Rule::Value, 6, nullptr, true},
    {0x47, Rule::Least, 0, nullptr, false},  // wah resonance
    {0x75, Rule::Least, 0, nullptr, false},  // wah-distortion-delay resonance
    {0x65, Rule::Least, 0, nullptr, false},  // lo-fi low-pass resonance
    {0x156, Rule::Least, 0, nullptr, false}, // dynamic filter resonance
    // A drive on a type whose name names no drive: the clean path, as
    // these programs run where they show no drive parameter.
    {0x33, Rule::Undriven, 0, nullptr, false},
    {0x2E, Rule::StereoByName, 0, nullptr, false},
    {0xC4, Rule::OnByName, 0, "Isolator", false},
};
// A hidden parameter: the free filter's type is its flat gain-only section.
constexpr uint16_t kFreeFilterTypeId = 0xFC;

// The instrument's names of the stand-in types that carry a switch their
// name decides (every such row must be here).
const std::pair<uint32_t, const char*> kSwitchedTypeNames[] = {
    {0x4600, "Tremolo3"},   {0x4610, "Tremolo1"}, {0x4611, "Rotary Sp4"}, {0x4612, "Ep Tremolo"},
    {0x4613, "Gt Tremolo2"}, {0x4701, "Auto Pan3"}, {0x4C00, "3band Eq"},  {0x4C10, "Eq Disco"},
    {0x4C11, "Eq Tel"},     {0x4C12, "St 3band Eq"}, {0x5E00, "Lo-Fi"},    {0x7300, "Isolator"},
    {0x7700, "Vibe Vibrate"},
};

const char* switchedTypeName(uint32_t key)
{
    for (const auto& n : kSwitchedTypeNames)
        if (n.first == key)
            return n.second;
    return nullptr;
}

// A stand-in row puts every user and hidden parameter at the middle of its
// own range but where the rule, read from the parameter's identifier,
// says otherwise: a gain or level at 0 dB by its own scale, a resonance at
// its least, a two-valued switch at the value the type's name implies.
TEST(EffectStandInRows, EveryParameterSitsInTheMiddleOfItsRangeButWhereItsMeaningSaysOtherwise)
{
    using M = uef::PresetEffectTypeManager;
    int standIns = 0;
    std::set<uint16_t> rulesMet;
    for (uint32_t blockType : {2u, 3u, 4u}) {
        for (const auto* row : rowsOf(blockType)) {
            if (row->origin != M::kStandInMidRange)
                continue;
            ++standIns;
            effectlevels::CorePtr core = coreFor(blockType, row->key, kSend);
            auto* b = core->block();
            const UP_EffectDataList_s* family = keff::dmi::up::s_base.GetEffectDataList(row->baseTypeId);
            ASSERT_NE(family, nullptr);
            UP_CBlock_s ctx = b->pending();
            UP_PrmInfo_s user, hidden;
            family->PrmInfo(&ctx, 0, &user);
            family->PrmInfo(&ctx, 1, &hidden);
            char where[48];
            std::snprintf(where, sizeof where, "block %u row %u/%u", blockType, row->key >> 8, row->key & 0xFF);
            for (uint8_t i = 0; i < 32; ++i) {
                const uint16_t lo = b->GetUmin(i), hi = b->GetUmax(i);
                const uint16_t id = user.ids && i < user.count ? user.ids[i] : 0xA3;
                uint16_t want = static_cast<uint16_t>(lo + (hi - lo) / 2);
                bool check = true;
                for (const ParameterRule& r : kParameterRules) {
                    if (r.id != id)
                        continue;
                    rulesMet.insert(id);
                    const char* name = switchedTypeName(row->key);
                    // The drive family's levels are its drive's output
                    // volume and trims, which that family's rules set.
                    check = !(r.level && classify(row->key, row->baseTypeId).family == Family::Drive);
                    switch (r.rule) {
                    case Rule::Least: want = lo; break;
                    case Rule::Undriven:
                        if (undriven(row->key))
                            want = lo;
                        break;
                    case Rule::Value:
                        want = r.value;
                        EXPECT_TRUE(want >= lo && want <= hi) << where << " user " << int(i) << " outside " << lo << ".." << hi;
                        break;
                    case Rule::StereoByName:
                    case Rule::OnByName:
                        ASSERT_TRUE(name) << where << ": a switch its name decides, and no name";
                        ASSERT_EQ(hi - lo, 1) << where << " user " << int(i);
                        want = r.rule == Rule::StereoByName ? (std::string(name).rfind("St ", 0) == 0 ? hi : lo)
                                                            : (std::string(name).find(r.word) != std::string::npos ? hi : lo);
                        break;
                    }
                }
                if (check) {
                    EXPECT_EQ(row->user[i], want) << where << " user " << int(i) << " (id 0x" << std::hex << id << ")";
                }
            }
            for (uint8_t i = 0; i < 32; ++i) {
                const uint16_t lo = b->GetHmin(i), hi = b->GetHmax(i);
                const uint16_t id = hidden.ids && i < hidden.count ? hidden.ids[i] : 0xA3;
                const uint16_t want = id == kFreeFilterTypeId ? 11 : static_cast<uint16_t>(lo + (hi - lo) / 2);
                EXPECT_EQ(row->hidden[i], want) << where << " hidden " << int(i) << " (id 0x" << std::hex << id << ")";
            }
        }
    }
    EXPECT_GT(standIns, 0);
    // Every rule meets a row: a rule no stand-in row takes up is stale.
    for (const ParameterRule& r : kParameterRules)
        EXPECT_TRUE(rulesMet.count(r.id)) << "no stand-in row has id 0x" << std::hex << r.id;
    for (const auto& n : kUndrivenTypeNames) {
        const std::string name = n.second;
        EXPECT_NE(name.find("Wah"), std::string::npos) << name;
        for (const char* word : {"Dst", "Dist", "Od", "Amp"})
            EXPECT_EQ(name.find(word), std::string::npos) << name;
        const auto* row = uef::PresetEffectTypeManager::GetPresetEffectType(4, static_cast<uint16_t>(n.first >> 8),
                                                                            static_cast<uint16_t>(n.first & 0xFF));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->origin, M::kStandInMidRange) << name;
    }
    for (const auto& n : kSwitchedTypeNames) {
        const auto* row = uef::PresetEffectTypeManager::GetPresetEffectType(4, static_cast<uint16_t>(n.first >> 8),
                                                                            static_cast<uint16_t>(n.first & 0xFF));
        ASSERT_NE(row, nullptr) << n.second;
        EXPECT_EQ(row->origin, M::kStandInMidRange) << n.second;
    }
}

// "2way Rot Sp" after a held DC input: both connections, the fast and the
// plain forms, silent within a second of the input's end.
TEST(EffectLevelTails, TwoWayRotarySpeakerFallsSilentAfterADcInput)
{
    for (bool plain : {false, true}) {
        keff::dmi::up::sef::sef_EffectsUseBaseline(plain);
        for (short connection : {kInsertion, kSend}) {
            effectlevels::CorePtr core = coreFor(4, 0x5600, connection);
            ASSERT_EQ(core->block()->pending().baseTypeId, 138u);
            Plan plan;
            plan.inputSamples = 4 * kRate;
            plan.silenceSamples = kRate + kRate / 2;
            const Take t = render(*core, Signal::Dc, plan);
            ASSERT_TRUE(t.finite);
            EXPECT_LT(t.lastLoud, kRate) << (plain ? "plain" : "fast") << " connection " << connection << ": "
                                          << t.lastLoud / double(kRate) << " s";
        }
    }
    keff::dmi::up::sef::sef_EffectsUseBaseline(false);
}


// The causes the held rows' traces give, each heard where it lies, so that a
// held limit stays tied to its reason: a change that moves the cause shows
// here as well as in the level test's table.

// The index of the user parameter with a given identifier in a variation
// row's list, or -1.
int heldUserIndexOf(uint32_t key, uint16_t id)
{
    effectlevels::CorePtr core = coreFor(4, key, kSend);
    UP_CBlock_s ctx = core->block()->pending();
    const UP_EffectDataList_s* family = keff::dmi::up::s_base.GetEffectDataList(ctx.baseTypeId);
    if (!family)
        return -1;
    UP_PrmInfo_s user;
    family->PrmInfo(&ctx, 0, &user);
    for (int i = 0; user.ids && i < user.count; ++i)
        if (user.ids[i] == id)
            return i;
    return -1;
}

// A row heard once at an input level, with user parameters set first.
Take heldTake(uint32_t key, short connection, Signal signal, double dbfs,
              std::initializer_list<std::pair<int, int>> users = {}, const std::vector<float>* note = nullptr)
{
    effectlevels::CorePtr core = coreFor(4, key, connection);
    for (const auto& u : users)
        core->SetDmiParameter(3, static_cast<short>(u.first), static_cast<short>(u.second));
    Plan plan;
    plan.silenceSamples = 0;
    plan.guard = false;
    plan.keepLeft = true;
    plan.keepSineWindow = true;
    plan.peak = peakOf(dbfs);
    if (note) {
        plan.inputSamples = static_cast<int>(note->size());
        plan.measureFrom = 0;
        plan.recording = note;
        plan.peak = 0.5;
    }
    return render(*core, signal, plan);
}

// The power-weighted mean frequency of a take's left output over its
// measuring window (Hz).
double heldCentroidHz(const Take& t)
{
    const size_t n = 16384;
    const size_t from = static_cast<size_t>(Plan().measureFrom);
    const std::vector<float> w(t.left.begin() + static_cast<long>(from),
                               t.left.begin() + static_cast<long>(std::min(t.left.size(), from + n)));
    const std::vector<std::complex<double>> x = spectrumOf(w, n, true);
    double sum = 0.0, weight = 0.0;
    for (size_t b = 1; b < n / 2; ++b) {
        sum += std::norm(x[b]) * double(b) * kRate / double(n);
        weight += std::norm(x[b]);
    }
    return sum / weight;
}

// The clean touch wahs ("Touch Wah1", "Touch Wah2", "Pianex Tc Wah", "Ep Tc
// Wah", drive 0): their band is swept by their input's envelope (the
// sensitivity sets the envelope's gain). At the stand-in sensitivity a -6
// dBFS noise sweeps the band to the top of its range, where the band-pass
// section passes noise above unity (their BandTop entries); the three that
// hear a quieter input less (their Compress entries) close it there. With
// the sensitivity at 0 the band stands at its cutoff and every input level
// comes out alike, inside the band, a 1 kHz sine as a send too (their
// SendBottom entries).
TEST(EffectLevelHeld, CleanTouchWahsFollowTheirInputsEnvelope)
{
    for (uint32_t key : {0x5200u, 0x5208u, 0x5212u, 0x5213u}) {
        const int sens = heldUserIndexOf(key, 0x48);
        ASSERT_GE(sens, 0) << std::hex << key;
        for (short connection : {kInsertion, kSend}) {
            const Case c{4, key, 0, connection, Signal::Noise, false};
            const Take loud = heldTake(key, connection, Signal::Noise, -6.0);
            const Take quiet = heldTake(key, connection, Signal::Noise, -34.0);
            EXPECT_GT(heldCentroidHz(loud), 10000.0) << describe(c);
            if (key != 0x5200) {
                EXPECT_LT(heldCentroidHz(quiet), heldCentroidHz(loud) - 2000.0) << describe(c, -34.0);
                EXPECT_LT(quiet.levelDb(), loud.levelDb() - 0.5) << describe(c, -34.0);
            }
            double still[3] = {};
            for (int level = 0; level < 3; ++level)
                still[level] = heldTake(key, connection, Signal::Noise, kLevelsDbfs[level], {{sens, 0}}).levelDb();
            EXPECT_LE(still[0], 3.0) << describe(c) << " at sensitivity 0";
            EXPECT_NEAR(still[1], still[0], 0.5) << describe(c, -20.0) << " at sensitivity 0";
            EXPECT_NEAR(still[2], still[0], 0.5) << describe(c, -34.0) << " at sensitivity 0";
        }
        // As a send a steady 1 kHz sine sits off the swept band, under the
        // band of the level test (their SendBottom entries), and on it with
        // the band at its cutoff.
        const uint32_t base = coreFor(4, key, kSend)->block()->pending().baseTypeId;
        const Case sine{4, key, base, kSend, Signal::Sine1k, false};
        const Band band = bandOf(classify(key, base), kSend);
        EXPECT_LT(heldTake(key, kSend, Signal::Sine1k, -6.0).levelDb(), band.lo) << describe(sine);
        EXPECT_GE(heldTake(key, kSend, Signal::Sine1k, -6.0, {{sens, 0}}).levelDb(), band.lo)
            << describe(sine) << " at sensitivity 0";
    }
}

// "Amp Sim2" (75/1) as a send and "Amp+2rot Sp" (86/3) in either
// connection lift a quiet input past 18 dB (their QuietTop entries) by
// saturating, not cleanly: at -34 dBFS a sine comes out distorted and the
// output stays within 1.5 dB of its level at -6 dBFS.
TEST(EffectLevelHeld, QuietAmpsAreLiftedBySaturationNotCleanly)
{
    const struct {
        uint32_t key;
        short connection;
    } rows[] = {{0x4B01, kSend}, {0x5603, kSend}, {0x5603, kInsertion}};
    for (const auto& row : rows) {
        for (Signal s : {Signal::Sine1k, Signal::Noise}) {
            const Case c{4, row.key, 0, row.connection, s, false};
            const Take loud = heldTake(row.key, row.connection, s, -6.0);
            const Take quiet = heldTake(row.key, row.connection, s, -34.0);
            EXPECT_GE(quiet.levelDb(), loud.levelDb() + 28.0 - 1.5) << describe(c, -34.0);
            if (s == Signal::Sine1k) {
                EXPECT_GE(harmonicsDb(quiet.sineWindow), -30.0) << describe(c, -34.0) << ": clean";
            }
        }
    }
}

// The stand-in drives' output level (63, the middle of its range): the
// least level that brings "Overdrive" (74/0) as a send inside its band
// lifts "Amp Sim1" (75/0) over 18 dB at a quiet input, and the level's own
// 0 dB value (127) puts the overdrive's piano note more than 6 dB over dry
// in insertion: no one level holds all three checks (their SendBottom
// entries). "Amp+Rot Sp" (69/3) is under the band in insertion for the same
// level, not for its amp type: with amp type 0, every filter of its amp
// flat, it is no higher.
TEST(EffectLevelHeld, NoOneDriveOutputLevelHoldsTheSendsAndTheQuietAmps)
{
    const int overdrive = heldUserIndexOf(0x4A00, 0x2B), amp = heldUserIndexOf(0x4B00, 0x2B);
    ASSERT_GE(overdrive, 0);
    ASSERT_GE(amp, 0);
    const Band band = bandOf(classify(0x4A00, 57), kSend);
    auto sendLevel = [&](int level) {
        double least = 1e9;
        for (Signal s : {Signal::Sine1k, Signal::Noise})
            least = std::min(least, heldTake(0x4A00, kSend, s, -6.0, {{overdrive, level}}).levelDb());
        return least;
    };
    EXPECT_LT(sendLevel(63), band.lo);
    int inside = 63;
    while (inside < 127 && sendLevel(inside) < band.lo)
        inside += 4;
    ASSERT_LT(inside, 127) << "no level brings the overdrive's send inside its band";
    double quiet = -1e9;
    for (Signal s : {Signal::Sine1k, Signal::Noise})
        quiet = std::max(quiet, heldTake(0x4B00, kSend, s, -34.0, {{amp, inside}}).levelDb());
    EXPECT_GT(quiet, 18.0) << "Amp Sim1 at output level " << inside;
    const std::vector<float> piano = noteOf(NoteKind::Piano);
    ASSERT_FALSE(piano.empty());
    const Take dry127 = heldTake(0x4A00, kInsertion, Signal::Sine1k, -6.0, {{overdrive, 127}}, &piano);
    EXPECT_GT(dry127.levelDb(), 6.0) << "Overdrive on the piano at output level 127";
    const int ampType = heldUserIndexOf(0x4503, 0x4E), ampLevel = heldUserIndexOf(0x4503, 0x2B);
    ASSERT_GE(ampType, 0);
    ASSERT_GE(ampLevel, 0);
    for (Signal s : {Signal::Sine1k, Signal::Noise}) {
        const Case c{4, 0x4503, 0, kInsertion, s, false};
        const double asStored = heldTake(0x4503, kInsertion, s, -6.0).levelDb();
        EXPECT_LT(asStored, band.lo) << describe(c);
        EXPECT_LE(heldTake(0x4503, kInsertion, s, -6.0, {{ampType, 0}}).levelDb(), asStored + 1.0)
            << describe(c) << " at amp type 0";
        EXPECT_GE(heldTake(0x4503, kInsertion, s, -6.0, {{ampLevel, 127}}).levelDb(), band.lo)
            << describe(c) << " at output level 127";
    }
}

// "2way Rot Sp" (86/0) on the organ note: its rotor balance at the middle
// of its range gives the woofer and the horn each the wet curve's -3 dB (a
// constant-power pair); with the balance at the woofer the note keeps its
// level within 6 dB of dry (its NoteBottom entry).
TEST(EffectLevelHeld, TwoWayRotaryBalanceHoldsTheOrganUnder)
{
    const std::vector<float> organ = noteOf(NoteKind::Organ);
    ASSERT_FALSE(organ.empty());
    const int balance = heldUserIndexOf(0x5600, 0x36);
    ASSERT_GE(balance, 0);
    const double middle = heldTake(0x5600, kInsertion, Signal::Sine1k, -6.0, {}, &organ).levelDb();
    const double woofer = heldTake(0x5600, kInsertion, Signal::Sine1k, -6.0, {{balance, 1}}, &organ).levelDb();
    EXPECT_LT(middle, -6.0);
    EXPECT_GE(woofer, -6.0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, EffectLevel, ::testing::Values(2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<uint32_t>& i) {
                             return i.param == 2 ? std::string("Reverb")
                                                 : i.param == 3 ? std::string("Chorus") : std::string("Variation");
                         });

} // namespace
