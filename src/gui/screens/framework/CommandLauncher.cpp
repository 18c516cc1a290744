#include "CommandLauncher.h"

#include "application/command/ICommandFacade.h"

#include <QGuiApplication>
#include <QProgressDialog>

namespace {

class SilentLauncher : public CommandLauncher {
public:
    explicit SilentLauncher(Application::ICommandFacadeBase &command)
        : CommandLauncher(command), m_progress(command.progress())
    {
        connect(&m_progress, &Application::IProgressReceiver::stateChanged, this, &SilentLauncher::activate);
        connect(&m_progress, &Application::IProgressReceiver::valueChanged, this, &SilentLauncher::valueChanged);
    }

protected:
    void onActivate(bool enabled) override
    {
        if (enabled)
            onValueChanged(m_progress.numerator(), m_progress.denominator());
    }

private:
    Application::IProgressReceiver &m_progress;
};

class DialogLauncher : public CommandLauncher {
public:
    explicit DialogLauncher(Application::ICommandFacadeBase &command)
        : CommandLauncher(command), m_progress(command.progress()),
          m_dialog(command.objectName(), tr("Cancel"), 0, command.progress().denominator())
    {
        connect(&m_progress, &Application::IProgressReceiver::stateChanged, this, &DialogLauncher::activate);
        connect(&m_progress, &Application::IProgressReceiver::valueChanged, this, &DialogLauncher::valueChanged);
        connect(&m_progress, &Application::IProgressReceiver::messageChanged, &m_dialog,
                &QProgressDialog::setLabelText);
        connect(&m_dialog, &QProgressDialog::canceled, &m_progress, &Application::IProgressReceiver::cancel);
        m_dialog.setAutoClose(false);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setLabelText(command.objectName());
        m_dialog.show();
    }

    const QProgressDialog &dialog() const { return m_dialog; }

protected:
    void onActivate(bool enabled) override
    {
        if (enabled)
            onValueChanged(m_progress.numerator(), m_progress.denominator());
    }
    void onValueChanged(int numerator, int denominator) override
    {
        m_dialog.setMaximum(denominator);
        m_dialog.setValue(numerator);
    }

private:
    Application::IProgressReceiver &m_progress;
    QProgressDialog m_dialog;
};

class WaitCursorLauncher : public CommandLauncher {
public:
    explicit WaitCursorLauncher(Application::ICommandFacadeBase &command) : CommandLauncher(command)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursorLauncher() override { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

CommandLauncher::CommandLauncher(Application::ICommandFacadeBase &command)
{
    connect(&command, &Application::ICommandFacadeBase::done, this, &CommandLauncher::finally);
}

void CommandLauncher::finally()
{
    emit done();
    delete this;
}

CommandLauncher *CommandLauncher::make2(Application::ICommandFacadeBase &command)
{
    return new SilentLauncher(command);
}

CommandLauncher *CommandLauncher::make(Application::ICommandFacadeBase &command, ProgressTag)
{
    return new DialogLauncher(command);
}

CommandLauncher *CommandLauncher::makeWaitCursor(Application::ICommandFacadeBase &command)
{
    return new WaitCursorLauncher(command);
}
