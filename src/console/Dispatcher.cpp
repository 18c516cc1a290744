#include "console/Dispatcher.h"

#include "console/Bridge.h"
#include "console/Commands.h"
#include "console/Formatter.h"
#include "console/Interruption.h"
#include "console/Parser.h"
#include "console/Report.h"
#include "console/Translator.h"

#include <QDebug>
#include <QFileInfo>
#include <QMessageLogger>
#include <QString>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

namespace CLI {

namespace Commands {
Failure::~Failure() = default;
Unavailable::~Unavailable() = default;
} // namespace Commands

namespace {

// Messages name their source in every build type.
#define DISPATCHER_LOG() QMessageLogger("CLI/Dispatcher", __LINE__, Q_FUNC_INFO).critical().noquote()

// The name a batch file is known by while it runs: its canonical path, or
// the path as given when it has none.
std::string runningName(const std::string &path)
{
    const QString canonical = QFileInfo(QString::fromLocal8Bit(path.c_str())).canonicalFilePath();
    return canonical.isEmpty() ? path : std::string(canonical.toLocal8Bit().constData());
}

// The words after the command, as typed, for a plain "done:" line.
std::string argumentsOf(const Parser &parser)
{
    std::string words;
    for (unsigned long i = 0; i < parser.argc(); ++i) {
        if (!words.empty())
            words += ' ';
        words += parser.argv(i);
    }
    return words;
}

// One line: a reason never breaks the line it ends, and no control byte
// it carries reaches the terminal.
std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return Formatter::escaped(text);
}

// Whether the bytes are text: no NUL, and UTF-8 throughout (no overlong
// form, no surrogate, nothing past U+10FFFF). Fed in pieces, so that a
// file is judged without being held whole.
class TextCheck {
public:
    bool feed(const char *bytes, std::size_t size)
    {
        for (std::size_t i = 0; i < size && m_good; ++i)
            m_good = step(static_cast<unsigned char>(bytes[i]));
        return m_good;
    }
    bool isText() const { return m_good && m_need == 0; }

private:
    bool step(unsigned char byte)
    {
        if (m_need > 0) {
            if (byte < m_low || byte > m_high)
                return false;
            m_low = 0x80;
            m_high = 0xBF;
            --m_need;
            return true;
        }
        if (byte == 0)
            return false;
        if (byte < 0x80)
            return true;
        m_low = 0x80;
        m_high = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_need = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_need = 2;
            if (byte == 0xE0)
                m_low = 0xA0;
            else if (byte == 0xED)
                m_high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_need = 3;
            if (byte == 0xF0)
                m_low = 0x90;
            else if (byte == 0xF4)
                m_high = 0x8F;
        } else {
            return false;
        }
        return true;
    }

    bool m_good = true;
    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// Whether the rest of the stream is text; the stream is left where it was.
bool isText(std::istream &input)
{
    const std::istream::pos_type start = input.tellg();
    TextCheck check;
    char piece[65536];
    while (input.read(piece, sizeof piece) || input.gcount() > 0) {
        if (!check.feed(piece, static_cast<std::size_t>(input.gcount())))
            break;
    }
    input.clear();
    input.seekg(start);
    return check.isText() && input.good();
}

// "line 3 failed", "lines 3, 7 and 9 failed".
std::string failedLinesText(const std::vector<std::uint64_t> &lines)
{
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += i + 1 == lines.size() ? " and " : ", ";
        text += std::to_string(lines[i]);
    }
    return text + " failed";
}

} // namespace

std::string typeName(const std::type_info &type)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string name = status == 0 && readable != nullptr ? readable : type.name();
    std::free(readable);
    return name;
}

Dispatcher::Dispatcher(Application::Facade &facade, const char *name)
    : m_name(name != nullptr ? name : ""), m_facade(facade), m_output(nullptr)
{
}

Dispatcher::Dispatcher(Application::Facade &facade, std::ostream &output, const char *name)
    : m_name(name != nullptr ? name : ""), m_facade(facade), m_output(&output)
{
}

std::ostream &Dispatcher::out() const
{
    return m_output;
}

std::ostream &Dispatcher::help(std::ostream &out)
{
    Bridge::help(out, Bridge::begin(), Bridge::end());
    return out;
}

void Dispatcher::fail(const std::string &command, const std::string &reason) const
{
    ++m_failures;
    ++m_finals;
    m_output << "failed:" << command;
    if (!reason.empty())
        m_output << ' ' << oneLine(reason);
    m_output << std::endl;
}

