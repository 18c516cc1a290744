// The list of known instruments ("device") and the selected install target
// ("target"), with their views.

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "application/target/InstallTarget.h"
#include "application/target/DataModelTarget.h"
#include "application/target/PackSending.h"
#include "console/Bridge.h"
#include "console/LongRun.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "console/Interruption.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/Translator.h"
#include "console/LinkCommands.h"
#include "console/Views.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <functional>
#include <iostream>

namespace CLI {
namespace Commands {

namespace {

using TargetCommand = Application::InstallTarget::Command;
using TargetListCommand = Application::DataModelTarget::Command;

template <typename Tag>
void runTarget(const Argument &argument, const typename Tag::ArgumentType &value)
{
    Bridge::run(Models::installTarget(argument).command<Tag>(), value, *argument.out);
}

template <typename Tag>
void runTarget(const Argument &argument)
{
    Bridge::run(Models::installTarget(argument).command<Tag>(), *argument.out);
}

// Whether the first argument names, by its whole id or model name, an
// instrument the list already holds: one the profile knows, which the
// search cannot make another. A row number, or a text that only begins a
// name, means what the list says once the search has brought what it
// brings.
bool namesKnownInstrument(const Argument &argument)
{
    const Parser &parser = *argument.parser;
    if (parser.argc() == 0 || Translator::isRowForm(parser.argv(0)))
        return false;
    const Application::DataModelTarget &model = Models::targets(argument);
    return Translator::Detail::toIndex(model, parser.argv(0), Translator::Naming::Whole) < model.size();
}

// Runs a command of the instrument list; one that is not available says so.
template <typename Tag, typename A>
void runListCommand(const Argument &argument, const A &value)
{
    Bridge::run(Models::targets(argument).command<Tag>(), value, *argument.out);
}

// How long a command refused while the target compiles waits for it.
constexpr int kCompileWaitMs = 10 * 60 * 1000;

// Waits until the command is available again (the target's compile has
// ended); false when it is not within the bound.
// While it waits, `stop` is asked every 50 ms; the wait ends when it answers
// true.
template <typename Tag, typename A>
bool awaitAvailable(Application::ICommandFacade<Tag, A> &command, const std::function<bool()> &stop = nullptr)
{
    if (command.isEnable())
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&command, &Application::ICommandFacadeBase::stateChanged, &loop, [&loop](bool enabled) {
        if (enabled)
            loop.quit();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&loop, &stop] {
        if (stop && stop())
            loop.quit();
    });
    watch.start(50);
    bound.start(kCompileWaitMs);
    if (!command.isEnable() && !(stop && stop()))
        loop.exec();
    return command.isEnable();
}

void openTarget(const Argument &argument, const std::string &key)
{
    Bridge::run(Models::installTarget(argument).command<Application::InstallTarget::Command::Open>(), key,
                *argument.out);
}

// Why a compile failed: a wave in a form the target's chip is not known to
// take (the ZELTA-R60's linear form), else the reason of the export's code.
std::string compileFailure(const Application::InstallTarget &target, const TargetCommand::ExportPack::ResultType &result);

// Why an installation file was not written, by the export's code.
const char *exportFailure(int code)
{
    using Export = TargetCommand::ExportPack;
    switch (code) {
    case Export::NO_SOURCE:
        return "nothing is selected for the target";
    case Export::NO_FILE:
        return "the file cannot be written";
    case Export::NO_MEMORY:
        return "out of memory";
    case Export::TOO_MANY_WAVEFORMS:
        return "too many waveforms";
    case Export::TOO_LARGE:
        return "the installation data is too large";
    default:
        return "the installation data cannot be made";
    }
}

// What of the installation data does not fit the instrument ("WAVE over
// 394080/0"), empty when all of it does: the export then writes no file.
QString overCapacity(const QStringList &findings)
{
    const QStringList over = TargetCommand::ExportPack::overCapacity(findings);
    bool unknown = false;
    for (const QString &finding : over)
        unknown = unknown || finding.endsWith(QLatin1String("/0"));
    if (over.isEmpty())
        return QString();
    QString reason = QStringLiteral("the installation data is over the instrument's capacity: ") +
                     over.join(QStringLiteral(", "));
    if (unknown)
        reason += QStringLiteral(" (its memory size is unknown)");
    return reason;
}

// What a written installation file left out or changed, each on a warning
// line before the command's final line: the items not installed, and the
// 128-key drum kits shrunk to a 79-key model's keys (the window's sentence,
// with the kit's name).
void reportExport(std::ostream &out, const char *command, const TargetCommand::ExportPack::ResultType &result)
{
    for (const QString &left : result.leftOut)
        Report::warning(out, command, "not installed: " + Formatter::printable(left));
    for (const QString &kit : result.shrunkKits)
        Report::warning(out, command,
                        Formatter::printable(kit) + ": " + TargetCommand::ExportPack::shrinkNotice().toStdString());
}

std::string compileFailure(const Application::InstallTarget &target, const TargetCommand::ExportPack::ResultType &result)
{
    using Cause = TargetCommand::ExportPack::ResultType::Cause;
    if (result.cause == Cause::Cancelled)
        return "cancelled";
    if (result.cause == Cause::OverCapacity)
        return overCapacity(result.findings).toUtf8().toStdString();
    if (result.code == TargetCommand::ExportPack::NO_FILE && !result.reason.isEmpty())
        return result.reason.toStdString();
    if (result.cause == Cause::UnknownLinearForm) {
        const QString model = target.parameter(Application::InstallTarget::DisplayItem::TargetName).text();
        return "the " + Formatter::printable(model) + "'s linear wave form is not known to this build";
    }
    return exportFailure(result.code);
}

} // namespace

void awaitSearch(const char *command, SearchNeed need, const Argument &argument)
{
    Application::Facade *facade = argument.facade;
    if (need == SearchNeed::None || facade == nullptr || !facade->isSearchingInstruments())
        return;
    if (need != SearchNeed::Whole && Models::targets(argument).instruments() == nullptr)
        return;
    if (need == SearchNeed::Named && namesKnownInstrument(argument))
        return;
    // Caught before the line says it waits, so that a signal sent on it
    // ends the wait.
    Interruption interruption;
    const int boundMs = facade->instrumentSearchBoundMs();
    ProgressLines(std::cerr, command)
        .stage(QStringLiteral("waiting for the instrument search to end (at most %1 s)").arg((boundMs + 999) / 1000));
    facade->awaitInstrumentSearch(boundMs, [&interruption] { return interruption.requested() || inputHasEnded(); });
    if (interruption.requested() || inputHasEnded())
        throw Failure("cancelled");
}

template <>
View<DeviceQuery> make(DeviceQuery, const Argument &argument)
{
    const Application::DataModelTarget &model = Models::targets(argument);
    const Parser &parser = *argument.parser;
    std::ostream &out = *argument.out;
    return makeFacade<DeviceQuery>([&model, &parser, &out] {
        const Application::DataModelTarget::Item &item = model.query(Translator::toIndex(model, parser.argv(0)));
        Formatter{out}(item.key)("name", item.name, "=")("id", item.id, "=");
    });
}

template <>
View<DeviceSize> make(DeviceSize, const Argument &argument)
{
    const Application::DataModelTarget &model = Models::targets(argument);
    std::ostream &out = *argument.out;
    return makeFacade<DeviceSize>([&model, &out] { Formatter{out}(static_cast<unsigned long>(model.size())); });
}

template <>
View<DeviceView> make(DeviceView, const Argument &argument)
{
    const Application::DataModelTarget &model = Models::targets(argument);
    std::ostream &out = *argument.out;
    return makeFacade<DeviceView>([&model, &out] {
        for (std::uint64_t row = 0; row < model.size(); ++row) {
            const Application::DataModelTarget::Item &item = model.query(row);
            const std::string index = Formatter::toString(static_cast<unsigned long>(row), "#");
            const std::string name = Formatter::printable(item.name);
            const std::string id = Formatter::printable(item.id);
            Formatter(out).tsv("\t", index.c_str(), name.c_str(), id.c_str(), item.key.c_str(), "");
        }
    });
}

template <>
View<TargetQuery> make(TargetQuery, const Argument &argument)
{
    const Application::InstallTarget &target = Models::installTarget(argument);
    const Parser &parser = *argument.parser;
    std::ostream &out = *argument.out;
    return makeFacade<TargetQuery>(
        [&target, &parser, &out] { Formatter{out}(target.query(Translator::toKey(parser.argv(0)))); });
}

template <>
View<TargetView> make(TargetView, const Argument &argument)
{
    const Application::InstallTarget &target = Models::installTarget(argument);
    std::ostream &out = *argument.out;
    return makeFacade<TargetView>([&target, &out] {
        Formatter{out}(target.instrument());
        using Item = Application::InstallTarget::DisplayItem;
        for (Item::Type kind : {Item::TargetName, Item::WaveSize, Item::WaveCapacity})
            viewParameter(out, target.parameter(kind));
    });
}

void device(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("device-view");
}

void deviceOpen(const Dispatcher &, const Argument &argument)
{
    Application::DataModelProperty *instruments = &argument.facade->instruments;
    const Application::DataModelTarget &model = Models::targets(argument);
    Bridge::run(model.command<Application::DataModelTarget::Command::Open>(), instruments, *argument.out);
    const unsigned long count = static_cast<unsigned long>(model.size());
    Bridge::changed(*argument.out, std::to_string(count) + (count == 1 ? " instrument" : " instruments"));
}

void deviceClose(const Dispatcher &, const Argument &argument)
{
    Application::DataModelProperty *none = nullptr;
    Bridge::run(Models::targets(argument).command<Application::DataModelTarget::Command::Open>(), none,
                *argument.out);
}

void deviceDeleteTarget(const Dispatcher &, const Argument &argument)
{
    const Application::DataModelTarget &model = Models::targets(argument);
    const unsigned long row = static_cast<unsigned long>(Translator::toIndex(model, argument.parser->argv(0)));
    runListCommand<TargetListCommand::DeleteTarget>(argument, row);
}

void deviceImportTarget(const Dispatcher &, const Argument &argument)
{
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    runListCommand<TargetListCommand::ImportTarget>(argument, QString::fromUtf8(argument.parser->argv(0)));
}

void deviceSearchTarget(const Dispatcher &, const Argument &argument)
{
    Bridge::run(Models::targets(argument).command<TargetListCommand::SearchTarget>(), *argument.out);
}

void deviceQuery(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(DeviceQuery(), argument), *argument.out);
}

