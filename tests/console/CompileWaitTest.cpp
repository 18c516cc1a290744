// An export given while the target still compiles its selection waits for
// the compile and then answers as any export does; one whose file cannot be
// written says where and why.
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"

#include "application/target/InstallTarget.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>

#include <future>

namespace {

using ExportCommand = Application::InstallTarget::Command::ExportPack;

class CompileWait : public ConsoleTest::Console {
protected:
    // An Arvena as the target, a pack with a wave item selected for it.
    void selectAWave()
    {
        instruments({{"ARV-1", "Arvena"}});
        run("device-open");
        ASSERT_EQ(run("target-open ARV-1"), "done:target-open Arvena ARV-1\n");
        run("root-new-pack Demo");
        ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
        const std::string wav = file("Kick.wav", ConsoleTest::makeWav(2000)).toStdString();
        ASSERT_EQ(run(("pack-import-item " + wav).c_str()), "done:pack-import-item " + wav + "\n");
        ASSERT_EQ(run("pack-touch-item Kick"), "done:pack-touch-item Kick\n");
    }

    ApplicationTest::ProgramWiring wiring;
};

} // namespace

TEST_F(CompileWait, AnExportDuringTheTargetsCompileWaitsForItAndIsDone)
{
    ASSERT_NO_FATAL_FAILURE(selectAWave());

    // The compile behind the selection goes on in two jobs of the target's
    // compiler: one that ends, and one held until the test lets it go. The
    // first one's end makes the target say that it compiles.
    Application::InstallTarget &target = *facade.data.target;
    auto &command = target.command<ExportCommand>();
    QSignalSpy states(&command, &Application::ICommandFacadeBase::stateChanged);
    auto &compiler = const_cast<Application::PackCompiler &>(*target.compiler());
    // Let go at the latest when the test ends, so that the compiler's end
    // never waits on it.
    struct Gate {
        std::promise<void> promise;
        bool open = false;
        void release()
        {
            if (!open)
                promise.set_value();
            open = true;
        }
        ~Gate() { release(); }
    } gate;
    std::shared_future<void> released = gate.promise.get_future().share();
    compiler.queue().push_back([] {});
    compiler.queue().push_back([released] { released.wait(); });
    while (command.isEnable())
        ASSERT_TRUE(states.wait(60000)) << "the compile never said it runs";
    ASSERT_FALSE(command.isEnable());
    states.clear();

    // The held job is let go by an event, which runs only while the export
    // waits: it must find the compile still running.
    bool compilingWhenLetGo = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            compilingWhenLetGo = !command.isEnable();
            gate.release();
        },
        Qt::QueuedConnection);
    const std::string out = dir.filePath(QStringLiteral("out.ppi")).toStdString();
    EXPECT_EQ(run(("target-export-pack " + out).c_str()), "done:target-export-pack " + out + "\n");
    EXPECT_TRUE(compilingWhenLetGo);
    ASSERT_FALSE(states.isEmpty()) << "the export ended without the compile's end";
    EXPECT_EQ(states.last().at(0).toBool(), true);
    EXPECT_TRUE(command.isEnable());
    EXPECT_GT(QFileInfo(QString::fromStdString(out)).size(), 0);
}

TEST_F(CompileWait, AnExportWhoseFileCannotBeWrittenSaysWhereAndWhy)
{
    ASSERT_NO_FATAL_FAILURE(selectAWave());
    const QString folder = dir.filePath(QStringLiteral("taken.ppi"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        std::string path;
        const char *why;
    } cases[] = {
        {dir.filePath(QStringLiteral("none/out.ppi")).toStdString(), "no such folder"},
        {folder.toStdString(), "a folder of that name is there"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(("target-export-pack " + c.path).c_str()),
                  "failed:target-export-pack " + c.path + ": " + c.why + "\n");
    const std::string out = dir.filePath(QStringLiteral("out.ppi")).toStdString();
    EXPECT_EQ(run(("target-export-pack " + out).c_str()), "done:target-export-pack " + out + "\n");
}
