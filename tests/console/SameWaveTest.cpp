// A user wave import over bytes the library already stores as a user wave
// changes nothing and fails naming that wave, whatever the file is called:
// a byte copy under another name, the same file again, a copy under a
// ".sf2" name. The list of waves and every byte of the wave store stay as
// they were, after a restart too, and the run ends with status 1. An
// instrument whose list lacks the wave takes it under the name it has.
#include "Wav.h"
#include "support/ProgramScript.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <map>

namespace {

class SameWave : public ConsoleTest::ProgramScript {
protected:
    static constexpr int kGuardMs = 60000;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Every file of the wave store, its index among them, with the digest
    // of its bytes.
    std::map<QString, QByteArray> waveStore() const
    {
        std::map<QString, QByteArray> all;
        QDirIterator it(QDir(profile()).filePath(QStringLiteral("Waves")), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            all[file] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        }
        return all;
    }

    // The printed lines of a run after its version line, and its status.
    QStringList lines(const QByteArray &script, int *status)
    {
        const ProgramRun run = runProgram(script + "q\n", kGuardMs);
        EXPECT_TRUE(run.finished) << script.toStdString();
        *status = run.status;
        return afterVersionLine(run.out);
    }
};

} // namespace

TEST_F(SameWave, BytesStoredAlreadyChangeNothingAndNameTheWaveThatHoldsThem)
{
    write(QDir(profile()).filePath(QStringLiteral("Instruments.ini")),
          "[ARV-0001]\nModelName=Arvena\nID=ARV-0001\n[ARV-0002]\nModelName=Arvena\nID=ARV-0002\n");
    const QByteArray hat = ConsoleTest::makeWav(900);
    write(path("Hat.wav"), hat);
    write(path("Kick.wav"), ConsoleTest::makeWav(1300));
    write(path("Cymbal.wav"), hat);
    write(path("hat2.sf2"), hat);
    int status = -1;
    const QByteArray open = "wave-open ARV-0001\n";
    const QStringList made = lines(open + "wave-import-wave " + path("Hat.wav").toUtf8() +
                                       "\nwave-rename-wave Hat HiHat\nwave-import-wave " + path("Kick.wav").toUtf8() +
                                       "\n",
                                   &status);
    ASSERT_EQ(status, 0) << made.join('\n').toStdString();
    const QStringList listed = lines(open + "wave-view\n", &status);
    ASSERT_EQ(listed.size(), 3) << listed.join('\n').toStdString(); // the open, then two waves
    ASSERT_TRUE(listed[1].startsWith(QStringLiteral("#0\tHiHat\t"))) << listed[1].toStdString();
    const std::map<QString, QByteArray> stored = waveStore();
    ASSERT_FALSE(stored.empty());

    const struct {
        const char *file;
        const char *holder;
    } cases[] = {
        {"Cymbal.wav", "HiHat"}, // a byte copy under another name
        {"Kick.wav", "Kick"},    // the same file again
        {"hat2.sf2", "HiHat"},   // a copy whose name claims a bank
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(c.file);
        const QStringList printed = lines(open + "wave-import-wave " + file.toUtf8() + "\n", &status);
        EXPECT_EQ(status, 1) << printed.join('\n').toStdString();
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_EQ(printed.last().toStdString(), "failed:wave-import-wave " + file.toStdString() +
                                                    ": the same wave is already stored as \"" + c.holder + "\"");
        // A restart shows the list as it was; not a byte of the store moved.
        EXPECT_EQ(lines(open + "wave-view\n", &status), listed);
        EXPECT_EQ(waveStore(), stored);
    }

    // Another instrument takes the wave under the name it is stored with,
    // and the first one's list and the store stay as they were.
    const QString cymbal = path("Cymbal.wav");
    const QStringList other = lines("wave-open ARV-0002\nwave-import-wave " + cymbal.toUtf8() + "\nwave-view\n", &status);
    EXPECT_EQ(status, 0) << other.join('\n').toStdString();
    ASSERT_EQ(other.size(), 4) << other.join('\n').toStdString();
    EXPECT_EQ(other[1].toStdString(), "warning:wave-import-wave " + cymbal.toStdString() +
                                          ": the same wave is already stored as \"HiHat\"; it is listed under that name");
    EXPECT_EQ(other[2].toStdString(), "done:wave-import-wave HiHat");
    EXPECT_TRUE(other[3].startsWith(QStringLiteral("#0\tHiHat\t") + listed[1].section(QLatin1Char('\t'), 2, 2)))
        << other[3].toStdString();
    EXPECT_EQ(lines(open + "wave-view\n", &status), listed);
    EXPECT_EQ(waveStore(), stored);
}
