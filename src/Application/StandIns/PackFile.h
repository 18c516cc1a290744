#pragma once
// Stand-ins for the pack-file import and export and for rewriting a voice
// item's bank-select LSB (see README.md here). They refuse: nothing is
// imported or written, and an LSB edit fails with its log line.

#include "Application/Core/Progress.h"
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

enum PackImportResult : std::int32_t {
    PackImportResult_OK = 0,
    PackImportResult_Success = 1,
    PackImportResult_NoUserWave = 5,
    PackImportResult_MissingDataFile = 6,
    PackImportResult_PackLimit = 7,
    PackImportResult_NameExists = 8,
    PackImportResult_TooManySlices = 9,
    PackImportResult_Error = 10,
};

namespace PackFile {

// The packs data source and the user-wave store, read together by export.
using DataSource = std::pair<const Application::DataSource *, const Database::IStorage *>;

class Importer {
public:
    // A source detail: its first field is a PackImportResult.
    using SourceDetail = std::tuple<std::int32_t>;
    using Source = std::tuple<std::shared_ptr<std::istream>, SourceDetail, QStringList>;

    Importer(Application::DataSource &packs, Database::IStorage &waves) : m_packs(packs), m_waves(waves) {}

    static Source buildSource(const QString &path, std::uint8_t lsb, IProgressSender &progress);
    // A read result: 0 on success; the new pack is then held.
    int load(std::istream &in, std::uint8_t lsb, IProgressSender &progress);
    std::shared_ptr<Database::IBlob> pack() const { return m_pack; }
    template <typename T>
    T &errors(T &out) const;

    static void toLog(const QString &text);

private:
    Application::DataSource &m_packs;
    Database::IStorage &m_waves;
    std::shared_ptr<Database::IBlob> m_pack;
    QStringList m_errors;
};

template <>
inline QStringList &Importer::errors<QStringList>(QStringList &out) const
{
    out += m_errors;
    return out;
}

bool save(const DataSource &source, const std::string &pack, const std::vector<std::string> &items,
          const std::string &path, IProgressSender &progress);

} // namespace PackFile

namespace Pack {
namespace Bank {

// Rewrites the bank-select LSB of every voice of an item. Until the pack
// compiler arrives every rewrite fails (logged "failed editLsb :"), unless a
// test installs an editor of its own.
bool editLsb(Database::IBlob &item, std::uint8_t lsb);

using LsbEditor = bool (*)(Database::IBlob &item, std::uint8_t lsb);
// Answers the editor installed before; null restores the stand-in.
LsbEditor setLsbEditor(LsbEditor editor);

} // namespace Bank
} // namespace Pack
} // namespace Application