const Dispatcher &Dispatcher::operator()(const char *line) const
{
    const QStringList words = Parser::toStringList(line);
    if (words.isEmpty())
        return *this;
    const std::string command = Formatter::printable(words.front());
    const Bridge::Invoker *invoker = Bridge::find(command.c_str());
    if (invoker == nullptr) {
        fail(command, "unknown command; \"help\" lists them");
        return *this;
    }
    const Parser parser = Bridge::makeParser(*invoker, words);
    if (refusesWords(command, *invoker, parser))
        return *this;
    // What this command says it changed; a nested line (a short form, a
    // guide) takes its own and leaves this one's alone.
    std::string outer;
    const bool outerChanged = m_output.takeChange(&outer);
    runCommand(command, *invoker, parser);
    if (outerChanged)
        m_output.setChange(outer);
    // SIGTERM or SIGHUP cancelled the command, which has said so: the
    // program ends here.
    endIfSignalled();
    return *this;
}

bool Dispatcher::refusesWords(const std::string &command, const Bridge::Invoker &invoker, const Parser &parser) const
{
    const std::string misfit = invoker.misfit(parser);
    if (misfit.empty())
        return false;
    const std::string hint =
        misfit.rfind("unexpected argument", 0) == 0 ? Commands::reachHint(parser, m_facade) : std::string();
    fail(command, misfit + hint + "; usage: " + invoker.usage());
    return true;
}

void Dispatcher::runCommand(const std::string &command, const Bridge::Invoker &invoker, const Parser &parser) const
{
    const std::uint64_t before = m_finals;
    const Commands::Argument argument{&parser, &m_facade, &m_output};
    // From here a Ctrl-C cancels this command (the outermost line's).
    const CommandUnderWay underWay;
    try {
        Commands::awaitSearch(command.c_str(), invoker.search, argument);
        invoker.handler(*this, argument);
        sayDone(command, invoker, parser, before);
    } catch (const Translator::Exception &e) {
        m_output.takeChange(nullptr);
        DISPATCHER_LOG() << parser.subject() << e.what();
        // The guide lists what could have been chosen; the failure ends the
        // command after it.
        try {
            e.guide(*this, parser, m_output);
        } catch (const std::exception &) {
        }
        fail(command, e.what());
    } catch (const Commands::Unavailable &e) {
        m_output.takeChange(nullptr);
        sayUnavailable(command, e.what());
    } catch (const Commands::Failure &e) {
        // Said on the line; the command logged what it needed to.
        m_output.takeChange(nullptr);
        fail(command, e.what());
    } catch (const std::exception &e) {
        m_output.takeChange(nullptr);
        DISPATCHER_LOG() << parser.subject() << e.what();
        fail(command, e.what());
    } catch (...) {
        m_output.takeChange(nullptr);
        DISPATCHER_LOG() << parser.subject() << "unknown error";
        fail(command, "unknown error");
    }
}

void Dispatcher::sayDone(const std::string &command, const Bridge::Invoker &invoker, const Parser &parser,
                         std::uint64_t finalsBefore) const
{
    std::string change;
    const bool changed = m_output.takeChange(&change);
    // A change the handler named, else the words it was given; a line that
    // ran another one (a short form) ends with that one's line.
    if (!changed && !(invoker.answer == Bridge::Answer::Change && m_finals == finalsBefore))
        return;
    if (!changed)
        change = argumentsOf(parser);
    ++m_finals;
    m_output << "done:" << command;
    if (!change.empty())
        m_output << ' ' << oneLine(change);
    m_output << std::endl;
}

void Dispatcher::sayUnavailable(const std::string &command, const char *reason) const
{
    ++m_failures;
    ++m_finals;
    // Every refusal names why: what is missing, or what this build offers in
    // the command's place.
    const char *why = Bridge::unavailability(command.c_str());
    if (*reason != '\0')
        m_output << "unavailable: " << oneLine(reason) << std::endl;
    else
        m_output << "unavailable:" << command << ' ' << (why != nullptr ? why : "this build cannot run the command")
                 << std::endl;
}

bool Dispatcher::endIfSignalled() const
{
    const int signal = Interruption::endingSignal();
    if (signal == 0)
        return false;
    setStatus(128 + signal);
    stop();
    return true;
}

