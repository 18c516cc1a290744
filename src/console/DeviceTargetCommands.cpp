// The list of known instruments ("device") and the selected install target
// ("target"), with their views.

#include "Application/Facade/Facade.h"
#include "Application/Target/InstallTarget.h"
#include "Application/Target/DataModelTarget.h"
#include "console/Bridge.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/Views.h"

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
    Application::DataModelProperty *instruments = &argument.facade->instruments;
    Bridge::run(Models::targets(argument).command<Application::DataModelTarget::Command::Open>(), instruments,
                *argument.out);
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
    Bridge::run(model.command<TargetListCommand::DeleteTarget>(), row, *argument.out);
}

void deviceImportTarget(const Dispatcher &, const Argument &argument)
{
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    Bridge::run(Models::targets(argument).command<TargetListCommand::ImportTarget>(),
                QString::fromUtf8(argument.parser->argv(0)), *argument.out);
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
    openTarget(argument, std::string());
}

void targetOpen(const Dispatcher &, const Argument &argument)
{
    if (argument.parser->argc() == 0) {
        openTarget(argument, std::string());
        return;
    }
    const Application::DataModelTarget &model = Models::targets(argument);
    openTarget(argument, model.toSource(Translator::toIndex(model, argument.parser->argv(0))));
}

void targetExportPack(const Dispatcher &, const Argument &argument)
{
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
    runTarget<TargetCommand::Save>(argument);
}

void targetSendPack(const Dispatcher &, const Argument &argument)
{
    runTarget<TargetCommand::SendPack>(argument);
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
