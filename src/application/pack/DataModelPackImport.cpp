// Paste, move and import into the open pack.

#include "DataModelPack.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/core/Leftovers.h"
#include "foundation/core/ProgressCopy.h"
#include "foundation/io/WriteFailure.h"
#include "application/namer/Namer.h"
#include "PackItems.h"
#include "application/bank-map/BankMap.h"
#include "application/pack-file/PackFile.h"
#include "application/converter/UVxConverter.h"
#include "PackIndex.h"
#include "VoiceNumbers.h"
#include "foundation/utility/detail/LexicalCast.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfFacade.h"
#include "database/Batch.h"
#include "database/KeyRules.h"
#include "database/LocalConfig.h"
#include "database/Manipulator.h"
#include "application/pack-file/ImportStages.h"
#include "database/RestorePoint.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtDebug>

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <vector>
#include <sstream>

namespace Application {

namespace {

using ContentNamer = Namer::Uniq<Instrument::ModelSpec::ContentFileName>;

std::string toLocal8Bit(const QString &text)
{
    return Utility::Detail::LexicalCast::lexical_cast<std::string>(text, Utility::Detail::LexicalCast::TagThrow());
}

QString fromLocal8Bit(const std::string &text)
{
    return Utility::Detail::LexicalCast::lexical_cast<QString>(text, Utility::Detail::LexicalCast::TagThrow());
}

void logKey(QtMsgType type, const char *word, const std::string &key)
{
    const QByteArray text = QByteArray(word) + ' ' + QByteArray::fromStdString(key);
    QMessageLogger logger(__FILE__, __LINE__, Q_FUNC_INFO, "default");
    if (type == QtWarningMsg)
        logger.warning("%s", text.constData());
    else
        logger.critical("%s", text.constData());
}

// The text after the last "/", or the whole path.
QString fileNameOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

bool isVoiceKind(ContentId::Type kind)
{
    return kind == ContentId::VOICE || kind == ContentId::DRUM || kind == ContentId::PRESETVOICE ||
           kind == ContentId::PRESETDRUM;
}

// A voice read as the generic voice (its type not registered) is never
// written back: its own elements would be lost.
bool isWritable(const VSF::VOICEDATA &voice) { return VoiceTraits::toVoiceType(voice) != VoiceTraits::NoVoiceType; }

// Reads the clipboard's entries of pack items.
class FromClipboard {
public:
    static constexpr std::size_t MaxKeyBytes = 4096;

    FromClipboard(Database::IStorage &clipboard, std::vector<Database::KeyType> &keys,
                  std::set<Database::KeyType> &cutKeys, std::vector<std::string> &titles)
        : clipboard(clipboard), keys(keys), cutKeys(cutKeys), titles(titles)
    {
    }

    void operator()(const Database::KeyType &entryKey) const
    {
        const std::shared_ptr<Database::IBlob> entry = clipboard.query(entryKey);
        if (!entry)
            return;
        Database::Tag tag;
        entry->tag(&tag);
        if (tag.title.empty() || tag.type != "local.key")
            return;
        const std::shared_ptr<std::istream> in = entry->reader();
        if (!in)
            return;
        // A key of ours is short; anything longer is another program's and
        // is not read whole.
        std::string key(MaxKeyBytes + 1, '\0');
        in->read(&key[0], static_cast<std::streamsize>(key.size()));
        key.resize(static_cast<std::size_t>(in->gcount()));
        if (key.size() > MaxKeyBytes) {
            logKey(QtWarningMsg, "ignored:", key.substr(0, 64) + "...");
            return;
        }
        keys.push_back(key);
        titles.push_back(tag.title);
        if (tag.text4.find("Cut") != std::string::npos)
            cutKeys.insert(key);
    }

    Database::IStorage &clipboard;
    std::vector<Database::KeyType> &keys;
    std::set<Database::KeyType> &cutKeys;
    // The entries' titles, one a key.
    std::vector<std::string> &titles;
};

// Whether the key names an item of a pack of the data source, as
// "<pack>/<item>"; anything else on the clipboard is not ours.
bool isPackItemKey(DataSource &source, const Database::KeyType &key)
{
    const std::size_t slash = key.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == key.size())
        return false;
    const Database::KeyType pack = key.substr(0, slash);
    const std::shared_ptr<Database::IBlob> packItem = source.query(pack);
    if (!packItem || packItem->key() != pack)
        return false;
    if (!source.isCached(pack))
        source.cache(pack);
    return std::find(source.begin(pack), source.end(pack), key) != source.end(pack);
}

// The copy of a voice with the pack's LSB and a free program number.
// `why` takes why a copy was refused.
class VoiceFilter {
public:
    using Outcome = DataModelPack::Command::Paste::Outcome;

