#pragma once
// The voice library's messenger: every message goes into the application log
// under the category "vsf", and a process-wide event logger notes the few
// messages the application must act on (too many waveforms in a compile).

#include <memory>
#include <string>
#include <vector>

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

// While it lives, keeps the library's messages of level 3 and above made on
// the thread that made it ("volume: Invalid value."), so that a caller can
// say why a file was refused. Captures nest; the innermost one keeps them.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    const std::vector<std::string> &messages() const { return messages_; }
    void add(const std::string &text) { messages_.push_back(text); }

private:
    MessageCapture *outer_;
    std::vector<std::string> messages_;
};

}  // namespace VsfFacade
}  // namespace Application
