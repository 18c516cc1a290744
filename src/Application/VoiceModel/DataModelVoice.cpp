#include "Application/VoiceModel/DataModelVoice.h"

#include "Application/Compiler/CombinedWaves.h"
#include "Application/Facade/Facade.h"
#include "Application/Parameters/Manipulators.h"
#include "Application/Target/DataModelTarget.h"
#include "Application/Target/Proxy.h"
#include "Application/Voice/VoiceKeywords.h"
#include "Application/Voice/VoiceTraits.h"
#include "Application/Voice/VsfCompatibility.h"
#include "Application/Voice/VsfFacade.h"
#include "Application/VoiceModel/EngineSelection.h"
#include "Application/VoiceModel/SendQx.h"
#include "Application/VoiceModel/Synth.h"
#include "Database/AsideWriter.h"
#include "foundation/Core/ContentTraits.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice_base/vsf_vcedata.h"
#include "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice_derived/ekb_legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice_derived/universal/vsf_vcedata_universal.h"

#include <QMessageLogger>

#include <set>
#include <sstream>
#include <stdexcept>

namespace Application {

namespace {

QMessageLogger logger()
{
    return QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default");
}

Facade *facadeIfAny()
{
    return Facade::exists() ? &Facade::instance() : nullptr;
}

} // namespace

class DataModelVoice::PImpl {
public:
    using OpenResult = Command::Open::ResultType;

    ~PImpl()
    {
        // The voice data goes before its wave stream factory.
        target.reset();
        manipulator.reset();
        synth.reset();
        voice.reset();
        waves.reset();
    }

    static std::unique_ptr<VSF::VOICEDATA> buildVsf(const Database::IBlob &item, VSF::IOSTREAM_FACTORY &factory,
                                                    const std::string &owner)
    {
        if (item.key().empty())
            return nullptr;
        const std::shared_ptr<std::istream> in = item.reader();
        if (!in)
            return nullptr;
        std::unique_ptr<VSF::VOICEDATA> read = VsfFacade::createVoiceData(*in, factory, owner);
        if (read)
            VsfFacade::loadInsertion(*read);
        return read;
    }

    OpenResult open(DataModelVoice *model, Database::IStorage *storage, const Database::KeyType &packKey,
                    const Database::KeyType &itemKey, const std::string &instrumentId)
    {
        try {
            // An open voice is closed first: the tree is only built right from
            // the closed state.
            if (voice || item)
                close();
            return openSteps(model, storage, packKey, itemKey, instrumentId);
        } catch (const std::exception &error) {
            logger().critical("%s", error.what());
        } catch (...) {
        }
        close();
        return OpenResult{};
    }

    void close()
    {
        Facade *facade = facadeIfAny();
        if (synth && synth->engine()) {
            SoftSynth::ISoftSynth &engine = *synth->engine();
            engine.stop();
            if (facade && facade->midiOutDevice)
                engine.clearMIDIOutDevice(*facade->midiOutDevice);
            if (facade && facade->midiInDevice)
                engine.clearMIDIInDevice(*facade->midiInDevice);
        }
        if (facade && facade->midiInDevice)
            facade->midiInDevice->stop();
        if (facade && facade->midiOutDevice)
            facade->midiOutDevice->stop();
        synth.reset();
        tree.close();
        manipulator.reset();
        voice.reset();
        waves.reset();
        target.reset();
        item.reset();
        pack.reset();
        packs = nullptr;
    }

    // False, with the item's stored bytes kept, when the voice could not be
    // written whole.
    bool save()
    {
        if (!item || !voice)
            return false;
        if (voice->HasInformation() || voice->CreateInformation())
            VsfFacade::signature(voice->Information());
        VsfFacade::saveInsertion(*voice);
        std::ostringstream text;
        voice->Output(text);
        if (!text) {
            logger().critical("save: the voice could not be written");
            return false;
        }
        const std::string bytes = text.str();
        {
            std::shared_ptr<std::ostream> out = item->writer();
            if (!out) {
                logger().critical("save: no writer");
                return false;
            }
            out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out->flush();
            const bool written = static_cast<bool>(*out);
            // The store moves the content into place when the writer is
            // released; the save succeeds only when that move did.
            const std::shared_ptr<const Database::Detail::CommitOutcome> outcome = Database::Detail::outcomeOf(out);
            out.reset();
            if (!written || (outcome && !outcome->committed())) {
                logger().critical("save: the write failed");
                return false;
            }
        }
        Database::Tag tag;
        item->tag(&tag);
        if (tag && tag.type == "uvf") {
            ContentTraits::Unofficial::toDatabase(*voice, tag);
            item->setTag(tag);
        }
        return true;
    }

