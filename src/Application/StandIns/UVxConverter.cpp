#include "Application/StandIns/UVxConverter.h"

namespace Application {
namespace UVxConverter {

bool isAvailable()
{
    return false;
}

bool changeBankSelectLSB(const QString &, const QString &, std::uint8_t)
{
    return false;
}

bool changeProgramChangeMapping(const QString &, const QString &, std::uint8_t, const MsbPcnPairVec &moves)
{
    return moves.empty();
}

int normalizePPF(const QString &, std::uint8_t, const QString &)
{
    return PackImportResult_Error;
}

int uvi2ppf(const QString &, std::uint8_t, const QString &)
{
    return PackImportResult_Error;
}

int sf2ppf(const QString &, std::uint8_t, const QString &, IProgressSender &)
{
    return PackImportResult_Error;
}

int uvx2ppf(const QString &, const QString &)
{
    return PackImportResult_Error;
}

int rex2ppf(const QString &, std::uint8_t, const QString &, IProgressSender &)
{
    return PackImportResult_Error;
}

int qvx2ppf(const QString &, std::uint8_t, const QString &, QStringList &)
{
    return PackImportResult_Error;
}

} // namespace UVxConverter
} // namespace Application
