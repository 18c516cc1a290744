#include "PackFile.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/utility/StrICmp.h"
#include "VoiceFiles.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/converter/UVxConverter.h"
#include "database/Batch.h"
#include "database/KeyRules.h"
#include "database/Manipulator.h"
#include "model-specs/ContentFileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageLogger>
#include <QTemporaryDir>

#include <algorithm>
#include <sstream>
#include <typeinfo>

namespace Application {
namespace PackFile {

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

bool isVoice(const Database::Tag &tag)
{
    return ContentTraits::get(ContentTraits::lookup(tag)).isVsf();
}

// A type text is a file extension and keywords: ASCII letters, digits, ".".
bool isSafeType(const std::string &type)
{
    return std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    });
}

// The tag of an item read from a pack file, made fit to be stored: false when
// it cannot be (a title of dots only, a type with other characters).
bool toSafeTag(Database::Tag &tag)
{
    // Only an icon id is taken: any longer text would name another stored
    // item as the icon picture.
    if (!IO::PPF::isIconId(tag.icon))
        tag.icon.clear();
    if (!tag.title.empty()) {
        if (!Database::KeyRules::isNameable(tag.title))
            return false;
        tag.title = Database::KeyRules::toFileName(tag.title);
    }
    return isSafeType(tag.type);
}

// A voice file is read once, as it is stored, where the content traits and
// the relinking read voices alike (with the voice library, no waves).
bool readsVoiceOnce(const Database::Tag &tag)
{
    if (!Utility::StrICmp()(ContentTraits::toPrimaryType(tag), "uvf"))
        return false;
    const ContentTraits::IVoiceContentReader &reader = ContentTraits::voiceContentReader();
    return typeid(reader) == typeid(ContentTraits::VsfVoiceContentReader) && Voices::opensPlain();
}

// Rewinds to the start of a pack file and passes its header; the iterator
// then stands on the first chunk behind it. The header test's code, 0 when
// it passed.
IO::ReadResult toContents(std::istream &in, std::streampos start, IO::ChunkReader::iterator &it)
{
    in.clear();
    in.seekg(start);
    it = IO::ChunkReader::iterator(in, IO::Aligner{4});
    return IO::PackParser::testHeaders(it, IO::ChunkReader::iterator());
}

int failure(int code, const char *text)
{
    logger(Q_FUNC_INFO).debug("import failed (%d) %s", code, text);
    return code;
}

// A tag that names damaged data in the error list.
Database::Tag damaged(const Database::Tag &tag)
{
    Database::Tag out = tag;
    if (out.title.empty())
        out.title = "?";
    return out;
}

} // namespace

