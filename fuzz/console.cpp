// One console line as the dispatcher reads it before running a command: the
// words, the command found by its name, and the line parsed against that
// command's options; every option and argument is then read back. The
// command itself is not run (it needs a library).

#include "FuzzTarget.h"

#include "console/Bridge.h"
#include "console/Formatter.h"
#include "console/Parser.h"

namespace Fuzz {

std::vector<Seed> seeds()
{
    return {
        {"help", "help"},
        {"import", "pack-import-item --pack {0a1b} --lsb 5 \"My Wave.wav\" other.aif"},
        {"short-options", "voice-open -p P -k key -i AR-1"},
        {"comment", "# a comment\tline"},
        {"unknown", "no-such-command  --x=1 -- -y"},
        {"non-ascii", "pack-rename --title \xc3\xa9t\xc3\xa9 \xff\xfe"},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace CLI;
    // A console line ends at its newline and holds no zero byte.
    const std::string line(reinterpret_cast<const char *>(data), size);
    const QStringList words = Parser::toStringList(line.c_str());
    if (words.isEmpty())
        return 0;
    const std::string command = Formatter::printable(words.front());
    const Bridge::Invoker *invoker = Bridge::find(command.c_str());
    const Parser parser = invoker ? Bridge::makeParser(*invoker, words) : Parser(words);
    std::string seen = parser.subject();
    if (invoker && invoker->first) {
        for (const Parser::Descriptor *d = invoker->first; d != invoker->last; ++d) {
            if (!d->longName)
                continue;
            if (parser.isExist(d->longName))
                if (const char *value = parser.value(d->longName))
                    seen += value;
        }
    }
    for (unsigned long i = 0; i <= parser.argc(); ++i)
        if (const char *arg = parser.argv(i))
            seen += arg;
    return 0;
}
