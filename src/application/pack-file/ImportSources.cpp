#include "PackFile.h"
#include "FolderPack.h"
#include "ImportParts.h"
#include "ImportRewrite.h"
#include "ImportStages.h"
#include "PackDamage.h"

#include "foundation/core/Leftovers.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/io/WriteFailure.h"
#include "importers/sf2_files.h"
#include "importers/sf2_reader.h"
#include "application/converter/UVxConverter.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogger>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Application {
namespace PackFile {

using Detail::tr;

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

// The bytes of the bank's sample data (0 when it cannot be read): the
// frames its waves take from there as they are stored.
qint64 sampleBytes(const QString &path)
{
    const Importers::sf2_Bank bank(QFile::encodeName(path).toStdString());
    return qint64(std::min<std::uint64_t>(bank.sampleChunkBytes(), std::uint64_t(INT64_MAX)));
}

// The most of a pack file a SoundFont import holds in memory, a larger one
// going to a temporary file; and the largest bank whose converted files it
// holds in memory (the files and the pack are held at once, about twice
// the bank), a larger one's going to a temporary folder. The waves' frames
// count in neither: they stay in the bank's file (sf2_Tail) until each wave
// is stored.
constexpr qint64 kPackInMemory = qint64(512) << 20;
constexpr qint64 kBankInMemory = qint64(256) << 20;

struct Conversion {
    const char *message;
    int (*run)(const QString &source, std::uint8_t lsb, const QString &out, IProgressSender &progress,
               QStringList &log, SoundFontImporter::Summary &summary);
};

// A temporary folder for an import that could not be made (the toolkit
// keeps no error number of it): one more made as it was asks the system
// why, so that a disk that takes no new name there is told as the reason.
void noteUnmadeFolder()
{
    QString probe = Leftovers::temporaryTemplate(QStringLiteral("import"));
    probe.chop(6);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path =
            QFile::encodeName(probe + QString::number(QRandomGenerator::global()->generate(), 36));
        if (::mkdir(path.constData(), 0700) == 0) {
            ::rmdir(path.constData());
            return;
        }
        if (errno != EEXIST) {
            IO::WriteFailure::note(errno, path.toStdString());
            return;
        }
    }
}

// The converter rows, by lower-case suffix; null for a file read as it is.
const Conversion *conversionOf(const QString &suffix)
{
    static const Conversion ppf{"Start normalizing PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &, SoundFontImporter::Summary &) {
                                    return UVxConverter::normalizePPF(s, l, o);
                                }};
    static const Conversion uvi{"Start converting UVI to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &, SoundFontImporter::Summary &) {
                                    return UVxConverter::uvi2ppf(s, l, o);
                                }};
    static const Conversion sf2{"Start converting SoundFont to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &p, QStringList &,
                                   SoundFontImporter::Summary &m) {
                                    return UVxConverter::sf2ppf(s, l, o, p, &m);
                                }};
    static const Conversion uvx{"Start converting UVN/UVD to PPF...",
                                [](const QString &s, std::uint8_t, const QString &o, IProgressSender &, QStringList &, SoundFontImporter::Summary &) {
                                    return UVxConverter::uvx2ppf(s, o);
                                }};
    static const Conversion rex{"Start converting REX to PPF...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &p, QStringList &,
                                   SoundFontImporter::Summary &) {
                                    return UVxConverter::rex2ppf(s, l, o, p);
                                }};
    static const Conversion qvx{"Start converting QVX to PPF (beta)...",
                                [](const QString &s, std::uint8_t l, const QString &o, IProgressSender &, QStringList &m,
                                   SoundFontImporter::Summary &) {
                                    return UVxConverter::qvx2ppf(s, l, o, m);
                                }};
    if (suffix == QLatin1String("ppf"))
        return &ppf;
    if (suffix == QLatin1String("uvi"))
        return &uvi;
    if (suffix == QLatin1String("sf2"))
        return &sf2;
    if (suffix == QLatin1String("uvd") || suffix == QLatin1String("uvn"))
        return &uvx;
    if (suffix == QLatin1String("rcy") || suffix == QLatin1String("rx2") || suffix == QLatin1String("rex"))
        return &rex;
    if (suffix == QLatin1String("qvx"))
        return &qvx;
    return nullptr;
}

// The temporary folder of a bank's import, made where something goes to
// the disk: its path, empty when it could not be made.
struct ImportFolder {
    std::shared_ptr<QTemporaryDir> folder;