    VoiceFilter(BankSlotMap &map, std::uint8_t lsb, const Database::KeyType &key, Outcome &why)
        : map(map), lsb(lsb), key(key), why(why)
    {
    }

    bool operator()(std::istream &in, std::ostream &out) const
    {
        if (!Pack::BankMap::isValidLsb(lsb))
            return refuse(Outcome::NoLsb);
        std::unique_ptr<VSF::VOICEDATA> voice = VsfFacade::Uneditable::open(in);
        if (!voice)
            return refuse(Outcome::Unreadable);
        if (!isWritable(*voice)) {
            logKey(QtWarningMsg, "unknown voice type:", key);
            return refuse(Outcome::Unreadable);
        }
        VSF::UVF_INFORMATION &info = voice->Information();
        std::uint8_t pcn = info.voicePcNum;
        if (!ToBankMap::place(map, info.voiceMsb, info.voicePcNum, key, &pcn))
            return refuse(Outcome::NoProgram);
        info.voiceLsb = lsb;
        info.voicePcNum = pcn;
        voice->Output(out);
        return static_cast<bool>(out);
    }

    bool refuse(Outcome outcome) const
    {
        why = outcome;
        return false;
    }

    BankSlotMap &map;
    std::uint8_t lsb;
    Database::KeyType key;
    Outcome &why;
};

// Every byte of `in` copied to `out`, a block at a time, told to the share;
// false when the copy did not arrive whole (the share was stopped, a read
// or write failed).
bool copyTelling(std::istream &in, std::ostream &out, CopyShare &share)
{
    CopyAsItGoes copy(*out.rdbuf(), share);
    std::ostream through(&copy);
    std::vector<char> block(1 << 16);
    while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0)
        if (!through.write(block.data(), in.gcount()))
            return false;
    return !in.bad() && !share.stopped() && static_cast<bool>(through.flush());
}

// One paste into the open pack: the clipboard's entries and what became of
// each, and what a move across packs keeps to go back whole.
class PasteRun {
public:
    using Command = DataModelPack::Command;
    using Outcome = Command::Paste::Outcome;

    PasteRun(DataSource &source, const Database::KeyType &pack) : m_source(source), m_pack(pack) {}

