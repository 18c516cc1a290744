#include "Application/StandIns/PackFile.h"

#include "Application/Core/ContentTraits.h"

#include <QCoreApplication>
#include <QMessageLogger>

namespace Application {
namespace PackFile {

Importer::Source Importer::buildSource(const QString &, std::uint8_t, IProgressSender &)
{
    return Source(nullptr, SourceDetail(PackImportResult_Error),
                  QStringList{QStringLiteral("pack files cannot be imported yet")});
}

int Importer::load(std::istream &, std::uint8_t, IProgressSender &)
{
    m_pack.reset();
    m_errors.clear();
    return 2;
}

void Importer::toLog(const QString &text)
{
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
        .critical("%s %s", qUtf8Printable(QCoreApplication::translate("QObject", "could not imported :")),
                  qUtf8Printable(text));
}

bool save(const DataSource &, const std::string &, const std::vector<std::string> &, const std::string &,
          IProgressSender &)
{
    return false;
}

} // namespace PackFile

namespace Pack {
namespace Bank {

namespace {
LsbEditor installedEditor = nullptr;
} // namespace

LsbEditor setLsbEditor(LsbEditor editor)
{
    const LsbEditor previous = installedEditor;
    installedEditor = editor;
    return previous;
}

bool editLsb(Database::IBlob &item, std::uint8_t lsb)
{
    if (installedEditor && installedEditor(item, lsb))
        return true;
    Database::Tag tag;
    item.tag(&tag);
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "default")
        .critical("failed editLsb : %s %s", ContentTraits::toFilename(tag).c_str(), item.key().c_str());
    return false;
}

} // namespace Bank
} // namespace Pack
} // namespace Application
