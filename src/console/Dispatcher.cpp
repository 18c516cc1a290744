#include "console/Dispatcher.h"

#include "console/Parser.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <streambuf>
#include <typeinfo>

namespace CLI {

namespace {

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

using Handler = void (*)(const Dispatcher &, const Parser &);

struct Invoker {
    const char *name;
    Handler handler;
};

void helpCommand(const Dispatcher &dispatcher, const Parser &)
{
    Dispatcher::help(dispatcher.out());
}

void batchCommand(const Dispatcher &dispatcher, const Parser &parser)
{
    dispatcher.batch(parser);
}

void exitCommand(const Dispatcher &dispatcher, const Parser &)
{
    dispatcher.setStatus(0);
    dispatcher.stop();
}

void versionCommand(const Dispatcher &dispatcher, const Parser &)
{
    dispatcher.out() << dispatcher.name() << std::endl;
}

// In ascending byte order of the names: the lookup is a binary search.
const Invoker kInvokers[] = {
    {"?", &helpCommand},
    {"batch", &batchCommand},
    {"exit", &exitCommand},
    {"help", &helpCommand},
    {"q", &exitCommand},
    {"quit", &exitCommand},
    {"version", &versionCommand},
};

bool byName(const Invoker &a, const Invoker &b)
{
    return std::strcmp(a.name, b.name) < 0;
}

const Invoker *find(const std::string &name)
{
    const Invoker key{name.c_str(), nullptr};
    const Invoker *found = std::lower_bound(std::begin(kInvokers), std::end(kInvokers), key, byName);
    return found != std::end(kInvokers) && name == found->name ? found : nullptr;
}

} // namespace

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
    for (const Invoker &invoker : kInvokers)
        out << invoker.name << '\n';
    return out.flush();
}

const Dispatcher &Dispatcher::operator()(const char *line) const
{
    const QStringList words = Parser::toStringList(line);
    if (words.isEmpty())
        return *this;
    const QByteArray command = words.front().toLocal8Bit();
    const Invoker *invoker = find(std::string(command.constData()));
    if (invoker == nullptr) {
        help(out());
        return *this;
    }
    const Parser parser(words);
    try {
        invoker->handler(*this, parser);
    } catch (const std::exception &e) {
        qCritical().noquote() << parser.subject() << typeid(e).name() << e.what();
        out() << e.what() << std::endl;
    } catch (...) {
        qCritical().noquote() << parser.subject() << "unknown error";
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

const Dispatcher &Dispatcher::batch(const Parser &parser) const
{
    // A batch file that names itself, directly or through others, would
    // otherwise recurse until the stack runs out.
    if (m_batchDepth >= kMaxBatchDepth) {
        qCritical().noquote() << "batch: nested too deeply:" << parser.argc() << "file(s) not run";
        return *this;
    }
    ++m_batchDepth;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{m_batchDepth};
    for (unsigned long i = 0; i < parser.argc(); ++i) {
        if (m_stopped)
            break;
        const char *path = parser.argv(i);
        std::ifstream file(path);
        if (!file) {
            qCritical().noquote() << "unavailable:" << path;
            continue;
        }
        (*this)(file);
    }
    return *this;
}

} // namespace CLI
