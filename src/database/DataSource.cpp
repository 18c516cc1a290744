#include "DataSource.h"

#include "ChangeMarks.h"
#include "ItemTypes.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/Progress.h"
#include "foundation/io/WriteFailure.h"
#include "foundation/utility/detail/LexicalCast.h"
#include "LocalFile.h"
#include "Manipulator.h"
#include "PropertyTree.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Application {

using Database::IStorage;
using Database::KeyType;

namespace {

const char *const kCatalog = ".catalog";
const char *const kRefresh = ".catalog-refresh";

QString toText(const std::string &text)
{
    return Utility::Detail::LexicalCast::lexical_cast<QString>(text, Utility::Detail::LexicalCast::TagThrow{});
}

// The refresh flag of one item, kept in the store. A cleared flag erases its
// table when the object ends; a flag this object read as set and did not
// write since is not read again for that.
class PermanentFlag {
public:
    PermanentFlag(const IStorage &store, const KeyType &key) : store_(store), key_(key) {}
    ~PermanentFlag()
    {
        if (readSet_ || read())
            return;
        if (const auto table = store_.table(key_, kRefresh))
            store_.erase(table->key());
    }

    void write(bool set) const
    {
        readSet_ = false;
        const auto table = store_.table(key_, kRefresh);
        if (!table)
            return;
        // A cleared flag is no file at all: nothing to write or sync.
        if (!set) {
            if (read()) {
                store_.erase(table->key());
                readSet_ = false;
            }
            return;
        }
        std::shared_ptr<std::ostream> out = table->writer();
        if (out)
            *out << key_ << '\n';
    }

    bool read() const
    {
        const auto table = store_.table(key_, kRefresh);
        const std::shared_ptr<std::istream> in = table ? table->reader() : nullptr;
        if (!in)
            return false;
        char first = 0;
        readSet_ = static_cast<bool>(in->get(first));
        return readSet_;
    }

private:
    const IStorage &store_;
    KeyType key_;
    mutable bool readSet_ = false;
};

// Whether items are shown in their pack's list: those whose tag is true and
// whose content is not a hidden kind.
class Visibility {
public:
    explicit Visibility(const IStorage &store)
        : store_(store), types_(dynamic_cast<const Database::IItemTypes *>(&store))
    {
    }

