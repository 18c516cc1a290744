#include "VsfLogger.h"

#include "foundation/core/Log.h"
#include "vsf/utility/vsf_msg.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace Application {
namespace VsfFacade {

namespace ErrPred {

bool isTooManyWaveform(const VSF::VMSG &message)
{
    return message.level == 2 && message.code == 0x10B00 &&
           message.text == "waveformNum: Rounded to the range. (0..32767)";
}

}  // namespace ErrPred

namespace {

using Predicate = bool (*)(const VSF::VMSG &);

struct ErrorRow {
    Predicate holds;
    Error error;
};

const ErrorRow errPredCodePairs[] = {
    {&ErrPred::isTooManyWaveform, Error::TooManyWaveforms},
};

class EventLoggerImpl final : public VSF::VSF_MESSENGER, public IEventLogger {
public:
    void LogOutput(const VSF::VMSG &message) override
    {
        for (const ErrorRow &row : errPredCodePairs) {
            if (row.holds(message)) {
                std::lock_guard<std::mutex> lock(mutex_);
                noted_.insert(row.error);
            }
        }
    }

    void resetLog() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        noted_.clear();
    }

    bool haveLogged(Error error) const override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return noted_.count(error) != 0;
    }

private:
    mutable std::mutex mutex_;
    std::set<Error> noted_;
};

thread_local MessageCapture *capture = nullptr;

EventLoggerImpl &eventLogger()
{
    static EventLoggerImpl one;
    return one;
}

class VsfLogger final : public VSF::VSF_MESSENGER {
public:
    void setLog(std::shared_ptr<Log> log)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_ = std::move(log);
    }

    std::shared_ptr<Log> log() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }

    void LogOutput(const VSF::VMSG &message) override
    {
        eventLogger().LogOutput(message);
        if (capture && message.level >= VSF::VMSG::LEVEL_ERROR) {
            try {
                capture->add(message.text);
            } catch (...) {
                // Keeping a reason never stops the library.
            }
        }
        try {
            const std::shared_ptr<Log> target = log();
            if (!target || !target->isAvailable())
                return;
            const std::string file = Log::toFilename(message.file);
            Log::Text text;
            text.message = message.text.c_str();
            text.category = "vsf";
            text.file = file.c_str();
            text.line = message.line;
            target->output(message.level == 4 ? Log::Level::Error : Log::Level::Trace, text);
        } catch (...) {
            // Writing the log never reaches the library as an exception.
        }
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Log> log_;
};

VsfLogger &vsfLogger()
{
    eventLogger();  // made first, so it outlives the messenger that feeds it
    static VsfLogger one;
    return one;
}

}  // namespace

MessageCapture::MessageCapture() : outer_(capture)
{
    capture = this;
}

MessageCapture::~MessageCapture()
{
    capture = outer_;
}

IEventLogger *eventLoggerInstance()
{
    return &eventLogger();
}

void setLog(std::shared_ptr<Application::Log> log)
{
    VsfLogger &logger = vsfLogger();
    logger.setLog(std::move(log));
    VSF::AttachMessenger(logger);
}

std::shared_ptr<Application::Log> log()
{
    return vsfLogger().log();
}

}  // namespace VsfFacade
}  // namespace Application
