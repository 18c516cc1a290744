#pragma once
// Voice files written as text, one element per line, for the converter
// program: the root line, the universal and drum-kit elements of the voice
// common, and the information, voice set and effect set sections. The
// templates hold the element structure and the values every converted voice
// shares; what a converter computes (or fixes in a form of its own) is
// handed in as text, so that every importer writes through these templates.
// Numbers are written in the C locale, whatever the process's locale.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Importers {
namespace VoiceText {

// Decimal integer; real number with six decimals ("%f").
std::string integer(long long value);
std::string real(double value);
// Text with the five XML predefined entities escaped.
std::string escaped(const std::string &text);

// Lines indented by one blank per nesting level below the root. Each line
// is appended in place: a drum kit's voice has some ten thousand of them.
class Writer {
public:
    explicit Writer(std::string &out) : out_(out) {}
    // A writer that stands `depth` levels inside elements opened by
    // another writer (its close() never reaches them).
    Writer(std::string &out, int depth) : out_(out), stack_(static_cast<std::size_t>(depth)) {}
    void line(std::string_view text);
    // Lines already indented for the depth the writer stands at.
    void lines(std::string_view text) { out_ += text; }
    void open(std::string_view tag, std::string_view attributes = {});
    void close();
    void value(std::string_view tag, std::string_view text);
    // `tag` holding one `presetTable` -1 (and `sens` when given).
    void presetTable(std::string_view tag, const char *sens = nullptr);
    int depth() const { return int(stack_.size()); }

private:
    // The indented start tag's opening, without its '>'; an end tag and
    // its line's end.
    void begin(std::string_view tag);
    void end(std::string_view tag);

    std::string &out_;
    std::vector<std::string> stack_;
};

// An envelope of the universal pitch and filter blocks.
struct UniversalEg {
    std::string holdTime = "0.000000", attackTime = "0.800000", decay1Time = "0.800000", decay2Time = "0.800000",
                releaseTime = "0.800000";
    std::string attackLevel = "0", decay1Level = "0", decay2Level = "0";
};

struct UniversalElement {
    int number = 0;
    std::string keyOnDelayTime = "0";
    std::string lfoFrequency = "5.000000", lfoDelayTime = "0", pitchModulationDepth = "0",
                filterModulationDepth = "0", amplitudeModulationDepth = "0";
    UniversalEg pitch, filter;
    std::string ampAttackTime = "0.000000", ampDecay1Time = "0.800000", ampDecay2Time = "0.800000",
                ampReleaseTime = "0.500000", ampDecay1Level = "0.000000", ampDecay2Level = "0.000000";
    std::string cutoffFrequency = "14000", resonance = "0.000000";
};

// The rates and levels of a drum-kit pitch or filter envelope.
struct DrumEg {
    std::string holdTime = "0.000000", rate1 = "0.200000", rate2 = "0.200000", rate3 = "0.200000",
                releaseRate = "0.200000";
    std::string level1 = "0", level2 = "0", level3 = "0";
};

struct DrumElement {
    int number = 0;
    std::string note;  // note name of the element's key
    std::string keyOnDelayTime = "0";
    std::string lfoFrequency = "5.000000", lfoDelayTime = "0", pmDepth = "0", amDepth = "0", fmDepth = "0";
    DrumEg pitch, filter;
    std::string attackRate = "1.000000", decay1Rate = "0.220000", decay2Rate = "0.360000",
                releaseRate = "0.900000", decay1Level = "-1.260000", decay2Level = "-96.000000";
    std::string dcfResonance = "0.000000", dcfCutoff = "7019";
    std::string alternateGroup = "0", reverbSend = "0", chorusSend = "0";
};

struct Information {
    std::string voiceName;  // written escaped
    std::string voiceMsb, voiceLsb, voicePcNum;
    std::string originalFormat;
    std::string icon;
    std::string voicePrefixID;
};

// The voice set's elements in order; the defaults of a normal or drum voice.
using Values = std::vector<std::pair<std::string, std::string>>;
Values voiceSet(bool drum);

struct EffectSet {
    std::string reverbSend = "127", chorusSend = "127";
};

// The root line (version 1.3) and the voice type.
void openVoice(Writer &w, bool drum);
// The voice common with its elements (8 universal or 79 drum-kit).
void voiceCommon(Writer &w, const std::vector<UniversalElement> &elements);
void voiceCommon(Writer &w, const std::vector<DrumElement> &elements);
void information(Writer &w, const Information &info);
void voiceSetSection(Writer &w, const Values &values);
void effectSet(Writer &w, const EffectSet &effects);
void closeVoice(Writer &w);

// A waveform's keybank and its samples: every value a converter computes,
// as text.
struct Keybank {
    int number = 0;
    std::string noteLimitHi, noteLimitLo, velocityLimitHi, velocityLimitLo;
    std::string volume, pan, centerNote, tuneCoarse, tuneFine, samplingFrequency, fixedPitch, oneShot;
};

struct Sample {
    const char *position = "MONO";
    std::string_view waveFile;  // the caller's text, which outlives the sample's writing
    std::string sampleSize, loopStartPoint, loopEndPoint;
};

// A waveform's head (its keybanks follow, then close()), and a waveform
// without keybanks (closed).
void openWaveform(Writer &w, int number, bool stereo);
void emptyWaveform(Writer &w, int number);
// A keybank's values (its samples follow, then close()); a sample's head
// (the wave file named, up to its start address) and the rest of it, closed.
void openKeybank(Writer &w, const Keybank &k);
void openSample(Writer &w, const Sample &s);
void closeSample(Writer &w, const Sample &s);

// The same voice in the layout the library stores and writes itself (its
// newest version): the XML declaration, the root, the voice type, the
// voice common, the information, voice set and effect set, and the
// waveforms last. Each value is written as the library writes the field it
// reads the template's text into (a real number with six decimals, an
// integer, a byte...), so that the text is byte for byte what the library
// makes of the converter's own layout. A value the library would not read
// as it stands throws std::invalid_argument or std::out_of_range; the
// converter then writes that voice in its own layout.
namespace Library {

// Whether a voice name reads back from the converter's layout as this
// layout shows it (no blanks at its ends, printable ASCII only).
bool showsName(const std::string &name);
void openVoice(Writer &w, bool drum);
// The elements are laid out from a text made once per depth and thread,
// their values put in.
void voiceCommon(Writer &w, const std::vector<UniversalElement> &elements);
void voiceCommon(Writer &w, const std::vector<DrumElement> &elements);
void information(Writer &w, const Information &info);
void voiceSetSection(Writer &w, bool drum);
void effectSet(Writer &w, const EffectSet &effects);
void openWaveform(Writer &w, int number, bool stereo);
void emptyWaveform(Writer &w, int number);
void openKeybank(Writer &w, const Keybank &k);
void openSample(Writer &w, const Sample &s);
void closeSample(Writer &w, const Sample &s);
// The element that names a sample's wave file, as a line begins with it.
extern const char kWaveFileTag[];

}  // namespace Library

}  // namespace VoiceText
}  // namespace Importers
