#include "console/Dispatcher.h"

#include "console/Bridge.h"
#include "console/Commands.h"
#include "console/Formatter.h"
#include "console/Parser.h"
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
#include <streambuf>

namespace CLI {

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

// Accepts and discards every character; writing to it never fails.
class Blackhole : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::eq_int_type(c, traits_type::eof()) ? 0 : c; }
};

class Stream : public std::ostream {
public:
    Stream() : std::ostream(&m_buffer) {}

private:
    Blackhole m_buffer;
};

std::ostream &nullStream()
{
    static Stream stream;
    return stream;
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
    return m_output != nullptr ? *m_output : nullStream();
}

std::ostream &Dispatcher::help(std::ostream &out)
{
    Bridge::help(out, Bridge::begin(), Bridge::end());
    return out;
}

const Dispatcher &Dispatcher::operator()(const char *line) const
{
    const QStringList words = Parser::toStringList(line);
    if (words.isEmpty())
        return *this;
    const std::string command = Formatter::printable(words.front());
    const Bridge::Invoker *invoker = Bridge::find(command.c_str());
    if (invoker == nullptr) {
        help(out());
        return *this;
    }
    const Parser parser = Bridge::makeParser(*invoker, words);
    const Commands::Argument argument{&parser, &m_facade, &out()};
    try {
        invoker->handler(*this, argument);
    } catch (const Translator::Exception &e) {
        DISPATCHER_LOG() << parser.subject() << QString::fromLocal8Bit(typeName(typeid(e)).c_str()) << e.what();
        out() << e.what() << std::endl;
        e.guide(*this, parser, out());
    } catch (const std::exception &e) {
        DISPATCHER_LOG() << parser.subject() << QString::fromLocal8Bit(typeName(typeid(e)).c_str()) << e.what();
        out() << e.what() << std::endl;
    } catch (...) {
        DISPATCHER_LOG() << parser.subject() << "unknown error";
        out() << "unknown error" << std::endl;
    }
    return *this;
}

const Dispatcher &Dispatcher::operator()(std::istream &input) const
{
    std::string line;
    while (std::getline(input, line)) {
        if (line.empty())
            continue;
        (*this)(line.c_str());
        if (m_stopped)
            break;
    }
    return *this;
}

const Dispatcher &Dispatcher::operator()(std::istream &input, const std::string &path) const
{
    // A batch file already running (the same file on the stack of running
    // files) is refused: a file that names itself, or files that name each
    // other, would otherwise run again at every level, twice per level for a
    // file naming itself twice.
    const std::string name = runningName(path);
    if (std::find(m_running.begin(), m_running.end(), name) != m_running.end()) {
        DISPATCHER_LOG() << "batch: already running:" << QString::fromLocal8Bit(path.c_str());
        return *this;
    }
    if (m_running.size() >= kMaxBatchDepth) {
        DISPATCHER_LOG() << "batch: nested too deeply:" << QString::fromLocal8Bit(path.c_str()) << "not run";
        return *this;
    }
    m_running.push_back(name);
    struct Leave {
        std::vector<std::string> &running;
        ~Leave() { running.pop_back(); }
    } leave{m_running};
    return (*this)(input);
}

const Dispatcher &Dispatcher::batch(const Parser &parser) const
{
    for (unsigned long i = 0; i < parser.argc(); ++i) {
        if (m_stopped)
            break;
        const char *path = parser.argv(i);
        // Only a regular file ends: a device such as /dev/zero or a pipe
        // would give one endless line.
        const bool regular = QFileInfo(QString::fromLocal8Bit(path)).isFile();
        std::ifstream file;
        if (regular)
            file.open(path);
        if (!regular || !file) {
            DISPATCHER_LOG() << "unavailable:" << path;
            continue;
        }
        (*this)(file, path);
    }
    return *this;
}

} // namespace CLI
