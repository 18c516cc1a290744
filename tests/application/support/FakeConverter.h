#pragma once
// A converter program of the test's own: a shell script installed as the
// program the converter driver runs while the object lives. Each run appends
// its arguments (each ended by a zero byte, one run a line) to "runs" beside
// the script, then does what the test's shell body says ("$@" are the
// arguments). Beside it: a private temporary folder for the process (TMPDIR)
// so that a test sees every file left behind, and a progress that keeps its
// messages.

#include "application/converter/UVxConverter.h"
#include "foundation/core/Progress.h"
#include "common/OwnTemporaries.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ConverterPathsTest {

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every entry below a folder (hidden ones included), relative to it.
inline QStringList entriesBelow(const QString &folder)
{
    QStringList out;
    const QDir root(folder);
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        for (const QFileInfo &info :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            out << root.relativeFilePath(info.filePath());
            if (info.isDir() && !info.isSymLink())
                pending << info.filePath();
        }
    }
    return out;
}

class FakeConverter {
public:
    explicit FakeConverter(const QByteArray &body)
    {
        EXPECT_TRUE(dir_.isValid());
        program_ = dir_.filePath(QStringLiteral("Vorcast"));
        const QByteArray script = "#!/bin/sh\n"
                                  "here=$(dirname \"$0\")\n"
                                  "{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\n'; } >> \"$here/runs\"\n" +
                                  body + "\n";
        EXPECT_TRUE(writeFile(program_, script));
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        before_ = Application::UVxConverter::setProgram(program_);
    }
    ~FakeConverter() { Application::UVxConverter::setProgram(before_); }
    FakeConverter(const FakeConverter &) = delete;
    FakeConverter &operator=(const FakeConverter &) = delete;

    // The argument lists of every run so far.
    QList<QStringList> runs() const
    {
        QList<QStringList> out;
        for (const QByteArray &line : readFile(dir_.filePath(QStringLiteral("runs"))).split('\n')) {
            if (line.isEmpty())
                continue;
            QList<QByteArray> parts = line.split('\0');
            parts.removeLast();
            QStringList arguments;
            for (const QByteArray &part : parts)
                arguments << QString::fromUtf8(part);
            out << arguments;
        }
        return out;
    }
    QString program() const { return program_; }

private:
    QTemporaryDir dir_;
    QString program_;
    QString before_;
};

// Points the process's temporary folder at a private one while it lives.
class PrivateTemp {
public:
    PrivateTemp() : before_(qgetenv("TMPDIR")), hadBefore_(qEnvironmentVariableIsSet("TMPDIR"))
    {
        EXPECT_TRUE(dir.isValid());
        qputenv("TMPDIR", dir.path().toLocal8Bit());
        EXPECT_EQ(QDir::tempPath(), QDir::cleanPath(dir.path()));
    }
    ~PrivateTemp()
    {
        if (hadBefore_)
            qputenv("TMPDIR", before_);
        else
            qunsetenv("TMPDIR");
    }
    QStringList left() const { return TestSupport::withoutOwnerFile(entriesBelow(dir.path()), dir.path()); }

    QTemporaryDir dir;

private:
    QByteArray before_;
    bool hadBefore_;
};

// Keeps every message set on it, in order.
class RecordingProgress : public Application::IProgressSender {
public:
    IProgressSender &reset(int, int) override { return *this; }
    IProgressSender &advance(int) override { return *this; }
    IProgressSender &setMessage(const QString &message) override
    {
        messages << message;
        return *this;
    }
    IProgressSender &finish() override { return *this; }
    bool isCancel() const override { return false; }

    QStringList messages;
};

// Sets a short time limit for the converter while it lives, and as short a
// time for a stopped converter to end before it is killed.
class ShortTimeout {
public:
    explicit ShortTimeout(int milliseconds)
        : before_(Application::UVxConverter::setTimeout(milliseconds)),
          graceBefore_(Application::UVxConverter::setTerminateGrace(milliseconds))
    {
    }
    ~ShortTimeout()
    {
        Application::UVxConverter::setTimeout(before_);
        Application::UVxConverter::setTerminateGrace(graceBefore_);
    }

private:
    int before_;
    int graceBefore_;
};

} // namespace ConverterPathsTest
