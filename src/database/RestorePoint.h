#pragma once
// A change of the library that spans several files (two packs' indexes, a
// new pack's folder and the list of packs, an item's content and its index
// row) goes back whole when a later step of it fails. The files it may
// replace are kept beside their names as a second link to the same bytes
// (nothing is copied, so keeping and going back work on a full disk too),
// and what it may add is told by what the folders held before.
//
// A kept file carries the name of a writer's temporary file and is held
// while its keeper lives, so no sweep takes it meanwhile; one left by a
// process that ended is removed at the next opening like any other.
//
// A change kept under a `ChangeJournal` survives the process being killed
// half-way: a mark in the store's folder says the change is under way, and
// its kept files carry names that tell the change, their size and their own
// name. The next opening of the store (`recoverChanges`) puts every file of
// a change whose mark is still there back, so that the change is undone
// whole; the kept files of a change that was finished go.

#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Database {
namespace Detail {

// A change of a store made whole across a kill: begun, the store's folder
// holds its mark ".change.XXXXXX"; finished, the mark is renamed to
// ".change.XXXXXX.done" (the moment the change is made), then the kept files
// go and the mark with them. Kept files are named ".kept.XXXXXX.SIZE.NAME"
// beside NAME; a folder kept with all its own files carries
// ".kept.XXXXXX.folder", so that own files that appeared since go too; a
// folder the change made (a new pack's) carries ".kept.XXXXXX.new", so that
// it goes whole.
class ChangeJournal {
public:
    ChangeJournal() = default;
    // Finishes a begun change (see finish).
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal &) = delete;
    ChangeJournal &operator=(const ChangeJournal &) = delete;

    // Marks a change of the store in `storeFolder` as under way (the mark
    // synced); false when the mark could not be made.
    bool begin(const std::string &storeFolder);
    bool isBegun() const { return !mark_.empty(); }
    // The name beside `path` for its copy of `size` bytes.
    std::string keptPath(const std::string &path, std::uint64_t size);
    // The mark of a folder kept with all its own files.
    std::string folderMark(const std::string &folder);
    // Marks `folder`, just made by the change, as the change's own (the mark
    // synced): unless the change is made, the next opening removes it with
    // all it holds. False when the mark could not be made.
    bool markNewFolder(const std::string &folder);
    // Makes the kept names durable (each folder synced once) before the
    // change writes anything; false when a folder could not be synced.
    bool seal();
    // The change is made: from here on the next opening keeps it. The kept
    // files should go right after (their keepers' drop).
    void finish();
    // The change went back (its files were put back): the mark goes.
    void abandon();

private:
    std::string storeFolder_;
    std::string id_;
    std::string mark_;
    std::set<std::string> unsealed_;
    // The marks of the folders the change made.
    std::vector<std::string> newFolders_;
    // Every folder the change kept a name in.
    std::set<std::string> folders_;
    bool finished_ = false;

    void dropNewFolderMarks();
    // Whether a kept name of the change is still in one of its folders (a
    // removal the system refused): the mark then stays for the next opening,
    // which removes what is left.
    bool leftBehind() const;
};

// At the opening of the store in `storeFolder`: every change whose mark a
// process that ended left is put back (its kept files under their names,
// own files it made taken away) or, when it was finished, its kept files
// go. Answers how many changes were put back.
int recoverChanges(const std::string &storeFolder);

// Whether a name is one a change journal gives (its mark or a kept file).
bool isJournalName(const std::string &name);

// One file kept as it stood when `keep` ran.
class KeptFile {
public:
    KeptFile() = default;
    // Drops the second name (the file itself stays as it is now).
    ~KeptFile();
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    // Keeps the file at `path` as it is now; a path with no file is kept as
    // absent. False when the file could not be kept (then `restore` does
    // nothing).
    bool keep(const std::string &path);
    // The same, the kept name being one of the journal's (which must outlive
    // the kept file's use, and be finished before it is dropped).
    bool keep(const std::string &path, ChangeJournal *journal);
    // Puts the kept bytes back under the name, or takes away a file that was
    // not there; false when that failed.
    bool restore();
    // Forgets what was kept.
    void drop();

    bool isKept() const { return kept_; }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::string aside_;
    // The file's size when kept: bytes appended since (in place, to the same
    // file) are cut off again.
    std::uint64_t size_ = 0;
    bool existed_ = false;
    bool kept_ = false;
};

// A folder of the store as it stood: the names it held, and its own files
// (the store's hidden files: its index and tables; with `everyFile`, every
// plain file) kept as `KeptFile`s.
class KeptFolder {
public:
    // With a journal, the kept files are the journal's (see ChangeJournal).
    KeptFolder(const std::string &folder, bool everyFile, ChangeJournal *journal = nullptr);
    ~KeptFolder();
    KeptFolder(const KeptFolder &) = delete;
    KeptFolder &operator=(const KeptFolder &) = delete;

    // False when an own file could not be kept.
    bool isKept() const { return kept_; }
    // Removes what appeared in the folder since (files and folders, not the
    // temporary files of writes under way), then puts the own files back.
    // A folder that did not exist goes whole. False when anything failed.
    bool restore();

    const std::string &folder() const { return folder_; }

private:
    std::string folder_;
    bool existed_ = false;
    bool kept_ = true;
    std::set<std::string> names_;
    std::vector<std::unique_ptr<KeptFile>> own_;
    // The journal's mark of the folder, empty without one.
    std::string mark_;
};

} // namespace Detail

// What a store can go back to: see IRestorable.
class IRestorePoint {
public:
    // Ending a point without `restore` keeps the store as it is then.
    virtual ~IRestorePoint() = default;
    // Puts the kept files and folders back as they were, and makes the
    // store's memory follow them; false when any of it failed.
    virtual bool restore() = 0;
};

// A store whose files can be kept for a change that may go back.
class IRestorable {
public:
    virtual ~IRestorable() = default;
    // A point over the given keys: the empty key for the store's list of
    // packs (and which packs' folders there are), a pack key for the pack's
    // own files (and which items' files there are), an item key for the
    // item's content. Null when the files could not be kept.
    virtual std::unique_ptr<IRestorePoint> restorePoint(const std::vector<KeyType> &keys) const = 0;
};

} // namespace Database
