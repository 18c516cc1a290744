#include "FileVerdict.h"

#include "application/pack-file/ImportCheck.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/StreamFactory.h"

#include <QCoreApplication>
#include <QFile>

#include <string>

namespace FileVerdict {

namespace {

namespace Check = Application::ImportCheck;
namespace IO = Application::IO;

QString text(const std::string &reason)
{
    return QString::fromStdString(reason);
}

// Why the path is no file an import can read.
QString notAFile(const QString &path)
{
    return text(Check::notAFile(QFile::encodeName(path).toStdString()));
}

// The checks every content read passes, and for a voice file the voice
// library's own first complaint when it does not read as a voice.
QString readRefusal(const QString &path)
{
    return text(Check::readRefusal(path).reason);
}

} // namespace

QString packRefusal(const QString &path)
{
    // Bytes of a kind the pack import does not read (a WAV file, a MIDI
    // file) are refused naming what they are; bytes of no known kind go to
    // the converters, which judge them.
    QString refusal = notAFile(path);
    if (refusal.isEmpty())
        refusal = text(Check::wrongContent(path, {"ppf", "sf2"}, "a pack file or a SoundFont 2 bank", false));
    if (refusal.isEmpty())
        refusal = readRefusal(path);
    return refusal;
}

QString contentRefusal(const QString &path)
{
    // A name that claims a kind with a signature its bytes do not show is
    // refused naming what they are.
    QString refusal = notAFile(path);
    if (refusal.isEmpty())
        refusal = text(Check::unmetClaim(path));
    if (refusal.isEmpty())
        refusal = readRefusal(path);
    return refusal;
}

QString waveRefusal(const QString &path)
{
    QString refusal = notAFile(path);
    if (refusal.isEmpty())
        refusal = text(Check::wrongContent(path, {"wav", "aif"}, "a WAV file", true));
    return refusal;
}

bool isSoundFont(const QString &path)
{
    return IO::StreamFactory::signatureKind(IO::FileSystem::toPath(path)) == "sf2";
}

QString withAllFiles(const QString &filters)
{
    const QString all = QCoreApplication::translate("FileVerdict", "All files") + QStringLiteral(" (*)");
    return filters.isEmpty() ? all : filters + QStringLiteral(";;") + all;
}

} // namespace FileVerdict
