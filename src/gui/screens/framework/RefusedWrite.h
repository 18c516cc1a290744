#pragma once
// One change the user asked for, watched for a write the disk refused (no
// space left, a quota, an input/output error, a read-only file system)
// while it runs: the commands run while this lives note their disk failures
// here and nowhere else. The screen that ran the change tells the user why
// it failed in the box it shows.

#include "foundation/io/WriteFailure.h"

#include <QString>

class RefusedWrite {
public:
    RefusedWrite() = default;
    RefusedWrite(const RefusedWrite &) = delete;
    RefusedWrite &operator=(const RefusedWrite &) = delete;

    // The disk refused a write of the change.
    bool failed() const { return m_watch.failed(); }

    // Why, as a sentence of its own ("No space left on the device."); empty
    // when the disk refused nothing.
    QString reason() const
    {
        return sentence(QString::fromStdString(m_watch.reason()));
    }

    // A reason worded as the lower layers word it ("no space left on the
    // device") as a sentence of its own; empty for none.
    static QString sentence(const QString &reason)
    {
        if (reason.isEmpty())
            return QString();
        QString text = reason;
        text[0] = text[0].toUpper();
        return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
    }

private:
    Application::IO::WriteFailure::Watch m_watch;
};
