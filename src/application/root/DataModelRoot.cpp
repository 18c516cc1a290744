#include "DataModelRoot.h"

#include "database/AsideWriter.h"
#include "database/Batch.h"
#include "database/KeyRules.h"

#include "database/LocalConfig.h"
#include "database/RestorePoint.h"

#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "application/namer/Namer.h"
#include "application/pack-file/ImportStages.h"
#include "application/pack/DataModelPack.h"
#include "application/target/InstallTarget.h"
#include "database/Manipulator.h"
#include "foundation/io/PackParser.h"
#include "database/WholePack.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QMessageLogger>

#include <algorithm>

namespace Application {

namespace {

QString toQString(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string toStd(const QString &text)
{
    return text.toUtf8().toStdString();
}

QImage decodeIcon(const Database::IStorage &store, const Database::IBlob &item)
{
    QByteArray bytes;
    Database::Manipulator::icon(store, item, &bytes);
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function, "default");
}

// The pack keys of a data source, as a name maker reads them.
Namer::Uniq<void> packNames(const DataSource &source, const std::string &except = std::string())
{
    std::vector<std::string> keys;
    for (const std::string &key : source.catalogue())
        if (except.empty() || key != except)
            keys.push_back(key);
    return Namer::Uniq<void>(keys.begin(), keys.end(), Database::Manipulator::ToName(source));
}

// The same names from titles already read.
Namer::Uniq<void> packNames(const std::map<std::string, std::string> &titles)
{
    std::vector<std::string> keys;
    keys.reserve(titles.size());
    for (const auto &title : titles)
        keys.push_back(title.first);
    return Namer::Uniq<void>(keys.begin(), keys.end(), [&titles](const std::string &key) -> const std::string & {
        return titles.at(key);
    });
}

} // namespace

// --- rows -------------------------------------------------------------------

// A pack not cached counts what its stored order holds.
std::size_t DataModelRoot::Item::count() const
{
    if (!source || key.empty())
        return 0;
    return source->isCached(key) ? source->size(key) : source->itemsOf(key).size();
}

std::size_t DataModelRoot::Item::selected() const
{
    if (!source || !target || key.empty())
        return 0;
    const DataSource::KeyList items = source->itemsOf(key);
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [this](const std::string &item) { return target->query(item); }));
}

DataModelRoot::Item &DataModelRoot::Item::setIcon(const QString &path)
{
    icon = path.isEmpty() ? QImage() : QImage(path);
    return *this;
}

Database::Tag *DataModelRoot::Item::edit(Database::Tag *tag) const
{
    tag->title = toStd(name);
    if (!source || icon.isNull())
        return tag;
    const std::shared_ptr<Database::IBlob> pack = source->query(key);
    if (!pack)
        return tag;
    if (decodeIcon(*source, *pack) == icon)
        return tag;
    // A changed image that cannot be stored leaves the tag as it was and
    // says so: the edit would change less than asked.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!icon.save(&buffer, "PNG", -1))
            return nullptr;
    }
    if (png.isEmpty())
        return nullptr;
    const Database::Tag iconTag(tag->title, std::string(), std::string(), std::string());
    const std::shared_ptr<Database::IBlob> item = Database::Manipulator::import(
        *source,
        [&png](std::ostream &out) -> std::ostream & {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return out.write(png.constData(), png.size());
        },
        iconTag, key);
    if (!item)
        return nullptr;
    tag->icon = item->key();
    return tag;
}

DataModelRoot::Item &DataModelRoot::Item::assign(const DataSource *newSource, const InstallTarget *newTarget,
                                                 const Database::IBlob &pack, const Database::Tag &tag, int newLsb)
{
    source = newSource;
    target = newTarget;
    key = pack.key();
    name = toQString(tag.title);
    archive = Database::WholePack<IO::PackParser>::isArchive(tag);
    if (source) {
        const QImage image = decodeIcon(*source, pack);
        if (!image.isNull())
            icon = image;
    } else {
        icon = QImage();
    }
    lsb = newLsb;
    return *this;
}

