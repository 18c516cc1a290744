// An option that takes a value and is given an empty one ("--output=",
// "-o=") is a usage error, as the option without its value is: it never
// stands for a value of its own name (an export to a file "output").
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"

#include <QDir>
#include <QFileInfo>

#include <string>

using ConsoleTest::Console;

namespace {

class OptionValues : public Console {
protected:
    OptionValues() : m_was(QDir::currentPath())
    {
        // A relative output path lands here.
        QDir::setCurrent(dir.path());
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Lead", "voice-open Lead"})
            EXPECT_EQ(run(line).rfind("done:", 0), 0u) << line;
    }
    ~OptionValues() override { QDir::setCurrent(m_was); }

    ApplicationTest::ProgramWiring wiring;

private:
    QString m_was;
};

TEST_F(OptionValues, AnEmptyValueIsAMissingOne)
{
    struct Case {
        const char *line;
        const char *typed;
        const char *usage;
    } cases[] = {
        {"pack-export-pack --output= #0", "--output", "pack-export-pack [-o <file>] [<item>...]"},
        {"pack-export-pack -o= #0", "-o", "pack-export-pack [-o <file>] [<item>...]"},
        {"pack-export-pack -output= #0", "-output", "pack-export-pack [-o <file>] [<item>...]"},
        {"voice-view --element=", "--element", "voice-view [-a] [-s] [-p] [-e <element> [-b <bank>]]"},
        {"voice-view -e #0 -b=", "-b", "voice-view [-a] [-s] [-p] [-e <element> [-b <bank>]]"},
        {"voice-parameter -e= #0", "-e", "voice-parameter [-e <element> [-b <bank>]] <parameter> [<value>]"},
    };
    for (const Case &c : cases) {
        const std::string command = std::string(c.line).substr(0, std::string(c.line).find(' '));
        EXPECT_EQ(run(c.line), "failed:" + command + " option \"" + c.typed + "\" needs a value; usage: " + c.usage + "\n")
            << c.line;
    }
    for (const char *name : {"output", "o", "element", "Demo.ppf"})
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QLatin1String(name)))) << name << " was written";
}

} // namespace