namespace Detail {

Importer::Importer(const DataSource &source, Database::IBlob &pack, std::uint8_t lsb, IProgressSender &progress)
    : m_source(source), m_pack(pack), m_progress(progress), m_packKey(pack.key()), m_lsb(lsb),
      m_packMatcher(PacksKey(pack.key()), *source.first, nullptr),
      m_waveMatcher(WavesKey(*source.second), *source.second, nullptr)
{
    // User waves are stored by their content: a wave of the pack file that
    // is already stored answers under its old key and is none of this
    // import's own.
    if (const std::shared_ptr<Database::IBlob> waves = source.second->query(Database::KeyType())) {
        std::vector<Database::KeyType> stored;
        waves->ownership().childs(&stored);
        m_wavesBefore.insert(stored.begin(), stored.end());
    }
    std::vector<Database::KeyType> children;
    pack.ownership().childs(&children);
    if (children.empty())
        return;
    progress.reset(0, static_cast<int>(children.size()));
    progress.setMessage(tr("Preparing..."));
    for (const Database::KeyType &key : children) {
        Database::Tag tag;
        const std::shared_ptr<Database::IBlob> item = source.first->query(key);
        if (item && item->tag(&tag) && !tag.title.empty()) {
            if (isVoice(tag))
                if (const std::shared_ptr<std::istream> in = item->reader())
                    if (const std::unique_ptr<VSF::VOICEDATA> voice = Voices::open(*in))
                        if (voice->HasInformation() && voice->Information().voiceLsb == lsb) {
                            std::vector<std::string> &bank = m_bankMap[voice->Information().voiceMsb];
                            bank.resize(128);
                            bank[voice->Information().voicePcNum % 128] = key;
                        }
            m_names.push_back(ContentTraits::toFilename(tag));
        }
        progress.increment();
    }
    progress.finish();
}

bool Importer::pushEicq(std::istream &in)
{
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ChunkReader::iterator end;
    if (toContents(in, start, it) != 0)
        return false;
    for (; it != end; ++it) {
        if (it->identifier != IO::Id::EICQ)
            continue;
        IO::Chunk chunk;
        if (!it.toChunk(&chunk))
            return false;
        Database::Tag packTag;
        m_pack.tag(&packTag);
        const Database::Tag iconTag(packTag.title, "", "", "");
        const std::shared_ptr<Database::IBlob> icon =
            Database::Manipulator::import(*m_source.first, chunk.body, iconTag, m_packKey);
        if (icon) {
            packTag.icon = icon->key();
            m_pack.setTag(packTag);
        } else {
            error(packTag);
        }
        return true;
    }
    return true;
}

bool Importer::import(std::istream &in, IProgressSender &progress)
{
    const std::streampos start = in.tellg();
    const std::streamoff total = IO::Detail::endOf(in);
    IO::ChunkReader::iterator it;
    const IO::ChunkReader::iterator end;
    if (toContents(in, start, it) != 0)
        return false;
    progress.reset(0, static_cast<int>(std::min<std::streamoff>(total > 0 ? total : 0, 0x7FFFFFFF)));
    try {
        // A cancel stops the walk; the caller then drops what was added.
        for (; it != end && !progress.isCancel(); ++it) {
            const std::uint64_t length = it->length;
            if (it->identifier == IO::Id::BLOB) {
                IO::Chunk chunk;
                if (!it.toChunk(&chunk))
                    break;
                pushBack(chunk);
            }
            progress.advance(static_cast<int>(std::min<std::uint64_t>(length + 8, 0x7FFFFFFF)));
        }
    } catch (...) {
        logger(Q_FUNC_INFO).debug("...");
        throw;
    }
    // A chunk whose length runs past the data stops the walk with the bad bit.
    if (in.bad()) {
        Database::Tag tag;
        m_pack.tag(&tag);
        error(damaged(tag));
    }
    progress.finish();
    return true;
}

void Importer::pushBack(const IO::Chunk &blob)
{
    if (blob.identifier != IO::Id::BLOB || blob.length == 0)
        return;
    // The sub-chunks must fit the BLOB's body; a cut body is an item error.
    std::stringstream body;
    blob.body(body);
    IO::ChunkContainer inner;
    IO::ChunkReader reader(body, IO::Aligner{4});
    reader.setup()(inner);
    Database::KeyType origin;
    Database::Tag tag;
    IO::fromEntry(origin, tag, inner);
    if (reader.result() != 0) {
        error(damaged(tag));
        return;
    }
    IO::Chunk fbin;
    if (!IO::fromBlob(origin, tag, fbin, blob))
        return;
    m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
    if (!toSafeTag(tag)) {
        error(damaged(tag));
        return;
    }

    // The content chunk read above with the entries gives the bytes, rather
    // than the BLOB read once more.
    std::stringstream bytes;
    const auto content = std::find_if(inner.begin(), inner.end(),
                                      [](const IO::Chunk &chunk) { return chunk.identifier == IO::Id::FBIN; });
    if (content != inner.end() && content->body)
        content->body(bytes);
    else
        fbin.body(bytes);
    if (!bytes.good()) {
        error(damaged(tag));
        return;
    }
    Database::Tag real;
    bytes.seekg(0);
    std::shared_ptr<VSF::VOICEDATA> voice;
    if (readsVoiceOnce(tag)) {
        // The voice read here names its keywords and is relinked later
        // without being read again.
        try {
            voice = VsfFacade::Uneditable::open(bytes);
        } catch (...) {
            voice.reset();
        }
        if (voice) {
            real = tag;
            ContentTraits::Unofficial::toDatabase(*voice, real);
        }
    } else {
        ContentTraits::FromFile::identity(bytes, tag, &real);
    }
    if (real.title.empty()) {
        error(tag);
        return;
    }
    bytes.clear();
    bytes.seekg(0);
    if (real.type == "s") {
        const std::shared_ptr<Database::IBlob> wave =
            Database::Manipulator::import(*m_source.second, bytes, real, Database::KeyType());
        if (wave) {
            m_waveMatcher.push_back(*wave, origin);
            const Database::KeyType key = wave->key();
            if (m_wavesBefore.count(key) == 0 &&
                std::find(m_addedWaves.begin(), m_addedWaves.end(), key) == m_addedWaves.end())
                m_addedWaves.push_back(key);
        } else {
            error(real);
        }
        return;
    }
    const std::shared_ptr<Database::IBlob> item = Database::Manipulator::import(*m_source.first, bytes, real, m_packKey);
    if (!item) {
        error(real);
        return;
    }
    normalizeName(*item);
    m_packMatcher.push_back(*item, origin);
    m_imported.push_back(item->key());
    if (voice)
        m_read[item->key()] = std::move(voice);
}

Counts Importer::counts() const
{
    Counts counts;
    for (const Database::KeyType &key : m_imported) {
        const std::shared_ptr<Database::IBlob> item = m_source.first->query(key);
        Database::Tag tag;
        if (!item || !item->tag(&tag) || tag.title.empty())
            continue;
        ++counts.items;
        if (isVoice(tag))
            ++counts.voices;
    }
    return counts;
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

void Importer::normalizeName(Database::IBlob &item)
{
    Database::Tag tag;
    item.tag(&tag);
    if (tag.title.empty())
        return;
    if (item.key() == PacksKey(m_packKey).toPrivate(tag.title))
        return;
    const std::string fileName = ContentTraits::toFilename(tag);
    const std::string unique = m_names(fileName);
    if (!unique.empty()) {
        const std::string title = Instrument::ModelSpec::ContentFileName(unique).name();
        if (title != tag.title) {
            tag.title = title;
            item.setTag(tag);
        }
    }
    m_names.push_back(unique.empty() ? fileName : unique);
}

bool Importer::check(IProgressSender &progress)
{
    std::vector<Database::KeyType> keys = m_imported;
    std::sort(keys.begin(), keys.end());
    progress.reset(0, static_cast<int>(2 * keys.size()));
    try {
        for (const Database::KeyType &key : keys) {
            if (progress.isCancel())
                return false;
            relink(key);
            progress.increment();
        }
        for (const Database::KeyType &key : keys) {
            if (progress.isCancel())
                return false;
            relinkPcExceptVoice(key);
            progress.increment();
        }
    } catch (...) {
        logger(Q_FUNC_INFO).debug("...");
        throw;
    }
    progress.finish();
    if (!m_errors.empty() && keys.empty()) {
        logger(Q_FUNC_INFO).debug("no data");
        return false;
    }
    return true;
}

void Importer::relink(const Database::KeyType &key)
{
    const std::shared_ptr<Database::IBlob> item = m_source.first->query(key);
    Database::Tag tag;
    if (!item || !item->tag(&tag) || tag.title.empty())
        return;
    m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
    if (!isVoice(tag))
        return;
    bool relinked = false;
    try {
        relinked = relinkVoice(*item);
    } catch (...) {
        m_source.first->erase(key);
        error(tag);
        throw;
    }
    if (!relinked) {
        m_source.first->erase(key);
        error(tag);
    }
}

bool Importer::relinkVoice(Database::IBlob &item)
{
    std::shared_ptr<VSF::VOICEDATA> voice;
    const auto read = m_read.find(item.key());
    if (read != m_read.end()) {
        voice = std::move(read->second);
        m_read.erase(read);
    } else if (const std::shared_ptr<std::istream> in = item.reader()) {
        voice = Voices::open(*in);
    }
    if (!voice || !voice->HasInformation())
        return false;
    VSF::UVF_INFORMATION &information = voice->Information();
    const std::uint8_t msb = information.voiceMsb;
    const std::uint8_t oldProgram = information.voicePcNum;
    std::uint8_t program = oldProgram;
    bool changed = false;
    bool rebuilt = false;

    const auto bank = m_bankMap.find(msb);
    if (Voices::isUserBank(msb) && bank != m_bankMap.end() && program < bank->second.size() &&
        !bank->second[program].empty() && bank->second[program] != item.key()) {
        const auto free = std::find(bank->second.begin(), bank->second.end(), std::string());
        const std::size_t number = static_cast<std::size_t>(free - bank->second.begin());
        if (number >= 128)
            return false;
        program = static_cast<std::uint8_t>(number);
        information.voicePcNum = program;
        changed = rebuilt = true;
    }

    bool missing = false;
    std::vector<Database::KeyType> played;
    Voices::forEachWaveKey(*voice, [&](std::string &waveKey) {
        std::string name = m_waveMatcher.find(waveKey);
        if (!name.empty())
            played.push_back(WavesKey::toPrivate(name));
        if (name.empty())
            name = m_packMatcher.find(waveKey);
        if (name.empty()) {
            missing = true;
        } else if (name != waveKey) {
            waveKey = name;
            changed = rebuilt = true;
        }
    });
    if (missing)
        return false;
    if (Voices::isUserBank(msb) && information.voiceLsb != m_lsb) {
        information.voiceLsb = m_lsb;
        changed = true;
    }
    if (changed) {
        if (!Voices::isWritable(*voice)) {
            logger(Q_FUNC_INFO).warning("%s: a voice of a type this program does not know is not rewritten",
                                        item.key().c_str());
            return false;
        }
        const std::shared_ptr<std::ostream> out = item.writer();
        if (!out)
            return false;
        voice->Output(*out);
        out->flush();
        if (!out->good())
            return false;
    }
    m_playedWaves.insert(played.begin(), played.end());
    // The slot is taken only by a voice that is stored as it plays now.
    std::vector<std::string> &taken = m_bankMap[msb];
    taken.resize(128);
    taken[program % 128] = item.key();
    if (rebuilt) {
        Database::Tag tag;
        item.tag(&tag);
        logger(Q_FUNC_INFO).warning("rebulit : %u %u %u %s %s", unsigned(msb), unsigned(information.voiceLsb),
                                    unsigned(program), tag.title.c_str(), item.key().c_str());
    }
    if (program != oldProgram)
        m_moves.push_back({{msb, oldProgram}, {msb, program}});
    return true;
}

void Importer::relinkPcExceptVoice(const Database::KeyType &key)
{
    const std::shared_ptr<Database::IBlob> item = m_source.first->query(key);
    Database::Tag tag;
    if (!item || !item->tag(&tag) || tag.title.empty())
        return;
    m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
    if (isVoice(tag))
        return;
    bool rewritten = false;
    try {
        rewritten = Pack::Bank::Detail::editContentPc(*item, tag, m_lsb, m_moves);
    } catch (...) {
        error(tag);
        throw;
    }
    if (!rewritten)
        error(tag);
}

} // namespace Detail

namespace {

struct Conversion {
    const char *message;
    int (*run)(const QString &source, std::uint8_t lsb, const QString &out, IProgressSender &progress,
               QStringList &log);
};

// The converter rows, by lower-case suffix; null for a file read as it is.
const Conversion *conversionOf(const QString &suffix)
{
    static const Conversion ppf{"Start normalizing PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &) {
                                    return UVxConverter::normalizePPF(s, l, o);
                                }};
    static const Conversion uvi{"Start converting UVI to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &) {
                                    return UVxConverter::uvi2ppf(s, l, o);
                                }};
    static const Conversion sf2{"Start converting SoundFont to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &p, QStringList &) {
                                    return UVxConverter::sf2ppf(s, l, o, p);
                                }};
    static const Conversion uvx{"Start converting UVN/UVD to PPF...",
                                [](const QString &s, std::uint8_t, const QString &o, IProgressSender &, QStringList &) {
                                    return UVxConverter::uvx2ppf(s, o);
                                }};
    static const Conversion rex{"Start converting REX to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &p, QStringList &) {
                                    return UVxConverter::rex2ppf(s, l, o, p);
                                }};
    static const Conversion qvx{"Start converting QVX to PPF (beta)...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &m) {
                                    return UVxConverter::qvx2ppf(s, l, o, m);
                                }};
    if (suffix == QLatin1String("ppf"))
        return &ppf;
    if (suffix == QLatin1String("uvi"))
        return &uvi;
    if (suffix == QLatin1String("sf2"))
        return &sf2;
    if (suffix == QLatin1String("uvd") || suffix == QLatin1String("uvn"))
        return &uvx;
    if (suffix == QLatin1String("rcy") || suffix == QLatin1String("rx2") || suffix == QLatin1String("rex"))
        return &rex;
    if (suffix == QLatin1String("qvx"))
        return &qvx;
    return nullptr;
}

} // namespace

