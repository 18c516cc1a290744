#include "importers/voice_text.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace Importers {
namespace VoiceText {

std::string integer(long long value) { return std::to_string(value); }

// "%f" in the C locale, as the library's own writer formats it. Zero (most
// of a voice's levels and pans) is its text at once; -0 keeps its sign.
std::string real(double value)
{
    if (value == 0.0 && !std::signbit(value))
        return "0.000000";
    return VSF::LIB::FormatFixed6(value);
}

std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

void Writer::line(std::string_view text)
{
    out_.append(stack_.size(), ' ');
    out_ += text;
    out_ += '\n';
}

void Writer::begin(std::string_view tag)
{
    out_.append(stack_.size(), ' ');
    out_ += '<';
    out_ += tag;
}

void Writer::end(std::string_view tag)
{
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
}

namespace {

// One line laid out in a buffer on the stack and appended to the text at
// once (a bank's voices are millions of such lines). A line longer than the
// buffer does not fit: its writer puts it down piece by piece instead.
class Line {
public:
    explicit Line(std::size_t size) : m_size(size) {}
    bool fits() const { return m_size <= sizeof m_text; }
    Line &indent(std::size_t count)
    {
        std::memset(m_at, ' ', count);
        m_at += count;
        return *this;
    }
    Line &put(std::string_view text)
    {
        std::memcpy(m_at, text.data(), text.size());
        m_at += text.size();
        return *this;
    }
    void appendTo(std::string &out) const { out.append(m_text, m_size); }

private:
    char m_text[256];
    char *m_at = m_text;
    std::size_t m_size;
};

// An attribute, `name="text"`.
std::string attribute(std::string_view name, std::string_view text)
{
    std::string made;
    made.reserve(name.size() + text.size() + 3);
    return made.append(name).append("=\"").append(text).append("\"");
}

} // namespace

void Writer::open(std::string_view tag, std::string_view attributes)
{
    const std::size_t indent = stack_.size();
    Line line(indent + 1 + tag.size() + (attributes.empty() ? 0 : 1 + attributes.size()) + 2);
    if (!line.fits()) {
        begin(tag);
        if (!attributes.empty()) {
            out_ += ' ';
            out_ += attributes;
        }
        out_ += ">\n";
    } else {
        line.indent(indent).put("<").put(tag);
        if (!attributes.empty())
            line.put(" ").put(attributes);
        line.put(">\n").appendTo(out_);
    }
    stack_.emplace_back(tag);
}

void Writer::close()
{
    const std::string tag = std::move(stack_.back());
    stack_.pop_back();
    const std::size_t indent = stack_.size();
    Line line(indent + tag.size() + 4);
    if (!line.fits()) {
        out_.append(indent, ' ');
        end(tag);
        return;
    }
    line.indent(indent).put("</").put(tag).put(">\n").appendTo(out_);
}

void Writer::value(std::string_view tag, std::string_view text)
{
    const std::size_t indent = stack_.size();
    Line line(indent + 2 * tag.size() + text.size() + 6);
    if (!line.fits()) {
        begin(tag);
        out_ += '>';
        out_ += text;
        end(tag);
        return;
    }
    line.indent(indent).put("<").put(tag).put(">").put(text).put("</").put(tag).put(">\n").appendTo(out_);
}

void Writer::presetTable(std::string_view tag, const char *sens)
{
    open(tag);
    value("presetTable", "-1");
    if (sens)
        value("sens", sens);
    close();
}

namespace {

std::string typed(const char *type) { return std::string("xsi:type=\"uvf:") + type + "\""; }

std::string numbered(int number, const char *type)
{
    return "number=\"" + std::to_string(number) + "\" " + typed(type);
}

std::string tableLine(int first, int step, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(first + step * i) + " ";
    return text;
}

const char *const kTouchCurve =
    "-128 -112 -87 -75 -71 -64 -59 -57 -53 -51 -48 -47 -44 -43 -41 -40 -38 -37 -35 -34 -33 -32 -31 -31 -29 -29 "
    "-28 -27 -26 -26 -25 -24 -24 -23 -23 -22 -21 -21 -20 -20 -19 -19 -18 -18 -17 -17 -17 -16 -16 -16 -15 -15 -14 "
    "-14 -14 -13 -13 -13 -13 -12 -12 -12 -11 -11 -11 -10 -10 -10 -10 -9 -9 -9 -9 -8 -8 -8 -8 -7 -7 -7 -7 -7 -6 -6 "
    "-6 -6 -6 -6 -6 -5 -5 -5 -5 -5 -4 -4 -4 -4 -4 -4 -4 -3 -3 -3 -3 -3 -3 -3 -2 -2 -2 -2 -2 -2 -2 -2 -1 -1 -1 -1 "
    "-1 -1 -1 -1 0 0 0 0 ";

// The literal pairs of the templates are viewed, never copied.
void values(Writer &w, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs)
{
    for (const auto &p : pairs)
        w.value(p.first, p.second);
}

void values(Writer &w, const Values &pairs)
{
    for (const auto &p : pairs)
        w.value(p.first, p.second);
}

// Elements of fixed values laid out once for the depth they are written at
// (a sample's tail, some thirty thousand times a bank), one by one at any
// other depth.
class FixedValues {
public:
    FixedValues(int depth, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs)
        : pairs_(pairs.begin(), pairs.end()), depth_(depth)
    {
        Writer w(text_, depth);
        for (const auto &p : pairs_)
            w.value(p.first, p.second);
    }

