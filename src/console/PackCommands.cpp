// The commands of the open pack: open and list it, create voices in it,
// import files, edit, move, delete, copy, cut and paste its items, toggle
// their installation, export them to a pack file; and the pack views.

#include "foundation/store/Interfaces.h"
#include "console/Bridge.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/Views.h"
#include "application/facade/Facade.h"
#include "console/LongRun.h"
#include "foundation/core/ContentId.h"
#include "foundation/io/WriteFailure.h"

#include <iostream>

#include <QImage>

#include <algorithm>
#include <sstream>

namespace CLI {

namespace Bridge {

QString name(const PackModel &model, const char *fallback)
{
    if (model.isOpen() && model.pack()) {
        Database::Tag tag;
        if (model.pack()->tag(&tag) != nullptr && tag)
            return QString::fromStdString(tag.title);
    }
    return fallback != nullptr ? QString::fromUtf8(fallback) : QString();
}

QString fileName(const QString &title)
{
    QString name;
    for (const QChar c : title)
        name += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
                    ? QLatin1Char('_')
                    : c;
    int dots = 0;
    while (dots < name.size() && name.at(dots) == QLatin1Char('.'))
        ++dots;
    name.remove(0, dots);
    return name.isEmpty() ? QStringLiteral("pack") : name;
}

} // namespace Bridge

namespace Commands {

namespace {

using PackCommand = PackModel::Command;

QString utf8(const char *text)
{
    return QString::fromUtf8(text != nullptr ? text : "");
}

// The commands that change a pack need one open.
void requireOpen(const PackModel &model)
{
    if (!model.isOpen())
        throw Failure("no pack is open");
}

// The rows the first `limit` arguments name, each item once: a text that
// names no item is the input error of the pack's rows (its guide lists
// them); an item named again acts once.
PackModel::SelectionType selection(const PackModel &model, const Parser &parser,
                                   unsigned long limit = static_cast<unsigned long>(-1),
                                   Translator::Naming naming = Translator::Naming::Beginning)
{
    PackModel::SelectionType chosen;
    const unsigned long n = std::min(parser.argc(), limit);
    for (unsigned long i = 0; i < n; ++i) {
        const std::uint64_t row = Translator::toIndex(model, parser.argv(i), naming);
        if (std::find(chosen.rows.begin(), chosen.rows.end(), row) == chosen.rows.end())
            chosen.rows.push_back(row);
    }
    return chosen;
}

// The names of the rows, for a "done:" line.
std::string namesOf(const PackModel &model, const std::vector<std::uint64_t> &rows)
{
    std::string names;
    for (std::uint64_t row : rows) {
        if (row >= model.size())
            continue;
        names += (names.empty() ? "" : " ") + Formatter::quateIf(Formatter::printable(model.query(row).name));
    }
    return names;
}

// The keys of the pack's items.
std::vector<std::string> keysOf(const PackModel &model)
{
    std::vector<std::string> keys;
    for (std::size_t row = 0; row < model.size(); ++row)
        keys.push_back(model.query(row).key);
    return keys;
}

// The first row whose key is not among the keys, or the item count.
std::size_t addedRow(const PackModel &model, const std::vector<std::string> &before)
{
    for (std::size_t row = 0; row < model.size(); ++row)
        if (std::find(before.begin(), before.end(), model.query(row).key) == before.end())
            return row;
    return model.size();
}

// The program numbers of one bank give a pack at most this many voices of
// a kind (normal voices, drum kits).
constexpr std::size_t kMaxVoicesOfAKind = 128;

std::size_t countOf(const PackModel &model, Application::ContentId::Type kind)
{
    std::size_t count = 0;
    for (std::size_t row = 0; row < model.size(); ++row)
        if (model.query(row).id() == kind)
            ++count;
    return count;
}

// Creates a voice of the kind with the command and tells its name; a pack
// whose bank is full says so.
template <typename Tag>
void createIn(const Argument &argument, const typename Tag::ArgumentType &value, Application::ContentId::Type kind,
              const char *kindName)
{
    const PackModel &model = Models::pack(argument);
    requireOpen(model);
    if (argument.parser->argc() > 0) {
        Translator::refuseFormName(argument.parser->argv(0));
        Translator::refuseUnnameable(argument.parser->argv(0), "item");
    }
    const std::string limit = std::string("a pack holds at most ") + std::to_string(kMaxVoicesOfAKind) + " " + kindName;
    if (countOf(model, kind) >= kMaxVoicesOfAKind)
        throw Failure(limit);
    const std::vector<std::string> before = keysOf(model);
    auto &command = model.command(Tag());
    // The creation runs here: a write the disk refused is this watch's.
    const Application::IO::WriteFailure::Watch watch;
    Bridge::run(command, value, *argument.out);
    const std::size_t row = addedRow(model, before);
    if (!command || row == model.size())
        throw Failure(countOf(model, kind) >= kMaxVoicesOfAKind ? limit
                                                                : Bridge::withReason("the voice could not be made", watch));
    Bridge::changed(*argument.out, Formatter::printable(model.query(row).name));
}

template <typename Tag>
void runPack(const Argument &argument, const typename Tag::ArgumentType &value)
{
    Bridge::run(Models::pack(argument).command(Tag()), value, *argument.out);
}

template <typename Tag>
void runPackReporting(const Argument &argument, const typename Tag::ArgumentType &value, const char *reason)
{
    Bridge::runReporting(Models::pack(argument).command(Tag()), value, *argument.out, reason);
}

template <typename Tag>
void runPack(const Argument &argument)
{
    Bridge::run(Models::pack(argument).command(Tag()), *argument.out);
}

std::string yesNo(bool value)
{
    return value ? "1" : "0";
}

} // namespace

template <>
View<PackQuery> make(PackQuery, const Argument &argument)
{
    const PackModel &model = Models::pack(argument);
    const Parser &parser = *argument.parser;
    std::ostream &out = *argument.out;
    return makeFacade<PackQuery>([&model, &parser, &out] {
        const PackModel::Item &item = model.query(Translator::toIndex(model, parser.argv(0)));
        Formatter format(out);
        format(item.key)("name", item.name, "=")("icon", item.iconId, "=")("extension", item.extension(), "=");
        format("image", item.icon.text(QString()), "=");
        format("isEditable", QString::fromStdString(yesNo(item.isEditable())), "=");
        format("isBlocked", QString::fromStdString(yesNo(!item.isSelectable())), "=");
        format("isSelected", QString::fromStdString(yesNo(item.isSelected())), "=");
    });
}

template <>
View<PackSize> make(PackSize, const Argument &argument)
{
    const PackModel &model = Models::pack(argument);
    std::ostream &out = *argument.out;
    return makeFacade<PackSize>([&model, &out] { Formatter{out}(static_cast<unsigned long>(model.size())); });
}

template <>
View<PackView> make(PackView, const Argument &argument)
{
    const PackModel &model = Models::pack(argument);
    std::ostream &out = *argument.out;
    return makeFacade<PackView>([&model, &out] {
        for (std::size_t row = 0; row < model.size(); ++row) {
            const PackModel::Item &item = model.query(row);
            const std::string index = Formatter::toString(static_cast<unsigned long>(row), "#");
            const std::string name = Formatter::printable(item.name);
            Formatter(out).tsv("\t", index.c_str(), name.c_str(), item.key.c_str(), item.isEditable() ? "+" : "-",
                               item.isSelectable() ? "o" : "x", item.isSelected() ? "*" : "", "");
        }
    });
}

void pack(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("pack-view");
}

void packQuery(const Dispatcher &, const Argument &argument)
{
    requireOpen(Models::pack(argument));
    Bridge::run(make(PackQuery(), argument), *argument.out);
}

void packSize(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(PackSize(), argument), *argument.out);
}

void packView(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(PackView(), argument), *argument.out);
}

