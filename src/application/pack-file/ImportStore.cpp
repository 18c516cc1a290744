#include "PackFile.h"
#include "HeldBytes.h"
#include "ImportParts.h"
#include "ImportReadAhead.h"
#include "ImportWorkers.h"
#include "PackDamage.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/StreamFactory.h"
#include "application/voice/VoiceKeywords.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "database/Manipulator.h"
#include "model-specs/ContentFileName.h"

#include <algorithm>
#include <sstream>

namespace Application {
namespace PackFile {
namespace Detail {

void Importer::pushBack(const IO::Chunk &blob)
{
    if (blob.identifier != IO::Id::BLOB || blob.length == 0)
        return;
    std::ostringstream out(std::ios_base::out | std::ios_base::binary);
    blob.body(out);
    // A body that cannot be read whole holds no item.
    if (!out.good())
        return;
    const std::string bytes = out.str();
    Pending pending;
    pending.body = HeldBytes::of(std::vector<char>(bytes.begin(), bytes.end()));
    prepare(pending);
    store(pending);
}

bool Importer::holdWhole(Pending &pending)
{
    std::vector<char> whole(pending.contentLength);
    HeldStream in(pending.content, pending.contentAt, pending.contentLength);
    const std::streamsize got =
        whole.empty() ? 0 : in.rdbuf()->sgetn(whole.data(), static_cast<std::streamsize>(whole.size()));
    if (got != static_cast<std::streamsize>(whole.size()))
        return false;
    pending.content = HeldBytes::of(std::move(whole));
    pending.contentAt = 0;
    return true;
}

// What the storing found an item's content to be: the tag its own bytes
// give, and for a voice the voice read (or what the packing found of it).
struct Importer::Found {
    Database::Tag real;
    std::shared_ptr<VSF::VOICEDATA> voice;
    KnownVoice known;
    // A voice of a file made here, registered without content where the
    // store can: its relinking writes its bytes, once.
    bool unwritten = false;
};

void Importer::store(Pending &pending)
{
    std::istream *const bytes = contentOf(pending);
    if (!bytes)
        return;
    Found found = identify(pending, *bytes);
    // The content a worker wrote out for the pack; its file goes unless
    // the new item takes it.
    const std::unique_ptr<Database::Detail::PreparedFile> file =
        pending.file.valid() ? pending.workers->take(pending.file) : nullptr;
    if (leftOut(pending, found, file != nullptr, *bytes))
        return;
    if (found.real.type == kUserWaveType)
        storeWave(pending, *bytes, found.real);
    else
        storeItem(pending, found, file.get(), *bytes);
}

std::istream *Importer::contentOf(Pending &pending)
{
    if (pending.step == Pending::Step::Nothing)
        return nullptr;
    const Database::Tag &tag = pending.tag;
    if (pending.titled)
        m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
    if (pending.step == Pending::Step::Damaged) {
        error(damaged(tag), Damage::ofItemEntry(tag, !pending.noContent));
        return nullptr;
    }
    if (pending.streamed && !pending.stream) {
        error(tag, "the item could not be stored");
        return nullptr;
    }
    // Content that ends with a tail and that no worker writes out is read
    // here whole: a tail that gives fewer bytes leaves the item out.
    const bool readWhole = pending.content.tail.source && !pending.file.valid();
    if (readWhole && !holdWhole(pending)) {
        error(tag, "the item could not be stored");
        return nullptr;
    }
    // The stream the reading found the tag on goes on over the same bytes
    // (read again from their start), unless they were read whole here.
    if (!pending.streamed && (!pending.held || readWhole))
        pending.held = std::make_shared<HeldStream>(pending.content, pending.contentAt, pending.contentLength);
    return pending.streamed ? pending.stream.get() : pending.held.get();
}

Importer::Found Importer::identify(Pending &pending, std::istream &bytes)
{
    const Database::Tag &tag = pending.tag;
    Found found;
    found.unwritten = pending.readsVoice && pending.known && pending.contentLength > 0;
    if (pending.readsVoice) {
        // The voice read here names its keywords and is relinked later
        // without being read again; one the packing found in the library's
        // layout is not read at all.
        if (pending.known) {
            found.known = std::move(pending.known);
            found.voice = std::move(found.known.voice);
        } else {
            found.voice = pending.voice.valid() ? pending.workers->take(pending.voice) : readVoice(bytes);
        }
        if (found.voice) {
            found.real = tag;
            ContentTraits::Unofficial::toDatabase(*found.voice, found.real);
        } else if (found.known.inLibraryLayout) {
            found.real = tag;
            found.real.type = found.known.keywords;
        }
    } else if (pending.identified) {
        found.real = pending.real;
    } else {
        ContentTraits::FromFile::identity(bytes, tag, &found.real);
    }
    return found;
}

bool Importer::leftOut(const Pending &pending, const Found &found, bool written, std::istream &bytes)
{
    const Database::Tag &tag = pending.tag;
    const Database::Tag &real = found.real;
    if (real.title.empty()) {
        error(tag, tag.title.empty() ? Damage::ofUntitledItem() : "its content is of no kind this program knows");
        return true;
    }
    // A tail the worker could not read leaves the item out (the content
    // is never stored short).
    if (!written && pending.content.tail.source) {
        error(real, "the item could not be stored");
        return true;
    }
    bytes.clear();
    bytes.seekg(0);
    // Audio whose chunks claim more than the item holds is left out, as the
    // same file is refused everywhere else.
    if (!found.voice && !found.known.inLibraryLayout) {
        const std::string refusal = IO::StreamFactory::contentRefusal(bytes);
        if (!refusal.empty()) {
            error(real, refusal);
            return true;
        }
    }
    return false;
}

void Importer::storeWave(const Pending &pending, std::istream &bytes, const Database::Tag &real)
{
    const std::shared_ptr<Database::IBlob> wave =
        Database::Manipulator::import(*m_source.second, bytes, real, Database::KeyType());
    if (!wave) {
        error(real, "the wave could not be stored");
        return;
    }
    m_waveMatcher.push_back(*wave, pending.origin);
    const Database::KeyType key = wave->key();
    if (m_wavesBefore.count(key) == 0 &&
        std::find(m_addedWaves.begin(), m_addedWaves.end(), key) == m_addedWaves.end())
        m_addedWaves.push_back(key);
}

void Importer::storeItem(const Pending &pending, Found &found, Database::Detail::PreparedFile *file,
                         std::istream &bytes)
{
    const Database::Tag &real = found.real;
    std::shared_ptr<Database::IBlob> item =
        found.unwritten && (found.voice || found.known.inLibraryLayout)
            ? Database::Manipulator::reserve(*m_source.first, real, m_packKey)
            : nullptr;
    const bool reserved = item != nullptr;
    if (!item)
        item = file ? Database::Manipulator::import(*m_source.first, *file, real, m_packKey)
                    : Database::Manipulator::import(*m_source.first, bytes, real, m_packKey);
    if (!item) {
        error(real, "the item could not be stored");
        return;
    }
    keepStored(pending, found, item, reserved);
}

void Importer::keepStored(const Pending &pending, Found &found, const std::shared_ptr<Database::IBlob> &item,
                          bool reserved)
{
    std::string fileName;
    Database::Tag named = normalizeName(*item, &fileName);
    if (fileName.empty())
        m_packMatcher.push_back(*item, named, pending.origin);
    else
        m_packMatcher.push_back(*item, named, pending.origin, std::move(fileName));
    const Database::KeyType key = item->key();
    m_imported.push_back(key);
    // Nothing but another store under its key changes an item other than a
    // voice before its relinking: one stored once is planned from what is
    // known here, one stored again from what the store then holds.
    const auto stored = m_stored.try_emplace(key);
    if (stored.second && !isVoice(named) && !named.title.empty())
        stored.first->second = Stored{item, std::move(named)};
    else
        stored.first->second = Stored();
    if (reserved)
        m_unwritten[item->key()] =
            Unwritten{pending.content.owner, pending.content.data + pending.contentAt, pending.contentLength};
    if (found.voice)
        m_read[item->key()] = std::move(found.voice);
    else if (found.known.inLibraryLayout)
        m_known[item->key()] = std::move(found.known);
}

bool Importer::dropAddedWaves(bool all)
{
    const std::size_t before = m_addedWaves.size();
    std::vector<Database::KeyType> kept;
    for (const Database::KeyType &key : m_addedWaves) {
        if (!all && m_playedWaves.count(key) != 0)
            kept.push_back(key);
        else
            m_source.second->erase(key);
    }
    m_addedWaves.swap(kept);
    return m_addedWaves.size() != before;
}

Database::Tag Importer::normalizeName(Database::IBlob &item, std::string *fileName)
{
    Database::Tag tag;
    item.tag(&tag);
    if (tag.title.empty())
        return tag;
    if (m_packMatcher.mapper().isPrivateOf(item.key(), tag.title))
        return tag;
    std::string name = ContentTraits::toFilename(tag);
    const std::string unique = m_names.take(name);
    if (!unique.empty()) {
        const std::string title = Instrument::ModelSpec::ContentFileName(unique).name();
        if (title != tag.title) {
            m_renamed.push_back(
                {QString::fromLocal8Bit(tag.title.c_str()), QString::fromLocal8Bit(title.c_str()), isVoice(tag)});
            tag.title = title;
            item.setTag(tag);
            // As the store keeps it.
            tag = Database::Tag();
            item.tag(&tag);
            return tag;
        }
    }
    if (fileName)
        *fileName = std::move(name);
    return tag;
}

} // namespace Detail
} // namespace PackFile
} // namespace Application
