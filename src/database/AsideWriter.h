#pragma once
// Content is never written in place: a writer stream goes to a new hidden
// file beside its target, and only when the last holder releases the stream
// is the complete file handed to a commit action (which moves it into place).
// A failed stream, or a commit that throws, leaves the target untouched: the
// failure is logged, the temporary file removed, and nothing escapes the
// release. Whoever needs to know the outcome asks for it before releasing.

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <streambuf>
#include <string>
#include <unordered_set>
#include <vector>

namespace Database {
class Tag;
namespace Detail {

// Runs with the flushed stream (rewound to its first byte) and the path of
// the temporary file; throws on failure. It may close the stream.
using CommitAction = std::function<void(std::fstream &stream, const std::string &temporary)>;

// What became of a writer's content: pending until the last holder released
// the stream, then committed or failed.
class CommitOutcome {
public:
    enum State { Pending, Committed, Failed };
    State state() const { return state_.load(); }
    bool committed() const { return state() == Committed; }
    void set(State state) { state_.store(state); }

private:
    std::atomic<State> state_{Pending};
};

// A writer over a new temporary file in `folder`; null when none can be made.
std::shared_ptr<std::ostream> writeAside(const std::string &folder, CommitAction commit);

// The outcome of a writer made by `writeAside`; null for any other stream.
// It outlives the stream.
std::shared_ptr<const CommitOutcome> outcomeOf(const std::shared_ptr<std::ostream> &stream);

// The random word of the library's temporary names: a writer's
// ".pending.XXXXXX", a change's mark ".change.XXXXXX" and the names it keeps
// ".kept.XXXXXX....". Names stored libraries and running programs know:
// always kNameWordLength letters (A-Z, a-z) or digits.
constexpr std::size_t kNameWordLength = 6;
std::string randomNameWord();
// Whether `text` holds such a word at `from` (more may follow).
bool isNameWord(const std::string &text, std::size_t from);

// Whether a file name has the shape of a writer's temporary file (".pending."
// and six letters or digits). No name made from a title ever has it.
bool isPendingName(const std::string &name);

// Removes the temporary files in `folder` left by writes that never
// finished (their process ended before the writer was released); the files
// of this process's writers still open are kept. Answers how many went.
int removeUnfinished(const std::string &folder);

// The name of the mark a pack's folder carries while the pack is being made
// (see CommitBatch).
extern const char kUnfinishedMark[];

// The names of the folders in `folder` (not following links).
std::vector<std::string> subfolders(const std::string &folder);

// Removes `folder` if it is empty (nothing else is ever removed, whatever
// appears in it meanwhile); answers whether it went.
bool removeEmptyFolder(const std::string &folder);

// Paths this process is still writing outside a writer (the files of an open
// commit batch, the mark of a pack being made): no sweep of leftovers takes
// them while they are held.
void hold(const std::string &path);
void release(const std::string &path);
bool isHeld(const std::string &path);

// Moves a complete file under its name without syncing it first, replacing
// any file there: for a commit batch, which syncs its files together.
bool placeUnsynced(const std::string &from, const std::string &to);

// Whether two files hold the same bytes (false when either cannot be read).
bool sameContent(const std::string &a, const std::string &b);

// Makes a batch's files durable (their data) and then the folders that
// hold their names, `folder` among them; nothing else of the file system is
// synced. False when any sync failed. `stop`, when given, is asked on the
// calling thread between files (and between the pieces of a large one, which
// is then made durable piece by piece): answering true gives the rest up,
// and this answers false with nothing noted (the caller undoes the batch).
// With `callingThreadOnly` no thread is started for it.
bool syncBatch(const std::string &folder, const std::unordered_set<std::string> &files,
               const std::function<bool()> &stop = nullptr, bool callingThreadOnly = false);

// Lets go of every written file still waiting for its write-out beside the
// work, and waits for one under way to end: a file removed since it was
// written then holds no room on the disk, which the undo of a batch on a
// full disk needs back.
void dropWriteOuts();

// Removes the plain files of `folder` that `isListed` does not name (by file
// name), skipping hidden names (dot first), the store's own names, links and
// held paths: content a commit never reached. Answers how many went.
int removeUnlisted(const std::string &folder, const std::function<bool(const std::string &name)> &isListed);

// Content written out whole ahead of its commit, on any thread: a temporary
// file beside the content files of `folder` (held, so no sweep of leftovers
// takes it) and the SHA-1 of its bytes. An item that can take it moves it
// under its name (see IPreparedContent); a file never taken is removed when
// the object ends, and one left by a process that ended first is a leftover
// like a writer's.
class PreparedFile {
public:
    PreparedFile(std::string folder, std::string temporary, std::string sha1, bool inPlace = false);
    ~PreparedFile();
    PreparedFile(const PreparedFile &) = delete;
    PreparedFile &operator=(const PreparedFile &) = delete;

