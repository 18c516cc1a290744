#pragma once
// A folder of converted files packed into one pack file, by the converter
// program's "/p" and by the SoundFont import in this process. The items are
// the names of the order list, in its order (a name missing as written is
// the one file that matches it ignoring case), or every "*.uvf" file of the
// folder in byte order of the names; then one wave item per wave file that
// the voices name, in byte order, typed "APCp". The pack's title is given by
// the caller (the converter takes the output's complete base name).
//
// The SoundFont import lays the pack file out where the converted files are
// held in memory (lay), rather than writing a copy of them. Its voices in
// the library's own layout are not read but scanned (KnownVoice::scan): the
// import stores them as they are, with the keys of their waves in place of
// the names.
//
// Names from the list and from the voices must be plain file names: nothing
// outside the folder is read. Bodies are streamed from the files, so the
// same folder makes the same bytes whatever device they go to.
//
// The reader of voices is called from several threads at once.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace VSF {
class VOICEDATA;
}

#include "importers/sf2_files.h"

namespace Application {
namespace PackFile {

// What the packing tells the import of one voice file it found: the voice
// as it read it, or, for a voice the conversion wrote in the library's own
// layout (which it does not read), what the import needs of it: its keyword
// text, bank numbers and program, and where each sample's wave name lies in
// its bytes, in the order Voices::forEachWaveKey walks them.
struct KnownVoice {
    std::shared_ptr<VSF::VOICEDATA> voice;
    bool inLibraryLayout = false;
    std::string keywords;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    struct Span {
        std::size_t at = 0;
        std::size_t size = 0;
    };
    std::vector<Span> waveNames;
    // Where the digits of its LSB and program number lie in its bytes.
    Span lsbDigits;
    Span programDigits;
    // Where its information begins in its bytes.
    std::size_t information = 0;
    // The voice's first bytes as they were written out while the conversion
    // went on, if they were (see the import's early heads): null otherwise.
    std::shared_ptr<Importers::sf2_Attachment> early;

    explicit operator bool() const { return voice || inLibraryLayout; }

    // What the bytes of a voice in the library's own layout tell, found
    // without reading the voice (the keyword text is left empty); false when
    // they are not such a voice (or do not tell all of it), `out` then
    // left as a KnownVoice() is. `converted`: the bytes are what this
    // program's conversion wrote, whose one information follows the voice
    // common (most of a kit's bytes) near their end: it is looked for from
    // there; `told`, when not 0, is where informationAt() found it in these
    // very bytes, and it is not looked for again.
    static bool scan(const char *data, std::size_t size, KnownVoice &out, bool converted = false,
                     std::size_t told = 0);
    // Where the information of a voice this program's conversion wrote
    // begins, as scan(converted) finds it: no name the import puts in lies
    // before it. 0 when the bytes are no such voice.
    static std::size_t informationAt(const char *data, std::size_t size);
    // The keyword text of a voice in the library's own layout whose
    // information begins at `information` (as scan found it), told without
    // reading the voice: from the type of its voice common (the class the
    // library makes of the file) and the information's `createdOnKt`. False
    // when the bytes do not show them as the library writes them; true with
    // an empty text for a type of no voice class the program writes.
    static bool keywordsOf(const char *data, std::size_t size, std::size_t information, std::string &keywords);
};

class FolderPack {
public:
    // Reads a voice file's bytes; null for none.
    using VoiceReader = std::function<std::unique_ptr<VSF::VOICEDATA>(const QByteArray &bytes)>;

    // The voice held in the bytes, read as the program reads voices (with
    // the voice library alone, in place); null when they hold none.
    static std::unique_ptr<VSF::VOICEDATA> readVoice(const QByteArray &bytes);

    // Finds the items of the folder (voice files read on a few threads,
    // Importers::sf2_WorkerCount); false, with a warning, when the folder,
    // the order list, a name of it, a voice or a wave it names is missing.
    // With `keepVoices`, the voices read stay for takeVoices(). With
    // `memory`, the folder's files are those held there under its path
    // (which must outlive this pack; a file ending in a tail is an item
    // whose last bytes are its tail's), else those of the disk.
    bool read(const QString &folder, const QString *orderList, const VoiceReader &readVoice, QStringList &warnings,
              bool keepVoices = false, const Importers::sf2_MemoryFiles *memory = nullptr);

    // The length of the pack file write() makes; -1 when the title or an
    // item is too long for its chunk.
    qint64 size(const QByteArray &title) const;

    // The items found.
    std::size_t count() const { return m_items.size(); }
    // The bytes of the pack file that lie in the tails of files held in
    // memory (read only when their items are stored).
    qint64 tailBytes() const;

    // The pack file, the same bytes on any device; false when a write or a
    // read of a file failed, the title or an item is too long for its
    // chunk, or `next`
    // (called before each item) answered false.
    bool write(QIODevice &out, const QByteArray &title, const std::function<bool()> &next = {}) const;

    // A range of bytes that lies in memory, or (with a tail's source) the
    // `size` bytes of a tail from `from` on, left where they lie until they
    // are read.
    struct Range {
        const char *data = nullptr;
        std::size_t size = 0;
        Importers::sf2_Tail tail;
        std::uint64_t from = 0;
    };
    // The pack file write() makes, laid out in place where the folder's
    // files are held in `memory` (the one read() was given): each item's
    // chunk header, entries and padding are written in the room before its
    // file's bytes, so that the pack file is one range per item and no byte
    // of the files is copied (a file's tail is a range of its own). The
    // header and the last padding lie in `owned`. False as write() is false, or when an item is not held
    // there (write() then makes the pack file).
    bool lay(Importers::sf2_MemoryFiles &memory, const QByteArray &title, const std::function<bool()> &next,
             std::vector<Range> &ranges, QByteArray &owned) const;

