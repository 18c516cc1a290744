#include "FolderPack.h"

#include "foundation/io/AsStreamBuf.h"
#include "foundation/io/ChunkHead.h"
#include "foundation/io/ContentName.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "VoiceFiles.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfIterators.h"
#include "importers/sf2_files.h"
#include "importers/sf2_workers.h"
#include "vsf/voice-base/vsf_smpl.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <set>
#include <utility>

namespace Application {
namespace PackFile {

namespace {

namespace ChunkHead = IO::ChunkHead;
using ChunkHead::aligned;

constexpr qint64 kCopyBlock = 1 << 20;

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The files of the folder: on the disk, or held in memory under its path.
class Listing {
public:
    Listing(const QString &folder, const Importers::sf2_MemoryFiles *memory)
        : m_folder(folder), m_base(QDir(folder).filePath(QString())), m_held(m_base), m_memory(memory)
    {
    }

    // The path of a name in the folder, as QDir(folder).filePath(name).
    QString path(const QString &name) const { return Detail::filePathIn(m_base, name); }

    // Every file's name (hidden ones too), in no order.
    QStringList names() const
    {
        if (!m_memory)
            return QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
        QStringList names;
        const std::string prefix = QFile::encodeName(m_folder).toStdString() + "/";
        for (const std::string &path : m_memory->pathsInNoOrder(prefix)) {
            const std::string name = path.substr(prefix.size());
            if (name.find('/') == std::string::npos)
                names << QFile::decodeName(QByteArray::fromStdString(name));
        }
        return names;
    }

    bool isFile(const QString &name) const
    {
        const char *data = nullptr;
        std::size_t size = 0;
        Importers::sf2_Tail tail;
        return m_memory ? held(name, &data, &size, tail) : QFileInfo(path(name)).isFile();
    }

    // The path of a name as the memory files hold it; empty for a folder on
    // the disk.
    std::string heldPath(const QString &name) const { return m_memory ? m_held.of(name) : std::string(); }

    // The size of the file at `path` (a name's in the folder, held in memory
    // under `heldPath`) and, when held in memory, its bytes (those of the
    // tail it ends with left out, the tail given).
    qint64 size(const QString &path, const std::string &heldPath, const char **data,
                Importers::sf2_Tail &tail) const
    {
        std::size_t size = 0;
        *data = nullptr;
        tail = Importers::sf2_Tail();
        if (!m_memory)
            return QFileInfo(path).size();
        if (!m_memory->find(heldPath, data, &size, &tail) || tail.size > std::uint64_t(INT64_MAX) - size) {
            tail = Importers::sf2_Tail();
            return 0;
        }
        // An empty file held in memory is still copied from there.
        if (!*data)
            *data = "";
        return qint64(size + tail.size);
    }

