// The pack manager's messages after a pack-file import that kept a style
// whose program changes could not follow the voices it moved: the style is
// listed apart from the items left out, under what is wrong with it, both
// for a pack file imported into the open pack and for one imported as a new
// pack; an import that only kept such an item does not say that data could
// not be imported. Items stored under numbered names are told after them.

#include "ImportWindowSupport.h"
#include "console/Wav.h"
#include "common/ImportFaults.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

using GuiTest::MessageAnswers;

class KeptItemsWindow : public GuiTest::ImportWindowFixture {
protected:
    QByteArray readBytes(const QString &path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The library's first pack written to a pack file.
    QString exportFirstPack(const QString &name)
    {
        using ExportPack = Application::DataModelRoot::Command::ExportPack;
        ExportPack::ArgumentType argument;
        argument.row = 0;
        argument.path = dir.filePath(name);
        auto &command = root().command<ExportPack>();
        command(argument);
        EXPECT_EQ(command.result().code, 0) << name.toStdString();
        return argument.path;
    }

    // What the window says after a chosen action: the message's text and
    // its detailed text, one message expected.
    std::pair<QString, QString> messageOf(const std::function<void()> &action)
    {
        const auto [texts, detailed] = messagesOf(action);
        EXPECT_EQ(texts.size(), 1u);
        return {texts.empty() ? QString() : texts.front(), detailed};
    }
};

} // namespace

TEST_F(KeptItemsWindow, AKeptStyleIsListedApartFromTheItemsLeftOut)
{
    newPack("Source");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);
    s.onCreateNormalVoiceTriggered();
    const QString keptHeading = "Some content was kept with its program changes unmoved.";
    // The voice and the style take numbered names, the pack holding theirs.
    const auto numbered = [](const char *voice, const char *style) {
        return QStringLiteral("Some content was left out or changed:\n  2 items are stored under numbered names, the "
                              "pack holding their own: \"Normal Voice 001\" as \"Normal Voice %1\", \"Groove\" as "
                              "\"Groove %2\"")
            .arg(voice, style);
    };
    {
        // A style whose program changes cannot be rewritten (its track is
        // cut short), added as a user adds it: nothing to report.
        answerFiles({writeBytes("Groove.sty", TestSupport::cutShortMidi())});
        MessageAnswers none({QMessageBox::Ok});
        s.onImportContentsTriggered();
        EXPECT_TRUE(none.texts.empty());
    }
    const QString clean = exportFirstPack("Clean.ppf");
    {
        answerFiles({writeBytes("Kick.wav", ConsoleTest::makeWav(800))});
        MessageAnswers none({QMessageBox::Ok});
        s.onImportContentsTriggered();
        EXPECT_TRUE(none.texts.empty());
    }
    // The same pack with its wave, which is then cut short in the file.
    QByteArray bytes = readBytes(exportFirstPack("Source.ppf"));
    const int data = bytes.indexOf("data", bytes.indexOf("RIFF"));
    ASSERT_GT(data, 0);
    auto *size = reinterpret_cast<uchar *>(bytes.data() + data + 4);
    qToLittleEndian(qFromLittleEndian<std::uint32_t>(size) + 100, size);
    const QString cut = writeBytes("Source.ppf", bytes);
    const QByteArray twice = TestSupport::withBlobRepeated(bytes, "Normal Voice 001");
    ASSERT_FALSE(twice.isEmpty());
    const QString doubled = writeBytes("Doubled.ppf", twice);

    // Into the open pack, whose voice takes the number the imported one asks
    // for: the style stays as it came, and only that is told.
    answerFiles({clean});
    const auto keptOnly = messageOf([&] { s.onImportContentsTriggered(); });
    EXPECT_TRUE(keptOnly.first.startsWith("The content was imported; some of it was kept as it came."))
        << keptOnly.first.toStdString();
    EXPECT_EQ(keptOnly.second, "Clean.ppf\n" + keptHeading + "\n  \"Groove 001.sty\"\n" + numbered("002", "001") + "\n---")
        << keptOnly.second.toStdString();

    // With an item left out too: each under its own heading.
    answerFiles({cut});
    const auto both = messageOf([&] { s.onImportContentsTriggered(); });
    EXPECT_TRUE(both.first.startsWith("An error occurred and data could not be imported.")) << both.first.toStdString();
    EXPECT_EQ(both.second, "Source.ppf\n [Error]\n  \"Kick.wav: truncated WAV file\"\n" + keptHeading +
                               "\n  \"Groove 002.sty\"\n" + numbered("003", "002") + "\n---")
        << both.second.toStdString();
    EXPECT_EQ(contentNames().count("Groove 002"), 1) << contentNames().join(", ").toStdString();

    // As a new pack, from the file whose voice comes twice (the second moves).
    answerFiles({doubled});
    const auto created = messageOf([&] { s.onImportPackTriggered(); });
    EXPECT_EQ(created.first, "Some content was not imported.");
    EXPECT_EQ(created.second, "  \"Kick.wav: truncated WAV file\"\n" + keptHeading + "\n  \"Groove.sty\"");
    EXPECT_TRUE(tileNames().contains("Source 001")) << tileNames().join(", ").toStdString();
}