    // The clipboard's entries; false when it holds none.
    bool read(Database::IStorage &clipboard)
    {
        std::vector<std::string> titles;
        const FromClipboard read(clipboard, m_keys, m_cutKeys, titles);
        std::for_each(Database::Manipulator::ListIterator(clipboard, Database::KeyType()),
                      Database::Manipulator::ListIterator(), read);
        m_entries.resize(m_keys.size());
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            m_entries[i].key = m_keys[i];
            m_entries[i].title = fromLocal8Bit(titles[i]);
        }
        return !m_keys.empty();
    }

    std::size_t size() const { return m_keys.size(); }

    // Cut rows of this pack, none repeated: a move. A cut item that has
    // left the library since does not make the others copies of themselves
    // (new names, new program numbers): they move, and it is gone. False
    // when the paste is no such move.
    bool moveWithin(DataModelPack &model, DataModelPack::IndexType at)
    {
        if (m_cutKeys.size() != m_keys.size())
            return false;
        DataModelPack::SelectionType selection;
        selection.model = &model;
        std::size_t gone = 0;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            const DataModelPack::IndexType row = model.toIndex(m_keys[i]);
            if (row < model.size()) {
                selection.rows.push_back(row);
                m_entries[i].outcome = Outcome::Moved;
            } else if (!isPackItemKey(m_source, m_keys[i])) {
                m_entries[i].outcome = Outcome::Gone;
                ++gone;
            }
        }
        if (selection.rows.empty() || selection.rows.size() + gone != m_keys.size())
            return false;
        model.moveItem(selection, at);
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            if (m_entries[i].outcome == Outcome::Gone)
                logKey(QtWarningMsg, "ignored:", m_keys[i]);
        return true;
    }

    // The pack's bank, its voices' program numbers and its items' names.
    void scan(PackIndex &index, IProgressSender &progress)
    {
        m_packLsb = queryLsb(m_source, m_pack);
        const int count = static_cast<int>(m_source.size(m_pack));
        progress.reset(0, count).setMessage(QCoreApplication::translate("Application::DataModelPack", "Scanning..."));
        index.sync(m_source, m_pack);
        m_pcnSlots = index.bankMap(m_source, m_packLsb);
        m_names = index.names(m_source, &progress);
        progress.finish();
    }

    // The clipboard's keys are looked up first: a look-up reads a pack's
    // order, and may write it, which the batch could not undo. Answers the
    // pack pasted into.
    std::shared_ptr<Database::IBlob> lookUp()
    {
        m_items.reserve(m_keys.size());
        for (const Database::KeyType &key : m_keys)
            m_items.push_back(isPackItemKey(m_source, key) ? m_source.query(key) : nullptr);
        return m_source.query(m_pack);
    }

    // Items cut from other packs move all or nothing: this pack's files,
    // theirs and their content are kept as they stand, so that an item that
    // could not be taken out of its pack (the disk refused its index) puts
    // every pack back as it was; taking the copies out again would need the
    // disk's room once more. A move that could not go back whole is not
    // begun: false, nothing of the paste is made, and every entry says why.
    bool keepCutPacks()
    {
        std::vector<Database::KeyType> kept;
        for (std::size_t n = 0; n < m_keys.size(); ++n)
            if (m_items[n] && m_cutKeys.count(m_keys[n]) != 0 && Database::KeyRules::packOf(m_keys[n]) != m_pack) {
                if (m_packsTouched.insert(Database::KeyRules::packOf(m_keys[n])).second)
                    kept.push_back(Database::KeyRules::packOf(m_keys[n]));
                kept.push_back(m_keys[n]);
            }
        if (kept.empty())
            return true;
        m_packsTouched.insert(m_pack);
        kept.push_back(m_pack);
        const auto *restorable = dynamic_cast<const Database::IRestorable *>(&m_source.source());
        if (!restorable)
            return true;
        m_before = restorable->restorePoint(kept);
        if (m_before)
            return true;
        logKey(QtCriticalMsg, "not kept, nothing is pasted:", m_pack);
        for (std::size_t n = 0; n < m_keys.size(); ++n)
            m_entries[n].outcome = m_items[n] ? Outcome::NotKept : Outcome::Gone;
        return false;
    }

    // Every entry copied into the pack; false when the disk refused a copy
    // or the paste was asked to stop (looked at before each entry and with
    // every block of its bytes), which ends the paste.
    bool copyAll(IProgressSender &progress)
    {
        m_reached = m_keys.size();
        for (std::size_t n = 0; n < m_keys.size(); ++n) {
            if (progress.isCancel()) {
                m_reached = n;
                return false;
            }
            if (!copyOne(n, progress)) {
                m_reached = n + 1;
                return false;
            }
            progress.increment();
        }
        return true;
    }

    // Once the copies are in, the cut items of other packs leave them.
    void takeCutItems()
    {
        bool moved = true;
        const IO::WriteFailure::Watch erasing;
        for (const std::size_t n : m_cutElsewhere) {
            m_source.erase(m_keys[n]);
            if (m_source.query(m_keys[n])) {
                moved = false;
                break;
            }
        }
        // A cut item the disk kept in its pack: every pack goes back as it
        // was, and nothing of the paste stays.
        if (!moved && erasing.failed() && m_before && m_before->restore()) {
            logKey(QtCriticalMsg, "not moved, the paste is undone:", m_pack);
            for (Command::Paste::Entry &entry : m_entries)
                if (entry.outcome == Outcome::Pasted) {
                    entry.outcome = Outcome::NotWritten;
                    entry.made.clear();
                }
            for (const Database::KeyType &touched : m_packsTouched)
                m_source.reread(touched);
            return;
        }
        for (const std::size_t n : m_cutElsewhere)
            keepUnmoved(n, moved);
    }

    // Nothing of this paste stays.
    void undo(Database::CommitBatch &batch)
    {
        for (std::size_t n = 0; n < m_entries.size(); ++n)
            if (m_entries[n].outcome == Outcome::Pasted || n >= m_reached) {
                m_entries[n].outcome = Outcome::NotWritten;
                m_entries[n].made.clear();
            }
        batch.abort();
        // The order kept in memory may have seen the undone rows: the next
        // reading takes the stored one.
        m_source.discard(m_pack);
        m_source.withdraw(m_pack);
    }

    void tell(Command::Paste::ResultType *report) const
    {
        if (report)
            *report = m_entries;
    }