    void write(Writer &w) const
    {
        if (w.depth() == depth_) {
            w.lines(text_);
            return;
        }
        for (const auto &p : pairs_)
            w.value(p.first, p.second);
    }

private:
    std::vector<std::pair<std::string_view, std::string_view>> pairs_;
    int depth_;
    std::string text_;
};

// Lines that are the same each time they are written at a depth, for each
// of a few keys (an element's number, a voice's kind): laid out once per
// key, depth and thread, and appended whole from then on. `lay` writes them
// and leaves the writer at the depth it found.
class LaidOnce {
public:
    template <typename Lay>
    void write(Writer &w, int key, const Lay &lay)
    {
        for (const Made &m : made_)
            if (m.key == key && m.depth == w.depth()) {
                w.lines(m.text);
                return;
            }
        std::string text;
        Writer laid(text, w.depth());
        lay(laid);
        w.lines(text);
        if (made_.size() < kKept)
            made_.push_back({key, w.depth(), std::move(text)});
    }

private:
    static constexpr std::size_t kKept = 256;
    struct Made {
        int key, depth;
        std::string text;
    };
    std::vector<Made> made_;
};

// Where a sample's values stand: inside the root, a waveform, a keybank and
// the sample.
constexpr int kSampleDepth = 4;

// The tables every element writes alike, made once.
const std::string &rampTable()
{
    static const std::string table = tableLine(0, 1, 128);
    return table;
}

const std::string &flatTable()
{
    static const std::string table = tableLine(127, 0, 128);
    return table;
}

void universalElement(Writer &w, const UniversalElement &e)
{
    w.open("voiceElement", numbered(e.number, "VOICE_ELEMENT_UNIVERSAL"));
    values(w, {{"noteShift", "0"}, {"noteLimitHi", "G8"}, {"noteLimitLo", "C-2"}, {"velocityLimitHi", "127"},
               {"velocityLimitLo", "1"}});
    w.open("blockComposition");
    w.open("oscillatorBlock", typed("OSCILLATOR_BLOCK_UNIVERSAL"));
    values(w, {{"waveformFile", ""}, {"waveformNum", integer(e.number)}, {"releaseOnlyAEG", "ON"}});
    w.close();
    w.open("triggerBlock", typed("TRIGGER_BLOCK_UNIVERSAL"));
    values(w, {{"keyOnDelayTime", e.keyOnDelayTime}, {"keyOffSound", "OFF"}, {"legato", "OFF"}, {"waveCycle", "OFF"},
               {"waveRandom", "OFF"}, {"controller1On", "OFF"}, {"controller2On", "OFF"}});
    w.close();
    w.open("panBlock", typed("PAN_BLOCK_UNIVERSAL"));
    values(w, {{"pan", "0"}, {"alternatePan", "0"}, {"randomPan", "0"}, {"scalingPan", "0"}});
    w.close();
    w.open("lfoBlock", typed("LFO_BLOCK_UNIVERSAL"));
    values(w, {{"waveType", "TRI"}, {"frequency", e.lfoFrequency}, {"keyOnReset", "ON"}, {"delayTime", e.lfoDelayTime},
               {"fadeInTime", "0"}, {"pitchModulationDepth", e.pitchModulationDepth},
               {"filterModulationDepth", e.filterModulationDepth},
               {"amplitudeModulationDepth", e.amplitudeModulationDepth}});
    w.close();
    const UniversalEg &p = e.pitch;
    w.open("pitchBlock", typed("PITCH_BLOCK_UNIVERSAL"));
    values(w, {{"tuneFine", "0.000000"}, {"tuneCoarse", "0"}, {"tuneFineScalingSens", "0"}, {"egTimeVelSens", "0"},
               {"egTimeVelSensSegment", "0"}, {"egDepthVelSens", "0"}, {"egDepthVelCurve", "0"},
               {"pitchVelSens", "0"}, {"holdTime", p.holdTime}, {"attackTime", p.attackTime},
               {"decay1Time", p.decay1Time}, {"decay2Time", p.decay2Time}, {"releaseTime", p.releaseTime},
               {"holdLevel", "0.000000"}, {"attackLevel", p.attackLevel}, {"decay1Level", p.decay1Level},
               {"decay2Level", p.decay2Level}, {"releaseLevel", "0.000000"}, {"egDepth", "100"},
               {"pitchScalingSens", "100"}, {"pitchScalingSensCenterNote", "C3"}, {"egTimeScalingSens", "0"},
               {"egTimeScalingSensCenterNote", "C3"}});
    w.close();
    w.open("amplitudeBlock", typed("AMPLITUDE_BLOCK_UNIVERSAL"));
    values(w, {{"level", "0.000000"}, {"egTimeVelSens", "0"}, {"egTimeVelSensSegment", "0"}, {"levelVelSens", "50"},
               {"levelVelSensOffset", "0"}, {"levelVelSensCurve", "3"}, {"attackTime", e.ampAttackTime},
               {"decay1Time", e.ampDecay1Time}, {"decay2Time", e.ampDecay2Time}, {"releaseTime", e.ampReleaseTime},
               {"halfDamperTime", "0.3"}, {"initialLevel", "-96.000000"}, {"attackLevel", "0.000000"},
               {"decay1Level", e.ampDecay1Level}, {"decay2Level", e.ampDecay2Level}, {"levelScalingSens", "0"},
               {"levelScalingSensCenterNote", "C3"}, {"egTimeScalingSens", "0"},
               {"egTimeScalingSensCenterNote", "C3"}, {"egTimeScalingSensRlsAdj", "0"}});
    w.open("levelScalingTable");
    w.value("table", flatTable());
    w.close();
    w.close();
    const UniversalEg &f = e.filter;
    w.open("filterBlock", typed("FILTER_BLOCK_UNIVERSAL"));
    values(w, {{"filterType", "LPF"}, {"gain", "0.000000"}, {"cutoffFrequency", e.cutoffFrequency},
               {"resonance", e.resonance}, {"egTimeVelSens", "0"}, {"egTimeVelSensSegment", "0"},
               {"egDepthVelSens", "0"}, {"egDepthVelSensCurve", "0"}, {"cutoffVelSens", "0"},
               {"resonanceVelSens", "0"}, {"holdTime", f.holdTime}, {"attackTime", f.attackTime},
               {"decay1Time", f.decay1Time}, {"decay2Time", f.decay2Time}, {"releaseTime", f.releaseTime},
               {"holdLevel", "0.000000"}, {"attackLevel", f.attackLevel}, {"decay1Level", f.decay1Level},
               {"decay2Level", f.decay2Level}, {"releaseLevel", "0.000000"}, {"egDepth", "100"},
               {"cutoffScalingSens", "0"}, {"cutoffScalingCenterKey", "C3"}, {"egTimeScalingSens", "0"},
               {"egTimeScalingSensCenterKey", "C3"}});
    w.presetTable("cutoffScalingTable");
    w.close();
    w.close();  // blockComposition
    values(w, {{"mute", "OFF"}, {"velocityXfade", "0"}, {"elementGroup", "0"}});
    w.close();
}

void sampleWave(Writer &w, const char *tag)
{
    w.open(tag);
    values(w, {{"maxSize", "0"}, {"sampleSize", "1"}, {"timeResolution", "0"}, {"loopStart", "0"}, {"loopEnd", "0"},
               {"data", ""}});
    w.close();
}

// A kit element's oscillator, trigger and pan blocks.
void drumOscillatorBlocks(Writer &w, const DrumElement &e)
{
    w.open("oscillatorBlock", typed("OSCILLATOR_BLOCK_DRUM_KIT"));
    values(w, {{"waveformFile", ""}, {"waveformNum", integer(e.number)}, {"releaseOnlyAEG", "ON"}});
    w.close();
    w.open("triggerBlock", typed("TRIGGER_BLOCK_DRUM_KIT"));
    w.value("keyOnDelayTime", e.keyOnDelayTime);
    w.close();
    w.open("panBlock", typed("PAN_BLOCK_DRUM_KIT"));
    w.value("pan", "0");
    w.close();
}

// A kit element's LFO block.
void drumLfoBlock(Writer &w, const DrumElement &e)
{
    w.open("lfoBlock", typed("LFO_BLOCK_DRUM_KIT"));
    values(w, {{"frequency", e.lfoFrequency}, {"keyOnSync", "ON"}, {"delayTime", e.lfoDelayTime},
               {"fadeInTime", "0"}, {"pmWaveType", "TRI"}, {"pmDepth", e.pmDepth}, {"pmInitialPhase", "0"},
               {"pmInvert", "OFF"}, {"pmEGEnable", "ON"}});
    sampleWave(w, "pmSampleWave");
    values(w, {{"amWaveType", "TRI"}, {"amDepth", e.amDepth}, {"amInitialPhase", "0"}, {"amInvert", "OFF"},
               {"amEGEnable", "ON"}});
    sampleWave(w, "amSampleWave");
    values(w, {{"fmWaveType", "TRI"}, {"fmDepth", e.fmDepth}, {"fmInitialPhase", "0"}, {"fmInvert", "OFF"},
               {"fmEGEnable", "ON"}});
    sampleWave(w, "fmSampleWave");
    w.close();
}

// A kit element's pitch block, of its pitch envelope `p`.
void drumPitchBlock(Writer &w, const DrumEg &p)
{
    w.open("pitchBlock", typed("PITCH_BLOCK_DRUM_KIT"));
    values(w, {{"tuneFine", "0.000000"}, {"tuneCoarse", "0"}, {"EGRateScalingCenterNote", "C3"}, {"EGDepth", "100"},
               {"holdTime", p.holdTime}, {"peg1stRate", p.rate1}, {"peg2ndRate", p.rate2}, {"peg3rdRate", p.rate3},
               {"pegReleaseRate", p.releaseRate}, {"pegInitialLevel", "0.000000"}, {"peg1stLevel", p.level1},
               {"peg2ndLevel", p.level2}, {"peg3rdLevel", p.level3}, {"pegReleaseLevel", "0.000000"}});
    w.presetTable("velToLevelTable", "0");
    values(w, {{"rateScalingSens", "0"}, {"velToRateSens", "0"}});
    w.close();
}

// A kit element's amplitude block.
void drumAmplitudeBlock(Writer &w, const DrumElement &e)
{
    w.open("amplitudeBlock", typed("AMPLITUDE_BLOCK_DRUM_KIT"));
    values(w, {{"volume", "0.000000"}, {"initialHoldTime", "0"}, {"attackRate", e.attackRate},
               {"decay1Rate", e.decay1Rate}, {"decay2Rate", e.decay2Rate}, {"decay3Rate", "0.000000"},
               {"releaseRate", e.releaseRate}, {"initialLevel", "-96.000000"}, {"attackLevel", "0.000000"},
               {"decay1Level", e.decay1Level}, {"decay2Level", e.decay2Level}});
    w.open("touchCurveTable");
    w.value("table", kTouchCurve);
    w.value("sens", "100");
    w.close();
    for (const char *table : {"levelScalingTable", "rateScalingTable", "velToAttackRateTable", "velToDecay1RateTable",
                              "velToOtherRateTable"})
        w.presetTable(table, "0");
    w.close();
}

// A kit element's filter block, its filter envelope `f`.
void drumFilterBlock(Writer &w, const DrumElement &e, const DrumEg &f)
{
    w.open("filterBlock", typed("FILTER_BLOCK_DRUM_KIT"));
    values(w, {{"dcfFilterType", "LPF"}, {"dcfResonance", e.dcfResonance}, {"dcfCutoff", e.dcfCutoff},
               {"EGDepth", "100"}, {"cegHoldTime", f.holdTime}, {"ceg1stRate", f.rate1}, {"ceg2ndRate", f.rate2},
               {"ceg3rdRate", f.rate3}, {"cegReleaseRate", f.releaseRate}, {"cegInitialLevel", "0.000000"},
               {"ceg1stLevel", f.level1}, {"ceg2ndLevel", f.level2}, {"ceg3rdLevel", f.level3},
               {"cegReleaseLevel", "0.000000"}});
    for (const char *table : {"velToLevelTable", "velToHoldTimeTable", "velTo1stRateTable", "velToOtherRateTable"})
        w.presetTable(table, "0");
    values(w, {{"dcfConnectionParallel", "OFF"}, {"dcfCutoffModulationEnable", "ON"}, {"dcfCegEnable", "ON"},
               {"dcfInputLevel", "0.000000"}, {"dcfOutputLevel", "0.000000"}});
    w.presetTable("dcfCutoffScalingTable", "0");
    w.open("dcfVelToCutoffTable");
    w.value("table", rampTable());
    w.value("sens", "0");
    w.close();
    w.presetTable("dcfSoftPedalVelToCutoffTable", "0");
    w.open("dcfVelToResonanceTable");
    w.value("table", rampTable());
    w.value("sens", "0");
    w.close();
    values(w, {{"dcf2FilterType", "HPF_QX(KZ2)"}, {"dcf2Resonance", "0.000000"}, {"dcf2Cutoff", "27"},
               {"dcf2CutoffModulationEnable", "ON"}, {"dcf2CegEnable", "ON"}, {"dcf2Gain", "0.000000"},
               {"dcf2InputLevel", "0.000000"}, {"dcf2OutputLevel", "-77.250000"}});
    w.presetTable("dcf2VelToCutoffTable", "0");
    w.presetTable("dcf2VelToResonanceTable", "0");
    w.close();
}

// A kit element's drum setup: its key's part values.
void drumSetup(Writer &w, const DrumElement &e)
{
    w.open("drumSetup");
    values(w, {{"pitchCoarse", "64"}, {"pitchFine", "64"}, {"level", "127"}, {"alternateGroup", e.alternateGroup},
               {"pan", "64"}, {"reverbSend", e.reverbSend}, {"chorusSend", e.chorusSend}, {"keyAssign", "1"},
               {"rcvNoteOff", "1"}, {"rcvNoteOn", "1"}, {"filterCutoffFrequency", "64"}, {"filterResonance", "64"},
               {"egAttack", "64"}, {"egDecay1", "64"}, {"egDecay2", "64"}, {"velocitySensPitch", "64"},
               {"velocitySensCutoff", "64"}});
    w.close();
}

// A kit element: its head, its blocks in order and its drum setup.
void drumElement(Writer &w, const DrumElement &e)
{
    w.open("voiceElement", numbered(e.number, "VOICE_ELEMENT_DRUM_KIT"));
    values(w, {{"volume", "0.000000"}, {"pan", "0"}, {"noteLimitHi", e.note}, {"noteLimitLo", e.note},
               {"velocityLimitHi", "127"}, {"velocityLimitLo", "1"}, {"oscillatorBankEnable", "OFF"},
               {"triggerBankEnable", "OFF"}, {"panBankEnable", "OFF"}, {"lfoBankEnable", "OFF"},
               {"pitchBankEnable", "OFF"}, {"amplitudeBankEnable", "OFF"}, {"filterBankEnable", "OFF"},
               {"eqBankEnable", "OFF"}});
    w.open("blockComposition");
    drumOscillatorBlocks(w, e);
    drumLfoBlock(w, e);
    drumPitchBlock(w, e.pitch);
    drumAmplitudeBlock(w, e);
    drumFilterBlock(w, e, e.filter);
    w.close();  // blockComposition
    drumSetup(w, e);
    w.close();
}

void openCommon(Writer &w, bool drum)
{
    w.open("voiceCommon", typed(drum ? "VOICE_COMMON_DRUM_KIT" : "VOICE_COMMON_UNIVERSAL"));
    w.value("volume", "0.000000");
    w.presetTable("velocityConvertTable");
}

// The voice common around its elements, in either layout: `open` writes
// its head, `element` each element; the tail of a drum kit or of a
// universal voice follows.
template <typename Element>
void commonOf(Writer &w, const std::vector<Element> &elements, void (*open)(Writer &, bool),
              void (*element)(Writer &, const Element &))
{
    constexpr bool drum = std::is_same<Element, DrumElement>::value;
    open(w, drum);
    for (const Element &e : elements)
        element(w, e);
    if (drum)
        w.value("gs", "OFF");
    else
        values(w, {{"sustainMode", "NOTE_OFF_PENDED"}, {"portamentoFingered", "OFF"}});
    w.close();
}

}  // namespace

void openVoice(Writer &w, bool drum)
{
    w.open("uvf:voiceData", std::string("xmlns:uvf=\"") + VSF::VOICEDATA::UVF_NAMESPACE + "\" xmlns:xsi=\"" +
                                VSF::VOICEDATA::XSI_NAMESPACE + "\" version=\"1.3\"");
    w.value("voiceType", drum ? "DRUM_KIT" : "UNIVERSAL");
}

void voiceCommon(Writer &w, const std::vector<UniversalElement> &elements)
{
    commonOf(w, elements, openCommon, universalElement);
}

void voiceCommon(Writer &w, const std::vector<DrumElement> &elements)
{
    commonOf(w, elements, openCommon, drumElement);
}

void information(Writer &w, const Information &info)
{
    w.open("information");
    values(w, {{"modelName", ""}, {"voiceID", "0"}, {"voiceName", escaped(info.voiceName)},
               {"voiceMsb", info.voiceMsb}, {"voiceLsb", info.voiceLsb}, {"voicePcNum", info.voicePcNum},
               {"status", ""}, {"midiFormat", ""}, {"voiceCategory", ""}, {"originalFormat", info.originalFormat}});
    w.open("voiceInformationText");
    values(w, {{"en", ""}, {"fr", ""}, {"es", ""}, {"it", ""}, {"de", ""}, {"jp", ""}});
    w.close();
    values(w, {{"icon", info.icon}, {"voiceDemo", ""}, {"voicePrefixID", info.voicePrefixID}, {"displayOrder", "0"},
               {"createdOnKt", "ON"}});
    w.close();
}

Values voiceSet(bool drum)
{
    return {{"volume", "100"},          {"touchSenseDepth", "64"},   {"touchSenseOffset", "64"},
            {"partOctaveLeft", drum ? "0" : "1"}, {"partOctaveRight", drum ? "-1" : "0"},
            {"monoPoly", "1"},          {"portamentoTime", "0"},     {"mwLpfControl", "64"},
            {"mwAmpControl", "64"},     {"mwPmodDepth", "10"},       {"mwFmodDepth", "0"},
            {"mwAmodDepth", "0"},       {"catLpfControl", "64"},     {"catAmpControl", "64"},
            {"catPmodDepth", "0"},      {"catFmodDepth", "0"},       {"catAmodDepth", "0"},
            {"ac1LpfControl", "64"},    {"ac1AmpControl", "64"},     {"ac1PmodDepth", "0"},
            {"ac1FmodDepth", "0"},      {"ac1AmodDepth", "0"},       {"panelSustain", "100"},
            {"eqLowFreq", "12"},        {"eqLowGain", "64"},         {"eqHiFreq", "54"},
            {"eqHiGain", "64"},         {"brightness", "64"},        {"resonance", "64"},
            {"egAttack", "64"},         {"egDecay", "64"},           {"egRelease", "64"},
            {"vibratoDepth", "64"},     {"vibratoSpeed", "64"},      {"vibratoDelay", "64"},
            {"harmonyType", "0"},       {"harmonyVolume", "100"},    {"harmonyAssignPart", "0"},
            {"harmonyCodeNote", "0"},   {"harmonyTouchLimit", "0"}};
}

void voiceSetSection(Writer &w, const Values &pairs)
{
    w.open("voiceSet");
    values(w, pairs);
    w.close();
}

// The insertion effect section of both layouts: its type, then its sixteen
// parameters, each written as `parameter`.
void insertionEffect(Writer &w, std::string_view parameter)
{
    w.open("insertionEffect");
    w.value("typeMsb", "1");
    w.value("typeLsb", "0");
    for (int i = 1; i <= 16; ++i)
        w.value("prm" + std::to_string(i), parameter);
    w.close();
}

void effectSet(Writer &w, const EffectSet &effects)
{
    w.open("effectSet");
    values(w, {{"reverbSend", effects.reverbSend}, {"chorusSend", effects.chorusSend}, {"dspOnOff", "OFF"},
               {"dspCategory", "0"}, {"dspType", "0"}, {"dspDepth", "1"}, {"dspVariationOnOff", "OFF"},
               {"dspVariationParameter", "0"}, {"dspDryLevel", "0"}, {"dspMsb", "0"}, {"dspLsb", "0"}});
    insertionEffect(w, "0");
    w.close();
}

void closeVoice(Writer &w) { w.close(); }

void openWaveform(Writer &w, int number, bool stereo)
{
    w.open("waveform", "number=\"" + std::to_string(number) + "\"");
    w.value("name", "");
    w.value("maxSampleCount", stereo ? "2" : "1");
    w.value("useStereoCh", stereo ? "ON" : "OFF");
}

void emptyWaveform(Writer &w, int number)
{
    openWaveform(w, number, false);
    w.close();
}

void openKeybank(Writer &w, const Keybank &k)
{
    w.open("keybank", attribute("number", std::to_string(k.number)));
    values(w, {{"noteLimitHi", k.noteLimitHi}, {"noteLimitLo", k.noteLimitLo}, {"velocityLimitHi", k.velocityLimitHi},
               {"velocityLimitLo", k.velocityLimitLo}, {"volume", k.volume}, {"pan", k.pan},
               {"centerNote", k.centerNote}, {"tuneCoarse", k.tuneCoarse}, {"tuneFine", k.tuneFine},
               {"tuneLoop", "0"}, {"samplingFrequency", k.samplingFrequency}, {"fixedPitch", k.fixedPitch},
               {"oneShot", k.oneShot}});
}

void openSample(Writer &w, const Sample &s)
{
    w.open("sample", attribute("position", s.position));
    values(w, {{"waveFile", s.waveFile}, {"waveType", "LINEAR16"}, {"waveStartAddress", "0"}});
}

void closeSample(Writer &w, const Sample &s)
{
    static const FixedValues tail(
        kSampleDepth, {{"wavePlacement", "ABSOLUTE_ADDRESS"}, {"chipType", "NO_RESTRICTION"}, {"chipNumber", "0"},
                       {"waveStartFrame", "0"}, {"startFrame", "0"}, {"loopStartFrame", "0"}, {"loopEndFrame", "0"},
                       {"lpcCoef", "00"}, {"pitchUpLimit", "0"}, {"beginLoopIndex", "00"},
                       {"beginLoopAddress", "00"}, {"z1", "00"}, {"z2", "00"}, {"z3", "00"}, {"coef1", "00"},
                       {"coef2", "00"}, {"coef3", "00"}, {"loopStartData", "00"}});
    values(w, {{"sampleSize", s.sampleSize}, {"startPoint", "0"}, {"loopStartPoint", s.loopStartPoint},
               {"loopEndPoint", s.loopEndPoint}});
    tail.write(w);
    w.close();
}

namespace Library {

const char kWaveFileTag[] = "<waveFilePath>";

namespace {

// Lines a layout writes with the texts of its fields, laid out once per
// depth and thread with a mark (a byte no text holds, then the field's
// number) in place of each field's text, so that lines written a great
// many times (a kit's elements, a bank's keybanks and samples) are written
// as the pieces between the marks and their texts.
class Skeleton {
public:
    using Layout = void (*)(Writer &, const std::string_view *texts);
    static constexpr char kMark = '\x03';

