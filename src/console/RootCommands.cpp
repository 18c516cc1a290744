// The library of packs: create, import, export, delete, rename, change the
// icon of and touch packs, reload and show the list.

#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "console/Bridge.h"
#include "application/facade/Facade.h"
#include "console/LongRun.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/Views.h"
#include "console/VoiceModel.h"
#include "database/KeyRules.h"

#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace CLI {
namespace Commands {

namespace {

using RootCommand = Application::DataModelRoot::Command;

QString utf8(const char *text)
{
    return QString::fromUtf8(text != nullptr ? text : "");
}

template <typename Tag>
void runRoot(const Argument &argument, const typename Tag::ArgumentType &value)
{
    Bridge::run(Models::root(argument).command<Tag>(), value, *argument.out);
}

// As runRoot; a run that changed less than asked fails with the reason.
template <typename Tag>
void runRootReporting(const Argument &argument, const typename Tag::ArgumentType &value, const char *reason)
{
    Bridge::runReporting(Models::root(argument).command<Tag>(), value, *argument.out, reason);
}

// The printable name of a library row.
std::string packName(const Application::DataModelRoot &model, unsigned long row)
{
    return Formatter::printable(model.query(row).name);
}

// The packs a library holds at most: one bank-select LSB each.
constexpr unsigned long kMaxPacks = 128;

} // namespace

template <>
View<RootQuery> make(RootQuery, const Argument &argument)
{
    const Application::DataModelRoot &model = Models::root(argument);
    const Parser &parser = *argument.parser;
    std::ostream &out = *argument.out;
    return makeFacade<RootQuery>([&model, &parser, &out] {
        const Application::DataModelRoot::Item &item =
            model.query(static_cast<unsigned long>(Translator::toIndex(model, parser.argv(0))));
        Formatter format(out);
        format(item.key)("name", item.name, "=")("icon", item.icon.text(QString()), "=");
        format("lsb", QString::number(item.lsb), "=");
        format("count", QString::number(item.count()), "=");
        format("selected", QString::number(item.selected()), "=");
    });
}

template <>
View<RootSize> make(RootSize, const Argument &argument)
{
    const Application::DataModelRoot &model = Models::root(argument);
    std::ostream &out = *argument.out;
    return makeFacade<RootSize>([&model, &out] { Formatter{out}(static_cast<unsigned long>(model.size())); });
}

template <>
View<RootView> make(RootView, const Argument &argument)
{
    const Application::DataModelRoot &model = Models::root(argument);
    std::ostream &out = *argument.out;
    return makeFacade<RootView>([&model, &out] {
        for (unsigned long row = 0; row < model.size(); ++row) {
            const Application::DataModelRoot::Item &item = model.query(row);
            const std::string index = Formatter::toString(row, "#");
            const std::string lsb = Formatter::toString(item.lsb, "@");
            const std::string name = Formatter::printable(item.name);
            const std::string count = Formatter::fraction(static_cast<unsigned long>(item.selected()),
                                                          static_cast<unsigned long>(item.count()));
            Formatter(out).tsv("\t", index.c_str(), lsb.c_str(), name.c_str(), item.key.c_str(), count.c_str(), "");
        }
    });
}

void root(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("root-view");
}

void rootQuery(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(RootQuery(), argument), *argument.out);
}

void rootSize(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(RootSize(), argument), *argument.out);
}

void rootView(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(RootView(), argument), *argument.out);
}

void rootReOpen(const Dispatcher &, const Argument &argument)
{
    Bridge::run(Models::root(argument).command<RootCommand::ReOpen>(), *argument.out);
}