// --- model ------------------------------------------------------------------

DataModelRoot::DataModelRoot(InstallTarget &target, Database::IStorage &waves)
    : m_installTarget(target), m_storage(waves)
{
    connect(&target, &InstallTarget::reset, this, &DataModelRoot::onTargetReset);
    connect(&target, &InstallTarget::add, this, &DataModelRoot::onTargetAdd);
    connect(&target, &InstallTarget::remove, this, &DataModelRoot::onTargetRemove);
}

DataModelRoot::~DataModelRoot() = default;

const DataModelRoot::Item &DataModelRoot::query(IndexType row) const
{
    static const Item empty;
    return row < m_items.size() ? m_items[row] : empty;
}

std::pair<DataSource *, std::string> DataModelRoot::toSource(IndexType row) const
{
    return {m_dataSource, row < m_items.size() ? m_items[row].key : std::string()};
}

bool DataModelRoot::makeRow(const std::string &key, Item *row, std::string *title) const
{
    title->clear();
    const std::shared_ptr<Database::IBlob> pack = m_dataSource->query(key);
    if (!pack)
        return false;
    Database::Tag tag;
    pack->tag(&tag);
    *title = tag.title;
    if (tag.title.empty() || !m_bankMap.isExist(key))
        return false;
    *row = Item(m_dataSource, &m_installTarget, key, toQString(tag.title), m_bankMap.lsb(key));
    row->icon = decodeIcon(*m_dataSource, *pack);
    row->archive = Database::WholePack<IO::PackParser>::isArchive(tag);
    return true;
}

bool DataModelRoot::Item::before(const Item &a, const Item &b)
{
    // Titles the library's own commands give are unique; the key orders
    // packs titled alike elsewhere, so that every reading agrees.
    return a.name < b.name || (a.name == b.name && a.key < b.key);
}

void DataModelRoot::build(IProgressSender &progress)
{
    readAll(progress);
    emit reset(*this);
}

void DataModelRoot::readAll(IProgressSender &progress)
{
    m_items.clear();
    m_titles.clear();
    if (m_dataSource) {
        if (!m_dataSource->isCached())
            m_dataSource->cache(progress);
        const std::vector<std::string> keys = m_dataSource->catalogue();
        Item row;
        std::string title;
        for (const std::string &key : keys) {
            if (makeRow(key, &row, &title))
                m_items.push_back(row);
            m_titles[key] = title;
        }
        std::sort(m_items.begin(), m_items.end(), &Item::before);
    }
}

bool DataModelRoot::knowsEveryPack(const std::map<std::string, std::string> &titles) const
{
    std::vector<std::string> keys = m_dataSource->catalogue();
    std::sort(keys.begin(), keys.end());
    return keys.size() == titles.size() &&
           std::equal(keys.begin(), keys.end(), titles.begin(),
                      [](const std::string &key, const std::pair<const std::string, std::string> &title) {
                          return key == title.first;
                      });
}

void DataModelRoot::follow(const std::string &added, const std::string &removed, IProgressSender &progress)
{
    // The store's change dropped the source's list of packs; it is read
    // again as it is, without every pack's title for the progress.
    if (!m_dataSource->isCached())
        m_dataSource->cache();
    std::map<std::string, std::string> titles = m_titles;
    if (!removed.empty())
        titles.erase(removed);
    Item row;
    std::string title;
    const bool shown = !added.empty() && makeRow(added, &row, &title);
    if (!added.empty())
        titles[added] = title;
    if (!knowsEveryPack(titles)) {
        build(progress);
        return;
    }
    m_titles = std::move(titles);
    if (!removed.empty())
        m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                     [&removed](const Item &item) { return item.key == removed; }),
                      m_items.end());
    // A renamed row stays where it was until the rows are read again.
    if (!std::is_sorted(m_items.begin(), m_items.end(), &Item::before))
        std::sort(m_items.begin(), m_items.end(), &Item::before);
    if (shown)
        m_items.insert(std::upper_bound(m_items.begin(), m_items.end(), row, &Item::before), row);
    emit reset(*this);
}

