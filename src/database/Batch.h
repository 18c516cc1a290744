#pragma once
// Many changes to one pack as one write.
//
// Batch: a pack that keeps its rows in a file gathers the rows changed while
// the batch is open and writes them once when it closes. Packs without that
// ability simply write as they go.
//
// CommitBatch: many new items as one commit. While it is open, each new
// item's content is put under its name as it arrives, without being synced,
// and the pack's index stays in memory. `commit` makes every new file durable
// with one sync of the batch, syncs the folder, then writes the index once:
// only that write makes the items part of the pack. A process that ends
// before it leaves files no committed index names; the next opening of the
// folder removes them, so the pack is as it was before the batch or holds all
// of it. `abort` (and the end of a batch never committed) removes what the
// batch wrote and reads the index back from disk. Content the committed index
// already names keeps being replaced whole, one file at a time, and a file the
// batch made obsolete goes only once the index no longer names it.
//
// A pack made for a batch (see NewPacksUnfinished) carries a mark in its
// folder until the batch commits; a pack found with that mark when the store
// is next opened is removed with its folder.

#include "foundation/store/Interfaces.h"

#include <functional>
#include <memory>

namespace Database {

class IBatchable {
public:
    virtual ~IBatchable() = default;
    virtual void openBatch() = 0;
    virtual void closeBatch() = 0;
};

// Opens a batch on a pack for the life of the object.
class Batch {
public:
    explicit Batch(IBlob *pack) : target_(dynamic_cast<IBatchable *>(pack))
    {
        if (target_)
            target_->openBatch();
    }
    ~Batch()
    {
        if (target_)
            target_->closeBatch();
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    IBatchable *target_;
};

class ICommitBatchable {
public:
    virtual ~ICommitBatchable() = default;
    virtual void beginCommitBatch() = 0;
    // Ends the batch begun last: with `keep`, commits it when it is the
    // outermost (false when its commit failed, and then it was undone);
    // without, undoes the whole batch once the outermost ends.
    virtual bool endCommitBatch(bool keep) = 0;
    // As endCommitBatch(true), except that `stop` is asked (on the calling
    // thread) while the batch's files are made durable and last just before
    // the write that makes them part of the pack: when it answers true the
    // batch is undone as a failed write undoes it, and this answers false.
    // With `callingThreadOnly` the files are made durable on the calling
    // thread alone.
    virtual bool endCommitBatchUnless(const std::function<bool()> &stop, bool callingThreadOnly)
    {
        (void)callingThreadOnly;
        if (stop && stop()) {
            endCommitBatch(false);
            return false;
        }
        return endCommitBatch(true);
    }
};

// A commit batch on a pack for the life of the object; one never committed is
// undone at the end. A pack of a store without the ability commits as it goes
// (`commit` answers true).
class CommitBatch {
public:
    explicit CommitBatch(const std::shared_ptr<IBlob> &pack)
        : pack_(pack), target_(dynamic_cast<ICommitBatchable *>(pack.get()))
    {
        if (target_)
            target_->beginCommitBatch();
    }
    ~CommitBatch() { abort(); }
    CommitBatch(const CommitBatch &) = delete;
    CommitBatch &operator=(const CommitBatch &) = delete;

    // True when the pack now holds everything the batch wrote. While
    // `stop` is given, a stop asked before the write that makes the batch
    // part of the pack undoes it instead (a cancel honoured until then);
    // `callingThreadOnly` starts no thread for it.
    bool commit(const std::function<bool()> &stop = nullptr, bool callingThreadOnly = false)
    {
        if (!target_)
            return !done_ && !(stop && stop());
        ICommitBatchable *target = target_;
        target_ = nullptr;
        done_ = true;
        return stop || callingThreadOnly ? target->endCommitBatchUnless(stop, callingThreadOnly)
                                         : target->endCommitBatch(true);
    }
    // Undoes the batch; nothing once it was committed.
    void abort()
    {
        if (!target_)
            return;
        ICommitBatchable *target = target_;
        target_ = nullptr;
        done_ = true;
        target->endCommitBatch(false);
    }

private:
    std::shared_ptr<IBlob> pack_;
    ICommitBatchable *target_;
    bool done_ = false;
};

// Stores whose new packs can be left marked unfinished until a commit batch
// on them commits.
class IUnfinishedPacks {
public:
    virtual ~IUnfinishedPacks() = default;
    virtual void setNewPacksUnfinished(bool on) const = 0;
};

// While it lives, packs the store creates keep their unfinished mark until a
// commit batch on them commits (or they are erased).
class NewPacksUnfinished {
public:
    explicit NewPacksUnfinished(const IStorage &store) : target_(dynamic_cast<const IUnfinishedPacks *>(&store))
    {
        if (target_)
            target_->setNewPacksUnfinished(true);
    }
    ~NewPacksUnfinished()
    {
        if (target_)
            target_->setNewPacksUnfinished(false);
    }
    NewPacksUnfinished(const NewPacksUnfinished &) = delete;
    NewPacksUnfinished &operator=(const NewPacksUnfinished &) = delete;

private:
    const IUnfinishedPacks *target_;
};

} // namespace Database