    const std::string &folder() const { return folder_; }
    const std::string &temporary() const { return temporary_; }
    // The lower-case hexadecimal SHA-1 of the content (read back from the
    // file when it was not taken as the bytes were written; empty when the
    // file cannot be read).
    const std::string &sha1() const;
    // The file went under its name: nothing is left to remove.
    void taken() { taken_ = true; }
    // The file lies under its content's name already (see prepareInPlace):
    // its item takes it where it is.
    bool inPlace() const { return inPlace_; }

private:
    std::string folder_;
    std::string temporary_;
    mutable std::string sha1_;
    bool inPlace_ = false;
    bool taken_ = false;
};

// The bytes written whole into a new temporary file in `folder`; null when
// the file could not be made or written (nothing is left behind then). The
// file is durable with the batch's one sync; meanwhile, once enough was
// written, a thread of its own starts the write-out of those files, so that the system
// writes the files out while the work goes on and the batch's sync waits
// for the last ones alone (a write-out started per file cost more than the
// sync it spared: the system does that work on the thread that asks).
// `digest` false leaves the SHA-1 until it is asked for: content stored
// under its item's key never needs it.
std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, const char *data, std::size_t size,
                                           bool digest = true);
// The same for bytes whose SHA-1 (lower-case hexadecimal) is known already:
// they are written, not hashed again.
std::unique_ptr<PreparedFile> prepareDigested(const std::string &folder, const char *data, std::size_t size,
                                              std::string sha1);
// The same for content named by its bytes, in a folder where nothing is
// part of the library until a commit batch commits (see
// IPreparedFolder::inPlaceFolder): the file is made under its SHA-1 at once,
// with no temporary name to move it from. A file already under that name
// is never touched: the bytes then go aside as prepareDigested puts them.
std::unique_ptr<PreparedFile> prepareInPlace(const std::string &folder, const char *data, std::size_t size,
                                             const std::string &sha1);
// The same for `size` bytes read from `in` in pieces of a bounded buffer,
// never held whole; null also when `in` gives fewer. `taken` tells how many
// bytes were read from `in`, whatever the outcome.
std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, std::streambuf &in, std::uint64_t size,
                                           bool digest, std::uint64_t &taken);

// The same for `size` bytes that `fill` gives: it writes them through
// `write` a piece at a time (false from `write` when the disk refused) and
// answers false to give up; null also when it gave up or wrote another
// number of bytes.
using PieceWriter = std::function<bool(const char *data, std::size_t size)>;
std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, std::uint64_t size, bool digest,
                                           const std::function<bool(const PieceWriter &write)> &fill);

// Bytes that lie in several places, taken in order as one content.
struct Piece {
    const char *data = nullptr;
    std::size_t size = 0;
};

// The same for content in pieces, written in one pass (no whole copy is
// made first: small pieces are gathered a few kilobytes at a time, large
// ones written from where they lie).
std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, const std::vector<Piece> &pieces,
                                           bool digest = true);

// The first bytes of a content written out early, before the folder of the
// item they begin is known: a temporary file in `folder` (the store's own,
// on the file system of its packs' folders), made and written as
// prepareAside makes one, its digest left. A write the disk refuses is
// neither noted as the operation's failure nor logged: the content is then
// written whole where it goes, which meets the same refusal.
std::unique_ptr<PreparedFile> prepareEarly(const std::string &folder, const char *data, std::size_t size);

// The content that begins with the `headSize` bytes of `head` (made by
// prepareEarly) and goes on with `rest`: the file moved into `folder` under
// a temporary name of its own and the rest written after its bytes, as
// prepareAside writes pieces (the digest left). Null when it could not be
// moved there (another file system) or written: the head is gone then, and
// the caller writes the whole content. Nothing is noted or logged.
std::unique_ptr<PreparedFile> prepareAfter(std::unique_ptr<PreparedFile> head, std::uint64_t headSize,
                                           const std::string &folder, const std::vector<Piece> &rest);

// The same for bytes that are the whole of the file at `source` (a file of
// this process's own, no other name of which is in use): the file itself
// becomes the temporary file where the system can link it into `folder`,
// its bytes written there otherwise. It must not change afterwards.
std::unique_ptr<PreparedFile> prepareLinked(const std::string &folder, const std::string &source, const char *data,
                                            std::size_t size, bool digest = true);

// A pack, or an item, whose content can be prepared: the folder its
// prepared files go to; empty when none.
class IPreparedFolder {
public:
    virtual ~IPreparedFolder() = default;
    virtual std::string preparedFolder() const = 0;
    // Whether `folder` is that folder (asked for every file taken).
    virtual bool preparesIn(const std::string &folder) const { return preparedFolder() == folder; }
    // The folder where content named by its bytes may be prepared under its
    // own name (see prepareInPlace): a pack made for the commit batch open
    // on it, whose folder the next opening of the store removes whole
    // should the process end first. Empty otherwise.
    virtual std::string inPlaceFolder() const { return std::string(); }
    // Whether content of this tag is stored under its SHA-1.
    virtual bool namedByContent(const Tag &) const { return false; }
};

// An item that takes prepared content as its new content, committed as a
// writer's release would commit it (in a commit batch, without a sync).
class IPreparedContent : public IPreparedFolder {
public:
    // Moves the file under the item's content name and registers the item;
    // throws on failure (the file then stays for its owner to remove).
    virtual void adopt(PreparedFile &file) = 0;
    // Registers the item under its content name in the open commit batch
    // with no content yet, which a write or an adopt gives it before the
    // batch commits. False, nothing done, outside a batch or for content
    // named by its bytes; throws when the item cannot be registered.
    virtual bool reserve() = 0;
};

// How many batches `syncBatch` synced, for measurements.
std::uint64_t batchSyncs();
// How many times prepared files were sent toward the disk beside the work
// (their write-out started by its own thread), for measurements.
std::uint64_t writeOutSyncs();
// How many times one of those files was synced beside the work, so that
// the disk held what was written so far before the batch's own syncs, for
// measurements.
std::uint64_t flushesBeside();
// How many contents went on from a head written out early (prepareAfter),
// for measurements.
std::uint64_t headsTaken();

} // namespace Detail
} // namespace Database