    bool operator()(const KeyType &key) const
    {
        // A store that tells an item's type from its row is asked for no
        // more: the kind of content is the type's alone.
        if (types_)
            return types_->typeOf(key, &typed_.type) && ContentTraits::lookup(typed_) != ContentId::SLAVE;
        const auto item = store_.query(key);
        if (!item)
            return false;
        Database::Tag tag;
        item->tag(&tag);
        return tag && ContentTraits::lookup(tag) != ContentId::SLAVE;
    }

private:
    const IStorage &store_;
    const Database::IItemTypes *types_;
    mutable Database::Tag typed_;
};

// Hashed views of the keys `keys` holds, good while they are.
std::unordered_set<std::string_view> viewsOf(const DataSource::KeyList &keys)
{
    std::unordered_set<std::string_view> views;
    views.reserve(keys.size());
    for (const KeyType &key : keys)
        views.insert(key);
    return views;
}

// The entries of `order` that `members` holds, each once, in their order,
// with room for `room`; `taken` gets a view of each (into `order`).
DataSource::KeyList keptOf(const DataSource::KeyList &order, const std::unordered_set<std::string_view> &members,
                           std::size_t room, std::unordered_set<std::string_view> *taken)
{
    taken->reserve(room);
    DataSource::KeyList kept;
    kept.reserve(room);
    for (const KeyType &listed : order)
        if (members.count(listed) != 0 && taken->insert(listed).second)
            kept.push_back(listed);
    return kept;
}

// The order a reading gives the visible items `visible`: the stored order
// less the items gone, then the visible items it does not list, in the
// store's order, each once.
DataSource::KeyList linedUp(const DataSource::KeyList &order, const DataSource::KeyList &visible)
{
    std::unordered_set<std::string_view> taken;
    DataSource::KeyList kept = keptOf(order, viewsOf(visible), visible.size(), &taken);
    for (const KeyType &item : visible)
        if (taken.count(item) == 0)
            kept.push_back(item);
    return kept;
}

// Whether a pack's refresh flag is set in the store (read, nothing
// written).
bool flagIsSet(const IStorage &store, const KeyType &key)
{
    const auto table = store.table(key, kRefresh);
    const std::shared_ptr<std::istream> in = table ? table->reader() : nullptr;
    char first = 0;
    return in && in->get(first);
}

// Whether a stored order lists exactly the pack's visible items; only the
// items it leaves out have their tags read.
bool agreesWithItems(const IStorage &store, const KeyType &key, const DataSource::KeyList &list)
{
    const DataSource::KeyList items = Database::Manipulator::ToChilds(store)(key);
    const std::set<KeyType> held(items.begin(), items.end());
    const std::set<KeyType> listed(list.begin(), list.end());
    const Visibility isVisible(store);
    for (const KeyType &entry : list)
        if (held.count(entry) == 0)
            return false;
    for (const KeyType &item : items)
        if (listed.count(item) == 0 && isVisible(item))
            return false;
    return true;
}

// Makes the list table hold `keys` in order, in one rewrite of the table (a
// failed write leaves the stored order as it was). False when the new order
// did not reach the disk.
bool rewrite(Database::PropertyTreeList &list, const DataSource::KeyList &keys)
{
    try {
        list.replace(keys);
        list.commit();
    } catch (...) {
        list.vacuum();
        throw;
    }
    return !list.failed();
}

// Progress that is finished on every path once it was reset.
class Finisher {
public:
    explicit Finisher(IProgressSender *progress) : progress_(progress) {}
    ~Finisher()
    {
        if (progress_)
            progress_->finish();
    }

private:
    IProgressSender *progress_;
};

const DataSource::KeyList &noKeys()
{
    static const DataSource::KeyList empty;
    return empty;
}

using WrittenFile = DataSource::WrittenFile;

// An order that does not begin with the whole one written last.
constexpr std::size_t kNotGrown = static_cast<std::size_t>(-1);

WrittenFile fileOf(const struct stat &status)
{
    WrittenFile file;
    file.device = static_cast<std::uint64_t>(status.st_dev);
    file.inode = static_cast<std::uint64_t>(status.st_ino);
    file.size = static_cast<std::uint64_t>(status.st_size);
    file.seconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    file.nanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    file.known = S_ISREG(status.st_mode);
    return file;
}

// The regular file at the path as it stands; not known when there is none.
WrittenFile look(const std::string &path)
{
    struct stat status {};
    return path.empty() || ::stat(path.c_str(), &status) != 0 ? WrittenFile() : fileOf(status);
}

bool isSame(const WrittenFile &a, const WrittenFile &b)
{
    return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

// The path of a table kept as a plain file of the folder store; empty for
// any other kind.
std::string pathOf(const std::shared_ptr<Database::IBlob> &table)
{
    const auto *file = dynamic_cast<const Database::LocalFile *>(table.get());
    return file ? file->path() : std::string();
}

// Adds one line per key at the end of the file `written` describes, synced
// to the disk, and answers the file as it then is. Not known when the file
// is no longer that one or a write failed: a part written is cut off again,
// and the caller rewrites the whole order.
WrittenFile appendLines(const std::string &path, const WrittenFile &written, DataSource::const_iterator from,
                        DataSource::const_iterator to)
{
    std::string text;
    for (auto it = from; it != to; ++it)
        text += *it + '\n';
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return WrittenFile();
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !isSame(fileOf(status), written)) {
        ::close(fd);
        return WrittenFile();
    }
    std::size_t done = 0;
    int error = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    WrittenFile after;
    if (error == 0 && ::fstat(fd, &status) == 0)
        after = fileOf(status);
    if (error != 0) {
        Application::IO::WriteFailure::note(error, path);
        // The refresh mark is still set, so a reading would mend a cut
        // line; the file keeps the old order all the same.
        if (::ftruncate(fd, static_cast<off_t>(written.size)) == 0)
            ::fdatasync(fd);
    }
    ::close(fd);
    return after;
}

} // namespace

