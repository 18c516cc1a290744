#include "Database/PropertyTree.h"

#include "Include/Database/Utility/Csv.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace Database {

namespace {

std::shared_ptr<IBlob> borrow(IBlob &blob)
{
    return std::shared_ptr<IBlob>(&blob, [](IBlob *) {});
}

// Reads every line of the blob through `take`; false (and a critical message
// naming the blob) when there is no reader or the stream did not reach its end.
template <typename Take>
bool readLines(const IBlob &blob, bool *opened, Take take)
{
    const std::shared_ptr<std::istream> in = blob.reader();
    *opened = static_cast<bool>(in);
    if (!in) {
        qCritical("%s", blob.key().c_str());
        return false;
    }
    Utility::Csv::File file(*in);
    for (auto it = file.begin(); it != file.end(); ++it)
        take(*it);
    if (in->eof())
        return true;
    qCritical("%s", blob.key().c_str());
    return false;
}

// Writes the lines made by `write` through the blob's writer; the blob takes
// the new content when the writer is released.
template <typename Write>
bool writeLines(IBlob &blob, Write write)
{
    std::shared_ptr<std::ostream> out = blob.writer();
    if (!out) {
        qCritical("%s", blob.key().c_str());
        return false;
    }
    write(*out);
    out->flush();
    const bool good = out->good();
    if (!good) {
        qCritical("%s", blob.key().c_str());
        // A failed stream is discarded by the store on release.
    }
    out.reset();
    return good;
}

std::string beforeZero(const std::string &text)
{
    const auto zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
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
    const bool whole = readLines(*blob_, &opened, [&](const std::string &line) { entries->push_back(line); });
    if (opened)
        entries_ = entries;
    return whole;
}

bool PropertyTreeList::save()
{
    if (!blob_ || !entries_)
        return false;
    return writeLines(*blob_, [this](std::ostream &out) {
        for (const std::string &entry : *entries_)
            if (!entry.empty())
                out << entry << '\n';
    });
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
    for (const std::string &entry : entries)
        if (std::find(unique.begin(), unique.end(), entry) == unique.end())
            unique.push_back(entry);
    *entries_ = unique;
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
    const bool whole = readLines(*blob_, &opened, [&](const std::string &line) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            entries->emplace_back(line, std::string());
        else
            entries->emplace_back(line.substr(0, tab), line.substr(tab + 1));
    });
    if (opened)
        entries_ = entries;
    return whole;
}

bool PropertyTreeTable::save()
{
    if (!blob_ || !entries_)
        return false;
    return writeLines(*blob_, [this](std::ostream &out) {
        for (const Pair &pair : *entries_) {
            const std::string value = beforeZero(pair.second);
            if (pair.first.empty() && value.empty())
                continue;
            out << pair.first;
            if (!pair.first.empty())
                out << '\t';
            out << value << '\n';
        }
    });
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

std::string *PropertyTreeTable::query(const std::string &key, std::string *value) const
{
    if (!entries_)
        return value;
    for (const Pair &pair : *entries_)
        if (pair.first == key) {
            *value = pair.second;
            break;
        }
    return value;
}

PropertyTreeTable &PropertyTreeTable::assign(const std::string &key, const std::string &value)
{
    if (!entries_)
        return *this;
    const auto found = std::find_if(entries_->begin(), entries_->end(),
                                    [&](const Pair &pair) { return pair.first == key; });
    if (found == entries_->end()) {
        entries_->emplace_back(key, value);
    } else {
        // The same value again leaves the blob as it is: nothing to rewrite.
        if (found->second == value)
            return *this;
        found->second = value;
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
        changed();
        return *this;
    }
    const auto found = std::find_if(entries_->begin(), entries_->end(),
                                    [&](const Pair &pair) { return pair.first == key; });
    if (found == entries_->end())
        return *this;
    entries_->erase(found);
    changed();
    return *this;
}

void PropertyTreeTable::changed()
{
    if (batches_ > 0)
        pending_ = true;
    else
        save();
}

void PropertyTreeTable::closeBatch()
{
    if (batches_ == 0 || --batches_ > 0)
        return;
    if (pending_) {
        pending_ = false;
        save();
    }
}

} // namespace Database
