#include "CreateVoice.h"

#include "foundation/core/ContentTraits.h"
#include "application/namer/Namer.h"
#include "PackItems.h"
#include "application/bank-map/BankMap.h"
#include "PackIndex.h"
#include "VoiceNumbers.h"
#include "VoiceTypeCommon.h"
#include "VoiceTypes.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfFacade.h"
#include "database/Manipulator.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"

#include <QCoreApplication>
#include <QtDebug>

#include <memory>
#include <vector>

namespace Application {

namespace {

// What differs between the four kinds: the bank, the voice type, the voice
// class a result must have, the element layout and the bare state.
template <ContentId::Type K>
struct KindOf;

template <>
struct KindOf<ContentId::VOICE> {
    static constexpr std::uint8_t msb = 63;
    static constexpr VSF::UVF_VOICE_TYPE voiceType = VSF::VOICE_TYPE_UNIVERSAL;
    using Class = VSF::VOICEDATA_UNIVERSAL;
    using Common = VoiceTraits::Type<ContentId::VOICE>;
    static bool bare(Class *voice, int) { return Common::bare(voice) != nullptr; }
};

template <>
struct KindOf<ContentId::DRUM> {
    static constexpr std::uint8_t msb = 62;
    static constexpr VSF::UVF_VOICE_TYPE voiceType = VSF::VOICE_TYPE_DRUM_KIT;
    using Class = VSF::VOICEDATA_DRUM_KIT;
    using Common = VoiceTraits::Type<ContentId::DRUM>;
    // A kit of at most 79 elements on the drum keys, a larger one on all 128.
    static bool bare(Class *voice, int elementCount) { return Common::bare(voice, elementCount) != nullptr; }
};

template <>
struct KindOf<ContentId::PRESETVOICE> {
    static constexpr std::uint8_t msb = 63;
    static constexpr VSF::UVF_VOICE_TYPE voiceType = VSF::VOICE_TYPE_EKB_LEGACY;
    using Class = VSF::VOICEDATA_EKB_LEGACY_EDITABLE;
    using Common = VoiceTraits::NVoiceTypeCommon<ContentId::PRESETVOICE, Class>;
    static bool bare(Class *, int) { return true; }
};

template <>
struct KindOf<ContentId::PRESETDRUM> {
    static constexpr std::uint8_t msb = 62;
    static constexpr VSF::UVF_VOICE_TYPE voiceType = VSF::VOICE_TYPE_DRUM_KIT;
    using Class = VSF::VOICEDATA_DRUM_KIT_EDITABLE;
    using Common = VoiceTraits::DrumTypeCommon<ContentId::PRESETDRUM, Class>;
    static bool bare(Class *, int) { return true; }
};

void warn(const QByteArray &text)
{
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").warning("%s", text.constData());
}

QByteArray number(int value) { return QByteArray::number(value); }

// 1-4. The pack's own bank and the lowest program number no voice of the bank
// uses: from the index when one is kept, else read from every item's file.
// False when the pack has no bank or the bank no free number.
template <ContentId::Type K>
bool freeVoiceNumber(DataSource &source, const Database::KeyType &packKey, IProgressSender &progress,
                     PackIndex *index, VsfFacade::VoiceNumber *voiceNumber)
{
    using Kind = KindOf<K>;
    const std::uint8_t lsb = queryLsb(source, packKey);
    if (!Pack::BankMap::isValidLsb(lsb)) {
        warn("no lsb " + QByteArray::fromStdString(packKey));
        return false;
    }

    const int present = static_cast<int>(source.size(packKey));
    progress.reset(0, present)
        .setMessage(QCoreApplication::translate("Application::DataModelPack", "Scanning..."));
    std::size_t pcn = 0;
    if (index) {
        index->sync(source, packKey);
        pcn = index->freeProgram(Kind::msb, lsb);
        progress.advance(present);
    } else {
        std::vector<Database::KeyType> pcnSlots(PcnSlotCount);
        const ToVoiceMap toVoiceMap(pcnSlots, source, Kind::msb, lsb);
        for (auto key = source.begin(packKey); key != source.end(packKey); ++key) {
            toVoiceMap(*key);
            progress.increment();
        }
        while (pcn < pcnSlots.size() && !pcnSlots[pcn].empty())
            ++pcn;
    }
    progress.finish();
    if (pcn >= PcnSlotCount) {
        warn("no pc# " + number(Kind::msb) + ' ' + number(lsb));
        return false;
    }
    *voiceNumber = VsfFacade::VoiceNumber{Kind::msb, lsb, static_cast<std::uint8_t>(pcn)};
    return true;
}

// 5-6. The voice, read or made, of the kind's own class (a registered type,
// never the generic voice; the registry tells a plain class from its
// editable one). Null when there is none.
template <ContentId::Type K>
std::unique_ptr<VSF::VOICEDATA> openVoice(std::istream *stream, const VoicePreparation *preparation,
                                          const VsfFacade::VoiceNumber &voiceNumber, int elementCount)
{
    using Kind = KindOf<K>;
    const int typeNumber = static_cast<int>(Kind::voiceType);
    std::unique_ptr<VSF::VOICEDATA> voice;
    if (stream && preparation)
        voice = VsfFacade::Uneditable::open(*stream);
    else if (stream)
        voice = VsfFacade::Uneditable::createFromPreset(*stream, voiceNumber);
    else
        voice = VsfFacade::Uneditable::create(Kind::voiceType, voiceNumber, elementCount);
    if (!voice) {
        warn("vsf.create " + number(typeNumber));
        return nullptr;
    }
    const auto *native = dynamic_cast<typename Kind::Class *>(voice.get());
    if (native == nullptr || VoiceTraits::toVoiceType(*voice) == VoiceTraits::NoVoiceType ||
        VoiceTraits::toContentType(*voice) != K) {
        warn("toNative " + number(typeNumber));
        return nullptr;
    }
    return voice;
}

// 7-8. Prepared (a converted copy is numbered like a created voice), and its
// elements fit the editor's positions.
template <ContentId::Type K>
bool prepareVoice(VSF::VOICEDATA &voice, typename KindOf<K>::Class *native, const VoicePreparation *preparation,
                  const VsfFacade::VoiceNumber &voiceNumber, int elementCount)
{
    using Kind = KindOf<K>;
    const int typeNumber = static_cast<int>(Kind::voiceType);
    if (preparation) {
        if (!(*preparation)(&voice)) {
            warn("vsf.prepare " + number(typeNumber));
            return false;
        }
    } else if (!Kind::bare(native, elementCount)) {
        warn("vsf.create " + number(typeNumber));
        return false;
    }
    VSF::UVF_INFORMATION &info = voice.Information();
    info.voiceMsb = voiceNumber.msb;
    info.voiceLsb = voiceNumber.lsb;
    info.voicePcNum = voiceNumber.program;

    VoiceTraits::Position positions[Kind::Common::PositionCount];
    if (!Kind::Common::bridgeElements(native, positions)) {
        warn("vsf.check could not passed " + number(typeNumber));
        return false;
    }
    return true;
}

// 9-11. The voice's keywords and a title no item of the pack has; the
// title is empty when no unique one could be made.
template <ContentId::Type K>
Database::Tag uniqueTag(DataSource &source, const Database::KeyType &packKey, const std::string &name,
                        IProgressSender &progress, PackIndex *index, VSF::VOICEDATA &voice,
                        typename KindOf<K>::Class *native)
{
    using Kind = KindOf<K>;
    Database::Tag tag(name.empty() ? Kind::Common::voiceName(native) : name, std::string(), std::string(),
                      std::string());
    tag.icon = voice.Information().icon;
    ContentTraits::Unofficial::toDatabase(voice, tag);
    progress.reset(0, static_cast<int>(source.size(packKey)));
    Namer::Uniq<Instrument::ModelSpec::ContentFileName> walked;
    if (!index)
        walked = Namer::Uniq<Instrument::ModelSpec::ContentFileName>(source.begin(packKey), source.end(packKey),
                                                                     ContentTraits::ToFilename(source), &progress);
    normalizeName(index ? index->names(source, &progress) : walked, &tag);
    progress.finish();
    return tag;
}

// 12-15. Stored with its file: stored only when its file and its row reached
// the disk; else the voice never reaches the store, and leaves the pack as it
// stood.
bool storeVoice(DataSource &source, const Database::KeyType &packKey, const Database::Tag &tag,
                VSF::VOICEDATA &voice)
{
    voice.Information().voiceName = tag.title;
    const std::shared_ptr<Database::IBlob> item = source.insert(packKey, tag);
    if (!item) {
        warn("db.insert");
        return false;
    }
    const bool written = Database::Manipulator::write(*item, [&voice](std::ostream &out) -> std::ostream & {
        voice.Output(out);
        return out;
    });
    if (!written || item->key().empty()) {
        warn("blob.writer");
        source.withdraw(packKey);
        return false;
    }
    return true;
}

} // namespace

template <ContentId::Type K>
bool createVoice(DataSource &source, const Database::KeyType &packKey, const std::string &name,
                 IProgressSender &progress, std::istream *stream, const VoicePreparation *preparation,
                 int elementCount, PackIndex *index)
{
    VsfFacade::VoiceNumber voiceNumber{};
    if (!freeVoiceNumber<K>(source, packKey, progress, index, &voiceNumber))
        return false;
    const std::unique_ptr<VSF::VOICEDATA> voice = openVoice<K>(stream, preparation, voiceNumber, elementCount);
    if (!voice)
        return false;
    auto *native = dynamic_cast<typename KindOf<K>::Class *>(voice.get());
    if (!prepareVoice<K>(*voice, native, preparation, voiceNumber, elementCount))
        return false;
    const Database::Tag tag = uniqueTag<K>(source, packKey, name, progress, index, *voice, native);
    if (tag.title.empty())
        return false;
    return storeVoice(source, packKey, tag, *voice);
}

template bool createVoice<ContentId::VOICE>(DataSource &, const Database::KeyType &, const std::string &,
                                            IProgressSender &, std::istream *, const VoicePreparation *, int,
                                            PackIndex *);
template bool createVoice<ContentId::DRUM>(DataSource &, const Database::KeyType &, const std::string &,
                                           IProgressSender &, std::istream *, const VoicePreparation *, int,
                                            PackIndex *);
template bool createVoice<ContentId::PRESETVOICE>(DataSource &, const Database::KeyType &, const std::string &,
                                                  IProgressSender &, std::istream *, const VoicePreparation *, int,
                                            PackIndex *);
template bool createVoice<ContentId::PRESETDRUM>(DataSource &, const Database::KeyType &, const std::string &,
                                                 IProgressSender &, std::istream *, const VoicePreparation *, int,
                                            PackIndex *);

} // namespace Application
