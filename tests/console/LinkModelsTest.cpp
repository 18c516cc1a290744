// The installation file of a pack with one voice of a user wave, compiled for every
// model the specifications register: where the instrument holds the wave the
// file is written for that model (its header names it); where it does not
// (no memory told, a wave form the chip's is not known for) the export says
// why and writes nothing, and a file already at the path keeps its bytes.
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"
#include "application/root/DataModelRoot.h"
#include "database/Manipulator.h"
#include "model-specs/ModelSpec.h"
#include "support/ProgramScript.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

class LinkModels : public ConsoleTest::Console {
protected:
    // One instrument of every registered model (in registry order; the two
    // forms of a model share its name), each holding `waveMiB` MiB of waves;
    // answers their models and IDs.
    std::vector<std::pair<std::string, std::string>> everyModel(int waveMiB)
    {
        std::vector<std::pair<std::string, std::string>> ids;
        QByteArray text;
        int n = 0;
        for (const Instrument::ModelSpec::SPEC *spec : Instrument::ModelSpec::specs()) {
            const std::string id = "MODEL-" + std::to_string(n++);
            ids.emplace_back(spec->name(), id);
            text += QByteArray("[") + id.c_str() + "]\nModelName=" + spec->name().c_str() + "\nID=" + id.c_str() +
                    "\nVoiceWaveRomSize=" + QByteArray::number(waveMiB) + "\n";
        }
        QFile f(QDir(profile()).filePath(QStringLiteral("Instruments.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        facade.instruments.open(QDir(profile()).filePath(QStringLiteral("Instruments.ini")));
        run("device-open");
        return ids;
    }

    // The voice with its wave, selected for the target of `id`; false when
    // a step did not end in its "done:" line.
    bool selectTheVoice(const std::string &id)
    {
        const std::string opened = run(("target-open " + id).c_str());
        EXPECT_EQ(opened.rfind("done:target-open ", 0), 0u) << opened;
        const std::string touched = run("pack-touch-item Lead");
        EXPECT_EQ(touched, "done:pack-touch-item Lead\n") << id;
        return opened.rfind("done:", 0) == 0 && touched.rfind("done:", 0) == 0;
    }

    // A pack with one voice that plays one user wave.
    void makeThePack()
    {
        ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
        ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
        ASSERT_EQ(run("pack-create-voice Lead"), "done:pack-create-voice Lead\n");
        ASSERT_EQ(run("voice-open Lead"), "done:voice-open Lead\n");
        const std::string wav = file("Tone.wav", ConsoleTest::makeWav(4000)).toStdString();
        ASSERT_EQ(run(("voice-add-bank -e #0 " + wav).c_str()), "done:voice-add-bank element #0 bank #0\n");
        ASSERT_EQ(run("voice-save"), "done:voice-save\n");
        run("voice-close");
    }

    static std::string headerModel(const QString &path)
    {
        std::ifstream in(path.toStdString(), std::ios::binary);
        const ConsoleTest::Chunks top = ConsoleTest::chunks(in);
        if (top.empty() || top.front().first != "XPIH")
            return std::string();
        std::istringstream header(top.front().second);
        for (const auto &chunk : ConsoleTest::chunks(header))
            if (chunk.first == "XMDL")
                return chunk.second.substr(0, chunk.second.find('\0'));
        return std::string();
    }

    ApplicationTest::ProgramWiring wiring;
};

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// What the export of the one wave ends in, by model, where it is not a
// written file: the ZELTA-R60 plays linear waves in a frame form that no
// source gives.
const std::map<std::string, std::string> kRefused = {
    {"ZELTA-R60", "failed:target-export-pack the ZELTA-R60's linear wave form is not known to this build"},
};

} // namespace

TEST_F(LinkModels, EveryModelGetsItsFileOrTheReasonItGetsNone)
{
    const auto ids = everyModel(64);
    ASSERT_EQ(ids.size(), Instrument::ModelSpec::specs().size());
    ASSERT_NO_FATAL_FAILURE(makeThePack());
    for (const auto &[model, id] : ids) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(selectTheVoice(id));
        const QString path = dir.filePath(QString::fromStdString(id) + QStringLiteral(".ppi"));
        const std::string line = run(("target-export-pack " + path.toStdString()).c_str());
        const auto refused = kRefused.find(model);
        if (refused != kRefused.end()) {
            EXPECT_EQ(line, refused->second + "\n");
            EXPECT_FALSE(QFileInfo::exists(path));
        } else {
            EXPECT_EQ(line, "done:target-export-pack " + path.toStdString() + "\n");
            EXPECT_EQ(headerModel(path), model);
        }
    }
}

// An instrument that has told no memory for waves holds none: every model's
// export of the wave is refused with the sizes, and the file at the path
// stays as it was.
TEST_F(LinkModels, AModelWithoutWaveMemoryIsRefusedTheWaveAndKeepsTheOldFile)
{
    const auto ids = everyModel(0);
    ASSERT_NO_FATAL_FAILURE(makeThePack());
    const QString path = dir.filePath(QStringLiteral("old.ppi"));
    file("old.ppi", QByteArray(3000, 'o'));
    const QByteArray before = digestOf(path);
    const QRegularExpression over(QStringLiteral(
        "^failed:target-export-pack the installation data is over the instrument's capacity: WAVE over [1-9]\\d*/0 "
        "\\(its memory size is unknown\\)\n$"));
    for (const auto &[model, id] : ids) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(selectTheVoice(id));
        const std::string line = run(("target-export-pack " + path.toStdString()).c_str());
        const auto refused = kRefused.find(model);
        if (refused != kRefused.end())
            EXPECT_EQ(line, refused->second + "\n");
        else
            EXPECT_TRUE(over.match(QString::fromStdString(line)).hasMatch()) << line;
        EXPECT_EQ(digestOf(path), before);
    }
}