bool DataModelRoot::touch(IndexType row, IProgressSender &progress)
{
    if (!m_dataSource || row >= m_items.size() || m_items[row].key.empty())
        return true;
    const std::string key = m_items[row].key;
    if (!m_dataSource->isCached())
        m_dataSource->cache(progress);
    // Only what the target can take counts: a pack whose every item the
    // target can take is toggled whole (a pack not cached: every item its
    // stored order holds).
    std::vector<std::string> items;
    std::size_t selected = 0;
    for (const std::string &item : m_dataSource->itemsOf(key)) {
        if (!m_installTarget.selectable(item))
            continue;
        items.push_back(item);
        if (m_installTarget.query(item))
            ++selected;
    }
    if (items.empty())
        return true;
    const bool select = selected != items.size();
    progress.reset(0, static_cast<int>(items.size()));
    // The whole pack's selection is stored in one write, or not at all.
    m_installTarget.holdSelection();
    try {
        for (const std::string &item : items) {
            if (select)
                m_installTarget.select(item);
            else
                m_installTarget.unselect(item);
            progress.increment();
        }
    } catch (...) {
        m_installTarget.releaseSelection();
        progress.finish();
        throw;
    }
    const bool stored = m_installTarget.releaseSelection();
    progress.finish();
    return stored;
}

void DataModelRoot::onTargetReset(const InstallTarget &)
{
    emitAllChanged();
}

void DataModelRoot::onTargetAdd(const Database::KeyType &)
{
    emitAllChanged();
}

void DataModelRoot::onTargetRemove(const Database::KeyType &)
{
    emitAllChanged();
}

void DataModelRoot::emitAllChanged() const
{
    if (!m_dataSource)
        return;
    for (IndexType row = 0; row < m_items.size(); ++row)
        emit itemChanged(row);
}

void DataModelRoot::cacheIfNeeded(IProgressSender &progress)
{
    if (m_dataSource && !m_dataSource->isCached())
        m_dataSource->cache(progress);
}

// --- commands ---------------------------------------------------------------

void DataModelRoot::open(DataSource *source, IProgressSender &progress)
{
    m_dataSource = source;
    cacheIfNeeded(progress);
    m_bankMap.open(m_dataSource, bankMapName());
    build(progress);
}

void DataModelRoot::newPack(const QString &name, IProgressSender &progress)
{
    if (!m_dataSource)
        return;
    cacheIfNeeded(progress);
    // Packs another hand added or removed meanwhile are read first.
    if (!knowsEveryPack(m_titles))
        readAll(progress);
    const int lsb = m_bankMap.searchLsb();
    if (!Pack::BankMap::isValidLsb(lsb))
        return;
    const Namer::Uniq<void> namer = packNames(m_titles);
    const std::string requested = name.isEmpty() ? std::string("My Pack") : toStd(name);
    // A title that can name no file would give a pack file no library takes.
    const std::string unique = Database::KeyRules::isNameable(requested) ? namer(requested) : std::string();
    if (unique.empty()) {
        logger(Q_FUNC_INFO).critical("no name %s", qUtf8Printable(name));
        return;
    }
    // A pack whose making stopped half-way goes back whole.
    std::unique_ptr<Database::IRestorePoint> before;
    if (!keepPackList(&before)) {
        build(progress);
        return;
    }
    std::shared_ptr<Database::IBlob> pack =
        m_dataSource->insert(std::string(), Database::Tag(unique, std::string(), std::string(), std::string()));
    if (pack) {
        m_bankMap.setLsb(pack->key(), lsb);
        // A pack without its bank is listed nowhere: one whose bank could
        // not be written goes again, and the library stands as it stood.
        if (!m_bankMap.isExist(pack->key())) {
            logger(Q_FUNC_INFO).critical("no bank written: %s", pack->key().c_str());
            if (!before || !before->restore())
                m_dataSource->erase(pack->key());
            m_dataSource->discard(std::string());
            pack.reset();
        }
    }
    m_dataSource->commit();
    if (pack)
        follow(pack->key(), std::string(), progress);
    else
        build(progress);
}

