#include "console/Report.h"

#include "console/Commands.h"
#include "console/Formatter.h"

#include "application/namer/Namer.h"
#include "application/pack-file/ImportCheck.h"
#include "application/pack-file/PackFile.h"
#include "application/waves/DataModelWave.h"
#include "wave-tools/AudioFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace CLI {

namespace Report {

void warning(std::ostream &out, const char *command, const std::string &text)
{
    out << "warning:" << command << ' ' << text << std::endl;
}

void loopWarning(std::ostream &out, const char *command, const std::string &path)
{
    // The file's facts alone: its samples are never read here.
    std::ifstream in(path, std::ios_base::in | std::ios_base::binary);
    WaveTools::AudioFile file;
    if (!in || !file.loadFacts(in) || !file.info().droppedLoop)
        return;
    const WaveTools::Loop &loop = *file.info().droppedLoop;
    warning(out, command,
            path + ": its loop (frames " + std::to_string(loop.start) + " to " + std::to_string(loop.end) +
                ") does not lie within the wave's " + std::to_string(file.info().frames) +
                " frames; the loop is left out and the wave plays once");
}

void importWarnings(std::ostream &out, const char *command, const QStringList &leftOut,
                    const std::vector<Application::PackFile::KeptItem> &kept)
{
    for (const QString &left : leftOut)
        warning(out, command, "not imported: " + Formatter::printable(left));
    for (const Application::PackFile::KeptItem &item : kept)
        warning(out, command,
                "kept with " + Formatter::printable(item.flaw) + ": " + Formatter::printable(item.name));
}

std::string importFailure(int code)
{
    switch (code) {
    case 4:
        return "no instrument can use this pack";
    case 5:
        return "the custom voices hold no user waveform";
    case 6:
        return "the data file the custom voice library names was not found";
    case 7:
        return "no more packs can be added";
    case 8:
        return "a pack of the same name already exists";
    case 9:
        return "a REX file has at most 500 slices";
    default:
        return "the file could not be imported";
    }
}

std::string fileRefusal(const QString &path)
{
    const Application::ImportCheck::ReadRefusal refusal = Application::ImportCheck::readRefusal(path);
    if (refusal.reason.empty())
        return std::string();
    return (refusal.byVoiceLibrary ? " " : ": ") + refusal.reason;
}

std::string wrongContent(const std::string &path, std::initializer_list<const char *> takes, const char *wanted,
                         bool textIsWrong)
{
    return Application::ImportCheck::wrongContent(QString::fromUtf8(path.c_str()), takes, wanted, textIsWrong);
}

std::string unmetClaim(const std::string &path)
{
    return Application::ImportCheck::unmetClaim(QString::fromUtf8(path.c_str()));
}

std::string insideLibrary(const QStringList &libraryFolders, const QString &path)
{
    // The folder the file would go into, as the system resolves it (links
    // and "..": followed); one not there yet stands as written.
    const QString folder = QFileInfo(path).absolutePath();
    QString resolved = QFileInfo(folder).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(folder);
    for (const QString &library : libraryFolders) {
        QString own = QFileInfo(library).canonicalFilePath();
        if (own.isEmpty())
            own = QDir::cleanPath(QFileInfo(library).absoluteFilePath());
        if (resolved == own || resolved.startsWith(own + QLatin1Char('/')))
            return path.toStdString() + ": a folder of the library itself; give a path outside it";
    }
    return std::string();
}

void refuseInsideLibrary(const QStringList &libraryFolders, const QString &path)
{
    const std::string inside = insideLibrary(libraryFolders, path);
    if (!inside.empty())
        throw Commands::Failure(inside);
}

std::string notAFile(const std::string &path)
{
    return Application::ImportCheck::notAFile(path);
}

namespace {

// What the system says when a new file is made at the path (made and taken
// away again when it can be), empty when it can.
std::string creationRefusal(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0) {
        ::close(file);
        ::unlink(name.constData());
        return std::string();
    }
    switch (errno) {
    case EACCES:
    case EPERM:
        return "the folder does not let this user make files";
    case EROFS:
        return "the file system is read-only";
    case ENOSPC:
        return "no space left on the device";
    case EDQUOT:
        return "the user's disk quota is used up";
    case ENOENT:
        return "the folder takes no new files (a system folder)";
    case EEXIST:
        return std::string();
    default:
        return std::strerror(errno);
    }
}

} // namespace

std::string unwritable(const QString &path, const QString &reason, const std::string &otherwise)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    std::string why = otherwise;
    if (!reason.isEmpty())
        why = reason.toStdString();
    else if (!folder.isDir())
        why = "no such folder";
    else if (QFile::encodeName(file.fileName()).size() > NAME_MAX)
        why = "the name is too long for the file system";
    else if (!folder.isWritable())
        why = "its folder cannot be written";
    else if (file.isDir())
        why = "a folder of that name is there";
    else if (!file.exists() && !creationRefusal(path).empty())
        why = creationRefusal(path);
    return Formatter::printable(path) + ": " + why;
}

std::string numbered(const std::string &from, const std::string &to, const std::string &taken)
{
    const std::string why = Application::Namer::isReservedForm(from) ? Application::Namer::reservedWhy() : taken;
    return "\"" + from + "\" is stored as \"" + to + "\"" + (why.empty() ? std::string() : ": " + why);
}

std::string waveRefusal(const std::string &path)
{
    return Application::DataModelWave::refusal(QString::fromUtf8(path.c_str()));
}

} // namespace Report
} // namespace CLI
