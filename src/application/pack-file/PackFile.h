#pragma once
// Pack files (".ppf"): one pack of the library, or chosen contents of it,
// with every wave its voices play, carried from one library to another.
//
// Export writes the header chunk "XPFH", the pack's key and entries (and its
// icon picture), one BLOB per selected item, then one BLOB per wave held in
// the pack and per user wave that a selected voice plays. Import reads such a
// file back into a new or an existing pack: every item is stored under a name
// unique in the pack, and imported voices are pointed at the waves imported
// with them, given the pack's bank-select LSB and moved off program numbers
// that are taken.
//
// A pack file comes from outside: every declared length is checked against
// the bytes that are left before anything is allocated for it, texts are made
// safe before they become titles, and nothing is written outside the stores.

#include "foundation/core/Progress.h"
#include "application/converter/SoundFontImporter.h"
#include "application/converter/UVxConverter.h"
#include "application/pack-file/FolderPack.h"
#include "foundation/io/Chunk.h"
#include "foundation/io/WriteFailure.h"
#include "application/namer/Namer.h"
#include "application/pack-keys/BlobMatcher.h"
#include "database/DataSource.h"
#include "foundation/store/Interfaces.h"
#include "foundation/store/Tag.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <unordered_map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace VSF {
class VOICEDATA;
}

namespace Database {
class CommitBatch;
namespace Detail {
class PreparedFile;
}
} // namespace Database

namespace Application {

enum PackImportResult : std::int32_t {
    PackImportResult_OK = 0,
    PackImportResult_Success = 1,
    PackImportResult_NoUserWave = 5,
    PackImportResult_MissingDataFile = 6,
    PackImportResult_PackLimit = 7,
    PackImportResult_NameExists = 8,
    PackImportResult_TooManySlices = 9,
    PackImportResult_Error = 10,
    PackImportResult_CompressedSoundFont = 11,
    PackImportResult_NotAPack = 12,
};

namespace PackFile {

// What one import stored in the pack: its items, and the voices among them.
struct Counts {
    int items = 0;
    int voices = 0;
};

// An item an import kept in the pack although something in it could not be
// made right: its file name and what is wrong, worded to follow "kept with"
// ("its program changes unmoved").
struct KeptItem {
    QString name;
    QString flaw;
    bool operator==(const KeptItem &other) const { return name == other.name && flaw == other.flaw; }
};

// An item stored under another title than its file gave, the pack holding
// one of that title: the title it came with, the one it is stored under and
// whether it is a voice.
struct RenamedItem {
    QString from, to;
    bool voice = true;
};

// The packs store and the user-wave store, read together.
using DataSource = std::pair<const Application::DataSource *, const Database::IStorage *>;

// The type text written for a wave item whose type is empty.
extern const char *const waveFileExt;

// What a file's first bytes say it is, whatever its name.
enum class Form { Other, PackFile, SoundFont, CompressedSoundFont };
Form formOf(const QString &path);

// True for the files a pack import takes: pack files and SoundFont banks by
// their bytes, whatever their name, and, where the bytes show no item kind
// (a WAV, AIFF or MIDI file is an item whatever its name), the files the
// converter turns into a pack file by their suffix, compared in lower case.
bool isPackFile(const QString &path);

// Why an import failed, for the results whose reason the import alone
// knows; empty for the others.
QString importRefusal(std::int32_t result);

// Writes the pack file of the given items (private keys) of the pack; a
// cancel asked through the progress stops it before its next item or chunk,
// and it answers false.
bool save(const DataSource &source, const Database::KeyType &packKey, const std::vector<Database::KeyType> &items,
          std::ostream &out, IProgressSender &progress);
// The same into a file: written aside in the destination folder and put in
// place only when complete; on failure the file already at the path stays as
// it was and nothing is left behind.
bool save(const DataSource &source, const Database::KeyType &packKey, const std::vector<Database::KeyType> &items,
          const std::string &path, IProgressSender &progress);

namespace Exporter {
// Appends everything behind the header chunk.
bool toChunks(const DataSource &source, const Database::KeyType &packKey, const std::vector<Database::KeyType> &items,
              IO::ChunkContainer &out, IProgressSender &progress);
// Writes the top-level chunks with alignment 4; true when the stream is good.
bool toFile(const IO::ChunkContainer &container, std::ostream &out, IProgressSender &progress,
            const QString &message);
// The EEXT text of an item: its primary type; for an untyped item whose bytes
// begin as a mono wave file, the wave type.
std::string toPrimaryType(const Database::Tag &tag, const std::shared_ptr<Database::IBlob> &item);
} // namespace Exporter

namespace Detail {
class Importer;
}

class Importer {
public:
    // A source detail: its first field is a PackImportResult, its second
    // what a SoundFont conversion made of the bank (empty for other files).
    using SourceDetail = std::tuple<std::int32_t, SoundFontImporter::Summary>;
    using Source = std::tuple<std::shared_ptr<std::istream>, SourceDetail, QStringList>;

