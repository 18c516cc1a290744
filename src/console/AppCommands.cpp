// The dispatcher's own commands and the application views: the command
// list, quitting, the version line, batch files, the start-up environment,
// the version information and the clipboard.

#include "application/clipboard/Clipboard.h"
#include "foundation/core/VersionInformation.h"
#include "application/facade/Facade.h"
#include "console/Bridge.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "console/Translator.h"
#include "console/Views.h"

#include <QString>

#include <iterator>
#include <sstream>

namespace CLI {
namespace Commands {

// Alone: every command name. With a command: its usage line and what it
// does.
void help(const Dispatcher &, const Argument &argument)
{
    const char *asked = argument.parser->argv(0);
    if (asked == nullptr) {
        Bridge::help(*argument.out, Bridge::begin(), Bridge::end());
        Formatter{*argument.out}("help <command> tells how a command is used and what it does.");
        return;
    }
    const Bridge::Invoker *invoker = Bridge::find(asked);
    if (invoker == nullptr)
        throw Failure(std::string("no command \"") + asked + "\"; \"help\" lists them");
    Formatter{*argument.out}("usage: " + invoker->usage())(Bridge::purpose(asked));
}

void quit(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher.setStatus(0);
    dispatcher.stop();
}

void version(const Dispatcher &dispatcher, const Argument &argument)
{
    Formatter{*argument.out}(dispatcher.name());
}

// A batch whose every line succeeded ends with its own line, after theirs;
// one that failed ends with the lines that failed (Dispatcher::batch), and
// one a quit stopped ends with nothing more.
void batch(const Dispatcher &dispatcher, const Argument &argument)
{
    dispatcher.batch(*argument.parser);
    if (dispatcher.isStopped())
        return;
    std::string files;
    for (unsigned long i = 0; i < argument.parser->argc(); ++i)
        files += (i > 0 ? " " : "") + std::string(argument.parser->argv(i));
    Bridge::changed(*argument.out, files);
}

template <>
View<AppEnvironment> make(AppEnvironment, const Argument &argument)
{
    const Application::Facade &facade = *argument.facade;
    std::ostream &out = *argument.out;
    return makeFacade<AppEnvironment>([&facade, &out] {
        const Application::Environment &e = facade.environment;
        Formatter format(out);
        format("profileLocation", e.profileLocation, "=");
        format("settingLocation", e.settingLocation, "=");
        format("startupLocation", e.startupLocation, "=");
        format("documentsLocation", e.documentsLocation, "=");
        format("temporaryLocation", e.temporaryLocation, "=");
        format("userName", e.userName, "=");
        format("applicationDirPath", e.applicationDirPath, "=");
        format("preInstalledDataPath", e.preInstalledDataPath, "=");
    });
}

template <>
View<AppVersion> make(AppVersion, const Argument &argument)
{
    std::ostream &out = *argument.out;
    return makeFacade<AppVersion>([&out] {
        Application::VersionInformation info;
        Formatter format(out);
        format("OriginalFileName", info.getOriginalFilename(0), "=");
        format("InternalName", info.getInternalName(0), "=");
        format("CompanyName", info.getCompanyName(0), "=");
        format("ProductName", info.getProductName(0), "=");
        format("ProductVersion", info.getProductVersion(0), "=");
        format("FileVersion", info.getFileVersion(0), "=");
        format("LegalCopyright", info.getLegalCopyright(0), "=");
        format("LegalTrademarks", info.getLegalTrademarks(0), "=");
        format("FileDescription", info.getFileDescription(0), "=");
        format("PrivateBuild", info.getPrivateBuild(0), "=");
        format("SpecialBuild", info.getSpecialBuild(0), "=");
        format("Comments", info.getComments(0), "=");
    });
}

template <>
View<AppClipboard> make(AppClipboard, const Argument &argument)
{
    const Application::Clipboard &clipboard = argument.facade->clipboard;
    std::ostream &out = *argument.out;
    std::vector<std::string> keys;
    if (const std::shared_ptr<Database::IBlob> root = clipboard.query(Database::KeyType()))
        root->ownership().childs(&keys);
    const char *chosen = argument.parser->argv(0);
    if (keys.empty() && chosen != nullptr)
        throw Failure("the clipboard is empty");
    if (chosen != nullptr) {
        const std::string key = Translator::toContain(keys, chosen);
        return makeFacade<AppClipboard>([&clipboard, &out, key] {
            const std::shared_ptr<Database::IBlob> item = clipboard.query(key);
            const std::shared_ptr<std::istream> in = item ? item->reader() : nullptr;
            if (!in || !in->good())
                throw Failure("the clipboard holds no \"" + key + "\"");
            std::ostringstream content;
            content << in->rdbuf();
            out << content.str() << std::endl;
        });
    }
    return makeFacade<AppClipboard>([keys, &out] {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string index = Formatter::toString(static_cast<unsigned long>(i), "#");
            Formatter(out).tsv("\t", index.c_str(), keys[i].c_str(), "");
        }
    });
}

void appEnvironment(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(AppEnvironment(), argument), *argument.out);
}

void appVersion(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(AppVersion(), argument), *argument.out);
}

void appClipboard(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(AppClipboard(), argument), *argument.out);
}

} // namespace Commands
} // namespace CLI
