#pragma once
// What the console's instrument commands need beside the command table:
// Ctrl-C caught while a long command runs (console/Interruption.h), and its
// progress on standard error at most once a second, in the console's
// "progress:<command> <text>" form.

#include "console/Interruption.h"

#include <QString>

#include <iosfwd>

namespace CLI {

// Progress lines of one command on a stream: a stage whenever it changes,
// a percentage at most once a second.
class ProgressLines {
public:
    ProgressLines(std::ostream &err, const char *command) : m_err(err), m_command(command) {}

    void stage(const QString &text);
    void percent(qint64 done, qint64 total);

private:
    std::ostream &m_err;
    const char *m_command;
    qint64 m_last = -1; // ms since the epoch of the last percentage line
};

// The text on one line: line breaks and runs of blanks become one blank.
QString oneLine(const QString &text);

} // namespace CLI
