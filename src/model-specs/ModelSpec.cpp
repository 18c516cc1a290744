// The registry of model specifications and the model questions asked by name.

#include "model-specs/ModelSpec.h"

#include <cctype>

namespace Instrument {
namespace ModelSpec {

namespace {
std::string lowered(const std::string &text)
{
    return SPEC::s2xxx(text, [](int c) { return std::tolower(c); });
}
} // namespace

const std::vector<const SPEC *> &specs()
{
    // Only addresses are taken here, so the order in which the model units are
    // initialised does not matter. First match wins everywhere: both Corvik5
    // forms carry the same name, and only the identity-reply scan reaches the
    // 76-key form.
    static const std::vector<const SPEC *> registry = {
        Arvena::spec(),    ZELTA_W30::spec(), ZELTA_W50::spec(), ZELTA_R60::spec(),  ZELTA_R70::spec(),
        ZELTA_R75::spec(), ZELTA_R90::spec(), ZELTA_R95::spec(), ZELTA_Q60::spec(),  ZELTA_Q70::spec(),
        ZELTA_Q90::spec(), CORVIK5_61::spec(), CORVIK5_76::spec(),
    };
    return registry;
}

const SPEC &refer(const std::string &model)
{
    const std::string asked = lowered(model);
    for (const SPEC *spec : specs()) {
        if (lowered(spec->name()) == asked)
            return *spec;
    }
    return *NONE::spec();
}

DrumKitElementCount getSupportedDrumKitElementCount(const std::string &model)
{
    return refer(model).getSupportedDrumKitElementCount();
}

bool needsPortamentoOnWhenMono(const std::string &model) { return refer(model).needsPortamentoOnWhenMono(); }

bool available(const std::string &model, DrumKitElementCount count) { return refer(model).available(count); }

bool available(const std::string &model, Function function) { return refer(model).available(function); }

bool available(const std::string &model, const std::string &extension)
{
    return refer(model).available(lowered(extension));
}

bool available(const std::string &model, UvfVoiceType type) { return refer(model).available(type); }

bool available(const std::string &model) { return &refer(model) != NONE::spec(); }

ToneGeneratorLSI tgLSI(const std::string &model) { return refer(model).tgLSI(); }

int tgWaveChipNumber(const std::string &model) { return refer(model).tgWaveChipNumber(); }

int tgDataEndian(const std::string &model) { return refer(model).tgDataEndian(); }

std::uint64_t size(const std::string &model, Capacity area) { return refer(model).size(area); }

bool visible(const std::string &model, Capacity area) { return refer(model).visible(area); }

std::uint64_t userAreaSize(const std::string &model, const std::string &extension, std::uint64_t size)
{
    return refer(model).userAreaSize(extension, size);
}

int binType(const std::string &model)
{
    const ToneGeneratorLSI lsi = tgLSI(model);
    const int endianCode = tgDataEndian(model);
    switch (lsi) {
    case ToneGeneratorLSI::Generation2:
    case ToneGeneratorLSI::Generation3:
        return endianCode == 1 ? 3 : 2;
    case ToneGeneratorLSI::Generation0:
        return 0;
    case ToneGeneratorLSI::Generation1:
        return 1;
    default:
        return 4;
    }
}

bool endian(const std::string &model) { return tgDataEndian(model) != 0; }

const UvfBinaryVersion &uvfVersion(const std::string &model) { return refer(model).uvfVersion(); }

std::string vsfModelName(const std::string &model)
{
    return model == "CORVIK5" ? std::string("Corvik5") : model;
}

const Node &getPresetNormalTreeRoot(const std::string &model) { return refer(model).getPresetNormalTreeRoot(); }

const Node &getPresetDrumTreeRoot(const std::string &model) { return refer(model).getPresetDrumTreeRoot(); }

const VoiceInfo *getPresetVoiceInfo(const std::string &model, std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
{
    return refer(model).getPresetVoiceInfo(msb, lsb, program);
}

PresetElementSearch::SearchResult findPresetElement(const std::string &model,
                                                    const PresetElementSearch::ElementStatus &status)
{
    return refer(model).findPresetElement(status);
}

std::string getPresetWaveformProduct(const std::string &model) { return refer(model).getPresetWaveformProduct(); }

PresetOscillator getPresetWaveformNumber(const std::string &model, const std::string &product, int number)
{
    return refer(model).getPresetWaveformNumber(product, number);
}

std::string getPresetVoiceDataUVFFilePath(const std::string &model)
{
    return refer(model).getPresetVoiceDataUVFFilePath();
}

EffectType normalizeDSPType(const std::string &model, const EffectType &type)
{
    return refer(model).normalizeDSPType(type);
}

MidiMessages getVariationFastSMF(const std::string &model, const EffectType &type)
{
    return refer(model).getVariationFastSMF(type);
}

MidiMessages getEffectParameterSMF(const std::string &model, const UvfEffectSet &set, const UvfInsertionEffect &effect)
{
    return refer(model).getEffectParameterSMF(set, effect);
}

int getVoiceCompatibility(const std::string &model, const std::set<std::string> &products)
{
    return refer(model).getVoiceCompatibility(products);
}

bool needsTriggerBank(const std::string &model) { return refer(model).needsTriggerBank(); }

const IconTable &getIconTable(const std::string &model) { return refer(model).iconTable(); }

const IconOrder &getIconOrder(const std::string &model) { return refer(model).iconOrder(); }

int isValidPackName(const std::string &model, const std::vector<char> &encodedName)
{
    return refer(model).validPackName(encodedName);
}

int isValidFileName(const std::string &model, const std::vector<char> &encodedName,
                    const std::vector<char> &encodedExtension)
{
    return refer(model).validFileName(encodedName, encodedExtension);
}

int getFileSystemCharCode(const std::string &model) { return refer(model).getFileSystemCharCode(); }

bool normalize(const std::string &model, IInstrumentInformation &info) { return refer(model).normalize(info); }

std::uint64_t correctCapacityWaveRomMiB(const std::string &model, std::uint64_t mib)
{
    return refer(model).correctCapacityWaveRomMiB(mib);
}

std::string fromQ(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString toQ(const std::string &bytes)
{
    // fromLocal8Bit(const char*) stops at the first zero byte.
    return QString::fromLocal8Bit(bytes.c_str());
}

} // namespace ModelSpec
} // namespace Instrument
