#pragma once
// Stand-in for the driver of the external converter program (see README.md
// here). No converter program is found yet: every conversion and every
// in-file rewrite fails, except a program-change remapping with no moves,
// which needs no program.

#include "Application/Core/Progress.h"
#include "Application/PackFile/PackFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Application {
namespace UVxConverter {

bool isAvailable();
bool changeBankSelectLSB(const QString &path, const QString &type, std::uint8_t lsb);
bool changeProgramChangeMapping(const QString &path, const QString &type, std::uint8_t lsb,
                                const MsbPcnPairVec &moves);

// Each writes a pack file at `out` from `source`; a PackImportResult.
int normalizePPF(const QString &source, std::uint8_t lsb, const QString &out);
int uvi2ppf(const QString &source, std::uint8_t lsb, const QString &out);
int sf2ppf(const QString &source, std::uint8_t lsb, const QString &out, IProgressSender &progress);
int uvx2ppf(const QString &source, const QString &out);
int rex2ppf(const QString &source, std::uint8_t lsb, const QString &out, IProgressSender &progress);
int qvx2ppf(const QString &source, std::uint8_t lsb, const QString &out, QStringList &log);

} // namespace UVxConverter
} // namespace Application