void packOpen(const Dispatcher &, const Argument &argument)
{
    Application::DataModelRoot &root = Models::root(argument);
    const auto row = Translator::toIndex(root, argument.parser->argv(0));
    runPack<PackCommand::Open>(argument, root.toSource(static_cast<unsigned long>(row)));
    if (!Models::pack(argument).isOpen())
        throw Failure("the pack could not be opened");
    Bridge::changed(*argument.out, Formatter::printable(root.query(static_cast<unsigned long>(row)).name));
}

void packClose(const Dispatcher &, const Argument &argument)
{
    requireOpen(Models::pack(argument));
    runPack<PackCommand::Close>(argument);
}

void packReOpen(const Dispatcher &, const Argument &argument)
{
    requireOpen(Models::pack(argument));
    runPack<PackCommand::ReOpen>(argument);
}

void packCreateVoice(const Dispatcher &, const Argument &argument)
{
    createIn<PackCommand::CreateVoice>(argument, utf8(argument.parser->argv(0)), Application::ContentId::VOICE,
                                       "normal voices");
}

void packCreateDrum(const Dispatcher &, const Argument &argument)
{
    // The table's check has made the count a number from 0 to 128.
    const Parser &parser = *argument.parser;
    const int count = parser.argc() >= 2 ? Translator::toInterger<int>(parser.argv(1)) : 79;
    createIn<PackCommand::CreateDrum>(argument, {utf8(parser.argv(0)), count}, Application::ContentId::DRUM,
                                      "drum kits");
}