void rootNewPack(const Dispatcher &, const Argument &argument)
{
    const Application::DataModelRoot &model = Models::root(argument);
    std::vector<std::string> keys;
    for (unsigned long row = 0; row < model.size(); ++row)
        keys.push_back(model.query(row).key);
    if (keys.size() >= kMaxPacks)
        throw Failure("the library holds at most " + std::to_string(kMaxPacks) + " packs");
    if (argument.parser->argc() > 0)
        Translator::refuseFormName(argument.parser->argv(0));
    RootCommand::NewPack::ArgumentType value;
    value.name = utf8(argument.parser->argv(0));
    // The pack is made here: a write the disk refused is this watch's.
    const Application::IO::WriteFailure::Watch watch;
    runRoot<RootCommand::NewPack>(argument, value);
    // The new pack is the row whose key was not there before.
    for (unsigned long row = 0; row < model.size(); ++row) {
        if (std::find(keys.begin(), keys.end(), model.query(row).key) == keys.end()) {
            Bridge::changed(*argument.out, packName(model, row));
            return;
        }
    }
    if (model.size() >= kMaxPacks)
        throw Failure("the library holds at most " + std::to_string(kMaxPacks) + " packs");
    if (watch.failed())
        throw Failure(Bridge::withReason("the pack could not be made", watch));
    // A name every library takes was not the reason (the list of packs could
    // not be kept to take the pack away again, say).
    if (value.name.isEmpty() || Database::KeyRules::isNameable(value.name.toUtf8().toStdString()))
        throw Failure("the pack could not be made");
    throw Failure("no pack can be named \"" + Formatter::printable(value.name) + "\"");
}

// An import ends in one line: "failed:" with the file and the reason (or
// "cancelled"), or "done:" with the new pack's name and, for a SoundFont
// bank, the voices the pack holds and what became of the bank's presets and
// zones, after one warning per preset that lost zones and per content left
// out. The figures come with the command's own result.
void rootImportPack(const Dispatcher &, const Argument &argument)
{
    static const char *const kName = "root-import-pack";
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    std::ostream &out = *argument.out;
    const Application::DataModelRoot &model = Models::root(argument);
    auto &command = model.command<RootCommand::ImportPack>();
    const std::string file = argument.parser->argv(0);
    const QString path = utf8(file.c_str());
    const std::string notAFile = Report::notAFile(file);
    if (!notAFile.empty())
        throw Failure(file + ": " + notAFile);
    // The bytes pick the reader: a bank or a pack file, whatever the name.
    const std::string wrong = Report::wrongContent(file, {"ppf", "sf2"}, "a pack file or a SoundFont 2 bank", false);
    if (!wrong.empty())
        throw Failure(file + ": " + wrong);
    const std::string refusal = command.isEnable() ? Report::fileRefusal(path) : std::string();
    if (!refusal.empty())
        throw Failure(file + refusal);
    bool cancelled = false;
    if (!runLong(command, path, kName, out, &cancelled))
        return;
    const RootCommand::ImportPack::ResultType &result = command.result();
    if (!RootCommand::ImportPack::succeeded(result) || result.lsb < 0) {
        const std::string reason =
            result.reason.isEmpty() ? Report::importFailure(result.code) : result.reason.toStdString();
        throw Failure(cancelled ? std::string("cancelled") : file + ": " + reason);
    }
    // A cancel that came after the pack was made changes nothing: it is told
    // as made.
    std::string pack;
    for (unsigned long row = 0; row < model.size(); ++row)
        if (model.query(row).lsb == result.lsb)
            pack = Formatter::printable(model.query(row).name);
    std::string figures;
    if (result.converted) {
        for (const QString &loss : result.losses)
            Report::warning(out, kName, Formatter::printable(loss));
        figures = " voices=" + std::to_string(result.voices) + " skipped=" + std::to_string(result.skipped) +
                  " zones=" + std::to_string(result.zones) + "/" + std::to_string(result.totalZones);
    }
    for (const QString &warning : result.warnings)
        Report::warning(out, kName, Formatter::printable(warning));
    Report::importWarnings(out, kName, result.messages, result.kept);
    Bridge::changed(out, pack + figures);
}