    // A piece of a pack file laid over the folder's files on the disk: the
    // `size` bytes of its own bytes from `at`, or, with a path, the file's.
    struct Piece {
        std::size_t at = 0;
        std::size_t size = 0;
        QString path;
    };
    // The pack file write() makes, laid over the folder's files on the disk
    // (the one read() was given without memory): each item's padding, chunk
    // head and entries lie in `owned`, its bytes stay in its file, so that no
    // copy of the files is written. False as write() is false, or when an
    // item is held in memory.
    bool layOver(const QByteArray &title, const std::function<bool()> &next, std::vector<Piece> &pieces,
                 QByteArray &owned) const;

    // The voices found, by item key, handed out once.
    std::map<std::string, KnownVoice> takeVoices();

private:
    // One item to write: its entry texts and the file its bytes come from.
    struct Item {
        QByteArray key;
        QByteArray title;
        QByteArray type;
        QByteArray icon;
        QString path;
        // The path as the memory files hold it (empty for a folder on the
        // disk).
        std::string heldPath;
        qint64 size = 0;
        // The bytes where the folder is held in memory: all of `size` but
        // those of the tail the file ends with, when it has one.
        const char *data = nullptr;
        Importers::sf2_Tail tail;
    };

    std::vector<Item> m_items;
    std::map<std::string, KnownVoice> m_voices;
};

class RangeBuf;

// A pack file made in this process, read where it is held (its bytes in
// memory, or a file that goes with the stream), with the voices its packing
// read: the import takes them rather than read the same bytes again. As
// every pack file FolderPack makes, it holds behind its header its title's
// entry and its items alone.
class MadePack : public std::istream {
public:
    using Voices = std::map<std::string, KnownVoice>;

    MadePack(QByteArray bytes, Voices voices);
    // The pack file's bytes in ranges (FolderPack::lay), read in order;
    // `keep` holds them as long as the stream and any reader of takeHeld's.
    MadePack(std::vector<FolderPack::Range> ranges, std::shared_ptr<const void> keep, Voices voices);
    // `keep` lives as long as the stream (the folder of the file).
    MadePack(std::shared_ptr<std::iostream> file, std::shared_ptr<void> keep, Voices voices);
    // The pack file's pieces (FolderPack::layOver) over `owned` and the
    // files, each file read where it lies when the stream comes to it;
    // `keep` (the folder of the files) lives as long as the stream.
    MadePack(std::vector<FolderPack::Piece> pieces, QByteArray owned, std::shared_ptr<void> keep, Voices voices);
    ~MadePack() override;

    // The voice found for the item of `key`, handed out once; none (false)
    // when none.
    KnownVoice takeVoice(const std::string &key);

    // The next `length` bytes of a pack held in memory, where they lie (kept
    // alive by `owner`), the stream moved past them; null for a pack read
    // from its file, when fewer bytes are left, or when they do not lie in
    // one range. With `tail`, the bytes may also end with the whole of a
    // tail's range that follows a range in memory: `tail` is then that
    // tail (its bytes the last of `length`), else it is left without a
    // source.
    const char *takeHeld(std::size_t length, std::shared_ptr<const void> &owner, Importers::sf2_Tail *tail = nullptr);

    // The file of a pack laid over files whose bytes are the `length` bytes
    // at `at`, whole; empty when they are no one file's.
    QString fileAt(std::uint64_t at, std::uint64_t length) const;

    // All the stream holds (its bytes, files, folder and the voices not
    // taken), handed over: the stream reads nothing more. Its last holder
    // lets it go where that costs least (the bytes of a large bank's
    // voices are many pages to give back, a folder's files many to remove).
    std::shared_ptr<void> release();

private:
    class PieceBuf;

    QByteArray m_bytes;
    std::unique_ptr<std::streambuf> m_buffer;
    RangeBuf *m_ranges = nullptr;
    PieceBuf *m_pieces = nullptr;
    std::shared_ptr<const void> m_held;
    std::shared_ptr<std::iostream> m_file;
    std::shared_ptr<void> m_keep;
    std::mutex m_mutex;
    Voices m_voices;
};

// Whether the local 8-bit encoding reads and writes each printable ASCII
// character as its own byte, alone and in a row (the encoding may change
// while the program runs: the last one found so is remembered).
bool localKeepsAscii();

namespace Detail {
// QDir(folder).filePath(name), `base` being QDir(folder).filePath(QString()).
QString filePathIn(const QString &base, const QString &name);
// The title, type and icon IO::fromFileName gives the file at `path`, whose
// name (its last part) is `name`.
void tagOfName(const QString &path, const QString &name, std::string &title, std::string &type,
               std::string &icon);

// QFile::encodeName(filePathIn(base, name)) as a standard string, the way
// the memory files of a conversion name a file: a plain name (printable
// ASCII but "/", not read as absolute) is added to the folder's part,
// encoded once, where the local encoding keeps ASCII as it is.
class HeldPaths {
public:
    explicit HeldPaths(const QString &base);
    std::string of(const QString &name) const;

private:
    QString m_base;
    // The encoding of the part of every path in the folder before the name,
    // the local codec it was encoded with, and whether that codec keeps
    // ASCII as it is (see localKeepsAscii()).
    std::string m_prefix;
    const void *m_codec = nullptr;
    bool m_keepsAscii = false;
};
} // namespace Detail

} // namespace PackFile
} // namespace Application
