#include "Log.h"

#include "StrUtil.h"

#include <QByteArray>
#include <QDateTime>
#include <QMessageLogContext>
#include <QString>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

namespace Application {

namespace {

constexpr const char *kNotAvailable = "#n/a";
constexpr const char *kForceTag = "[force]";

bool isBlank(const char *text)
{
    return !text || !*text;
}

const char *orEmpty(const char *text)
{
    return text ? text : "";
}

void appendField(std::string &line, const char *text)
{
    line += isBlank(text) ? kNotAvailable : text;
}

// Owns the in-memory sink of a log file that could not be opened; when the
// last owner lets the sink go, the lines are appended to the file if it opens
// by then.
struct Committer {
    std::string path;

    void operator()(std::ostream *stream) const
    {
        auto *memory = static_cast<std::stringstream *>(stream);
        if (!path.empty()) {
            std::ofstream file(path, std::ios::out | std::ios::app | std::ios::binary);
            if (file.is_open()) {
                const std::string lines = memory->str();
                file.write(lines.data(), static_cast<std::streamsize>(lines.size()));
            }
        }
        delete memory;
    }
};

// The process log. The slot itself is never destroyed, because the toolkit
// may still call the message handler while static objects are torn down; the
// log it holds is released by ProcessLogRelease when the process ends.
struct ProcessLogSlot {
    std::mutex mutex;
    std::shared_ptr<Log> log;
    // Whether installMessageHandler installed fromQtMsg for this log.
    bool handled = false;
};

ProcessLogSlot &processSlot()
{
    static ProcessLogSlot *const slot = new ProcessLogSlot;
    return *slot;
}

struct ProcessLogRelease {
    ProcessLogRelease() { processSlot(); }
    ~ProcessLogRelease() { Log::setProcessLog(nullptr); }
};

const ProcessLogRelease theProcessLogRelease;

} // namespace

Log::Log(Level::Type minimum)
    : m_minimum(minimum)
{
}

Log::Log(Sink sink, Level::Type minimum)
    : m_sink(std::move(sink))
    , m_minimum(minimum)
{
}

Log::Log(const char *path, Level::Type minimum)
    : m_sink(makeFile(path))
    , m_minimum(minimum)
{
}

Log::Log(DebugOnly, Sink, Level::Type minimum)
    : m_minimum(minimum)
{
}

Log::Log(DebugOnly, const char *, Level::Type minimum)
    : m_minimum(minimum)
{
}

Log::Log(ReleaseOnly, Sink sink, Level::Type minimum)
    : m_sink(std::move(sink))
    , m_minimum(minimum)
{
}

Log::Log(ReleaseOnly, const char *path, Level::Type minimum)
    : m_sink(makeFile(path))
    , m_minimum(minimum)
{
}

Log::~Log() = default;

bool Log::isAvailable() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<bool>(m_sink);
}

bool Log::writes(Level::Type level) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sink && static_cast<int>(level) >= static_cast<int>(m_minimum);
}

const char *Log::tagOf(int level)
{
    switch (level) {
    case Level::Trace:
        return "[trace]";
    case Level::Info:
        return "[info]";
    case Level::Warn:
        return "[warn]";
    case Level::Error:
        return "[error]";
    case Level::Fatal:
        return "[fatal]";
    case Level::System:
        return "[system]";
    default:
        return "[unknown]";
    }
}

void Log::output(Level::Type level, const Text &text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_sink)
        return;
    if (static_cast<int>(level) < static_cast<int>(m_minimum))
        return;
    if (isFilterLocked(level, text))
        return;
    dumpLocked(tagOf(level), text);
    m_last.valid = true;
    m_last.level = level;
    m_last.message = orEmpty(text.message);
    m_last.category = orEmpty(text.category);
    m_last.file = orEmpty(text.file);
    m_last.line = text.line;
}

void Log::output(const Text &text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_sink)
        return;
    dumpLocked(kForceTag, text);
    m_last.valid = false;
    m_last.level = 0;
    m_last.message = orEmpty(text.message);
    m_last.category = orEmpty(text.category);
    m_last.file = orEmpty(text.file);
    m_last.line = text.line;
}

bool Log::isFilter(Level::Type level, const Text &text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return isFilterLocked(level, text);
}