namespace {

using ImportResult = DataModelRoot::Command::ImportPack::ResultType;

// True, with the result saying why, when the file could not be read or
// converted; a conversion that found no room in the temporary folder says so.
bool conversionFailed(const PackFile::Importer::Source &source, const IO::WriteFailure::Watch &conversionWatch,
                      ImportResult &result)
{
    const std::int32_t conversion = std::get<0>(std::get<1>(source));
    if (conversion == 0)
        return false;
    result.code = conversion;
    const QString &named = std::get<1>(std::get<1>(source)).reason;
    if (conversionWatch.failed())
        result.reason = QString::fromStdString(conversionWatch.reason());
    else
        result.reason = named.isEmpty() ? PackFile::importRefusal(conversion) : named;
    return true;
}

// The imported pack under a name no other pack has. False when the name
// could not be written; with no unique name left, the pack is let go and
// `kept` says so.
bool storeUniqueName(std::shared_ptr<Database::IBlob> &pack, const Namer::Uniq<void> &namer, int &kept,
                     QStringList &warnings)
{
    Database::Tag tag;
    pack->tag(&tag);
    if (!namer.isExist(tag.title))
        return true;
    const std::string unique = namer(tag.title);
    if (unique.empty()) {
        pack.reset();
        kept = 4;
        return true;
    }
    // A name the library holds shows in the pack's numbered name; one that
    // would read as a row, an LSB or a key is told why.
    if (Namer::isReservedForm(tag.title))
        warnings << QStringLiteral("the pack \"%1\" is stored as \"%2\": %3")
                        .arg(toQString(tag.title), toQString(unique), QString::fromLatin1(Namer::reservedWhy()));
    tag.title = unique;
    pack->setTag(tag);
    // A name the store could not write is read back from the disk: the pack
    // would stand beside the one that has it.
    Database::Tag stored;
    pack->tag(&stored);
    if (stored.title != Config::LocalStorage::TagSerializer::stored(tag).title) {
        logger(Q_FUNC_INFO).critical("no name written: %s", pack->key().c_str());
        return false;
    }
    return true;
}

// The code of an import from the load's answer.
std::int32_t importCode(int kept, bool packMade)
{
    if (kept == 4)
        return PackImportResult_NameExists;
    if (kept == 5)
        return PackImportResult_TooManySlices;
    if (kept == PackFile::Importer::kNotAPackFile)
        return PackImportResult_NotAPack;
    if (kept != 0 || !packMade)
        return PackImportResult_Error;
    return PackImportResult_OK;
}

// What the new pack holds and what the import changed on the way in.
void tellImported(const PackFile::Importer &importer, const SoundFontImporter::Summary &summary, ImportResult &result)
{
    result.items = importer.counts().items;
    result.voices = importer.counts().voices;
    result.converted = !summary.source.isEmpty();
    result.skipped = summary.skipped;
    result.zones = summary.zones;
    result.totalZones = summary.totalZones;
    result.losses = summary.losses;
    result.kept = importer.kept();
    // Items the file names alike are numbered in the new pack as it holds
    // them; one whose name would read as a row, an LSB or a key is told.
    std::vector<PackFile::RenamedItem> told;
    for (const PackFile::RenamedItem &renamed : importer.renamed())
        if (Namer::isReservedForm(renamed.from.toLocal8Bit().toStdString()))
            told.push_back(renamed);
    result.warnings << renamedLines(told);
}

// Why a failed import failed: the disk's reason where it refused a write,
// else the load's, else the code's.
QString importFailure(const PackFile::Importer &importer, int kept, bool written,
                      const IO::WriteFailure::Watch &storeWatch, std::int32_t code)
{
    // The importer's watch is within the store's, which names the disk.
    if (importer.writeError() != 0)
        return QString::fromStdString(storeWatch.error() == importer.writeError()
                                          ? storeWatch.reason()
                                          : IO::WriteFailure::reason(importer.writeError()));
    if (!written && storeWatch.failed())
        return QString::fromStdString(storeWatch.reason());
    if (kept != 0 && !importer.reason().empty())
        return QString::fromStdString(importer.reason());
    return PackFile::importRefusal(code);
}

} // namespace

