#pragma once
// The log as seen by code that must not depend on Qt: only the C++ standard
// library is needed to include this header and report through it. The voice
// library reports through its messenger; the application's adapter of that
// messenger holds the process log as an ILogSink (Application::Log
// implements it) and forwards each message with report().

namespace Application {

class ILogSink {
public:
    virtual ~ILogSink() = default;

    // Whether anything is written at all.
    virtual bool isAvailable() const = 0;

    // One message. level: 0 trace, 1 info, 2 warn, 3 error, 4 fatal,
    // 5 system. category, message and sourcePath may be null. sourcePath is
    // the reporting source file as the compiler names it; the line shows only
    // its scrambled file name. line is negative when there is none.
    // Safe to call from any thread.
    virtual void report(int level, const char *category, const char *message,
                        const char *sourcePath, int line) const = 0;
};

} // namespace Application
