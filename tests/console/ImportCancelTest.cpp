// Ctrl-C at the start of each stage of an import, through the console's own
// catcher: a REX loop and a SoundFont bank, each imported as a new pack and
// into an open pack, stopped as the conversion, the packing (by the
// converter program for the loop, in the program itself for the bank), the
// loading, the storing of the items, their linking and the commit begin. Every stop prints "failed:<command> cancelled",
// does no more of the work, leaves the library file for file as it was and
// no temporary behind.
#include "common/OwnTemporaries.h"
#include "ConsoleFixture.h"
#include "application/converter/UVxConverter.h"
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "application/voice/VoiceKeywords.h"
#include "support/SineBank.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <functional>
#include <vector>

#include <signal.h>

namespace {

enum class Stage { Conversion, Packing, Loading, Storing, Linking, Committing };

const char *nameOf(Stage stage)
{
    switch (stage) {
    case Stage::Conversion: return "conversion";
    case Stage::Packing: return "packing";
    case Stage::Loading: return "loading";
    case Stage::Storing: return "storing";
    case Stage::Linking: return "linking";
    case Stage::Committing: return "committing";
    }
    return "";
}

// Set when SIGINT reaches the test's own handler, that is when no command
// was there to catch it.
volatile std::sig_atomic_t uncaught = 0;
extern "C" void onUncaughtInterrupt(int)
{
    uncaught = 1;
}

// Follows an import's progress and tells when each stage begins: the
// conversion and the loading by their messages, the storing and the
// linking of the items by the resets that start them, the commit by the end
// of the linking; the packing by the reset that starts it when the program
// packs, else by the converter program itself (see packingSignals). Sends
// Ctrl-C as the chosen stage begins.
class StageWatch {
public:
    StageWatch(Application::IProgressReceiver &progress, const Stage *interruptAt)
        : m_at(interruptAt ? *interruptAt : Stage::Conversion), m_armed(interruptAt != nullptr)
    {
        using R = Application::IProgressReceiver;
        m_connections << QObject::connect(&progress, &R::messageChanged, [this](const QString &message) {
            m_messages << message;
            const bool converting = message.startsWith(QLatin1String("Start converting"));
            if (converting && !message.endsWith(QLatin1String("done.")))
                reach(Stage::Conversion);
            else if (converting)
                reach(Stage::Loading);
            else if (!message.isEmpty() && seen(Stage::Linking))
                m_linkingShown = true;
            else if (message.isEmpty() && m_linkingShown)
                reach(Stage::Committing);
        });
        m_connections << QObject::connect(&progress, &R::valueChanged, [this](int numerator, int denominator) {
            if (numerator == 0 && denominator > 0 && seen(Stage::Loading))
                reach(seen(Stage::Storing) ? Stage::Linking : Stage::Storing);
            else if (numerator == 0 && denominator > 0 && seen(Stage::Conversion))
                reach(Stage::Packing);
        });
    }
    ~StageWatch()
    {
        for (const QMetaObject::Connection &c : m_connections)
            QObject::disconnect(c);
    }
    StageWatch(const StageWatch &) = delete;
    StageWatch &operator=(const StageWatch &) = delete;

    // The converter program started packing (it sent Ctrl-C itself when
    // armed for it).
    void packingStarted()
    {
        m_seen << Stage::Packing;
        if (m_armed && m_at == Stage::Packing)
            m_interrupted = true;
    }

    bool seen(Stage stage) const { return m_seen.contains(stage); }
    bool interrupted() const { return m_interrupted; }
    // The messages that came after a Ctrl-C this watch sent.
    QStringList messagesAfterInterrupt() const { return m_messages.mid(m_interruptedAfter); }

private:
    void reach(Stage stage)
    {
        if (seen(stage))
            return;
        m_seen << stage;
        if (m_armed && stage == m_at && !m_interrupted) {
            m_interrupted = true;
            m_interruptedAfter = m_messages.size();
            std::raise(SIGINT);
        }
    }