DataSource::DataSource(std::shared_ptr<IStorage> source) : source_(std::move(source))
{
    open();
}

IStorage &DataSource::source()
{
    if (!source_)
        throw std::logic_error("DataSource");
    return *source_;
}

const IStorage &DataSource::source() const
{
    if (!source_)
        throw std::logic_error("DataSource");
    return *source_;
}

void DataSource::open()
{
    doOpen(nullptr);
}

void DataSource::open(IProgressSender &progress)
{
    doOpen(&progress);
}

DataSource &DataSource::cache()
{
    doOpen(nullptr);
    return *this;
}

DataSource &DataSource::cache(IProgressSender &progress)
{
    doOpen(&progress);
    return *this;
}

DataSource &DataSource::cache(const KeyType &key)
{
    if (key.empty())
        doOpen(nullptr);
    else
        doCache(key, nullptr);
    return *this;
}

DataSource &DataSource::cache(const KeyType &key, IProgressSender &progress)
{
    if (key.empty())
        doOpen(&progress);
    else
        doCache(key, &progress);
    return *this;
}

void DataSource::doOpen(IProgressSender *progress)
{
    if (!source_)
        throw std::runtime_error("DataSource");
    const auto root = source_->query(KeyType());
    if (!root)
        return;
    KeyList keys;
    root->ownership().childs(&keys);
    catalogue_ = keys;
    if (progress)
        progress->reset(0, static_cast<int>(catalogue_.size()));
    Finisher finisher(progress);
    const Database::Manipulator::ToTag toTag(*source_);
    for (const KeyType &key : catalogue_) {
        if (progress)
            progress->setMessage(toText(toTag(key).title));
        if (packs_.find(key) == packs_.end())
            packs_[key] = std::make_shared<Pack>();
        if (progress)
            progress->increment();
    }
    // A flag an earlier version left for the list goes.
    PermanentFlag(*source_, KeyType()).write(false);
}

DataSource::KeyList *DataSource::shallowCache(const KeyType &key)
{
    if (key.empty() || !source_)
        return nullptr;
    auto found = packs_.find(key);
    if (found == packs_.end()) {
        doOpen(nullptr);
        found = packs_.find(key);
        if (found == packs_.end())
            return nullptr;
    }
    KeyList &list = found->second->keys;
    list.clear();
    found->second->order = Database::nextChangeMark();
    if (const auto table = source_->table(key, kCatalog)) {
        const Database::PropertyTreeList stored(table);
        stored.childs(&list);
    }
    if (list.empty())
        return &list;
    if (PermanentFlag(*source_, key).read())
        return &list;
    // A change of the pack that never reached the stored order (a process
    // ended between the two writes) shows here: the order names an item the
    // pack no longer holds, or leaves out one it shows.
    return agreesWithItems(*source_, key, list) ? nullptr : &list;
}

void DataSource::doCache(const KeyType &key, IProgressSender *progress)
{
    if (!source_)
        return;
    const auto found = packs_.find(key);
    if (found != packs_.end() && found->second->known && found->second->keys.empty()) {
        refreshKnown(key, *found->second, progress);
        return;
    }
    KeyList *list = shallowCache(key);
    if (!list)
        return;
    const auto table = source_->table(key, kCatalog);
    Database::PropertyTreeList stored(table);
    KeyList items = Database::Manipulator::ToChilds(*source_)(key);
    const Database::IChangeMarks::Rows rows = rowsMark(key);

    // The shown items are moved out of `items`; `isShown` tells which.
    KeyList visible;
    std::vector<bool> isShown(items.size(), false);
    {
        const bool reporting = progress && !items.empty();
        if (reporting)
            progress->reset(0, static_cast<int>(items.size()));
        Finisher finisher(reporting ? progress : nullptr);
        const Database::Manipulator::ToName toName(*source_);
        const Visibility isVisible(*source_);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool shown = isVisible(items[i]);
            if (reporting)
                progress->setMessage(shown ? toText(toName(items[i])) : QString());
            if (shown) {
                isShown[i] = true;
                visible.push_back(std::move(items[i]));
            }
            if (reporting)
                progress->increment();
        }
    }

    // Keep the user's order, drop what vanished, append what is new; a key
    // the stored order repeats is kept once. Looked up by hashed views of
    // the keys `visible` and `*list` hold: a pack of many items is cached
    // again after every item added to it.
    *list = linedUp(*list, visible);
    Pack &pack = *packs_.at(key);
    pack.known = false;
    pack.kept.clear();
    pack.hidden.clear();
    pack.written = WrittenFile();
    // The flag is cleared only once the order it asks for is on disk.
    if (!rewrite(stored, *list))
        return;
    pack.written = look(pathOf(table));
    clearFlag(key);
    pack.known = true;
    pack.rows = rows;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!isShown[i])
            pack.hidden.insert(std::move(items[i]));
}