private:
    // Entry `n` copied into the pack. A copy its filter refuses is left
    // out; false for one the disk refused.
    bool copyOne(std::size_t n, IProgressSender &progress)
    {
        const Database::KeyType &key = m_keys[n];
        Command::Paste::Entry &entry = m_entries[n];
        const std::shared_ptr<Database::IBlob> &item = m_items[n];
        if (!item) {
            entry.outcome = Outcome::Gone;
            logKey(QtWarningMsg, "ignored:", key);
            return true;
        }
        Database::Tag tag;
        item->tag(&tag);
        // The item's share of its bytes copied is told as it goes ("Kick
        // 42%").
        CopyShare share(progress, fromLocal8Bit(tag.title),
                        std::uint64_t(std::max<std::int64_t>(Database::Manipulator::bytes(*item), 0)));
        const IO::WriteFailure::Watch watch;
        std::shared_ptr<Database::IBlob> made;
        Outcome refusal = Outcome::NotWritten;
        if (isVoiceKind(ContentTraits::lookup(*item)))
            made = Database::Manipulator::copy(m_source, *item, m_pack,
                                               VoiceFilter(m_pcnSlots, m_packLsb, key, refusal));
        else
            made = Database::Manipulator::copy(m_source, *item, m_pack, [&share](std::istream &in, std::ostream &out) {
                return copyTelling(in, out, share);
            });
        Database::Tag madeTag;
        if (made)
            made->tag(&madeTag);
        if (!made || madeTag.title.empty()) {
            entry.outcome = refusal;
            logKey(QtCriticalMsg, "failed:", key);
            return !watch.failed() && !share.stopped();
        }
        normalizeName(m_names, &madeTag);
        if (madeTag.title.empty()) {
            entry.outcome = Outcome::NoName;
            logKey(QtCriticalMsg, "no name", key);
            m_source.erase(made->key());
            return true;
        }
        made->setTag(madeTag);
        m_names.push_back(ContentTraits::toFilename(madeTag));
        entry.outcome = Outcome::Pasted;
        entry.made = made->key();
        entry.named = fromLocal8Bit(Config::LocalStorage::TagSerializer::stored(madeTag).title);
        if (m_cutKeys.count(key) != 0) {
            if (Database::KeyRules::packOf(key) == m_pack)
                m_source.erase(key);
            else
                m_cutElsewhere.push_back(n);
        }
        return true;
    }

    // A cut item the store could not take out of its pack is not moved:
    // its copy goes again, and the item stays where it was.
    void keepUnmoved(std::size_t n, bool moved)
    {
        if (m_source.query(m_keys[n]) && !moved)
            m_source.erase(m_keys[n]);
        if (!m_source.query(m_keys[n]))
            return;
        logKey(QtCriticalMsg, "not moved:", m_keys[n]);
        m_source.erase(m_entries[n].made);
        if (!m_source.query(m_entries[n].made)) {
            m_entries[n].outcome = Outcome::NotWritten;
            m_entries[n].made.clear();
        } else {
            m_entries[n].outcome = Outcome::Copied;
        }
    }

    DataSource &m_source;
    const Database::KeyType m_pack;
    std::vector<Database::KeyType> m_keys;
    std::set<Database::KeyType> m_cutKeys;
    Command::Paste::ResultType m_entries;
    std::uint8_t m_packLsb = 0;
    BankSlotMap m_pcnSlots;
    ContentNamer m_names;
    std::vector<std::shared_ptr<Database::IBlob>> m_items;
    std::set<Database::KeyType> m_packsTouched;
    std::unique_ptr<Database::IRestorePoint> m_before;
    // The entries pasted whose items are cut from another pack.
    std::vector<std::size_t> m_cutElsewhere;
    // The entries from here on were not reached.
    std::size_t m_reached = 0;
};

} // namespace