void packImportItem(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const PackModel &model = Models::pack(argument);
    // With no pack open there is nothing to import into: say so, not that
    // the file could not be imported.
    requireOpen(model);
    PackCommand::ImportItem::ArgumentType value;
    value.row = parser.argc() >= 2 ? Translator::toInterger<unsigned long>(parser.argv(1)) : model.size();
    value.path = utf8(parser.argv(0));
    value.convertLsb = false;
    static const char *const kName = "pack-import-item";
    std::ostream &out = *argument.out;
    auto &command = model.command(PackCommand::ImportItem());
    const std::string file = parser.argv(0) != nullptr ? parser.argv(0) : "";
    // The bytes pick the road (a bank or a pack file, else an item of the
    // kind they show); a name whose kind the bytes do not hold is refused
    // naming what they are.
    for (const std::string &wrong : {Report::notAFile(file), Report::unmetClaim(file)})
        if (command.isEnable() && !wrong.empty())
            throw Failure(file + ": " + wrong);
    const std::string refusal = command.isEnable() ? Report::fileRefusal(value.path) : std::string();
    if (!refusal.empty())
        throw Failure(file + refusal);
    Report::loopWarning(out, kName, file);
    bool cancelled = false;
    if (!runLong(command, value, kName, out, &cancelled))
        return;
    const PackCommand::ImportItem::ResultType &result = command.result();
    if (!PackCommand::ImportItem::succeeded(result)) {
        const std::string reason =
            result.reason.isEmpty() ? Report::importFailure(result.result) : result.reason.toStdString();
        throw Failure(cancelled ? std::string("cancelled") : file + ": " + reason);
    }
    for (const QString &warning : result.warnings)
        Report::warning(out, kName, Formatter::printable(warning));
    Report::importWarnings(out, kName, result.errors, result.kept);
    Bridge::changed(out, file);
}

void packEditItemName(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const PackModel &model = Models::pack(argument);
    requireOpen(model);
    Translator::Exception::raiseIf(parser.argc() >= 2, "<name>", "");
    Translator::refuseFormName(parser.argv(1));
    Translator::refuseUnnameable(parser.argv(1), "item");
    PackCommand::EditItem::ArgumentType value;
    value.row = Translator::toIndex(model, parser.argv(0));
    value.item = model.query(value.row);
    value.item.setName(utf8(parser.argv(1)));
    runPackReporting<PackCommand::EditItem>(argument, value, "the item could not be renamed");
    Bridge::changed(*argument.out, Formatter::printable(model.query(value.row).name));
}

void packMoveItem(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const PackModel &model = Models::pack(argument);
    requireOpen(model);
    const unsigned long k = parser.argc();
    PackCommand::MoveItem::ArgumentType value;
    if (k >= 2) {
        value.destination = Translator::toIndex(model, parser.argv(k - 1));
        value.selection = selection(model, parser, k - 1);
    } else {
        value.destination = model.size();
        value.selection = selection(model, parser, k);
    }
    const std::vector<std::string> before = keysOf(model);
    // The move runs here: a write the disk refused is this watch's.
    const Application::IO::WriteFailure::Watch watch;
    runPack<PackCommand::MoveItem>(argument, value);
    // An order the disk refused leaves the pack as it stood.
    if (watch.failed() && keysOf(model) == before)
        throw Failure(Bridge::withReason("the order could not be written", watch));
}

