#pragma once
// The voice library's messenger: every message goes into the application log
// under the category "vsf", and a process-wide event logger notes the few
// messages the application must act on (too many waveforms in a compile).

#include <memory>

namespace Application {

class Log;

namespace VsfFacade {

// The conditions the event logger can note.
enum class Error : int {
    TooManyWaveforms = 0,  // a waveform number was brought into 0..32767
};

class IEventLogger {
public:
    virtual ~IEventLogger() = default;
    // Forgets every condition noted so far.
    virtual void resetLog() = 0;
    // Whether the condition was noted since the last resetLog.
    virtual bool haveLogged(Error error) const = 0;
};

// The process-wide event logger (made on first use, never replaced). Its
// set is locked: messages may arrive on the GUI and the worker thread.
IEventLogger *eventLoggerInstance();

// Writes the library's messages into `log` from now on (null: into no log;
// the event logger still sees them) and attaches the messenger to the
// library. Called once at start-up with the process log; a later call
// replaces the log.
void setLog(std::shared_ptr<Application::Log> log);
// The log the messenger writes to.
std::shared_ptr<Application::Log> log();

}  // namespace VsfFacade
}  // namespace Application
