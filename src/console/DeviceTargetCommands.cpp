// The list of known instruments ("device") and the selected install target
// ("target"), with their views.

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "application/target/InstallTarget.h"
#include "application/target/DataModelTarget.h"
#include "application/target/PackSending.h"
#include "console/Bridge.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/LinkCommands.h"
#include "console/Views.h"

#include <QEventLoop>
#include <QTimer>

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

// The instruments are those the start-up's search found: a command given
// while it still runs waits for it.
void awaitInstruments(const Argument &argument)
{
    if (argument.facade)
        argument.facade->awaitInstrumentSearch();
}

// Runs a command of the instrument list; one that is not available says so
// under the console's name for it.
template <typename Tag, typename A>
void runListCommand(const Argument &argument, const char *name, const A &value)
{
    awaitInstruments(argument);
    auto &command = Models::targets(argument).command<Tag>();
    if (command.isEnable())
        command(value);
    else
        Formatter{*argument.out}("unavailable", QString::fromLatin1(name), ":");
}

void openTarget(const Argument &argument, const std::string &key)
{
    Bridge::run(Models::installTarget(argument).command<Application::InstallTarget::Command::Open>(), key,
                *argument.out);
}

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

// What of a written installation file does not fit the instrument ("WAVE
// over 394080/0"), empty when all of it does: such a file cannot be
// installed, whatever its code says.
QString overCapacity(const QStringList &findings)
{
    QStringList over;
    bool unknown = false;
    for (const QString &finding : findings)
        if ((finding.startsWith(QLatin1String("WAVE over ")) || finding.startsWith(QLatin1String("VPRM over "))) &&
            finding.contains(QLatin1Char('/'))) {
            over << finding;
            unknown = unknown || finding.endsWith(QLatin1String("/0"));
        }
    if (over.isEmpty())
        return QString();
    QString reason = QStringLiteral("the installation data is over the instrument's capacity: ") +
                     over.join(QStringLiteral(", "));
    if (unknown)
        reason += QStringLiteral(" (its memory size is unknown)");
    return reason;
}

} // namespace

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
    awaitInstruments(argument);
    Application::DataModelProperty *instruments = &argument.facade->instruments;
    Bridge::run(Models::targets(argument).command<Application::DataModelTarget::Command::Open>(), instruments,
                *argument.out);
}

void deviceClose(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    Application::DataModelProperty *none = nullptr;
    Bridge::run(Models::targets(argument).command<Application::DataModelTarget::Command::Open>(), none,
                *argument.out);
}

void deviceDeleteTarget(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    const Application::DataModelTarget &model = Models::targets(argument);
    const unsigned long row = static_cast<unsigned long>(Translator::toIndex(model, argument.parser->argv(0)));
    runListCommand<TargetListCommand::DeleteTarget>(argument, "device-delete-target", row);
}

void deviceImportTarget(const Dispatcher &, const Argument &argument)
{
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    runListCommand<TargetListCommand::ImportTarget>(argument, "device-import-target",
                                                    QString::fromUtf8(argument.parser->argv(0)));
}

void deviceSearchTarget(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    auto &command = Models::targets(argument).command<TargetListCommand::SearchTarget>();
    if (command.isEnable())
        command();
    else
        Formatter{*argument.out}("unavailable", QStringLiteral("device-search-target"), ":");
}

void deviceQuery(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    Bridge::run(make(DeviceQuery(), argument), *argument.out);
}

void deviceSize(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    Bridge::run(make(DeviceSize(), argument), *argument.out);
}

void deviceView(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    Bridge::run(make(DeviceView(), argument), *argument.out);
}

void target(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("target-view");
}

void targetClose(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    openTarget(argument, std::string());
}

void targetOpen(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    if (argument.parser->argc() == 0) {
        openTarget(argument, std::string());
        return;
    }
    const Application::DataModelTarget &model = Models::targets(argument);
    openTarget(argument, model.toSource(Translator::toIndex(model, argument.parser->argv(0))));
}

void targetExportPack(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    TargetCommand::ExportPack::ArgumentType value;
    value.path = QString::fromUtf8(argument.parser->argv(0));
    auto &command = Models::installTarget(argument).command<TargetCommand::ExportPack>();
    if (!command.isEnable()) {
        Bridge::run(command, value, *argument.out);
        return;
    }
    command(value);
    // A file that was not written says so with its code; a written file
    // over the instrument's capacity says so too; what a written file left
    // out and its other findings go to the log.
    const TargetCommand::ExportPack::ResultType &result = command.result();
    if (!TargetCommand::ExportPack::succeeded(result))
        Formatter{*argument.out}("failed",
                                 QString::number(result.code) + QLatin1Char(' ') +
                                     QLatin1String(exportFailure(result.code)),
                                 ":");
    else if (const QString over = overCapacity(result.findings); !over.isEmpty())
        *argument.out << "failed:target-export-pack " << over.toUtf8().constData() << std::endl;
}