    QString path()
    {
        if (!folder)
            folder = std::make_shared<QTemporaryDir>(Leftovers::temporaryTemplate(QStringLiteral("import")));
        return folder->isValid() ? folder->path() : QString();
    }
};

// The converted files of a bank held in memory, and the pack file's own
// bytes laid out among them, as long as the pack is read.
struct HeldFiles {
    Importers::sf2_MemoryFiles memory;
    QByteArray owned;
};

// The converted files packed as the converter program packs a folder, with
// the voices it finds; false when the packing failed or a cancel stopped
// it. The packing's warnings reach the log, as the converter program's do,
// and the import's own warnings: each names a converted file left out.
bool packBank(FolderPack &packed, const QString &bank, Importers::sf2_MemoryFiles *memory,
              SoundFontImporter::Summary &summary, IProgressSender &progress)
{
    QStringList warnings;
    const bool read = packed.read(bank, nullptr, FolderPack::readVoice, warnings, true, memory);
    for (const QString &warning : warnings) {
        qWarning("Vorcast: %s", qUtf8Printable(warning));
        summary.losses << warning;
    }
    return read && !progress.isCancel();
}

// The pack file written into the import's temporary folder, for this import
// alone: read at once and removed with its folder, so not synced to the
// disk. Null when it could not be written.
std::shared_ptr<std::istream> packInFile(FolderPack &packed, const QByteArray &title,
                                         const std::function<bool()> &next, ImportFolder &folder)
{
    const QString file =
        folder.path().isEmpty() ? QString() : QDir(folder.path()).filePath(QStringLiteral("bank.ppf"));
    QFile out(file);
    bool written = !file.isEmpty() && out.open(QIODevice::WriteOnly) && packed.write(out, title, next);
    out.close();
    written = written && out.error() == QFile::NoError;
    const std::shared_ptr<std::iostream> in =
        written ? IO::StreamFactory::tmpfile(IO::FileSystem::toPath(file)) : nullptr;
    if (!in)
        return nullptr;
    return std::make_shared<MadePack>(in, folder.folder, packed.takeVoices());
}

// The pack file of the packed bank as the stream the import reads, with the
// voices the packing found: laid out where the converted files are held
// (in memory, or in the temporary folder), else written out whole. Null
// when it could not be made, or a cancel stopped it.
std::shared_ptr<std::istream> layPack(FolderPack &packed, const QByteArray &title, bool inMemory,
                                      const std::shared_ptr<HeldFiles> &held, ImportFolder &folder,
                                      IProgressSender &progress)
{
    const qint64 size = packed.size(title);
    // The packing shows its advance item by item, and stops at a cancel.
    progress.reset(0, static_cast<int>(std::min<std::size_t>(packed.count(), 0x7FFFFFFF)));
    const auto next = [&progress] {
        if (progress.isCancel())
            return false;
        progress.increment();
        return !progress.isCancel();
    };
    std::vector<FolderPack::Range> ranges;
    if (inMemory && size - packed.tailBytes() <= kPackInMemory &&
        packed.lay(held->memory, title, next, ranges, held->owned)) {
        // The pack file lies where its items' files are held: none of
        // their bytes is copied.
        return std::make_shared<MadePack>(std::move(ranges), held, packed.takeVoices());
    }
    if (progress.isCancel()) {
        // Stopped while it was laid out.
        return nullptr;
    }
    if (!inMemory) {
        // The pack file lies over the converted files in the temporary
        // folder, read where they are: no copy of them is written.
        std::vector<FolderPack::Piece> pieces;
        QByteArray owned;
        if (!packed.layOver(title, next, pieces, owned))
            return nullptr;
        return std::make_shared<MadePack>(std::move(pieces), std::move(owned), folder.folder, packed.takeVoices());
    }
    if (size <= kPackInMemory) {
        QByteArray bytes;
        bytes.reserve(int(size));
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !packed.write(buffer, title, next))
            return nullptr;
        buffer.close();
        return std::make_shared<MadePack>(std::move(bytes), packed.takeVoices());
    }
    return packInFile(packed, title, next, folder);
}

