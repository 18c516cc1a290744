#include "IndexRecovery.h"

#include "foundation/io/FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogger>
#include <QRegularExpression>

#include <fstream>

namespace Database {
namespace Detail {

using Application::IO::FileSystem;

namespace {

// A spare file read as lines: an index is a small text file, so anything
// larger than this, or holding a NUL byte, is not one.
constexpr qint64 kLargestIndex = 64ll * 1024 * 1024;

bool readLines(const QString &path, std::vector<std::string> *lines)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find('\0') != std::string::npos)
            return false;
        if (!line.empty())
            lines->push_back(line);
    }
    return in.eof();
}

} // namespace

bool recoverIndex(const std::string &folder, const std::string &fileName, const IndexCheck &check)
{
    const QString folderText = FileSystem::Path(folder).toQString();
    const QDir dir(folderText);
    if (folder.empty() || !dir.exists())
        return false;
    const QString target = dir.filePath(FileSystem::Path(fileName).toQString());
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;

    static const QRegularExpression spareName(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    QFileInfo best;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (!spareName.match(entry.fileName()).hasMatch() || entry.size() > kLargestIndex)
            continue;
        std::vector<std::string> lines;
        if (!readLines(entry.absoluteFilePath(), &lines) || !check(lines))
            continue;
        if (best.filePath().isEmpty() || entry.lastModified() > best.lastModified())
            best = entry;
    }
    if (best.filePath().isEmpty())
        return false;
    if (!FileSystem::move(FileSystem::toPath(best.absoluteFilePath()), FileSystem::toPath(target)))
        return false;
    QMessageLogger("Database/IndexRecovery", __LINE__, Q_FUNC_INFO)
        .warning("index recovered from %s", qPrintable(best.absoluteFilePath()));
    return true;
}

} // namespace Detail
} // namespace Database