DataModelRoot::Command::ImportPack::ResultType DataModelRoot::importPack(const QString &path, IProgressSender &progress)
{
    Command::ImportPack::ResultType result;
    if (!m_dataSource)
        return result;
    PackFile::markStage("start");
    // The library is read without naming its packs: the import's progress
    // tells the pack it makes.
    if (!m_dataSource->isCached())
        m_dataSource->cache();
    const int lsb = m_bankMap.searchLsb();
    if (!Pack::BankMap::isValidLsb(lsb)) {
        result.code = PackImportResult_PackLimit;
        return result;
    }
    Database::Tag fileTag;
    IO::fromFile(fileTag, IO::FileSystem::toPath(path));
    if (fileTag.title.empty())
        return result;

    const IO::WriteFailure::Watch conversionWatch;
    const PackFile::Importer::Source source = PackFile::Importer::buildSource(
        path, Pack::BankMap::toUint8(lsb), progress, Database::Manipulator::preparedFolder(m_dataSource->source()));
    if (conversionFailed(source, conversionWatch, result))
        return result;
    const std::shared_ptr<std::istream> stream = std::get<0>(source);
    if (!stream)
        return result;

    // A write the disk refused while the pack is made, named and given its
    // bank is this watch's.
    const IO::WriteFailure::Watch storeWatch;
    std::unique_ptr<Database::IRestorePoint> before;
    if (!keepPackList(&before)) {
        result.code = PackImportResult_Error;
        if (storeWatch.failed())
            result.reason = QString::fromStdString(storeWatch.reason());
        result.messages = std::get<2>(source);
        return result;
    }

    const Namer::Uniq<void> namer = packNames(*m_dataSource);
    PackFile::Importer importer(*m_dataSource, m_storage);
    int kept = importer.load(*stream, Pack::BankMap::toUint8(lsb), progress);
    std::shared_ptr<Database::IBlob> pack = kept == 0 ? importer.pack() : nullptr;
    const std::string made = pack ? pack->key() : std::string();
    // The pack's unique name and its bank reached the disk.
    bool written = !pack || storeUniqueName(pack, namer, kept, result.warnings);
    QStringList messages;
    importer.errors(messages);
    for (const QString &message : messages)
        PackFile::Importer::toLog(message);
    if (pack && written)
        written = listImportedPack(*pack, lsb, progress);
    if (!written)
        pack.reset();
    settleImport(pack, made, before.get(), progress);

    result.code = importCode(kept, pack != nullptr);
    result.lsb = result.code == PackImportResult_OK ? lsb : -1;
    if (result.code == PackImportResult_OK)
        tellImported(importer, std::get<1>(std::get<1>(source)), result);
    else
        result.reason = importFailure(importer, kept, written, storeWatch, result.code);
    result.messages = std::get<2>(source) + messages;
    return result;
}

bool DataModelRoot::keepPackList(std::unique_ptr<Database::IRestorePoint> *before) const
{
    const auto *restorable = dynamic_cast<const Database::IRestorable *>(&m_dataSource->source());
    if (!restorable)
        return true;
    *before = restorable->restorePoint({Database::KeyType()});
    if (!*before) {
        logger(Q_FUNC_INFO).critical("not kept: the list of packs");
        return false;
    }
    return true;
}

bool DataModelRoot::listImportedPack(const Database::IBlob &pack, int lsb, IProgressSender &progress)
{
    // The bank is the write that lists the new pack: a cancel asked until
    // then takes the pack back whole, as a failed write does.
    const PackFile::LastLook look(progress);
    if (look())
        return false;
    look.mark();
    m_bankMap.setLsb(pack.key(), lsb);
    // A pack without its bank is listed nowhere.
    if (!m_bankMap.isExist(pack.key())) {
        logger(Q_FUNC_INFO).critical("no bank written: %s", pack.key().c_str());
        return false;
    }
    return true;
}

