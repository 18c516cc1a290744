#include "PropertyTree.h"

#include "AsideWriter.h"
#include "ChangeMarks.h"
#include "foundation/store/utility/Csv.h"

#include <QMessageLogger>


#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace Database {

std::uint64_t nextChangeMark()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {

// Messages name the tree's own kind as their source, in every build type.
#define TREE_LOG(source) QMessageLogger(source, __LINE__, Q_FUNC_INFO).critical

std::shared_ptr<IBlob> borrow(IBlob &blob)
{
    return std::shared_ptr<IBlob>(&blob, [](IBlob *) {});
}

// Reads every line of the blob through `take`; false (and a critical message
// naming the blob) when there is no reader or the stream did not reach its end.
template <typename Take>
bool readLines(const char *source, const IBlob &blob, bool *opened, Take take)
{
    const std::shared_ptr<std::istream> in = blob.reader();
    *opened = static_cast<bool>(in);
    if (!in) {
        TREE_LOG(source)("%s", blob.key().c_str());
        return false;
    }
    Utility::Csv::File file(*in);
    for (auto it = file.begin(); it != file.end(); ++it)
        take(*it);
    if (in->eof() && !in->bad())
        return true;
    TREE_LOG(source)("%s", blob.key().c_str());
    return false;
}

// Writes the lines made by `write` through the blob's writer; the blob takes
// the new content when the writer is released. True only when the new
// content took the blob's place: a stream that went bad, or a swap that
// failed on release, answers false.
template <typename Write>
bool writeLines(const char *source, IBlob &blob, Write write)
{
    std::shared_ptr<std::ostream> out = blob.writer();
    if (!out) {
        TREE_LOG(source)("%s", blob.key().c_str());
        return false;
    }
    write(*out);
    out->flush();
    bool good = out->good();
    const std::shared_ptr<const Detail::CommitOutcome> outcome = Detail::outcomeOf(out);
    // A failed stream is discarded by the store on release.
    out.reset();
    if (good && outcome && !outcome->committed())
        good = false;
    if (!good)
        TREE_LOG(source)("%s", blob.key().c_str());
    return good;
}

const char *const kListSource = "PropertyTreeList";
const char *const kTableSource = "PropertyTreeTable";

std::string_view beforeZero(const std::string &text)
{
    const auto zero = text.find('\0');
    return zero == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, zero);
}

// The line of a table's pair, added to `text`: the key, a TAB and the value
// up to any zero byte; nothing for a pair with neither.
void appendLine(std::string &text, const std::pair<std::string, std::string> &pair)
{
    const std::string_view value = beforeZero(pair.second);
    if (pair.first.empty() && value.empty())
        return;
    text += pair.first;
    if (!pair.first.empty())
        text += '\t';
    text += value;
    text += '\n';
}

} // namespace

// ---- list ----

PropertyTreeList::PropertyTreeList(const std::shared_ptr<IBlob> &blob) : blob_(blob)
{
    load();
}

PropertyTreeList::PropertyTreeList(IBlob &blob) : blob_(borrow(blob))
{
    load();
}

bool PropertyTreeList::load()
{
    if (!blob_)
        return false;
    auto entries = std::make_shared<std::vector<std::string>>();
    bool opened = false;
    const bool whole = readLines(kListSource, *blob_, &opened,
                                 [&](const std::string &line) { entries->push_back(line); });
    if (opened) {
        entries_ = entries;
        // A list read only in part is never written back over the whole file.
        writable_ = whole;
        failed_ = false;
    }
    return whole;
}

bool PropertyTreeList::save()
{
    if (!blob_ || !entries_)
        return false;
    if (!writable_) {
        TREE_LOG(kListSource)("%s (read only in part)", blob_->key().c_str());
        failed_ = true;
        return false;
    }
    const bool saved = writeLines(kListSource, *blob_, [this](std::ostream &out) {
        for (const std::string &entry : *entries_)
            if (!entry.empty())
                out << entry << '\n';
    });
    failed_ = !saved;
    return saved;
}

std::vector<std::string> *PropertyTreeList::childs(std::vector<std::string> *out,
                                                   const std::string &prefix) const
{
    if (entries_ && prefix.empty())
        *out = *entries_;
    return out;
}

bool PropertyTreeList::query(const std::string &entry) const
{
    return entries_ && std::find(entries_->begin(), entries_->end(), entry) != entries_->end();
}

PropertyTreeList &PropertyTreeList::assign(const std::string &entry)
{
    if (!entries_ || query(entry))
        return *this;
    entries_->push_back(entry);
    save();
    return *this;
}

PropertyTreeList &PropertyTreeList::replace(const std::vector<std::string> &entries)
{
    if (!entries_)
        return *this;
    std::vector<std::string> unique;
    unique.reserve(entries.size());
    std::unordered_set<std::string> seen;
    seen.reserve(entries.size());
    for (const std::string &entry : entries)
        if (seen.insert(entry).second)
            unique.push_back(entry);
    *entries_ = std::move(unique);
    save();
    return *this;
}

PropertyTreeList &PropertyTreeList::erase(const std::string &entry)
{
    if (!entries_)
        return *this;
    if (entry.empty()) {
        entries_->clear();
        save();
        return *this;
    }
    const auto found = std::find(entries_->begin(), entries_->end(), entry);
    if (found == entries_->end())
        return *this;
    entries_->erase(found);
    save();
    return *this;
}

