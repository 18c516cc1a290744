#pragma once
// Converters the tests run: scripts for FakeConverter, and a program put in
// use for a scope.

#include "application/converter/UVxConverter.h"

#include <QString>

namespace ApplicationTest {

// Puts the converter program at `program` in use until the end of the scope,
// then the one in use before, also when a test stops at a failed assertion.
class ConverterInUse {
public:
    explicit ConverterInUse(const QString &program) : before_(Application::UVxConverter::setProgram(program)) {}
    ~ConverterInUse() { Application::UVxConverter::setProgram(before_); }
    ConverterInUse(const ConverterInUse &) = delete;
    ConverterInUse &operator=(const ConverterInUse &) = delete;

private:
    QString before_;
};

// Sets the bank-select LSB of the file the way the real program does: a new
// file (its bytes behind "LSB <lsb>|") renamed over it; any other request
// fails.
inline const char *const kRewriteLsbByRename = R"(
if [ "$1 $2 $4" = "/modify CVLSB /e" ]; then
  { printf 'LSB %s|' "$3"; cat "$6"; } > "$6.new" && mv "$6.new" "$6" && echo result=0
else
  echo result=-2
fi)";

} // namespace ApplicationTest
