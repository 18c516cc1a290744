#include "EditedNames.h"

#include "application/namer/Namer.h"
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "database/KeyRules.h"
#include "foundation/core/ContentTraits.h"

#include <string>
#include <vector>

namespace EditedNames {

QString packNameStored(const Application::DataModelRoot &root, std::size_t row, const QString &name)
{
    if (row >= root.size())
        return QString();
    std::vector<std::string> others;
    for (std::size_t each = 0; each < root.size(); ++each)
        if (each != row)
            others.push_back(root.query(each).name.toUtf8().toStdString());
    const Application::Namer::Uniq<void> namer(others.begin(), others.end(),
                                               [](const std::string &title) { return title; });
    const std::string requested = name.toUtf8().toStdString();
    if (!Database::KeyRules::isNameable(requested))
        return QString();
    return QString::fromStdString(namer(requested));
}

QString contentNameStored(const Application::DataModelPack &pack, std::size_t row, const QString &name)
{
    if (row >= pack.size())
        return QString();
    Application::Namer::Uniq<Instrument::ModelSpec::ContentFileName> names;
    for (std::size_t each = 0; each < pack.size(); ++each)
        if (each != row)
            names.push_back(Application::ContentTraits::toFilename(pack.query(each).tag));
    Database::Tag tag = pack.query(row).tag;
    QString title = name;
    title.replace(QChar(0), QLatin1Char('_'));
    tag.title = title.toLocal8Bit().toStdString();
    Application::normalizeName(names, &tag);
    return QString::fromLocal8Bit(tag.title.c_str(), static_cast<int>(tag.title.size()));
}

} // namespace EditedNames