    // Where an import's work runs: on a few threads beside the calling one,
    // or on the calling thread alone (the read-ahead and the voices' reading
    // and writing done in turn there, with no thread started: for a caller
    // that imports many small files one after another, where starting the
    // threads would cost more than the import). The result is the same.
    enum class Threads { Several, CallingOnly };

    Importer(Application::DataSource &packs, Database::IStorage &waves, Threads threads = Threads::Several)
        : m_packs(packs), m_waves(waves), m_threads(threads)
    {
    }

    // Prepares the stream to import from; pack files and the foreign files
    // go through the external converter.
    // With `earlyFolder` (the store's own folder, see
    // Database::Manipulator::preparedFolder), a converted bank's large voices
    // begin to be written out there while the conversion goes on.
    static Source buildSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                              const std::string &earlyFolder = std::string());
    // The source buildSource makes of a SoundFont bank: converted and packed
    // in this process, its voices in the library's own layout. Without
    // `libraryLayout`, in the converter's own layout, which the storing
    // reads and writes again as any pack file's voices; the tests compare
    // the two.
    static Source soundFontSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                                  bool libraryLayout = true, const std::string &earlyFolder = std::string());
    // A new pack from a pack-file stream: 0 on success, the new pack and the
    // errors then held; kNotAPackFile when the stream does not begin as a
    // pack file (a file read as it is, under a name no reader takes).
    int load(std::istream &in, std::uint8_t lsb, IProgressSender &progress);
    static constexpr int kNotAPackFile = 2;
    // The contents of a pack-file stream added to an existing pack. The
    // program slots its voices of `lsb` take (per MSB, the key in each slot)
    // are read from their files unless the caller knows them as the files
    // give them.
    using PresentBank = std::map<std::uint8_t, std::vector<std::string>>;
    int append(const Database::KeyType &packKey, std::istream &in, std::uint8_t lsb, IProgressSender &progress,
               const PresentBank *present = nullptr);

    std::shared_ptr<Database::IBlob> pack() const { return m_pack; }
    // The system's error of the write the disk refused, which failed the
    // last load or append whole (no space left, ...); 0 for none.
    int writeError() const { return m_writeError; }
    // Why the last load or append refused the file where its bytes tell
    // ("a damaged pack file: ..."); empty otherwise.
    const std::string &reason() const { return m_reason; }
    // What the last successful load or append stored.
    const Counts &counts() const { return m_counts; }
    const std::vector<Database::Tag> &errorTags() const { return m_errors; }
    // The items left out, by file name, each followed by ": <reason>" where
    // its content told why.
    template <typename T>
    T &errors(T &out) const;
    // The items the last load or append kept although something in them is
    // wrong (they are in the pack, and in no error list).
    const std::vector<KeptItem> &kept() const { return m_kept; }
    // The items the last load or append stored under a numbered title,
    // their own being taken in the pack.
    const std::vector<RenamedItem> &renamed() const { return m_renamed; }