    QList<QMetaObject::Connection> m_connections;
    QList<Stage> m_seen;
    QStringList m_messages;
    const Stage m_at;
    const bool m_armed;
    bool m_interrupted = false;
    bool m_linkingShown = false;
    int m_interruptedAfter = 0;
};

class ImportCancel : public ConsoleTest::Console {
protected:
    ImportCancel()
    {
        struct sigaction action {};
        action.sa_handler = &onUncaughtInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previousAction);
        uncaught = 0;
        m_previousTemp = qgetenv("TMPDIR");
        QDir().mkpath(temporary());
        qputenv("TMPDIR", temporary().toLocal8Bit());
        facade.preference.settings(QStringLiteral("Custom"))
            ->setValue(QStringLiteral("Importer/REX/Library"), QStringLiteral(FAKE_REX_LIBRARY));
        m_previousProgram = Application::UVxConverter::setProgram(packingSignals());
        // The voice library, as the program sets it up: the bank's packing
        // reads its voices here.
        Application::VsfFacade::startUp();
    }
    ~ImportCancel() override
    {
        Application::UVxConverter::setProgram(m_previousProgram);
        if (m_previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previousTemp);
        sigaction(SIGINT, &m_previousAction, nullptr);
    }

    QString temporary() const { return dir.filePath(QStringLiteral("tmp")); }

