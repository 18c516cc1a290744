#include "DataModelWave.h"

#include "foundation/core/ProgressCopy.h"
#include "foundation/io/StreamFactory.h"
#include "application/namer/Namer.h"
#include "application/pack-file/ImportStages.h"
#include "application/target/InstalledWaves.h"
#include "database/KeyRules.h"
#include "database/LocalConfig.h"
#include "database/Batch.h"
#include "database/LocalFile.h"
#include "database/Manipulator.h"
#include "database/UnsavedItems.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <QMessageLogger>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Application {

namespace {

QString toQString(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

DataModelWave::Item::Item(const std::string &key, const Database::Tag &tag, const Waves::DataSource::Summary &summary,
                          bool installed)
    : key(key), summary(summary), installed(installed), name(toQString(tag.title))
{
}

const QImage &DataModelWave::Item::icon()
{
    static QImage image;
    if (image.isNull())
        image.load(QStringLiteral(":/UI/Contents/Contents_AudioSong.png"));
    return image;
}

std::uint64_t DataModelWave::Item::byte() const
{
    const std::uint64_t bytesPerSample = (static_cast<std::uint64_t>(summary.resolution) + 7u) / 8u;
    return static_cast<std::uint64_t>(summary.frames) * summary.channels * bytesPerSample;
}

void build(Database::IStorage &waves, const Target::Proxy &target, std::vector<DataModelWave::Item> &rows,
           IProgressSender &progress)
{
    const std::shared_ptr<Database::PropertyTreeList> list = target.selectedWaves();
    if (!list)
        return;
    std::vector<std::string> keys;
    list->childs(&keys);
    if (keys.empty())
        return;
    progress.reset(0, static_cast<int>(keys.size()));
    const Target::InstalledWaves cache(target.installedWaves());
    for (const std::string &key : keys) {
        if (const std::shared_ptr<Database::IBlob> blob = waves.query(key)) {
            Database::Tag tag;
            blob->tag(&tag);
            Waves::DataSource::Summary summary;
            if (!tag.title.empty() && Waves::DataSource::summary(*blob, summary)) {
                std::vector<std::string> vsfKeys;
                Waves::DataSource::toVsfKey(*blob, vsfKeys);
                bool installed = !vsfKeys.empty();
                for (const std::string &vsfKey : vsfKeys)
                    installed = installed && cache.isRegistered(vsfKey);
                rows.emplace_back(key, tag, summary, installed);
            }
        }
        progress.increment();
    }
    progress.finish();
}

// What a file that no audio reader takes is, from its first bytes: its
// container and form when they are ones this program does not read.
std::string unreadForm(std::istream &in)
{
    in.clear();
    in.seekg(0);
    char head[36] = {};
    in.read(head, sizeof head);
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    in.clear();
    if (got >= 12 && std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "AIFC", 4) == 0)
        return "an AIFF-C file: only AIFF and WAVE files are read";
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0 && got >= 22 &&
        std::memcmp(head + 12, "fmt ", 4) == 0) {
        const unsigned tag = static_cast<unsigned char>(head[20]) | static_cast<unsigned char>(head[21]) << 8;
        if (tag != 1 && tag != 3 && tag != 0xFFFE)
            return "a WAVE file of format " + std::to_string(tag) +
                   ": only integer and floating-point samples are read";
    }
    return "not an audio file this program reads";
}

std::string formatted(double rate)
{
    std::ostringstream text;
    text << rate;
    return text.str();
}

// Why an audio file that gives no valid summary is no user wave.
std::string unusable(std::istream &in)
{
    in.clear();
    in.seekg(0);
    const std::unique_ptr<VSF::AUDIO_FILE> file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in);
    if (!file || !file->Load(in))
        return unreadForm(in);
    if (file->IsKCFormat())
        return file->GetSampleFrames() == 0 ? "a wave in the stored form without its wave data"
                                            : "a wave in the stored form this program cannot use";
    switch (VSF::CONVERT_AUDIOFILE::Refusal(*file)) {
    case VSF::CONVERT_AUDIOFILE::REFUSAL_CHANNELS:
        return std::to_string(file->GetChannels()) + " channels: only one or two are read";
    case VSF::CONVERT_AUDIOFILE::REFUSAL_SAMPLE_SIZE:
        return std::to_string(file->GetSampleSize()) + " bits per sample: only 8, 16, 24 or 32 are read";
    case VSF::CONVERT_AUDIOFILE::REFUSAL_SAMPLE_RATE:
        return "sampled at " + formatted(file->GetSampleRate()) + " Hz: only 44100 Hz is read";
    default:
        return "no sample frames";
    }
}