    void editTag(const QString &title, const QString &detail)
    {
        if (!item)
            return;
        Database::Tag tag;
        item->tag(&tag);
        tag.title = title.toStdString();
        tag.text3 = detail.toStdString();
        item->setTag(tag);
    }

    void resetSoftSynth()
    {
        if (!synth || !voice || !waves)
            return;
        upload([this] { synth->send(*voice, *waves); });
    }

    void syncSoftSynth()
    {
        if (!synth || !voice)
            return;
        upload([this] { synth->send(*voice); });
    }

    void sendMidi(const std::vector<unsigned char> &bytes)
    {
        if (synth)
            synth->send(bytes);
    }

    VoiceTree tree;
    Database::IStorage *packs = nullptr;
    Database::IStorage *userWaves = nullptr;
    Database::IStorage *targets = nullptr;
    std::shared_ptr<Database::IBlob> pack;
    std::shared_ptr<Database::IBlob> item;
    std::unique_ptr<VSF::VOICEDATA> voice;
    std::unique_ptr<Voice::CombinedWaves> waves;
    std::unique_ptr<Voice::Synth> synth;
    std::unique_ptr<Voice::IManipulator> manipulator;
    std::unique_ptr<Target::Proxy> target;

private:
    // Uploads under a temporary mute of the muted elements (without a
    // manipulator, without one), then the QX changes; a failure closes the
    // model and is passed on.
    template <typename Send>
    void upload(Send send)
    {
        try {
            Voice::TemporalMute mute;
            if (manipulator)
                mute = manipulator->makeTemporalMute(tree);
            send();
            Voice::sendQx(*voice, *synth);
        } catch (...) {
            close();
            throw;
        }
    }

    static int contentKindOf(const VSF::VOICEDATA &voice)
    {
        if (dynamic_cast<const VSF::VOICEDATA_EKB_LEGACY_EDITABLE *>(&voice))
            return ContentId::PRESETVOICE;
        if (dynamic_cast<const VSF::VOICEDATA_DRUM_KIT_EDITABLE *>(&voice))
            return ContentId::PRESETDRUM;
        if (dynamic_cast<const VSF::VOICEDATA_UNIVERSAL *>(&voice))
            return ContentId::VOICE;
        if (dynamic_cast<const VSF::VOICEDATA_DRUM_KIT *>(&voice))
            return ContentId::DRUM;
        return 19;
    }

    std::string chooseTarget(const std::set<std::string> &products, const std::string &instrumentId) const
    {
        if (!instrumentId.empty())
            return instrumentId;
        if (products.empty())
            return std::string();
        Facade *facade = facadeIfAny();
        const DataModelTarget *list = facade ? facade->data.model.target.get() : nullptr;
        if (!list || list->size() == 0)
            return std::string();
        for (std::uint64_t row = 0; row < list->size(); ++row) {
            const auto &entry = list->query(row);
            if (products.count(Instrument::ModelSpec::vsfModelName(entry.name.toStdString())))
                return entry.key;
        }
        return list->query(0).key;
    }

