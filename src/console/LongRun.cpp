#include "console/LongRun.h"
#include "console/Interruption.h"
#include "console/Bridge.h"
#include "console/Commands.h"
#include "console/Formatter.h"

#include <QPointer>

#include <utility>

namespace CLI {

namespace {

// What tells that the prompt loop's input has ended; none outside the loop.
// Used on the command's thread only.
std::function<bool()> inputEnded;

// Progress is told at most this often.
constexpr qint64 kShowEveryMs = 1000;
// How often a run with no progress of its own (a converter program that
// runs in a local event loop) has the flag looked at.
constexpr int kWatchMs = 100;

} // namespace

bool inputHasEnded()
{
    return inputEnded && inputEnded();
}

InputEndCancels::InputEndCancels(std::function<bool()> ended) : m_previous(std::move(inputEnded))
{
    inputEnded = std::move(ended);
}

InputEndCancels::~InputEndCancels()
{
    inputEnded = std::move(m_previous);
}

struct LongRun::Saved {
    Interruption interruption;
    bool inputEnded = false;
    QPointer<Application::IProgressReceiver> progress;
};

LongRun::LongRun(Application::IProgressReceiver &progress, std::string command, std::ostream &err)
    : m_progress(progress), m_command(std::move(command)), m_err(err), m_saved(new Saved)
{
    connect(&m_progress, &Application::IProgressReceiver::messageChanged, this, [this](const QString &message) {
        poll();
        show(message);
    });
    connect(&m_progress, &Application::IProgressReceiver::valueChanged, this, [this] { poll(); });
    connect(&m_watch, &QTimer::timeout, this, [this] { poll(); });
    m_watch.start(kWatchMs);
    // Every look the command takes sees Ctrl-C at once, also one that came
    // after its last notification (between its last step and its commit).
    m_saved->progress = &m_progress;
    m_progress.cancelWhen([this] {
        noteInputEnd();
        return cancelled();
    });
}

LongRun::~LongRun()
{
    // A command ends its progress with its run; one that did not run keeps
    // it, and it must not ask this run any more.
    if (m_saved->progress)
        m_saved->progress->cancelWhen(nullptr);
    m_watch.stop();
    delete m_saved;
    m_err.flush();
}

bool LongRun::cancelled() const
{
    return m_saved->interruption.requested() || m_saved->inputEnded;
}

void LongRun::noteInputEnd() const
{
    if (!m_saved->inputEnded && inputEnded && inputEnded())
        m_saved->inputEnded = true;
}

void LongRun::poll()
{
    // The command may reset its progress (and the cancel with it) between
    // steps: the request is handed on again at every notification.
    noteInputEnd();
    if (cancelled())
        m_progress.cancel();
}

void LongRun::show(const QString &message)
{
    if (message.isEmpty())
        return;
    if (m_shown.isValid() && m_shown.elapsed() < kShowEveryMs)
        return;
    m_shown.start();
    m_err << "progress:" << m_command << ' ' << message.toUtf8().constData() << std::endl;
}

} // namespace CLI
