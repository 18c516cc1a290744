#pragma once
// The model specifications: every question the application asks about an
// instrument model, answered by one static specification object per model.
//
// Callers never hold a specification. They ask the free functions below with
// the model name first; each looks the name up in the registry (letter case
// ignored, first match wins) and forwards the question. A name that matches no
// model is answered by the empty specification, so no question ever fails.
//
// The registry and every specification are immutable after static
// initialisation: any thread may ask without a lock.

#include "model-specs/ContentFileName.h"
#include "model-specs/InstrumentInformation.h"
#include "model-specs/PresetCatalog.h"
#include "model-specs/VoiceLibraryTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Instrument {
namespace ModelSpec {

// The number of keys of a drum kit.
enum class DrumKitElementCount : int {
    Keys79 = 79,
    Keys128 = 128,
};

// Optional instrument functions.
enum class Function : int {
    CustomVoice = 0,          // custom voices and the identification of a connected instrument
    Function1 = 1,            // asked by no fixed caller
    PackContents = 2,         // pack status and selectable items
    Function3 = 3,            // asked by no fixed caller
    OptimumInstallation = 4,  // the cache of waves already installed on the instrument
};

// The memory areas of a model.
enum class Capacity : int {
    PartialVoiceWave = 0,   // installable-size checks of an install target
    WaveCapacity = 1,       // the wave capacity an install target shows
    VoiceParameter = 2,
    UserDrive = 3,
    PackInstallFile = 4,
    AudioStyleWave = 5,
};

// The tone-generator chip generation; None for the empty specification.
enum class ToneGeneratorLSI : int {
    Generation0 = 0,
    Generation1 = 1,
    Generation2 = 2,
    Generation3 = 3,
    None = 4,
};

// Upper-case icon key (icon id or extension) -> image path relative to the icon folder.
using IconTable = std::map<std::string, std::string>;
// (icon id, image path) in the order the icon chooser shows them.
using IconOrder = std::vector<std::pair<std::string, std::string>>;
// MIDI messages, one list of byte values per message.
using MidiMessages = std::vector<std::vector<int>>;
// A preset waveform reference: product name and waveform number; ("", -1) is none.
using PresetOscillator = std::pair<std::string, int>;
// An effect type: MSB, LSB.
using EffectType = std::pair<int, int>;

// The specification of one model. Every registered model is one static object
// of a class derived from SPEC; SPEC has no virtual destructor because those
// objects are never deleted through it.
class SPEC {
public:
    explicit SPEC(std::string modelName) : m_name(std::move(modelName)) {}

    const std::string &name() const { return m_name; }

