#include "Manipulator.h"

#include "AsideWriter.h"
#include "PropertyTree.h"
#include "foundation/core/PendingEvents.h"
#include "foundation/store/ruleset/Date.h"

#include <QMessageLogger>

#include <ctime>
#include <fstream>

namespace Database {
namespace Manipulator {

namespace {

using Application::processPendingEvents;

const KeyType &emptyKey()
{
    static const KeyType empty;
    return empty;
}

} // namespace

// ---- ListIterator ----

ListIterator::ListIterator(const IBlob &item)
{
    head(item);
}

ListIterator::ListIterator(const IStorage &store, const KeyType &key)
{
    if (const std::shared_ptr<IBlob> item = store.query(key))
        head(*item);
}

ListIterator &ListIterator::head(const IBlob &item)
{
    keys_ = std::make_shared<std::vector<KeyType>>();
    item.ownership().childs(keys_.get());
    position_ = 0;
    return sync();
}

ListIterator &ListIterator::tail()
{
    keys_.reset();
    position_ = 0;
    return *this;
}

ListIterator &ListIterator::sync()
{
    if (keys_ && position_ >= keys_->size())
        tail();
    return *this;
}

const KeyType &ListIterator::operator*() const
{
    return keys_ ? (*keys_)[position_] : emptyKey();
}

ListIterator &ListIterator::operator++()
{
    if (keys_) {
        ++position_;
        sync();
    }
    return *this;
}

ListIterator ListIterator::operator++(int)
{
    ListIterator before = *this;
    ++*this;
    return before;
}

bool ListIterator::operator==(const ListIterator &other) const
{
    if (!keys_ || !other.keys_)
        return !keys_ && !other.keys_;
    return keys_ == other.keys_ && position_ == other.position_;
}

// ---- UpperIterator ----

UpperIterator::UpperIterator(const IStorage &store, const IBlob &item) : store_(&store)
{
    if (!item.key().empty())
        current_ = store.query(item.ownership().parent());
}

UpperIterator::UpperIterator(const IStorage &store, const KeyType &key) : store_(&store)
{
    const std::shared_ptr<IBlob> item = store.query(key);
    if (item && !item->key().empty())
        current_ = store.query(item->ownership().parent());
}

UpperIterator &UpperIterator::operator++()
{
    if (!current_)
        return *this;
    if (current_->key().empty())
        current_.reset();
    else
        current_ = store_->query(current_->ownership().parent());
    return *this;
}

UpperIterator UpperIterator::operator++(int)
{
    UpperIterator before = *this;
    ++*this;
    return before;
}

// ---- key adapters ----

std::vector<KeyType> ToChilds::operator()(const KeyType &key) const
{
    std::vector<KeyType> keys;
    if (const std::shared_ptr<IBlob> item = store_->query(key))
        item->ownership().childs(&keys);
    return keys;
}

std::string ToName::operator()(const KeyType &key) const
{
    Tag tag;
    if (const std::shared_ptr<IBlob> item = store_->query(key))
        item->tag(&tag);
    return tag.title;
}

Tag ToTag::operator()(const KeyType &key) const
{
    Tag tag;
    if (const std::shared_ptr<IBlob> item = store_->query(key))
        item->tag(&tag);
    return tag;
}

std::shared_ptr<std::istream> ToReader::operator()(const KeyType &key) const
{
    const std::shared_ptr<IBlob> item = store_->query(key);
    return item ? item->reader() : nullptr;
}

std::shared_ptr<std::ostream> ToWriter::operator()(const KeyType &key) const
{
    return (*this)(store_->query(key));
}

std::shared_ptr<std::ostream> ToWriter::operator()(const std::shared_ptr<IBlob> &item) const
{
    return item ? item->writer() : nullptr;
}

// ---- import ----

bool write(IBlob &item, const WriterFunction &write)
{
    std::shared_ptr<std::ostream> out = item.writer();
    if (!out)
        return false;
    write(*out);
    out->flush();
    const bool written = !out->fail();
    const std::shared_ptr<const Detail::CommitOutcome> outcome = Detail::outcomeOf(out);
    // Releasing the writer hands the content to the store.
    out.reset();
    return written && (!outcome || outcome->committed());
}

std::shared_ptr<IBlob> import(const IStorage &store, const WriterFunction &write, const Tag &tag,
                              const KeyType &pack)
{
    processPendingEvents();
    const std::shared_ptr<IBlob> item = store.insert(pack, tag);
    // The import succeeds only when the content and its index row reached
    // the disk.
    if (!item || !Manipulator::write(*item, write))
        return nullptr;
    // A store that could not take the content leaves a new item without key.
    if (item->key().empty())
        return nullptr;
    return item;
}

std::shared_ptr<IBlob> import(const IStorage &store, std::istream &in, const Tag &tag,
                              const KeyType &pack)
{
    if (!in.good() || in.peek() == std::char_traits<char>::eof())
        return nullptr;
    return import(
        store,
        [&in](std::ostream &out) -> std::ostream & {
            processPendingEvents();
            out << in.rdbuf();
            return out;
        },
        tag, pack);
}

std::string preparedFolder(const IBlob &pack)
{
    const auto *prepared = dynamic_cast<const Detail::IPreparedFolder *>(&pack);
    return prepared ? prepared->preparedFolder() : std::string();
}

std::string preparedFolder(const IStorage &store)
{
    const auto *prepared = dynamic_cast<const Detail::IPreparedFolder *>(&store);
    return prepared ? prepared->preparedFolder() : std::string();
}

std::string inPlaceFolder(const IBlob &pack)
{
    const auto *prepared = dynamic_cast<const Detail::IPreparedFolder *>(&pack);
    return prepared ? prepared->inPlaceFolder() : std::string();
}

bool namedByContent(const IBlob &pack, const Tag &tag)
{
    const auto *prepared = dynamic_cast<const Detail::IPreparedFolder *>(&pack);
    return prepared && prepared->namedByContent(tag);
}

std::shared_ptr<IBlob> import(const IStorage &store, Detail::PreparedFile &file, const Tag &tag,
                              const KeyType &pack)
{
    processPendingEvents();
    const std::shared_ptr<IBlob> item = store.insert(pack, tag);
    if (!item || !rewrite(*item, file))
        return nullptr;
    // A store that could not take the content leaves a new item without key.
    return item->key().empty() ? nullptr : item;
}

bool rewrite(IBlob &item, Detail::PreparedFile &file)
{
    auto *target = dynamic_cast<Detail::IPreparedContent *>(&item);
    if (!target || !target->preparesIn(file.folder())) {
        // A store that cannot take the file takes its bytes through a writer.
        std::ifstream in(file.temporary(), std::ios::in | std::ios::binary);
        return in && Manipulator::write(item, [&in](std::ostream &out) -> std::ostream & {
                   if (in.peek() != std::char_traits<char>::eof())
                       out << in.rdbuf();
                   if (in.bad())
                       out.setstate(std::ios_base::badbit);
                   return out;
               });
    }
    try {
        target->adopt(file);
    } catch (const std::exception &error) {
        QMessageLogger("Database/Manipulator", __LINE__, Q_FUNC_INFO).critical("commit failed: %s", error.what());
        return false;
    }
    return true;
}

std::shared_ptr<IBlob> reserve(const IStorage &store, const Tag &tag, const KeyType &pack)
{
    processPendingEvents();
    const std::shared_ptr<IBlob> item = store.insert(pack, tag);
    auto *target = item ? dynamic_cast<Detail::IPreparedContent *>(item.get()) : nullptr;
    if (!target)
        return nullptr;
    try {
        if (!target->reserve())
            return nullptr;
    } catch (const std::exception &error) {
        QMessageLogger("Database/Manipulator", __LINE__, Q_FUNC_INFO).critical("reserve failed: %s", error.what());
        return nullptr;
    }
    return item->key().empty() ? nullptr : item;
}

// ---- dates ----

std::string *now(std::string *out)
{
    // The text of one second, and the time zone it was made in (what the
    // last setting of the zone left: its names and its offset).
    struct Made {
        std::time_t time = 0;
        long offset = 0;
        int daylight = 0;
        std::string names[2];
        std::string text;
    };
    thread_local Made made;
    const auto name = [](int which) { return ::tzname[which] ? ::tzname[which] : ""; };
    const std::time_t time = std::time(nullptr);
    if (!made.text.empty() && made.time == time && made.offset == ::timezone && made.daylight == ::daylight &&
        made.names[0] == name(0) && made.names[1] == name(1)) {
        *out = made.text;
        return out;
    }
    Ruleset::Date::toString(time, out);
    made.time = time;
    made.offset = ::timezone;
    made.daylight = ::daylight;
    made.names[0] = name(0);
    made.names[1] = name(1);
    made.text = *out;
    return out;
}

std::string updateModifiedTime(IBlob &item)
{
    Tag tag;
    item.tag(&tag);
    if (!tag)
        return std::string();
    now(&tag.modified);
    item.setTag(tag);
    return tag.modified;
}

std::string updateModifiedTime(IBlob &item, const IStorage &store)
{
    const std::string stamp = updateModifiedTime(item);
    for (UpperIterator it(store, item), end; it != end; ++it) {
        Tag tag;
        (*it)->tag(&tag);
        // A folder changed in the same second already says so: an import
        // of many items rewrites its row once, not once per item.
        if (!tag || tag.modified == stamp)
            continue;
        tag.modified = stamp;
        (*it)->setTag(tag);
    }
    return stamp;
}

// ---- emptying ----

IPropertyTree<void> &clear(IPropertyTree<void> &list)
{
    std::vector<std::string> entries;
    list.childs(&entries);
    for (const std::string &entry : entries)
        list.erase(entry);
    return list;
}

IStorage &clear(IStorage &store)
{
    std::vector<KeyType> keys;
    if (const std::shared_ptr<IBlob> root = store.query(KeyType()))
        root->ownership().childs(&keys);
    for (const KeyType &key : keys)
        store.erase(key);
    return store;
}

} // namespace Manipulator
} // namespace Database