bool Log::isFilterLocked(Level::Type level, const Text &text) const
{
    if (!m_last.valid || m_last.level != static_cast<int>(level))
        return false;
    if (!text.category)
        return false;
    const bool samePosition = text.line == m_last.line && m_last.file == orEmpty(text.file);
    if (std::strcmp(text.category, "vsf") == 0)
        return samePosition;
    if (std::strcmp(text.category, "default") == 0)
        return samePosition && m_last.message == orEmpty(text.message);
    return false;
}

void Log::dumpLocked(const char *tag, const Text &text) const
{
    // The line is made whole first and written with one call, in bytes, so
    // the sink's locale has no say in how the numbers look.
    std::string line;
    line += tag;
    line += '\t';
    line += nowLocked();
    line += '\t';
    appendField(line, text.category);
    line += '\t';
    appendField(line, text.file);
    if (text.line >= 0) {
        line += ':';
        line += std::to_string(text.line);
    }
    line += '\t';
    appendField(line, text.message);
    line += '\n';
    try {
        m_sink->write(line.data(), static_cast<std::streamsize>(line.size()));
        m_sink->flush();
    } catch (...) {
        // Write errors of the sink are not reported.
    }
}

const std::string &Log::nowLocked() const
{
    // The toolkit's local time asks the system for its time zone again at
    // every call (some tens of microseconds, for every line of a long
    // import's warnings); the C library's reads it once. Both give the same
    // text: the toolkit's ISO form of a local time has no offset.
    // The clock the toolkit reads (time() may read a coarse one, a tick
    // behind at a second's change).
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const std::time_t now = clock.tv_sec;
    if (static_cast<long long>(now) != m_shownSecond || m_shownTime.empty()) {
        std::tm local{};
        char text[32];
        if (localtime_r(&now, &local) && std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) > 0)
            m_shownTime = text;
        else
            m_shownTime = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
        m_shownSecond = static_cast<long long>(now);
    }
    return m_shownTime;
}

Log::Sink Log::attach(Sink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::swap(m_sink, sink);
    return sink;
}

void Log::report(int level, const char *category, const char *message, const char *sourcePath,
                 int line) const
{
    const std::string file = sourcePath ? toFilename(sourcePath) : std::string();
    output(static_cast<Level::Type>(level), Text{message, category, file.c_str(), line});
}

Log::Sink Log::makeFile(const char *path)
{
    if (path) {
        auto file = std::make_shared<std::ofstream>(path, std::ios::out | std::ios::app | std::ios::binary);
        if (file->is_open())
            return file;
    }
    return Sink(new std::stringstream, Committer{orEmpty(path)});
}

Log::Sink Log::makeConsole()
{
    return Sink();
}

std::string Log::toFilename(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string tail = slash == std::string::npos ? path : path.substr(slash + 1);
    return arc_debug_obfuscate_filename(tail.c_str()).toStdString();
}

namespace {

Log::Level::Type levelOf(QtMsgType type)
{
    switch (type) {
    case QtWarningMsg:
        return Log::Level::Warn;
    case QtCriticalMsg:
        return Log::Level::Error;
    case QtFatalMsg:
        return Log::Level::Fatal;
    default:
        return Log::Level::Info;
    }
}

} // namespace

void Log::fromQtMsg(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    try {
        const std::shared_ptr<Log> log = processLog();
        if (!log)
            return;
        const Level::Type level = levelOf(type);
        // A message the log drops is not converted for it.
        if (!log->writes(level))
            return;
        const QByteArray text = message.toLocal8Bit();
        const std::string file = context.file ? toFilename(context.file) : std::string();
        log->output(level, Text{text.constData(), context.category, file.c_str(), context.line});
    } catch (...) {
        // The handler never throws.
    }
}

QtMessageHandler Log::installMessageHandler()
{
    ProcessLogSlot &slot = processSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.handled = true;
    return qInstallMessageHandler(&Log::fromQtMsg);
}

bool Log::isQtMsgWritten(QtMsgType type)
{
    std::shared_ptr<Log> log;
    {
        ProcessLogSlot &slot = processSlot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        if (!slot.handled)
            return true;
        log = slot.log;
    }
    return log && log->writes(levelOf(type));
}

std::shared_ptr<Log> Log::processLog()
{
    ProcessLogSlot &slot = processSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    return slot.log;
}

std::shared_ptr<Log> Log::setProcessLog(std::shared_ptr<Log> log)
{
    ProcessLogSlot &slot = processSlot();
    {
        std::lock_guard<std::mutex> lock(slot.mutex);
        std::swap(slot.log, log);
        slot.handled = false;
    }
    return log;
}

} // namespace Application