void DataModelRoot::settleImport(const std::shared_ptr<Database::IBlob> &pack, const std::string &made,
                                 Database::IRestorePoint *before, IProgressSender &progress)
{
    if (!pack) {
        // Nothing of the import stays: the pack a failed load could not
        // take away on a full disk goes with the rest. Where even that
        // fails, the point's journal has the next opening take it away,
        // and with no bank it is listed nowhere meanwhile.
        if ((!before || !before->restore()) && !made.empty())
            m_dataSource->erase(made);
        m_dataSource->discard(std::string());
    } else if (!m_dataSource->isCached(pack->key())) {
        m_dataSource->cache(pack->key(), progress);
    }
    m_dataSource->commit();
    // The rows follow the new pack alone, the others read without their
    // names on the progress.
    follow(pack ? pack->key() : std::string(), std::string(), progress);
    PackFile::markStoring();
}

DataModelRoot::Command::ExportPack::ResultType DataModelRoot::exportPack(IndexType row, const QString &path,
                                                                         IProgressSender &progress)
{
    Command::ExportPack::ResultType result;
    result.code = 6;
    if (!m_dataSource || row >= m_items.size())
        return result;
    cacheIfNeeded(progress);
    const std::shared_ptr<Database::IBlob> pack = m_dataSource->query(m_items[row].key);
    if (!pack)
        return result;
    Database::Tag tag;
    pack->tag(&tag);
    if (tag.title.empty()) {
        result.code = 1;
        return result;
    }
    const std::string key = pack->key();
    if (!m_dataSource->isCached(key))
        m_dataSource->cache(key, progress);
    const std::vector<std::string> items(m_dataSource->begin(key), m_dataSource->end(key));
    const IO::WriteFailure::Watch watch;
    const bool saved = PackFile::save(PackFile::DataSource(m_dataSource, &m_storage), key, items,
                                      IO::FileSystem::toPath(path), progress);
    result.code = saved ? 0 : 2;
    if (!saved && watch.failed())
        result.reason = QString::fromStdString(watch.reason());
    return result;
}

bool DataModelRoot::deletePack(IndexType row, IProgressSender &progress)
{
    if (!m_dataSource || row >= m_items.size())
        return true;
    cacheIfNeeded(progress);
    const std::string key = m_items[row].key;
    m_dataSource->erase(key);
    // A pack the store could not remove keeps its bank, and the rows show
    // the library as the disk holds it.
    const bool gone = !m_dataSource->query(key);
    if (gone)
        m_bankMap.erase(key);
    else
        logger(Q_FUNC_INFO).critical("not deleted: %s", key.c_str());
    m_dataSource->commit();
    if (gone)
        follow(std::string(), key, progress);
    else
        build(progress);
    return gone;
}

bool DataModelRoot::editPack(IndexType row, const Item &item, IProgressSender &progress)
{
    if (!m_dataSource)
        return false;
    cacheIfNeeded(progress);
    if (row >= m_items.size())
        return false;
    const std::string key = m_items[row].key;
    const std::shared_ptr<Database::IBlob> pack = m_dataSource->query(key);
    if (!pack)
        return false;

    const int storedLsb = m_bankMap.lsb(key);
    const bool lsbChanges = Pack::BankMap::isValidLsb(item.lsb) && item.lsb != storedLsb;
    std::unique_ptr<Database::IRestorePoint> before;
    if (lsbChanges && (!isLsbFree(item.lsb, key) || !keepWholePack(key, progress, &before)))
        return false;
    if (!writePackTag(row, key, pack, item))
        return false;
    bool ok = true;
    if (lsbChanges)
        ok = rewriteLsb(key, storedLsb, item.lsb, progress, before.get());
    m_dataSource->commit();
    if (const std::shared_ptr<Database::IBlob> written = m_dataSource->query(key)) {
        Database::Tag stored;
        written->tag(&stored);
        showRow(row, key, *written, stored);
    }
    emit itemChanged(row);
    return ok;
}