    // The item's file name, as the error lists show it.
    static QString toPretty(const Database::Tag &tag);
    static void toLog(const QString &text);

private:
    Application::DataSource &m_packs;
    Database::IStorage &m_waves;
    Threads m_threads;
    std::shared_ptr<Database::IBlob> m_pack;
    bool failedWrite(const IO::WriteFailure::Watch &watch);
    // The steps load() and append() share: the last results cleared; the
    // pack's entry read behind the header (load: 0, or the failure code with
    // the reason where the bytes tell it); the items imported, checked and
    // committed as one batch (0, or the failure code once `dropAll` undid
    // the import); and the lists the committed import made kept.
    void clearResults();
    int readPackEntry(std::istream &in, std::streampos start, Database::Tag &tag);
    int importAndCommit(Detail::Importer &importer, Database::CommitBatch &batch, std::istream &in,
                        std::streampos start, IProgressSender &progress, const IO::WriteFailure::Watch &watch,
                        const std::function<void()> &dropAll);
    void takeResults(const Detail::Importer &importer);

    std::vector<Database::Tag> m_errors;
    std::vector<std::string> m_reasons;
    std::vector<KeptItem> m_kept;
    std::vector<RenamedItem> m_renamed;
    std::string m_reason;
    Counts m_counts;
    int m_writeError = 0;
};

template <>
inline QStringList &Importer::errors<QStringList>(QStringList &out) const
{
    for (std::size_t i = 0; i < m_errors.size(); ++i) {
        QString text = toPretty(m_errors[i]);
        if (i < m_reasons.size() && !m_reasons[i].empty())
            text += QStringLiteral(": ") + QString::fromStdString(m_reasons[i]);
        out.push_back(text);
    }
    return out;
}

namespace Detail {

// What a BLOB body held in memory holds, read where its bytes lie as the
// chunk reader (alignment 4) walks a stream over it and IO::fromEntry reads
// the chunks it gives: the key of the first "EUID", the texts of the first
// "ETIT", "EEXT" and "EICO", and where the first content chunk ("FBIN")
// lies. Chunks of identifier 0 count for nothing, as for the reader.
struct HeldBody {
    Database::KeyType key;
    Database::Tag tag;
    // A title, type or icon text is not empty.
    bool entry = false;
    // The body holds a chunk (of an identifier other than 0).
    bool chunks = false;
    bool content = false;
    std::size_t contentAt = 0;
    std::size_t contentLength = 0;
};
// False where the reader's walk would not be a plain one: a chunk runs past
// the body, the body ends inside a header other than in zero bytes, or a
// header or an entry read lies beyond the first `held` bytes (the rest
// being a tail's); the body is then for the reader.
bool readHeldBody(const char *data, std::size_t size, std::size_t held, HeldBody &out);
// An entry's text as IO::Detail::toSafeString reads it from its chunk.
std::string entryText(const char *data, std::size_t size);

class Workers;

// The state of one import into one pack.
class Importer {
public:
    // Program slots per bank-select MSB: the key of the voice in each, or empty.
    using BankMap = std::map<std::uint8_t, std::vector<std::string>>;

    // With `present`, the slots of the pack's voices come from it instead of
    // their files.
    Importer(const DataSource &source, Database::IBlob &pack, std::uint8_t lsb, IProgressSender &progress,
             const BankMap *present = nullptr);

    // Reads the top-level chunks behind the header of `in`: the first EICQ
    // becomes the pack's icon (pushEicq), every BLOB an item (import). Both
    // stop at a chunk whose length the data cannot back; import then records
    // the error. False when the stream could not be walked.
    bool pushEicq(std::istream &in);
    bool import(std::istream &in, IProgressSender &progress);
    // Relinks the voices, then the other items; false when there were
    // errors and nothing was stored at all.
    bool check(IProgressSender &progress);

    // Stores one BLOB chunk as an item (the pack-file walk reads ahead and
    // stores the same way, in the file's order).
    void pushBack(const IO::Chunk &blob);
    // Erases the user waves this import stored that were not stored before
    // and that no voice it kept plays (every one of them when `all`): an
    // import leaves behind no wave nothing can reach. True when it erased one.
    bool dropAddedWaves(bool all);
    const std::vector<Database::Tag> &errors() const { return m_errors; }
    // Beside each error, why its item was left out where the content told
    // (empty otherwise).
    const std::vector<std::string> &reasons() const { return m_reasons; }
    // The items kept in the pack with something wrong in them.
    const std::vector<KeptItem> &kept() const { return m_kept; }
    // The items given a numbered title, their own being taken in the pack.
    const std::vector<RenamedItem> &renamed() const { return m_renamed; }
    const UVxConverter::MsbPcnPairVec &moves() const { return m_moves; }
    // The items this import stored that are still in the pack, as the last
    // pass of check() found them (nothing changes them after it).
    const Counts &counts() const { return m_counts; }