    // The file's bytes (read in place where they are held in memory); null
    // when it cannot be read (or, held in memory, ends with a tail).
    QByteArray bytes(const QString &name) const
    {
        if (m_memory) {
            const char *data = nullptr;
            std::size_t size = 0;
            Importers::sf2_Tail tail;
            return held(name, &data, &size, tail) && !tail.source ? QByteArray::fromRawData(data, int(size))
                                                                  : QByteArray();
        }
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The files a conversion of this process holds in memory.
    bool inMemory() const { return m_memory != nullptr; }

    // What the conversion kept with a file it holds in memory.
    std::shared_ptr<Importers::sf2_Attachment> attachment(const QString &name) const
    {
        return m_memory ? m_memory->attachment(m_held.of(name)) : nullptr;
    }

private:
    bool held(const QString &name, const char **data, std::size_t *size, Importers::sf2_Tail &tail) const
    {
        return m_memory->find(m_held.of(name), data, size, &tail);
    }

    QString m_folder;
    // The folder's path as QDir gives it, made once.
    QString m_base;
    Detail::HeldPaths m_held;
    const Importers::sf2_MemoryFiles *m_memory;
};

template <typename Item>
Item describe(const Listing &listing, const QString &name, const QByteArray &forcedType)
{
    std::string title, type, icon;
    const QString path = listing.path(name);
    // A pack file keeps no dates: the name alone gives the item's tag.
    Detail::tagOfName(path, name, title, type, icon);
    Item item;
    item.key = name.toUtf8();
    item.title = QByteArray::fromStdString(title);
    item.type = forcedType.isEmpty() ? QByteArray::fromStdString(type) : forcedType;
    if (icon.size() == 4)
        item.icon = QByteArray::fromStdString(icon);
    item.path = path;
    item.heldPath = listing.heldPath(name);
    item.size = listing.size(path, item.heldPath, &item.data, item.tail);
    return item;
}

// What one name of the list gives: its item and, for a voice file, the
// waves the voice names, in its order, up to the first one that is missing.
template <typename Item>
struct Described {
    Item item;
    bool voice = false;
    bool read = false;  // the file holds a voice
    std::vector<QString> waves;
    QString missingWave;  // null when none is
    KnownVoice kept;
};

// Runs on the reading threads: every Qt object here is its own (a QDir
// keeps caches that one thread at a time may fill), but for the listing's
// path of its folder, which is only read.
template <typename Item>
Described<Item> describeName(const Listing &listing, const QString &name,
                             const FolderPack::VoiceReader &readVoice, bool keep)
{
    Described<Item> d;
    d.item = describe<Item>(listing, name, QByteArray());
    d.voice = QFileInfo(name).suffix().compare(QLatin1String("uvf"), Qt::CaseInsensitive) == 0;
    if (!d.voice)
        return d;
    const QByteArray bytes = listing.bytes(name);
    // A voice in the library's own layout, for the import alone: scanned,
    // not read.
    std::vector<std::string> names;
    // The conversion may have found the information already, as it closed
    // the file.
    const std::shared_ptr<Importers::sf2_Attachment> early = listing.attachment(name);
    if (keep && !bytes.isNull() &&
        KnownVoice::scan(bytes.constData(), std::size_t(bytes.size()), d.kept, listing.inMemory(),
                         early ? early->informationAt() : 0)) {
        d.read = true;
        d.kept.early = early;
        for (const KnownVoice::Span &span : d.kept.waveNames)
            names.emplace_back(bytes.constData() + span.at, span.size);
    } else {
        std::unique_ptr<VSF::VOICEDATA> voice;
        if (!bytes.isNull())
            voice = readVoice(bytes);
        if (!voice)
            return d;
        d.read = true;
        VsfFacade::ForEachSample(*voice, [&](std::uint32_t, std::uint32_t, std::uint32_t, VSF::UVF_SAMPLE &sample) {
            names.push_back(sample.waveFile);
        });
        if (keep)
            d.kept.voice = std::move(voice);
    }
    // A voice's samples share their waves: each wave is looked for once.
    std::set<std::string> found;
    for (const std::string &file : names) {
        if (file.empty())
            continue;
        const QString wave = QString::fromStdString(file);
        if (found.count(file) == 0) {
            if (!isPlainName(wave) || !listing.isFile(wave)) {
                d.missingWave = wave;
                break;
            }
            found.insert(file);
        }
        d.waves.push_back(wave);
    }
    return d;
}

// The keyword text of a voice in the library's own layout: told from its
// bytes where they show what the keywords depend on, else read, once for
// each voice type met (the same for every voice of the type).
class Keywords {
public:
    // False when the voice cannot be read after all.
    bool fill(KnownVoice &voice, const QByteArray &bytes)
    {
        if (KnownVoice::keywordsOf(bytes.constData(), std::size_t(bytes.size()), voice.information, voice.keywords))
            return !voice.keywords.empty();
        const std::string type = typeOf(bytes);
        const auto found = m_byType.find(type);
        if (found != m_byType.end()) {
            voice.keywords = found->second;
            return !voice.keywords.empty();
        }
        std::string &keywords = m_byType[type];
        if (const std::unique_ptr<VSF::VOICEDATA> read = FolderPack::readVoice(bytes))
            if (Voices::isWritable(*read))
                keywords = ContentTraits::Unofficial::encode(*read);
        voice.keywords = keywords;
        return !keywords.empty();
    }

private:
    static std::string typeOf(const QByteArray &bytes)
    {
        const int at = bytes.indexOf("<voiceType>");
        const int end = at < 0 ? -1 : bytes.indexOf('<', at + 1);
        return end < 0 ? std::string() : bytes.mid(at, end - at).toStdString();
    }

