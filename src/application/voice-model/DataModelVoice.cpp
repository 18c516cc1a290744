#include "DataModelVoice.h"

#include "application/compiler/CombinedWaves.h"
#include "application/facade/Facade.h"
#include "application/parameters/Manipulators.h"
#include "application/target/DataModelTarget.h"
#include "application/target/Proxy.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfIterators.h"
#include "ElementClipboard.h"
#include "EngineSelection.h"
#include "SendQx.h"
#include "Synth.h"
#include "WaveKeys.h"
#include "application/waves/WavesDataSource.h"
#include "database/Manipulator.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/StreamFactory.h"
#include "vsf/voice-base/vsf_element_clipboard.h"
#include "database/AsideWriter.h"
#include "database/DataSource.h"
#include "database/KeyRules.h"
#include "database/LocalFile.h"
#include "database/UnsavedItems.h"
#include "database/RestorePoint.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/ProgressCopy.h"
#include "application/pack-file/ImportStages.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <QFile>
#include <QMessageLogger>

#include <algorithm>
#include <optional>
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

// How many bytes placing the audio file costs to read: the whole file once
// per channel (each channel is decoded from the file a block at a time), a
// file already in the stored form once. The stream is left at its start.
std::uint64_t readingOf(std::istream &in)
{
    in.clear();
    in.seekg(0, std::ios::end);
    const std::uint64_t size = std::uint64_t(std::max<std::streamoff>(in.tellg(), 0));
    in.clear();
    in.seekg(0);
    unsigned passes = 1;
    if (const std::unique_ptr<VSF::AUDIO_FILE> file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in))
        if (file->Load(in) && !file->IsKCFormat())
            passes = std::max(1u, file->GetChannels());
    in.clear();
    in.seekg(0);
    return size * passes;
}

} // namespace

class DataModelVoice::PImpl {
public:
    using OpenResult = Command::Open::ResultType;