    // The model questions, in slot order (0 to 32).
    virtual DrumKitElementCount getSupportedDrumKitElementCount() const = 0;
    virtual bool needsPortamentoOnWhenMono() const = 0;
    virtual bool available(DrumKitElementCount count) const = 0;
    virtual bool available(Function function) const = 0;
    // The extension arrives as the caller gives it: lower-casing is the free function's job.
    virtual bool available(const std::string &extension) const = 0;
    virtual bool available(UvfVoiceType type) const = 0;
    virtual ToneGeneratorLSI tgLSI() const = 0;
    virtual int tgWaveChipNumber() const = 0;
    // Byte order of the tone-generator data: 0 big-endian, 1 little-endian
    // (the ROM image of binary type 2 is big-endian, of type 3 little-endian).
    virtual int tgDataEndian() const = 0;
    virtual std::uint64_t size(Capacity area) const = 0;
    virtual bool visible(Capacity area) const = 0;
    virtual std::uint64_t userAreaSize(const std::string &extension, std::uint64_t size) const = 0;
    virtual const UvfBinaryVersion &uvfVersion() const = 0;
    // The four model-code bytes of a MIDI identity reply (family, member).
    virtual bool modelCodeMatches(const std::vector<std::uint8_t> &code) const = 0;
    virtual bool normalize(IInstrumentInformation &info) const = 0;
    virtual std::uint64_t correctCapacityWaveRomMiB(std::uint64_t mib) const { return mib; }
    virtual const Node &getPresetNormalTreeRoot() const = 0;
    virtual const Node &getPresetDrumTreeRoot() const = 0;
    virtual const VoiceInfo *getPresetVoiceInfo(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program) const = 0;
    virtual PresetElementSearch::SearchResult findPresetElement(const PresetElementSearch::ElementStatus &status) const = 0;
    virtual std::string getPresetWaveformProduct() const = 0;
    virtual PresetOscillator getPresetWaveformNumber(const std::string &product, int number) const = 0;
    virtual std::string getPresetVoiceDataUVFFilePath() const = 0;
    virtual EffectType normalizeDSPType(const EffectType &type) const = 0;
    virtual MidiMessages getVariationFastSMF(const EffectType &type) const = 0;
    virtual MidiMessages getEffectParameterSMF(const UvfEffectSet &set, const UvfInsertionEffect &effect) const = 0;
    // 2 the voice suits the model, 1 partly, 0 not.
    virtual int getVoiceCompatibility(const std::set<std::string> &products) const = 0;
    virtual bool needsTriggerBank() const = 0;
    virtual const IconTable &iconTable() const = 0;
    virtual const IconOrder &iconOrder() const = 0;
    // 0 when the encoded name fits the model, non-zero when it breaks the rule.
    virtual int validPackName(const std::vector<char> &name) const = 0;
    virtual int validFileName(const std::vector<char> &name, const std::vector<char> &extension) const = 0;
    // 1 UTF-8, 0 the legacy code page.
    virtual int getFileSystemCharCode() const = 0;

    // Shared values.
    static const MidiMessages emptyIntVec;
    static const PresetOscillator emptyPresetOscillator;

    // Identity-reply bytes of a 14-bit member code: low seven bits, then the next seven.
    static std::uint8_t identityReply1st(unsigned short code);
    static std::uint8_t identityReply2nd(unsigned short code);

    // Shared rules.
    static std::uint64_t getSizeInUserArea(const std::string &extension, std::uint64_t size, std::uint64_t cluster);
    static int ekbSpec1_validPackName(const std::vector<char> &name);
    static int ekbSpec1_validFileName(const std::vector<char> &name, const std::vector<char> &extension);
    static int getVoiceCompatibility0(const std::string &product, const std::set<std::string> &products);
    static bool isUvfProductNameEqual(const std::string &text, const char *name);
    // Every byte of the text mapped through f (each byte passed as an unsigned value).
    static std::string s2xxx(const std::string &text, const std::function<int(int)> &f);

