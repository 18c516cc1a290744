#pragma once
// The running test run again in a child process of its own: this test
// binary, its filter naming this test alone, under an environment the
// caller made (a preloaded library, a variable that tells the child which
// case it plays). What the child met comes back as its output and as a JSON
// object it wrote to a file.

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace GuiTest {

struct ChildRun {
    QString output;
    // It ended by itself, with its one test passed.
    bool passed = false;
};

// Waits for the child at most `guardMs`: a guard against a hang, never a
// measure.
inline ChildRun runThisTestInAChild(const QProcessEnvironment &environment, int guardMs = 120000)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    const bool ended = run.waitForFinished(guardMs);
    ChildRun child;
    child.output = QString::fromUtf8(run.readAll());
    child.passed = ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0 &&
                   child.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return child;
}

// The JSON object of the file at `path`; an empty one when there is none.
inline QJsonObject jsonObjectIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// The texts listed under `key`.
inline QStringList textsUnder(const QJsonObject &object, const char *key)
{
    QStringList list;
    for (const QJsonValue &value : object.value(QString::fromLatin1(key)).toArray())
        list << value.toString();
    return list;
}

} // namespace GuiTest
