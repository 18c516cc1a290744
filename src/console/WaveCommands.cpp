// The user waves of one install target, and their list.

#include "application/waves/DataModelWave.h"
#include "console/Bridge.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "console/LongRun.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/Views.h"

#include <QFileInfo>

#include <string>

namespace CLI {
namespace Commands {

namespace {

using WaveCommand = Application::DataModelWave::Command;

// Importing and renaming act on an instrument's user waves: they need them
// open (a closed list keeps its rows until the next open, so rows alone do
// not tell).
void requireWaves(const Argument &argument)
{
    if (Models::wave(argument).target().isEmpty())
        throw Failure("no instrument's waves are open (wave-open opens them)");
}

} // namespace

template <>
View<WaveView> make(WaveView, const Argument &argument)
{
    const Application::DataModelWave &model = Models::wave(argument);
    std::ostream &out = *argument.out;
    return makeFacade<WaveView>([&model, &out] {
        for (std::uint64_t row = 0; row < model.size(); ++row) {
            const Application::DataModelWave::Item &item = model.query(row);
            const std::string index = Formatter::toString(static_cast<unsigned long>(row), "#");
            const std::string name = Formatter::printable(item.name);
            const std::string length = Formatter::toString(static_cast<unsigned long>(item.length()));
            const std::string channels = Formatter::toString(static_cast<unsigned long>(item.channel()));
            const std::string bits = Formatter::toString(static_cast<unsigned long>(item.resolution()));
            const std::string rate = Formatter::toString(static_cast<unsigned long>(item.rate()));
            Formatter(out).tsv("\t", index.c_str(), name.c_str(), item.key.c_str(), length.c_str(), channels.c_str(),
                               bits.c_str(), rate.c_str(), item.isSelected() ? "*" : "",
                               item.isInstalled() ? "o" : "x", "");
        }
    });
}

void wave(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("wave-view");
}

void waveView(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(WaveView(), argument), *argument.out);
}

void waveClose(const Dispatcher &, const Argument &argument)
{
    Bridge::run(Models::wave(argument).command<WaveCommand::Close>(), *argument.out);
}

void waveReOpen(const Dispatcher &, const Argument &argument)
{
    Bridge::run(Models::wave(argument).command<WaveCommand::ReOpen>(), *argument.out);
}

void waveImportWave(const Dispatcher &, const Argument &argument)
{
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    requireWaves(argument);
    const std::string path = argument.parser->argv(0);
    const std::string notAFile = Report::notAFile(path);
    if (!notAFile.empty())
        throw Failure(path + ": " + notAFile);
    const std::string wrong = Report::wrongContent(path, {"wav", "aif"}, "a WAV file");
    if (!wrong.empty())
        throw Failure(path + ": " + wrong);
    static const char *const kName = "wave-import-wave";
    Report::loopWarning(*argument.out, kName, path);
    Application::DataModelWave &model = Models::wave(argument);
    auto &command = model.command<WaveCommand::ImportWave>();
    // The import runs here, a long command: a write the disk refused is
    // this watch's.
    const Application::IO::WriteFailure::Watch watch;
    bool cancelled = false;
    runLong(command, QString::fromUtf8(path.c_str()), kName, *argument.out, &cancelled);
    // The store's answer tells, never the length of the list.
    const WaveCommand::ImportWave::ResultType &result = command.result();
    if (!result.stored) {
        if (cancelled || result.cancelled)
            throw Failure("cancelled");
        // A write the disk refused is the reason for what it stopped.
        if (result.reason.isEmpty() || watch.failed())
            throw Failure(Bridge::withReason(path + ": the wave could not be imported", watch));
        throw Failure(path + ": " + Formatter::printable(result.reason));
    }
    const std::string name = Formatter::printable(result.name);
    if (result.same)
        Report::warning(*argument.out, kName,
                        path + ": the same wave is already stored as \"" + name + "\"; it is listed under that name");
    else if (!result.renamed.isEmpty())
        Report::warning(*argument.out, kName, Report::numbered(Formatter::printable(result.renamed), name));
    Bridge::changed(*argument.out, name);
}

void waveOpen(const Dispatcher &, const Argument &argument)
{
    const Application::DataModelTarget &targets = Models::targets(argument);
    const Application::DataModelTarget::Item &item = targets.query(Translator::toIndex(targets, argument.parser->argv(0)));
    const std::string key = item.key;
    Bridge::run(Models::wave(argument).command<WaveCommand::Open>(), QString::fromLocal8Bit(key.c_str()),
                *argument.out);
    Bridge::changed(*argument.out, Formatter::printable(item.name) + " " + Formatter::printable(item.id));
}

void waveRenameWave(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    Translator::Exception::raiseIf(parser.argc() >= 2, "<name>", "");
    Translator::refuseFormName(parser.argv(1));
    requireWaves(argument);
    Application::DataModelWave &model = Models::wave(argument);
    WaveCommand::RenameWave::ArgumentType value;
    value.row = Translator::toIndex(model, parser.argv(0));
    Translator::refuseUnnameable(parser.argv(1), "wave");
    value.name = QString::fromUtf8(parser.argv(1));
    Bridge::runReporting(model.command<WaveCommand::RenameWave>(), value, *argument.out,
                         "the wave could not be renamed");
    Bridge::changed(*argument.out, Formatter::printable(model.query(value.row).name));
}

} // namespace Commands
} // namespace CLI