    // Makes an item's title safe and unique in the pack; answers the item's
    // tag as it then stands. `fileName`, when given, is set to the tag's
    // file name (ContentTraits::toFilename) where it was made on the way,
    // else left as it is.
    Database::Tag normalizeName(Database::IBlob &item, std::string *fileName = nullptr);

    // The work on the calling thread alone (see PackFile::Importer::Threads).
    void keepToCallingThread(bool only) { m_callingThreadOnly = only; }

private:
    // A top-level chunk read ahead of its storing, and the plan of one
    // item's relinking made ahead of its writing; both are defined with the
    // import.
    struct Pending;
    struct Relink;
    class ReadAhead;

    // Reads a BLOB body that is held in memory: its entries, its content's
    // place, and whether its voice is to be read (which the caller may do on
    // another thread). Touches no state of the import.
    void prepare(Pending &pending) const;
    // Stores what prepare() found, as pushBack always has: progress message,
    // errors and stores in the same order.
    void store(Pending &pending);
    // The steps of store(): the stream over the content, after the checks
    // that need none (null when the item is left out, its error said); what
    // the content is; whether it is left out (its error said; else the
    // stream stands at its start again); and its store, as a user wave or as
    // an item of the pack, whose relinking then finds what it needs.
    struct Found;
    std::istream *contentOf(Pending &pending);
    static Found identify(Pending &pending, std::istream &bytes);
    bool leftOut(const Pending &pending, const Found &found, bool written, std::istream &bytes);
    void storeWave(const Pending &pending, std::istream &bytes, const Database::Tag &real);
    void storeItem(const Pending &pending, Found &found, Database::Detail::PreparedFile *file, std::istream &bytes);
    void keepStored(const Pending &pending, Found &found, const std::shared_ptr<Database::IBlob> &item,
                    bool reserved);
    // Reads content whose last bytes are a tail's into memory whole; false
    // when the tail gave fewer.
    static bool holdWhole(Pending &pending);
    // Stores the chunks as they come, in order, until a cancel or a write
    // the disk refused; true when it stopped for one.
    bool storeAll(ReadAhead &chunks, IProgressSender &progress);
    // The decisions of one item's relinking against a bank map (the
    // import's own, or one that runs ahead of it), without writing anything.
    void plan(const Database::KeyType &key, const BankMap &bankMap, Relink &out);
    void planVoice(Database::IBlob &item, const BankMap &bankMap, Relink &out);
    // The plan of a voice in the library's own layout from what the packing
    // told of it, its new text made from its bytes with the waves' keys in
    // place of their names and its new program number and LSB in place of
    // theirs; false when the plan needs the voice read (its bytes are not
    // held, or a new name would need an entity).
    bool planKnown(const Database::KeyType &key, const BankMap &bankMap, const KnownVoice &known, Relink &out);
    // The lowest free program slot of the MSB's bank (it has slots), into
    // `program`; false with the reason in `out` when every slot is taken.
    static bool freeProgram(const BankMap &bankMap, std::uint8_t msb, std::uint8_t &program, Relink &out);
    // Whether a user-bank voice's program slot is another item's.
    static bool slotTaken(const BankMap &bankMap, std::uint8_t msb, std::uint8_t program,
                          const Database::KeyType &key);
    // The name that takes the place of a voice's wave key: a stored user
    // wave's (which the voice then plays, added to `played`), else an item
    // of the pack file's; empty when neither holds it.
    std::string relinked(const std::string &waveKey, std::vector<Database::KeyType> &played) const;
    // What relinking one key does with its plan: the progress message, the
    // voice written and its program slot taken, or the item erased as an
    // error. False when the plan counted on a write that failed.
    bool commit(Relink &planned);
    // The steps of check(): every key relinked in key order, its plan made
    // a little ahead (planAhead: the bank map ahead then counts the voice
    // as written, and a changed voice is written out on a worker); then the
    // items still stored counted and the program changes of those other
    // than voices made. Each is false when a cancel or a write the disk
    // refused stopped it; `checking` names the key at work.
    struct Checked;
    bool relinkAll(const std::vector<Database::KeyType> &keys, IProgressSender &progress,
                   Database::KeyType &checking, std::vector<Checked> &checked);
    void planAhead(const Database::KeyType &key, BankMap &bankAhead, Workers &workers, const std::string &folder,
                   Relink &relink);
    bool countStored(const std::vector<Database::KeyType> &keys, IProgressSender &progress,
                     Database::KeyType &checking, std::vector<Checked> &checked);
    bool writeVoice(Relink &planned);
    // The program changes of an item other than a voice moved with the
    // voices', from the item and tag as stored.
    void relinkPcExceptVoice(Database::IBlob &item, const Database::Tag &tag);
    void error(const Database::Tag &tag, const std::string &reason = std::string())
    {
        m_errors.push_back(tag);
        m_reasons.push_back(reason);
    }
    void keptWith(const Database::Tag &tag, const char *flaw);