// A SoundFont bank converted and packed in this process, as the converter
// program packs a folder: the converted files are held in memory, and so is
// the pack file (in a temporary file when it is large), which comes with
// the voices the packing found; a large bank's files go to a temporary
// folder, and its pack file lies over them there. The voices are converted
// in the layout the library stores them in, so that storing them takes
// their bytes as they are, with the keys of their waves in place of the
// names.
Importer::Source soundFontSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                                 const QString &message, bool libraryLayout, const std::string &earlyFolder)
{
    const auto fail = [&](int code, SoundFontImporter::Summary summary) {
        progress.setMessage(message + tr("ERROR!"));
        return Importer::Source(nullptr, Importer::SourceDetail(code, std::move(summary)), QStringList());
    };
    ImportFolder folder;
    // The converted files of a bank held in memory are named as in a folder
    // "bank" that is never made.
    const qint64 bankSize = QFileInfo(path).size();
    const bool inMemory = bankSize <= kBankInMemory || bankSize - sampleBytes(path) <= kBankInMemory;
    if (!inMemory && folder.path().isEmpty()) {
        noteUnmadeFolder();
        return Importer::Source(nullptr, Importer::SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()),
                                QStringList());
    }
    progress.setMessage(message);
    SoundFontImporter::Summary summary;
    if (!inMemory && !QDir(folder.path()).mkdir(QStringLiteral("bank")))
        return fail(PackImportResult_Error, SoundFontImporter::Summary());
    const QString bank = inMemory ? QStringLiteral("bank") : QDir(folder.path()).filePath(QStringLiteral("bank"));
    const auto held = std::make_shared<HeldFiles>();
    Importers::sf2_MemoryFiles *const memory = inMemory ? &held->memory : nullptr;
    if (memory && libraryLayout && !earlyFolder.empty())
        memory->onClose(Detail::earlyHeads(earlyFolder));
    const int result = UVxConverter::sf2ToFolder(path, lsb, bank, progress, &summary, memory, libraryLayout);
    if (result != 0) {
        logger(Q_FUNC_INFO).debug("conversion failed: %d", result);
        // Only the reason a failed conversion names is told.
        SoundFontImporter::Summary told;
        told.reason = summary.reason;
        return fail(result, std::move(told));
    }
    markStage("conversion");
    FolderPack packed;
    if (!packBank(packed, bank, memory, summary, progress))
        return fail(PackImportResult_Error, SoundFontImporter::Summary());
    // The pack keeps the bank's base name, from which its title comes.
    const QByteArray title = QFileInfo(path).completeBaseName().toUtf8();
    const std::shared_ptr<std::istream> stream = layPack(packed, title, inMemory, held, folder, progress);
    if (!stream || progress.isCancel())
        return fail(PackImportResult_Error, SoundFontImporter::Summary());
    progress.finish();
    progress.setMessage(message + tr("done."));
    markStage("packing");
    return Importer::Source(std::move(stream), Importer::SourceDetail(0, std::move(summary)), QStringList());
}

} // namespace

Form formOf(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Form::Other;
    // The header chunk of a pack file, or a RIFF form "sfbk" whose version
    // ("ifil" in the first list) tells a bank of compressed samples.
    const QByteArray head = file.read(4096);
    const auto u32 = [&head](int at) {
        const auto *b = reinterpret_cast<const unsigned char *>(head.constData() + at);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    };
    if (head.startsWith("XPFH"))
        return Form::PackFile;
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "sfbk")
        return Form::Other;
    if (head.size() >= 24 && head.mid(12, 4) == "LIST" && head.mid(20, 4) == "INFO") {
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(u32(16)) + 20, std::uint64_t(head.size()));
        for (std::uint64_t at = 24; at + 8 <= end;) {
            const std::uint32_t length = u32(int(at + 4));
            if (head.mid(int(at), 4) == "ifil" && length >= 4 && at + 12 <= std::uint64_t(head.size())) {
                const unsigned major = unsigned(static_cast<unsigned char>(head[int(at + 8)])) |
                                       unsigned(static_cast<unsigned char>(head[int(at + 9)])) << 8;
                return major >= 3 ? Form::CompressedSoundFont : Form::SoundFont;
            }
            at += 8 + std::uint64_t(length) + (length & 1);
        }
    }
    return Form::SoundFont;
}

QString importRefusal(std::int32_t result)
{
    if (result == PackImportResult_CompressedSoundFont)
        return QStringLiteral("SoundFont 3 (compressed samples) is not supported");
    if (result == PackImportResult_NotAPack)
        return QStringLiteral("neither a pack file nor a SoundFont bank");
    return QString();
}

