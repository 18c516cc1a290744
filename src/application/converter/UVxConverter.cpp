#include "UVxConverter.h"

#include "REXImporter.h"
#include "SoundFontImporter.h"
#include "application/facade/Facade.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/Leftovers.h"
#include "foundation/io/WriteFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtDebug>

#include <cerrno>
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace Application {
namespace UVxConverter {

namespace {

constexpr int kDefaultTimeout = 10 * 60 * 1000;
// How long a terminated converter has to end before it is killed.
constexpr int kTerminateGrace = 5000;
constexpr int kNotRun = -1;

// Import results.
constexpr int kImportOk = 0;
constexpr int kImportNoUserWave = 5;
constexpr int kImportMissingDataFile = 6;
constexpr int kImportError = 10;

// The converter ends with the program that started it, however that ends
// (a kill included): the kernel kills it when the thread that started it is
// gone, so that no converter writes on in a temporary folder that the next
// start takes for a leftover. One whose starter went before the tie was made
// ends at once.
class TiedProcess : public QProcess {
public:
    TiedProcess() : m_starter(::getpid()) {}

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != m_starter)
            ::_exit(127);
    }

private:
    const pid_t m_starter;
};

// The word with which the program's marker of the preset voices is called.
const char *const kModelWord = "Corvik5";

// The last warning line of the converter program's last run on this thread.
QString &lastWarning()
{
    thread_local QString text;
    return text;
}

// Why the last conversion on this thread was refused.
QString &lastRefusal()
{
    thread_local QString text;
    return text;
}

// A warning line of the converter program as a reason: its first letter
// lowered where the second is one too ("Foreign voice files ..." becomes
// "foreign voice files ...", "REX files ..." stays).
QString asReason(const QString &line)
{
    QString text = line.trimmed();
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower())
        text[0] = text[0].toLower();
    return text;
}

// The result of a conversion run by the converter program, its last
// warning kept as the refusal when it failed.
int refusedWith(int result, const QString &warning)
{
    lastRefusal() = result == kImportError ? asReason(warning) : QString();
    return result;
}

QString &programOverride()
{
    static QString path;
    return path;
}

int &timeoutSetting()
{
    static int milliseconds = kDefaultTimeout;
    return milliseconds;
}

int &graceSetting()
{
    static int milliseconds = kTerminateGrace;
    return milliseconds;
}

QString threeDigits(std::uint8_t value)
{
    return QString::number(value).rightJustified(3, QLatin1Char('0'));
}

// The quoted path of the preset-voice script, quotes included, made once.
const QString &scriptArgument()
{
    static const QString text =
        QStringLiteral("\"%1/QNA.sh\"").arg(QFileInfo(program()).absolutePath());
    return text;
}

// The signed result the converter printed last, if it did ("result=<n>"),
// and the error number of a write the disk refused it (" error=<errno>"
// behind; 0 without).
bool printedResult(const QByteArray &output, int &result, int &error)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> words = lines.last().simplified().split(' ');
    if (words.size() > 2 || !words[0].startsWith("result="))
        return false;
    bool ok = false;
    const qlonglong value = words[0].mid(7).toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX)
        return false;
    int number = 0;
    if (words.size() == 2) {
        if (!words[1].startsWith("error="))
            return false;
        number = words[1].mid(6).toInt(&ok);
        if (!ok || number <= 0)
            return false;
    }
    result = int(value);
    error = number;
    return true;
}

// A temporary file of the driver's own that the disk refused (no room to
// make it or to write it): the refusal is the calling operation's, as its
// own writes' are, so that an import fails with the disk's reason instead
// of keeping the item the run was for as if its bytes were at fault.
void noteRefused(const QFileDevice &file, int error)
{
    if (error == 0 && file.error() == QFileDevice::ResourceError)
        error = ENOSPC;
    // A file that could not be made has no name yet: its template says
    // where it was to be.
    const auto *temporary = qobject_cast<const QTemporaryFile *>(&file);
    const QString name = file.fileName().isEmpty() && temporary ? temporary->fileTemplate() : file.fileName();
    IO::WriteFailure::note(error, QFile::encodeName(name).toStdString());
}

