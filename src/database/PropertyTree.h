#pragma once
// Small sets of texts kept as text files inside blobs: a list (one text per
// line) or a table (one key and one value per line, split at the first TAB).
// A tree loads its blob once, answers from memory and rewrites the whole blob
// after every change. Lines end at a line feed; bytes are kept as they are.

#include "foundation/store/Interfaces.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Database {

template <typename ValueT>
class IPropertyTree;

// The list shape: entries are plain texts.
template <>
class IPropertyTree<void> {
public:
    virtual ~IPropertyTree() = default;
    virtual std::vector<std::string> *childs(std::vector<std::string> *out,
                                             const std::string &prefix = std::string()) const = 0;
    virtual bool query(const std::string &entry) const = 0;
    virtual IPropertyTree &assign(const std::string &entry) = 0;
    virtual IPropertyTree &erase(const std::string &entry) = 0;
    virtual IPropertyTree &commit() = 0;
    virtual IPropertyTree &vacuum() = 0;
};

// The table shape: entries are pairs of a key and a value.
template <>
class IPropertyTree<std::string> {
public:
    virtual ~IPropertyTree() = default;
    virtual std::vector<std::string> *childs(std::vector<std::string> *out,
                                             const std::string &prefix = std::string()) const = 0;
    virtual std::string *query(const std::string &key, std::string *value) const = 0;
    virtual IPropertyTree &assign(const std::string &key, const std::string &value) = 0;
    virtual IPropertyTree &erase(const std::string &key) = 0;
    virtual IPropertyTree &commit() = 0;
    virtual IPropertyTree &vacuum() = 0;
    // The value of the first pair with the key; empty when there is none.
    virtual std::string query(const std::string &key) const
    {
        std::string value;
        return *query(key, &value);
    }
};

class PropertyTreeList : public IPropertyTree<void> {
public:
    PropertyTreeList() = default;
    explicit PropertyTreeList(const std::shared_ptr<IBlob> &blob);
    // The caller keeps the blob alive for the life of the tree.
    explicit PropertyTreeList(IBlob &blob);

    bool load();
    bool save();

    std::vector<std::string> *childs(std::vector<std::string> *out,
                                     const std::string &prefix = std::string()) const override;
    bool query(const std::string &entry) const override;
    PropertyTreeList &assign(const std::string &entry) override;
    // Makes the list hold `entries` in order (each once) with one rewrite of
    // the blob; the blob keeps its old content when the write fails.
    PropertyTreeList &replace(const std::vector<std::string> &entries);
    PropertyTreeList &erase(const std::string &entry) override;
    PropertyTreeList &commit() override { return *this; }
    PropertyTreeList &vacuum() override { return *this; }

    // True while memory holds changes that did not reach the blob (the last
    // save failed, or the blob was read only in part and is kept read-only
    // until a load succeeds).
    bool failed() const { return failed_; }

private:
    std::shared_ptr<IBlob> blob_;
    std::shared_ptr<std::vector<std::string>> entries_;
    bool writable_ = true;
    bool failed_ = false;
};

class PropertyTreeTable : public IPropertyTree<std::string> {
public:
    using Pair = std::pair<std::string, std::string>;

    PropertyTreeTable() = default;
    explicit PropertyTreeTable(const std::shared_ptr<IBlob> &blob);
    explicit PropertyTreeTable(IBlob &blob);

    bool load();
    bool save();

    std::vector<std::string> *childs(std::vector<std::string> *out,
                                     const std::string &prefix = std::string()) const override;
    // The keys of the pairs past the first `from`, in order.
    std::vector<std::string> *keysAfter(std::size_t from, std::vector<std::string> *out) const;
    // How many pairs memory holds.
    std::size_t size() const { return entries_ ? entries_->size() : 0; }
    // The key of the pair at `position` (below size()), for a look that
    // needs no copy; good until the pairs change.
    const std::string &keyAt(std::size_t position) const { return (*entries_)[position].first; }
    using IPropertyTree<std::string>::query;
    std::string *query(const std::string &key, std::string *value) const override;
    // The value of the first pair with the key where memory holds it (null
    // when there is none), for a look that needs no copy; good until the
    // pairs change.
    const std::string *value(const std::string &key) const;
    PropertyTreeTable &assign(const std::string &key, const std::string &value) override;
    PropertyTreeTable &erase(const std::string &key) override;
    PropertyTreeTable &commit() override { return *this; }
    PropertyTreeTable &vacuum() override { return *this; }

    // While a batch is open, changes stay in memory; the blob is rewritten
    // once when the last batch closes (when anything changed). Answers false
    // when that write, or an earlier one, did not reach the blob.
    void openBatch() { ++batches_; }
    bool closeBatch();
    // Ends a batch dropping its changes: once the last batch ends, memory
    // follows the blob again and nothing is written.
    void discardBatch();

    // Whether the blob was read to its end (an absent blob reads as empty).
    bool isComplete() const { return entries_ && writable_; }

    // As for the list: memory holds changes the blob does not.
    bool failed() const { return failed_; }
    // How many times the blob was written (successfully or not).
    std::uint64_t writes() const { return writes_; }
    // The mark (see ChangeMarks.h) of the last change of the pairs this tree
    // holds in memory: a load, a pair added, changed or taken out.
    std::uint64_t mark() const { return mark_; }
    // The mark of the last time a pair was taken out or the pairs were read
    // again, by this tree or a copy: while it stays, pairs were only added at
    // the end or changed in place.
    std::uint64_t layout() const { return positions_ ? positions_->layout : 0; }

private:
    // Where each key's first pair stands, built when first asked for and
    // kept up as pairs are added; a pair taken out makes it be built again.
    // Shared, as the pairs are, by the copies of the tree. Queries may run on
    // several threads at once, as they could before there was a map (changes
    // may not), so the first one builds it under the lock.
    struct Positions {
        std::unordered_map<std::string, std::size_t> first;
        std::atomic<bool> built{false};
        std::mutex building;
        // See layout(); changed, as the pairs are, by one thread at a time.
        std::uint64_t layout = 0;
    };

    // The text a save writes, kept while pairs are only added (each adds
    // its line) and made again after any other change; shared with the pairs.
    struct Text {
        std::string lines;
        bool valid = false;
    };

    void changed();
    // The first pair with the key; null when there is none.
    Pair *find(const std::string &key) const;

    std::shared_ptr<IBlob> blob_;
    std::shared_ptr<std::vector<Pair>> entries_;
    std::shared_ptr<Positions> positions_;
    std::shared_ptr<Text> text_;
    int batches_ = 0;
    bool pending_ = false;
    bool writable_ = true;
    bool failed_ = false;
    std::uint64_t writes_ = 0;
    std::uint64_t mark_ = 0;
};

} // namespace Database