void deviceSize(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(DeviceSize(), argument), *argument.out);
}

void deviceView(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(DeviceView(), argument), *argument.out);
}

void target(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("target-view");
}

void targetClose(const Dispatcher &, const Argument &argument)
{
    if (!Models::installTarget(argument).isOpen())
        throw Failure("no target is open");
    openTarget(argument, std::string());
}

void targetOpen(const Dispatcher &, const Argument &argument)
{
    const Application::DataModelTarget &model = Models::targets(argument);
    // The row as the list holds it now: a search that ends while the target
    // opens lists its instruments anew.
    const Application::DataModelTarget::Item item = model.query(Translator::toIndex(model, argument.parser->argv(0)));
    openTarget(argument, item.key);
    const Application::InstallTarget &target = Models::installTarget(argument);
    if (!target.isOpen())
        throw Failure("the target could not be opened");
    Bridge::changed(*argument.out, Formatter::printable(item.name) + " " + Formatter::printable(item.id));
}

void targetExportPack(const Dispatcher &, const Argument &argument)
{
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    TargetCommand::ExportPack::ArgumentType value;
    value.path = QString::fromUtf8(argument.parser->argv(0));
    Application::InstallTarget &target = Models::installTarget(argument);
    if (!target.isOpen())
        throw Failure("no target is open");
    Report::refuseInsideLibrary(argument.facade->storeFolders(), value.path);
    auto &command = target.command<TargetCommand::ExportPack>();
    // Ctrl-C, SIGTERM or SIGHUP cancel the compile, also while it waits for
    // the target's compile of the selection (which goes on: it belongs to
    // the selection, not to this export).
    LongRun run(command.progress(), "target-export-pack", std::cerr);
    const auto cancelled = [&run] { return run.cancelled(); };
    // Refused while the target compiles: the export waits for the compile.
    if (!awaitAvailable(command, cancelled) && !cancelled())
        throw Failure("the target's compile has not ended");
    if (cancelled())
        throw Failure("cancelled");
    Bridge::run(command, value, *argument.out);
    // A file that was not written says why (data over the instrument's
    // capacity make none); what a written file left out is said before its
    // line, its other findings go to the log.
    const TargetCommand::ExportPack::ResultType &result = command.result();
    if (result.code == TargetCommand::ExportPack::NO_FILE)
        throw Failure(Report::unwritable(value.path, result.reason, exportFailure(TargetCommand::ExportPack::NO_FILE)));
    if (!TargetCommand::ExportPack::succeeded(result))
        throw Failure(compileFailure(target, result));
    reportExport(*argument.out, "target-export-pack", result);
    Bridge::changed(*argument.out, argument.parser->argv(0));
}