const Dispatcher &Dispatcher::operator()(const std::string &line) const
{
    // A NUL byte would end the line where it stands and the words after it
    // would be dropped unseen: such a line is refused whole.
    const std::size_t nul = line.find('\0');
    if (nul == std::string::npos)
        return (*this)(line.c_str());
    const QStringList words = Parser::toStringList(line.substr(0, nul).c_str());
    fail(words.isEmpty() ? std::string() : Formatter::printable(words.front()),
         "the line holds a NUL byte; nothing of it was run");
    return *this;
}

const Dispatcher &Dispatcher::operator()(std::istream &input) const
{
    run(input, nullptr);
    return *this;
}

bool Dispatcher::run(std::istream &input, std::vector<std::uint64_t> *failedLines) const
{
    std::string line;
    for (std::uint64_t number = 1; std::getline(input, line); ++number) {
        if (line.empty())
            continue;
        // SIGTERM or SIGHUP between two lines: the next one never starts;
        // nor does it when the lines are a command's own (the batch
        // command's file) and Ctrl-C cancelled that command.
        if (endIfSignalled() || Interruption::commandCancelled())
            return true;
        const std::uint64_t before = m_failures;
        (*this)(line);
        if (failedLines != nullptr && m_failures > before)
            failedLines->push_back(number);
        if (m_stopped)
            break;
    }
    return false;
}

const Dispatcher &Dispatcher::operator()(std::istream &input, const std::string &path) const
{
    runFile(input, path, nullptr);
    return *this;
}

bool Dispatcher::runFile(std::istream &input, const std::string &path, std::vector<std::uint64_t> *failedLines) const
{
    // A batch file already running (the same file on the stack of running
    // files) is refused: a file that names itself, or files that name each
    // other, would otherwise run again at every level, twice per level for a
    // file naming itself twice.
    const std::string name = runningName(path);
    if (std::find(m_running.begin(), m_running.end(), name) != m_running.end()) {
        DISPATCHER_LOG() << "batch: already running:" << QString::fromLocal8Bit(path.c_str());
        throw Commands::Failure(path + ": already running");
    }
    if (m_running.size() >= kMaxBatchDepth) {
        DISPATCHER_LOG() << "batch: nested too deeply:" << QString::fromLocal8Bit(path.c_str()) << "not run";
        throw Commands::Failure(path + ": batch files nest at most " + std::to_string(kMaxBatchDepth) + " deep");
    }
    // Bytes that are not text (a bank, an installation file, a file in
    // another encoding) are no commands: nothing of them runs.
    if (!isText(input)) {
        DISPATCHER_LOG() << "batch: not a text file:" << QString::fromLocal8Bit(path.c_str());
        throw Commands::Failure(path + ": not a text file");
    }
    m_running.push_back(name);
    struct Leave {
        std::vector<std::string> &running;
        ~Leave() { running.pop_back(); }
    } leave{m_running};
    return run(input, failedLines);
}

const Dispatcher &Dispatcher::batch(const Parser &parser) const
{
    std::string refused;
    for (unsigned long i = 0; i < parser.argc(); ++i) {
        if (m_stopped)
            break;
        // A signal before the files' end: the batch does not run whole.
        if (endIfSignalled() || Interruption::commandCancelled())
            throw Commands::Failure("cancelled");
        const char *path = parser.argv(i);
        // Only a regular file ends: a device such as /dev/zero or a pipe
        // would give one endless line. Every reader gives the same reason.
        std::string why = Report::notAFile(path);
        std::ifstream file;
        if (why.empty()) {
            file.open(path);
            if (!file)
                why = "cannot be read";
        }
        if (!why.empty()) {
            DISPATCHER_LOG() << "unavailable:" << path;
            refused += (refused.empty() ? "" : "; ") + std::string(path) + ": " + why;
            continue;
        }
        std::vector<std::uint64_t> failedLines;
        bool cancelled = false;
        try {
            cancelled = runFile(file, path, &failedLines);
        } catch (const Commands::Failure &e) {
            refused += (refused.empty() ? "" : "; ") + std::string(e.what());
        }
        // A signal stopped the lines before their end: the batch did not
        // run whole.
        if (cancelled)
            throw Commands::Failure("cancelled");
        if (!failedLines.empty())
            refused += (refused.empty() ? "" : "; ") + std::string(path) + ": " + failedLinesText(failedLines);
    }
    if (!refused.empty())
        throw Commands::Failure(refused);
    return *this;
}

} // namespace CLI