void rootExportPack(const Dispatcher &, const Argument &argument)
{
    static const char *const kName = "root-export-pack";
    const Parser &parser = *argument.parser;
    Translator::Exception::raiseIf(parser.argc() >= 2, "no path", "");
    RootCommand::ExportPack::ArgumentType value;
    value.row = static_cast<unsigned long>(Translator::toIndex(Models::root(argument), parser.argv(0)));
    value.path = utf8(parser.argv(1));
    Report::refuseInsideLibrary(argument.facade->storeFolders(), value.path);
    std::ostream &out = *argument.out;
    auto &command = Models::root(argument).command<RootCommand::ExportPack>();
    bool cancelled = false;
    if (!runLong(command, value, kName, out, &cancelled))
        return;
    const int code = command.result().code;
    const QString &reason = command.result().reason;
    if (code == 0)
        Bridge::changed(out, parser.argv(1));
    else if (cancelled)
        throw Failure("cancelled");
    else if (code == 2)
        throw Failure(Report::unwritable(value.path, reason, "the file could not be written"));
    else
        throw Failure(std::string(parser.argv(1)) + ": " +
                     (!reason.isEmpty() ? reason.toStdString()
                      : code == 1       ? "the pack has no name"
                                        : "no such pack"));
}

void rootDeletePack(const Dispatcher &, const Argument &argument)
{
    const Application::DataModelRoot &model = Models::root(argument);
    const auto row = static_cast<unsigned long>(
        Translator::toIndex(model, argument.parser->argv(0), Translator::Naming::Whole));
    const std::string name = packName(model, row);
    // The open pack, deleted, is open no more: its items are not listed and
    // the pack commands say no pack is open.
    Application::DataModelPack &pack = Models::pack(argument);
    const bool wasOpen = pack.isOpen() && pack.toSource(pack.size()).first.second == model.query(row).key;
    runRootReporting<RootCommand::DeletePack>(argument, row, "the library could not be written");
    if (wasOpen)
        Bridge::run(pack.command<Application::DataModelPack::Command::Close>(), *argument.out);
    Bridge::changed(*argument.out, name);
}

void rootTouchPack(const Dispatcher &, const Argument &argument)
{
    const Application::DataModelRoot &model = Models::root(argument);
    const auto row = static_cast<unsigned long>(Translator::toIndex(model, argument.parser->argv(0)));
    // Items are chosen for the open target: with none open there is nothing
    // to choose them for.
    if (!Models::installTarget(argument).isOpen())
        throw Failure(Formatter::quateIf(packName(model, row)) + ": no target is open");
    runRootReporting<RootCommand::TouchPack>(argument, row, "the selection could not be stored");
    const Application::DataModelRoot::Item &item = model.query(row);
    Bridge::changed(*argument.out, packName(model, row) + " " +
                                       Formatter::fraction(static_cast<unsigned long>(item.selected()),
                                                           static_cast<unsigned long>(item.count())));
}

void rootEditPackName(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const Application::DataModelRoot &model = Models::root(argument);
    Translator::Exception::raiseIf(parser.argc() >= 2, "<name>", "");
    Translator::refuseFormName(parser.argv(1));
    RootCommand::EditPack::ArgumentType value;
    value.row = static_cast<unsigned long>(Translator::toIndex(model, parser.argv(0)));
    Translator::refuseUnnameable(parser.argv(1), "pack");
    value.item = model.query(value.row);
    value.item.setName(utf8(parser.argv(1)));
    runRootReporting<RootCommand::EditPack>(argument, value, "the pack could not be renamed");
    Bridge::changed(*argument.out, packName(model, value.row));
}

void rootEditPackIcon(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const Application::DataModelRoot &model = Models::root(argument);
    RootCommand::EditPack::ArgumentType value;
    value.row = static_cast<unsigned long>(Translator::toIndex(model, parser.argv(0)));
    value.item = model.query(value.row);
    Translator::Exception::raiseIf(parser.argc() >= 2, "no path", "");
    const std::string notAFile = Report::notAFile(parser.argv(1));
    if (!notAFile.empty())
        throw Failure(std::string(parser.argv(1)) + ": " + notAFile);
    value.item.setIcon(utf8(parser.argv(1)));
    // A file that is no picture would set nothing and still say done.
    if (value.item.icon.isNull())
        throw Failure(std::string(parser.argv(1)) + ": not a picture this program reads");
    runRootReporting<RootCommand::EditPack>(argument, value, "the icon could not be set");
    Bridge::changed(*argument.out, packName(model, value.row) + " " + parser.argv(1));
}