void targetSave(const Dispatcher &, const Argument &argument)
{
    runTarget<TargetCommand::Save>(argument);
}

namespace {

using SendOutcome = Application::PackSending::Outcome;

// Ends target-send-pack as failed with the reason on one line.
[[noreturn]] void sendFailed(const QString &reason)
{
    throw Failure(oneLine(reason).toLocal8Bit().toStdString());
}

// What the link says of a send: the error it reported, and the
// instrument's verdict once the data went out.
struct SendWatch {
    int errorCode = 0;
    QString errorText;
    QEventLoop loop;
    bool ended = false;
    quint32 status = 0;
};

// The send's stages, the transfer and the instrument's formatting (which
// may take minutes before the data go out) told as progress lines as the
// link reports them; its error and verdict kept in `watch`.
void watchSend(Application::PackSending &sending, Application::INetworkFacade &network, ProgressLines &progress,
               SendWatch &watch)
{
    QObject::connect(&sending, &Application::PackSending::stageChanged, &sending,
                     [&progress](const QString &text) { progress.stage(text); });
    QObject::connect(&network, &Application::INetworkFacade::emitCommunicationError, &sending,
                     [&watch](int code, const QString &text) {
                         watch.errorCode = code;
                         watch.errorText = text;
                     });
    QObject::connect(&network, &Application::INetworkFacade::emitInstallProgress, &sending,
                     [&progress](qint64 done, qint64 total) { progress.percent(done, total); });
    QObject::connect(&network, &Application::INetworkFacade::emitResponseGetFormatProgress, &sending,
                     [&progress](Network::KTCPStatus, quint32, quint32 ratio) { progress.formatting(ratio); });
    QObject::connect(&sending, &Application::PackSending::finished, &watch.loop, [&watch](quint32 verdict) {
        watch.ended = true;
        watch.status = verdict;
        watch.loop.quit();
    });
}

// The export a send makes of the target. The renewal of the instrument's
// state may have started the target's compile again: the export waits for
// it, as target-export-pack does, and a stop ends the wait. A command that
// is not available runs nothing and keeps the result of its run before: it
// is never read as this send's. Why it failed in `failure`.
template <class ExportCommand, class Value>
bool exportForSend(ExportCommand &exportCommand, const Value &value, const Argument &argument,
                   Application::InstallTarget &target, const std::function<bool()> &stopAsked, std::string &failure)
{
    static const char name[] = "target-send-pack";
    if (!awaitAvailable(exportCommand, stopAsked)) {
        failure = stopAsked() ? "cancelled" : "the target's compile has not ended";
        return false;
    }
    // The compile tells its progress and looks at the stop as it goes.
    {
        LongRun compile(exportCommand.progress(), name, std::cerr);
        exportCommand(value);
    }
    const TargetCommand::ExportPack::ResultType &result = exportCommand.result();
    if (TargetCommand::ExportPack::succeeded(result)) {
        reportExport(*argument.out, name, result);
        return true;
    }
    failure = compileFailure(target, result);
    return false;
}

// A send that did not start ends here, saying why.
void failUnlessStarted(SendOutcome outcome, const Application::PackSending &sending, const std::string &exportFailed)
{
    switch (outcome) {
    case SendOutcome::Started:
        return;
    case SendOutcome::Declined:
    case SendOutcome::Cancelled:
        sendFailed(QStringLiteral("cancelled"));
    case SendOutcome::ExportFailed:
        throw Failure(exportFailed.empty() ? std::string(exportFailure(-1)) : exportFailed);
    case SendOutcome::TooLarge:
        sendFailed(QLatin1String(exportFailure(TargetCommand::ExportPack::TOO_LARGE)));
    case SendOutcome::NoSpace:
        sendFailed(sending.spaceRefusal());
    case SendOutcome::NoAddress:
    case SendOutcome::NotOpened:
        sendFailed(Application::PackSending::outcomeText(outcome));
    }
}

// The transfer runs in the event loop until the instrument's verdict or a
// stop; a cancel returns once the link has let go of the data. False when
// stopped.
bool awaitVerdict(Application::PackSending &sending, SendWatch &watch, const std::function<bool()> &stopAsked)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &watch.loop, [&] {
        if (stopAsked())
            watch.loop.quit();
    });
    poll.start(50);
    if (!watch.ended)
        watch.loop.exec();
    if (watch.ended)
        return true;
    sending.cancel();
    return false;
}

} // namespace