// ---- table ----

PropertyTreeTable::PropertyTreeTable(const std::shared_ptr<IBlob> &blob) : blob_(blob)
{
    load();
}

PropertyTreeTable::PropertyTreeTable(IBlob &blob) : blob_(borrow(blob))
{
    load();
}

bool PropertyTreeTable::load()
{
    if (!blob_)
        return false;
    auto entries = std::make_shared<std::vector<Pair>>();
    bool opened = false;
    const bool whole = readLines(kTableSource, *blob_, &opened, [&](const std::string &line) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            entries->emplace_back(line, std::string());
        else
            entries->emplace_back(line.substr(0, tab), line.substr(tab + 1));
    });
    if (opened) {
        entries_ = entries;
        positions_ = std::make_shared<Positions>();
        text_ = std::make_shared<Text>();
        writable_ = whole;
        failed_ = false;
        pending_ = false;
        mark_ = nextChangeMark();
        positions_->layout = mark_;
    }
    return whole;
}

PropertyTreeTable::Pair *PropertyTreeTable::find(const std::string &key) const
{
    if (!entries_ || !positions_)
        return nullptr;
    Positions &positions = *positions_;
    if (!positions.built.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(positions.building);
        if (!positions.built.load(std::memory_order_relaxed)) {
            positions.first.clear();
            positions.first.reserve(entries_->size());
            for (std::size_t i = 0; i < entries_->size(); ++i)
                positions.first.emplace((*entries_)[i].first, i);
            positions.built.store(true, std::memory_order_release);
        }
    }
    const auto found = positions.first.find(key);
    return found == positions.first.end() ? nullptr : &(*entries_)[found->second];
}

bool PropertyTreeTable::save()
{
    if (!blob_ || !entries_)
        return false;
    if (!writable_) {
        TREE_LOG(kTableSource)("%s (read only in part)", blob_->key().c_str());
        failed_ = true;
        return false;
    }
    ++writes_;
    if (!text_)
        text_ = std::make_shared<Text>();
    if (!text_->valid) {
        std::string &lines = text_->lines;
        lines.clear();
        for (const Pair &pair : *entries_)
            appendLine(lines, pair);
        text_->valid = true;
    }
    const std::string &lines = text_->lines;
    const bool saved = writeLines(kTableSource, *blob_, [&lines](std::ostream &out) {
        out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
    });
    failed_ = !saved;
    return saved;
}

std::vector<std::string> *PropertyTreeTable::childs(std::vector<std::string> *out,
                                                    const std::string &prefix) const
{
    if (!entries_)
        return out;
    for (const Pair &pair : *entries_) {
        const std::string &key = pair.first;
        if (prefix.empty() ||
            (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 &&
             key[prefix.size()] == '/'))
            out->push_back(key);
    }
    return out;
}

std::vector<std::string> *PropertyTreeTable::keysAfter(std::size_t from, std::vector<std::string> *out) const
{
    if (!entries_)
        return out;
    for (std::size_t i = from; i < entries_->size(); ++i)
        out->push_back((*entries_)[i].first);
    return out;
}

std::string *PropertyTreeTable::query(const std::string &key, std::string *value) const
{
    if (const Pair *pair = find(key))
        *value = pair->second;
    return value;
}

const std::string *PropertyTreeTable::value(const std::string &key) const
{
    const Pair *const pair = find(key);
    return pair ? &pair->second : nullptr;
}

PropertyTreeTable &PropertyTreeTable::assign(const std::string &key, const std::string &value)
{
    if (!entries_)
        return *this;
    Pair *const found = find(key);
    if (!found) {
        entries_->emplace_back(key, value);
        if (positions_ && positions_->built)
            positions_->first.emplace(key, entries_->size() - 1);
        if (text_ && text_->valid)
            appendLine(text_->lines, entries_->back());
    } else {
        // The same value again leaves the blob as it is: nothing to rewrite.
        if (found->second == value)
            return *this;
        found->second = value;
        if (text_)
            text_->valid = false;
    }
    changed();
    return *this;
}

PropertyTreeTable &PropertyTreeTable::erase(const std::string &key)
{
    if (!entries_)
        return *this;
    if (key.empty()) {
        entries_->clear();
        if (positions_)
            positions_->built = false;
        if (text_)
            text_->valid = false;
        changed();
        if (positions_)
            positions_->layout = mark_;
        return *this;
    }
    const auto found = std::find_if(entries_->begin(), entries_->end(),
                                    [&](const Pair &pair) { return pair.first == key; });
    if (found == entries_->end())
        return *this;
    entries_->erase(found);
    if (positions_)
        positions_->built = false;
    if (text_)
        text_->valid = false;
    changed();
    if (positions_)
        positions_->layout = mark_;
    return *this;
}

void PropertyTreeTable::changed()
{
    mark_ = nextChangeMark();
    if (batches_ > 0)
        pending_ = true;
    else
        save();
}

bool PropertyTreeTable::closeBatch()
{
    if (batches_ == 0 || --batches_ > 0)
        return true;
    if (!pending_)
        return !failed_;
    pending_ = false;
    return save();
}

void PropertyTreeTable::discardBatch()
{
    if (batches_ == 0 || --batches_ > 0)
        return;
    pending_ = false;
    load();
    // What memory holds may have changed even when the blob could not be read.
    mark_ = nextChangeMark();
    if (positions_)
        positions_->layout = mark_;
}

} // namespace Database
