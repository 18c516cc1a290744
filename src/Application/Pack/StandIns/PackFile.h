#pragma once
// Stand-ins for the parts of the pack-file import and export of the pack
// compiler that the pack model calls and the facade's own stand-in lacks
// (see README.md here). The suffix test is the real one; everything else
// refuses: no source is built, nothing is appended and nothing is saved.

#include "Application/Core/Progress.h"
#include "Application/StandIns/PackFile.h"
#include "Database/DataSource.h"
#include "Include/Database/Interfaces.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Application {
namespace PackStandIn {

namespace PackFile {

// Files imported as pack files: "ppf", "uvi", "sf2", "uvd", "uvn", "rcy",
// "rex", "rx2" and "qvx", whatever the letter case.
bool isPackFile(const QString &path);

// The packs data source and the user-wave store, read together by export.
using DataSource = std::pair<const Application::DataSource *, const Database::IStorage *>;

class Importer {
public:
    using SourceDetail = std::tuple<std::int32_t>;
    using Source = std::tuple<std::shared_ptr<std::istream>, SourceDetail, QStringList>;

    Importer(Application::DataSource &packs, Database::IStorage &waves) : m_packs(packs), m_waves(waves) {}

    static Source buildSource(const QString &path, std::uint8_t lsb, IProgressSender &progress);
    int append(const std::string &pack, const std::shared_ptr<std::istream> &in, std::uint8_t lsb,
               IProgressSender &progress);
    QStringList &errors(QStringList &out) const
    {
        out += m_errors;
        return out;
    }

    // One critical message "could not imported :" and the text.
    static void toLog(const QString &text);

private:
    Application::DataSource &m_packs;
    Database::IStorage &m_waves;
    QStringList m_errors;
};

bool save(const DataSource &source, const std::string &pack, const std::vector<std::string> &items,
          const std::string &path, IProgressSender &progress);

} // namespace PackFile
} // namespace PackStandIn
} // namespace Application