Importer::Source Importer::buildSource(const QString &path, std::uint8_t lsb, IProgressSender &progress)
{
    const QFileInfo info(path);
    const Conversion *conversion = conversionOf(info.suffix().toLower());
    if (!conversion) {
        std::shared_ptr<std::istream> in = IO::StreamFactory::inputStream(IO::FileSystem::toPath(path));
        if (!in)
            return Source(nullptr, SourceDetail(PackImportResult_Error), QStringList());
        return Source(std::move(in), SourceDetail(PackImportResult_OK), QStringList());
    }
    if (!UVxConverter::isAvailable()) {
        logger(Q_FUNC_INFO).debug("Conversion Executable isn't found...");
        return Source(nullptr, SourceDetail(PackImportResult_Error), QStringList());
    }

    // Every conversion writes into a folder of its own, which goes when the
    // stream over its output is released; the output keeps the source's base
    // name, from which the converter takes the pack's title.
    auto folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ombrel-import-XXXXXX"));
    if (!folder->isValid())
        return Source(nullptr, SourceDetail(PackImportResult_Error), QStringList());
    const QString out = folder->filePath(info.completeBaseName() + QStringLiteral(".ppf"));
    const QString message = tr(conversion->message);
    progress.setMessage(message);
    QStringList messages;
    const int result = conversion->run(path, lsb, out, progress, messages);
    if (result > 2) {
        logger(Q_FUNC_INFO).debug("conversion failed: %d", result);
        progress.setMessage(message + tr("ERROR!"));
        return Source(nullptr, SourceDetail(result), messages);
    }
    const std::shared_ptr<std::iostream> stream = IO::StreamFactory::tmpfile(IO::FileSystem::toPath(out));
    if (!stream) {
        progress.setMessage(message + tr("ERROR!"));
        return Source(nullptr, SourceDetail(result == 0 ? int(PackImportResult_Error) : result), messages);
    }
    progress.setMessage(message + tr("done."));
    // The folder lives as long as the stream over its file, and goes after it.
    struct Keep {
        std::shared_ptr<QTemporaryDir> folder;
        std::shared_ptr<std::iostream> stream;
    };
    const auto keep = std::make_shared<Keep>(Keep{folder, stream});
    std::shared_ptr<std::istream> held(stream.get(), [keep](std::istream *) {});
    return Source(std::move(held), SourceDetail(result), messages);
}