DataModelPack &DataModelPack::paste(Database::IStorage &clipboard, IndexType at, IProgressSender &progress,
                                    Command::Paste::ResultType *report)
{
    if (!isOpen())
        return *this;
    PasteRun run(*m_source, packKey());
    if (!run.read(clipboard))
        return *this;
    if (run.moveWithin(*this, at)) {
        run.tell(report);
        return *this;
    }
    run.scan(*m_index, progress);
    progress.reset(0, static_cast<int>(run.size()));
    // Every item pasted joins the pack in one commit (their files placed,
    // the pack's index written once), or none does: a copy or a commit the
    // disk refused leaves the pack as it stood. Cut items of other packs go
    // only once the copies are in.
    const std::shared_ptr<Database::IBlob> target = run.lookUp();
    if (!run.keepCutPacks()) {
        run.tell(report);
        return *this;
    }
    // A cancel is honoured until the batch's index names the items.
    Database::CommitBatch batch(target);
    const PackFile::LastLook look(progress);
    if (run.copyAll(progress) && batch.commit([&look] { return look(); })) {
        look.mark();
        run.takeCutItems();
    }
    else
        run.undo(batch);
    m_source->commit();
    progress.finish();
    run.tell(report);
    return *this;
}

std::vector<Database::KeyType> DataModelPack::orderAfterMove(const SelectionType &selection, IndexType at) const
{
    const Database::KeyType anchor = at < m_rows.size() ? m_rows[at].key : Database::KeyType();
    std::vector<Database::KeyType> keys;
    keys.reserve(m_rows.size());
    for (const Item &row : m_rows)
        keys.push_back(row.key);
    std::vector<bool> taken(keys.size(), false);
    std::vector<Database::KeyType> moved;
    for (const std::uint64_t index : selection.rows) {
        if (index >= keys.size() || taken[index])
            continue;
        taken[index] = true;
        moved.push_back(keys[index]);
    }
    std::vector<Database::KeyType> remaining;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!taken[i] && !keys[i].empty())
            remaining.push_back(keys[i]);
    auto place = remaining.end();
    const bool anchorMoved = std::find(moved.begin(), moved.end(), anchor) != moved.end();
    if (!anchor.empty() && !anchorMoved)
        place = std::find(remaining.begin(), remaining.end(), anchor);
    remaining.insert(place, moved.begin(), moved.end());
    return remaining;
}

DataModelPack &DataModelPack::moveItem(const SelectionType &selection, IndexType at)
{
    if (!isOpen())
        return *this;
    m_source->order(packKey(), orderAfterMove(selection, at));
    return *this;
}

QStringList renamedLines(const std::vector<PackFile::RenamedItem> &renamed)
{
    constexpr std::size_t kNamed = 3;
    const auto line = [](const std::vector<const PackFile::RenamedItem *> &items, const QString &why) {
        QStringList named;
        for (std::size_t i = 0; i < items.size() && i < kNamed; ++i)
            named << QStringLiteral("\"%1\" as \"%2\"").arg(items[i]->from, items[i]->to);
        const bool voices = std::all_of(items.begin(), items.end(),
                                        [](const PackFile::RenamedItem *item) { return item->voice; });
        const QString noun = voices ? QStringLiteral("voice") : QStringLiteral("item");
        QString text = items.size() == 1
                           ? QStringLiteral("1 %1 is stored under a numbered name, %2: %3")
                                 .arg(noun, QString(why).replace(QStringLiteral("%own"), QStringLiteral("its own")),
                                      named.first())
                           : QStringLiteral("%1 %2s are stored under numbered names, %3: %4")
                                 .arg(items.size())
                                 .arg(noun, QString(why).replace(QStringLiteral("%own"), QStringLiteral("their own")),
                                      named.join(QStringLiteral(", ")));
        if (items.size() > kNamed)
            text += QStringLiteral(", and %1 more").arg(items.size() - kNamed);
        return text;
    };
    std::vector<const PackFile::RenamedItem *> reserved, taken;
    for (const PackFile::RenamedItem &item : renamed)
        (Namer::isReservedForm(toLocal8Bit(item.from)) ? reserved : taken).push_back(&item);
    QStringList lines;
    if (!reserved.empty())
        lines << line(reserved, QStringLiteral("as ") + QString::fromLatin1(Namer::reservedWhy()));
    if (!taken.empty())
        lines << line(taken, QStringLiteral("the pack holding %own"));
    return lines;
}