    ~PImpl()
    {
        // An edit that ends unsaved takes the waves it stored away.
        try {
            dropUnsavedWaves();
        } catch (...) {
        }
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
        if (facade)
            eraseElementEntries(facade->clipboard);
        dropUnsavedWaves();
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

    // Whether the open voice's item has left its pack. The store answers
    // for the item: a list kept of the pack may still hold what a move or
    // the pack's deletion took away.
    bool itemGone() const
    {
        if (!voice || !packs || !pack || !item)
            return false;
        const Database::KeyType packKey = pack->key();
        const Database::KeyType itemKey = item->key();
        if (const auto *source = dynamic_cast<const DataSource *>(packs)) {
            if (!source->source().query(itemKey))
                return true;
            const DataSource::KeyList items = source->itemsOf(packKey);
            return std::find(items.begin(), items.end(), itemKey) == items.end();
        }
        const std::shared_ptr<Database::IBlob> stored = packs->query(packKey);
        const auto *inPack = dynamic_cast<const Database::IPack *>(stored.get());
        return !(inPack ? inPack->query(itemKey) : packs->query(itemKey));
    }

    // False, with the item's stored bytes kept, when the voice could not be
    // written whole.
    bool save()
    {
        if (!item || !voice)
            return false;
        std::shared_ptr<VSF::VOICEDATA> saving;
        std::string bytes;
        if (!voiceText(saving, bytes))
            return false;
        Database::Tag tag;
        item->tag(&tag);
        // A voice stored under the bare "uvf" type takes its keyword text
        // with the save: its row is written a second time once the content
        // is in. The two writes are one change: the pack's own files and the
        // voice's content are kept first (under the store's change journal),
        // so that a failed row write, or a process killed between the two,
        // leaves the voice's old bytes under its old row, never its new bytes
        // under the old type.
        const bool retype = tag && tag.type == "uvf";
        std::unique_ptr<Database::IRestorePoint> before;
        if (retype && !keepBeforeRetyping(before))
            return false;
        if (!writeContent(bytes) || (retype && !retypeRow(*saving, tag))) {
            putBack(before);
            return false;
        }
        keepSavedWaves();
        return true;
    }

    // The voice stamped and its insertion effect stored in it, then written
    // as text: what the editor added to fill its positions stays out until
    // it plays something (see Manipulators.h).
    bool voiceText(std::shared_ptr<VSF::VOICEDATA> &saving, std::string &bytes)
    {
        if (voice->HasInformation() || voice->CreateInformation())
            VsfFacade::signature(voice->Information());
        VsfFacade::saveInsertion(*voice);
        saving = manipulator ? manipulator->storedVoice()
                             : std::shared_ptr<VSF::VOICEDATA>(voice.get(), [](VSF::VOICEDATA *) {});
        std::ostringstream text;
        if (saving)
            saving->Output(text);
        if (!saving || !text) {
            logger().critical("save: the voice could not be written");
            return false;
        }
        bytes = text.str();
        return true;
    }

    // The pack's own files and the voice's content kept before a save that
    // writes the row again; false when they could not be.
    bool keepBeforeRetyping(std::unique_ptr<Database::IRestorePoint> &before)
    {
        const Database::IRestorable *restorable = restorableStore();
        if (!restorable)
            return true;
        before = restorable->restorePoint({Database::KeyRules::packOf(item->key()), item->key()});
        if (before)
            return true;
        logger().critical("save: the voice's files could not be kept");
        return false;
    }

    // What `before` kept put back after a failed save; the data source then
    // forgets what it knew of the pack.
    void putBack(const std::unique_ptr<Database::IRestorePoint> &before)
    {
        if (!before)
            return;
        if (!before->restore())
            logger().critical("save: the voice's files could not be put back");
        if (auto *source = dynamic_cast<DataSource *>(packs))
            source->reread(Database::KeyRules::packOf(item->key()));
    }

    // The voice's bytes written as the item's content: the store moves the
    // content into place when the writer is released, and the write
    // succeeds only when that move did.
    bool writeContent(const std::string &bytes)
    {
        std::shared_ptr<std::ostream> out = item->writer();
        if (!out) {
            logger().critical("save: no writer");
            return false;
        }
        out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out->flush();
        const bool written = static_cast<bool>(*out);
        const std::shared_ptr<const Database::Detail::CommitOutcome> outcome = Database::Detail::outcomeOf(out);
        out.reset();
        if (written && !(outcome && !outcome->committed()))
            return true;
        logger().critical("save: the write failed");
        return false;
    }

    // The item's row, as the content's commit left it (its new date), given
    // the saved voice's keyword text and type.
    bool retypeRow(const VSF::VOICEDATA &saved, Database::Tag &tag)
    {
        item->tag(&tag);
        ContentTraits::Unofficial::toDatabase(saved, tag);
        item->setTag(tag);
        Database::Tag stored;
        item->tag(&stored);
        if (stored.type == tag.type)
            return true;
        logger().critical("save: the voice's row could not be written");
        return false;
    }

    // The waves this edit stored are the saved voice's now: those it no
    // longer plays (a bank removed since) go.
    void keepSavedWaves()
    {
        collectStoredWaves(nullptr);
        std::set<std::string> played;
        if (voice)
            VsfFacade::ForEachSample(*voice, [&](std::uint32_t, std::uint32_t, std::uint32_t,
                                                 VSF::UVF_SAMPLE &sample) { played.insert(sample.waveFile); });
        std::vector<std::string> unplayed;
        for (const std::string &key : unsavedWaves)
            if (played.count(Database::KeyRules::nameOf(key)) == 0)
                unplayed.push_back(key);
        unsavedWaves.clear();
        eraseWaves(unplayed);
        markUnsavedWaves();
    }

    // An edit that ends unsaved (the voice closed, another opened, the
    // program ended) takes the waves it stored away: nothing else refers to
    // them.
    void dropUnsavedWaves()
    {
        collectStoredWaves(nullptr);
        std::vector<std::string> stored;
        stored.swap(unsavedWaves);
        eraseWaves(stored);
        markUnsavedWaves();
    }

    // The pack's mark of the waves the edit stored (see
    // database/UnsavedItems.h), each kept only once the voice names it, so
    // that a process ended before the edit was saved or closed leaves them
    // to the pack's next opening; no mark once none is left.
    void markUnsavedWaves()
    {
        const std::shared_ptr<Database::IBlob> table = unsavedMark();
        if (!table)
            return;
        const std::string path = static_cast<const Database::LocalFile &>(*table).path();
        if (heldMark != path) {
            releaseMark();
            heldMark = path;
            Database::Detail::hold(heldMark);
        }
        if (unsavedWaves.empty()) {
            if (IO::FileSystem::isFile(heldMark))
                IO::FileSystem::remove(heldMark);
            releaseMark();
            return;
        }
        std::vector<Database::Detail::UnsavedItem> items;
        const std::string keeper = Database::KeyRules::nameOf(item->key());
        for (const std::string &key : unsavedWaves)
            items.emplace_back(Database::KeyRules::nameOf(key), keeper);
        if (const std::shared_ptr<std::ostream> out = table->writer())
            *out << Database::Detail::unsavedText(items);
    }

    // The open pack's mark of the edit's waves, a file of the pack's
    // folder; null where the pack keeps none.
    std::shared_ptr<Database::IBlob> unsavedMark() const
    {
        if (!packs || !pack || !item)
            return nullptr;
        std::shared_ptr<Database::IBlob> table = packs->table(pack->key(), Database::Detail::kUnsavedMark);
        return dynamic_cast<const Database::LocalFile *>(table.get()) ? table : nullptr;
    }

    void releaseMark()
    {
        if (!heldMark.empty())
            Database::Detail::release(heldMark);
        heldMark.clear();
    }

    // What the voice's writer stored since `held` was taken belongs to the
    // edit until it is saved, unless the pack held it already: a wave
    // stored with the bytes of one the pack holds is that wave, which
    // another voice, or the saved voice itself, may play. Without `held`
    // nothing is known to be new and nothing is taken for the edit's.
    void collectStoredWaves(const std::set<std::string> *held)
    {
        if (!waves || !waves->writer())
            return;
        for (std::string &key : waves->writer()->takeMade())
            if (held && held->count(key) == 0 &&
                std::find(unsavedWaves.begin(), unsavedWaves.end(), key) == unsavedWaves.end())
                unsavedWaves.push_back(std::move(key));
    }

    // The keys of the open pack's items as they stand.
    std::set<std::string> heldItems() const
    {
        std::set<std::string> held;
        if (packs && pack)
            for (const std::string &key : Database::Manipulator::ToChilds(*packs)(pack->key()))
                held.insert(key);
        return held;
    }

    void eraseWaves(const std::vector<std::string> &keys)
    {
        if (keys.empty() || !packs)
            return;
        for (const std::string &key : keys)
            packs->erase(key);
        packs->commit();
    }

    // The store the open voice's pack lives in, where its files can be kept
    // for a change that may go back; null for none.
    const Database::IRestorable *restorableStore() const
    {
        if (const auto *source = dynamic_cast<const DataSource *>(packs))
            return dynamic_cast<const Database::IRestorable *>(&source->source());
        return dynamic_cast<const Database::IRestorable *>(packs);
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

    bool isElementActive(unsigned long element) const
    {
        return manipulator && manipulator->isElementActive(tree, element);
    }
    bool isElementPreset(unsigned long element) const
    {
        return manipulator && manipulator->isElementPreset(tree, element);
    }

    // Element, bank and wave operations. A refusal is a false answer with
    // nothing changed and nothing sent; what changes the voice image sends
    // the whole voice again (resetSoftSynth).

    bool addBank(unsigned long element)
    {
        return hasElement(element) && manipulator && manipulator->addBank(tree, element);
    }

    bool removeBank(unsigned long element, unsigned long bank)
    {
        if (!hasBank(element, bank) || !manipulator || !manipulator->removeBank(tree, element, bank))
            return false;
        resetSoftSynth();
        return true;
    }

    // The one road by which a voice's bank takes an audio file (Add Bank,
    // Assign Wave, in the window and the console): the file is read through
    // the progress, its share told as it goes and its cancel looked at with
    // every block, and once more after every channel is stored, just before
    // the bank is given them (the commit). A cancel until then leaves the
    // pack and the bank as they were.
    bool importWave(unsigned long element, unsigned long bank, const IO::FileSystem::Path &path,
                    IProgressSender &progress)
    {
        if (!packs || !pack || !item || !voice || !manipulator || !hasElement(element))
            return false;
        const std::shared_ptr<std::istream> file = IO::StreamFactory::inputStream(path);
        if (!file) {
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
                .warning("wave refused : %s : %s", path.c_str(), IO::StreamFactory::contentRefusal(path).c_str());
            return false;
        }
        CopyShare share(progress, QString::fromLocal8Bit(path.title().c_str()), readingOf(*file));
        SeekAsItGoes reading(*file->rdbuf(), share);
        std::istream watched(&reading);
        return placeWave(element, bank, path, watched, share, progress);
    }

    bool placeWave(unsigned long element, unsigned long bank, const IO::FileSystem::Path &path, std::istream &in,
                   CopyShare &share, const IProgressSender &progress)
    {
        if (waves && waves->writer())
            waves->writer()->reserveName(path.title()).reserveType("APCp");
        // The pack's files as they stand: a wave that cannot be placed whole
        // (a channel that finds no room) leaves the pack as it was, its
        // index, its tables and the data source's mark included, whatever
        // of it was stored.
        std::unique_ptr<Database::IRestorePoint> before;
        if (const Database::IRestorable *restorable = restorableStore())
            before = restorable->restorePoint({pack->key()});
        collectStoredWaves(nullptr);
        const std::set<std::string> held = heldItems();
        // What the store takes anew while the wave is placed is the edit's
        // from before its row is written: a process ended at any moment
        // leaves no wave the mark does not name.
        std::optional<Database::Detail::UnsavedChange> change;
        if (const std::shared_ptr<Database::IBlob> mark = unsavedMark())
            change.emplace(static_cast<const Database::LocalFile &>(*mark).path(),
                           Database::KeyRules::nameOf(item->key()));
        const PackFile::LastLook look(progress);
        bool imported = false;
        try {
            imported = manipulator->importWave(tree, element, bank, in,
                                               [&share, &look] { return !share.stopped() && !look(); });
        } catch (...) {
            goBack(before);
            markUnsavedWaves();
            throw;
        }
        if (!imported) {
            goBack(before);
            markUnsavedWaves();
            return false;
        }
        look.mark();
        collectStoredWaves(&held);
        markUnsavedWaves();
        resetSoftSynth();
        return true;
    }

    // A change of the open pack that failed goes back to the point taken
    // before it, and the data source forgets what it knew of the pack.
    void goBack(const std::unique_ptr<Database::IRestorePoint> &before)
    {
        if (waves && waves->writer())
            waves->writer()->takeMade();
        if (before && !before->restore())
            logger().critical("the pack's files could not be put back");
        if (auto *source = dynamic_cast<DataSource *>(packs))
            source->reread(pack->key());
    }

    bool assignWave(unsigned long element, unsigned long bank, const std::string &waveKey)
    {
        if (!userWaves || !voice || !manipulator || !hasElement(element) || waveKey.empty())
            return false;
        Waves::DataSource::Summary summary;
        std::vector<std::string> keys;
        if (!userWave(waveKey, summary, keys))
            return false;
        if (!manipulator->assignWave(tree, element, bank, keys, summary.oneShot))
            return false;
        resetSoftSynth();
        return true;
    }

    bool copyElement(unsigned long element, const std::shared_ptr<Database::IBlob> &blob)
    {
        if (!blob || !hasElement(element) || !manipulator)
            return false;
        const std::shared_ptr<std::ostream> out = blob->writer();
        if (!out)
            return false;
        return manipulator->copyElement(tree, element, *out);
    }

    bool pasteElement(unsigned long element, const std::shared_ptr<Database::IBlob> &blob)
    {
        if (!blob || !hasElement(element) || !manipulator)
            return false;
        const std::shared_ptr<std::istream> in = blob->reader();
        if (!in)
            return false;
        const bool pasted = manipulator->pasteElement(tree, element, *in);
        resendAndRebuild(element);
        return pasted;
    }

    bool deleteElement(unsigned long element)
    {
        if (!hasElement(element) || !manipulator || !voice)
            return false;
        const bool deleted = manipulator->deleteElement(tree, element);
        resendAndRebuild(element);
        return deleted;
    }

    bool presetElement(unsigned long element, const std::string &, const std::string &voicePath,
                       const std::pair<std::string, unsigned long> &source)
    {
        if (!hasElement(element) || !manipulator || !voice || !isEditableKind() || !target)
            return false;
        const std::string folder = Instrument::ModelSpec::getPresetVoiceDataUVFFilePath(target->modelName());
        Facade *facade = facadeIfAny();
        if (folder.empty() || !facade)
            return false;
        std::string path = IO::FileSystem::Path(QFile::encodeName(facade->environment.preInstalledDataPath));
        IO::FileSystem::Path::append(path, folder);
        IO::FileSystem::Path::append(path, voicePath);
        const std::shared_ptr<std::istream> in = IO::StreamFactory::inputStream(path);
        if (!in)
            return false;
        const std::unique_ptr<VSF::VOICEDATA> preset = VsfFacade::Uneditable::open(*in);
        if (!preset)
            return false;
        const std::shared_ptr<std::iostream> text = IO::StreamFactory::temporary();
        if (!text || !VSF::ELEMENTEDIT::Copy(*text, *preset, static_cast<std::int32_t>(source.second)))
            return false;
        if (!manipulator->deleteElement(tree, element))
            return false;
        text->seekg(0);
        const bool pasted = manipulator->pasteElement(tree, element, *text);
        resendAndRebuild(element);
        return pasted;
    }

    bool userElement(unsigned long element, const std::string &waveKey)
    {
        if (!hasElement(element) || !manipulator || !voice || !userWaves || !isEditableKind() || waveKey.empty())
            return false;
        Waves::DataSource::Summary summary;
        std::vector<std::string> keys;
        if (!userWave(waveKey, summary, keys))
            return false;
        if (!manipulator->deleteElement(tree, element))
            return false;
        if (!manipulator->addBank(tree, element)) {
            resendAndRebuild(element);
            return false;
        }
        const unsigned long count = tree.bankNum(element);
        const unsigned long bank = count == 0 ? 0 : count - 1;
        bool assigned = false;
        try {
            assigned = manipulator->assignWave(tree, element, bank, keys, summary.oneShot);
        } catch (...) {
            manipulator->removeBank(tree, element, bank);
            resendAndRebuild(element);
            throw;
        }
        if (!assigned)
            manipulator->removeBank(tree, element, bank);
        resendAndRebuild(element);
        return assigned;
    }

    bool isEditableKind() const
    {
        if (!manipulator)
            return false;
        const ContentId::Type kind = manipulator->who();
        return kind == ContentId::PRESETVOICE || kind == ContentId::PRESETDRUM;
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
    // The waves the edit stored since the voice was opened or last saved,
    // and the path of their mark while this process holds it.
    std::vector<std::string> unsavedWaves;
    std::string heldMark;

private:
    // Element entries do not outlive the voice they came from; whatever else
    // the clipboard holds (contents copied in the pack manager) stays.
    static void eraseElementEntries(Database::IStorage &clipboard)
    {
        if (!Application::Clipboard::isOwn(clipboard))
            return;
        bool erased = false;
        for (Database::Manipulator::ListIterator it(clipboard, Database::KeyType()), end; it != end; ++it) {
            if (Voice::Clipboard::isOwn(clipboard.query(*it))) {
                clipboard.erase(*it);
                erased = true;
            }
        }
        if (erased)
            clipboard.commit();
    }

    bool hasElement(unsigned long element) const { return element < tree.elementNum(); }
    bool hasBank(unsigned long element, unsigned long bank) const
    {
        return hasElement(element) && bank < tree.bankNum(element);
    }

    void resendAndRebuild(unsigned long element)
    {
        resetSoftSynth();
        if (manipulator)
            manipulator->rebuildElement(tree, element);
    }

    // The summary and VSF keys of a user wave; false when the wave is not
    // stored, not valid or has no key.
    bool userWave(const std::string &waveKey, Waves::DataSource::Summary &summary, std::vector<std::string> &keys) const
    {
        if (const std::shared_ptr<Database::IBlob> blob = userWaves->query(waveKey))
            Waves::DataSource::summary(*blob, summary);
        if (!summary)
            return false;
        const std::string wanted[] = {waveKey};
        Voice::toVsfKeys(*userWaves, std::begin(wanted), std::end(wanted), keys);
        return !keys.empty();
    }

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
        const Database::Tag tag = findItem(storage, packKey, itemKey);
        readVoice(packKey, tag);
        const std::set<std::string> products = VsfFacade::getWaveformProducts(*voice);
        openTarget(products, instrumentId);

        const int kind = contentKindOf(*voice);
        if (kind == ContentId::PRESETVOICE || kind == ContentId::PRESETDRUM)
            voice->SetLabel(std::string());
        const int drumCount = VsfFacade::getDrumKitElementCount(*voice);
        if (target) {
            const int grade = Instrument::ModelSpec::getVoiceCompatibility(target->modelName(), products);
            if (grade != 2)
                return OpenResult{kind, grade, drumCount};
        }
        startSynth(model, kind);
        buildTree(tag);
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

    // The pack and the item of a voice: its row's tag; throws when there is
    // none or it is no voice.
    Database::Tag findItem(Database::IStorage *storage, const Database::KeyType &packKey,
                           const Database::KeyType &itemKey)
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
        return tag;
    }

    // The voice read from its item, its waves from the pack and the user
    // waves.
    void readVoice(const Database::KeyType &packKey, const Database::Tag &tag)
    {
        waves.reset();
        waves = std::make_unique<Voice::CombinedWaves>(*userWaves, *packs, packKey);
        if (!waves->isComplete())
            throw std::runtime_error("_waves");
        voice.reset();
        voice = buildVsf(*item, *waves, pack->key());
        if (!voice)
            throw std::runtime_error(tag.title);
    }

    // The install target the voice is edited for, when one fits.
    void openTarget(const std::set<std::string> &products, const std::string &instrumentId)
    {
        const std::string targetKey = chooseTarget(products, instrumentId);
        target.reset();
        if (!targetKey.empty() && targets)
            target = std::make_unique<Target::Proxy>(*targets, targetKey);
    }

    // The audition engine, the instrument's when one plays the voice, else
    // the internal one, wired to the model and the facade's MIDI devices.
    void startSynth(DataModelVoice *model, int kind)
    {
        const Voice::EngineSelection::Observers observers{model, model};
        synth.reset();
        synth = Voice::EngineSelection::buildSynthExternalInstrument(observers, userWaves, target.get(),
                                                                     static_cast<ContentId::Type>(kind), *voice);
        if (!synth)
            synth = Voice::EngineSelection::buildSynthInternal(observers, *voice);
        if (!synth)
            logger().critical("_synth");
        Facade *facade = facadeIfAny();
        if (!model || !synth)
            return;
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

    // The parameter tree over the voice, through its type's manipulator;
    // none for a voice it cannot edit.
    void buildTree(const Database::Tag &tag)
    {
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
    return makeBody<Command::Close>([this](CommandContext<Command::Close> &) { self().closeVoice(); });
}

void DataModelVoice::closeVoice()
{
    m_impl->close();
    emit reset(*this);
    emit resetSoftSynth(softSynth());
}

bool DataModelVoice::isItemGone() const
{
    return m_impl->itemGone();
}

void DataModelVoice::followItem()
{
    if (!m_impl->itemGone())
        return;
    // Nothing is left to save the voice into: it closes (its audition
    // stops), and those who show it are told why.
    closeVoice();
    emit itemGone();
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

namespace {

// The application clipboard; null without a facade.
Database::IStorage *applicationClipboard()
{
    return Facade::exists() ? &Facade::instance().clipboard : nullptr;
}

IO::FileSystem::Path toPath(const QString &file)
{
    return IO::FileSystem::Path(QFile::encodeName(file));
}

// Imports the file (when given), then assigns the user wave (when given);
// the last step run decides.
template <typename Argument>
bool giveWave(DataModelVoice::PImpl &impl, const Argument &argument, unsigned long bank, IProgressSender &progress)
{
    bool ok = false;
    if (!argument.file.isEmpty())
        ok = impl.importWave(argument.element, bank, toPath(argument.file), progress);
    if (!argument.waveKey.empty())
        ok = impl.assignWave(argument.element, bank, argument.waveKey);
    return ok;
}

} // namespace

StatusableAssigned::Predicate DataModelVoice::availabilityOf(Command::AddBank) const
{
    return [] { return true; };
}

StatusableAssigned::Predicate DataModelVoice::availabilityOf(Command::RemoveBank) const
{
    return [] { return true; };
}

StatusableAssigned::Predicate DataModelVoice::availabilityOf(Command::AssignWave) const
{
    return [] { return true; };
}

StatusableAssigned::Predicate DataModelVoice::availabilityOf(Command::PasteElement) const
{
    return [] {
        Database::IStorage *clipboard = applicationClipboard();
        if (!clipboard || !Application::Clipboard::isOwn(*clipboard))
            return false;
        for (Database::Manipulator::ListIterator it(*clipboard, Database::KeyType()), end; it != end; ++it)
            if (Voice::Clipboard::isOwn(clipboard->query(*it)))
                return true;
        return false;
    };
}

StatusableAssigned::Predicate DataModelVoice::availabilityOf(Command::PresetElement) const
{
    return [this] { return m_impl && m_impl->isEditableKind(); };
}

StatusableAssigned::Predicate DataModelVoice::availabilityOf(Command::UserElement) const
{
    return [this] { return m_impl && m_impl->isEditableKind(); };
}

CommandFacade<DataModelVoice::Command::AddBank>::Body DataModelVoice::bodyOf(Command::AddBank) const
{
    return makeBody<Command::AddBank>([this](CommandContext<Command::AddBank> &context) {
        using Result = Command::AddBank::ResultType;
        const auto &argument = context.argument;
        DataModelVoice &model = self();
        PImpl &impl = *model.m_impl;
        const unsigned long element = argument.element;
        if (element >= model.elementNum())
            return Result{false, 0};
        const unsigned long before = model.bankNum(element);
        if (!impl.addBank(element))
            return Result{false, before};
        const unsigned long bank = model.bankNum(element) - 1;
        bool ok = false;
        try {
            ok = giveWave(impl, argument, bank, context.progress());
        } catch (...) {
            // Never leave the empty bank behind.
            impl.removeBank(element, bank);
            throw;
        }
        if (ok) {
            emit model.resetElement(element);
            return Result{true, bank};
        }
        impl.removeBank(element, bank);
        emit model.resetElement(element);
        return Result{false, model.bankNum(element)};
    });
}

CommandFacade<DataModelVoice::Command::RemoveBank>::Body DataModelVoice::bodyOf(Command::RemoveBank) const
{
    return makeBody<Command::RemoveBank>([this](CommandContext<Command::RemoveBank> &context) {
        const auto &argument = context.argument;
        DataModelVoice &model = self();
        if (argument.element >= model.elementNum() || argument.bank >= model.bankNum(argument.element))
            return false;
        const bool removed = model.m_impl->removeBank(argument.element, argument.bank);
        if (removed)
            emit model.resetElement(argument.element);
        return removed;
    });
}

CommandFacade<DataModelVoice::Command::AssignWave>::Body DataModelVoice::bodyOf(Command::AssignWave) const
{
    return makeBody<Command::AssignWave>([this](CommandContext<Command::AssignWave> &context) {
        const auto &argument = context.argument;
        DataModelVoice &model = self();
        if (argument.element >= model.elementNum() || argument.bank >= model.bankNum(argument.element))
            return false;
        const bool ok = giveWave(*model.m_impl, argument, argument.bank, context.progress());
        emit model.resetElement(argument.element);
        return ok;
    });
}

CommandFacade<DataModelVoice::Command::DeleteElement>::Body DataModelVoice::bodyOf(Command::DeleteElement) const
{
    return makeBody<Command::DeleteElement>([this](CommandContext<Command::DeleteElement> &context) {
        DataModelVoice &model = self();
        for (const std::uint64_t row : context.argument.rows) {
            if (row >= model.elementNum())
                continue;
            if (model.m_impl->deleteElement(row))
                emit model.resetElement(row);
        }
    });
}

namespace {

// Empties the clipboard, then makes one entry per existing element of the
// selection, holding the element's text; the elements whose entries were
// made, in order. An entry that holds no element (an empty slot has no
// name to title it, and the voice library writes nothing for it) is taken
// back: it could never be pasted.
template <typename Tag>
std::vector<unsigned long> toClipboard(DataModelVoice &model, const Selection<DataModelVoice> &selection)
{
    std::vector<unsigned long> made;
    Database::IStorage *clipboard = applicationClipboard();
    if (!clipboard)
        return made;
    Database::Manipulator::purge(*clipboard, [&model, &selection, &made](Database::IStorage &store) {
        for (const std::uint64_t row : selection.rows) {
            if (row >= model.elementNum())
                continue;
            const std::shared_ptr<Database::IBlob> entry = Voice::Clipboard::inserter(store, model, row, Tag());
            if (!entry)
                continue;
            if (Voice::Clipboard::isOwn(entry) && model.impl().copyElement(row, entry))
                made.push_back(static_cast<unsigned long>(row));
            else
                store.erase(entry->key());
        }
    });
    return made;
}

} // namespace

CommandFacade<DataModelVoice::Command::CutElement>::Body DataModelVoice::bodyOf(Command::CutElement) const
{
    return makeBody<Command::CutElement>([this](CommandContext<Command::CutElement> &context) {
        return toClipboard<Command::CutElement>(self(), context.argument);
    });
}

CommandFacade<DataModelVoice::Command::CopyElement>::Body DataModelVoice::bodyOf(Command::CopyElement) const
{
    return makeBody<Command::CopyElement>([this](CommandContext<Command::CopyElement> &context) {
        return toClipboard<Command::CopyElement>(self(), context.argument);
    });
}

CommandFacade<DataModelVoice::Command::PasteElement>::Body DataModelVoice::bodyOf(Command::PasteElement) const
{
    return makeBody<Command::PasteElement>([this](CommandContext<Command::PasteElement> &context) {
        using Result = Command::PasteElement::ResultType;
        Result result;
        DataModelVoice &model = self();
        PImpl &impl = *model.m_impl;
        Database::IStorage *clipboard = applicationClipboard();
        unsigned long target = context.argument;
        if (!clipboard || target >= model.elementNum())
            return result;
        std::vector<std::pair<Database::KeyType, unsigned long>> cuts;
        std::set<unsigned long> pasted;
        for (Database::Manipulator::ListIterator it(*clipboard, Database::KeyType()), end; it != end; ++it) {
            if (target >= model.elementNum())
                continue;
            const std::shared_ptr<Database::IBlob> entry = clipboard->query(*it);
            if (!Voice::Clipboard::isOwn(entry) || !impl.pasteElement(target, entry))
                continue;
            emit model.resetElement(target);
            const unsigned long source = Voice::Clipboard::toCutIndex<unsigned long>(entry, model.elementNum());
            if (source < model.elementNum())
                cuts.emplace_back(*it, source);
            pasted.insert(target);
            result.pasted.push_back(target);
            ++target;
        }
        // A cut completes as a move: its entry leaves the clipboard and its
        // source is emptied, unless the source itself received a paste in
        // this run (pasting a cut element onto itself keeps it).
        for (const auto &cut : cuts) {
            clipboard->erase(cut.first);
            if (pasted.count(cut.second) != 0)
                continue;
            if (impl.deleteElement(cut.second)) {
                result.emptied.push_back(cut.second);
                emit model.resetElement(cut.second);
            }
        }
        if (!cuts.empty())
            clipboard->commit();
        return result;
    });
}

CommandFacade<DataModelVoice::Command::PresetElement>::Body DataModelVoice::bodyOf(Command::PresetElement) const
{
    return makeBody<Command::PresetElement>([this](CommandContext<Command::PresetElement> &context) {
        const auto &argument = context.argument;
        DataModelVoice &model = self();
        const bool replaced =
            model.m_impl->presetElement(argument.element, argument.source.voiceName, argument.source.voicePath,
                                        {argument.source.elementLabel, argument.source.elementIndex});
        emit model.resetElement(argument.element);
        return replaced;
    });
}

CommandFacade<DataModelVoice::Command::UserElement>::Body DataModelVoice::bodyOf(Command::UserElement) const
{
    return makeBody<Command::UserElement>([this](CommandContext<Command::UserElement> &context) {
        const auto &argument = context.argument;
        DataModelVoice &model = self();
        const bool made = model.m_impl->userElement(argument.element, argument.waveKey);
        emit model.resetElement(argument.element);
        return made;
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
