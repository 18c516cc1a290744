#include "application/pack-file/ImportCheck.h"

#include "application/voice/VsfFacade.h"
#include "application/voice/VsfLogger.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/StreamFactory.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <sys/stat.h>

#include <exception>
#include <fstream>
#include <memory>

namespace Application {
namespace ImportCheck {

std::string notAFile(const std::string &localPath)
{
    struct stat status {};
    if (localPath.empty() || ::stat(localPath.c_str(), &status) != 0)
        return "no such file";
    if (S_ISDIR(status.st_mode))
        return "a folder, not a file";
    if (S_ISFIFO(status.st_mode))
        return "a pipe, not a file";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device, not a file";
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    return IO::StreamFactory::openRefusal(localPath);
}

std::string wrongContent(const QString &path, std::initializer_list<const char *> takes, const std::string &wanted,
                         bool textIsWrong)
{
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    const std::string description = IO::StreamFactory::contentDescription(where);
    if (description.empty() || (!textIsWrong && description == "a text file"))
        return std::string();
    const std::string kind = IO::StreamFactory::signatureKind(where);
    for (const char *taken : takes)
        if (kind == taken)
            return std::string();
    return description + ", not " + wanted;
}

std::string unmetClaim(const QString &path)
{
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    const std::string named = IO::StreamFactory::namedKind(where);
    if (named.empty() || !IO::StreamFactory::signatureKind(where).empty())
        return std::string();
    const std::string description = IO::StreamFactory::contentDescription(where);
    return (description.empty() ? std::string("not ") : description + ", not ") +
           IO::StreamFactory::kindDescription(named);
}

ReadRefusal readRefusal(const QString &path)
{
    const IO::FileSystem::Path where = IO::FileSystem::toPath(path);
    const std::string refusal = IO::StreamFactory::contentRefusal(where);
    if (!refusal.empty())
        return {refusal, false};
    Database::Tag tag;
    IO::fromFile(tag, where);
    if (!ContentTraits::Unofficial::isVoice(tag.type))
        return {};
    std::ifstream in(where, std::ios_base::in | std::ios_base::binary);
    const VsfFacade::MessageCapture capture;
    std::unique_ptr<VSF::VOICEDATA> voice;
    try {
        voice = VsfFacade::Uneditable::open(in);
    } catch (const std::exception &) {
        voice.reset();
    }
    // A value the library refused (a NaN volume) fails the file as a whole:
    // taking it would store a voice that does not read back as written.
    if (!capture.messages().empty())
        return {capture.messages().front(), true};
    if (!voice)
        return {"not a voice file", false};
    return {};
}

} // namespace ImportCheck
} // namespace Application
