// What an import's progress says names what it brings in, never another
// pack of the library or an item the pack held already: every message the
// command's progress carries is read, not only the few the console prints.
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "application/support/ProgramWiring.h"
#include "wave-tools/WaveCodec.h"

#include "ConsoleFixture.h"
#include "Wav.h"
#include "support/SineBank.h"

#include <QStringList>

#include <string>

using ConsoleTest::Console;

namespace {

class ProgressNames : public Console {
protected:
    ProgressNames() { WaveTools::installWaveCodec(); }
    ApplicationTest::ProgramWiring wiring;

    // Every message the command's progress carries while the line runs.
    template <typename Command>
    QStringList messagesOf(Command &command, const std::string &line)
    {
        QStringList messages;
        QObject::connect(&command.progress(), &Application::IProgressReceiver::messageChanged,
                         [&messages](const QString &message) { messages << message; });
        const std::string printed = run(line.c_str());
        EXPECT_NE(printed.find("done:"), std::string::npos) << line << ": " << printed;
        return messages;
    }
};

} // namespace

TEST_F(ProgressNames, AnImportNamesWhatItBringsInAndNothingElse)
{
    const std::string kick = file("Kick.wav", ConsoleTest::makeWav(500)).toStdString();
    for (const std::string &line : {std::string("root-new-pack Demo"), std::string("root-new-pack Other"),
                                    std::string("pack-open Demo"), "pack-import-item " + kick,
                                    std::string("pack-create-voice Lead"), std::string("pack-close")})
        ASSERT_EQ(run(line.c_str()).rfind("done:", 0), 0u) << line;
    // The library read afresh, as after a start or another hand's change.
    ASSERT_EQ(run("root-re-open"), "done:root-re-open\n");
    const QStringList others{QStringLiteral("Demo"), QStringLiteral("Other"), QStringLiteral("Kick"),
                             QStringLiteral("Lead")};

    const QString bank = dir.filePath(QStringLiteral("Strings.sf2"));
    ConsoleTest::sineBank("Strings", 3).write(bank.toStdString());
    auto &importPack = facade.data.model.root->command<Application::DataModelRoot::Command::ImportPack>();
    const QStringList packMessages = messagesOf(importPack, "root-import-pack " + bank.toStdString());
    EXPECT_FALSE(packMessages.isEmpty());
    for (const QString &message : packMessages)
        EXPECT_FALSE(others.contains(message)) << message.toStdString();

    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    ASSERT_EQ(run("pack-re-open"), "done:pack-re-open\n");
    auto &importItem = facade.data.model.pack->command<Application::DataModelPack::Command::ImportItem>();
    for (const std::string &path : {bank.toStdString(), file("Snare.wav", ConsoleTest::makeWav(700)).toStdString()}) {
        const QStringList itemMessages = messagesOf(importItem, "pack-import-item " + path);
        for (const QString &message : itemMessages)
            EXPECT_FALSE(others.contains(message)) << path << ": " << message.toStdString();
    }
}