bool DataModelRoot::isLsbFree(int lsb, const std::string &key) const
{
    const std::string holder = m_bankMap.holder(lsb);
    if (!holder.empty() && holder != key) {
        logger(Q_FUNC_INFO).critical("lsb %d is held by %s", lsb, holder.c_str());
        return false;
    }
    return true;
}

bool DataModelRoot::keepWholePack(const std::string &key, IProgressSender &progress,
                                  std::unique_ptr<Database::IRestorePoint> *before)
{
    // A new LSB rewrites every item of the pack, then the bank map. The
    // pack's own files and every item's content are kept as they stand
    // first (second links, nothing copied): should the disk refuse any of
    // those writes, the pack goes back whole, its name and icon with it,
    // where writing the old LSB back would need the disk's room once more.
    if (!m_dataSource->isCached(key))
        m_dataSource->cache(key, progress);
    const auto *restorable = dynamic_cast<const Database::IRestorable *>(&m_dataSource->source());
    if (!restorable)
        return true;
    std::vector<Database::KeyType> kept{key};
    kept.insert(kept.end(), m_dataSource->begin(key), m_dataSource->end(key));
    *before = restorable->restorePoint(kept);
    if (!*before) {
        logger(Q_FUNC_INFO).critical("not kept: %s", key.c_str());
        return false;
    }
    return true;
}

bool DataModelRoot::writePackTag(IndexType row, const std::string &key, const std::shared_ptr<Database::IBlob> &pack,
                                 const Item &item)
{
    const Namer::Uniq<void> namer = packNames(*m_dataSource, key);
    Database::Tag tag;
    pack->tag(&tag);
    const std::string oldIcon = tag.icon;
    // The new icon's file, the tag that names it and the old icon's going
    // reach the pack as one change: the icon's file is placed, then the
    // pack's index is written once. Should any of it fail, the batch takes
    // the new file away and reads the index back, and the pack stands as
    // it stood (its refresh mark goes again too).
    Database::CommitBatch batch(pack);
    const auto undo = [&] {
        batch.abort();
        m_dataSource->withdraw(key);
    };
    if (!item.edit(&tag)) {
        logger(Q_FUNC_INFO).critical("icon not stored: %s", key.c_str());
        undo();
        return false;
    }
    const bool newIcon = tag.icon != oldIcon && tag.isIqon();
    const std::string unique = Database::KeyRules::isNameable(tag.title) ? namer(tag.title) : std::string();
    if (unique.empty()) {
        logger(Q_FUNC_INFO).critical("no name");
        undo();
        return false;
    }
    tag.title = unique;
    pack->setTag(tag);
    if (newIcon && oldIcon.size() > 4)
        m_dataSource->erase(oldIcon);
    const bool committed = batch.commit();
    Database::Tag kept;
    pack->tag(&kept);
    const Database::Tag asked = Config::LocalStorage::TagSerializer::stored(tag);
    if (!committed || kept.title != asked.title || kept.icon != asked.icon) {
        // The store could not write the tag and reads the pack from disk
        // again: the row shows what the disk holds.
        logger(Q_FUNC_INFO).critical("not written: %s", key.c_str());
        m_dataSource->withdraw(key);
        m_dataSource->commit();
        showRow(row, key, *pack, kept);
        emit itemChanged(row);
        return false;
    }
    return true;
}

void DataModelRoot::showRow(IndexType row, const std::string &key, const Database::IBlob &pack,
                            const Database::Tag &stored)
{
    m_items[row].assign(m_dataSource, &m_installTarget, pack, stored, m_bankMap.lsb(key));
    m_titles[key] = stored.title;
}