// A temporary file "ombrel-<pid>-<kind>-XXXXXX.txt".
QTemporaryFile *newTemporary(QObject *parent, const QString &kind)
{
    auto *file = new QTemporaryFile(Leftovers::temporaryTemplate(kind, QStringLiteral(".txt")), parent);
    errno = 0;
    if (!file->open()) {
        noteRefused(*file, errno);
        delete file;
        return nullptr;
    }
    return file;
}

// Writes the whole text into the temporary file; false (the disk's refusal
// noted) when it could not.
bool writeTemporary(QTemporaryFile &file, const QByteArray &text)
{
    errno = 0;
    if (file.write(text) == text.size() && file.flush())
        return true;
    noteRefused(file, errno);
    return false;
}

} // namespace

QString program()
{
    if (!programOverride().isEmpty())
        return programOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Vorcast");
}

QString setProgram(const QString &path)
{
    const QString before = programOverride();
    programOverride() = path;
    return before;
}

int setTimeout(int milliseconds)
{
    const int before = timeoutSetting();
    timeoutSetting() = milliseconds > 0 ? milliseconds : kDefaultTimeout;
    return before;
}

int setTerminateGrace(int milliseconds)
{
    const int before = graceSetting();
    graceSetting() = milliseconds > 0 ? milliseconds : kTerminateGrace;
    return before;
}

QString refusal()
{
    return lastRefusal();
}

bool isAvailable()
{
    const QFileInfo info(program());
    return info.isFile() && info.isExecutable();
}

// The file a run of the converter writes (aside, beside it): a
// conversion's output, the file a modification rewrites; empty for a run
// that only reads.
QString writtenBy(const QStringList &arguments)
{
    // "<run> <input> <output> ...".
    static const QStringList converting{QStringLiteral("/iwpe"), QStringLiteral("/n"), QStringLiteral("/p"),
                                        QStringLiteral("/cpe"), QStringLiteral("/qvx")};
    if (arguments.size() >= 3 && converting.contains(arguments[0]))
        return arguments[2];
    if (arguments.size() >= 2 && arguments[0].startsWith(QLatin1String("/modify")))
        return arguments.last();
    return QString();
}

int callVorcast(const QStringList &arguments, const IProgressSender *progress)
{
    lastWarning().clear();
    const QString path = program();
    if (!QFileInfo(path).isFile())
        return kNotRun;
    // A cancel that came before the run starts none.
    if (progress && progress->isCancel())
        return kNotRun;

    TiedProcess process;
    QEventLoop loop;
    QTimer deadline;
    QTimer killer;
    bool ended = false;
    bool timedOut = false;
    auto end = [&] {
        ended = true;
        loop.quit();
    };
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, end);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end();
    });
    deadline.setSingleShot(true);
    killer.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        qWarning("Vorcast did not end in time; it is stopped");
        process.terminate();
        killer.start(graceSetting());
    });
    QObject::connect(&killer, &QTimer::timeout, &loop, [&] { process.kill(); });
    QTimer watch;
    bool cancelled = false;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (cancelled || !progress->isCancel())
            return;
        cancelled = true;
        process.kill();
    });

    process.setProgram(path);
    process.setArguments(arguments);
    process.start(QIODevice::ReadWrite);
    if (!ended) {
        process.closeWriteChannel();
        deadline.start(timeoutSetting());
        if (progress)
            watch.start(100);
        loop.exec();
    }
    deadline.stop();
    killer.stop();
    watch.stop();

    if (process.error() == QProcess::FailedToStart) {
        qWarning("Vorcast could not be started: %s", qUtf8Printable(process.errorString()));
        return kNotRun;
    }
    for (const QByteArray &line : process.readAllStandardError().split('\n'))
        if (!line.trimmed().isEmpty()) {
            qWarning("Vorcast: %s", line.constData());
            lastWarning() = QString::fromLocal8Bit(line);
        }
    // A cancel that came while it ran fails the run, even when the program
    // ended before the watch saw the cancel.
    if (timedOut || cancelled || (progress && progress->isCancel()) || process.exitStatus() != QProcess::NormalExit)
        return kNotRun;
    int result = 0;
    int error = 0;
    if (printedResult(process.readAllStandardOutput(), result, error)) {
        // The disk's refusal is the calling operation's, as its own
        // writes' are, on the disk of what the run writes.
        IO::WriteFailure::note(error, QFile::encodeName(writtenBy(arguments)).toStdString());
        return result;
    }
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(process.exitCode() & 0xFF));
}