    // The two stores, held by value: callers build the pair on the spot.
    const DataSource m_source;
    Database::IBlob &m_pack;
    IProgressSender &m_progress;
    Database::KeyType m_packKey;
    std::uint8_t m_lsb;
    bool m_callingThreadOnly = false;
    std::vector<Database::Tag> m_errors;
    std::vector<std::string> m_reasons;
    std::vector<KeptItem> m_kept;
    std::vector<RenamedItem> m_renamed;
    BlobMatcher<PacksKey> m_packMatcher;
    BlobMatcher<WavesKey> m_waveMatcher;
    std::vector<Database::KeyType> m_imported;
    Counts m_counts;
    // The user waves stored before the import, those it added and those the
    // voices it kept play.
    std::set<Database::KeyType> m_wavesBefore;
    std::vector<Database::KeyType> m_addedWaves;
    std::set<Database::KeyType> m_playedWaves;
    Namer::Uniq<Instrument::ModelSpec::ContentFileName> m_names;
    BankMap m_bankMap;
    UVxConverter::MsbPcnPairVec m_moves;
    // Voices read while they were stored, kept for their relinking so that
    // each is read once; each goes when it has been relinked.
    std::map<Database::KeyType, std::shared_ptr<VSF::VOICEDATA>> m_read;
    // Likewise the voices of a pack file made here that the packing did not
    // read (KnownVoice).
    std::map<Database::KeyType, KnownVoice> m_known;
    // The bytes of voices stored without content until their relinking
    // writes them (those of a pack file made in this process, which the
    // relinking rewrites): written as they are where it leaves them
    // unchanged. Each goes when its voice has been relinked.
    struct Unwritten {
        std::shared_ptr<const void> owner;
        const char *data = nullptr;
        std::size_t size = 0;
    };
    std::map<Database::KeyType, Unwritten> m_unwritten;
    // Per key stored: an item other than a voice stored once as its store
    // left it (the item and its tag as it then stood) until it is planned;
    // nothing for a voice or a key stored more than once.
    struct Stored {
        std::shared_ptr<Database::IBlob> item;
        Database::Tag tag;
    };
    std::unordered_map<Database::KeyType, Stored> m_stored;
};

} // namespace Detail
} // namespace PackFile

namespace Pack {
namespace Bank {

// Gives the item the bank-select LSB: a user-bank voice in its information,
// any other content through the external converter. True when the item now
// carries the LSB or needed no change; a failure logs "failed editLsb :".
bool editLsb(Database::IBlob &item, std::uint8_t lsb);

// A replacement for the built-in rewrite, for callers' tests; null restores
// the built-in one. Answers the one installed before.
using LsbEditor = bool (*)(Database::IBlob &item, std::uint8_t lsb);
LsbEditor setLsbEditor(LsbEditor editor);

namespace Detail {
bool editVoiceLsb(Database::IBlob &item, const Database::Tag &tag, std::uint8_t lsb);
bool editContentLsb(Database::IBlob &item, const Database::Tag &tag, std::uint8_t lsb);
bool editContentPc(Database::IBlob &item, const Database::Tag &tag, std::uint8_t lsb,
                   const UVxConverter::MsbPcnPairVec &moves);
} // namespace Detail
} // namespace Bank
} // namespace Pack
} // namespace Application
