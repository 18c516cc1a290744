#include "VsfFacade.h"

#include "foundation/utility/detail/LexicalCast.h"
#include "VsfStreams.h"
#include "foundation/store/ruleset/Date.h"
#include "vsf/voice-base/vsf_factory.h"

#include <QCoreApplication>

namespace Application {
namespace VsfFacade {

namespace {

// Voice files before this version kept no portamento switch of their own.
const VSF::UVF_VERSION has_portamentoSw{1, 8};

bool isBefore(const VSF::UVF_VERSION &a, const VSF::UVF_VERSION &b)
{
    return a.major != b.major ? a.major < b.major : a.minor < b.minor;
}

bool isUndefined(const VSF::UVF_VERSION &v)
{
    const VSF::UVF_VERSION &u = VSF::UVF_VERSION::UndefinedVersion();
    return v.major == u.major && v.minor == u.minor;
}

void adjust_voiceSet_portamentoSw(VSF::VOICEDATA &voice)
{
    if (!voice.HasVoiceSet())
        return;
    VSF::UVF_VOICE_SET &set = voice.VoiceSet();
    set.portamentoSw = set.monoPoly == 0 ? 1 : 0;
}

std::string now()
{
    std::string text;
    Database::Ruleset::Date::now(&text);
    return text;
}

void stamp(VSF::VOICEDATA &voice, const VoiceNumber &number)
{
    VSF::UVF_INFORMATION &info = voice.Information();
    info.voiceMsb = number.msb;
    info.voiceLsb = number.lsb;
    info.voicePcNum = number.program;
    info.creator = myname();
    info.createdDate = now();
    info.createdOnKt = 1;
    info.voiceID = 0;
    info.voicePrefixID = 0;
    info.displayOrder = 0;
}

// Restores a stream's read position and state, whatever leaves the scope.
class PositionGuard {
public:
    explicit PositionGuard(std::istream &in) : in_(in), state_(in.rdstate())
    {
        in_.clear();
        position_ = in_.tellg();
    }
    ~PositionGuard()
    {
        in_.clear();
        if (position_ != std::streampos(-1))
            in_.seekg(position_);
        in_.setstate(state_);
    }
    PositionGuard(const PositionGuard &) = delete;
    PositionGuard &operator=(const PositionGuard &) = delete;

private:
    std::istream &in_;
    std::ios_base::iostate state_;
    std::streampos position_;
};

}  // namespace

std::string myname()
{
    const QString text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                         QCoreApplication::applicationVersion();
    return Utility::Detail::LexicalCast::lexical_cast<std::string>(text, Utility::Detail::LexicalCast::TagThrow());
}

VSF::UVF_VERSION uvfVersion(std::istream &in, VSF::IOSTREAM_FACTORY &waves)
{
    PositionGuard guard(in);
    in.seekg(0);
    if (!in)
        return VSF::UVF_VERSION::UndefinedVersion();
    VSF::XML_STREAM_READER *reader = waves.CreateXMLStreamReader(in);
    if (!reader)
        return VSF::UVF_VERSION::UndefinedVersion();
    struct Release {
        VSF::IOSTREAM_FACTORY &waves;
        VSF::XML_STREAM_READER *reader;
        ~Release() { waves.DestroyXMLStreamReader(reader); }
    } release{waves, reader};
    while (!reader->AtEnd()) {
        if (reader->IsStartElement() && reader->Name() == "voiceData")
            return VSF::LIB::ConvertStringToUvfVersion(reader->AttributeValue("version"));
        if (!reader->ReadNextStartElement() && reader->TokenType() == VSF::XML_STREAM_READER::INVALID)
            break;
    }
    return VSF::UVF_VERSION::UndefinedVersion();
}

std::unique_ptr<VSF::VOICEDATA> createVoiceData(std::istream &in, VSF::IOSTREAM_FACTORY &waves,
                                                const std::string &ownership)
{
    std::unique_ptr<VSF::VOICEDATA> voice = VSF::FACTORY::CreateVoiceData(in, waves, ownership);
    if (!voice)
        return nullptr;
    const VSF::UVF_VERSION version = uvfVersion(in, waves);
    if (!isUndefined(version) && isBefore(version, has_portamentoSw))
        adjust_voiceSet_portamentoSw(*voice);
    return voice;
}

namespace Uneditable {

VSF::IOSTREAM_FACTORY &nowaves()
{
    static VsfParts::StreamFactory::Empty _nowaves;
    return _nowaves;
}

std::unique_ptr<VSF::VOICEDATA> create(VSF::UVF_VOICE_TYPE type, const VoiceNumber &number, int elementCount)
{
    std::unique_ptr<VSF::VOICEDATA> voice;
    if (type == VSF::VOICE_TYPE_UNIVERSAL)
        voice = VSF::FACTORY::CreateUniversalVoiceData(nowaves(), "no ZOV, no life");
    else if (type == VSF::VOICE_TYPE_DRUM_KIT)
        voice = VSF::FACTORY::CreateDrumKitVoiceData(elementCount, nowaves(), "no ZOV, no life");
    if (voice)
        stamp(*voice, number);
    return voice;
}

std::unique_ptr<VSF::VOICEDATA> createFromPreset(std::istream &in, const VoiceNumber &number)
{
    std::unique_ptr<VSF::VOICEDATA> voice = createVoiceData(in, nowaves(), "no ZOV, no life.");
    if (voice)
        stamp(*voice, number);
    return voice;
}

std::unique_ptr<VSF::VOICEDATA> open(std::istream &in)
{
    return createVoiceData(in, nowaves(), "no ZOV, no life.");
}

}  // namespace Uneditable

namespace Anonymous {

std::unique_ptr<VSF::VOICEDATA> create(VSF::IOSTREAM_FACTORY &waves)
{
    std::unique_ptr<VSF::VOICEDATA> voice = VSF::FACTORY::CreateUniversalVoiceData(waves, std::string());
    if (!voice)
        return nullptr;
    VSF::UVF_INFORMATION &info = voice->Information();
    info.voiceMsb = 125;
    info.voiceLsb = 64;
    info.voicePcNum = 2;
    return voice;
}

Bank createBank(VSF::VOICEDATA &voice)
{
    for (const auto &entry : voice.Waveforms()) {
        try {
            return Bank{entry.first, voice.CreateKeybank(entry.first), true};
        } catch (...) {
            // That waveform is full: try the next.
        }
    }
    try {
        const std::uint32_t waveform = voice.CreateWaveform();
        return Bank{waveform, voice.CreateKeybank(waveform), true};
    } catch (...) {
        return Bank{};
    }
}

}  // namespace Anonymous

VSF::UVF_INFORMATION &signature(VSF::UVF_INFORMATION &information)
{
    information.lastEditor = myname();
    information.lastEditedDate = now();
    information.createdOnKt = 1;
    return information;
}

VSF::VOICEDATA &loadInsertion(VSF::VOICEDATA &voice)
{
    if (voice.HasInsertionEffect())
        voice.EffectSet().insertionEffectCopy = voice.InsertionEffect();
    return voice;
}

VSF::VOICEDATA &saveInsertion(VSF::VOICEDATA &voice)
{
    if (voice.HasEffectSet())
        voice.InsertionEffect() = voice.EffectSet().insertionEffectCopy;
    return voice;
}

namespace Bare {

const std::int8_t tTchCrvA[128] = {
    -128, -112, -87, -75, -71, -64, -59, -57, -53, -51, -48, -47, -44, -43, -41, -40,  //
    -38,  -37,  -35, -34, -33, -32, -31, -31, -29, -29, -28, -27, -26, -26, -25, -24,  //
    -24,  -23,  -23, -22, -21, -21, -20, -20, -19, -19, -18, -18, -17, -17, -17, -16,  //
    -16,  -16,  -15, -15, -14, -14, -14, -13, -13, -13, -13, -12, -12, -12, -11, -11,  //
    -11,  -10,  -10, -10, -10, -9,  -9,  -9,  -9,  -8,  -8,  -8,  -8,  -7,  -7,  -7,   //
    -7,   -7,   -6,  -6,  -6,  -6,  -6,  -6,  -6,  -5,  -5,  -5,  -5,  -5,  -4,  -4,   //
    -4,   -4,   -4,  -4,  -4,  -3,  -3,  -3,  -3,  -3,  -3,  -3,  -2,  -2,  -2,  -2,   //
    -2,   -2,   -2,  -2,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  0,   0,   0,   0,
};

void init(VSF::UVF_INFORMATION &record)
{
    record.createdOnKt = 1;
}

void init(VSF::UVF_VOICE_SET &record)
{
    record.velocityToPortamentoTimeReferenceVelocity = 1;
    record.portamentoMinimumTimeLimiter = 1;
    record.mwPmodDepth = 10;
    record.catAmpControl = 74;
    record.panelSustain = 100;
    record.eqLowFreq = 12;
    record.eqLowGain = 64;
    record.eqHiFreq = 54;
    record.eqHiGain = 64;
    record.harmonyType = 0;
    record.harmonyVolume = 100;
    record.harmonyAssignPart = 0;
    record.harmonyChordNote = 0;
    record.harmonyTouchLimit = 0;
}

void init(VSF::UVF_VOICE_COMMON &) {}
void init(VSF::UVF_EFFECT_SET &) {}
void init(VSF::UVF_WAVEFORM &) {}
void init(VSF::UVF_KEYBANK &) {}
void init(VSF::UVF_SAMPLE &) {}

void init(VSF::UVF_VOICE_ELEMENT_UNIVERSAL &) {}
void init(VSF::UVF_TRIGGER_BLOCK_UNIVERSAL &) {}
void init(VSF::UVF_PAN_BLOCK_UNIVERSAL &) {}

void init(VSF::UVF_OSCILLATOR_BLOCK_UNIVERSAL &record)
{
    record.releaseOnlyAEG = 1;
}

void init(VSF::UVF_LFO_BLOCK_UNIVERSAL &record)
{
    record.waveType = VSF::LFO_WAVE_TRI;
    record.frequency = 5.0;
}

void init(VSF::UVF_PITCH_BLOCK_UNIVERSAL &record)
{
    record.holdTime = 0.0;
    record.attackTime = 0.8;
    record.decay1Time = 0.8;
    record.decay2Time = 0.8;
    record.releaseTime = 0.8;
    record.egDepth = 100;
}

void init(VSF::UVF_AMPLITUDE_BLOCK_UNIVERSAL &record)
{
    record.levelVelSens = 50;
    record.levelVelSensCurve = 3;
    record.attackTime = 0.0;
    record.decay1Time = 0.8;
    record.decay2Time = 0.8;
    record.releaseTime = 0.5;
    record.halfDamperTime = 0.3;
    record.initialLevel = -96.0;
    record.levelScalingTable.kind = VSF::UVF_TABLE::KIND_DATA;
    for (int i = 0; i < VSF::UVF_TABLE::DATA_SIZE; ++i)
        record.levelScalingTable.SetData(i, 127);
}

void init(VSF::UVF_FILTER_BLOCK_UNIVERSAL &record)
{
    record.filterType = static_cast<VSF::UVF_FILTER_TYPE>(1);  // "LPF"
    record.resonance = 0.0;
    record.holdTime = 0.0;
    record.attackTime = 0.8;
    record.decay1Time = 0.8;
    record.decay2Time = 0.8;
    record.releaseTime = 0.8;
    record.egDepth = 100;
}

void init(VSF::UVF_VOICE_ELEMENT_EKB_LEGACY &record)
{
    record.triggerBankEnable = 0;
}

void init(VSF::UVF_VOICE_ELEMENT &record)
{
    if (auto *legacy = dynamic_cast<VSF::UVF_VOICE_ELEMENT_EKB_LEGACY *>(&record))
        init(*legacy);
    else if (auto *universal = dynamic_cast<VSF::UVF_VOICE_ELEMENT_UNIVERSAL *>(&record))
        init(*universal);
    else if (auto *kit = dynamic_cast<VSF::UVF_VOICE_ELEMENT_DRUM_KIT *>(&record))
        init(*kit);
    else
        qWarning("Unknown Block");
}

void init(VSF::UVF_TRIGGER_BLOCK_EKB_LEGACY &) {}
void init(VSF::UVF_PAN_BLOCK_EKB_LEGACY &) {}

void init(VSF::UVF_OSCILLATOR_BLOCK_EKB_LEGACY &record)
{
    record.releaseOnlyAEG = 1;
}

void init(VSF::UVF_LFO_BLOCK_EKB_LEGACY &record)
{
    record.waveType = VSF::LFO_WAVE_TRI;
    record.frequency = 5.0;
}

namespace {

// The rate-based family's pitch, amplitude and filter blocks start alike in
// the keyboard-legacy voice and the drum kit.
template <class D>
void initRatePitch(VSF::UVF_PITCH_BLOCK_RB<D> &record)
{
    record.EGDepth = 100;
    record.holdTime = 0;
    record.peg1stRate = 0.2;
    record.peg2ndRate = 0.2;
    record.peg3rdRate = 0.2;
    record.pegReleaseRate = 0.2;
    record.pegInitialLevel = 0.0;
    record.peg1stLevel = 0.0;
    record.peg2ndLevel = 0.0;
    record.peg3rdLevel = 0.0;
    record.pegReleaseLevel = 0.0;
}

template <class D>
void initRateAmplitude(VSF::UVF_AMPLITUDE_BLOCK_RB<D> &record)
{
    record.attackRate = 1.0;
    record.decay1Rate = 0.22;
    record.decay2Rate = 0.36;
    record.decay3Rate = 0.0;
    record.releaseRate = 0.9;
    record.initialLevel = -96.0;
    record.attackLevel = 0.0;
    record.decay1Level = -1.26;
    record.decay2Level = -96.0;
    record.touchCurveTable.kind = VSF::UVF_TABLE::KIND_DATA;
    record.touchCurveTable.sens = 100;
    for (int i = 0; i < VSF::UVF_TABLE::DATA_SIZE; ++i)
        record.touchCurveTable.SetData(i, tTchCrvA[i]);
}

template <class D>
void initRateFilter(VSF::UVF_FILTER_BLOCK_RB<D> &record)
{
    record.dcfFilterType = static_cast<VSF::UVF_FILTER_TYPE>(1);  // "LPF"
    record.dcfResonance = 0.0;
    record.dcfCutoff = 7019.0;
    record.EGDepth = 100;
    record.cegHoldTime = 0;
    record.ceg1stRate = 0.2;
    record.ceg2ndRate = 0.2;
    record.ceg3rdRate = 0.2;
    record.cegReleaseRate = 0.2;
    record.cegInitialLevel = 0.0;
    record.ceg1stLevel = 0.0;
    record.ceg2ndLevel = 0.0;
    record.ceg3rdLevel = 0.0;
    record.cegReleaseLevel = 0.0;
    record.dcfCutoffModulationEnable = 1;
    record.dcfCegEnable = 1;
    record.dcfOutputLevel = 0.0;
    record.dcf2FilterType = static_cast<VSF::UVF_FILTER_TYPE>(16);
    record.dcf2Cutoff = 27.0;
    record.dcf2CutoffModulationEnable = 1;
    record.dcf2CegEnable = 1;
    record.dcf2OutputLevel = -77.25;
    initTouchFilter(record.dcfVelToCutoffTable);
    initTouchFilter(record.dcfVelToResonanceTable);
}

}  // namespace

void init(VSF::UVF_PITCH_BLOCK_EKB_LEGACY &record)
{
    initRatePitch(record);
}

void init(VSF::UVF_AMPLITUDE_BLOCK_EKB_LEGACY &record)
{
    initRateAmplitude(record);
    record.sustainRate = 0.3;
}

void init(VSF::UVF_FILTER_BLOCK_EKB_LEGACY &record)
{
    initRateFilter(record);
}

void init(VSF::UVF_VOICE_ELEMENT_DRUM_KIT &record)
{
    record.drumSetup.reverbSend = 127;
    record.drumSetup.chorusSend = 127;
}

void init(VSF::UVF_TRIGGER_BLOCK_DRUM_KIT &) {}
void init(VSF::UVF_PAN_BLOCK_DRUM_KIT &) {}

void init(VSF::UVF_OSCILLATOR_BLOCK_DRUM_KIT &record)
{
    record.releaseOnlyAEG = 1;
}

void init(VSF::UVF_LFO_BLOCK_DRUM_KIT &record)
{
    record.frequency = 5.0;
    record.pmWaveType = VSF::LFO_WAVE_TRI;
    record.amWaveType = VSF::LFO_WAVE_TRI;
    record.fmWaveType = VSF::LFO_WAVE_TRI;
    record.fmEGEnable = 1;
}

void init(VSF::UVF_PITCH_BLOCK_DRUM_KIT &record)
{
    initRatePitch(record);
}

void init(VSF::UVF_AMPLITUDE_BLOCK_DRUM_KIT &record)
{
    initRateAmplitude(record);
    record.initialHoldTime = 0;
}

void init(VSF::UVF_FILTER_BLOCK_DRUM_KIT &record)
{
    initRateFilter(record);
}

int changeFiltType2Generic(int filterType)
{
    static const int generic[22] = {0, 1, 2, 3, 4, 5, 1, 5, 3, 9, 10, 11, 12, 13, 2, 4, 16, 1, 3, 5, 2, 4};
    if (filterType < 0 || filterType >= 22)
        return 1;
    return generic[filterType];
}

void initTouchFilter(VSF::UVF_TABLE_SENS &table)
{
    const VSF::UVF_TABLE_SENS bare = VsfParameterTraits::TouchFilterSens::Vlz::toValue(0);
    table.number = bare.number;
    table.name = bare.name;
    // The kind goes with the entries: a table left of the preset kind would
    // read the rising curve's first bytes as a preset-table number.
    table.kind = bare.kind;
    table.bpNum = bare.bpNum;
    for (int i = 0; i < VSF::UVF_TABLE::DATA_SIZE; ++i)
        table.SetData(i, bare.Data(i));
    table.sens = bare.sens;
}

}  // namespace Bare

}  // namespace VsfFacade

namespace VsfParameterTraits {

VSF::UVF_TABLE_SENS TouchFilterSens::Vlz::toValue(int setting)
{
    VSF::UVF_TABLE_SENS table;
    table.number = 0;
    table.name.clear();
    for (int i = 0; i < VSF::UVF_TABLE::DATA_SIZE; ++i)
        table.SetData(i, static_cast<std::int8_t>(setting >= 0 ? i : 255 - i));
    table.idNumber = 0;
    table.kind = VSF::UVF_TABLE::KIND_DATA;
    table.bpNum = 0;
    table.sens = setting < 0 ? -setting : setting;
    return table;
}

int TouchFilterSens::Vlz::fromValue(const VSF::UVF_TABLE_SENS &table)
{
    if (table.kind != VSF::UVF_TABLE::KIND_DATA)
        return 0;
    const bool falling = static_cast<std::uint8_t>(table.Data(0)) >= 128;
    return falling ? -table.sens : table.sens;
}

}  // namespace VsfParameterTraits
}  // namespace Application