namespace {

// The file an item import reads: with `convertLsb`, a copy whose voices take
// the pack's bank-select LSB, made in `folder`, a private folder removed on
// every path; the file itself where the copy could not be made.
QString convertedCopy(const QString &path, bool convertLsb, std::uint8_t packLsb, std::optional<QTemporaryDir> &folder)
{
    if (!convertLsb)
        return path;
    folder.emplace(Leftovers::temporaryTemplate(QStringLiteral("item")));
    if (!folder->isValid())
        return path;
    const QFileInfo info(path);
    const QString copy = QStringLiteral("%1/%2%3%4")
                             .arg(folder->path(), info.completeBaseName(),
                                  info.suffix().isEmpty() ? QString() : QStringLiteral("."), info.suffix());
    return UVxConverter::createBankSelectLSBChanged(path, copy, packLsb) ? copy : path;
}

// What an item import stores of `file`: a voice of the pack's bank gets a
// free program number, as a pasted one. False when it can have none, or
// cannot be written back with it.
bool renumberedContent(const ContentTraits::FromFile &file, const Database::Tag &tag, std::uint8_t packLsb,
                       const QString &path, const PackIndex &index, const DataSource &source,
                       ContentTraits::FromFile &content)
{
    content = file;
    if (!isVoiceKind(ContentTraits::lookup(tag)) || !Pack::BankMap::isValidLsb(packLsb))
        return true;
    std::stringstream bytes;
    file(bytes);
    std::unique_ptr<VSF::VOICEDATA> voice;
    try {
        voice = VsfFacade::Uneditable::open(bytes);
    } catch (const std::exception &) {
        voice.reset();
    }
    if (!voice || !voice->HasInformation() || voice->Information().voiceLsb != packLsb)
        return true;
    BankSlotMap pcnSlots = index.bankMap(source, packLsb);
    VSF::UVF_INFORMATION &info = voice->Information();
    std::uint8_t pcn = info.voicePcNum;
    if (!ToBankMap::place(pcnSlots, info.voiceMsb, info.voicePcNum, "import", &pcn)) {
        logKey(QtCriticalMsg, "no pc#", toLocal8Bit(path));
        return false;
    }
    if (pcn == info.voicePcNum)
        return true;
    if (!isWritable(*voice)) {
        logKey(QtWarningMsg, "unknown voice type:", toLocal8Bit(path));
        return false;
    }
    info.voicePcNum = pcn;
    std::stringstream rewritten;
    voice->Output(rewritten);
    content = ContentTraits::FromFile(rewritten, tag);
    return true;
}

// The item stored in the pack. The copy stops at a cancel, and the item
// joins the pack in a commit batch, which a cancel asked until the pack's
// index names the item undoes as a failed write does. False when the item
// never reached the store: the pack stays as it stood.
bool storeImported(DataSource &source, const Database::KeyType &pack, const ContentTraits::FromFile &content,
                   const Database::Tag &tag, const QString &path, const QString &readPath, IProgressSender &progress)
{
    const QFileInfo read(readPath);
    const Database::Manipulator::WriterFunction write = [&](std::ostream &out) -> std::ostream & {
        CopyShare share(progress, QFileInfo(path).fileName(), std::uint64_t(read.size()));
        CopyAsItGoes copy(*out.rdbuf(), share);
        std::ostream through(&copy);
        content(through);
        if (!through.flush())
            out.setstate(std::ios::badbit);
        return out;
    };
    Database::CommitBatch batch(source.query(pack));
    const PackFile::LastLook look(progress);
    if (!Database::Manipulator::import(source, write, tag, pack) || !batch.commit([&look] { return look(); })) {
        batch.abort();
        source.discard(pack);
        source.withdraw(pack);
        return false;
    }
    look.mark();
    source.commit();
    return true;
}

} // namespace