    OpenResult openSteps(DataModelVoice *model, Database::IStorage *storage, const Database::KeyType &packKey,
                         const Database::KeyType &itemKey, const std::string &instrumentId)
    {
        if (!userWaves)
            throw std::invalid_argument("waves");
        if (packKey.empty())
            throw std::invalid_argument("no pack");
        if (itemKey.empty())
            throw std::invalid_argument("no uvf");
        packs = storage;
        if (!packs)
            throw std::invalid_argument("db");
        pack = packs->query(packKey);
        if (!pack)
            throw std::invalid_argument(packKey);
        const auto *inPack = dynamic_cast<const Database::IPack *>(pack.get());
        item = inPack ? inPack->query(itemKey) : packs->query(itemKey);
        if (!item)
            throw std::invalid_argument(itemKey);
        Database::Tag tag;
        item->tag(&tag);
        if (!tag || !ContentTraits::get(ContentTraits::lookup(tag)).isVsf())
            throw std::invalid_argument(itemKey);

        waves.reset();
        waves = std::make_unique<Voice::CombinedWaves>(*userWaves, *packs, packKey);
        voice.reset();
        voice = buildVsf(*item, *waves, pack->key());
        if (!voice)
            throw std::runtime_error(tag.title);

        const std::set<std::string> products = VsfFacade::getWaveformProducts(*voice);
        const std::string targetKey = chooseTarget(products, instrumentId);
        target.reset();
        if (!targetKey.empty() && targets)
            target = std::make_unique<Target::Proxy>(*targets, targetKey);

        const int kind = contentKindOf(*voice);
        if (kind == ContentId::PRESETVOICE || kind == ContentId::PRESETDRUM)
            voice->SetLabel(std::string());
        const int drumCount = VsfFacade::getDrumKitElementCount(*voice);
        if (target) {
            const int grade = Instrument::ModelSpec::getVoiceCompatibility(target->modelName(), products);
            if (grade != 2)
                return OpenResult{kind, grade, drumCount};
        }

        const Voice::EngineSelection::Observers observers{model, model};
        synth.reset();
        synth = Voice::EngineSelection::buildSynthExternalInstrument(observers, userWaves, target.get(),
                                                                     static_cast<ContentId::Type>(kind), *voice);
        if (!synth)
            synth = Voice::EngineSelection::buildSynthInternal(observers, *voice);
        if (!synth)
            logger().critical("_synth");

        Facade *facade = facadeIfAny();
        if (model && synth) {
            if (facade && facade->midiIn)
                QObject::connect(facade->midiIn.get(), &ParameterFacade::textChanged, model,
                                 &DataModelVoice::inputChanged, Qt::UniqueConnection);
            if (synth->engine() && facade) {
                if (facade->midiInDevice) {
                    facade->midiInDevice->start();
                    synth->engine()->setMIDIInDevice(*facade->midiInDevice);
                }
                if (facade->midiOutDevice) {
                    facade->midiOutDevice->start();
                    synth->engine()->setMIDIOutDevice(*facade->midiOutDevice);
                }
            }
            QObject::connect(&synth->output(), &ParameterFacade::textChanged, model, &DataModelVoice::outputChanged);
        }

        // Building the tree runs the observers of the settings it binds; what
        // they write back (clamped values) must not change the opened voice.
        const Voice::KeepSettings keep(*voice);
        const std::string product = target ? target->modelName() : std::string();
        manipulator.reset();
        manipulator = Voice::makeManipulator(voice.get(), product);
        if (!manipulator) {
            logger().warning("%d", VoiceTraits::toVoiceType(*voice));
        } else if (!manipulator->build(tree, synth ? synth->target() : SoftSynth::SOFT_SYNTH)) {
            logger().critical("uneditable: %s", tag.title.c_str());
            manipulator.reset();
            tree.close();
        }

        if (synth) {
            synth->startup();
            synth->send(*voice, *waves);
            if (manipulator && (kind == ContentId::PRESETVOICE || kind == ContentId::PRESETDRUM))
                manipulator->rebuildElement(tree, 0);
            Voice::sendQx(*voice, *synth);
        }
        const int reported = manipulator ? manipulator->who() : (kind == 19 ? 0 : kind);
        return OpenResult{reported, 2, drumCount};
    }
};

DataModelVoice::DataModelVoice() : m_impl(std::make_shared<PImpl>())
{
    m_previousRoute = Voice::setOpenVoice(this);
}

DataModelVoice::DataModelVoice(Database::IStorage &waves, Database::IStorage &targets) : DataModelVoice()
{
    m_impl->userWaves = &waves;
    m_impl->targets = &targets;
}

DataModelVoice::~DataModelVoice()
{
    if (Voice::openVoice() == this)
        Voice::setOpenVoice(m_previousRoute);
    m_commands.clear();
    m_impl.reset();
}

IParameterFacade *DataModelVoice::parameter(const VsfParameterId::VoiceCommon::Type &type) const
{
    return &m_impl->tree.parameter(type);
}

IParameterFacade *DataModelVoice::parameter(const IndexType &element, const VsfParameterId::Element::Type &type) const
{
    return &m_impl->tree.parameter(element, type);
}

IParameterFacade *DataModelVoice::parameter(const IndexType &element, const IndexType &bank,
                                            const VsfParameterId::Bank::Type &type) const
{
    return &m_impl->tree.parameter(element, bank, type);
}

IParameterFacade *DataModelVoice::name(const IndexType &element) const
{
    return &m_impl->tree.elementName(element);
}

IParameterFacade *DataModelVoice::name(const IndexType &element, const IndexType &bank) const
{
    return &m_impl->tree.name(element, bank);
}

IParameterFacade *DataModelVoice::mute(const IndexType &element) const
{
    VoiceTree &tree = m_impl->tree;
    if (!tree.root.elements.contains(element))
        return &ParameterFacade::empty();
    auto &tag = tree.root.elements.at(element).tag();
    const bool made = static_cast<bool>(tag.mute);
    ParameterFacade &facade = tag.muteFacade();
    if (!made)
        connect(&facade, &ParameterFacade::valueChanged, this,
                &DataModelVoice::notifyVsfParameterChangedForUpdatingSoftSynth);
    return &facade;
}

DataModelVoice::IndexType DataModelVoice::elementNum() const
{
    return m_impl->tree.elementNum();
}

DataModelVoice::IndexType DataModelVoice::bankNum(const IndexType &element) const
{
    return m_impl->tree.bankNum(element);
}

bool DataModelVoice::isElementActive(const IndexType &element) const
{
    return element < elementNum() && m_impl->manipulator && m_impl->manipulator->isElementActive(m_impl->tree, element);
}

bool DataModelVoice::isElementPreset(const IndexType &element) const
{
    return element < elementNum() && m_impl->manipulator && m_impl->manipulator->isElementPreset(m_impl->tree, element);
}

bool DataModelVoice::isOpen() const
{
    return static_cast<bool>(m_impl->voice);
}

QString DataModelVoice::target() const
{
    return m_impl->target ? QString::fromStdString(m_impl->target->key()) : QString();
}

std::string DataModelVoice::softSynthName() const
{
    return m_impl->target ? m_impl->target->modelName() : std::string();
}

SoftSynth::TARGET DataModelVoice::softSynthTarget() const
{
    return m_impl->synth ? m_impl->synth->target() : SoftSynth::SOFT_SYNTH;
}

const SoftSynth::ISoftSynth &DataModelVoice::softSynth() const
{
    return Voice::Synth::toRef(m_impl->synth ? m_impl->synth->engine() : nullptr);
}

void DataModelVoice::send(const std::vector<unsigned char> &message)
{
    m_impl->sendMidi(message);
}

void DataModelVoice::resend()
{
    m_impl->syncSoftSynth();
}

IParameterFacade &DataModelVoice::commonParameter(VsfParameterId::VoiceCommon::Type id)
{
    return m_impl->tree.parameter(id);
}

void DataModelVoice::signal()
{
    emit inputSignal();
}

void DataModelVoice::signal(float level)
{
    emit outputSignal(level);
}

void DataModelVoice::notifyVsfParameterChangedForUpdatingSoftSynth()
{
    if (m_impl)
        m_impl->syncSoftSynth();
}

void DataModelVoice::notifyVsfQxParameterChangedForUpdatingSoftSynthWithMidi(const std::vector<std::uint8_t> &message)
{
    m_impl->sendMidi(message);
}

CommandFacade<DataModelVoice::Command::Open>::Body DataModelVoice::bodyOf(Command::Open) const
{
    return makeBody<Command::Open>([this](CommandContext<Command::Open> &context) {
        const auto &argument = context.argument;
        DataModelVoice &model = self();
        const auto result =
            model.m_impl->open(&model, argument.storage, argument.packKey, argument.itemKey, argument.instrumentId);
        emit model.reset(model);
        emit model.resetSoftSynth(model.softSynth());
        return result;
    });
}

CommandFacade<DataModelVoice::Command::Close>::Body DataModelVoice::bodyOf(Command::Close) const
{
    return makeBody<Command::Close>([this](CommandContext<Command::Close> &) {
        DataModelVoice &model = self();
        model.m_impl->close();
        emit model.reset(model);
        emit model.resetSoftSynth(model.softSynth());
    });
}

CommandFacade<DataModelVoice::Command::Save>::Body DataModelVoice::bodyOf(Command::Save) const
{
    return makeBody<Command::Save>([this](CommandContext<Command::Save> &) { return self().m_impl->save(); });
}

CommandFacade<DataModelVoice::Command::EditTag>::Body DataModelVoice::bodyOf(Command::EditTag) const
{
    return makeBody<Command::EditTag>([this](CommandContext<Command::EditTag> &context) {
        self().m_impl->editTag(context.argument.title, context.argument.detail);
    });
}

CommandFacade<DataModelVoice::Command::Output>::Body DataModelVoice::bodyOf(Command::Output) const
{
    return makeBody<Command::Output>([this](CommandContext<Command::Output> &context) {
        PImpl &impl = *self().m_impl;
        if (!impl.synth)
            return;
        impl.synth->output().setText(context.argument);
        impl.syncSoftSynth();
    });
}

CommandFacade<DataModelVoice::Command::Midi>::Body DataModelVoice::bodyOf(Command::Midi) const
{
    return makeBody<Command::Midi>(
        [this](CommandContext<Command::Midi> &context) { self().m_impl->sendMidi(context.argument.bytes); });
}

} // namespace Application
