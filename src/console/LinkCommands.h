#pragma once
// What the console's instrument commands need beside the command table:
// Ctrl-C caught while a long command runs, and its progress on standard
// error at most once a second.

#include <QString>

#include <csignal>
#include <iosfwd>

namespace CLI {

// Catches Ctrl-C while it lives; the previous handling comes back at its end.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    bool requested() const;

private:
    struct sigaction m_previous {};
};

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