    // The converter program beside the program, started through a script
    // that first leaves a mark the test sees and, when asked to, sends
    // Ctrl-C to the process that started it.
    QString packingSignals()
    {
        const QString vorcast =
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast"));
        const QString script = dir.filePath(QStringLiteral("converter.sh"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n"
                "if [ \"$1\" = /p ]; then\n"
                "  : > '" + mark().toLocal8Bit() + "'\n"
                "  if [ -e '" + armed().toLocal8Bit() + "' ]; then kill -INT \"$PPID\"; fi\n"
                "fi\n"
                "exec '" + vorcast.toLocal8Bit() + "' \"$@\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QString mark() const { return dir.filePath(QStringLiteral("packing-started")); }
    QString armed() const { return dir.filePath(QStringLiteral("packing-interrupts")); }

    // Every file of the profile (the library's packs and waves and their
    // indexes) with its size.
    QStringList library() const
    {
        QStringList files;
        QDirIterator it(profile(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName().endsWith(QLatin1String(".ini")))
                continue;
            files << QDir(profile()).relativeFilePath(it.filePath()) + QLatin1Char(' ') +
                         QString::number(it.fileInfo().size());
        }
        files.sort();
        return files;
    }

    QStringList leftInTemporary() const
    {
        return TestSupport::withoutOwnerFile(
            QDir(temporary()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), temporary());
    }

    // Runs the import line under the watch (the converter armed to send
    // Ctrl-C when the watch stops the packing); answers what it printed.
    std::string import(const std::string &line, StageWatch &watch, bool packingInterrupts)
    {
        QFile::remove(mark());
        QFile::remove(armed());
        if (packingInterrupts)
            QFile(armed()).open(QIODevice::WriteOnly);
        const std::string printed = run(line.c_str());
        if (QFileInfo::exists(mark()))
            watch.packingStarted();
        return printed;
    }

    QString loop()
    {
        return file("Beat.rx2", "FAKEREX 2 100 120000 384000 4 4 64");
    }

    QString bank()
    {
        const ImportersTest::Bank bank = ConsoleTest::sineBank("Cancel Bank", 12);
        const QString path = dir.filePath(QStringLiteral("Bank.sf2"));
        bank.write(path.toStdString());
        return path;
    }

    // Imports `path` by `command` once whole, then once with a Ctrl-C at the
    // start of each stage.
    // (The command makes its progress anew for every run: `progress` gives
    // the one the next run reports to.)
    void everyStage(const char *command, const QString &path,
                    const std::function<Application::IProgressReceiver &()> &progress, const std::string &whole)
    {
        const std::string line = std::string(command) + ' ' + path.toStdString();
        const std::vector<Stage> stages = {Stage::Conversion, Stage::Packing, Stage::Loading,
                                           Stage::Storing,    Stage::Linking, Stage::Committing};
        for (const Stage stage : stages) {
            const std::string what = line + ", Ctrl-C as the " + nameOf(stage) + " begins";
            const QStringList before = library();
            StageWatch watch(progress(), &stage);
            const std::string printed = import(line, watch, stage == Stage::Packing);
            ASSERT_TRUE(watch.interrupted()) << what << ": the stage never began";
            EXPECT_EQ(printed, "failed:" + std::string(command) + " cancelled\n") << what;
            EXPECT_EQ(uncaught, 0) << what << ": the command did not catch Ctrl-C";
            // No more of the work: no slice or preset converted after the
            // stop, and a stop before the loading loads nothing.
            if (stage != Stage::Packing) {
                const QStringList after = watch.messagesAfterInterrupt();
                EXPECT_TRUE(after.filter(QStringLiteral("Processing [")).isEmpty())
                    << what << ": " << after.join(QLatin1Char('|')).toStdString();
            }
            if (stage == Stage::Conversion || stage == Stage::Packing) {
                EXPECT_FALSE(watch.seen(Stage::Loading)) << what;
            }
            if (stage == Stage::Conversion) {
                EXPECT_FALSE(watch.seen(Stage::Packing)) << what << ": the converter ran";
            }
            EXPECT_EQ(library(), before) << what;
            EXPECT_TRUE(leftInTemporary().isEmpty()) << what << ": " << leftInTemporary().join(' ').toStdString();
        }
        // Nothing stopped it: the whole import, through every stage.
        StageWatch watch(progress(), nullptr);
        const std::string printed = import(line, watch, false);
        // Warnings of what was left out may come first; the last line tells
        // the end.
        const std::size_t last = printed.rfind('\n', printed.size() >= 2 ? printed.size() - 2 : 0);
        const std::string end = printed.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_EQ(end.substr(0, whole.size()), whole) << printed;
        for (const Stage stage : stages) {
            EXPECT_TRUE(watch.seen(stage)) << line << ": no " << nameOf(stage);
        }
        EXPECT_TRUE(leftInTemporary().isEmpty()) << leftInTemporary().join(' ').toStdString();
    }

    Application::IProgressReceiver &importPackProgress()
    {
        return facade.data.model.root->command<Application::DataModelRoot::Command::ImportPack>().progress();
    }
    Application::IProgressReceiver &importItemProgress()
    {
        return facade.data.model.pack->command(Application::DataModelPack::Command::ImportItem()).progress();
    }

private:
    struct sigaction m_previousAction {};
    QByteArray m_previousTemp;
    QString m_previousProgram;
};

} // namespace

TEST_F(ImportCancel, ALoopImportedAsANewPackStopsAtEveryStage)
{
    ASSERT_EQ(run("root-new-pack Mine"), "done:root-new-pack Mine\n");
    everyStage("root-import-pack", loop(), [this]() -> auto & { return importPackProgress(); },
               "done:root-import-pack Beat");
}

TEST_F(ImportCancel, ALoopImportedIntoAPackStopsAtEveryStage)
{
    ASSERT_EQ(run("root-new-pack Mine"), "done:root-new-pack Mine\n");
    ASSERT_EQ(run("pack-open #0"), "done:pack-open Mine\n");
    everyStage("pack-import-item", loop(), [this]() -> auto & { return importItemProgress(); },
               "done:pack-import-item");
}

TEST_F(ImportCancel, ABankImportedAsANewPackStopsAtEveryStage)
{
    ASSERT_EQ(run("root-new-pack Mine"), "done:root-new-pack Mine\n");
    everyStage("root-import-pack", bank(), [this]() -> auto & { return importPackProgress(); },
               "done:root-import-pack Bank");
}

TEST_F(ImportCancel, ABankImportedIntoAPackStopsAtEveryStage)
{
    ASSERT_EQ(run("root-new-pack Mine"), "done:root-new-pack Mine\n");
    ASSERT_EQ(run("pack-open #0"), "done:pack-open Mine\n");
    everyStage("pack-import-item", bank(), [this]() -> auto & { return importItemProgress(); },
               "done:pack-import-item");
}
