#pragma once
// Stand-in for the driver of the external converter program (see README.md
// here): the two modifications the pack model asks for, run as the driver
// runs them. The program is "Vorcast" beside the application unless a test
// installs another one.

#include <QString>

#include <cstdint>

namespace Application {
namespace PackStandIn {
namespace UVxConverter {

// Writes a copy of `source` at `destination` with the bank-select LSB
// changed; true only when the converter answers 0.
bool createBankSelectLSBChanged(const QString &source, const QString &destination, std::uint8_t lsb);
// Rewrites the program-change number of the file in place; true whenever the
// converter ran and answered 0 or more.
bool changeProgramChange(const QString &path, std::uint8_t pc);

// The program that runs; an empty path restores "Vorcast" beside the
// application. Answers the one before.
QString setProgram(const QString &path);
QString program();

} // namespace UVxConverter
} // namespace PackStandIn
} // namespace Application
