#pragma once
// A scoped record that measures how long a piece of work takes and writes the
// duration, when it ends, as a debug message of the category "elapsed" from
// the source position it was opened at.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <string>

namespace ArcDetail {

// A source position: file, line (-1 when there is none) and function.
struct CheckPoint {
    const char *file = nullptr;
    int line = -1;
    const char *function = nullptr;
};

} // namespace ArcDetail

// The check point of the place where it is written.
#define ARC_CHECKPOINT (::ArcDetail::CheckPoint{__FILE__, __LINE__, Q_FUNC_INFO})

class arc_LogElapsed {
public:
    // The name is read as UTF-8 (a null C text counts as empty). The timer
    // starts at once.
    arc_LogElapsed(const char *name, const ArcDetail::CheckPoint &checkPoint);
    arc_LogElapsed(const std::string &name, const ArcDetail::CheckPoint &checkPoint);
    arc_LogElapsed(const QString &name, const ArcDetail::CheckPoint &checkPoint);
    ~arc_LogElapsed();

    arc_LogElapsed(const arc_LogElapsed &) = delete;
    arc_LogElapsed &operator=(const arc_LogElapsed &) = delete;

    // "<name>: <ms> ms." or, without a name, "<ms> ms.". After stop or abort
    // the milliseconds are those measured at that moment.
    QString message() const;

    // Writes message() once and stops the timer; nothing when already stopped.
    arc_LogElapsed &stop();
    // Stops the timer without writing anything.
    arc_LogElapsed &abort();

    bool isRunning() const { return m_timer.isValid(); }

    // The prefix, followed by a blank and the detail when the detail is not
    // empty. A null C text counts as empty.
    static QString format(const char *prefix, const QString &detail);
    static QString format(const char *prefix, const char *detail);
    static QString format(const char *prefix, const std::string &detail);

private:
    qint64 elapsedMs() const;

    // The message-log context of the record: copies of the check point, so a
    // check point made of temporary texts is safe.
    QByteArray m_file;
    int m_line;
    QByteArray m_function;
    QString m_name;
    QElapsedTimer m_timer;
    qint64 m_stoppedAt = 0;
};