// Runs a command over the items the arguments name and tells their names
// (read before the command, which may remove them).
template <typename Tag>
void runOnItems(const Argument &argument, const char *reason,
                Translator::Naming naming = Translator::Naming::Beginning)
{
    const PackModel &model = Models::pack(argument);
    requireOpen(model);
    const PackModel::SelectionType chosen =
        selection(model, *argument.parser, static_cast<unsigned long>(-1), naming);
    const std::string names = namesOf(model, chosen.rows);
    if (reason != nullptr)
        runPackReporting<Tag>(argument, chosen, reason);
    else
        runPack<Tag>(argument, chosen);
    Bridge::changed(*argument.out, names);
}

void packDeleteItem(const Dispatcher &, const Argument &argument)
{
    // Items taken away are named whole (a name, a key, "#" and a row).
    runOnItems<PackCommand::DeleteItem>(argument, "the pack could not be written", Translator::Naming::Whole);
}

void packCopy(const Dispatcher &, const Argument &argument)
{
    runOnItems<PackCommand::Copy>(argument, nullptr);
}

void packCut(const Dispatcher &, const Argument &argument)
{
    runOnItems<PackCommand::Cut>(argument, nullptr, Translator::Naming::Whole);
}

// Why a clipboard entry did not arrive, after its name.
const char *notPasted(PackCommand::Paste::Outcome outcome)
{
    using Outcome = PackCommand::Paste::Outcome;
    switch (outcome) {
    case Outcome::Gone:
        return "is no longer in the library";
    case Outcome::NoLsb:
        return "is a voice, and the pack has no bank-select LSB";
    case Outcome::NoProgram:
        return "is a voice, and no program number of its bank is free in the pack";
    case Outcome::Unreadable:
        return "is a voice that cannot be read";
    case Outcome::NoName:
        return "has no free name left in the pack";
    case Outcome::NotKept:
        return "could not be moved: its pack and this one could not be kept to put them back should the move stop "
               "half-way";
    default:
        return "could not be written";
    }
}