bool DataModelRoot::rewriteLsb(const std::string &key, int from, int to, IProgressSender &progress,
                               Database::IRestorePoint *before)
{
    if (!m_dataSource->isCached(key))
        m_dataSource->cache(key, progress);
    const std::vector<std::string> items(m_dataSource->begin(key), m_dataSource->end(key));
    progress.reset(0, static_cast<int>(items.size()));
    std::vector<std::shared_ptr<Database::IBlob>> rewritten;
    bool ok = true;
    for (const std::string &itemKey : items) {
        if (const std::shared_ptr<Database::IBlob> content = m_dataSource->query(itemKey)) {
            Database::Tag tag;
            content->tag(&tag);
            progress.setMessage(toQString(tag.title));
            if (!Pack::Bank::editLsb(*content, Pack::BankMap::toUint8(to))) {
                ok = false;
                break;
            }
            rewritten.push_back(content);
        }
        progress.increment();
    }
    if (ok) {
        // The map follows its file: a write the disk refused leaves the LSB
        // it held, and the items go back to it.
        m_bankMap.setLsb(key, to);
        ok = m_bankMap.lsb(key) == to;
        if (!ok)
            logger(Q_FUNC_INFO).critical("no bank written: %s", key.c_str());
    }
    if (!ok) {
        if (before) {
            // Every item's content and the pack's index as they stood.
            if (!before->restore())
                logger(Q_FUNC_INFO).critical("not put back: %s", key.c_str());
            m_dataSource->reread(key);
        } else if (Pack::BankMap::isValidLsb(from)) {
            // A store that keeps nothing: every item keeps the LSB the map
            // keeps.
            for (const auto &content : rewritten)
                Pack::Bank::editLsb(*content, Pack::BankMap::toUint8(from));
        }
    }
    progress.finish();
    return ok;
}

CommandFacade<DataModelRoot::Command::Open>::Body DataModelRoot::bodyOf(Command::Open) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::Open>(
        [self](CommandContext<Command::Open> &context) { self->open(context.argument, context.progress()); });
}

CommandFacade<DataModelRoot::Command::ReOpen>::Body DataModelRoot::bodyOf(Command::ReOpen) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::ReOpen>(
        [self](CommandContext<Command::ReOpen> &context) { self->open(self->m_dataSource, context.progress()); });
}

CommandFacade<DataModelRoot::Command::NewPack>::Body DataModelRoot::bodyOf(Command::NewPack) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::NewPack>([self](CommandContext<Command::NewPack> &context) {
        self->newPack(context.argument.name, context.progress());
    });
}

CommandFacade<DataModelRoot::Command::ImportPack>::Body DataModelRoot::bodyOf(Command::ImportPack) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::ImportPack>([self](CommandContext<Command::ImportPack> &context) {
        return self->importPack(context.argument, context.progress());
    });
}

CommandFacade<DataModelRoot::Command::ExportPack>::Body DataModelRoot::bodyOf(Command::ExportPack) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::ExportPack>([self](CommandContext<Command::ExportPack> &context) {
        return self->exportPack(context.argument.row, context.argument.path, context.progress());
    });
}

CommandFacade<DataModelRoot::Command::DeletePack>::Body DataModelRoot::bodyOf(Command::DeletePack) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::DeletePack>([self](CommandContext<Command::DeletePack> &context) {
        return self->deletePack(context.argument, context.progress());
    });
}

CommandFacade<DataModelRoot::Command::EditPack>::Body DataModelRoot::bodyOf(Command::EditPack) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::EditPack>([self](CommandContext<Command::EditPack> &context) {
        return self->editPack(context.argument.row, context.argument.item, context.progress());
    });
}

CommandFacade<DataModelRoot::Command::TouchPack>::Body DataModelRoot::bodyOf(Command::TouchPack) const
{
    auto *self = const_cast<DataModelRoot *>(this);
    return makeBody<Command::TouchPack>(
        [self](CommandContext<Command::TouchPack> &context) { return self->touch(context.argument, context.progress()); });
}

CommandFacade<DataModelRoot::Command::MoveItem>::Body DataModelRoot::bodyOf(Command::MoveItem) const
{
    return CommandFacade<Command::MoveItem>::Body();
}

} // namespace Application