DataModelPack &DataModelPack::importItem(const QString &path, bool convertLsb, QStringList *errors,
                                         std::int32_t *result, IProgressSender &progress, QStringList *warnings)
{
    const auto fail = [&] {
        if (errors)
            errors->append(fileNameOf(path));
        if (result)
            *result = PackImportResult_Error;
    };
    const std::uint8_t packLsb = lsb();
    if (convertLsb && !Pack::BankMap::isValidLsb(packLsb)) {
        fail();
        return *this;
    }
    std::optional<QTemporaryDir> folder;
    const QString readPath = convertedCopy(path, convertLsb, packLsb, folder);
    if (!isOpen()) {
        fail();
        return *this;
    }
    const Database::KeyType pack = packKey();

    const ContentTraits::FromFile file(IO::FileSystem::toPath(readPath));
    Database::Tag tag = file.tag();
    if (tag.title.empty()) {
        fail();
        return *this;
    }
    // A name the pack holds takes its number.
    progress.reset(0, static_cast<int>(m_source->size(pack)));
    m_index->sync(*m_source, pack);
    const ContentNamer &names = m_index->names(*m_source, &progress);
    const std::string ownTitle = tag.title;
    normalizeName(names, &tag);
    progress.finish();
    if (tag.title.empty()) {
        fail();
        return *this;
    }

    ContentTraits::FromFile content;
    if (!renumberedContent(file, tag, packLsb, path, *m_index, *m_source, content) ||
        !storeImported(*m_source, pack, content, tag, path, readPath, progress)) {
        fail();
        return *this;
    }
    if (warnings && tag.title != ownTitle)
        *warnings << renamedLines({{fromLocal8Bit(ownTitle), fromLocal8Bit(tag.title),
                                    isVoiceKind(ContentTraits::lookup(tag))}});
    return *this;
}

DataModelPack &DataModelPack::importPack(const QString &path, QStringList *errors,
                                         std::vector<PackFile::KeptItem> *kept, std::int32_t *result,
                                         IProgressSender &progress, QStringList *warnings, QString *reason)
{
    const auto fail = [&](std::int32_t code) {
        if (errors)
            errors->append(fileNameOf(path));
        if (result)
            *result = code;
    };
    if (!isOpen()) {
        fail(PackImportResult_Error);
        return *this;
    }
    const std::uint8_t packLsb = lsb();
    if (packLsb == 255) {
        fail(PackImportResult_Error);
        return *this;
    }
    const PackFile::Importer::Source source = PackFile::Importer::buildSource(
        path, packLsb, progress, Database::Manipulator::preparedFolder(m_source->source()));
    const std::shared_ptr<std::istream> stream = std::get<0>(source);
    const std::int32_t built = std::get<0>(std::get<1>(source));
    const SoundFontImporter::Summary &summary = std::get<1>(std::get<1>(source));
    if (reason && !summary.reason.isEmpty())
        *reason = summary.reason;
    if (warnings && stream && built == 0)
        *warnings = summary.losses;
    if (!stream || built != 0) {
        fail(built != 0 ? built : PackImportResult_Error);
        return *this;
    }
    // The slots the pack's voices take, from the index rather than from
    // every voice file again.
    if (!m_source->isCached(packKey()))
        m_source->cache(packKey());
    m_index->sync(*m_source, packKey());
    const PackFile::Importer::PresentBank present = m_index->importerBank(*m_source, packLsb);
    PackFile::Importer importer(*m_source, m_waves);
    const int answer = importer.append(packKey(), *stream, packLsb, progress, &present);
    if (answer == 0) {
        m_source->commit();
        PackFile::markStoring();
        // A converted bank's waves carry the converter's own names, none
        // of the bank's: only its voices are told.
        std::vector<PackFile::RenamedItem> told;
        for (const PackFile::RenamedItem &renamed : importer.renamed())
            if (renamed.voice || summary.source.isEmpty())
                told.push_back(renamed);
        if (warnings && !told.empty())
            *warnings << renamedLines(told);
        if (errors) {
            importer.errors(*errors);
            for (const QString &text : *errors)
                PackFile::Importer::toLog(text);
        }
        if (kept)
            *kept = importer.kept();
        return *this;
    }
    // Nothing of the file reached the pack: the refresh mark its first
    // stored item set goes again while the pack stands as it stood.
    m_source->withdraw(packKey());
    if (reason && !importer.reason().empty())
        *reason = QString::fromStdString(importer.reason());
    fail(answer == 4 ? PackImportResult_NameExists
                     : answer == 5 ? PackImportResult_TooManySlices : PackImportResult_Error);
    return *this;
}

} // namespace Application