// Pastes the clipboard's items at the end of the open pack: a cut of this
// pack's own items moves them there. The final line names the items the
// pack then holds of them; an entry that did not arrive is told with its
// reason, and when none arrived the paste fails with them.
void packPaste(const Dispatcher &, const Argument &argument)
{
    using Outcome = PackCommand::Paste::Outcome;
    static const char *const kName = "pack-paste";
    const PackModel &model = Models::pack(argument);
    requireOpen(model);
    auto &command = model.command(PackCommand::Paste());
    // The paste runs here, a long command (its items are copied in one
    // batch, which a cancel undoes until its commit): a write the disk
    // refused is this watch's.
    const Application::IO::WriteFailure::Watch watch;
    if (!command.isEnable())
        throw Commands::Unavailable();
    bool cancelled = false;
    {
        LongRun run(command.progress(), kName, std::cerr);
        command();
        cancelled = run.cancelled();
    }
    const PackCommand::Paste::ResultType &report = command.result();
    if (report.empty())
        throw Failure("nothing was pasted (the clipboard holds no items)");
    // An item counts as arrived when the pack's rows, read back from the
    // store, hold it.
    const auto rowOf = [&model](const std::string &key) {
        for (std::size_t row = 0; row < model.size(); ++row)
            if (!key.empty() && model.query(row).key == key)
                return row;
        return model.size();
    };
    const auto disk = [&watch] {
        return watch.failed() ? ": " + watch.reason() : std::string();
    };
    std::vector<std::uint64_t> arrived;
    std::vector<std::string> missing;
    std::vector<std::string> twice;
    for (const PackCommand::Paste::Entry &entry : report) {
        const std::string name = Formatter::quateIf(Formatter::printable(entry.title));
        const bool made = entry.outcome == Outcome::Pasted || entry.outcome == Outcome::Copied;
        const std::size_t row =
            entry.outcome == Outcome::Moved ? rowOf(entry.key) : made ? rowOf(entry.made) : model.size();
        if (row < model.size()) {
            arrived.push_back(row);
            // The name it was given goes with the pack's catalogue: a disk
            // that refused that keeps the name it came with.
            const QString &named = entry.named;
            if (made && model.query(row).name != named)
                twice.push_back(Formatter::quateIf(Formatter::printable(model.query(row).name)) +
                                " could not be stored under its new name " +
                                Formatter::quateIf(Formatter::printable(named)) + disk());
            if (entry.outcome == Outcome::Copied)
                twice.push_back(name + " could not be taken out of the pack it was cut from, and is in both" + disk());
            continue;
        }
        const Outcome outcome = entry.outcome == Outcome::Moved || made ? Outcome::NotWritten : entry.outcome;
        missing.push_back(name + " " + notPasted(outcome) + (outcome == Outcome::NotWritten ? disk() : std::string()));
    }
    if (arrived.empty()) {
        if (cancelled)
            throw Failure("cancelled");
        // The disk's refusal is the reason for everything it stopped.
        if (watch.failed())
            throw Failure(Bridge::withReason("the items could not be pasted", watch));
        std::string all;
        for (const std::string &why : missing)
            all += (all.empty() ? "" : "; ") + why;
        throw Failure("nothing was pasted (" + all + ")");
    }
    for (const std::string &why : missing)
        Report::warning(*argument.out, kName, "not pasted: " + why);
    for (const std::string &why : twice)
        Report::warning(*argument.out, kName, why);
    Bridge::changed(*argument.out, namesOf(model, arrived));
}

void packTouchItem(const Dispatcher &, const Argument &argument)
{
    // An item the open target cannot take (shown "x") is not selected by a
    // touch: said so, rather than done.
    const PackModel &model = Models::pack(argument);
    requireOpen(model);
    const PackModel::SelectionType chosen = selection(model, *argument.parser);
    for (const std::uint64_t row : chosen.rows)
        if (row < model.size() && !model.query(row).isSelectable())
            throw Failure(Formatter::quateIf(Formatter::printable(model.query(row).name)) +
                          (Models::installTarget(argument).isOpen() ? ": the open target cannot install it"
                                                                    : ": no target is open"));
    runOnItems<PackCommand::TouchItem>(argument, "the selection could not be stored");
}

void packExportPack(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    const PackModel &model = Models::pack(argument);
    PackCommand::ExportPack::ArgumentType value;
    value.path = parser.isExist("output") ? utf8(parser.value("output"))
                                          : Bridge::fileName(Bridge::name(model, "pack")) + QStringLiteral(".ppf");
    static const char *const kName = "pack-export-pack";
    std::ostream &out = *argument.out;
    requireOpen(model);
    Report::refuseInsideLibrary(argument.facade->storeFolders(), value.path);
    // No items named: the whole pack, as its purpose says.
    value.selection = selection(model, parser);
    if (parser.argc() == 0)
        for (std::size_t row = 0; row < model.size(); ++row)
            value.selection.rows.push_back(row);
    auto &command = model.command(PackCommand::ExportPack());
    bool cancelled = false;
    if (!runLong(command, value, kName, out, &cancelled))
        return;
    const std::string file = value.path.toUtf8().toStdString();
    const std::int32_t code = command.result().code;
    const QString &reason = command.result().reason;
    if (code == PackCommand::ExportPack::SUCCESS)
        Bridge::changed(out, file);
    else if (cancelled)
        throw Failure("cancelled");
    else if (code == PackCommand::ExportPack::NO_FILE)
        throw Failure(Report::unwritable(value.path, reason, "the file could not be written"));
    else
        throw Failure(file + ": " +
                     (!reason.isEmpty() ? reason.toStdString()
                      : code == PackCommand::ExportPack::NO_SOURCE ? "nothing to export"
                                                                   : "the pack could not be exported"));
}

} // namespace Commands
} // namespace CLI