void refuse(const IO::FileSystem::Path &path, const char *reason)
{
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
        .warning("wave refused : %s : %s", path.c_str(), reason);
}

// The audio file opened at its start when it is a wave the instruments can
// play; null and the reason otherwise.
std::shared_ptr<std::istream> openPlayable(const IO::FileSystem::Path &path, std::string &why)
{
    const std::shared_ptr<std::istream> in = IO::StreamFactory::inputStream(path);
    if (!in) {
        const std::string refusal = IO::StreamFactory::contentRefusal(path);
        why = refusal.empty() ? "cannot be read" : refusal;
        return nullptr;
    }
    Waves::DataSource::Summary summary;
    if (!Waves::DataSource::summary(*in, summary)) {
        why = unusable(*in);
        return nullptr;
    }
    in->clear();
    in->seekg(0);
    if (!*in) {
        why = "cannot be read";
        return nullptr;
    }
    return in;
}

// The wave already stored with the stream's bytes, by the name the store
// gives content (its digest, read through the share); null when the store
// holds none, or the share was stopped. The stream is left at its start.
std::shared_ptr<Database::IBlob> storedWithBytes(Database::IStorage &waves, std::istream &in, CopyShare &share)
{
    ReadAsItGoes reading(*in.rdbuf(), share);
    std::istream through(&reading);
    const std::string name = Config::LocalStorage::Waves::fileName(Database::Tag(), std::string(), through);
    in.clear();
    in.seekg(0);
    return name.empty() || share.stopped() ? nullptr : waves.query(name);
}

// The stream's bytes stored as a new wave under `tag`, in one commit batch
// on the wave pack: the copy stops at a cancel, and a cancel asked until the
// batch's index names the wave undoes the batch as a failed write does.
// Null when nothing was stored.
std::shared_ptr<Database::IBlob> storeWave(Database::IStorage &waves, std::istream &in, const Database::Tag &tag,
                                           CopyShare &share, const IProgressSender &progress)
{
    const auto *source = dynamic_cast<const Waves::DataSource *>(&waves);
    Database::CommitBatch batch(source ? source->wavePack() : nullptr);
    const PackFile::LastLook look(progress);
    const Database::Manipulator::WriterFunction write = [&in, &share](std::ostream &out) -> std::ostream & {
        CopyAsItGoes copy(*out.rdbuf(), share);
        std::ostream through(&copy);
        through << in.rdbuf();
        // A copy that stopped short (a cancel, a read that failed) stores
        // nothing.
        const bool whole = !share.stopped() && in.rdbuf()->sgetc() == std::char_traits<char>::eof();
        if (!through.flush() || !whole)
            out.setstate(std::ios::badbit);
        return out;
    };
    const std::shared_ptr<Database::IBlob> blob = Database::Manipulator::import(waves, write, tag, std::string());
    if (!blob || !batch.commit([&look] { return look(); })) {
        batch.abort();
        return nullptr;
    }
    look.mark();
    return blob;
}

ImportedWave import(Database::IStorage &waves, const IO::FileSystem::Path &path, IProgressSender &progress)
{
    ImportedWave imported;
    const std::shared_ptr<std::istream> in = openPlayable(path, imported.reason);
    if (!in) {
        refuse(path, imported.reason.c_str());
        return imported;
    }
    // Two passes over the file's bytes, told as one share: its digest, then
    // its stored copy.
    in->seekg(0, std::ios::end);
    const std::uint64_t size = std::uint64_t(std::max<std::streamoff>(in->tellg(), 0));
    in->clear();
    in->seekg(0);
    CopyShare share(progress, QString::fromLocal8Bit(path.c_str()).section(QLatin1Char('/'), -1), 2 * size);
    // Bytes the store holds already would be the same wave under the new
    // title: the wave that holds them keeps its name, and nothing changes.
    const std::shared_ptr<Database::IBlob> stored = storedWithBytes(waves, *in, share);
    if (share.stopped()) {
        imported.cancelled = true;
        return imported;
    }
    if (stored) {
        Database::Tag tag;
        stored->tag(&tag);
        imported.key = stored->key();
        imported.title = tag.title;
        imported.same = true;
        return imported;
    }
    // A title that would read as a row, an LSB or a key is numbered.
    const Database::Tag tag(Namer::Uniq<void>()(path.title()), "s", std::string(), std::string());
    if (!Database::KeyRules::isNameable(tag.title)) {
        imported.reason = "its title can name no file";
        refuse(path, imported.reason.c_str());
        return imported;
    }
    const std::shared_ptr<Database::IBlob> blob = storeWave(waves, *in, tag, share, progress);
    if (!blob) {
        imported.cancelled = share.stopped() || progress.isCancel();
        imported.reason = imported.cancelled ? "cancelled" : "cannot be stored";
        if (!imported.cancelled)
            refuse(path, imported.reason.c_str());
        return imported;
    }
    imported.key = blob->key();
    imported.title = tag.title;
    return imported;
}

