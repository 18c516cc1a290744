#include "VoiceCache.h"

#include "foundation/io/PackEntry.h"
#include "SetupMidiFile.h"
#include "application/pack-file/ItemChunk.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfCompatibility.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_efct.h"
#include "vsf/voice-base/vsf_info.h"
#include "vsf/voice-base/vsf_vceset.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <stdexcept>
#include <vector>

namespace Application {

namespace {

// The language numbers of "ITXT" in the order the texts are written, with
// their code pages.
struct Language {
    std::uint32_t number;
    const std::string VSF::UVF_MULTI_LANG::*text;
    const char *codec;
};

const Language kLanguages[] = {
    {1, &VSF::UVF_MULTI_LANG::en, "Windows-1252"}, {2, &VSF::UVF_MULTI_LANG::de, "Windows-1252"},
    {5, &VSF::UVF_MULTI_LANG::fr, "Windows-1252"}, {4, &VSF::UVF_MULTI_LANG::es, "Windows-1252"},
    {3, &VSF::UVF_MULTI_LANG::it, "Windows-1252"}, {0, &VSF::UVF_MULTI_LANG::jp, "Shift-JIS"},
};

// The UTF-8 text in the code page; the bytes unchanged when the system has
// neither that codec nor a locale codec.
QByteArray encode(const std::string &utf8, const char *codecName)
{
    QTextCodec *codec = QTextCodec::codecForName(codecName);
    if (codec == nullptr)
        codec = QTextCodec::codecForLocale();
    if (codec == nullptr)
        return QByteArray(utf8.data(), static_cast<int>(utf8.size()));
    return codec->fromUnicode(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
}

std::vector<char> bigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

} // namespace

namespace IO {

ChunkContainer &toIift(const VSF::UVF_MULTI_LANG &texts, ChunkContainer &container)
{
    ChunkContainer run;
    for (const Language &language : kLanguages) {
        const std::string &text = texts.*(language.text);
        if (text.empty())
            continue;
        const QByteArray encoded = encode(text, language.codec);
        if (encoded.isEmpty())
            continue;
        std::vector<char> body = bigEndian(4);
        const std::vector<char> number = bigEndian(language.number);
        body.insert(body.end(), number.begin(), number.end());
        body.insert(body.end(), encoded.begin(), encoded.end());
        run.push_back(Chunk::make(Chunk::id("ITXT"), std::move(body)));
    }
    if (!run.empty())
        container.push_back(run.toChunk(Chunk::id("IIFT"), Aligner{1}));
    return container;
}

ChunkContainer &toAuditionDemo(const VSF::UVF_INFORMATION &information, ChunkContainer &container)
{
    const std::string &text = information.voiceDemo.Text();
    if (text.empty())
        return container;
    const QByteArray decoded = QByteArray::fromBase64(QByteArray(text.data(), static_cast<int>(text.size())));
    if (!decoded.isEmpty())
        container.push_back(Chunk::make(Chunk::id("IADM"), std::vector<char>(decoded.begin(), decoded.end())));
    return container;
}

} // namespace IO

VoiceCache::VoiceCache(ContentId::Type kind, PackCompiler::RomGenerator &generator,
                       std::shared_ptr<VSF::VOICEDATA> voice, const std::shared_ptr<Database::IBlob> &item,
                       const Target::Spec &spec, std::uint8_t lsb)
    : m_kind(kind), m_generator(generator), m_voice(std::move(voice)), m_spec(spec)
{
    if (lsb != ContentCache::KeepLsb)
        m_lsb = lsb;
    if (!m_voice)
        return;
    const std::string key = item ? item->key() : std::string();
    IO::Chunk chunk;
    if (!toBlobStatic(m_voice.get(), m_spec, item, m_lsb, chunk))
        throw std::runtime_error(key);
    m_size = chunk.length;
    VsfFacade::careAboutPresetWaveform(*m_voice, m_spec.model);
    VsfFacade::careAboutTriggerBank(*m_voice, m_spec.model);
    if (m_lsb && m_voice->HasInformation() && VoiceTraits::isUserBank(*m_voice))
        m_voice->Information().voiceLsb = *m_lsb;
    if (!m_generator.Add(m_voice.get()))
        throw std::runtime_error(key);
    m_registered = true;
}

VoiceCache::~VoiceCache()
{
    if (m_registered)
        m_generator.Remove(m_voice.get());
}

bool VoiceCache::toBlob(const std::shared_ptr<Database::IBlob> &item, const Target::Proxy &, IO::Chunk &chunk) const
{
    if (!item)
        return false;
    return toBlobStatic(m_voice.get(), m_spec, item, m_lsb, chunk);
}

bool VoiceCache::toBlobStatic(const VSF::VOICEDATA *voice, const Target::Spec &spec,
                              const std::shared_ptr<Database::IBlob> &item, std::optional<std::uint8_t> lsb,
                              IO::Chunk &chunk)
{
    if (voice == nullptr || !item)
        return false;
    Database::Tag tag;
    item->tag(&tag);
    if (tag.title.empty())
        return false;

    const VSF::UVF_INFORMATION information = voice->HasInformation() ? voice->Information() : VSF::UVF_INFORMATION();
    const VSF::UVF_VOICE_SET voiceSet = voice->HasVoiceSet() ? voice->VoiceSet() : VSF::UVF_VOICE_SET();
    const VSF::UVF_EFFECT_SET effectSet = voice->HasEffectSet() ? voice->EffectSet() : VSF::UVF_EFFECT_SET();
    const VSF::UVF_INSERTION_EFFECT insertion =
        voice->HasInsertionEffect() ? voice->InsertionEffect() : VSF::UVF_INSERTION_EFFECT();

    // The effect type the model really has; its parameter events come from
    // the voice's own type.
    VSF::UVF_INSERTION_EFFECT normalized = insertion;
    const Instrument::ModelSpec::EffectType type =
        Instrument::ModelSpec::normalizeDSPType(spec.model, {insertion.typeMsb, insertion.typeLsb});
    normalized.typeMsb = static_cast<std::uint8_t>(type.first);
    normalized.typeLsb = static_cast<std::uint8_t>(type.second);
    Instrument::ModelSpec::MidiMessages events = Instrument::ModelSpec::getVariationFastSMF(spec.model, type);
    const Instrument::ModelSpec::MidiMessages parameters =
        Instrument::ModelSpec::getEffectParameterSMF(spec.model, effectSet, insertion);
    events.insert(events.end(), parameters.begin(), parameters.end());

    IO::ChunkContainer entries;
    PackFile::toEntry(Instrument::ModelSpec::getFileSystemCharCode(spec.model), tag.title, tag.icon,
                      VoiceTraits::toExtention(*voice), entries);

    const bool userBank = VoiceTraits::isUserBank(information.voiceMsb);
    const std::uint8_t midiLsb = lsb && userBank ? *lsb : information.voiceLsb;
    IO::ChunkContainer run;
    IO::toSmf(information.voiceMsb, midiLsb, information.voicePcNum, voiceSet, effectSet, normalized, events, run);
    IO::toIift(information.voiceInformationText, run);
    IO::toAuditionDemo(information, run);

    IO::toBlob(entries, run.toChunk(IO::Chunk::id("FBIN"), IO::Aligner{1}), chunk);
    return chunk.identifier != 0;
}

} // namespace Application