    Skeleton(Layout layout, int fields, int depth) : layout_(layout), depth_(depth)
    {
        std::vector<std::string> marks(static_cast<std::size_t>(fields));
        std::vector<std::string_view> texts(marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            marks[i] = {kMark, char('A' + i)};
            texts[i] = marks[i];
        }
        Writer w(text_, depth);
        layout(w, texts.data());
        for (std::size_t at = text_.find(kMark); at != std::string::npos; at = text_.find(kMark, at + 2))
            marks_.push_back(at);
    }
    // The skeleton of `layout` at `depth` (at most 60 fields).
    static const Skeleton &of(Layout layout, int fields, int depth)
    {
        thread_local std::vector<std::unique_ptr<Skeleton>> made;
        for (const auto &skeleton : made)
            if (skeleton->layout_ == layout && skeleton->depth_ == depth)
                return *skeleton;
        made.push_back(std::make_unique<Skeleton>(layout, fields, depth));
        return *made.back();
    }
    // The lines with the texts in place of the marks, at the writer's
    // depth (which is the skeleton's).
    void write(Writer &w, const std::string_view *texts) const
    {
        const std::string_view text = text_;
        std::size_t from = 0;
        for (const std::size_t at : marks_) {
            w.lines(text.substr(from, at - from));
            w.lines(texts[text[at + 1] - 'A']);
            from = at + 2;
        }
        w.lines(text.substr(from));
    }

private:
    Layout layout_;
    int depth_;
    std::string text_;
    std::vector<std::size_t> marks_;
};

// The text of each field as the library writes what it read from the
// template's text: real numbers with six decimals, integers of 32 bits,
// bytes (the low 8 bits of an integer). The library's own number readers
// and writer do the work, so that both agree; a text they refuse throws.
//
// Most texts are already what the library writes (the converter writes
// its numbers as the library does): those are kept as they stand, unread.
// A decimal integer of up to nine digits, without leading zeros ("0"
// alone) and not "-0", is the text the library writes of it; a real number
// with such an integer part and six decimals is too, its value lying
// closer to that text than half a millionth (below 2^33 the spacing of
// doubles is under a millionth), and so is such an integer with six zero
// decimals added.

// The length of the integer such a text starts with (its sign included),
// or 0.
std::size_t plainInteger(const std::string &text)
{
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t end = sign;
    while (end < text.size() && end - sign < 10 && text[end] >= '0' && text[end] <= '9')
        ++end;
    const std::size_t digits = end - sign;
    if (digits == 0 || digits > 9 || (digits > 1 && text[sign] == '0'))
        return 0;
    return end;
}

bool isMinusZero(const std::string &text) { return text.size() == 2 && text[0] == '-' && text[1] == '0'; }

bool isPlainInteger(const std::string &text)
{
    const std::size_t end = plainInteger(text);
    return end == text.size() && end != 0 && !isMinusZero(text);
}

// Each text as the library writes it: `text` itself where it stands so,
// else the text made in `made`.
std::string_view realIn(const std::string &text, std::string &made)
{
    const std::size_t end = plainInteger(text);
    if (end != 0 && end == text.size() && !isMinusZero(text)) {
        made.assign(text).append(".000000");
        return made;
    }
    if (end != 0 && text.size() == end + 7 && text[end] == '.' &&
        std::all_of(text.begin() + std::ptrdiff_t(end) + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return text;
    made = VSF::LIB::FormatFixed6(VSF::LIB::Stod(text));
    return made;
}

std::int32_t int32(const std::string &text)
{
    const std::int64_t value = VSF::LIB::Stoll(text, 10);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("int32");
    return static_cast<std::int32_t>(value);
}

std::string_view integerIn(const std::string &text, std::string &made)
{
    if (isPlainInteger(text))
        return text;
    made = std::to_string(int32(text));
    return made;
}

std::string_view byteIn(const std::string &text, std::string &made)
{
    if (isPlainInteger(text) && text[0] != '-' &&
        (text.size() < 3 || (text.size() == 3 && text.compare(0, 3, "255", 3) <= 0)))
        return text;
    made = std::to_string(static_cast<unsigned>(int32(text) & 0xFF));
    return made;
}

std::string integer(const std::string &text)
{
    std::string made;
    return std::string(integerIn(text, made));
}

std::string byte(const std::string &text)
{
    std::string made;
    return std::string(byteIn(text, made));
}

// The texts of a layout's fields, each as the library writes it.
template <std::size_t N>
class FieldTexts {
public:
    void real(int field, const std::string &text) { views_[field] = realIn(text, made_[field]); }
    void integer(int field, const std::string &text) { views_[field] = integerIn(text, made_[field]); }
    void byte(int field, const std::string &text) { views_[field] = byteIn(text, made_[field]); }
    // A text written as it stands.
    void text(int field, std::string_view value) { views_[field] = value; }
    const std::string_view *views() const { return views_; }

private:
    std::string made_[N];
    std::string_view views_[N];
};

// A table of the library's own: its number, name, preset number or values,
// id, and a sensitivity where it has one.
void presetTable(Writer &w, std::string_view tag, const char *sens = nullptr)
{
    w.open(tag, "number=\"0\"");
    values(w, {{"name", ""}, {"presetTable", "-1"}, {"idNumber", "0"}});
    if (sens)
        w.value("sens", sens);
    w.close();
}

void valueTable(Writer &w, std::string_view tag, const std::string &table, const char *sens = nullptr)
{
    w.open(tag, "number=\"0\"");
    values(w, {{"name", ""}, {"table", table}, {"idNumber", "0"}});
    if (sens)
        w.value("sens", sens);
    w.close();
}

void sampleWave(Writer &w, const char *tag)
{
    w.open(tag, "number=\"0\"");
    values(w, {{"idNumber", "0"}, {"name", ""}, {"sampleSize", "1"}, {"timeResolution", "0"}, {"loopStart", "0"},
               {"loopEnd", "0"}, {"data", ""}});
    w.close();
}

// The fields of a universal voice's element, as universalElement writes
// them.
enum UniversalField {
    kUniversalNumber,
    kUKeyOnDelayTime,
    kULfoFrequency,
    kULfoDelayTime,
    kUPitchModulationDepth,
    kUFilterModulationDepth,
    kUAmplitudeModulationDepth,
    kUPitchHoldTime,
    kUPitchAttackTime,
    kUPitchDecay1Time,
    kUPitchDecay2Time,
    kUPitchReleaseTime,
    kUPitchAttackLevel,
    kUPitchDecay1Level,
    kUPitchDecay2Level,
    kUAmpAttackTime,
    kUAmpDecay1Time,
    kUAmpDecay2Time,
    kUAmpReleaseTime,
    kUAmpDecay1Level,
    kUAmpDecay2Level,
    kUCutoffFrequency,
    kUResonance,
    kUFilterHoldTime,
    kUFilterAttackTime,
    kUFilterDecay1Time,
    kUFilterDecay2Time,
    kUFilterReleaseTime,
    kUFilterAttackLevel,
    kUFilterDecay1Level,
    kUFilterDecay2Level,
    kUniversalFields
};

// A universal voice's element with the texts of its fields.
void universalLayout(Writer &w, const std::string_view *v)
{
    w.open("voiceElement", typed("VOICE_ELEMENT_UNIVERSAL") + " number=\"" + std::string(v[kUniversalNumber]) + "\"");
    values(w, {{"noteShift", "0"}, {"noteLimitHi", "G8"}, {"noteLimitLo", "C-2"}, {"velocityLimitHi", "127"},
               {"velocityLimitLo", "1"}});
    w.open("blockComposition");
    w.open("oscillatorBlock", typed("OSCILLATOR_BLOCK_UNIVERSAL"));
    values(w, {{"waveformFilePath", ""}, {"waveformNum", v[kUniversalNumber]}, {"releaseOnlyAEG", "ON"}});
    w.close();
    w.open("triggerBlock", typed("TRIGGER_BLOCK_UNIVERSAL"));
    values(w, {{"keyOnDelayTime", v[kUKeyOnDelayTime]}, {"keyOffSound", "OFF"}, {"legato", "OFF"},
               {"waveCycle", "OFF"}, {"waveRandom", "OFF"}, {"controller1On", "OFF"}, {"controller2On", "OFF"}});
    w.close();
    w.open("panBlock", typed("PAN_BLOCK_UNIVERSAL"));
    values(w, {{"pan", "0.000000"}, {"alternatePan", "0.000000"}, {"randomPan", "0"}, {"scalingPan", "0"}});
    w.close();
    w.open("lfoBlock", typed("LFO_BLOCK_UNIVERSAL"));
    values(w, {{"waveType", "TRI"}, {"frequency", v[kULfoFrequency]}, {"keyOnReset", "ON"},
               {"delayTime", v[kULfoDelayTime]}, {"fadeInTime", "0"},
               {"pitchModulationDepth", v[kUPitchModulationDepth]},
               {"filterModulationDepth", v[kUFilterModulationDepth]},
               {"amplitudeModulationDepth", v[kUAmplitudeModulationDepth]}});
    w.close();
    w.open("pitchBlock", typed("PITCH_BLOCK_UNIVERSAL"));
    values(w, {{"tuneFine", "0.000000"}, {"tuneCoarse", "0"}, {"tuneFineScalingSens", "0"}, {"egTimeVelSens", "0"},
               {"egTimeVelSensSegment", "0"}, {"egDepthVelSens", "0"}, {"egDepthVelCurve", "0"},
               {"pitchVelSens", "0"}, {"holdTime", v[kUPitchHoldTime]}, {"attackTime", v[kUPitchAttackTime]},
               {"decay1Time", v[kUPitchDecay1Time]}, {"decay2Time", v[kUPitchDecay2Time]},
               {"releaseTime", v[kUPitchReleaseTime]}, {"holdLevel", "0.000000"}, {"attackLevel", v[kUPitchAttackLevel]},
               {"decay1Level", v[kUPitchDecay1Level]}, {"decay2Level", v[kUPitchDecay2Level]},
               {"releaseLevel", "0.000000"}, {"egDepth", "100"}, {"pitchScalingSens", "100"},
               {"pitchScalingSensCenterNote", "C3"}, {"egTimeScalingSens", "0"},
               {"egTimeScalingSensCenterNote", "C3"}});
    w.close();
    w.open("amplitudeBlock", typed("AMPLITUDE_BLOCK_UNIVERSAL"));
    values(w, {{"level", "0.000000"}, {"egTimeVelSens", "0"}, {"egTimeVelSensSegment", "0"}, {"levelVelSens", "50"},
               {"levelVelSensOffset", "0"}, {"levelVelSensCurve", "3"}, {"attackTime", v[kUAmpAttackTime]},
               {"decay1Time", v[kUAmpDecay1Time]}, {"decay2Time", v[kUAmpDecay2Time]},
               {"releaseTime", v[kUAmpReleaseTime]}, {"halfDamperTime", "0.300000"},
               {"initialLevel", "-96.000000"}, {"attackLevel", "0.000000"}, {"decay1Level", v[kUAmpDecay1Level]},
               {"decay2Level", v[kUAmpDecay2Level]}, {"levelScalingSens", "0"},
               {"levelScalingSensCenterNote", "C3"}, {"egTimeScalingSens", "0"},
               {"egTimeScalingSensCenterNote", "C3"}, {"egTimeScalingSensRlsAdj", "0"}});
    valueTable(w, "levelScalingTable", flatTable());
    w.close();
    w.open("filterBlock", typed("FILTER_BLOCK_UNIVERSAL"));
    values(w, {{"filterType", "LPF"}, {"gain", "0.000000"}, {"cutoffFrequency", v[kUCutoffFrequency]},
               {"resonance", v[kUResonance]}, {"egTimeVelSens", "0"}, {"egTimeVelSensSegment", "0"},
               {"egDepthVelSens", "0"}, {"egDepthVelSensCurve", "0"}, {"cutoffVelSens", "0"},
               {"resonanceVelSens", "0"}, {"holdTime", v[kUFilterHoldTime]}, {"attackTime", v[kUFilterAttackTime]},
               {"decay1Time", v[kUFilterDecay1Time]}, {"decay2Time", v[kUFilterDecay2Time]},
               {"releaseTime", v[kUFilterReleaseTime]}, {"holdLevel", "0.000000"}, {"attackLevel", v[kUFilterAttackLevel]},
               {"decay1Level", v[kUFilterDecay1Level]}, {"decay2Level", v[kUFilterDecay2Level]},
               {"releaseLevel", "0.000000"}, {"egDepth", "100"}, {"cutoffScalingSens", "0"},
               {"cutoffScalingCenterKey", "C3"}, {"egTimeScalingSens", "0"}, {"egTimeScalingSensCenterKey", "C3"}});
    presetTable(w, "cutoffScalingTable");
    w.close();
    w.close();  // blockComposition
    values(w, {{"mute", "OFF"}, {"velocityXfade", "0"}, {"elementGroup", "0"}});
    w.close();
}

// `number` is the element's number as text.
void universalElement(Writer &w, const UniversalElement &e, std::string_view number)
{
    const UniversalEg &p = e.pitch;
    const UniversalEg &f = e.filter;
    FieldTexts<kUniversalFields> v;
    v.text(kUniversalNumber, number);
    v.integer(kUKeyOnDelayTime, e.keyOnDelayTime);
    v.real(kULfoFrequency, e.lfoFrequency);
    v.integer(kULfoDelayTime, e.lfoDelayTime);
    v.real(kUPitchModulationDepth, e.pitchModulationDepth);
    v.real(kUFilterModulationDepth, e.filterModulationDepth);
    v.real(kUAmplitudeModulationDepth, e.amplitudeModulationDepth);
    v.real(kUPitchHoldTime, p.holdTime);
    v.real(kUPitchAttackTime, p.attackTime);
    v.real(kUPitchDecay1Time, p.decay1Time);
    v.real(kUPitchDecay2Time, p.decay2Time);
    v.real(kUPitchReleaseTime, p.releaseTime);
    v.real(kUPitchAttackLevel, p.attackLevel);
    v.real(kUPitchDecay1Level, p.decay1Level);
    v.real(kUPitchDecay2Level, p.decay2Level);
    v.real(kUAmpAttackTime, e.ampAttackTime);
    v.real(kUAmpDecay1Time, e.ampDecay1Time);
    v.real(kUAmpDecay2Time, e.ampDecay2Time);
    v.real(kUAmpReleaseTime, e.ampReleaseTime);
    v.real(kUAmpDecay1Level, e.ampDecay1Level);
    v.real(kUAmpDecay2Level, e.ampDecay2Level);
    v.real(kUCutoffFrequency, e.cutoffFrequency);
    v.real(kUResonance, e.resonance);
    v.real(kUFilterHoldTime, f.holdTime);
    v.real(kUFilterAttackTime, f.attackTime);
    v.real(kUFilterDecay1Time, f.decay1Time);
    v.real(kUFilterDecay2Time, f.decay2Time);
    v.real(kUFilterReleaseTime, f.releaseTime);
    v.real(kUFilterAttackLevel, f.attackLevel);
    v.real(kUFilterDecay1Level, f.decay1Level);
    v.real(kUFilterDecay2Level, f.decay2Level);
    Skeleton::of(universalLayout, kUniversalFields, w.depth()).write(w, v.views());
}

// The fields of a kit's element, as drumElement writes them.
enum DrumField {
    kNumberText,
    kNote,
    kKeyOnDelayTime,
    kLfoFrequency,
    kLfoDelayTime,
    kPmDepth,
    kAmDepth,
    kFmDepth,
    kPitchHoldTime,
    kPitchRate1,
    kPitchRate2,
    kPitchRate3,
    kPitchReleaseRate,
    kPitchLevel1,
    kPitchLevel2,
    kPitchLevel3,
    kAttackRate,
    kDecay1Rate,
    kDecay2Rate,
    kReleaseRate,
    kDecay1Level,
    kDecay2Level,
    kDcfResonance,
    kDcfCutoff,
    kFilterHoldTime,
    kFilterRate1,
    kFilterRate2,
    kFilterRate3,
    kFilterReleaseRate,
    kFilterLevel1,
    kFilterLevel2,
    kFilterLevel3,
    kAlternateGroup,
    kReverbSend,
    kChorusSend,
    kDrumFields
};

// A kit element's oscillator, trigger and pan blocks with the texts of its fields.
void drumOscillatorLayout(Writer &w, const std::string_view *v)
{
    w.open("oscillatorBlock", typed("OSCILLATOR_BLOCK_DRUM_KIT"));
    values(w, {{"waveformFilePath", ""}, {"waveformNum", v[kNumberText]}, {"releaseOnlyAEG", "ON"}});
    w.close();
    w.open("triggerBlock", typed("TRIGGER_BLOCK_DRUM_KIT"));
    values(w, {{"keyOnDelayTime", v[kKeyOnDelayTime]}, {"waveCycle1", "OFF"}, {"waveCycle2", "OFF"},
               {"waveCycle3", "OFF"}, {"waveCycle4", "OFF"}});
    presetTable(w, "elementVolumeControlTable");
    values(w, {{"keyOffSound", "OFF"}, {"keyOffSoundKeyOffTime", "0"}});
    presetTable(w, "keyOffTimeToLevelTable", "100");
    w.close();
    w.open("panBlock", typed("PAN_BLOCK_DRUM_KIT"));
    w.value("pan", "0.000000");
    w.close();
}

// A kit element's LFO block with the texts of its fields.
void drumLfoLayout(Writer &w, const std::string_view *v)
{
    w.open("lfoBlock", typed("LFO_BLOCK_DRUM_KIT"));
    values(w, {{"frequency", v[kLfoFrequency]}, {"keyOnSync", "ON"}, {"delayTime", v[kLfoDelayTime]},
               {"fadeInTime", "0"}, {"pmWaveType", "TRI"}, {"pmDepth", v[kPmDepth]}, {"pmInitialPhase", "0"},
               {"pmInvert", "OFF"}, {"pmEGEnable", "ON"}});
    sampleWave(w, "pmSampleWave");
    values(w, {{"amWaveType", "TRI"}, {"amDepth", v[kAmDepth]}, {"amInitialPhase", "0"}, {"amInvert", "OFF"},
               {"amEGEnable", "ON"}});
    sampleWave(w, "amSampleWave");
    values(w, {{"fmWaveType", "TRI"}, {"fmDepth", v[kFmDepth]}, {"fmInitialPhase", "0"}, {"fmInvert", "OFF"},
               {"fmEGEnable", "ON"}});
    sampleWave(w, "fmSampleWave");
    w.close();
}

// A kit element's pitch block with the texts of its fields.
void drumPitchLayout(Writer &w, const std::string_view *v)
{
    w.open("pitchBlock", typed("PITCH_BLOCK_DRUM_KIT"));
    values(w, {{"tuneFine", "0.000000"}, {"tuneCoarse", "0"}, {"EGRateScalingCenterNote", "C3"}, {"EGDepth", "100"},
               {"holdTime", v[kPitchHoldTime]}, {"peg1stRate", v[kPitchRate1]}, {"peg2ndRate", v[kPitchRate2]},
               {"peg3rdRate", v[kPitchRate3]}, {"pegReleaseRate", v[kPitchReleaseRate]},
               {"pegInitialLevel", "0.000000"}, {"peg1stLevel", v[kPitchLevel1]}, {"peg2ndLevel", v[kPitchLevel2]},
               {"peg3rdLevel", v[kPitchLevel3]}, {"pegReleaseLevel", "0.000000"}});
    presetTable(w, "velToLevelTable", "0");
    values(w, {{"rateScalingSens", "0"}, {"velToRateSens", "0"}});
    w.close();
}

// A kit element's amplitude block with the texts of its fields.
void drumAmplitudeLayout(Writer &w, const std::string_view *v)
{
    w.open("amplitudeBlock", typed("AMPLITUDE_BLOCK_DRUM_KIT"));
    values(w, {{"volume", "0.000000"}, {"initialHoldTime", "0"}, {"attackRate", v[kAttackRate]},
               {"decay1Rate", v[kDecay1Rate]}, {"decay2Rate", v[kDecay2Rate]}, {"decay3Rate", "0.000000"},
               {"releaseRate", v[kReleaseRate]}, {"initialLevel", "-96.000000"}, {"attackLevel", "0.000000"},
               {"decay1Level", v[kDecay1Level]}, {"decay2Level", v[kDecay2Level]}});
    valueTable(w, "touchCurveTable", kTouchCurve, "100");
    for (const char *table : {"levelScalingTable", "rateScalingTable", "velToAttackRateTable", "velToDecay1RateTable",
                              "velToOtherRateTable"})
        presetTable(w, table, "0");
    w.close();
}

// A kit element's filter block with the texts of its fields.
void drumFilterLayout(Writer &w, const std::string_view *v)
{
    w.open("filterBlock", typed("FILTER_BLOCK_DRUM_KIT"));
    values(w, {{"dcfFilterType", "LPF"}, {"dcfResonance", v[kDcfResonance]}, {"dcfCutoff", v[kDcfCutoff]},
               {"EGDepth", "100"}, {"cegHoldTime", v[kFilterHoldTime]}, {"ceg1stRate", v[kFilterRate1]},
               {"ceg2ndRate", v[kFilterRate2]}, {"ceg3rdRate", v[kFilterRate3]}, {"cegReleaseRate", v[kFilterReleaseRate]},
               {"cegInitialLevel", "0.000000"}, {"ceg1stLevel", v[kFilterLevel1]}, {"ceg2ndLevel", v[kFilterLevel2]},
               {"ceg3rdLevel", v[kFilterLevel3]}, {"cegReleaseLevel", "0.000000"}});
    for (const char *table : {"velToLevelTable", "velToHoldTimeTable", "velTo1stRateTable", "velToOtherRateTable"})
        presetTable(w, table, "0");
    values(w, {{"dcfConnectionParallel", "OFF"}, {"dcfCutoffModulationEnable", "ON"}, {"dcfCegEnable", "ON"},
               {"dcfGain", "0.000000"}, {"dcfInputLevel", "0.000000"}, {"dcfOutputLevel", "0.000000"}});
    presetTable(w, "dcfCutoffScalingTable", "0");
    valueTable(w, "dcfVelToCutoffTable", rampTable(), "0");
    presetTable(w, "dcfSoftPedalVelToCutoffTable", "0");
    valueTable(w, "dcfVelToResonanceTable", rampTable(), "0");
    values(w, {{"dcf2FilterType", "HPF_QX(KZ2)"}, {"dcf2Resonance", "0.000000"}, {"dcf2Cutoff", "27.000000"},
               {"dcf2CutoffModulationEnable", "ON"}, {"dcf2CegEnable", "ON"}, {"dcf2Gain", "0.000000"},
               {"dcf2InputLevel", "0.000000"}, {"dcf2OutputLevel", "-77.250000"}});
    presetTable(w, "dcf2VelToCutoffTable", "0");
    presetTable(w, "dcf2VelToResonanceTable", "0");
    w.close();
}

// A kit element's drum setup with the texts of its fields.
void drumSetupLayout(Writer &w, const std::string_view *v)
{
    w.open("drumSetup");
    values(w, {{"pitchCoarse", "64"}, {"pitchFine", "64"}, {"level", "127"}, {"alternateGroup", v[kAlternateGroup]},
               {"pan", "64"}, {"reverbSend", v[kReverbSend]}, {"chorusSend", v[kChorusSend]},
               {"keyAssign", "1"}, {"rcvNoteOff", "1"}, {"rcvNoteOn", "1"}, {"filterCutoffFrequency", "64"},
               {"filterResonance", "64"}, {"egAttack", "64"}, {"egDecay1", "64"}, {"egDecay2", "64"},
               {"velocitySensPitch", "64"}, {"velocitySensCutoff", "64"}});
    w.close();
}

// A kit's element with the texts of its fields.
void drumLayout(Writer &w, const std::string_view *v)
{
    w.open("voiceElement", typed("VOICE_ELEMENT_DRUM_KIT") + " number=\"" + std::string(v[kNumberText]) + "\"");
    values(w, {{"name", ""}, {"volume", "0.000000"}, {"pan", "0.000000"}, {"noteLimitHi", v[kNote]},
               {"noteLimitLo", v[kNote]}, {"velocityLimitHi", "127"}, {"velocityLimitLo", "1"},
               {"oscillatorBankEnable", "OFF"}, {"triggerBankEnable", "OFF"}, {"panBankEnable", "OFF"},
               {"lfoBankEnable", "OFF"}, {"pitchBankEnable", "OFF"}, {"amplitudeBankEnable", "OFF"},
               {"filterBankEnable", "OFF"}, {"eqBankEnable", "OFF"}});
    w.open("blockComposition");
    drumOscillatorLayout(w, v);
    drumLfoLayout(w, v);
    drumPitchLayout(w, v);
    drumAmplitudeLayout(w, v);
    drumFilterLayout(w, v);
    w.close();  // blockComposition
    values(w, {{"primaryElement", "OFF"}, {"waveCycleMode", "0"}});
    drumSetupLayout(w, v);
    w.close();
}

// `number` is the element's number as text.
void drumElement(Writer &w, const DrumElement &e, std::string_view number)
{
    const DrumEg &p = e.pitch;
    const DrumEg &f = e.filter;
    FieldTexts<kDrumFields> v;
    v.text(kNumberText, number);
    v.text(kNote, e.note);
    v.integer(kKeyOnDelayTime, e.keyOnDelayTime);
    v.real(kLfoFrequency, e.lfoFrequency);
    v.integer(kLfoDelayTime, e.lfoDelayTime);
    v.real(kPmDepth, e.pmDepth);
    v.real(kAmDepth, e.amDepth);
    v.real(kFmDepth, e.fmDepth);
    v.integer(kPitchHoldTime, p.holdTime);
    v.real(kPitchRate1, p.rate1);
    v.real(kPitchRate2, p.rate2);
    v.real(kPitchRate3, p.rate3);
    v.real(kPitchReleaseRate, p.releaseRate);
    v.real(kPitchLevel1, p.level1);
    v.real(kPitchLevel2, p.level2);
    v.real(kPitchLevel3, p.level3);
    v.real(kAttackRate, e.attackRate);
    v.real(kDecay1Rate, e.decay1Rate);
    v.real(kDecay2Rate, e.decay2Rate);
    v.real(kReleaseRate, e.releaseRate);
    v.real(kDecay1Level, e.decay1Level);
    v.real(kDecay2Level, e.decay2Level);
    v.real(kDcfResonance, e.dcfResonance);
    v.real(kDcfCutoff, e.dcfCutoff);
    v.integer(kFilterHoldTime, f.holdTime);
    v.real(kFilterRate1, f.rate1);
    v.real(kFilterRate2, f.rate2);
    v.real(kFilterRate3, f.rate3);
    v.real(kFilterReleaseRate, f.releaseRate);
    v.real(kFilterLevel1, f.level1);
    v.real(kFilterLevel2, f.level2);
    v.real(kFilterLevel3, f.level3);
    v.byte(kAlternateGroup, e.alternateGroup);
    v.byte(kReverbSend, e.reverbSend);
    v.byte(kChorusSend, e.chorusSend);
    Skeleton::of(drumLayout, kDrumFields, w.depth()).write(w, v.views());
}

void numberedDrumElement(Writer &w, const DrumElement &e) { drumElement(w, e, std::to_string(e.number)); }

// Every text of an element, its number aside.
auto textsOf(const UniversalEg &g)
{
    return std::tie(g.holdTime, g.attackTime, g.decay1Time, g.decay2Time, g.releaseTime, g.attackLevel,
                    g.decay1Level, g.decay2Level);
}

auto textsOf(const UniversalElement &e)
{
    return std::tie(e.keyOnDelayTime, e.lfoFrequency, e.lfoDelayTime, e.pitchModulationDepth,
                    e.filterModulationDepth, e.amplitudeModulationDepth, e.ampAttackTime, e.ampDecay1Time,
                    e.ampDecay2Time, e.ampReleaseTime, e.ampDecay1Level, e.ampDecay2Level, e.cutoffFrequency,
                    e.resonance);
}

bool holdsDefaults(const UniversalElement &e)
{
    static const UniversalElement defaults;
    return textsOf(e) == textsOf(defaults) && textsOf(e.pitch) == textsOf(defaults.pitch) &&
           textsOf(e.filter) == textsOf(defaults.filter);
}

// An element of the default texts (one a voice does not use: most of a
// voice's eight) is written from a text laid out once per number and depth
// and thread.
void numberedUniversalElement(Writer &w, const UniversalElement &e)
{
    if (!holdsDefaults(e)) {
        universalElement(w, e, std::to_string(e.number));
        return;
    }
    thread_local LaidOnce made;
    made.write(w, e.number, [&e](Writer &laid) { universalElement(laid, e, std::to_string(e.number)); });
}

void openCommon(Writer &w, bool drum)
{
    w.open("voiceCommon", typed(drum ? "VOICE_COMMON_DRUM_KIT" : "VOICE_COMMON_UNIVERSAL"));
    w.value("volume", "0.000000");
    presetTable(w, "velocityConvertTable");
    w.value("chipCompatibility", "NO_RESTRICTION");
}

// The voice's name as the library writes what it reads: the converter's
// escaped text read back (trimmed) and written with the library's own
// escapes, which leave an apostrophe as it is. A name this cannot show
// exactly (blanks at its ends, a control character, a byte beyond ASCII)
// throws.
std::string voiceName(const std::string &name)
{
    if (!showsName(name))
        throw std::invalid_argument("voice name");
    std::string out;
    for (char c : name) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

bool showsName(const std::string &name)
{
    if (!name.empty() && (name.front() == ' ' || name.back() == ' '))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F;
    });
}

void openVoice(Writer &w, bool drum)
{
    w.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    w.open("uvf:voiceData", std::string("xmlns:xsi=\"") + VSF::VOICEDATA::XSI_NAMESPACE + "\" xmlns:uvf=\"" +
                                VSF::VOICEDATA::UVF_NAMESPACE + "\" version=\"1.10\"");
    w.value("voiceType", drum ? "DRUM_KIT" : "UNIVERSAL");
}

void voiceCommon(Writer &w, const std::vector<UniversalElement> &elements)
{
    commonOf(w, elements, openCommon, numberedUniversalElement);
}

void voiceCommon(Writer &w, const std::vector<DrumElement> &elements)
{
    commonOf(w, elements, openCommon, numberedDrumElement);
}

void information(Writer &w, const Information &info)
{
    w.open("information");
    values(w, {{"modelName", ""}, {"voiceID", "0"}, {"voiceName", voiceName(info.voiceName)},
               {"voiceMsb", byte(info.voiceMsb)}, {"voiceLsb", byte(info.voiceLsb)},
               {"voicePcNum", byte(info.voicePcNum)}, {"status", ""}, {"midiFormat", ""}, {"voiceCategory", ""},
               {"creator", ""}, {"createdDate", ""}, {"lastEditor", ""}, {"lastEditedDate", ""}});
    w.open("voiceInformationText");
    values(w, {{"en", ""}, {"fr", ""}, {"es", ""}, {"it", ""}, {"de", ""}, {"jp", ""}});
    w.close();
    values(w, {{"icon", info.icon}, {"voiceDemo", ""}, {"voicePrefixID", integer(info.voicePrefixID)},
               {"displayOrder", "0"}, {"createdOnKt", "ON"}, {"originalFormat", info.originalFormat}});
    w.close();
}

// The voice set's values of a drum kit or a universal voice, at `depth`.
void voiceSetValues(Writer &w, bool drum)
{
    values(w, {{"volume", "100"}, {"touchSensDepth", "64"}, {"touchSensOffset", "64"},
               {"partOctaveLeft", drum ? "0" : "1"}, {"partOctaveRight", drum ? "-1" : "0"}, {"monoPoly", "1"},
               {"monoLegato", "0"}, {"portamentoSw", "OFF"}, {"portamentoTime", "0"}, {"portamentoTimeMode", "0"},
               {"velocityToPortamentoTimeSens", "64"}, {"velocityToPortamentoTimeReferenceVelocity", "64"},
               {"portamentoVelocityOverride", "0"}, {"portamentoMinimumTimeLimiter", "0"},
               {"portamentoTrillThreshold", "0"}, {"portamentoTrillTime", "0"}, {"inputVelocityLimiterLo", "1"},
               {"inputVelocityLimiterHi", "127"}, {"mwLpfControl", "64"}, {"mwAmpControl", "64"},
               {"mwPmodDepth", "10"}, {"mwFmodDepth", "0"}, {"mwAmodDepth", "0"}, {"catLpfControl", "64"},
               {"catAmpControl", "64"}, {"catPmodDepth", "0"}, {"catFmodDepth", "0"}, {"catAmodDepth", "0"},
               {"ac1LpfControl", "64"}, {"ac1AmpControl", "64"}, {"ac1PmodDepth", "0"}, {"ac1FmodDepth", "0"},
               {"ac1AmodDepth", "0"}, {"panelSustain", "100"}, {"eqLowFreq", "12"}, {"eqLowGain", "64"},
               {"eqHiFreq", "54"}, {"eqHiGain", "64"}, {"brightness", "64"}, {"resonance", "64"},
               {"egAttack", "64"}, {"egDecay", "64"}, {"egRelease", "64"}, {"vibratoDepth", "64"},
               {"vibratoSpeed", "64"}, {"vibratoDelay", "64"}, {"harmonyMsb", "0"}, {"harmonyLsb", "0"},
               {"harmonyType", "0"}, {"harmonyVolume", "100"}, {"harmonyAssignPart", "0"},
               {"harmonyChordNote", "0"}, {"harmonyTouchLimit", "0"}});
}

void voiceSetSection(Writer &w, bool drum)
{
    w.open("voiceSet");
    // The same for every voice of its kind.
    thread_local LaidOnce made;
    made.write(w, drum ? 1 : 0, [drum](Writer &laid) { voiceSetValues(laid, drum); });
    w.close();
}

void effectSet(Writer &w, const EffectSet &effects)
{
    w.open("effectSet");
    values(w, {{"reverbSend", byte(effects.reverbSend)}, {"chorusSend", byte(effects.chorusSend)},
               {"dspOnOff", "OFF"}, {"dspCategory", "0"}, {"dspType", "0"}, {"dspDepth", "1"},
               {"dspVariationOnOff", "OFF"}, {"dspVariationParameter", "0"}, {"dspDryLevel", "0"}, {"dspMsb", "0"},
               {"dspLsb", "0"}, {"specList", ""}});
    // The insertion effect, the same for every voice.
    thread_local LaidOnce insertion;
    insertion.write(w, 0, [](Writer &laid) { insertionEffect(laid, "0.000000"); });
    w.close();
}

void openWaveform(Writer &w, int number, bool stereo) { VoiceText::openWaveform(w, number, stereo); }

void emptyWaveform(Writer &w, int number)
{
    // Most of a voice's waveforms, each the same but for its number.
    thread_local LaidOnce made;
    made.write(w, number, [number](Writer &laid) { VoiceText::emptyWaveform(laid, number); });
}

// A keybank's values, in the order keybankLayout writes them.
enum KeybankField {
    kNoteLimitHi,
    kNoteLimitLo,
    kVelocityLimitHi,
    kVelocityLimitLo,
    kVolume,
    kPan,
    kCenterNote,
    kTuneCoarse,
    kTuneFine,
    kSamplingFrequency,
    kFixedPitch,
    kOneShot,
    kKeybankFields
};

void keybankLayout(Writer &w, const std::string_view *v)
{
    values(w, {{"noteLimitHi", v[kNoteLimitHi]}, {"noteLimitLo", v[kNoteLimitLo]},
               {"velocityLimitHi", v[kVelocityLimitHi]}, {"velocityLimitLo", v[kVelocityLimitLo]},
               {"volume", v[kVolume]}, {"pan", v[kPan]}, {"centerNote", v[kCenterNote]},
               {"tuneCoarse", v[kTuneCoarse]}, {"tuneFine", v[kTuneFine]}, {"tuneLoop", "0"},
               {"samplingFrequency", v[kSamplingFrequency]}, {"fixedPitch", v[kFixedPitch]},
               {"oneShot", v[kOneShot]}, {"useNANDFlash", "NOT_USE"}});
}

void openKeybank(Writer &w, const Keybank &k)
{
    w.open("keybank", attribute("number", std::to_string(k.number)));
    FieldTexts<kKeybankFields> v;
    v.text(kNoteLimitHi, k.noteLimitHi);
    v.text(kNoteLimitLo, k.noteLimitLo);
    v.byte(kVelocityLimitHi, k.velocityLimitHi);
    v.byte(kVelocityLimitLo, k.velocityLimitLo);
    v.real(kVolume, k.volume);
    v.real(kPan, k.pan);
    v.text(kCenterNote, k.centerNote);
    v.integer(kTuneCoarse, k.tuneCoarse);
    v.real(kTuneFine, k.tuneFine);
    v.real(kSamplingFrequency, k.samplingFrequency);
    v.text(kFixedPitch, k.fixedPitch);
    v.text(kOneShot, k.oneShot);
    Skeleton::of(keybankLayout, kKeybankFields, w.depth()).write(w, v.views());
}

void sampleHeadLayout(Writer &w, const std::string_view *v)
{
    values(w, {{"waveFilePath", v[0]}, {"waveType", "LINEAR16"}, {"waveStartAddress", "00"}});
}

void openSample(Writer &w, const Sample &s)
{
    w.open("sample", attribute("position", s.position));
    const std::string_view v[] = {s.waveFile};
    Skeleton::of(sampleHeadLayout, 1, w.depth()).write(w, v);
}

void sampleTailLayout(Writer &w, const std::string_view *v)
{
    values(w, {{"sampleSize", v[0]}, {"startPoint", "0"}, {"loopStartPoint", v[1]}, {"loopEndPoint", v[2]},
               {"wavePlacement", "ABSOLUTE_ADDRESS"}, {"chipType", "NO_RESTRICTION"}, {"waveStartFrame", "0"},
               {"startFrame", "0"}, {"loopStartFrame", "0"}, {"loopEndFrame", "0"}, {"lpcCoef", "00"},
               {"pitchUpLimit", "0"}, {"beginLoopIndex", "00"}, {"beginLoopAddress", "00"}, {"z1", "00"},
               {"z2", "00"}, {"z3", "00"}, {"coef1", "00"}, {"coef2", "00"}, {"coef3", "00"},
               {"loopStartData", "00"}});
}

void closeSample(Writer &w, const Sample &s)
{
    FieldTexts<3> v;
    v.integer(0, s.sampleSize);
    v.integer(1, s.loopStartPoint);
    v.integer(2, s.loopEndPoint);
    Skeleton::of(sampleTailLayout, 3, w.depth()).write(w, v.views());
    w.close();
}

}  // namespace Library

}  // namespace VoiceText
}  // namespace Importers