int toImportResult(int converterResult)
{
    switch (converterResult) {
    case -4:
        return kImportNoUserWave;
    case -3:
        return kImportMissingDataFile;
    case 0:
    case 1:
        return kImportOk;
    default:
        return kImportError;
    }
}

int uvi2ppf(const QString &input, std::uint8_t lsb, const QString &output)
{
    lastRefusal().clear();
    return refusedWith(toImportResult(callVorcast({QStringLiteral("/iwpe"), input, output, threeDigits(lsb),
                                                   scriptArgument(), QLatin1String(kModelWord)})),
                       lastWarning());
}

int uvx2ppf(const QString &input, const QString &output)
{
    lastRefusal().clear();
    return refusedWith(toImportResult(callVorcast(
                           {QStringLiteral("/cpe"), input, output, scriptArgument(), QLatin1String(kModelWord)})),
                       lastWarning());
}

int normalizePPF(const QString &input, std::uint8_t lsb, const QString &output)
{
    return toImportResult(callVorcast({QStringLiteral("/n"), input, output, threeDigits(lsb)}));
}

int qvx2ppf(const QString &input, std::uint8_t lsb, const QString &output, QStringList &log)
{
    lastRefusal().clear();
    QObject owner;
    QTemporaryFile *file = newTemporary(&owner, QStringLiteral("vorcast-log"));
    if (!file)
        return kImportError;
    file->close();
    const int result = callVorcast(
        {QStringLiteral("/qvx"), input, output, threeDigits(lsb), QStringLiteral("/log"), file->fileName()});
    // The converter replaced the file by its log; read what is there now.
    QFile written(file->fileName());
    QStringList lines;
    if (written.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(written.readAll());
        lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    log = lines;
    return refusedWith(toImportResult(result), lastWarning());
}

// The importer's log: "log_<file name>.txt" in the settings folder.
static QString importerLogPath(const QString &input)
{
    QString folder;
    if (Facade::exists())
        folder = Facade::instance().environment.settingLocation;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return QStringLiteral("%1/log_%2.txt").arg(folder, QFileInfo(input).fileName());
}

int sf2ToFolder(const QString &input, std::uint8_t lsb, const QString &folder, IProgressSender &progress,
                SoundFontImporter::Summary *summary, Importers::sf2_Files *files, bool libraryLayout)
{
    const QString log = importerLogPath(input);
    const int imported = SoundFontImporter::convert(input, folder, log, lsb, progress, summary, files, libraryLayout);
    if (progress.isCancel()) {
        // Nothing failed: the user stopped it.
        QFile::remove(log);
        return kImportError;
    }
    if (imported >= 3)
        return imported;
    QFile::remove(log);
    return kImportOk;
}

// The bank becomes voice and wave files in a folder of its own, which the
// converter then packs. A failed import keeps its log and runs nothing.
int sf2ppf(const QString &input, std::uint8_t lsb, const QString &output, IProgressSender &progress,
           SoundFontImporter::Summary *summary)
{
    QTemporaryDir folder(Leftovers::temporaryTemplate(QStringLiteral("sf2")));
    if (!folder.isValid())
        return kImportError;
    const int imported = sf2ToFolder(input, lsb, folder.path(), progress, summary);
    if (imported != kImportOk)
        return imported;
    // The pack file is a temporary file that the caller reads at once: the
    // converter need not sync it to the disk.
    return toImportResult(callVorcast({QStringLiteral("/p"), folder.path(), output, QStringLiteral("/nosync")}, &progress));
}

// The loop becomes voices, waves, styles and multi pads in a folder of its
// own; the converter packs them in the order the importer lists, written to
// a file beside them. A failed import, or an order list that cannot be
// written, keeps the log and runs nothing.
int rex2ppf(const QString &input, std::uint8_t lsb, const QString &output, IProgressSender &progress)
{
    lastRefusal().clear();
    QTemporaryDir folder(Leftovers::temporaryTemplate(QStringLiteral("rex")));
    if (!folder.isValid())
        return kImportError;
    const QString log = importerLogPath(input);
    QStringList order;
    const int imported = REXImporter::convert(input, folder.path(), log, lsb, order, progress);
    if (progress.isCancel()) {
        QFile::remove(log);
        return kImportError;
    }
    if (imported >= 3) {
        lastRefusal() = REXImporter::refusal();
        return imported;
    }
    QObject owner;
    QTemporaryFile *file = newTemporary(&owner, QStringLiteral("vorcast-order"));
    QByteArray text;
    for (const QString &name : order)
        text += name.toUtf8() + '\n';
    if (!file || !writeTemporary(*file, text)) {
        qWarning("The order list of the REX import could not be written");
        return kImportError;
    }
    file->close();
    QFile::remove(log);
    return toImportResult(callVorcast({QStringLiteral("/p"), folder.path(), output, QStringLiteral("/order"),
                                       file->fileName(), QStringLiteral("/nosync")},
                                      &progress));
}

VoiceInfo getVoiceInfo(const QString &path)
{
    const int type = callVorcast({QStringLiteral("/vt"), path});
    if (type < 0)
        return VoiceInfo();
    const int number = callVorcast({QStringLiteral("/mlp"), path});
    if (number < 0)
        return VoiceInfo();
    return VoiceInfo(std::uint8_t((number >> 16) & 0x7F), std::uint8_t((number >> 8) & 0x7F),
                     std::uint8_t(number & 0x7F), static_cast<Vorcast::VoiceType>(type & ~(1 << 16)),
                     (type >> 16) & 1);
}

bool changeProgramChange(const QString &path, std::uint8_t pc)
{
    return callVorcast({QStringLiteral("/modify-pc"), threeDigits(pc), path}) >= 0;
}

bool changeBankSelectLSB(const QString &path, const QString &extension, std::uint8_t lsb)
{
    return callVorcast({QStringLiteral("/modify"), QStringLiteral("CVLSB"), threeDigits(lsb), QStringLiteral("/e"),
                        extension, path}) >= 0;
}

bool createBankSelectLSBChanged(const QString &source, const QString &destination, std::uint8_t lsb)
{
    return callVorcast({QStringLiteral("/modify"), QStringLiteral("CVLSB"), threeDigits(lsb), source,
                        destination}) == 0;
}

EditedKind editedKindOf(const QString &extension)
{
    const QString lower = extension.toLower();
    if (lower.isEmpty())
        return EditedKind::Opaque;
    // Voice files are also saved under the names their kind gives them.
    if (lower == QLatin1String("vce") || lower == QLatin1String("drm"))
        return EditedKind::Voice;
    Database::Tag tag;
    tag.type = lower.toStdString();
    switch (ContentTraits::lookup(tag)) {
    case ContentId::VOICE:
    case ContentId::DRUM:
    case ContentId::PRESETVOICE:
    case ContentId::PRESETDRUM:
        return EditedKind::Voice;
    case ContentId::SONG:
    case ContentId::STYLE:
    case ContentId::PAD:
        return EditedKind::Midi;
    case ContentId::AUDIOSONG:
    case ContentId::TEXT:
    case ContentId::WAVE:
    case ContentId::SLAVE:
        return EditedKind::Plain;
    default:
        return EditedKind::Opaque;
    }
}

bool changeProgramChangeMapping(const QString &path, const QString &extension, std::uint8_t lsb,
                                const MsbPcnPairVec &mapping)
{
    if (mapping.empty())
        return true;
    QObject owner;
    QTemporaryFile *file = newTemporary(&owner, QStringLiteral("vorcast-mapping"));
    if (!file)
        return false;
    QByteArray text;
    for (const auto &entry : mapping)
        text += QStringLiteral("%1,%2->%3,%4\n")
                    .arg(entry.first.first)
                    .arg(entry.first.second)
                    .arg(entry.second.first)
                    .arg(entry.second.second)
                    .toUtf8();
    if (!writeTemporary(*file, text))
        return false;
    file->close();
    return callVorcast({QStringLiteral("/modify"), QStringLiteral("Mapping"), QStringLiteral("/lsb"), threeDigits(lsb),
                        QStringLiteral("/msbPcnTable"), file->fileName(), QStringLiteral("/e"), extension, path}) >= 0;
}

} // namespace UVxConverter
} // namespace Application
