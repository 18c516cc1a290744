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

} // namespace

template <ContentId::Type K>
bool createVoice(DataSource &source, const Database::KeyType &packKey, const std::string &name,
                 IProgressSender &progress, std::istream *stream, const VoicePreparation *preparation,
                 int elementCount, PackIndex *index)
{
    using Kind = KindOf<K>;
    const int typeNumber = static_cast<int>(Kind::voiceType);

    // 1. The pack's own bank.
    const std::uint8_t lsb = queryLsb(source, packKey);
    if (!Pack::BankMap::isValidLsb(lsb)) {
        warn("no lsb " + QByteArray::fromStdString(packKey));
        return false;
    }

    // 2-4. The lowest program number no voice of the bank uses: from the
    // index when one is kept, else read from every item's file.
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
    const VsfFacade::VoiceNumber voiceNumber{Kind::msb, lsb, static_cast<std::uint8_t>(pcn)};

    // 5. The voice.
    std::unique_ptr<VSF::VOICEDATA> voice;
    if (stream && preparation)
        voice = VsfFacade::Uneditable::open(*stream);
    else if (stream)
        voice = VsfFacade::Uneditable::createFromPreset(*stream, voiceNumber);
    else
        voice = VsfFacade::Uneditable::create(Kind::voiceType, voiceNumber, elementCount);
    if (!voice) {
        warn("vsf.create " + number(typeNumber));
        return false;
    }

    // 6. Of the kind's own class (a registered type, never the generic voice;
    // the registry tells a plain class from its editable one).
    auto *native = dynamic_cast<typename Kind::Class *>(voice.get());
    if (native == nullptr || VoiceTraits::toVoiceType(*voice) == VoiceTraits::NoVoiceType ||
        VoiceTraits::toContentType(*voice) != K) {
        warn("toNative " + number(typeNumber));
        return false;
    }

    // 7. Prepared; a converted copy is numbered like a created voice.
    if (preparation) {
        if (!(*preparation)(voice.get())) {
            warn("vsf.prepare " + number(typeNumber));
            return false;
        }
    } else if (!Kind::bare(native, elementCount)) {
        warn("vsf.create " + number(typeNumber));
        return false;
    }
    VSF::UVF_INFORMATION &info = voice->Information();
    info.voiceMsb = voiceNumber.msb;
    info.voiceLsb = voiceNumber.lsb;
    info.voicePcNum = voiceNumber.program;

    // 8. Its elements fit the editor's positions.
    VoiceTraits::Position positions[Kind::Common::PositionCount];
    if (!Kind::Common::bridgeElements(native, positions)) {
        warn("vsf.check could not passed " + number(typeNumber));
        return false;
    }

    // 9-11. A unique title and the voice's keywords.
    Database::Tag tag(name.empty() ? Kind::Common::voiceName(native) : name, std::string(), std::string(),
                      std::string());
    tag.icon = info.icon;
    ContentTraits::Unofficial::toDatabase(*voice, tag);
    progress.reset(0, present);
    Namer::Uniq<Instrument::ModelSpec::ContentFileName> walked;
    if (!index)
        walked = Namer::Uniq<Instrument::ModelSpec::ContentFileName>(source.begin(packKey), source.end(packKey),
                                                                     ContentTraits::ToFilename(source), &progress);
    normalizeName(index ? index->names(source, &progress) : walked, &tag);
    progress.finish();
    if (tag.title.empty())
        return false;

    // 12-15. Stored with its file.
    info.voiceName = tag.title;
    const std::shared_ptr<Database::IBlob> item = source.insert(packKey, tag);
    if (!item) {
        warn("db.insert");
        return false;
    }
    // Stored only when its file and its row reached the disk; else the
    // voice never reaches the store, and leaves the pack as it stood.
    const bool written = Database::Manipulator::write(*item, [&voice](std::ostream &out) -> std::ostream & {
        voice->Output(out);
        return out;
    });
    if (!written || item->key().empty()) {
        warn("blob.writer");
        source.withdraw(packKey);
        return false;
    }
    return true;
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