int Importer::load(std::istream &in, std::uint8_t lsb, IProgressSender &progress)
{
    m_pack.reset();
    m_errors.clear();
    m_counts = Counts();
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ChunkReader::iterator end;
    const IO::ReadResult header = toContents(in, start, it);
    if (header != 0)
        return failure(header == 1 ? 2 : header, "header");
    Database::Tag tag;
    if (!IO::fromEntry(tag, it, end) || tag.title.empty() || !toSafeTag(tag))
        return failure(1, "no entry");
    // The new pack stays marked unfinished, and its items out of its index,
    // until the whole import commits as one batch.
    std::shared_ptr<Database::IBlob> pack;
    {
        const Database::NewPacksUnfinished unfinished(m_packs.source());
        pack = m_packs.insert(Database::KeyType(), tag);
    }
    if (!pack)
        return failure(1, "in inserting");
    Database::CommitBatch batch(pack);
    std::unique_ptr<Detail::Importer> importer;
    const auto dropAll = [&] {
        batch.abort();
        if (importer && importer->dropAddedWaves(true))
            m_waves.commit();
        m_packs.erase(pack->key());
    };
    try {
        importer = std::make_unique<Detail::Importer>(DataSource(&m_packs, &m_waves), *pack, lsb, progress);
        in.clear();
        in.seekg(start);
        importer->pushEicq(in);
        in.clear();
        in.seekg(start);
        importer->import(in, progress);
        if (!importer->check(progress) || progress.isCancel()) {
            dropAll();
            return failure(1, "");
        }
        if (importer->dropAddedWaves(false))
            m_waves.commit();
        m_counts = importer->counts();
        // The last look: a cancel that came while the waves were kept still
        // leaves the library as it was.
        if (progress.isCancel()) {
            dropAll();
            m_counts = Counts();
            return failure(1, "");
        }
        if (!batch.commit()) {
            dropAll();
            m_counts = Counts();
            return failure(1, "the import could not be committed");
        }
        m_pack = pack;
        m_errors = importer->errors();
    } catch (...) {
        dropAll();
        throw;
    }
    return 0;
}