std::string DataModelWave::refusal(const QString &path)
{
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    std::string why;
    if (!openPlayable(where, why))
        return why;
    if (!Database::KeyRules::isNameable(where.title()))
        return "its title can name no file";
    return std::string();
}

DataModelWave::DataModelWave(Database::IStorage &waves, Database::IStorage &targets, InstallTarget &target)
    : m_waves(waves), m_targets(targets), m_installTarget(target)
{
}

DataModelWave::~DataModelWave() = default;

QString DataModelWave::target() const
{
    return m_target ? toQString(m_target->key()) : QString();
}

const DataModelWave::Item &DataModelWave::query(std::uint64_t row) const
{
    static const Item empty;
    return row < m_items.size() ? m_items[row] : empty;
}

void DataModelWave::emitItemChanged(unsigned long row)
{
    if (row < m_items.size())
        emit itemChanged(row);
}

void DataModelWave::open(const QString &key, IProgressSender &progress)
{
    m_items.clear();
    m_target = std::make_unique<Target::Proxy>(m_targets, key.toUtf8().toStdString());
    // An instrument of a known model gets its record here, so that its user
    // waves can be kept before the install target is opened.
    if (m_target->isHealthy() && !Target::activate(m_targets, m_target->key()))
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
            .warning("the install target %s cannot be activated", m_target->key().c_str());
    build(m_waves, *m_target, m_items, progress);
    emit reset(*this);
}

void DataModelWave::reopen(IProgressSender &progress)
{
    m_items.clear();
    if (m_target)
        build(m_waves, *m_target, m_items, progress);
    emit reset(*this);
}

void DataModelWave::close()
{
    m_target.reset();
    emit reset(*this);
}

DataModelWave::UnsavedMark::~UnsavedMark()
{
    // The import has ended: its wave is on the list, or gone again.
    if (!m_path.empty() && IO::FileSystem::isFile(m_path))
        IO::FileSystem::remove(m_path);
}

DataModelWave::UnsavedMark DataModelWave::markUnsaved() const
{
    UnsavedMark mark;
    const std::shared_ptr<Database::IBlob> list = m_targets.table(m_target->key(), Target::userWavesTableName());
    const auto *listFile = dynamic_cast<const Database::LocalFile *>(list.get());
    const std::shared_ptr<Database::IBlob> table = m_waves.table(std::string(), Database::Detail::kUnsavedMark);
    const auto *markFile = dynamic_cast<const Database::LocalFile *>(table.get());
    if (!listFile || !markFile)
        return mark;
    mark.m_path = markFile->path();
    mark.m_change = std::make_unique<Database::Detail::UnsavedChange>(
        mark.m_path, IO::FileSystem::toAbsolute(IO::FileSystem::Path(listFile->path())));
    return mark;
}

DataModelWave::Command::ImportWave::ResultType DataModelWave::importWave(const QString &path,
                                                                         IProgressSender &progress)
{
    Command::ImportWave::ResultType result;
    const std::shared_ptr<Database::PropertyTreeList> list = m_target ? m_target->selectedWaves() : nullptr;
    if (!list) {
        result.reason = m_target ? QStringLiteral("the instrument keeps no user waves")
                                 : QStringLiteral("no instrument's waves are open");
        return result;
    }
    // The store as it stands: an import that fails (a disk that fills up)
    // leaves it so, its wave pack and list of packs included when this
    // import would have made them.
    const auto *source = dynamic_cast<const Waves::DataSource *>(&m_waves);
    const std::unique_ptr<Database::IRestorePoint> before = source ? source->restorePoint() : nullptr;
    const auto goBack = [&] {
        if (before && !before->restore())
            QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default").critical("the user waves could not be put back");
    };
    const IO::FileSystem::Path file = IO::FileSystem::toPath(path);
    // Until the list names it, a new wave is the import's alone: the store
    // marks it so before its row is written, and a process ended before the
    // list was leaves it to the store's next opening.
    const UnsavedMark unsaved = markUnsaved();
    const ImportedWave imported = import(m_waves, file, progress);
    if (imported.key.empty()) {
        goBack();
        result.cancelled = imported.cancelled;
        result.reason = toQString(imported.reason);
        return result;
    }
    result.name = toQString(imported.title);
    if (imported.title != file.title())
        result.renamed = toQString(file.title());
    result.same = imported.same;
    // A wave the target lists already stays as it is: the import changes
    // nothing and says which it is.
    if (imported.same && list->query(imported.key)) {
        result.reason = QStringLiteral("the same wave is already stored as \"%1\"").arg(result.name);
        return result;
    }
    if (!imported.same)
        m_waves.commit();
    list->assign(imported.key);
    list->commit();
    if (list->failed() || !list->query(imported.key)) {
        // A wave on no list is no user wave: the store goes back as it was.
        if (!imported.same && before) {
            goBack();
        } else if (!imported.same) {
            m_waves.erase(imported.key);
            m_waves.commit();
        }
        result.reason = QStringLiteral("the instrument's list of user waves could not be written");
        return result;
    }
    m_installTarget.select(imported.key);
    m_items.clear();
    build(m_waves, *m_target, m_items, progress);
    emit reset(*this);
    result.stored = true;
    return result;
}

