#pragma once
// Accompanies one run of a command until the command is done, with the
// feedback chosen for it (none, a wait cursor, or a modal progress dialog),
// then announces done() and deletes itself.

#include <QObject>

namespace Application {
class ICommandFacadeBase;
}

class CommandLauncher : public QObject {
    Q_OBJECT
public:
    // Selects the progress-dialog form.
    struct ProgressTag {
    };

    explicit CommandLauncher(Application::ICommandFacadeBase &command);

    // No feedback: the screen shows progress with its own dialog.
    static CommandLauncher *make2(Application::ICommandFacadeBase &command);
    // A modal progress dialog labelled with the command's name, cancelling
    // through the command's progress.
    static CommandLauncher *make(Application::ICommandFacadeBase &command, ProgressTag);
    // A wait cursor until the command is done.
    template <typename... Unused>
    static CommandLauncher *make(Application::ICommandFacadeBase &command, Unused &&...)
    {
        return makeWaitCursor(command);
    }

signals:
    void done();

protected slots:
    void activate(bool isEnable) { onActivate(isEnable); }
    void valueChanged(int numerator, int denominator) { onValueChanged(numerator, denominator); }

private slots:
    void finally();

protected:
    virtual void onActivate(bool) {}
    virtual void onValueChanged(int, int) {}

private:
    static CommandLauncher *makeWaitCursor(Application::ICommandFacadeBase &command);
};