bool DataSource::refreshKnown(const KeyType &key, Pack &pack, IProgressSender *progress)
{
    // No row taken out since the order was brought into line: the kept
    // order still holds, and the store's rows beyond those it had then are
    // the only items to look at.
    const Database::IChangeMarks::Rows rows = rowsMark(key);
    if (rows.layout != 0 && rows.layout == pack.rows.layout && rows.rows >= pack.rows.rows) {
        KeyList added;
        marks()->childsAfter(key, pack.rows.rows, &added);
        const bool reporting = progress && !added.empty();
        if (reporting)
            progress->reset(0, static_cast<int>(added.size()));
        Finisher finisher(reporting ? progress : nullptr);
        KeyList list = std::move(pack.kept);
        const std::size_t grownFrom = list.size();
        const Visibility isVisible(*source_);
        for (KeyType &item : added) {
            if (isVisible(item))
                list.push_back(std::move(item));
            else
                pack.hidden.insert(std::move(item));
        }
        if (reporting)
            progress->advance(static_cast<int>(added.size()));
        return finishRefresh(key, pack, std::move(list), grownFrom, rows);
    }

    // The same order a full reading gives: the kept order less the items
    // gone, then the visible items it does not list, in the store's order.
    // Only the items neither kept nor known hidden have their tags read.
    const KeyList items = Database::Manipulator::ToChilds(*source_)(key);
    const bool reporting = progress && !items.empty();
    if (reporting)
        progress->reset(0, static_cast<int>(items.size()));
    Finisher finisher(reporting ? progress : nullptr);
    // Views of the keys `items` and `pack.kept` hold, which outlive them.
    std::unordered_set<std::string_view> taken;
    KeyList list = keptOf(pack.kept, viewsOf(items), items.size(), &taken);
    std::unordered_set<KeyType> hidden;
    const Visibility isVisible(*source_);
    for (const KeyType &item : items) {
        if (taken.count(item) != 0)
            continue;
        if (pack.hidden.count(item) != 0 || !isVisible(item))
            hidden.insert(item);
        else if (taken.insert(item).second)
            list.push_back(item);
    }
    if (reporting)
        progress->advance(static_cast<int>(items.size()));
    pack.hidden.swap(hidden);
    // Whether the new order begins with the whole one written last.
    const bool grown = list.size() >= pack.kept.size() && std::equal(pack.kept.begin(), pack.kept.end(), list.begin());
    const std::size_t grownFrom = grown ? pack.kept.size() : kNotGrown;
    pack.order = Database::nextChangeMark();
    return finishRefresh(key, pack, std::move(list), grownFrom, rows);
}

bool DataSource::finishRefresh(const KeyType &key, Pack &pack, KeyList list, std::size_t grownFrom,
                               const Database::IChangeMarks::Rows &rows)
{
    pack.keys = std::move(list);
    pack.known = false;
    const bool stored = store(key, pack, grownFrom);
    pack.kept.clear();
    if (!stored)
        return false;
    clearFlag(key);
    pack.known = true;
    pack.rows = rows;
    return true;
}