int Importer::append(const Database::KeyType &packKey, std::istream &in, std::uint8_t lsb, IProgressSender &progress)
{
    m_pack.reset();
    m_errors.clear();
    m_counts = Counts();
    const std::shared_ptr<Database::IBlob> pack = m_packs.query(packKey);
    if (!pack)
        return 1;
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ReadResult header = toContents(in, start, it);
    if (header != 0)
        return failure(header == 1 ? 2 : header, "header");
    // Every item of the file joins the pack in one commit, or none does.
    Database::CommitBatch batch(pack);
    Detail::Importer importer(DataSource(&m_packs, &m_waves), *pack, lsb, progress);
    const auto dropAll = [&] {
        batch.abort();
        if (importer.dropAddedWaves(true))
            m_waves.commit();
    };
    try {
        in.clear();
        in.seekg(start);
        importer.import(in, progress);
        if (!importer.check(progress) || progress.isCancel()) {
            dropAll();
            return failure(1, "");
        }
        if (importer.dropAddedWaves(false))
            m_waves.commit();
        m_counts = importer.counts();
        if (progress.isCancel()) {
            dropAll();
            m_counts = Counts();
            return failure(1, "");
        }
        if (!batch.commit()) {
            dropAll();
            m_counts = Counts();
            return failure(1, "the import could not be committed");
        }
    } catch (...) {
        dropAll();
        throw;
    }
    m_pack = pack;
    m_errors = importer.errors();
    return 0;
}

QString Importer::toPretty(const Database::Tag &tag)
{
    return QString::fromLocal8Bit(ContentTraits::toFilename(tag).c_str());
}

void Importer::toLog(const QString &text)
{
    logger(Q_FUNC_INFO).critical("%s %s", qUtf8Printable(tr("could not imported :")), qUtf8Printable(text));
}

} // namespace PackFile
} // namespace Application
