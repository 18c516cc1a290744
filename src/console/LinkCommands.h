#pragma once
// What the console's instrument commands need beside the command table:
// Ctrl-C caught while a long command runs (console/Interruption.h), and its
// progress on standard error at most once a second, in the console's
// "progress:<command> <text>" form.

#include "console/Interruption.h"

#include <QElapsedTimer>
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
    // The instrument's own progress while it formats its memory (a wait
    // that may last minutes), as it reports it.
    void formatting(quint32 ratio);

private:
    // Whether a line of one kind may be printed now: its first, and then
    // one a second at most; `shown` counts from the kind's last line.
    static bool due(QElapsedTimer &shown);

    std::ostream &m_err;
    const char *m_command;
    QElapsedTimer m_sent;      // since the last line of the data sent
    QElapsedTimer m_formatted; // since the last line of the formatting
};

// The text on one line: line breaks and runs of blanks become one blank.
QString oneLine(const QString &text);

} // namespace CLI