bool DataSource::store(const KeyType &key, Pack &pack, std::size_t grownFrom) const
{
    const auto table = source_->table(key, kCatalog);
    const std::string path = pathOf(table);
    const KeyList &keys = pack.keys;
    if (pack.written.known && grownFrom <= keys.size()) {
        const auto from = keys.begin() + static_cast<std::ptrdiff_t>(grownFrom);
        // The same order in the same file: nothing to write.
        if (from == keys.end() && isSame(look(path), pack.written))
            return true;
        if (from != keys.end()) {
            const WrittenFile after = appendLines(path, pack.written, from, keys.end());
            if (after.known) {
                pack.written = after;
                return true;
            }
        }
    }
    pack.written = WrittenFile();
    Database::PropertyTreeList stored(table);
    if (!rewrite(stored, keys))
        return false;
    pack.written = look(path);
    return true;
}

Database::IChangeMarks::Rows DataSource::rowsMark(const KeyType &key) const
{
    const Database::IChangeMarks *kept = marks();
    return kept && !key.empty() ? kept->rowsMark(key) : Database::IChangeMarks::Rows{};
}

void DataSource::stale(const KeyType &key) const
{
    const auto found = packs_.find(key);
    if (found == packs_.end())
        return;
    Pack &pack = *found->second;
    if (!pack.known) {
        pack.keys.clear();
        return;
    }
    if (!pack.keys.empty()) {
        pack.kept = std::move(pack.keys);
        pack.keys.clear();
    }
}

bool DataSource::isCached(const KeyType &key) const
{
    if (key.empty())
        return isCached();
    const auto found = packs_.find(key);
    return found != packs_.end() && !found->second->keys.empty();
}

const DataSource::KeyList &DataSource::keys(const KeyType &key) const
{
    const auto found = packs_.find(key);
    return found == packs_.end() ? noKeys() : found->second->keys;
}

void DataSource::discard(const KeyType &key)
{
    if (key.empty()) {
        catalogue_.clear();
        return;
    }
    const auto found = packs_.find(key);
    if (found == packs_.end())
        return;
    Pack &pack = *found->second;
    pack.keys.clear();
    pack.kept.clear();
    pack.hidden.clear();
    pack.known = false;
    pack.written = WrittenFile();
    pack.rows = Database::IChangeMarks::Rows{};
    pack.order = Database::nextChangeMark();
}

DataSource::KeyList DataSource::itemsOf(const KeyType &key) const
{
    if (isCached(key))
        return keys(key);
    KeyList list;
    if (!source_ || key.empty())
        return list;
    if (const auto table = source_->table(key, kCatalog)) {
        const Database::PropertyTreeList stored(table);
        stored.childs(&list);
    }
    // The pack's flag says its stored order may leave out an item the pack
    // shows (a change the order has not taken yet, or a process ended
    // between the two): the order a reading gives is answered instead,
    // without caching the pack, so that a count is true from the first
    // start after a crash.
    if (flagged_.count(key) != 0 || flagIsSet(*source_, key)) {
        const KeyList items = Database::Manipulator::ToChilds(*source_)(key);
        KeyList visible;
        const Visibility isVisible(*source_);
        for (const KeyType &item : items)
            if (isVisible(item))
                visible.push_back(item);
        list = linedUp(list, visible);
    }
    return list;
}

DataSource &DataSource::order(const KeyType &key, const KeyList &keys)
{
    if (!source_ || key.empty())
        return *this;
    discard(key);
    const auto table = source_->table(key, kCatalog);
    if (!table)
        return *this;
    // The mark goes first: should the process end half-way, the next cache
    // of the pack still brings its order into line.
    const PermanentFlag flag(*source_, key);
    const bool wasSet = flagged_.count(key) != 0 || flag.read();
    flag.write(true);
    withdrawable_.erase(key);
    Database::PropertyTreeList stored(table);
    // An order the disk refused leaves the stored one, and the mark as it
    // was.
    if (!rewrite(stored, keys) && !wasSet)
        clearFlag(key);
    return *this;
}

void DataSource::withdraw(const KeyType &pack) const
{
    if (!source_ || pack.empty() || withdrawable_.count(pack) == 0)
        return;
    // Whatever did reach the store (another item added, one taken out)
    // shows as an order that no longer agrees: the flag then stays.
    KeyList stored;
    if (const auto table = source_->table(pack, kCatalog)) {
        const Database::PropertyTreeList list(table);
        list.childs(&stored);
    }
    if (agreesWithItems(*source_, pack, stored))
        clearFlag(pack);
}

