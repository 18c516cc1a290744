// Every row of the reverb, chorus and variation tables heard as a user
// would: half a second of a 1 kHz sine, and half a second of noise of the
// same peak, at -6, -20 and -34 dBFS, in each connection the block has,
// measured as the modules put it out, before the block's output guard; then
// real notes of more than one bank. Each check judges a band its family is
// ruled to; a row outside it is an entry of one short list of named
// deviations (kDeviations), each with its traced reason and the test that
// hears its cause. Every row's figures go to the test's output.

#include "support/BankNotes.h"
#include "support/EffectLevels.h"
#include "synth/effects/programs/up_rev_builders.h"
#include "synth/effects/up_helpers.h"
#include "wave-tools/AudioFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <tuple>

namespace {

using namespace effectlevels;
using keff::dmi::up::sef::McdKind;
using keff::dmi::up::sef::sef_ModuleKindOf;

enum class Family { Drive, FlatEq, Dynamics, Other, Silent };

struct RowClass {
    Family family = Family::Other;
    bool harmonics = false; // a drive named distortion, overdrive or drive
    bool longTail = false;  // reverb, early reflection or delay
    bool clean = false;     // a wah named for no drive: its wet path passes no output level word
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
        c.clean = undriven(key);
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

// The most a -6 dBFS sine may be lifted and stay inside full scale (dB).
constexpr double kInsideFullScaleDb = 6.0;

// The level band of a row at a -6 dBFS input. A drive, amp or wah: -12 to
// +3 dB; a stand-in one as a send (all wet at the stand-in output level 63)
// at least -24 dB. A flat equaliser: 0 dB. The dynamics: -20 dB up to where
// a -6 dBFS sine stays inside full scale (+6 dB); the rest -12 dB in
// insertion, -30 dB as a send (wet only), up to the same top.
Band bandOf(const RowClass& c, short connection, bool given)
{
    switch (c.family) {
    case Family::Drive: return {!given && connection == kSend && !c.clean ? -24.0 : -12.0, 3.0};
    case Family::FlatEq: return {-0.5, 0.5};
    case Family::Dynamics: return {-20.0, kInsideFullScaleDb};
    default: return {connection == kInsertion ? -12.0 : -30.0, kInsideFullScaleDb};
    }
}

// The checks a row is judged by.
enum class Check {
    Guard,      // at most 0.1 % of the samples past full scale, where the block's output guard acts
    BandTop,    // its level at -6 dBFS at most its band's top
    BandBottom, // and at least its band's bottom
    Compress,   // a drive: a quieter input comes out no more than 0.5 dB relatively quieter
    QuietTop,   // an amp or a wah: a quiet input lifted at most 18 dB, unless it saturates
    Distorts,   // a drive named for a distortion: harmonics 2-9 within 30 dB of the fundamental
    Clean,      // a wah named for no drive: harmonics 2-9 60 dB under the fundamental
    Tail,       // silent within 1 s (5 s for a reverb or a delay) of the input's end
    NoteTop,    // a note within 6 dB of dry
    NoteBottom,
    NoteMean,   // the note's 200 ms mean under -60 dBFS where the dry note's is -65 or lower
    Extremes,   // at its parameters' limits no louder than the boost one parameter asks (+12 dB)
};

const char* nameOf(Check c)
{
    static const char* names[] = {"guard",       "band top", "band bottom", "compress",   "quiet top", "distorts",
                                  "clean",       "tail",     "note top",    "note bottom", "note mean", "extremes"};
    return names[static_cast<int>(c)];
}

constexpr short kAnyConnection = -1;

// A row (or family) outside a check, every word behind it read as given:
// the check it misses, where (its blocks, a connection, the inputs whose
// names hold one of `inputs`), and why, with the test that hears the
// cause. An entry sets no limit of its own: the row's figures are printed,
// the check left out.
// What one judgement is about.
struct Subject {
    uint32_t block;
    uint32_t key;
    short connection;
    std::string input;                          // "sine", "noise", "tone 110 Hz" or a note's name
    const std::vector<float>* samples = nullptr; // a note's samples
    double hz = 0.0;                            // a steady tone's frequency
};

struct Deviation {
    std::vector<uint32_t> blocks;
    std::vector<uint32_t> keys; // empty: any row of the blocks
    Check check;
    short connection;
    std::vector<std::string> inputs; // empty: any input
    const char* reason;
    // Where set, the entry holds only where its cause does (heard on the
    // subject itself), whatever the input's name.
    bool (*cause)(const Subject&) = nullptr;
};

// A cause: the input holds its level while it sounds, a steady tone, or a
// note whose last quarter while it sounds is within 20 dB of its first (it
// sustains: over two seconds a struck string falls about 26 dB). A note
// sounds from its first to its last 50 ms within 40 dB of its loudest, so
// a held note let go early (the FM bank's organ, 0.3 s) sustains as it
// sounds, whatever silence follows it.
bool steadyOrSustained(const Subject& s)
{
    if (s.hz > 0.0)
        return true;
    constexpr size_t kWindow = kRate / 20;
    if (!s.samples || s.samples->size() < kWindow)
        return false;
    std::vector<double> power(s.samples->size() / kWindow, 0.0);
    for (size_t w = 0; w < power.size(); ++w)
        for (size_t i = w * kWindow; i < (w + 1) * kWindow; ++i)
            power[w] += double((*s.samples)[i]) * (*s.samples)[i];
    const double loudest = *std::max_element(power.begin(), power.end());
    size_t first = 0, last = power.size() - 1;
    while (power[first] < loudest * 1e-4)
        ++first;
    while (power[last] < loudest * 1e-4)
        --last;
    const size_t quarter = std::max<size_t>(1, (last - first + 1) / 4);
    double head = 0.0, tail = 0.0;
    for (size_t k = 0; k < quarter; ++k) {
        head += power[first + k];
        tail += power[last - k];
    }
    return tail >= head * std::pow(10.0, -20.0 / 10.0);
}

// Causes heard on the note itself, each a property of the note and the row
// (defined with the notes' takes below).
bool saturatesOnTheNote(const Subject& s);
bool heardAsItsStrongestPartials(const Subject& s);
bool woofersBalanceHoldsTheNote(const Subject& s);
bool atTheTopOfItsSweep(const Subject& s);
bool sweptAboveTheNote(const Subject& s);

const std::vector<Deviation>& deviations()
{
    static const std::vector<Deviation> list = {
        {{4}, {0x4503}, Check::BandBottom, kInsertion, {},
         "\"Amp+Rot Sp\" (69/3) has no dry path and holds its saturated signal at the stand-in output level 63, "
         "12.2 dB under the level's 0 dB (EffectLevelHeld.NoOneDriveOutputLevelHoldsTheSendsAndTheQuietAmps)"},
        {{4}, {0x5200, 0x5208, 0x5212, 0x5213}, Check::Compress, kAnyConnection, {},
         "the clean touch wahs have no clipper: their band rises with the input's envelope from the bottom of its "
         "sweep, so a quieter input sweeps it lower, under a 1 kHz sine and most of the noise, and comes out "
         "relatively quieter (EffectLevelHeld.CleanTouchWahsFollowTheirInputsEnvelope)"},
        {{4}, {0x5208, 0x5212, 0x5213}, Check::BandBottom, kSend, {"sine"},
         "three clean touch wahs as sends: their sensitivity is the envelope path's unity in insertion, where the "
         "program scales the envelope input by 0.7071; as a send it does not, so a -6 dBFS sine sweeps the band "
         "past the 1 kHz sine (EffectLevelHeld.CleanTouchWahsSweepHigherAsSends)"},
        {{4}, {0x5200, 0x5208, 0x5212, 0x5213}, Check::NoteBottom, kSend, {},
         "the clean touch wahs as sends: a note whose partials lie low comes out under the band its envelope sweeps "
         "to, the output's mean frequency more than an octave over the note's "
         "(EffectLevelHeld.CleanTouchWahsSweepHigherAsSends)",
         sweptAboveTheNote},
        {{4}, {0x6301}, Check::BandBottom, kInsertion, {"sine"},
         "\"Dual Rot Sp2\" (99/1) has no dry path and puts a 1 kHz sine between its woofer and its horn, whose "
         "phases nearly oppose there (EffectLevelHeld.DualRotorCrossoverTakesA1kHzSineDown)"},
        {{4}, {0x5600}, Check::NoteBottom, kInsertion, {},
         "\"2way Rot Sp\" (86/0): its rotor balance at the middle gives woofer and horn each -3 dB, and a note whose "
         "partials lie under its woofer section (an organ's 16- and 32-foot ranks) keeps its level with the balance "
         "at the woofer (EffectLevelHeld.TwoWayRotaryBalanceHoldsTheOrganUnder)",
         woofersBalanceHoldsTheNote},
        {{4}, {0x6200, 0x6201, 0x6202, 0x6203, 0x6700, 0x6701}, Check::NoteMean, kInsertion, {},
         "the V distortions keep their own speaker high-pass after the waveshaper in place of the second-order "
         "20 Hz section, and what it leaves below 5 Hz sets their 200 ms mean "
         "(EffectLevelHeld.VDistortionsOffsetIsWhatItsSpeakerHighPassLeaves)"},
        {{4}, {}, Check::NoteTop, kInsertion, {},
         "a drive saturating on the note puts out no more than on a -6 dBFS sine (1 kHz or the note's strongest "
         "partials), so its gain over a note follows the note's crest factor "
         "(EffectLevelHeld.SaturatedDrivesPutOutNoMoreThanTheirSineLevelOnANote)",
         saturatesOnTheNote},
        {{4}, {0x4501, 0x4502, 0x4503, 0x5603, 0x6300, 0x6301}, Check::NoteBottom, kAnyConnection, {},
         "the note comes out as the row takes its strongest partials as steady sines (the FM organ's C4 and C5 "
         "under six rotaries) (EffectLevelHeld.RowsHearANoteAsItsStrongestPartials)",
         heardAsItsStrongestPartials},
        {{4}, {0x4908, 0x4A08, 0x4B08, 0x4B12, 0x4B13, 0x4B14, 0x4B15}, Check::Extremes, kAnyConnection, {"at max"},
         "the stereo distortions' first cabinet section has no x[-2] term, so the second-order low-pass sent to it "
         "keeps its poles and loses one of its two zeros: at its top frequency (20 kHz) the poles sit by the top of "
         "the band and lift the clipper's highs (EffectLevelHeld.ExtremesPastTheBoostAreAskedByTheirOwnTables)"},
        {{4}, {0x5E00}, Check::Extremes, kAnyConnection, {"at max"},
         "\"Lo-Fi\" at its tops: its output gain table runs about 36 dB over its unity (entry 6) and its emphasis "
         "lifts the highs (EffectLevelHeld.ExtremesPastTheBoostAreAskedByTheirOwnTables)"},
        {{2, 4}, {0x0300, 0x0301, 0x0310, 0x0311, 0x0400, 0x0407, 0x0410}, Check::Guard, kSend, {},
         "the Stage and Plate reverbs hold each comb lane's mean power (its input gain compensates its loop), but a "
         "steady or sustained partial on one of their resonances adds up in phase: the response ripples by more "
         "than 10 dB within a few hertz while noise comes out 4 to 8 dB under its input "
         "(EffectLevelHeld.ReverbsLiftASteadyToneOnACombResonance, EffectLevelHeld.StageReverbsBuildASustainedNoteUp)",
         steadyOrSustained},
        {{4}, {0x6300}, Check::Guard, kAnyConnection, {"tone 30 Hz", "tone 55 Hz"},
         "\"Dual Rot Sp1\" (99/0): its own low EQ at +8 dB (72, below 100 Hz) lifts a -6 dBFS bass tone past full "
         "scale (EffectLevelHeld.GivenEqualisersLiftTheirBand)"},
        {{4}, {0x4105}, Check::Guard, kInsertion, {"tone 10 kHz"},
         "\"GM Chorus3\" (65/5): its own high EQ at +2 dB (66) lifts the 10 kHz peaks where its modulated wet meets "
         "the dry in phase (EffectLevelHeld.GivenEqualisersLiftTheirBand)"},
    };
    return list;
}

// The entry of the list that names a subject's miss of a check; with
// `causes` false an entry is taken without hearing its cause (whether it
// meets the subject at all).
const Deviation* deviationFor(const Subject& s, Check check, bool causes = true)
{
    for (const Deviation& d : deviations()) {
        if (std::find(d.blocks.begin(), d.blocks.end(), s.block) == d.blocks.end() || d.check != check ||
            (!d.keys.empty() && std::find(d.keys.begin(), d.keys.end(), s.key) == d.keys.end()))
            continue;
        if (d.connection != kAnyConnection && d.connection != s.connection)
            continue;
        if (!d.inputs.empty() && std::none_of(d.inputs.begin(), d.inputs.end(), [&](const std::string& i) {
                return s.input.find(i) != std::string::npos;
            }))
            continue;
        if (causes && d.cause && !d.cause(s))
            continue;
        return &d;
    }
    return nullptr;
}

// The checks a row was judged by and those it missed. A miss the list
// names is printed with its reason; any other fails, and so does an entry
// that met a judged row and saw no miss (it is stale) where the inputs are
// the test's own (an installed bank's notes meet only some of an entry's
// rows). Unsettled, it only keeps what it saw.
enum class Stale { Fails, Allowed };

class Verdicts {
public:
    explicit Verdicts(bool settled = true, Stale stale = Stale::Fails) : settled_(settled), stale_(stale) {}
    Verdicts(const Verdicts&) = delete;
    Verdicts& operator=(const Verdicts&) = delete;
    ~Verdicts()
    {
        if (!settled_ || stale_ == Stale::Allowed)
            return;
        for (const Deviation* d : judgedBy_)
            if (!missedBy_.count(d))
                ADD_FAILURE() << "the deviation \"" << d->reason << "\" (" << nameOf(d->check)
                              << ") met rows that miss nothing there";
    }
    void check(const Subject& s, Check check, bool held, const std::string& what)
    {
        // An entry bound to a cause is heard only on a miss, and its own
        // test holds that it stands.
        const Deviation* d = deviationFor(s, check, !held);
        if (d && (!held || !d->cause))
            judgedBy_.insert(d);
        if (held)
            return;
        missed_.insert(check);
        if (!settled_)
            return;
        if (d) {
            missedBy_.insert(d);
            std::printf("deviation: %s: %s (%s)\n", what.c_str(), nameOf(check), d->reason);
        } else {
            ADD_FAILURE() << what << ": misses its " << nameOf(check) << " check";
        }
    }
    bool missed(Check check) const { return missed_.count(check) != 0; }

private:
    bool settled_;
    Stale stale_;
    std::set<const Deviation*> judgedBy_, missedBy_;
    std::set<Check> missed_;
};

struct Case {
    uint32_t blockType;
    uint32_t key;
    uint32_t base;
    short connection;
    Signal signal;
    bool given;
    std::vector<std::pair<short, short>> users = {}; // user parameters set after the row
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

Take take(const Case& c, const RowClass& k, double dbfs, Signal signal)
{
    Plan plan;
    const int tailLimit = (k.longTail ? 5 : 1) * kRate;
    plan.silenceSamples = tailLimit + kRate / 2; // and staying below the floor
    plan.echoAllowance = k.longTail ? 2 * kRate : 0; // the echoes of a delay up to about 1.5 s
    plan.keepSineWindow = signal == Signal::Sine1k && k.family == Family::Drive;
    plan.leftOnly = c.base == 158; // the voice canceller removes what both channels share
    plan.peak = peakOf(dbfs);
    plan.floor = static_cast<float>(2e-4 * plan.peak);
    effectlevels::CorePtr core = coreFor(c.blockType, c.key, c.connection);
    for (const auto& u : c.users)
        core->SetDmiParameter(3, u.first, u.second);
    Take t = render(*core, signal, plan);
    EXPECT_EQ(core->block()->currentModule(), core->block()->module(sef_ModuleKindOf(c.base))) << describe(c, dbfs);
    return t;
}

// Judges one row in one connection on one signal at the three input levels,
// noting each check it misses, and prints its figures: the level against
// the input, and for a drive's sine the harmonics 2-9 against the
// fundamental, at each input level.
void judge(const Case& c, Verdicts& verdicts)
{
    const RowClass k = classify(c.key, c.base);
    const Subject subject{c.blockType, c.key, c.connection, c.signal == Signal::Sine1k ? "sine" : "noise"};
    const int tailLimit = (k.longTail ? 5 : 1) * kRate;
    const std::string row = describe(c);
    std::string figures = row.substr(0, row.rfind(" at "));
    double gain[3] = {};
    for (int level = 0; level < 3; ++level) {
        const double dbfs = kLevelsDbfs[level];
        const std::string what = describe(c, dbfs);
        const Take t = take(c, k, dbfs, c.signal);
        ASSERT_TRUE(t.finite) << what;
        ASSERT_EQ(t.readAt, ReadAt::BeforeGuard) << what;
        verdicts.check(subject, Check::Tail, t.lastLoud < tailLimit,
                       what + ": still loud " + std::to_string(t.lastLoud / double(kRate)) + " s after the input");
        if (k.family == Family::Silent) {
            EXPECT_EQ(t.peak, 0.0f) << what;
            return;
        }
        gain[level] = t.levelDb();
        const double harmonics = t.sineWindow.empty() ? 0.0 : harmonicsDb(t.sineWindow);
        char f[80];
        std::snprintf(f, sizeof f, " | %.0f dBFS: %+.1f dB, %.3f %% past full scale", dbfs, gain[level],
                      100.0 * t.saturatedShare());
        figures += f;
        if (!t.sineWindow.empty()) {
            std::snprintf(f, sizeof f, ", harmonics %+.1f dB", harmonics);
            figures += f;
        }
        if (c.signal == Signal::Sine1k && k.harmonics)
            verdicts.check(subject, Check::Distorts, harmonics >= -30.0, what);
        // A wah named for no drive runs its clean path.
        if (c.signal == Signal::Sine1k && undriven(c.key))
            verdicts.check(subject, Check::Clean, harmonics < -60.0, what);
        if (level != 0) {
            if (k.family != Family::Drive)
                continue;
            // A drive compresses: a quieter input never comes out
            // relatively quieter.
            verdicts.check(subject, Check::Compress, gain[level] >= gain[0] - 0.5,
                           what + " against " + std::to_string(gain[0]) + " dB at -6 dBFS");
            // An amp or a wah lifts a quiet input no more than 18 dB, but
            // where it saturates: a sine at that level comes out distorted
            // and the output stays within 1.5 dB of its output at -6 dBFS.
            if (!k.harmonics) {
                bool saturates = false;
                if (gain[level] > 18.0) {
                    const double sineHarmonics =
                        c.signal == Signal::Sine1k ? harmonics : [&] {
                            Case sine = c;
                            sine.signal = Signal::Sine1k;
                            return harmonicsDb(take(sine, k, dbfs, Signal::Sine1k).sineWindow);
                        }();
                    const double outputMove = (gain[level] + dbfs) - (gain[0] + kLevelsDbfs[0]);
                    saturates = sineHarmonics >= -30.0 && std::fabs(outputMove) <= 1.5;
                }
                verdicts.check(subject, Check::QuietTop, gain[level] <= 18.0 || saturates,
                               what + ": " + std::to_string(gain[level]) + " dB");
            }
            continue;
        }
        // What reaches the guard is what a user hears cut, whatever the
        // row's origin.
        verdicts.check(subject, Check::Guard, t.saturatedShare() <= 0.001,
                       what + ": " + std::to_string(100.0 * t.saturatedShare()) + " % past full scale");
        const Band b = bandOf(k, c.connection, c.given);
        verdicts.check(subject, Check::BandBottom, gain[0] >= b.lo, what + ": " + std::to_string(gain[0]) + " dB");
        verdicts.check(subject, Check::BandTop, gain[0] <= b.hi, what + ": " + std::to_string(gain[0]) + " dB");
    }
    std::printf("figures: %s\n", figures.c_str());
}

// The steady tones every row is heard on at -6 dBFS, beside the 1 kHz sine
// and the noise: from the lowest note a bass plays to the top of a cymbal.
constexpr double kTonesHz[] = {30.0, 55.0, 110.0, 220.0, 2000.0, 10000.0};

// How long a steady tone is held: two seconds, so that a reverb's or a
// delay's build-up and a slow rotor's turn are heard whole.
constexpr int kToneSamples = 2 * kRate;

std::string toneName(double hz)
{
    char s[32];
    std::snprintf(s, sizeof s, hz < 1000.0 ? "tone %.0f Hz" : "tone %.0f kHz", hz < 1000.0 ? hz : hz / 1000.0);
    return s;
}

// A row in a connection on a steady tone of `hz` at -6 dBFS for the time a
// tone is held, user parameters set first, before the guard.
Take toneTake(uint32_t block, uint32_t key, short connection, double hz,
              const std::vector<std::pair<int, int>>& users = {}, bool keepLeft = false)
{
    effectlevels::CorePtr core = coreFor(block, key, connection);
    for (const auto& u : users)
        core->SetDmiParameter(3, static_cast<short>(u.first), static_cast<short>(u.second));
    Plan plan;
    plan.inputSamples = kToneSamples;
    plan.silenceSamples = 0;
    plan.leftOnly = core->block()->pending().baseTypeId == 158;
    plan.hz = hz;
    plan.keepLeft = keepLeft;
    return render(*core, Signal::Tone, plan);
}

// A row on each steady tone at -6 dBFS, read before the guard: at most
// 0.1 % of its samples past full scale. Prints the level and the share of
// each tone.
void judgeTones(const Case& c, Verdicts& verdicts)
{
    const RowClass k = classify(c.key, c.base);
    if (k.family == Family::Silent)
        return;
    std::string figures = describe(c);
    figures = figures.substr(0, figures.find(", ")) + ", tones at -6 dBFS";
    for (double hz : kTonesHz) {
        const Take t = toneTake(c.blockType, c.key, c.connection, hz);
        const std::string tone = toneName(hz);
        const std::string what = describe(c).substr(0, describe(c).find(", ")) + " on a " + tone;
        ASSERT_TRUE(t.finite) << what;
        ASSERT_EQ(t.readAt, ReadAt::BeforeGuard);
        char f[96];
        std::snprintf(f, sizeof f, " | %s: %+.1f dB, %.3f %% past full scale", tone.c_str() + 5, t.levelDb(),
                      100.0 * t.saturatedShare());
        figures += f;
        verdicts.check({c.blockType, c.key, c.connection, tone, nullptr, hz}, Check::Guard,
                       t.saturatedShare() <= 0.001, what + ":" + f);
    }
    std::printf("figures: %s\n", figures.c_str());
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

// A variation row with every user parameter at its maximum (or minimum),
// then `users` set, on half a second of -6 dBFS noise, before the guard.
Take extremesTake(uint32_t key, short connection, bool atMax, const std::vector<std::pair<int, int>>& users = {})
{
    effectlevels::CorePtr core = coreFor(4, key, connection);
    auto* b = core->block();
    for (short i = 0; i < 32; ++i) {
        const uint8_t u = static_cast<uint8_t>(i);
        core->SetDmiParameter(3, i, static_cast<short>(atMax ? b->GetUmax(u) : b->GetUmin(u)));
    }
    for (const auto& u : users)
        core->SetDmiParameter(3, static_cast<short>(u.first), static_cast<short>(u.second));
    Plan plan;
    plan.silenceSamples = 0;
    return render(*core, Signal::Noise, plan);
}

class EffectLevel : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EffectLevel, EveryRowIsHeardInsideFullScaleAtItsFamilysLevelAndDiesAway)
{
    const std::vector<Case> cases = casesOf(GetParam());
    ASSERT_FALSE(cases.empty());
    Verdicts verdicts;
    for (const Case& c : cases)
        judge(c, verdicts);
}

// The judge catches a row pushed outside its band: "Overdrive" (74/0), a
// stand-in, as a send with its output level at 0 is silent, under its
// send floor, which no entry of the list names.
TEST(EffectLevelJudge, CatchesAStandInSendAtOutputLevelZero)
{
    const auto* row = uef::PresetEffectTypeManager::GetPresetEffectType(4, 74, 0);
    ASSERT_NE(row, nullptr);
    int level = -1;
    {
        effectlevels::CorePtr core = coreFor(4, 0x4A00, kSend);
        UP_CBlock_s ctx = core->block()->pending();
        const UP_EffectDataList_s* family = keff::dmi::up::s_base.GetEffectDataList(ctx.baseTypeId);
        ASSERT_NE(family, nullptr);
        UP_PrmInfo_s user;
        family->PrmInfo(&ctx, 0, &user);
        for (int i = 0; user.ids && i < user.count; ++i)
            if (user.ids[i] == 0x2B)
                level = i;
    }
    ASSERT_GE(level, 0);
    for (Signal s : {Signal::Sine1k, Signal::Noise}) {
        Case c{4, 0x4A00, row->baseTypeId, kSend, s, false};
        Verdicts asStored(false);
        judge(c, asStored);
        EXPECT_FALSE(asStored.missed(Check::BandBottom)) << describe(c);
        c.users = {{static_cast<short>(level), 0}};
        Verdicts atZero(false);
        judge(c, atZero);
        EXPECT_TRUE(atZero.missed(Check::BandBottom)) << describe(c) << " at output level 0";
        EXPECT_EQ(deviationFor({4, 0x4A00, kSend, s == Signal::Sine1k ? "sine" : "noise"}, Check::BandBottom),
                  nullptr);
    }
}

// The most a row's level may rise at its parameters' limits over a -6
// dBFS input, read before the guard: the largest boost one user parameter
// asks by the level convention (a level code at 76, the top of the
// equalisers' gains, +12 dB). A drive saturating at full scale comes out
// at +10.8 dB over the noise (whose power is 4.8 dB under its peak).
constexpr double kExtremesTopDb = 12.0;

// Every variation row with all its user parameters at their minimum, then
// at their maximum, fed noise, read before the guard: its level no higher
// than the boost one parameter can ask.
TEST(EffectLevelExtremes, EveryVariationRowAtItsParameterLimitsStaysUnderTheBoostOneParameterAsks)
{
    Verdicts verdicts;
    for (const auto* row : rowsOf(4)) {
        for (short connection : {kInsertion, kSend}) {
            for (bool atMax : {false, true}) {
                const Take t = extremesTake(row->key, connection, atMax);
                const Case c{4, row->key, row->baseTypeId, connection, Signal::Noise, true};
                const std::string what = describe(c) + (atMax ? " at max" : " at min");
                ASSERT_TRUE(t.finite) << what;
                ASSERT_EQ(t.readAt, ReadAt::BeforeGuard);
                char f[80];
                std::snprintf(f, sizeof f, ": %+.1f dB, peak %+.1f dBFS", t.levelDb(), 20.0 * std::log10(t.peak));
                verdicts.check({4, row->key, connection, atMax ? "noise at max" : "noise at min"}, Check::Extremes,
                               t.levelDb() <= kExtremesTopDb, what + f);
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
// steel guitar's E3, a drawbar organ's C3 and a drum loop (kick, snare and
// hi-hat at 120 beats a minute) from Debian's FluidR3_GM bank, cut once by
// scripts/cut-note-fixtures.py (tests/data/notes/README.md).
enum class NoteKind { Piano, Guitar, Organ, Drums };

std::vector<float> noteOf(NoteKind kind)
{
    const char* names[] = {"piano-c4.wav", "guitar-e3.wav", "organ-c3.wav", "drums-loop.wav"};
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

// The Hann-weighted mean of the last `window` samples of a take (dBFS).
double lastMeanDb(const std::vector<float>& left, size_t window)
{
    double sum = 0.0, weight = 0.0;
    const size_t from = left.size() - window;
    for (size_t i = 0; i < window; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double(i) + 0.5) / double(window));
        sum += w * left[from + i];
        weight += w;
    }
    return 20.0 * std::log10(std::fabs(sum / weight) + 1e-15);
}

// A note a test plays: its samples at peak 1, its name (the instrument, the
// key and the bank), and whether it is an organ.
struct Note {
    std::string name;
    std::vector<float> samples;
    bool organ;
};

// A row heard on a note at -6 dBFS peak in a connection.
Take noteTake(uint32_t block, uint32_t key, short connection, const std::vector<float>& note,
              std::initializer_list<std::pair<int, int>> users = {})
{
    effectlevels::CorePtr core = coreFor(block, key, connection);
    for (const auto& u : users)
        core->SetDmiParameter(3, static_cast<short>(u.first), static_cast<short>(u.second));
    Plan plan;
    plan.inputSamples = static_cast<int>(note.size());
    plan.measureFrom = 0;
    plan.silenceSamples = 0;
    plan.keepLeft = true;
    plan.recording = &note;
    return render(*core, Signal::Sine1k, plan);
}

// The notes' checks: a note at -6 dBFS peak in insertion keeps its level
// over its two seconds within 6 dB of the dry note behind every drive, amp
// and wah (every note but an organ) and every rotary speaker (an organ);
// behind every row of the drive family its 200 ms Hann mean, the offset
// proper, stays under -60 dBFS where the dry note's own is -65 dBFS or
// lower (the 50 ms mean is printed, not judged: it hears the note's own
// low partials as much as the effect). Every row, in every connection its
// block has, puts at most 0.1 % of the samples at the guard, and a drive,
// amp or wah as a send keeps a note (but an organ) at its band's bottom.
void judgeNotes(const std::vector<Note>& notes, Verdicts& verdicts)
{
    for (const Note& note : notes) {
        const double dryMean = worstMeanDb(std::vector<float>(note.samples.begin(), note.samples.end()), kRate / 5) +
                               20.0 * std::log10(0.5);
        std::printf("figures: %s dry: 200 ms mean %.1f dBFS\n", note.name.c_str(), dryMean);
        for (uint32_t block : {2u, 3u, 4u}) {
            for (const auto* row : rowsOf(block)) {
                const bool given = row->origin == uef::PresetEffectTypeManager::kGiven;
                const RowClass k = classify(row->key, row->baseTypeId);
                const bool rotary =
                    block == 4 && std::find(std::begin(kRotaries), std::end(kRotaries), row->key) != std::end(kRotaries);
                const bool drive = block == 4 && k.family == Family::Drive;
                const bool level = note.organ ? rotary : drive;
                // Every variation row is heard on every note in both
                // connections (the reverb and chorus blocks have only the
                // send).
                for (short connection : {kInsertion, kSend}) {
                    if (connection == kInsertion && block != 4)
                        continue;
                    const Take t = noteTake(block, row->key, connection, note.samples);
                    const Case c{block, row->key, row->baseTypeId, connection, Signal::Sine1k, given};
                    std::string what = describe(c);
                    what = what.substr(0, what.find(", ")) + " on " + note.name;
                    ASSERT_TRUE(t.finite) << what;
                    ASSERT_EQ(t.readAt, ReadAt::BeforeGuard) << what;
                    const Subject s{block, row->key, connection, note.name, &note.samples};
                    char f[160];
                    std::snprintf(f, sizeof f, "%+.1f dB, %.3f %% past full scale", t.levelDb(), 100.0 * t.saturatedShare());
                    std::string figures = f;
                    verdicts.check(s, Check::Guard, t.saturatedShare() <= 0.001, what + ": " + f);
                    // As a send a drive keeps a note at least at its floor.
                    if (connection == kSend && drive && !note.organ)
                        verdicts.check(s, Check::NoteBottom, t.levelDb() >= bandOf(k, kSend, given).lo, what + ": " + f);
                    if (connection == kInsertion && level) {
                        verdicts.check(s, Check::NoteTop, t.levelDb() <= 6.0, what + ": " + f);
                        verdicts.check(s, Check::NoteBottom, t.levelDb() >= -6.0, what + ": " + f);
                    }
                    if (connection == kInsertion && drive && !note.organ) {
                        const double slow = worstMeanDb(t.left, kRate / 5);
                        std::snprintf(f, sizeof f, ", 50 ms mean %.1f dBFS, 200 ms mean %.1f dBFS",
                                      worstMeanDb(t.left), slow);
                        figures += f;
                        if (dryMean <= -65.0)
                            verdicts.check(s, Check::NoteMean, slow < -60.0, what + ": " + figures);
                    }
                    std::printf("figures: %s: %s\n", what.c_str(), figures.c_str());
                }
            }
        }
    }
}

// The committed notes.
std::vector<Note> committedNotes()
{
    return {{"piano C4 (FluidR3_GM)", noteOf(NoteKind::Piano), false},
            {"guitar E3 (FluidR3_GM)", noteOf(NoteKind::Guitar), false},
            {"organ C3 (FluidR3_GM)", noteOf(NoteKind::Organ), true},
            {"drum loop (FluidR3_GM)", noteOf(NoteKind::Drums), false}};
}

TEST(EffectLevelNotes, DrivesWahsAndRotariesKeepANotesLevelAndLeaveNoOffset)
{
    const std::vector<Note> notes = committedNotes();
    for (const Note& n : notes)
        ASSERT_FALSE(n.samples.empty()) << n.name;
    Verdicts verdicts;
    judgeNotes(notes, verdicts);
}

// The banks of Debian packages whose notes are cut at test time where the
// package is installed (the two large ones stay out of the build's
// packages): MuseScore's General MIDI bank (its guitar, bass and organ
// zones play FluidR3's samples, its piano its own), the small TimGM6mb
// bank, and an FM bank whose notes sustain.
struct BankNote {
    const char* name; // the instrument and its key
    int program, key;
    bool organ;
};
struct Bank {
    const char* package;
    const char* path;
    const char* name;
    std::vector<BankNote> notes;
};
const std::vector<Bank>& banks()
{
    static const std::vector<Bank> list = {
        {"musescore-general-soundfont-lossless", "/usr/share/sounds/sf2/MuseScore_General_Full.sf2",
         "MuseScore_General",
         {{"piano C4", 0, 60, false}, {"guitar E3", 25, 52, false}, {"bass E1", 33, 28, false}, {"organ C3", 16, 48, true}}},
        {"timgm6mb-soundfont", "/usr/share/sounds/sf2/TimGM6mb.sf2", "TimGM6mb",
         {{"piano C4", 0, 60, false}, {"guitar E3", 25, 52, false}, {"bass E1", 33, 28, false}, {"organ C3", 16, 48, true}}},
        {"opl3-soundfont", "/usr/share/sounds/sf2/OPL-3_FM_128M.sf2", "OPL-3 FM",
         {{"piano C4", 0, 60, false}, {"organ C4", 16, 60, true}}},
        {"csound-soundfont", "/usr/share/sounds/sf2/sf_GMbank.sf2", "sf_GMbank",
         {{"piano C4", 0, 60, false}, {"guitar E3", 25, 52, false}, {"bass E1", 33, 28, false}, {"organ C3", 16, 48, true}}},
    };
    return list;
}
const Bank& bankNamed(const std::string& name)
{
    for (const Bank& b : banks())
        if (name == b.name)
            return b;
    throw std::logic_error("no bank " + name);
}

bool installed(const Bank& bank)
{
    struct stat st {};
    return ::stat(bank.path, &st) == 0;
}

// A bank's notes; a note that cannot be cut fails.
std::vector<Note> notesOf(const Bank& bank)
{
    std::vector<Note> notes;
    for (const BankNote& w : bank.notes) {
        banknotes::Cut cut = banknotes::cutNote(bank.path, w.program, w.key);
        EXPECT_FALSE(cut.samples.empty()) << cut.why;
        if (!cut.samples.empty())
            notes.push_back({std::string(w.name) + " (" + bank.name + ")", std::move(cut.samples), w.organ});
    }
    return notes;
}

// The committed notes and those of every installed bank.
std::vector<Note> everyNote()
{
    std::vector<Note> notes = committedNotes();
    for (const Bank& b : banks())
        if (installed(b))
            for (Note& n : notesOf(b))
                notes.push_back(std::move(n));
    return notes;
}

#define SKIP_UNLESS_INSTALLED(bank)                                                                         \
    if (!installed(bank))                                                                                   \
    GTEST_SKIP() << "the package " << (bank).package << " is not installed (" << (bank).path << ")"

void PrintTo(const Bank& bank, std::ostream* out) { *out << bank.name; }

class EffectLevelBankNotes : public ::testing::TestWithParam<Bank> {};

// A bank's notes are judged as the committed ones are.
TEST_P(EffectLevelBankNotes, KeepTheirLevelAndLeaveNoOffset)
{
    SKIP_UNLESS_INSTALLED(GetParam());
    const std::vector<Note> notes = notesOf(GetParam());
    Verdicts verdicts(true, Stale::Allowed);
    judgeNotes(notes, verdicts);
}

INSTANTIATE_TEST_SUITE_P(Banks, EffectLevelBankNotes, ::testing::ValuesIn(banks()),
                         [](const ::testing::TestParamInfo<Bank>& i) {
                             std::string name;
                             for (const char* c = i.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// "St 3band Eq" keeps two independent channels apart: its stereo switch is
// on, so independent noise on the two inputs comes out uncorrelated, at
// the inputs' level.
TEST(EffectLevelStereo, StereoThreeBandEqKeepsTheChannelsApart)
{
    for (short connection : {kInsertion, kSend}) {
        effectlevels::CorePtr core = coreFor(4, 0x4C12, connection);
        Plan plan;
        plan.silenceSamples = 0;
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
    // A wah sweep's offset (its base): its neutral value, the one at which it
    // adds least to the control it offsets. The program maps the cutoff c to
    // the base p = 0x1F45 + (0x0C2D c >> 4) (0x1F45 at its least), which the
    // module adds to the envelope's or the LFO's path before the fourth
    // power; no c makes p 0, so its least puts the sweep's start where the
    // path alone puts it, the bottom of the sweep's range.
    SweepBase,
    // A touch wah's sensitivity, the gain of its envelope-to-sweep path: the
    // value at which that path passes a small signal at unity
    // (envelopeUnityOf).
    EnvelopeUnity,
    // An auto wah's depth, the gain of its LFO-to-sweep path: the span is
    // (0x7FFF - p) d / 127, so at the top of its range (its table's unity)
    // a full-scale LFO sweeps from the base to the top of the range.
    SweepDepth,
};
struct ParameterRule {
    uint16_t id;
    Rule rule;
    uint16_t value;   // for Value
    const char* word; // for OnByName: the word that names the effect
    bool level;       // a gain or level (the drive family's are its own)
};
const ParameterRule kParameterRules[] = {
    // The echo's tap level: the level of each side's second tap, which at
    // the stand-in's middle delay times reads the point its first (unit)
    // tap reads; the side's taps at that point pass a small signal at
    // unity with it at none, as n taps reading one line are heard at 1 / n.
    {0x1E, Rule::Value, 0, nullptr, true},
    // The pitch changes' voice levels: the square-law volume table
    // (i / 127)^2 under a unit voice path, unity at 127 (a centred voice
    // keeps the pan's -3 dB a side).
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
    // The wahs' and the wah-distortion-delays' sweeps (their shared control
    // chain): the cutoff (0x46, 0x74), the sensitivity (0x48, 0x73) and
    // the auto wahs' depth (0x28 of the wah family: the modulation
    // families' 0x28 is a delay's depth and stays in the middle).
    {0x46, Rule::SweepBase, 0, nullptr, false},
    {0x74, Rule::SweepBase, 0, nullptr, false},
    {0x48, Rule::EnvelopeUnity, 0, nullptr, false},
    {0x73, Rule::EnvelopeUnity, 0, nullptr, false},
    {0x28, Rule::SweepDepth, 0, nullptr, false},
};

int envelopeUnityOf(uint32_t key, short connection);
// The wah family's and the wah-distortion-delay family's base types.
bool wahSweep(uint32_t base)
{
    return sef_ModuleKindOf(base) == McdKind::Wdst || sef_ModuleKindOf(base) == McdKind::Wdd;
}
// The stand-in drive family's output level (identifier 0x2B, 0..127): the
// middle of its range, not its 0 dB, a named deviation (no one level holds
// the stand-in sends, the quiet amps and the notes together).
constexpr uint16_t kStandInDriveOutputLevel = 63;
// A hidden parameter: the free filter's type is its flat gain-only section.
constexpr uint16_t kFreeFilterTypeId = 0xFC;
// The identifier of a slot that holds no parameter.
constexpr uint16_t kNoParameterId = 0xA3;

// What the given rows hold of one parameter of a family record (the family
// of effect-unit programs a base type runs on): the values, and the rows
// (by key: a row the reverb and variation blocks both hold is one row).
struct GivenValues {
    std::set<uint16_t> values;
    std::set<uint16_t> rows;
};
// By family record, parameter kind (0 user, 1 hidden) and identifier, read
// from the given rows of every block.
using FamilyParameter = std::tuple<const UP_EffectDataList_s*, int, uint16_t>;
const std::map<FamilyParameter, GivenValues>& givenValuesByFamily()
{
    static const std::map<FamilyParameter, GivenValues> values = [] {
        std::map<FamilyParameter, GivenValues> m;
        for (uint32_t blockType : {2u, 3u, 4u}) {
            for (const auto* row : rowsOf(blockType)) {
                if (row->origin != uef::PresetEffectTypeManager::kGiven)
                    continue;
                const UP_EffectDataList_s* family = keff::dmi::up::s_base.GetEffectDataList(row->baseTypeId);
                if (!family)
                    continue;
                effectlevels::CorePtr core = coreFor(blockType, row->key, kSend);
                UP_CBlock_s ctx = core->block()->pending();
                for (int kind : {0, 1}) {
                    UP_PrmInfo_s info;
                    family->PrmInfo(&ctx, kind, &info);
                    for (uint16_t i = 0; info.ids && i < info.count && i < 32; ++i) {
                        if (info.ids[i] == kNoParameterId)
                            continue;
                        GivenValues& given = m[FamilyParameter{family, kind, info.ids[i]}];
                        given.values.insert(kind == 0 ? row->user[i] : row->hidden[i]);
                        given.rows.insert(row->key);
                    }
                }
            }
        }
        return m;
    }();
    return values;
}

// A gain read as a level code, 64 its 0 dB: the middle of its range is its
// neutral value.
bool levelCode(uint16_t lo, uint16_t hi)
{
    return (lo == 52 && hi == 76) || (lo == 40 && hi == 88);
}

// The value the given rows of a family share for a parameter: two rows or
// more, all holding the one value, inside [lo, hi]; -1 otherwise (one row's
// value is that row's choice, not the family's).
int familySharedValue(const UP_EffectDataList_s* family, int kind, uint16_t id, uint16_t lo, uint16_t hi)
{
    if (id == kNoParameterId)
        return -1;
    const auto& m = givenValuesByFamily();
    const auto it = m.find(FamilyParameter{family, kind, id});
    if (it == m.end() || it->second.rows.size() < 2 || it->second.values.size() != 1)
        return -1;
    const uint16_t v = *it->second.values.begin();
    return v >= lo && v <= hi ? v : -1;
}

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
// its least, a two-valued switch at the value the type's name implies; or,
// for a parameter the identifier gives no such value (and no level code),
// where two or more given rows of its family share one value: that value.
TEST(EffectStandInRows, EveryParameterSitsInTheMiddleOfItsRangeButWhereItsMeaningOrItsFamilySaysOtherwise)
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
                const uint16_t id = user.ids && i < user.count ? user.ids[i] : kNoParameterId;
                uint16_t want = static_cast<uint16_t>(lo + (hi - lo) / 2);
                bool neutral = false;
                for (const ParameterRule& r : kParameterRules) {
                    if (r.id != id)
                        continue;
                    const bool sweep = r.rule == Rule::SweepBase || r.rule == Rule::EnvelopeUnity ||
                                       r.rule == Rule::SweepDepth;
                    if (sweep && !wahSweep(row->baseTypeId))
                        continue;
                    rulesMet.insert(id);
                    const char* name = switchedTypeName(row->key);
                    // The drive family's output level stays at the middle
                    // of its range, 63, not its 0 dB (a named deviation).
                    if (r.level && classify(row->key, row->baseTypeId).family == Family::Drive) {
                        EXPECT_EQ(lo + (hi - lo) / 2, kStandInDriveOutputLevel) << where << " user " << int(i);
                        want = kStandInDriveOutputLevel;
                        neutral = true;
                        break;
                    }
                    neutral = r.rule != Rule::Undriven || undriven(row->key);
                    switch (r.rule) {
                    case Rule::Least: want = lo; break;
                    case Rule::SweepBase: want = lo; break;
                    case Rule::SweepDepth: want = hi; break;
                    case Rule::EnvelopeUnity:
                        want = static_cast<uint16_t>(envelopeUnityOf(row->key, kInsertion));
                        EXPECT_TRUE(want > lo && want <= hi) << where << " user " << int(i);
                        break;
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
                if (!neutral && !levelCode(lo, hi)) {
                    const int shared = familySharedValue(family, 0, id, lo, hi);
                    if (shared >= 0)
                        want = static_cast<uint16_t>(shared);
                }
                EXPECT_EQ(row->user[i], want) << where << " user " << int(i) << " (id 0x" << std::hex << id << ")";
            }
            for (uint8_t i = 0; i < 32; ++i) {
                const uint16_t lo = b->GetHmin(i), hi = b->GetHmax(i);
                const uint16_t id = hidden.ids && i < hidden.count ? hidden.ids[i] : kNoParameterId;
                uint16_t want = id == kFreeFilterTypeId ? 11 : static_cast<uint16_t>(lo + (hi - lo) / 2);
                if (id != kFreeFilterTypeId && !levelCode(lo, hi)) {
                    const int shared = familySharedValue(family, 1, id, lo, hi);
                    if (shared >= 0)
                        want = static_cast<uint16_t>(shared);
                }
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


// The causes the list of deviations gives, each heard where it lies, so
// that an entry stays tied to its reason: a change that moves the cause
// shows here as well as in the level test's output.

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

// The power-weighted mean frequency of a signal's 16384 samples from
// `from` on (Hz).
double centroidHzOf(const std::vector<float>& x, size_t from = 0)
{
    const size_t n = 16384;
    const std::vector<float> w(x.begin() + static_cast<long>(std::min(x.size(), from)),
                               x.begin() + static_cast<long>(std::min(x.size(), from + n)));
    const std::vector<std::complex<double>> f = spectrumOf(w, n, true);
    double sum = 0.0, weight = 0.0;
    for (size_t b = 1; b < n / 2; ++b) {
        sum += std::norm(f[b]) * double(b) * kRate / double(n);
        weight += std::norm(f[b]);
    }
    return sum / weight;
}

// The power-weighted mean frequency of a take's left output over its
// measuring window (Hz).
double heldCentroidHz(const Take& t)
{
    return centroidHzOf(t.left, static_cast<size_t>(Plan().measureFrom));
}

// "Amp Sim2" (75/1) as a send and "Amp+2rot Sp" (86/3) in either
// connection lift a quiet input past 18 dB by saturating, not cleanly (the
// judge's quiet-top rule lets them pass): at -34 dBFS a sine comes out
// distorted and the output stays within 1.5 dB of its level at -6 dBFS.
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

// The stand-in drives' output level (63, the middle of its range, a named
// deviation): the least level that brings "Overdrive" (74/0) as a send
// inside the given rows' band lifts "Amp Sim1" (75/0) over 18 dB at a quiet
// input, and the level's own 0 dB value (127) puts the overdrive's piano
// note more than 6 dB over dry in insertion: no one level holds all three
// checks, hence the stand-in sends' floor of their own. "Amp+Rot Sp" (69/3)
// is under the band in insertion for the same level (its band-bottom
// entry), not for its amp type: with amp type 0, every filter of its amp
// flat, it is no higher.
TEST(EffectLevelHeld, NoOneDriveOutputLevelHoldsTheSendsAndTheQuietAmps)
{
    const int overdrive = heldUserIndexOf(0x4A00, 0x2B), amp = heldUserIndexOf(0x4B00, 0x2B);
    ASSERT_GE(overdrive, 0);
    ASSERT_GE(amp, 0);
    const Band band = bandOf(classify(0x4A00, 57), kSend, true);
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
// level within 6 dB of dry (its note-bottom entry).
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

// A sine of `hz` for two seconds at peak 1.
std::vector<float> sineOf(double hz)
{
    std::vector<float> x(static_cast<size_t>(2 * kRate));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = static_cast<float>(std::sin(2.0 * M_PI * hz * double(n) / kRate));
    return x;
}

// "Dual Rot Sp2" (99/1) in insertion: its woofer (500 Hz low-pass, a shelf
// 12 dB down from 1.6 kHz) and its horn (1.6 kHz high-pass) meet near 1 kHz
// with their phases nearly opposed, so a 1 kHz sine comes out under the
// band (its band-bottom entry) where a sine in the woofer's or the horn's
// own range keeps its level inside it.
TEST(EffectLevelHeld, DualRotorCrossoverTakesA1kHzSineDown)
{
    const Band band = bandOf(classify(0x6301, 85), kInsertion, false);
    const double at1k = noteTake(4, 0x6301, kInsertion, sineOf(1000.0)).levelDb();
    EXPECT_LT(at1k, band.lo);
    for (double hz : {200.0, 5000.0})
        EXPECT_GE(noteTake(4, 0x6301, kInsertion, sineOf(hz)).levelDb(), band.lo) << hz << " Hz";
}

// The V distortions' 200 ms mean behind their own speaker high-pass (their
// note-mean entry), held from both sides. What the high-pass leaves on the
// piano below 5 Hz keeps the mean over -60 dBFS, and the second-order 20
// Hz section the other drives take after their clipper, put after the
// row's output (every stage after the clipper is linear), takes it under.
// And it leaves only what moves: on a steady tone whose clipped wave is
// lopsided (110 Hz and its octave) the waveshaper's offset, which stands
// at -50 dBFS with speaker 0 (no high-pass), is taken off whole behind
// every speaker 1-5, under the least step of a 16-bit output (-96 dBFS),
// as a high-pass passes nothing of a steady offset; an offset added after
// the high-pass stays there.
TEST(EffectLevelHeld, VDistortionsOffsetIsWhatItsSpeakerHighPassLeaves)
{
    const std::vector<float> piano = noteOf(NoteKind::Piano);
    ASSERT_FALSE(piano.empty());
    // A second-order Butterworth high-pass at 20 Hz (bilinear, prewarped).
    const double w = std::tan(M_PI * 20.0 / kRate), q = std::sqrt(0.5);
    const double n0 = 1.0 / (1.0 + w / q + w * w);
    const double b0 = n0, b1 = -2.0 * n0, b2 = n0, a1 = 2.0 * (w * w - 1.0) * n0, a2 = (1.0 - w / q + w * w) * n0;
    for (uint32_t key : {0x6200u, 0x6202u, 0x6700u}) {
        const Take t = noteTake(4, key, kInsertion, piano);
        ASSERT_TRUE(t.finite);
        std::vector<float> section(t.left.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t i = 0; i < t.left.size(); ++i) {
            const double x = t.left[i], y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            section[i] = static_cast<float>(y);
        }
        EXPECT_GE(worstMeanDb(t.left, kRate / 5), -60.0) << std::hex << key;
        EXPECT_LT(worstMeanDb(section, kRate / 5), -60.0) << std::hex << key << " behind the section";
    }
    std::vector<float> lopsided(static_cast<size_t>(2 * kRate));
    for (size_t n = 0; n < lopsided.size(); ++n)
        lopsided[n] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 110.0 * double(n) / kRate) +
                                         0.5 * std::cos(2.0 * M_PI * 220.0 * double(n) / kRate));
    for (uint32_t key : {0x6200u, 0x6201u, 0x6202u, 0x6203u, 0x6700u, 0x6701u}) {
        const int speaker = heldUserIndexOf(key, 0x88);
        ASSERT_GE(speaker, 0) << std::hex << key;
        for (int cabinet = 0; cabinet <= 5; ++cabinet) {
            const Take t = noteTake(4, key, kInsertion, lopsided, {{speaker, cabinet}});
            ASSERT_TRUE(t.finite);
            const double db = lastMeanDb(t.left, kRate / 5); // the high-pass long settled
            if (cabinet == 0) {
                EXPECT_GT(db, -60.0) << std::hex << key << ": speaker 0 leaves the waveshaper's offset";
            } else {
                EXPECT_LT(db, -96.0) << std::hex << key << " speaker " << cabinet << ": a steady offset left";
            }
        }
    }
}

// The rows whose level at their parameters' tops passes the boost one
// level code asks (their extremes entries), held from both sides: each is
// over it at its maximum and under it there with the cause taken back. The
// stereo distortions with their low-pass frequency (0x07) at the row's
// value, where its poles sit low in the band; "Lo-Fi" with its output gain
// (0x62) at its table's unity and its emphasis (0x67) off.
TEST(EffectLevelHeld, ExtremesPastTheBoostAreAskedByTheirOwnTables)
{
    const struct {
        uint32_t key;
        std::vector<uint16_t> ids; // the causes, taken back to the row's value or unity
    } rows[] = {{0x4908, {0x07}}, {0x4A08, {0x07}}, {0x4B08, {0x07}}, {0x4B12, {0x07}}, {0x4B13, {0x07}},
                {0x4B14, {0x07}}, {0x4B15, {0x07}}, {0x5E00, {0x62, 0x67}}};
    for (const auto& row : rows) {
        const Case c{4, row.key, 0, kInsertion, Signal::Noise, false};
        EXPECT_GT(extremesTake(row.key, kInsertion, true).levelDb(), kExtremesTopDb) << describe(c) << " at max";
        effectlevels::CorePtr core = coreFor(4, row.key, kSend);
        std::vector<std::pair<int, int>> back;
        for (uint16_t id : row.ids) {
            const int i = heldUserIndexOf(row.key, id);
            ASSERT_GE(i, 0) << std::hex << row.key << " id " << id;
            short own = 0;
            core->GetDmiParameter(3, i, &own);
            back.push_back({i, id == 0x62 ? 6 : id == 0x67 ? 0 : own});
        }
        for (short connection : {kInsertion, kSend})
            EXPECT_LE(extremesTake(row.key, connection, true, back).levelDb(), kExtremesTopDb)
                << std::hex << row.key << std::dec << " connection " << connection << " at max, causes taken back";
    }
}

// A row's impulse response, well past the block's fade-in, over its whole
// tail (8 s), with the largest sum of its magnitudes on either side and the
// top of its magnitude response: no input of peak p comes out over p times
// that sum (the row is linear once its gains have settled), no steady tone
// over it, and no input's energy comes out more than that top over it
// (dB). The impulse is a unit sample (a render plays its recording at
// -6 dBFS unless told). `core` is the block as it ran.
struct Impulse {
    effectlevels::CorePtr core;
    double l1 = 0.0;
    double topDb = -300.0;
};
Impulse impulseOf(uint32_t block, uint32_t key, short connection)
{
    Impulse r{coreFor(block, key, connection)};
    const int at = kRate / 5;
    std::vector<float> impulse(static_cast<size_t>(at + 1), 0.0f);
    impulse.back() = 1.0f;
    Plan plan;
    plan.inputSamples = static_cast<int>(impulse.size());
    plan.silenceSamples = 8 * kRate;
    plan.keepLeft = true;
    plan.recording = &impulse;
    plan.peak = 1.0;
    const Take h = render(*r.core, Signal::Sine1k, plan);
    for (const std::vector<float>* side : {&h.left, &h.right}) {
        double sum = 0.0;
        for (size_t i = static_cast<size_t>(at); i < side->size(); ++i)
            sum += std::fabs((*side)[i]);
        r.l1 = std::max(r.l1, sum);
        for (const std::complex<double>& bin : spectrumOf(*side, size_t(1) << 19))
            r.topDb = std::max(r.topDb, 20.0 * std::log10(std::abs(bin) + 1e-300));
    }
    return r;
}

// The Stage and Plate reverbs past full scale on a steady tone (their guard
// entry), as a send: each such tone lies on a resonance of the comb lanes,
// the response within 10 % of it spanning more than 10 dB, while noise comes
// out under its input. Held from both sides: the tone passes full scale,
// and its level stays under the top of the row's own magnitude response,
// the most a linear network gives any input's energy (the tone's first
// 0.1 s, before the level is read, counted with the input).
TEST(EffectLevelHeld, ReverbsLiftASteadyToneOnACombResonance)
{
    const struct {
        uint32_t key;
        double hz;
    } tones[] = {{0x0300, 110}, {0x0300, 220}, {0x0310, 110}, {0x0311, 110}, {0x0311, 220},
                 {0x0400, 110}, {0x0407, 110}, {0x0407, 2000}, {0x0410, 2000}};
    for (const auto& tone : tones) {
        const std::string what = "row " + std::to_string(tone.key >> 8) + "/" + std::to_string(tone.key & 0xFF) +
                                 " on a " + toneName(tone.hz);
        const Take t = toneTake(2, tone.key, kSend, tone.hz);
        EXPECT_GT(t.saturatedShare(), 0.001) << what;
        double lo = 1e9, hi = -1e9;
        for (int j = -10; j <= 10; ++j) {
            const double level = toneTake(2, tone.key, kSend, tone.hz * (1.0 + j / 100.0)).levelDb();
            lo = std::min(lo, level);
            hi = std::max(hi, level);
        }
        EXPECT_GT(hi - lo, 10.0) << what << ": no resonance within 10 %";
        effectlevels::CorePtr core = coreFor(2, tone.key, kSend);
        Plan noise;
        noise.silenceSamples = 0;
        EXPECT_LT(render(*core, Signal::Noise, noise).levelDb(), 0.0) << what << ": noise";
        const double unread = 10.0 * std::log10(double(kToneSamples) / double(kToneSamples - kRate / 10));
        EXPECT_LE(t.levelDb(), impulseOf(2, tone.key, kSend).topDb + unread)
            << what << ": over what its magnitude response allows";
    }
}

// The given rows whose own equaliser lifts a steady tone past full scale
// (their guard entries): "Dual Rot Sp1" (99/0) with its low EQ at +8 dB
// (72) on 30 and 55 Hz in both connections, "GM Chorus3" (65/5) with its
// high EQ at +2 dB (66) on 10 kHz in insertion. Held from both sides: past
// full scale at the row's gain, inside it with that gain flat (64), the
// lift no more than the gain asks (a shelf lifts its band by its gain at
// most) and at least a quarter of it.
TEST(EffectLevelHeld, GivenEqualisersLiftTheirBand)
{
    const struct {
        uint32_t key;
        short connection;
        double hz;
        uint16_t gainId;
    } tones[] = {{0x6300, kInsertion, 30, 0x16}, {0x6300, kInsertion, 55, 0x16}, {0x6300, kSend, 30, 0x16},
                 {0x6300, kSend, 55, 0x16},      {0x4105, kInsertion, 10000, 0x1D}};
    for (const auto& tone : tones) {
        const int gain = heldUserIndexOf(tone.key, tone.gainId);
        ASSERT_GE(gain, 0) << std::hex << tone.key;
        short own = 0;
        coreFor(4, tone.key, tone.connection)->GetDmiParameter(3, gain, &own);
        const double asks = own - 64.0; // dB, by the level convention
        ASSERT_GT(asks, 0.0) << std::hex << tone.key;
        const std::string what = "row " + std::to_string(tone.key >> 8) + "/" + std::to_string(tone.key & 0xFF) +
                                 " connection " + std::to_string(tone.connection) + " on a " + toneName(tone.hz);
        const Take atRow = toneTake(4, tone.key, tone.connection, tone.hz);
        const Take flat = toneTake(4, tone.key, tone.connection, tone.hz, {{gain, 64}});
        EXPECT_GT(atRow.saturatedShare(), 0.001) << what;
        EXPECT_LE(flat.saturatedShare(), 0.001) << what << " with the EQ flat";
        EXPECT_LE(atRow.levelDb() - flat.levelDb(), asks + 0.5) << what;
        EXPECT_GE(atRow.levelDb() - flat.levelDb(), asks / 4.0) << what;
    }
}

// The mean power of a take's output over its measuring window (dBFS).
double outputDb(const Take& t) { return 10.0 * std::log10(t.outEnergy / (double(t.samples) / 2.0)); }

// A note's strongest partials (at most eight, local peaks of its spectrum
// past its first 0.1 s at least 20 Hz apart, each within 30 dB of the
// strongest): their frequencies and powers.
std::vector<std::pair<double, double>> strongestPartials(const std::vector<float>& note)
{
    const size_t n = 32768;
    const std::vector<float> w(note.begin() + kRate / 10,
                               note.begin() + static_cast<long>(std::min(note.size(), size_t(kRate / 10) + n)));
    const std::vector<std::complex<double>> x = spectrumOf(w, n, true);
    const double binHz = double(kRate) / double(n);
    std::vector<std::pair<double, size_t>> peaks;
    for (size_t b = 2; b + 1 < n / 2; ++b)
        if (std::norm(x[b]) > std::norm(x[b - 1]) && std::norm(x[b]) >= std::norm(x[b + 1]))
            peaks.push_back({std::norm(x[b]), b});
    std::sort(peaks.rbegin(), peaks.rend());
    std::vector<std::pair<double, double>> out;
    for (const auto& p : peaks) {
        if (out.size() == 8 || p.first < peaks.front().first * 1e-3)
            break;
        const double hz = double(p.second) * binHz;
        if (std::none_of(out.begin(), out.end(),
                         [&](const std::pair<double, double>& o) { return std::fabs(o.first - hz) < 20.0; }))
            out.push_back({hz, p.first});
    }
    return out;
}

// What a row puts out on a note heard as its strongest partials, each a
// steady -6 dBFS sine weighted by its power (dB against the input).
double levelOnThePartialsDb(uint32_t block, uint32_t key, short connection, const std::vector<float>& note)
{
    double sum = 0.0, weight = 0.0;
    for (const auto& p : strongestPartials(note)) {
        sum += p.second * std::pow(10.0, noteTake(block, key, connection, sineOf(p.first)).levelDb() / 10.0);
        weight += p.second;
    }
    return 10.0 * std::log10(sum / weight);
}

// The most a row puts out on a -6 dBFS sine at 1 kHz or at one of a note's
// strongest partials (dBFS).
double mostOnItsSinesDb(uint32_t block, uint32_t key, short connection, const std::vector<float>& note)
{
    double most = outputDb(noteTake(block, key, connection, sineOf(1000.0)));
    for (const auto& p : strongestPartials(note))
        most = std::max(most, outputDb(noteTake(block, key, connection, sineOf(p.first))));
    return most;
}

bool saturatesOnTheNote(const Subject& s)
{
    return s.samples && outputDb(noteTake(s.block, s.key, s.connection, *s.samples)) <=
                            mostOnItsSinesDb(s.block, s.key, s.connection, *s.samples) + 1.0;
}

bool heardAsItsStrongestPartials(const Subject& s)
{
    return s.samples && std::fabs(noteTake(s.block, s.key, s.connection, *s.samples).levelDb() -
                                  levelOnThePartialsDb(s.block, s.key, s.connection, *s.samples)) <= 3.0;
}

bool woofersBalanceHoldsTheNote(const Subject& s)
{
    const int balance = heldUserIndexOf(s.key, 0x36);
    return s.samples && balance >= 0 &&
           noteTake(s.block, s.key, s.connection, *s.samples, {{balance, 1}}).levelDb() >= -6.0;
}

// The input a subject names, at peak 1 (a take plays it at -6 dBFS): its
// note, its steady tone, or the level test's 1 kHz sine or noise, a second.
std::vector<float> inputOf(const Subject& s)
{
    if (s.samples)
        return *s.samples;
    Source source(s.hz > 0.0 ? Signal::Tone : s.input == "noise" ? Signal::Noise : Signal::Sine1k, 1.0, nullptr,
                  12345u, s.hz > 0.0 ? s.hz : 1000.0);
    std::vector<float> x(static_cast<size_t>(kRate));
    for (float& v : x)
        v = source.next();
    return x;
}

// What a clean touch wah puts out on `x` (played at -6 dBFS) with its band
// at the top of its sweep. There the wah coefficient is at full scale and
// the wah form (s1 += g (x - s1 - s2), s2 += g s1, out s1, at the least
// resonance) is s1 = x - s2, s2 = x: the first difference x[n] - x[n-1].
// The program sends it beside the dry path at its drive mix's dry and wet
// words (the clean pair), d = up_GetWetCoe(0, 128 - m, 64, 2) and w =
// up_GetWetCoe(0, m, H0, 2), m the dry/wet (127 as a send), each heard at
// 16 r r94 with the output word r94 = up_GetLvlCoe(64, 2).
std::vector<float> firstDifferenceOf(uint32_t key, short connection, const std::vector<float>& x)
{
    const UP_CBlock_s ctx = coreFor(4, key, connection)->block()->pending();
    const int m = ctx.blockKind == 1 ? 127 : ctx.Uprm[9];
    const double out = 16.0 * up_GetLvlCoe(64, 2) / 32768.0 / 32768.0;
    const double d = out * up_GetWetCoe(0, 128 - m, 64, 2), w = out * up_GetWetCoe(0, m, ctx.Hprm[0], 2);
    std::vector<float> y(x.size());
    for (size_t n = 0; n < x.size(); ++n)
        y[n] = static_cast<float>(0.5 * (d * x[n] + w * (x[n] - (n ? x[n - 1] : 0.0f))));
    return y;
}

// What a clean touch wah's dry half puts out in insertion on `x` played at
// `peak`: its drive mix's dry word d = up_GetWetCoe(0, 128 - m, 64, 2),
// heard as in firstDifferenceOf.
std::vector<float> dryHalfOf(uint32_t key, const std::vector<float>& x, double peak)
{
    const UP_CBlock_s ctx = coreFor(4, key, kInsertion)->block()->pending();
    const double out = 16.0 * up_GetLvlCoe(64, 2) / 32768.0 / 32768.0;
    const double d = out * up_GetWetCoe(0, 128 - ctx.Uprm[9], 64, 2);
    std::vector<float> y(x.size());
    for (size_t n = 0; n < x.size(); ++n)
        y[n] = static_cast<float>(peak * d * x[n]);
    return y;
}

// A cause: the band a row's envelope sweeps to stands over the note's
// partials, the output's mean frequency more than an octave over the note's.
bool sweptAboveTheNote(const Subject& s)
{
    if (!s.samples)
        return false;
    const Take t = noteTake(s.block, s.key, s.connection, *s.samples);
    return centroidHzOf(t.left) > 2.0 * centroidHzOf(*s.samples);
}

// The error of a take's left output against an expected output, over the
// take's measuring window (dB against the expected output's power), and
// the two levels apart (dB).
struct Match {
    double errorDb, levelApartDb;
};
Match matchOf(const Take& t, const std::vector<float>& expected)
{
    double err = 0.0, want = 0.0, got = 0.0;
    for (size_t n = static_cast<size_t>(Plan().measureFrom); n < expected.size() && n < t.left.size(); ++n) {
        err += (double(t.left[n]) - expected[n]) * (double(t.left[n]) - expected[n]);
        want += double(expected[n]) * expected[n];
        got += double(t.left[n]) * t.left[n];
    }
    return {10.0 * std::log10(err / want), 10.0 * std::log10(got / want)};
}

bool atTheTopOfItsSweep(const Subject& s)
{
    const std::vector<float> x = inputOf(s);
    const int top = heldUserIndexOf(s.key, 0x46);
    return std::fabs(matchOf(noteTake(s.block, s.key, s.connection, x, {{top, 127}}),
                             firstDifferenceOf(s.key, s.connection, x))
                         .levelApartDb) <= 0.5;
}

// The drives that come out more than 6 dB over a note (their note-top
// entry) saturate: their output on the note is no more than 1 dB over
// their output on a -6 dBFS sine (at 1 kHz or at one of the note's
// strongest partials), so their gain over the note is at most the note's
// crest factor over the sine's. Every drive on every note but the organs,
// of the committed notes and of every installed bank; one at least is over.
TEST(EffectLevelHeld, SaturatedDrivesPutOutNoMoreThanTheirSineLevelOnANote)
{
    const std::vector<Note> notes = everyNote();
    int over = 0;
    for (const auto* row : rowsOf(4)) {
        if (classify(row->key, row->baseTypeId).family != Family::Drive)
            continue;
        for (const Note& n : notes) {
            ASSERT_FALSE(n.samples.empty()) << n.name;
            if (n.organ)
                continue;
            const Take t = noteTake(4, row->key, kInsertion, n.samples);
            if (t.levelDb() <= 6.0)
                continue;
            ++over;
            EXPECT_LE(outputDb(t), mostOnItsSinesDb(4, row->key, kInsertion, n.samples) + 1.0)
                << std::hex << row->key << std::dec << " on " << n.name;
        }
    }
    EXPECT_GT(over, 0);
}

// The rows a note comes out under (their note-bottom entry) as they take
// its strongest partials as steady sines: the FM organ C4 is nearly two
// pure partials, C4 and C5, under six rotaries in insertion. For each, the
// note comes out under its bound, within 3 dB of the row's levels on the
// note's strongest partials as -6 dBFS sines, weighted by their power.
TEST(EffectLevelHeld, RowsHearANoteAsItsStrongestPartials)
{
    struct Heard {
        const char* bank;
        int program, key;
        short connection;
        std::vector<uint32_t> rows;
        double bound;
    };
    const Heard heard[] = {
        {"OPL-3 FM", 16, 60, kInsertion, {0x4501, 0x4502, 0x4503, 0x5603, 0x6300, 0x6301}, -6.0},
    };
    int heardAny = 0;
    for (const Heard& h : heard) {
        const Bank& bank = bankNamed(h.bank);
        if (!installed(bank))
            continue;
        const banknotes::Cut note = banknotes::cutNote(bank.path, h.program, h.key);
        ASSERT_FALSE(note.samples.empty()) << note.why;
        for (uint32_t key : h.rows) {
            const double level = noteTake(4, key, h.connection, note.samples).levelDb();
            EXPECT_LT(level, h.bound) << std::hex << key << std::dec << " on " << h.bank;
            EXPECT_NEAR(level, levelOnThePartialsDb(4, key, h.connection, note.samples), 3.0)
                << std::hex << key << std::dec << " on " << h.bank;
            ++heardAny;
        }
    }
    if (!heardAny)
        GTEST_SKIP() << "package opl3-soundfont is not installed";
}

// The sensitivity at which a touch wah's envelope path passes a small
// signal at unity (the stand-in rule's value; insertion unless asked): the
// nearest step to 1 / p, p the path's gain a step of the sensitivity, read
// from the program's words.
// - The wahs (0x48): the detector mix, 2 L' a side (L' = up_GetLvlCoe(driveRef
//   68, 1) x 0.70710677 in insertion, L as a send; both sides of a centred
//   input), the control input's high-pass (level code 70, +6 dB, on "Touch
//   Wah1"; 64 on the others), the control input gain 16 x 129 / 32768 a
//   step, the follower (AD / (1 - RLD): 1 on "Touch Wah1", a peak follower;
//   16 / 9 from the words 0x7FF7 and 16 of the touch wahs with distortion
//   of the plain program; 2 on the others, whose release words r, -2r
//   settle it at twice the peak it holds), the smoothing section (level
//   code 73, +9 dB, on "Touch Wah1"; 64 on the others) and the envelope
//   scale (0x7FFF on "Touch Wah1", 0x5000 on the others).
// - The wah-distortion-delays (0x73): the mono mix, 2 v a side (v =
//   up_GetLvlCoe(64, 1) x 0.70710677 in insertion), the control input's
//   high-pass at 64, the control input gain 16 x 258 x 10^(4 / 20) / 32768 a
//   step (the drive reference's dB factor), the follower at 1 (release
//   words r, 32768 - r), the smoothing section at 64 and the scale 0x7FFF.
int envelopeUnityOf(uint32_t key, short connection)
{
    const uint32_t base = coreFor(4, key, connection)->block()->pending().baseTypeId;
    const double word = 1.0 / 32768.0;
    double perStep = 0.0;
    if (base >= 251 && base <= 254) {
        const double v = connection == kSend ? up_GetLvlCoe(64, 1) * word
                                             : std::trunc(float(up_GetLvlCoe(64, 1)) * 0.70710677f) * word;
        perStep = 2.0 * (2.0 * v) * (16.0 * 258.0 * std::pow(10.0, 4.0 / 20.0) * word) * (0x7FFF * word);
    } else {
        const bool plain = base == 256;
        const double l = connection == kSend ? up_GetLvlCoe(68, 1) * word
                                             : std::trunc(float(up_GetLvlCoe(68, 1)) * 0.70710677f) * word;
        const double highPass = plain ? std::pow(10.0, 6.0 / 20.0) : 1.0;
        const double follower = plain ? 1.0 : base == 259 ? 16.0 / 9.0 : 2.0;
        const double smoothing = plain ? std::pow(10.0, 9.0 / 20.0) : 1.0;
        const double scale = (plain ? 0x7FFF : 0x5000) * word;
        perStep = 2.0 * (2.0 * l) * highPass * (16.0 * 129.0 * word) * follower * smoothing * scale;
    }
    return static_cast<int>(std::lround(1.0 / perStep));
}

// The clean touch wahs ("Touch Wah1", "Touch Wah2", "Pianex Tc Wah", "Ep Tc
// Wah", drive 0): their band rises with their input's envelope from the
// bottom of its sweep (the base at its neutral value, the sensitivity at
// the envelope path's unity). A quieter input sweeps it lower and comes out
// relatively quieter (their compress entry): as a send, where only the
// band is heard, its noise comes out quieter and darker; in insertion the
// band falls away under the dry half, which the quietest input comes out
// at. With the sensitivity at 0 the band stays at its base and every input
// level comes out alike. Their band tops out where the envelope of a
// full-scale input puts it: with the base at its top instead (the middle
// of its range was the rule's first reading, past the top already at
// -6 dBFS) -6 dBFS noise in insertion passes full scale, at the row's own
// base it stays inside.
TEST(EffectLevelHeld, CleanTouchWahsFollowTheirInputsEnvelope)
{
    for (uint32_t key : {0x5200u, 0x5208u, 0x5212u, 0x5213u}) {
        const int sens = heldUserIndexOf(key, 0x48), base = heldUserIndexOf(key, 0x46);
        ASSERT_GE(sens, 0) << std::hex << key;
        ASSERT_GE(base, 0) << std::hex << key;
        for (short connection : {kInsertion, kSend}) {
            for (Signal signal : {Signal::Noise, Signal::Sine1k}) {
                const Case c{4, key, 0, connection, signal, false};
                const Take loud = heldTake(key, connection, signal, -6.0);
                const Take quiet = heldTake(key, connection, signal, -34.0);
                EXPECT_LT(quiet.levelDb(), loud.levelDb() - 0.5) << describe(c, -34.0);
                if (connection == kSend && signal == Signal::Noise) {
                    EXPECT_LT(heldCentroidHz(quiet), heldCentroidHz(loud)) << describe(c, -34.0);
                }
                if (connection == kInsertion) {
                    const std::vector<float> x =
                        inputOf({4, key, connection, signal == Signal::Noise ? "noise" : "sine"});
                    EXPECT_GT(matchOf(loud, dryHalfOf(key, x, peakOf(-6.0))).levelApartDb, 0.5) << describe(c);
                    EXPECT_NEAR(matchOf(quiet, dryHalfOf(key, x, peakOf(-34.0))).levelApartDb, 0.0, 0.5)
                        << describe(c, -34.0);
                }
                double still[3] = {};
                for (int level = 0; level < 3; ++level)
                    still[level] = heldTake(key, connection, signal, kLevelsDbfs[level], {{sens, 0}}).levelDb();
                EXPECT_NEAR(still[1], still[0], 0.5) << describe(c, -20.0) << " at sensitivity 0";
                EXPECT_NEAR(still[2], still[0], 0.5) << describe(c, -34.0) << " at sensitivity 0";
            }
        }
        const Case c{4, key, 0, kInsertion, Signal::Noise, false};
        EXPECT_LE(heldTake(key, kInsertion, Signal::Noise, -6.0).saturatedShare(), 0.001) << describe(c);
        EXPECT_GT(heldTake(key, kInsertion, Signal::Noise, -6.0, {{base, 127}}).saturatedShare(), 0.001)
            << describe(c) << " with the base at its top";
    }
}

// The clean touch wahs as sends (their band-bottom and note-bottom
// entries): their sensitivity is the envelope path's unity in insertion
// (envelopeUnityOf), where the program sends the envelope input at
// L x 0.70710677; as a send it sends L, so the same input sweeps the band
// higher. On a -6 dBFS 1 kHz sine "Touch Wah2", "Pianex Tc Wah" and "Ep Tc
// Wah" come out under their band there, and inside it at the send's own
// unity. A note whose partials lie low (a finger bass's E1) comes out under
// the band its envelope sweeps to, the output's mean frequency more than an
// octave over the note's, at the row's sensitivity; with the sensitivity at
// 0 the band stays at its base, on the bass, and the note comes out inside.
TEST(EffectLevelHeld, CleanTouchWahsSweepHigherAsSends)
{
    for (uint32_t key : {0x5208u, 0x5212u, 0x5213u}) {
        const int sens = heldUserIndexOf(key, 0x48);
        ASSERT_GE(sens, 0) << std::hex << key;
        const uint32_t base = coreFor(4, key, kSend)->block()->pending().baseTypeId;
        const Case c{4, key, base, kSend, Signal::Sine1k, false};
        const double bottom = bandOf(classify(key, base), kSend, false).lo;
        const int sendUnity = envelopeUnityOf(key, kSend);
        EXPECT_LT(sendUnity, envelopeUnityOf(key, kInsertion)) << describe(c);
        EXPECT_LT(heldTake(key, kSend, Signal::Sine1k, -6.0).levelDb(), bottom) << describe(c);
        EXPECT_GE(heldTake(key, kSend, Signal::Sine1k, -6.0, {{sens, sendUnity}}).levelDb(), bottom)
            << describe(c) << " at sensitivity " << sendUnity;
    }
    int heard = 0;
    for (const Bank& bank : {bankNamed("TimGM6mb"), bankNamed("sf_GMbank")}) {
        if (!installed(bank))
            continue;
        const banknotes::Cut note = banknotes::cutNote(bank.path, 33, 28);
        ASSERT_FALSE(note.samples.empty()) << note.why;
        for (uint32_t key : {0x5200u, 0x5208u, 0x5212u, 0x5213u}) {
            const int sens = heldUserIndexOf(key, 0x48);
            const uint32_t base = coreFor(4, key, kSend)->block()->pending().baseTypeId;
            const double bottom = bandOf(classify(key, base), kSend, false).lo;
            const Subject s{4, key, kSend, "bass E1", &note.samples};
            EXPECT_LT(noteTake(4, key, kSend, note.samples).levelDb(), bottom) << std::hex << key << " on " << bank.name;
            EXPECT_TRUE(sweptAboveTheNote(s)) << std::hex << key << " on " << bank.name;
            EXPECT_GE(noteTake(4, key, kSend, note.samples, {{sens, 0}}).levelDb(), bottom)
                << std::hex << key << " on " << bank.name << " at sensitivity 0";
            ++heard;
        }
    }
    if (!heard)
        GTEST_SKIP() << "neither package timgm6mb-soundfont nor csound-soundfont is installed";
}

// Why the clean touch wahs' sweep starts at the bottom of its range: with
// its base at the top instead, a -6 dBFS input's envelope holds the band at
// the top, where each row's output is the first difference beside its dry
// path (firstDifferenceOf), sample for sample on noise and on a 1 kHz sine
// (error 40 dB under it) and in level within 0.5 dB on every committed note
// and the small bank's where installed; noise's share past full scale is
// that expression's own, past the guard's 0.1 % in insertion. As sends the
// sine comes out at 2 sin(pi f / fs) (-16.9 dB at 1 kHz), under the band,
// and a bass more than 24 dB under. At the row's own base the output is no
// first difference.
TEST(EffectLevelHeld, CleanTouchWahsAtTheTopOfTheirSweepAreAFirstDifference)
{
    std::vector<Note> notes = committedNotes();
    const Bank& small = bankNamed("TimGM6mb");
    if (installed(small))
        for (Note& n : notesOf(small))
            notes.push_back(std::move(n));
    for (uint32_t key : {0x5200u, 0x5208u, 0x5212u, 0x5213u}) {
        const uint32_t base = coreFor(4, key, kSend)->block()->pending().baseTypeId;
        const double bottom = bandOf(classify(key, base), kSend, false).lo;
        const int top = heldUserIndexOf(key, 0x46);
        ASSERT_GE(top, 0) << std::hex << key;
        for (short connection : {kInsertion, kSend}) {
            for (Signal signal : {Signal::Noise, Signal::Sine1k}) {
                const Subject s{4, key, connection, signal == Signal::Noise ? "noise" : "sine"};
                const Case c{4, key, base, connection, signal, false};
                const std::vector<float> x = inputOf(s), y = firstDifferenceOf(key, connection, x);
                const Take t = noteTake(4, key, connection, x, {{top, 127}});
                EXPECT_LT(matchOf(t, y).errorDb, -40.0) << describe(c);
                EXPECT_TRUE(atTheTopOfItsSweep(s)) << describe(c);
                if (signal == Signal::Noise) {
                    long over = 0, counted = 0;
                    for (size_t n = static_cast<size_t>(Plan().measureFrom); n < y.size(); ++n, ++counted)
                        over += pastFullScale(y[n]) ? 1 : 0;
                    const double expected = double(over) / double(counted);
                    long got = 0;
                    for (size_t n = static_cast<size_t>(Plan().measureFrom); n < y.size(); ++n)
                        got += pastFullScale(t.left[n]) ? 1 : 0;
                    EXPECT_NEAR(double(got) / double(counted), expected, 0.0002) << describe(c);
                    if (connection == kInsertion) {
                        EXPECT_GT(expected, 0.001) << describe(c);
                    }
                } else if (connection == kSend) {
                    const double atTop = 20.0 * std::log10(2.0 * std::sin(M_PI * 1000.0 / kRate));
                    const double level = heldTake(key, kSend, Signal::Sine1k, -6.0, {{top, 127}}).levelDb();
                    EXPECT_NEAR(level, atTop, 0.1) << describe(c);
                    EXPECT_LT(level, bottom) << describe(c);
                }
                const Take own = noteTake(4, key, connection, x);
                EXPECT_GT(std::fabs(matchOf(own, y).levelApartDb), 0.5) << describe(c) << " at its own base";
            }
            for (const Note& n : notes) {
                ASSERT_FALSE(n.samples.empty()) << n.name;
                if (n.organ)
                    continue;
                const Subject s{4, key, connection, n.name, &n.samples};
                EXPECT_TRUE(atTheTopOfItsSweep(s)) << std::hex << key << std::dec << " on " << n.name;
                if (connection == kSend && n.name.find("bass") != std::string::npos) {
                    EXPECT_LT(noteTake(4, key, kSend, n.samples, {{top, 127}}).levelDb(), -24.0)
                        << std::hex << key << std::dec << " on " << n.name;
                }
            }
        }
    }
}

// The Stage reverbs (3/0, 3/1, 3/16, 3/17) as sends on the FM bank's piano,
// which sustains: their tail builds the held note up past full scale (their
// guard entry), the note sustaining as it sounds (the entry's cause). The same note
// made to decay as a struck string does (e^(-t / 0.5 s)) stays inside; the
// piano so made no longer sustains. From above, the held note is no more
// than a linear network can give: its peak before the guard under its
// input's peak times the row's impulse response's sum of magnitudes, its
// level under the top of the row's magnitude response.
TEST(EffectLevelHeld, StageReverbsBuildASustainedNoteUp)
{
    const Bank& fm = bankNamed("OPL-3 FM");
    SKIP_UNLESS_INSTALLED(fm);
    const struct {
        uint32_t block, key;
        int program;
        short connection;
    } rows[] = {{2, 0x0300, 0, kSend}, {2, 0x0301, 0, kSend}, {2, 0x0310, 0, kSend}, {2, 0x0311, 0, kSend}};
    for (const auto& row : rows) {
        const banknotes::Cut note = banknotes::cutNote(fm.path, row.program, 60);
        ASSERT_FALSE(note.samples.empty()) << note.why;
        std::vector<float> struck(note.samples);
        float peak = 0.0f;
        for (size_t n = 0; n < struck.size(); ++n) {
            struck[n] *= static_cast<float>(std::exp(-double(n) / kRate / 0.5));
            peak = std::max(peak, std::fabs(struck[n]));
        }
        for (float& v : struck)
            v /= peak;
        const std::string what = std::to_string(row.key >> 8) + "/" + std::to_string(row.key & 0xFF) +
                                 " connection " + std::to_string(row.connection) + " program " +
                                 std::to_string(row.program);
        EXPECT_TRUE(steadyOrSustained({row.block, row.key, row.connection, "", &note.samples})) << what;
        if (row.program == 0) {
            EXPECT_FALSE(steadyOrSustained({row.block, row.key, row.connection, "", &struck})) << what;
        }
        const Take held = noteTake(row.block, row.key, row.connection, note.samples);
        EXPECT_GT(held.saturatedShare(), 0.001) << what;
        const Impulse h = impulseOf(row.block, row.key, row.connection);
        EXPECT_LE(held.peak, 0.5 * h.l1) << what;
        EXPECT_LE(held.levelDb(), h.topDb) << what;
        std::printf("figures: %s: %.3f %% past full scale, peak %.2f before the guard (at most %.2f), "
                    "%+.1f dB (at most %+.1f dB)\n",
                    what.c_str(), 100.0 * held.saturatedShare(), held.peak, 0.5 * h.l1, held.levelDb(), h.topDb);
        EXPECT_LE(noteTake(row.block, row.key, row.connection, struck).saturatedShare(), 0.001) << what << " struck";
    }
}

// The stand-in room simulators' filled values, held: each of their four
// comb lanes, read from the coefficients the block took at the row's
// values, peaks under unity: its input gain is the compensation of its
// loop-gain row, 6689 sqrt(1 - g^2) (g its greatest loop gain: the
// high-damping low-pass at DC times the flat low shelf times the feedback
// word), and its peak that over 1 - g. The filled loop-gain offset is held
// at its zero from both sides: each lane's loop gain is the row of its own
// reverb time's code, nearer to it than to either neighbouring row (the
// comb tuning of each type and lane from its fixed row: dimensions 0-2
// tuned by columns 3-5, the fourth lane as the type's dimension sum).
TEST(EffectLevelHeld, RoomSimulatorLanesPeakUnderUnity)
{
    const struct {
        uint32_t key;
        int tuning[4];
    } types[] = {{0x1000, {10, 10, 12, 10}}, {0x1100, {10, 10, 10, 10}}, {0x1200, {12, 10, 10, 12}},
                 {0x1300, {8, 10, 12, 10}}};
    const UP_RevTables_s& tables = up_RevTables();
    for (const auto& type : types) {
        for (short connection : {kInsertion, kSend}) {
            const Impulse h = impulseOf(4, type.key, connection);
            const int16_t* c = h.core->block()->working().coefImage;
            const int t = h.core->block()->working().Uprm[0];
            const std::string what = std::to_string(type.key >> 8) + "/0 connection " + std::to_string(connection);
            const int hsf[4] = {22, 28, 36, 49}, input[4] = {34, 42, 55, 92}, feedback[4] = {35, 43, 56, 93};
            for (int k = 0; k < 4; ++k) {
                const double w = 1.0 / 32768.0;
                const int b = hsf[k];
                const double high = 2.0 * (c[b] + c[b + 1]) * w / (1.0 - 2.0 * c[b + 2] * w);
                const double low = 2.0 * (c[b + 4] + c[b + 3]) * w / (1.0 - 2.0 * c[b + 5] * w);
                const double loop = high * low * c[feedback[k]] * w;
                ASSERT_GT(loop, 0.0) << what << " lane " << k;
                ASSERT_LT(loop, 1.0) << what << " lane " << k;
                const double peak = c[input[k]] * w / (1.0 - loop);
                EXPECT_LT(peak, 1.0) << what << " lane " << k;
                EXPECT_NEAR(c[input[k]] * w, 6689.0 * w * std::sqrt(1.0 - loop * loop), 0.002)
                    << what << " lane " << k << ": not its loop's compensation";
                const int row = up_RsimTimeCode(t, type.tuning[k]);
                ASSERT_GT(row, 0);
                ASSERT_LT(row, 255);
                const double own = tables.gain[row].loop * w;
                const double below = tables.gain[row - 1].loop * w, above = tables.gain[row + 1].loop * w;
                EXPECT_GT(loop, 0.5 * (below + own)) << what << " lane " << k << ": under its time code's row " << row;
                EXPECT_LT(loop, 0.5 * (own + above)) << what << " lane " << k << ": over its time code's row " << row;
                std::printf("figures: %s lane %d: loop gain %.4f (its time code's row %d: %.4f), input gain %.4f, "
                            "peak %.2f\n",
                            what.c_str(), k, loop, row, own, c[input[k]] * w, peak);
            }
        }
    }
}

// Every row of a block in one connection on the steady tones.
struct BlockConnection {
    uint32_t blockType;
    short connection;
};
class EffectLevelTones : public ::testing::TestWithParam<BlockConnection> {};

TEST_P(EffectLevelTones, EveryRowStaysInsideFullScaleOnSteadyTonesFrom30HzTo10kHz)
{
    Verdicts verdicts;
    int rows = 0;
    for (const Case& c : casesOf(GetParam().blockType)) {
        if (c.connection != GetParam().connection || c.signal != Signal::Sine1k)
            continue;
        ++rows;
        judgeTones(c, verdicts);
    }
    ASSERT_GT(rows, 0);
}

INSTANTIATE_TEST_SUITE_P(ReverbSend, EffectLevelTones, ::testing::Values(BlockConnection{2, kSend}));
INSTANTIATE_TEST_SUITE_P(ChorusSend, EffectLevelTones, ::testing::Values(BlockConnection{3, kSend}));
INSTANTIATE_TEST_SUITE_P(VariationInsertion, EffectLevelTones, ::testing::Values(BlockConnection{4, kInsertion}));
INSTANTIATE_TEST_SUITE_P(VariationSend, EffectLevelTones, ::testing::Values(BlockConnection{4, kSend}));

INSTANTIATE_TEST_SUITE_P(Blocks, EffectLevel, ::testing::Values(2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<uint32_t>& i) {
                             return i.param == 2 ? std::string("Reverb")
                                                 : i.param == 3 ? std::string("Chorus") : std::string("Variation");
                         });

} // namespace