    // The insertion-effect parameter messages of a voice (empty unless the
    // effect set lists "needsInsertionEffect").
    static MidiMessages expandEffectParameterSMF(const UvfEffectSet &set, const UvfInsertionEffect &effect);

private:
    std::string m_name;
};

// ---------------------------------------------------------------------------
// The model objects. Each spec() only takes the address of its unit's static
// object, so it may be called before that object is constructed.

namespace Arvena { const SPEC *spec(); }
namespace ZELTA_W30 { const SPEC *spec(); }
namespace ZELTA_W50 { const SPEC *spec(); }
namespace ZELTA_R60 { const SPEC *spec(); }
namespace ZELTA_R70 { const SPEC *spec(); }
namespace ZELTA_R75 { const SPEC *spec(); }
namespace ZELTA_R90 { const SPEC *spec(); }
namespace ZELTA_R95 { const SPEC *spec(); }
namespace ZELTA_Q60 { const SPEC *spec(); }
namespace ZELTA_Q70 { const SPEC *spec(); }
namespace ZELTA_Q90 { const SPEC *spec(); }
namespace CORVIK5_61 { const SPEC *spec(); }
namespace CORVIK5_76 { const SPEC *spec(); }
// The empty specification; not registered.
namespace NONE { const SPEC *spec(); }

// The registry, in registry order.
const std::vector<const SPEC *> &specs();
// The specification that answers for a model name (the empty one when none matches).
const SPEC &refer(const std::string &model);

// ---------------------------------------------------------------------------
// The model questions, model name first.

DrumKitElementCount getSupportedDrumKitElementCount(const std::string &model);
bool needsPortamentoOnWhenMono(const std::string &model);
bool available(const std::string &model, DrumKitElementCount count);
bool available(const std::string &model, Function function);
// The extension is lower-cased byte by byte before the model sees it.
bool available(const std::string &model, const std::string &extension);
bool available(const std::string &model, UvfVoiceType type);
// Whether the name finds a registered model.
bool available(const std::string &model);
ToneGeneratorLSI tgLSI(const std::string &model);
int tgWaveChipNumber(const std::string &model);
int tgDataEndian(const std::string &model);
std::uint64_t size(const std::string &model, Capacity area);
bool visible(const std::string &model, Capacity area);
std::uint64_t userAreaSize(const std::string &model, const std::string &extension, std::uint64_t size);
// The binary voice-image type made of the chip generation and byte order.
int binType(const std::string &model);
// True when the tone-generator data is little-endian (tgDataEndian 1).
bool endian(const std::string &model);
const UvfBinaryVersion &uvfVersion(const std::string &model);
// The model name as the voice library spells it.
std::string vsfModelName(const std::string &model);
const Node &getPresetNormalTreeRoot(const std::string &model);
const Node &getPresetDrumTreeRoot(const std::string &model);
const VoiceInfo *getPresetVoiceInfo(const std::string &model, std::uint8_t msb, std::uint8_t lsb, std::uint8_t program);
PresetElementSearch::SearchResult findPresetElement(const std::string &model, const PresetElementSearch::ElementStatus &status);
std::string getPresetWaveformProduct(const std::string &model);
PresetOscillator getPresetWaveformNumber(const std::string &model, const std::string &product, int number);
std::string getPresetVoiceDataUVFFilePath(const std::string &model);
EffectType normalizeDSPType(const std::string &model, const EffectType &type);
MidiMessages getVariationFastSMF(const std::string &model, const EffectType &type);
MidiMessages getEffectParameterSMF(const std::string &model, const UvfEffectSet &set, const UvfInsertionEffect &effect);
int getVoiceCompatibility(const std::string &model, const std::set<std::string> &products);
bool needsTriggerBank(const std::string &model);
const IconTable &getIconTable(const std::string &model);
const IconOrder &getIconOrder(const std::string &model);
// Whether an icon image path names a stand-in: a picture that the model's data
// does not name, kept in the icon folder's "standin/" sub-folder and named
// after its key ("instruments/zelta-r60/icons/standin/S236.bmp"). No real
// picture's name holds a "/", so the two never mix.
bool isStandInIconPath(const std::string &path);
int isValidPackName(const std::string &model, const std::vector<char> &encodedName);
int isValidFileName(const std::string &model, const std::vector<char> &encodedName, const std::vector<char> &encodedExtension);
int getFileSystemCharCode(const std::string &model);
bool normalize(const std::string &model, IInstrumentInformation &info);
std::uint64_t correctCapacityWaveRomMiB(const std::string &model, std::uint64_t mib);

// A MIDI identity reply resolved to a model: (model name, first software-version
// byte); ("", 0) when the reply is malformed or names no registered model.
std::pair<std::string, std::uint8_t> parseIdentityReply(const std::vector<unsigned char> &reply);

// Text conversions where model and content names cross between the toolkit's
// strings and byte strings (the local 8-bit code page).
std::string fromQ(const QString &text);
QString toQ(const std::string &bytes);   // bytes up to the first zero byte

} // namespace ModelSpec
} // namespace Instrument
