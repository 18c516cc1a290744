#pragma once
// The log writer: one TAB-separated line per message to a sink (a log file or
// a console stream), below a minimum level nothing, and a message that
// repeats the line written just before it is dropped.
//
// Line: tag TAB local date-time (ISO 8601, seconds) TAB category TAB
// file[:line] TAB message LF. Empty or absent texts are written as "#n/a".
//
// Every line is written under one lock that also covers the duplicate test
// and the record of the last line, so the GUI thread, the worker thread and
// the voice library can write to one log.

#include "LogSink.h"

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <ostream>
#include <string>

class QMessageLogContext;
class QString;

namespace Application {

class Log : public ILogSink {
public:
    struct Level {
        enum Type : int { Trace = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4, System = 5 };
    };

    // One entry handed to the log; any text may be null, line < 0 means none.
    struct Text {
        const char *message = nullptr;
        const char *category = nullptr;
        const char *file = nullptr;
        int line = -1;
    };

    // Constructor forms: DebugOnly keeps no sink (and opens no file),
    // ReleaseOnly keeps it; the same in every build.
    struct DebugOnly {};
    struct ReleaseOnly {};

    using Sink = std::shared_ptr<std::ostream>;

    explicit Log(Level::Type minimum);
    Log(Sink sink, Level::Type minimum);
    Log(const char *path, Level::Type minimum);
    Log(DebugOnly, Sink sink, Level::Type minimum);
    Log(DebugOnly, const char *path, Level::Type minimum);
    Log(ReleaseOnly, Sink sink, Level::Type minimum);
    Log(ReleaseOnly, const char *path, Level::Type minimum);
    ~Log() override;

    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    bool isAvailable() const override;
    Level::Type minimum() const { return m_minimum; }
    // Whether output(level, ...) would write a line now, the duplicate test
    // aside: there is a sink and the level is not below the minimum.
    bool writes(Level::Type level) const;

    // Writes one line unless the level is below the minimum or isFilter
    // drops it.
    void output(Level::Type level, const Text &text) const;
    // The forced form: tag "[force]", whatever the minimum and the last line;
    // the line after it is never taken for its duplicate.
    void output(const Text &text) const;

    // The duplicate test: true when the entry repeats the last line written
    // (same level; category "vsf": same file and line; category "default":
    // same file, line and message; any other category never repeats).
    bool isFilter(Level::Type level, const Text &text) const;

    // Installs a new sink (possibly empty); answers the previous one.
    Sink attach(Sink sink);

    // ILogSink: output with the file shown as toFilename(sourcePath).
    void report(int level, const char *category, const char *message, const char *sourcePath,
                int line) const override;

    // A sink appending to the file at path. When the file cannot be opened,
    // lines wait in memory and are appended to it when the last owner lets the
    // sink go, if it can be opened then (else they are lost).
    static Sink makeFile(const char *path);
    // The console form: an empty sink.
    static Sink makeConsole();
    // The scrambled file name of a source path (no folder).
    static std::string toFilename(const std::string &path);
    // The tag of a level: "[trace]" … "[system]", "[unknown]" for others.
    static const char *tagOf(int level);

    // The toolkit message handler: every debug, info, warning, critical and
    // fatal message goes to the process log, if there is one. Never throws.
    static void fromQtMsg(QtMsgType type, const QMessageLogContext &context, const QString &message);
    // Installs fromQtMsg as the toolkit's message handler for the process
    // log there is now; answers the handler it replaces.
    static QtMessageHandler installMessageHandler();
    // Whether a toolkit message of this type may be written anywhere: false
    // only while fromQtMsg, installed by installMessageHandler for the
    // process log there is now, would drop it (no log, no sink, or a level
    // below the minimum). A message nobody writes need not be made. Whoever
    // installs another handler in its place sets the process log again
    // before the handler's messages matter (which forgets the installation).
    static bool isQtMsgWritten(QtMsgType type);

    // The process-wide log that fromQtMsg writes to; empty until start-up
    // sets one. It is released when the process ends, after main has
    // returned (so a log file that waited in memory is written then).
    static std::shared_ptr<Log> processLog();
    // Replaces the process log; answers the previous one.
    // installMessageHandler must be called again for isQtMsgWritten to
    // know the handler.
    static std::shared_ptr<Log> setProcessLog(std::shared_ptr<Log> log);

private:
    struct LastLine {
        bool valid = false;
        int level = 0;
        std::string message;
        std::string category;
        std::string file;
        int line = -1;
    };

    bool isFilterLocked(Level::Type level, const Text &text) const;
    void dumpLocked(const char *tag, const Text &text) const;
    // Now as the line shows it: the local date-time, ISO 8601 to the second.
    const std::string &nowLocked() const;

    mutable std::mutex m_mutex;
    Sink m_sink;
    Level::Type m_minimum;
    mutable LastLine m_last;
    // The text of the second last shown, made once for all its lines.
    mutable long long m_shownSecond = -1;
    mutable std::string m_shownTime;
};

} // namespace Application