namespace {

// How the row whose name the typed words give is reached: its row, its key
// and, for a name with blanks, the same name without them, which the
// matching takes (where no row before it takes that text).
template <typename Model>
std::string reachOf(const Model &model, std::uint64_t row, const QString &name, const QString &typed)
{
    const std::string text =
        "; \"" + Formatter::printable(typed) + "\" is reached by its row #" + std::to_string(row);
    QString bare = name;
    bare.remove(QLatin1Char(' '));
    const std::string form = Formatter::printable(bare);
    if (bare != name && !bare.isEmpty() &&
        Translator::Detail::toIndex(model, form.c_str(), Translator::Naming::Whole) == row)
        return text + ", its key or " + form;
    return text + " or its key";
}

std::string reachHintIn(const Parser &parser, Application::Facade &facade)
{
    // A command that makes a name takes it as one word: words after a name
    // it makes first are no name it could reach.
    static const char kOneWord[] = "; a name typed here holds no blank (the line is split at blanks)";
    const Bridge::Invoker *invoker = Bridge::find(parser.subject());
    const std::string arguments = invoker != nullptr && invoker->arguments != nullptr ? invoker->arguments : "";
    if (arguments.rfind("<name>", 0) == 0 || arguments.rfind("[<name>", 0) == 0)
        return kOneWord;
    const Argument argument{&parser, &facade, nullptr};
    const Application::DataModelRoot &root = Models::root(argument);
    const PackModel &pack = Models::pack(argument);
    for (unsigned long n = parser.argc(); n >= 2; --n) {
        QString joined;
        for (unsigned long i = 0; i < n; ++i)
            joined += (i > 0 ? QStringLiteral(" ") : QString()) + utf8(parser.argv(i));
        // The row of exactly that name, else the first the matching takes.
        for (const bool exact : {true, false}) {
            const auto names = [&joined, exact](const QString &name) {
                return exact ? name == joined : Translator::Detail::nameMatch()(name, joined, true);
            };
            for (unsigned long row = 0; row < root.size(); ++row)
                if (names(root.query(row).name))
                    return reachOf(root, row, root.query(row).name, joined);
            for (std::size_t row = 0; pack.isOpen() && row < pack.size(); ++row)
                if (names(pack.query(row).name))
                    return reachOf(pack, row, pack.query(row).name, joined);
        }
    }
    // An element named with blanks ("Element 1"), given after -e: its row
    // reaches it (element names are matched whole, as they stand).
    if (parser.isExist("element")) {
        const VoiceModel &voice = Models::voice(argument);
        for (unsigned long n = parser.argc(); n >= 1; --n) {
            QString joined = utf8(parser.value("element"));
            for (unsigned long i = 0; i < n; ++i)
                joined += QStringLiteral(" ") + utf8(parser.argv(i));
            for (std::uint64_t element = 0; element < voice.elementNum(); ++element)
                if (voice.name(element).text() == joined)
                    return "; \"" + Formatter::printable(joined) + "\" is reached by its row (-e #" +
                           std::to_string(element) + ")";
        }
    }
    return arguments.find("<name>") != std::string::npos ? kOneWord : std::string();
}

} // namespace

std::string reachHint(const Parser &parser, Application::Facade &facade)
{
    try {
        return reachHintIn(parser, facade);
    } catch (const std::exception &) {
        // A facade without its library has no names to hint at.
        return std::string();
    }
}

void rootMoveItem(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const PackModel &pack = Models::pack(argument);
    const Application::DataModelRoot &root = Models::root(argument);
    if (!pack.isOpen())
        throw Failure("no pack is open");
    const unsigned long k = parser.argc();
    RootCommand::MoveItem::ArgumentType value;
    if (k >= 2) {
        value.row = static_cast<unsigned long>(Translator::toIndex(root, parser.argv(k - 1)));
    } else {
        const std::string key = pack.toSource(0).first.second;
        value.row = static_cast<unsigned long>(Translator::toIndex(root, key.c_str()));
    }
    value.selection.rows = Translator::toSelection(pack, parser, k >= 2 ? k - 1 : k).rows;
    runRoot<RootCommand::MoveItem>(argument, value);
}

} // namespace Commands
} // namespace CLI