void targetSave(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    runTarget<TargetCommand::Save>(argument);
}

void targetSendPack(const Dispatcher &, const Argument &argument)
{
    static const char name[] = "target-send-pack";
    std::ostream &out = *argument.out;
    const auto failed = [&out](const QString &reason) {
        out << "failed:" << name << ' ' << oneLine(reason).toLocal8Bit().constData() << std::endl;
    };
    awaitInstruments(argument);
    Application::InstallTarget &target = Models::installTarget(argument);
    auto &command = target.command<TargetCommand::SendPack>();
    if (!command.isEnable()) {
        Formatter{out}("unavailable", QString::fromLatin1(name), ":");
        return;
    }
    if (!target.isOpen())
        return failed(QStringLiteral("no target is open"));

    Application::INetworkFacade &network =
        *Application::NetworkInstanceReferencer::getInstance(nullptr)->getFacade();
    Application::PackSending sending(network);
    ProgressLines progress(std::cerr, name);
    int errorCode = 0;
    QString errorText;
    QObject::connect(&sending, &Application::PackSending::stageChanged, &sending,
                     [&progress](const QString &text) { progress.stage(text); });
    QObject::connect(&network, &Application::INetworkFacade::emitCommunicationError, &sending,
                     [&](int code, const QString &text) {
                         errorCode = code;
                         errorText = text;
                     });
    QObject::connect(&network, &Application::INetworkFacade::emitInstallProgress, &sending,
                     [&progress](qint64 done, qint64 total) { progress.percent(done, total); });

    Interruption interruption;
    Application::PackSending::Steps steps;
    steps.proceed = [&interruption] { return !interruption.requested(); };
    steps.exportPack = [&](auto &exportCommand, const auto &value) {
        exportCommand(value);
        const TargetCommand::ExportPack::ResultType &result = exportCommand.result();
        if (TargetCommand::ExportPack::succeeded(result))
            return true;
        failed(QString::number(result.code) + QLatin1Char(' ') + QLatin1String(exportFailure(result.code)));
        return false;
    };
    steps.cancelled = [&interruption] { return interruption.requested(); };
    QString folder = argument.facade ? argument.facade->environment.temporaryLocation : QString();

    QEventLoop loop;
    bool ended = false;
    quint32 status = 0;
    QObject::connect(&sending, &Application::PackSending::finished, &loop, [&](quint32 verdict) {
        ended = true;
        status = verdict;
        loop.quit();
    });
    using Outcome = Application::PackSending::Outcome;
    const Outcome outcome = sending.send(target, folder, steps);
    switch (outcome) {
    case Outcome::Started:
        break;
    case Outcome::Declined:
    case Outcome::Cancelled:
        return failed(QStringLiteral("cancelled"));
    case Outcome::ExportFailed:
        return;
    case Outcome::TooLarge:
        return failed(QString::number(TargetCommand::ExportPack::TOO_LARGE) + QLatin1Char(' ') +
                      QLatin1String(exportFailure(TargetCommand::ExportPack::TOO_LARGE)));
    case Outcome::NoAddress:
    case Outcome::NoSpace:
    case Outcome::NotOpened:
        return failed(Application::PackSending::outcomeText(outcome));
    }

    // The transfer runs in the event loop until the instrument's verdict or
    // Ctrl-C; a cancel returns once the link has let go of the data.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (interruption.requested())
            loop.quit();
    });
    watch.start(50);
    if (!ended)
        loop.exec();
    if (!ended) {
        sending.cancel();
        return failed(QStringLiteral("cancelled"));
    }
    const QString text = Application::PackSending::statusText(status, errorCode, errorText);
    if (status != 0)
        return failed(text);
    out << "done:" << name << ' ' << oneLine(text).toLocal8Bit().constData() << std::endl;
}

void targetQuery(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    Bridge::run(make(TargetQuery(), argument), *argument.out);
}

void targetView(const Dispatcher &, const Argument &argument)
{
    awaitInstruments(argument);
    Bridge::run(make(TargetView(), argument), *argument.out);
}

} // namespace Commands
} // namespace CLI