// A voice of the pack that cannot be built for the instrument (its file in
// the library no longer reads as a voice) is left out of the file, and the
// export says so, by the item's key and the reason, before its own line.
TEST_F(LinkModels, AVoiceLeftOutOfTheFileIsNamedBeforeTheExportsLine)
{
    const auto ids = everyModel(64);
    ASSERT_NO_FATAL_FAILURE(makeThePack());
    Application::DataModelRoot &root = *facade.data.model.root;
    ASSERT_EQ(root.size(), 1u);
    const std::string packKey = root.query(0).key;
    Application::DataSource &packs = *facade.data.source.pack;
    const auto broken = Database::Manipulator::import(
        packs, [](std::ostream &out) -> std::ostream & { return out << "not a voice file"; },
        Database::Tag("Broken", "uvf.normal.n.user", "", ""), packKey);
    ASSERT_TRUE(broken);
    packs.commit();
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    ASSERT_TRUE(selectTheVoice(ids.front().second));
    ASSERT_EQ(run("pack-touch-item Broken"), "done:pack-touch-item Broken\n");
    const QString path = dir.filePath(QStringLiteral("out.ppi"));
    const std::vector<std::string> printed = lines(("target-export-pack " + path.toStdString()).c_str());
    ASSERT_EQ(printed.size(), 2u) << run("pack-view");
    EXPECT_EQ(printed[0].rfind("warning:target-export-pack not installed: " + broken->key() + " : ", 0), 0u)
        << printed[0];
    EXPECT_EQ(printed[1], "done:target-export-pack " + path.toStdString()) << printed[0];
    EXPECT_EQ(headerModel(path), ids.front().first);
}

// Audio styles on a model with memory of their own for their waves: more
// than the instrument reports is refused with the sizes and writes nothing;
// what fits is written.
TEST_F(LinkModels, AudioStylesOverTheirMemoryAreRefused)
{
    QFile f(QDir(profile()).filePath(QStringLiteral("Instruments.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[C-1]\nModelName=CORVIK5\nID=C-1\nVoiceWaveRomSize=64\nAudioStyleWaveRomSize=1\n"
            "[C-4]\nModelName=CORVIK5\nID=C-4\nVoiceWaveRomSize=64\nAudioStyleWaveRomSize=4\n");
    f.close();
    facade.instruments.open(QDir(profile()).filePath(QStringLiteral("Instruments.ini")));
    run("device-open");
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    // Two MB of audio style.
    QByteArray style(2000000, '\0');
    for (int i = 0; i < style.size(); ++i)
        style[i] = char((i * 131) ^ (i >> 7));
    const std::string path = file("Style.aus", style).toStdString();
    ASSERT_EQ(run(("pack-import-item " + path).c_str()), "done:pack-import-item " + path + "\n");
    const QString out = dir.filePath(QStringLiteral("out.ppi"));
    file("out.ppi", QByteArray(3000, 'o'));
    const QByteArray before = digestOf(out);

    ASSERT_EQ(run("target-open C-1"), "done:target-open CORVIK5 C-1\n");
    ASSERT_EQ(run("pack-touch-item Style"), "done:pack-touch-item Style\n");
    const std::string refused = run(("target-export-pack " + out.toStdString()).c_str());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^failed:target-export-pack the installation data is over the "
                                                  "instrument's capacity: AUDIO STYLE WAVE over (\\d+)/1048576\n$"))
                    .match(QString::fromStdString(refused))
                    .hasMatch())
        << refused;
    EXPECT_EQ(digestOf(out), before);

    ASSERT_EQ(run("target-open C-4"), "done:target-open CORVIK5 C-4\n");
    ASSERT_EQ(run("pack-touch-item Style"), "done:pack-touch-item Style\n");
    EXPECT_EQ(run(("target-export-pack " + out.toStdString()).c_str()), "done:target-export-pack " + out.toStdString() + "\n");
    EXPECT_EQ(headerModel(out), "CORVIK5");
}