void DataModelWave::removeWave(const Selection<DataModelWave> &selection, IProgressSender &progress)
{
    if (!m_target || selection.rows.empty())
        return;
    const std::shared_ptr<Database::PropertyTreeList> list = m_target->selectedWaves();
    if (!list)
        return;
    progress.reset(0, static_cast<int>(selection.rows.size()));
    for (const std::uint64_t row : selection.rows) {
        if (row < m_items.size()) {
            const std::string key = m_items[row].key;
            list->erase(key);
            m_installTarget.unselect(key);
        }
        progress.increment();
    }
    progress.finish();
    list->commit();
    m_items.clear();
    build(m_waves, *m_target, m_items, progress);
    emit reset(*this);
}

bool DataModelWave::renameWave(std::uint64_t row, const QString &name)
{
    if (row >= m_items.size() || name.isEmpty())
        return true;
    const std::shared_ptr<Database::IBlob> blob = m_waves.query(m_items[row].key);
    if (!blob)
        return true;
    Database::Tag tag;
    blob->tag(&tag);
    if (tag.title.empty())
        return true;
    if (!Database::KeyRules::isNameable(name.toUtf8().toStdString())) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("no name: %s", qUtf8Printable(name));
        return false;
    }
    // A name that would read as a row, an LSB or a key is numbered, as an
    // import numbers it.
    tag.title = Namer::Uniq<void>()(name.toUtf8().toStdString());
    blob->setTag(tag);
    m_waves.commit();
    // The row shows what the store holds: the old name when it could not
    // write the new one.
    Database::Tag stored;
    blob->tag(&stored);
    m_items[row].name = toQString(stored.title);
    emit itemChanged(static_cast<unsigned long>(row));
    const bool written = stored.title == Config::LocalStorage::TagSerializer::stored(tag).title;
    if (!written)
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).critical("not written: %s", m_items[row].key.c_str());
    return written;
}

CommandFacade<DataModelWave::Command::Open>::Body DataModelWave::bodyOf(Command::Open) const
{
    auto *self = const_cast<DataModelWave *>(this);
    return makeBody<Command::Open>(
        [self](CommandContext<Command::Open> &context) { self->open(context.argument, context.progress()); });
}

CommandFacade<DataModelWave::Command::ReOpen>::Body DataModelWave::bodyOf(Command::ReOpen) const
{
    auto *self = const_cast<DataModelWave *>(this);
    return makeBody<Command::ReOpen>([self](CommandContext<Command::ReOpen> &context) { self->reopen(context.progress()); });
}

CommandFacade<DataModelWave::Command::Close>::Body DataModelWave::bodyOf(Command::Close) const
{
    auto *self = const_cast<DataModelWave *>(this);
    return makeBody<Command::Close>([self](CommandContext<Command::Close> &) { self->close(); });
}

CommandFacade<DataModelWave::Command::ImportWave>::Body DataModelWave::bodyOf(Command::ImportWave) const
{
    auto *self = const_cast<DataModelWave *>(this);
    return makeBody<Command::ImportWave>([self](CommandContext<Command::ImportWave> &context) {
        return self->importWave(context.argument, context.progress());
    });
}

CommandFacade<DataModelWave::Command::RemoveWave>::Body DataModelWave::bodyOf(Command::RemoveWave) const
{
    auto *self = const_cast<DataModelWave *>(this);
    return makeBody<Command::RemoveWave>([self](CommandContext<Command::RemoveWave> &context) {
        self->removeWave(context.argument, context.progress());
    });
}

CommandFacade<DataModelWave::Command::RenameWave>::Body DataModelWave::bodyOf(Command::RenameWave) const
{
    auto *self = const_cast<DataModelWave *>(this);
    return makeBody<Command::RenameWave>([self](CommandContext<Command::RenameWave> &context) {
        return self->renameWave(context.argument.row, context.argument.name);
    });
}

} // namespace Application