void targetSendPack(const Dispatcher &, const Argument &argument)
{
    static const char name[] = "target-send-pack";
    Application::InstallTarget &target = Models::installTarget(argument);
    if (!target.isOpen())
        sendFailed(QStringLiteral("no target is open"));
    auto &command = target.command<TargetCommand::SendPack>();
    // Ctrl-C, SIGTERM or SIGHUP, or the end of the prompt's input, stops the
    // send, also while it waits for the target's compile.
    Interruption interruption;
    const std::function<bool()> stopAsked = [&interruption] { return interruption.requested() || inputHasEnded(); };
    if (!awaitAvailable(command, stopAsked))
        sendFailed(stopAsked() ? QStringLiteral("cancelled") : QStringLiteral("the target's compile has not ended"));

    Application::INetworkFacade &network =
        *Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    Application::PackSending sending(network);
    ProgressLines progress(std::cerr, name);
    SendWatch watch;
    watchSend(sending, network, progress, watch);

    std::string exportFailed;
    Application::PackSending::Steps steps;
    steps.proceed = [&stopAsked] { return !stopAsked(); };
    steps.exportPack = [&](auto &exportCommand, const auto &value) {
        return exportForSend(exportCommand, value, argument, target, stopAsked, exportFailed);
    };
    steps.cancelled = [&stopAsked] { return stopAsked(); };
    const QString folder = argument.facade ? argument.facade->environment.temporaryLocation : QString();
    failUnlessStarted(sending.send(target, folder, steps), sending, exportFailed);

    if (!awaitVerdict(sending, watch, stopAsked))
        sendFailed(QStringLiteral("cancelled"));
    // An instrument whose progress stood still for the link's limit.
    if (watch.errorCode == Network::kNoProgressError)
        sendFailed(watch.errorText);
    const QString text = Application::PackSending::statusText(watch.status, watch.errorCode, watch.errorText);
    if (watch.status != 0)
        sendFailed(text);
    Bridge::changed(*argument.out, oneLine(text).toLocal8Bit().toStdString());
}

void targetQuery(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(TargetQuery(), argument), *argument.out);
}

void targetView(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(TargetView(), argument), *argument.out);
}

} // namespace Commands
} // namespace CLI