    std::map<std::string, std::string> m_byType;
};

// The chunk identifiers of a BLOB head, made once.
const QByteArray &chunkId(int which)
{
    static const QByteArray ids[] = {QByteArrayLiteral("BLOB"), QByteArrayLiteral("EUID"),
                                     QByteArrayLiteral("ETIT"), QByteArrayLiteral("EEXT"),
                                     QByteArrayLiteral("EICO"), QByteArrayLiteral("FBIN")};
    return ids[which];
}
enum ChunkIds { kBlob, kEuid, kEtit, kEext, kEico, kFbin };

// The entry chunks of an item's BLOB, each padded: its key, then, with a
// title, the title, type and icon that are not empty.
struct Entries {
    struct Entry {
        const QByteArray *id = nullptr;
        const QByteArray *text = nullptr;
    };
    std::array<Entry, 4> list;
    std::size_t count = 0;
    // Their bytes, padding included.
    qint64 length = 0;

    void add(int id, const QByteArray &text)
    {
        list[count++] = Entry{&chunkId(id), &text};
        length += aligned(ChunkHead::kSize + text.size());
    }
};

template <typename Item>
Entries entriesOf(const Item &item)
{
    Entries entries;
    entries.add(kEuid, item.key);
    if (!item.title.isEmpty()) {
        entries.add(kEtit, item.title);
        if (!item.type.isEmpty())
            entries.add(kEext, item.type);
        if (!item.icon.isEmpty())
            entries.add(kEico, item.icon);
    }
    return entries;
}

// The length of the BLOB head, the entries and the FBIN head of an item;
// -1 when the item is too long for its chunk.
template <typename Item>
qint64 blobHeadLength(const Item &item)
{
    const qint64 entries = entriesOf(item).length;
    const qint64 body = entries + ChunkHead::kSize + item.size;
    return ChunkHead::fits(body) ? ChunkHead::kSize + entries + ChunkHead::kSize : -1;
}

// The BLOB head, the entries and the FBIN head of an item, its bytes to
// follow, behind `padding` zero bytes; empty when the item is too long for
// its chunk.
template <typename Item>
QByteArray blobHead(const Item &item, int padding = 0)
{
    const Entries entries = entriesOf(item);
    // The heads and texts are laid out in place, the padding and the gaps
    // that keep the entries on the chunks' boundaries left zero.
    QByteArray out(int(padding + ChunkHead::kSize + entries.length + ChunkHead::kSize), '\0');
    char *at = out.data() + padding;
    if (!ChunkHead::put(at, chunkId(kBlob), entries.length + ChunkHead::kSize + item.size))
        return QByteArray();
    at += ChunkHead::kSize;
    for (std::size_t i = 0; i < entries.count; ++i) {
        const Entries::Entry &entry = entries.list[i];
        if (!ChunkHead::put(at, *entry.id, entry.text->size()))
            return QByteArray();
        std::memcpy(at + ChunkHead::kSize, entry.text->constData(), std::size_t(entry.text->size()));
        at += aligned(ChunkHead::kSize + entry.text->size());
    }
    if (!ChunkHead::put(at, chunkId(kFbin), item.size))
        return QByteArray();
    return out;
}

template <typename Item>
bool copyFile(const Item &item, QIODevice &out, std::vector<char> &block)
{
    if (item.data && !item.tail.source)
        return out.write(item.data, item.size) == item.size;
    if (item.data) {
        // The bytes held, then the tail's, a block at a time.
        const qint64 held = item.size - qint64(item.tail.size);
        if (out.write(item.data, held) != held)
            return false;
        for (std::uint64_t at = 0; at < item.tail.size;) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(item.tail.size - at, block.size()));
            if (!item.tail.read(at, block.data(), n) || out.write(block.data(), qint64(n)) != qint64(n))
                return false;
            at += n;
        }
        return true;
    }
    const qint64 size = item.size;
    QFile in(item.path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    qint64 left = size;
    while (left > 0) {
        const qint64 got = in.read(block.data(), std::min<qint64>(left, qint64(block.size())));
        if (got <= 0 || out.write(block.data(), got) != got)
            return false;
        left -= got;
    }
    return true;
}

bool pad(QIODevice &out)
{
    const qint64 gap = aligned(out.pos()) - out.pos();
    return gap == 0 || out.write(QByteArray(int(gap), '\0')) == gap;
}

// The pack's header chunk, then its title's entry when it has one; empty
// when the title is too long for its chunk.
QByteArray packHeader(const QByteArray &title)
{
    QByteArray out;
    if (!ChunkHead::append(out, QByteArrayLiteral("XPFH"), 0))
        return QByteArray();
    if (!title.isEmpty() && !ChunkHead::append(out, QByteArrayLiteral("ETIT"), title.size()))
        return QByteArray();
    return out + title;
}

} // namespace

std::unique_ptr<VSF::VOICEDATA> FolderPack::readVoice(const QByteArray &bytes)
{
    // The bytes are read where they are, not copied into a stream's own.
    IO::Detail::AsDirectBuf<char> buffer(const_cast<char *>(bytes.constData()), std::size_t(bytes.size()));
    std::istream in(&buffer);
    try {
        return VsfFacade::Uneditable::open(in);
    } catch (...) {
        return nullptr;
    }
}

bool localKeepsAscii()
{
    static std::atomic<const QTextCodec *> keeps{nullptr};
    const QTextCodec *const codec = QTextCodec::codecForLocale();
    // Without a local codec the toolkit reads and writes Latin-1.
    if (!codec || keeps.load(std::memory_order_acquire) == codec)
        return true;
    QByteArray all;
    for (char c = 0x20; c < 0x7F; ++c)
        all.append(c);
    const QString text = QString::fromLatin1(all);
    if (codec->fromUnicode(text) != all || codec->toUnicode(all) != text)
        return false;
    for (const char c : all)
        if (codec->fromUnicode(QString(QLatin1Char(c))) != QByteArray(1, c) ||
            codec->toUnicode(QByteArray(1, c)) != QString(QLatin1Char(c)))
            return false;
    keeps.store(codec, std::memory_order_release);
    return true;
}

QString Detail::filePathIn(const QString &base, const QString &name)
{
    // The toolkit makes a file's information of a name to tell it absolute:
    // only one that begins with "/", or with the ":" of a resource, is asked
    // about.
    const bool relative = !name.isEmpty() && name.at(0) != QLatin1Char('/') && name.at(0) != QLatin1Char(':');
    if (!relative && QDir::isAbsolutePath(name))
        return name;
    if (name.isEmpty())
        return base;
    if (base.isEmpty() || base.endsWith(QLatin1Char('/')))
        return base + name;
    return base + QLatin1Char('/') + name;
}

Detail::HeldPaths::HeldPaths(const QString &base) : m_base(base)
{
    // A name is added to the folder's path as filePathIn() adds it.
    const QString prefix = base.isEmpty() || base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    m_codec = QTextCodec::codecForLocale();
    m_keepsAscii = localKeepsAscii();
    m_prefix = QFile::encodeName(prefix).toStdString();
}

std::string Detail::HeldPaths::of(const QString &name) const
{
    const int n = name.size();
    // A name of printable ASCII but "/" is encoded byte for byte behind the
    // "/" that ends the folder's part (or with no folder's part at all),
    // unless the toolkit reads it as an absolute path (a resource's ":").
    const bool plain = n > 0 && name.at(0) != QLatin1Char(':') &&
                       std::all_of(name.begin(), name.end(), [](QChar c) {
                           return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('/');
                       });
    if (!plain || !m_keepsAscii || QTextCodec::codecForLocale() != m_codec)
        return QFile::encodeName(filePathIn(m_base, name)).toStdString();
    std::string path(m_prefix.size() + std::size_t(n), '\0');
    std::memcpy(&path[0], m_prefix.data(), m_prefix.size());
    char *to = &path[m_prefix.size()];
    for (const QChar c : name)
        *to++ = char(c.unicode());
    return path;
}

void Detail::tagOfName(const QString &path, const QString &name, std::string &title, std::string &type,
                       std::string &icon)
{
    // A name of printable ASCII other than "/" that ends the path behind a
    // "/" comes out of the local encoding, the check for unsafe characters
    // and back as it is: it is split as it stands.
    const int n = name.size();
    const bool plain = n > 0 && path.size() > n && path.at(path.size() - n - 1) == QLatin1Char('/') &&
                       path.endsWith(name) && !path.contains(QChar(0)) &&
                       std::all_of(name.begin(), name.end(), [](QChar c) {
                           return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('/');
                       });
    if (plain && localKeepsAscii()) {
        IO::Detail::ContentName parts = IO::Detail::splitContentName(name.toLatin1().toStdString());
        title = std::move(parts.name);
        type = std::move(parts.extension);
        icon = std::move(parts.iconId);
        return;
    }
    Database::Tag tag;
    IO::fromFileName(tag, IO::FileSystem::toPath(path));
    title = std::move(tag.title);
    type = std::move(tag.type);
    icon = std::move(tag.icon);
}

namespace {

// The names of an order list's lines, in its order, each the folder's file
// of that name (matched without case where one file alone matches); false,
// with a warning, when the list cannot be read or a line names no file.
bool readOrderList(const QString &orderList, const QStringList &files, QStringList &names, QStringList &warnings)
{
    QFile list(orderList);
    if (!list.open(QIODevice::ReadOnly)) {
        warnings << QStringLiteral("cannot read the order list \"%1\"").arg(orderList);
        return false;
    }
    for (QString line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (!isPlainName(line)) {
            warnings << QStringLiteral("\"%1\" of the order list is not a file name").arg(line);
            return false;
        }
        QString found = files.contains(line) ? line : QString();
        if (found.isEmpty()) {
            QStringList matches;
            for (const QString &file : files)
                if (file.compare(line, Qt::CaseInsensitive) == 0)
                    matches << file;
            if (matches.size() == 1)
                found = matches.front();
        }
        if (found.isEmpty()) {
            warnings << QStringLiteral("\"%1\" of the order list is missing").arg(line);
            return false;
        }
        names << found;
    }
    return true;
}

// The folder's voice files, in the order of their names' bytes.
QStringList voiceFiles(const QStringList &files)
{
    std::map<QByteArray, QString> voices;
    for (const QString &file : files)
        if (file.endsWith(QLatin1String(".uvf")))
            voices.emplace(QFile::encodeName(file), file);
    QStringList names;
    for (const auto &voice : voices)
        names << voice.second;
    return names;
}

// The items of the names, each described and each voice read on a few
// threads, then taken in the list's order as one thread would have met
// them: the voices the packing keeps go to `voices`, the waves the voices
// name to `waves`. False, with a warning and no voice kept, when a voice
// file holds no voice or names a wave that is missing.
template <typename Item>
bool describeNames(const Listing &listing, const QStringList &names, const FolderPack::VoiceReader &readVoice,
                   bool keepVoices, unsigned threads, std::vector<Item> &items,
                   std::map<QByteArray, QString> &waves, std::map<std::string, KnownVoice> &voices,
                   QStringList &warnings)
{
    std::vector<Described<Item>> found(std::size_t(names.size()));
    Importers::sf2_Workers reading(found.size(), threads, [&](std::size_t i) {
        found[i] = describeName<Item>(listing, names.at(int(i)), readVoice, keepVoices);
    });
    Keywords keywords;
    for (std::size_t i = 0; i < found.size(); ++i) {
        reading.wait(i);
        Described<Item> &d = found[i];
        const QString &name = names.at(int(i));
        // A voice whose keywords cannot be told from its type is read as
        // any other.
        if (d.kept.inLibraryLayout && !keywords.fill(d.kept, listing.bytes(name))) {
            d.kept = KnownVoice();
            d.kept.voice = readVoice(listing.bytes(name));
        }
        if (d.kept)
            voices[d.item.key.toStdString()] = std::move(d.kept);
        items.push_back(std::move(d.item));
        if (!d.voice)
            continue;
        if (!d.read) {
            warnings << QStringLiteral("\"%1\" holds no voice").arg(name);
            voices.clear();
            return false;
        }
        for (const QString &wave : d.waves)
            waves.emplace(QFile::encodeName(wave), wave);
        if (!d.missingWave.isNull()) {
            warnings << QStringLiteral("the wave \"%1\" of \"%2\" is missing").arg(d.missingWave, name);
            voices.clear();
            return false;
        }
    }
    return true;
}

// The items of the waves, in the order of their names' bytes, described on
// a few threads behind the items already found.
template <typename Item>
void describeWaves(const Listing &listing, const std::map<QByteArray, QString> &waves, unsigned threads,
                   std::vector<Item> &items)
{
    std::vector<QString> waveNames;
    for (const auto &wave : waves)
        waveNames.push_back(wave.second);
    const std::size_t voiceItems = items.size();
    items.resize(voiceItems + waveNames.size());
    Importers::sf2_ForEach(waveNames.size(), threads, [&](std::size_t i) {
        items[voiceItems + i] = describe<Item>(listing, waveNames[i], "APCp");
    });
}

} // namespace

bool FolderPack::read(const QString &folder, const QString *orderList, const VoiceReader &readVoice,
                      QStringList &warnings, bool keepVoices, const Importers::sf2_MemoryFiles *memory)
{
    m_items.clear();
    m_voices.clear();
    if (!memory && !QFileInfo(folder).isDir()) {
        warnings << QStringLiteral("\"%1\" is not a folder").arg(folder);
        return false;
    }
    const Listing listing(folder, memory);
    const QStringList files = listing.names();
    QStringList names;
    if (!orderList)
        names = voiceFiles(files);
    else if (!readOrderList(*orderList, files, names, warnings))
        return false;
    const unsigned threads = Importers::sf2_WorkerCount();
    std::vector<Item> items;
    std::map<QByteArray, QString> waves;
    if (!describeNames(listing, names, readVoice, keepVoices, threads, items, waves, m_voices, warnings))
        return false;
    describeWaves(listing, waves, threads, items);
    m_items = std::move(items);
    return true;
}

qint64 FolderPack::size(const QByteArray &title) const
{
    qint64 at = packHeader(title).size();
    if (at == 0)
        return -1;
    for (const Item &item : m_items) {
        const qint64 head = blobHeadLength(item);
        if (head < 0)
            return -1;
        at = aligned(at) + head + item.size;
    }
    return aligned(at);
}

qint64 FolderPack::tailBytes() const
{
    qint64 bytes = 0;
    for (const Item &item : m_items)
        bytes += qint64(item.tail.size);
    return bytes;
}

bool FolderPack::write(QIODevice &out, const QByteArray &title, const std::function<bool()> &next) const
{
    const QByteArray head = packHeader(title);
    if (head.isEmpty() || out.write(head) != head.size())
        return false;
    std::vector<char> block(static_cast<std::size_t>(kCopyBlock));
    for (const Item &item : m_items) {
        if (next && !next())
            return false;
        const QByteArray blob = blobHead(item);
        if (blob.isEmpty() || !pad(out) || out.write(blob) != blob.size() || !copyFile(item, out, block))
            return false;
    }
    // Every chunk is followed by its padding, the last one too.
    return pad(out);
}

bool FolderPack::lay(Importers::sf2_MemoryFiles &memory, const QByteArray &title, const std::function<bool()> &next,
                     std::vector<Range> &ranges, QByteArray &owned) const
{
    ranges.clear();
    // Each item's padding and chunk head, and the room before its bytes for
    // them; nothing is written until every item is known to fit.
    struct Laid {
        QByteArray head;
        char *room = nullptr;
    };
    std::vector<Laid> laid(m_items.size());
    const QByteArray header = packHeader(title);
    if (header.isEmpty())
        return false;
    qint64 at = header.size();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items[i];
        laid[i].head = blobHead(item, int(aligned(at) - at));
        if (laid[i].head.isEmpty() || !item.data)
            return false;
        laid[i].room = memory.room(item.heldPath.empty() ? QFile::encodeName(item.path).toStdString() : item.heldPath,
                                   std::size_t(laid[i].head.size()));
        // The room must lie before these very bytes.
        if (!laid[i].room || laid[i].room + laid[i].head.size() != item.data)
            return false;
        at += laid[i].head.size() + item.size;
    }
    // Every chunk is followed by its padding, the last one too.
    owned = header + QByteArray(int(aligned(at) - at), '\0');
    ranges.reserve(2 * m_items.size() + 2);
    ranges.push_back({owned.constData(), std::size_t(header.size()), Importers::sf2_Tail()});
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (next && !next()) {
            ranges.clear();
            return false;
        }
        std::memcpy(laid[i].room, laid[i].head.constData(), std::size_t(laid[i].head.size()));
        const Item &item = m_items[i];
        const std::size_t held = std::size_t(item.size) - std::size_t(item.tail.size);
        ranges.push_back({laid[i].room, std::size_t(laid[i].head.size()) + held, Importers::sf2_Tail()});
        if (item.tail.source)
            ranges.push_back({nullptr, std::size_t(item.tail.size), item.tail});
    }
    ranges.push_back({owned.constData() + header.size(), std::size_t(owned.size() - header.size()), Importers::sf2_Tail()});
    return true;
}

bool FolderPack::layOver(const QByteArray &title, const std::function<bool()> &next, std::vector<Piece> &pieces,
                         QByteArray &owned) const
{
    pieces.clear();
    owned = packHeader(title);
    if (owned.isEmpty())
        return false;
    pieces.push_back({0, std::size_t(owned.size()), QString()});
    qint64 at = owned.size();
    for (const Item &item : m_items) {
        if (next && !next()) {
            pieces.clear();
            return false;
        }
        const QByteArray head = blobHead(item, int(aligned(at) - at));
        if (head.isEmpty() || item.data) {
            pieces.clear();
            return false;
        }
        pieces.push_back({std::size_t(owned.size()), std::size_t(head.size()), QString()});
        owned += head;
        pieces.push_back({0, std::size_t(item.size), item.path});
        at += head.size() + item.size;
    }
    // Every chunk is followed by its padding, the last one too.
    const QByteArray tail(int(aligned(at) - at), '\0');
    pieces.push_back({std::size_t(owned.size()), std::size_t(tail.size()), QString()});
    owned += tail;
    return true;
}

std::map<std::string, KnownVoice> FolderPack::takeVoices()
{
    return std::exchange(m_voices, {});
}


} // namespace PackFile
} // namespace Application