void DataSource::reread(const KeyType &pack)
{
    discard(pack);
    flagged_.erase(pack);
    withdrawable_.erase(pack);
}

void DataSource::clearFlag(const KeyType &key) const
{
    // Taking the flag away removes its file: nothing is written, so that
    // it goes on a full disk too.
    PermanentFlag(*source_, key).write(false);
    flagged_.erase(key);
    withdrawable_.erase(key);
}

const Database::IChangeMarks *DataSource::marks() const
{
    return dynamic_cast<const Database::IChangeMarks *>(source_.get());
}

std::uint64_t DataSource::changeMark(const KeyType &pack) const
{
    const Database::IChangeMarks *kept = marks();
    return kept && !pack.empty() ? kept->changeMark(pack) : 0;
}

std::uint64_t DataSource::contentMark(const KeyType &item) const
{
    const Database::IChangeMarks *kept = marks();
    return kept ? kept->contentMark(item) : 0;
}

std::uint64_t DataSource::orderMark(const KeyType &pack) const
{
    const auto found = packs_.find(pack);
    return found == packs_.end() ? 0 : found->second->order;
}

std::shared_ptr<Database::IBlob> DataSource::table(const KeyType &name,
                                                   const Database::StringType &fileName) const
{
    return source_ ? source_->table(name, fileName) : nullptr;
}

std::shared_ptr<Database::IBlob> DataSource::query(const KeyType &key) const
{
    return source_ ? source_->query(key) : nullptr;
}

bool DataSource::dropAndFlag(const KeyType &key) const
{
    // The list of packs keeps no order of the user's: every caching reads it
    // whole, and nothing reads a flag for it, so a pack added or removed
    // writes none (one write, rename and sync fewer, and the next caching's
    // removal of the file).
    if (key.empty()) {
        const_cast<DataSource *>(this)->discard(key);
        return false;
    }
    stale(key);
    // A flag already set stays set until the order is brought into line:
    // the many items of one import write it once, and read it once.
    if (flagged_.count(key) != 0)
        return false;
    const PermanentFlag flag(*source_, key);
    const bool set = !flag.read();
    if (set)
        flag.write(true);
    flagged_.insert(key);
    return set;
}

std::shared_ptr<Database::IBlob> DataSource::insert(const KeyType &pack, const Database::Tag &tag) const
{
    if (!source_)
        return nullptr;
    // The mark goes before the store holds the item: should the process end
    // before the pack's stored order lists it, every reading of that order
    // (a count among them) sees the mark and brings the order into line.
    // The mark is written once until the order is brought into line: the
    // many items of one commit write it once. An item no list shows (a
    // voice's wave) changes no order and needs none.
    if (!pack.empty() && ContentTraits::lookup(tag) == ContentId::SLAVE)
        stale(pack);
    else if (dropAndFlag(pack))
        withdrawable_.insert(pack);
    const auto item = source_->insert(pack, tag);
    if (!item)
        withdraw(pack);
    return item;
}

void DataSource::erase(const KeyType &key) const
{
    if (!source_)
        return;
    KeyType parent;
    bool shown = true;
    if (const auto item = source_->query(key)) {
        parent = item->ownership().parent();
        Database::Tag tag;
        item->tag(&tag);
        shown = ContentTraits::lookup(tag) != ContentId::SLAVE;
    }
    // Marked before the store changes, as `order` does; an item no list
    // shows (a voice's wave) changes no order and needs no mark.
    if (!parent.empty() && !shown)
        stale(parent);
    else if (dropAndFlag(parent))
        withdrawable_.insert(parent);
    source_->erase(key);
    // An item the store could not take out leaves the pack as it stood.
    if (!parent.empty() && source_->query(key))
        withdraw(parent);
}

DataSource &DataSource::commit()
{
    if (source_)
        source_->commit();
    return *this;
}

DataSource &DataSource::vacuum()
{
    if (source_)
        source_->vacuum();
    return *this;
}

} // namespace Application
