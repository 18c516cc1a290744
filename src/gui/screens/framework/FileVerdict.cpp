#include "FileVerdict.h"

#include "application/voice/VsfFacade.h"
#include "application/voice/VsfLogger.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/StreamFactory.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QFile>

#include <sys/stat.h>

#include <exception>
#include <fstream>
#include <memory>
#include <string>

namespace FileVerdict {

namespace {

namespace IO = Application::IO;

QString text(const std::string &reason)
{
    return QString::fromStdString(reason);
}

// Why the path is no file an import can read.
QString notAFile(const QString &path)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || ::stat(name.constData(), &status) != 0)
        return QStringLiteral("no such file");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder, not a file");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a pipe, not a file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("a device, not a file");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a regular file");
    return QString();
}

// The checks every content read passes, and for a voice file the voice
// library's own first complaint when it does not read as a voice.
QString readRefusal(const QString &path)
{
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    const std::string refusal = IO::StreamFactory::contentRefusal(where);
    if (!refusal.empty())
        return text(refusal);
    Database::Tag tag;
    IO::fromFile(tag, where);
    if (!Application::ContentTraits::Unofficial::isVoice(tag.type))
        return QString();
    std::ifstream in(where, std::ios_base::in | std::ios_base::binary);
    const Application::VsfFacade::MessageCapture capture;
    std::unique_ptr<VSF::VOICEDATA> voice;
    try {
        voice = Application::VsfFacade::Uneditable::open(in);
    } catch (const std::exception &) {
        voice.reset();
    }
    if (!capture.messages().empty())
        return text(capture.messages().front());
    return voice ? QString() : QStringLiteral("not a voice file");
}

} // namespace

QString packRefusal(const QString &path)
{
    const QString missing = notAFile(path);
    if (!missing.isEmpty())
        return missing;
    // Bytes of a kind the pack import does not read (a WAV file, a MIDI
    // file) are refused naming what they are; bytes of no known kind go to
    // the converters, which judge them.
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    const std::string description = IO::StreamFactory::contentDescription(where);
    const std::string kind = IO::StreamFactory::signatureKind(where);
    if (!description.empty() && description != "a text file" && kind != "ppf" && kind != "sf2")
        return text(description + ", not a pack file or a SoundFont 2 bank");
    return readRefusal(path);
}

QString contentRefusal(const QString &path)
{
    const QString missing = notAFile(path);
    if (!missing.isEmpty())
        return missing;
    // A name that claims a kind with a signature its bytes do not show.
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    const std::string named = IO::StreamFactory::namedKind(where);
    if (!named.empty() && IO::StreamFactory::signatureKind(where).empty()) {
        const std::string description = IO::StreamFactory::contentDescription(where);
        return text((description.empty() ? std::string("not ") : description + ", not ") +
                    IO::StreamFactory::kindDescription(named));
    }
    return readRefusal(path);
}

QString waveRefusal(const QString &path)
{
    const QString missing = notAFile(path);
    if (!missing.isEmpty())
        return missing;
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    const std::string description = IO::StreamFactory::contentDescription(where);
    const std::string kind = IO::StreamFactory::signatureKind(where);
    if (!description.empty() && kind != "wav" && kind != "aif")
        return text(description + ", not a WAV file");
    return QString();
}

bool isSoundFont(const QString &path)
{
    return IO::StreamFactory::signatureKind(IO::FileSystem::toPath(path)) == "sf2";
}

} // namespace FileVerdict
