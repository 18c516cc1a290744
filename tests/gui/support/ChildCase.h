#pragma once
// A change of the library made in a run of this test program of its own
// (see ChildRun.h): the variables that tell that run the case it plays, the
// profile it works on, the folder of the files it brings in and the file it
// writes what it met into, all named from one prefix; the fresh copy of the
// filled profile each run starts from; and what the run met, read back.

#include "gui/support/ChildRun.h"
#include "gui/support/ConsoleBatch.h"
#include "common/ProgramHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1Char>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GuiTest {

// A list as lines, as a failure prints it.
inline std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

// A fresh copy of the filled profile at `profile`, and none of the files an
// earlier run left in `leftovers`.
inline void freshProfile(const QString &filled, const QString &profile, const QStringList &leftovers)
{
    QDir(profile).removeRecursively();
    copyProfile(filled, profile);
    for (const QString &file : leftovers)
        QFile::remove(file);
}

// The change of that name among `changes`; none when there is none.
template <typename Change>
const Change *changeNamed(const std::vector<Change> &changes, const QString &name)
{
    for (const Change &each : changes)
        if (name == QLatin1String(each.name))
            return &each;
    return nullptr;
}

class ChildCase {
public:
    // The variables PREFIX_CASE, PREFIX_PROFILE, PREFIX_FILES and PREFIX_OUT.
    explicit ChildCase(const char *prefix) : m_prefix(prefix) {}

    // This is the run that makes the change.
    bool isThisRun() const { return qEnvironmentVariableIsSet(variable("_CASE").constData()); }
    QString name() const { return qEnvironmentVariable(variable("_CASE").constData()); }
    QString profile() const { return qEnvironmentVariable(variable("_PROFILE").constData()); }
    QString files() const { return qEnvironmentVariable(variable("_FILES").constData()); }

    // In the run: the change it plays among `changes`; none, and a failure,
    // when it plays none of them.
    template <typename Change>
    const Change *changeAmong(const std::vector<Change> &changes) const
    {
        const Change *change = changeNamed(changes, name());
        if (!change)
            ADD_FAILURE() << "no change is named " << name().toStdString();
        return change;
    }

    // Tells a run the case `name`; `files` only where it brings files in.
    void tell(QProcessEnvironment &environment, const char *name, const QString &profile, const QString &out,
              const QString &files = QString()) const
    {
        environment.insert(QString::fromLatin1(variable("_CASE")), QString::fromLatin1(name));
        environment.insert(QString::fromLatin1(variable("_PROFILE")), profile);
        if (!files.isNull())
            environment.insert(QString::fromLatin1(variable("_FILES")), files);
        environment.insert(QString::fromLatin1(variable("_OUT")), out);
    }

    // In the run: what it met, written where the test reads it back.
    void write(const QJsonObject &met) const
    {
        QFile out(qEnvironmentVariable(variable("_OUT").constData()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(met).toJson());
    }

    // A run of case `name` in `home` on a fresh copy of the filled profile
    // at `profile`, with none of the files an earlier run left (`out`, where
    // the run writes what it met, and `leftovers`): its environment.
    QProcessEnvironment freshRun(const QString &home, const char *name, const QString &filled,
                                 const QString &profile, const QString &out, const QStringList &leftovers,
                                 const QString &files = QString()) const
    {
        freshProfile(filled, profile, QStringList(out) + leftovers);
        QProcessEnvironment environment = TestSupport::programEnvironment(home);
        tell(environment, name, profile, out, files);
        return environment;
    }

private:
    QByteArray variable(const char *what) const { return m_prefix + what; }

    QByteArray m_prefix;
};

// A suite whose test program fills a profile once (in its
// SetUpTestSuite), for every run of its tests to copy; `Suite` names it, so
// that each suite has a profile of its own.
template <typename Base, typename Suite>
class WithAFilledProfile : public Base {
protected:
    static void TearDownTestSuite()
    {
        delete filled;
        filled = nullptr;
    }

    static inline FilledProfile *filled = nullptr;
    // The program filled it with every command done.
    static inline bool filledWhole = false;
};

// What a run met: whether it ended with its test passed, its output and the
// boxes it wrote down.
struct MetInARun {
    bool ran = false;
    QString output;
    QStringList boxes;
};

// Runs this test in a child under `environment`, notes into `met` what it
// met, and gives the whole object it wrote into `out`.
inline QJsonObject runAndRead(MetInARun &met, const QProcessEnvironment &environment, const QString &out)
{
    const ChildRun child = runThisTestInAChild(environment);
    met.output = child.output;
    met.ran = child.passed;
    const QJsonObject read = jsonObjectIn(out);
    met.boxes = textsUnder(read, "boxes");
    return read;
}

} // namespace GuiTest
