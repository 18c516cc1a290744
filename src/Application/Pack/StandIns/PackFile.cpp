#include "Application/Pack/StandIns/PackFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtDebug>

namespace Application {
namespace PackStandIn {
namespace PackFile {

bool isPackFile(const QString &path)
{
    static const char *const suffixes[] = {"ppf", "uvi", "sf2", "uvd", "uvn", "rcy", "rex", "rx2", "qvx"};
    const QString suffix = QFileInfo(path).suffix();
    for (const char *known : suffixes)
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Importer::Source Importer::buildSource(const QString &, std::uint8_t, IProgressSender &)
{
    return Source(nullptr, SourceDetail(Application::PackImportResult_Error), QStringList());
}

int Importer::append(const std::string &, const std::shared_ptr<std::istream> &, std::uint8_t, IProgressSender &)
{
    m_errors.clear();
    (void)m_packs;
    (void)m_waves;
    return Application::PackImportResult_Error;
}

void Importer::toLog(const QString &text)
{
    qCritical().noquote() << QCoreApplication::translate("Application::PackFile::Importer", "could not imported :")
                          << text;
}

bool save(const DataSource &, const std::string &, const std::vector<std::string> &, const std::string &,
          IProgressSender &)
{
    return false;
}

} // namespace PackFile
} // namespace PackStandIn
} // namespace Application