Importer::Source Importer::buildSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                                       const std::string &earlyFolder)
{
    const QFileInfo info(path);
    // The bytes pick the reader where they tell; the suffix otherwise.
    const Form form = formOf(path);
    if (form == Form::CompressedSoundFont)
        return Source(nullptr, SourceDetail(PackImportResult_CompressedSoundFont, SoundFontImporter::Summary()),
                      QStringList());
    const Conversion *conversion = conversionOf(form == Form::SoundFont  ? QStringLiteral("sf2")
                                                : form == Form::PackFile ? QStringLiteral("ppf")
                                                                         : info.suffix().toLower());
    // A file whose bytes are neither form under the name of one is read by
    // no stage: say so before anything runs.
    const bool namesAForm = conversion == conversionOf(QStringLiteral("ppf")) ||
                            conversion == conversionOf(QStringLiteral("sf2"));
    if (form == Form::Other && namesAForm && info.isFile())
        return Source(nullptr, SourceDetail(PackImportResult_NotAPack, SoundFontImporter::Summary()), QStringList());
    if (!conversion) {
        std::shared_ptr<std::istream> in = IO::StreamFactory::inputStream(IO::FileSystem::toPath(path));
        if (!in)
            return Source(nullptr, SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()), QStringList());
        return Source(std::move(in), SourceDetail(PackImportResult_OK, SoundFontImporter::Summary()), QStringList());
    }
    if (conversion == conversionOf(QStringLiteral("sf2")))
        return PackFile::soundFontSource(path, lsb, progress, tr(conversion->message), true, earlyFolder);
    if (!UVxConverter::isAvailable()) {
        logger(Q_FUNC_INFO).debug("Conversion Executable isn't found...");
        return Source(nullptr, SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()), QStringList());
    }

    // Every conversion writes into a folder of its own, which goes when the
    // stream over its output is released; the output keeps the source's base
    // name, from which the converter takes the pack's title.
    auto folder = std::make_shared<QTemporaryDir>(Leftovers::temporaryTemplate(QStringLiteral("import")));
    if (!folder->isValid()) {
        noteUnmadeFolder();
        return Source(nullptr, SourceDetail(PackImportResult_Error, SoundFontImporter::Summary()), QStringList());
    }
    const QString out = folder->filePath(info.completeBaseName() + QStringLiteral(".ppf"));
    const QString message = tr(conversion->message);
    progress.setMessage(message);
    QStringList messages;
    SoundFontImporter::Summary summary;
    const int result = conversion->run(path, lsb, out, progress, messages, summary);
    if (result > 2) {
        // A write the disk refused the converter is noted with its error
        // number as this operation's (UVxConverter).
        logger(Q_FUNC_INFO).debug("conversion failed: %d", result);
        progress.setMessage(message + tr("ERROR!"));
        // A pack file its reading ahead refused is told what in it is wrong.
        SoundFontImporter::Summary refused;
        if (conversion == conversionOf(QStringLiteral("ppf")) && IO::WriteFailure::noted() == 0)
            refused.reason = QString::fromStdString(Damage::ofFile(path));
        // Another converter tells why it refused the file.
        else if (IO::WriteFailure::noted() == 0)
            refused.reason = UVxConverter::refusal();
        return Source(nullptr, SourceDetail(result, std::move(refused)), messages);
    }
    const std::shared_ptr<std::iostream> stream = IO::StreamFactory::tmpfile(IO::FileSystem::toPath(out));
    if (!stream) {
        progress.setMessage(message + tr("ERROR!"));
        return Source(nullptr,
                      SourceDetail(result == 0 ? int(PackImportResult_Error) : result, SoundFontImporter::Summary()),
                      messages);
    }
    progress.setMessage(message + tr("done."));
    // The folder lives as long as the stream over its file, and goes after it.
    struct Keep {
        std::shared_ptr<QTemporaryDir> folder;
        std::shared_ptr<std::iostream> stream;
    };
    const auto keep = std::make_shared<Keep>(Keep{folder, stream});
    std::shared_ptr<std::istream> held(stream.get(), [keep](std::istream *) {});
    return Source(std::move(held), SourceDetail(result, std::move(summary)), messages);
}

Importer::Source Importer::soundFontSource(const QString &path, std::uint8_t lsb, IProgressSender &progress,
                                           bool libraryLayout, const std::string &earlyFolder)
{
    return PackFile::soundFontSource(path, lsb, progress, tr(conversionOf(QStringLiteral("sf2"))->message),
                                     libraryLayout, earlyFolder);
}

} // namespace PackFile
} // namespace Application
