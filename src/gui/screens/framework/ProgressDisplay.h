#pragma once
// The one object all screens share for message boxes, the progress dialog,
// the running install text and the application-wide process type.

#include "ProcessType.h"

#include <QMessageBox>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class ProgressDialog;
class QEvent;
class QWidget;

class ProgressDisplay : public QObject {
    Q_OBJECT
public:
    explicit ProgressDisplay(QObject *parent);
    ~ProgressDisplay() override;

    int openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                          QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                          QMessageBox::Icon icon);
    int openMessageDialog(QWidget &parent, const QString &title, const QString &text, const QString &informativeText,
                          QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                          QMessageBox::Icon icon);
    int openMessageDialog(QWidget &parent, const QString &title, const QString &text, const QString &informativeText,
                          const QString &detailedText, QMessageBox::StandardButtons buttons,
                          QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon);
    int openMessageDialog(QWidget &parent, const QString &title, const QString &text, int minimumWidth,
                          QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                          QMessageBox::Icon icon);
    // Cancel's value, or 0 for "Delete" / "Paste".
    int openDeleteMessage(QWidget &parent, const QString &title, const QString &text, const QString &informativeText);
    int openPasteMessage(QWidget &parent, const QString &title, const QString &text, const QString &informativeText);
    void postEventMessage(QObject *receiver, QEvent *event, int priority);

    void beginProcess(ProcessType type) { m_processType = type; }
    void endingProcess() { m_processType = ProcessType::Nothing; }
    ProcessType getProcessType() const { return m_processType; }
    bool isProcessTypeNothing() const { return m_processType == ProcessType::Nothing; }

    ProgressDialog *getProgressDialog() const;
    void openProgressDialog(QWidget &parent, const QString &label, int minimumDuration);
    void openProgressDialog(QWidget &parent, const QString &label, const QString &cancelText, int minimum,
                            int maximum, int minimumDuration);
    void setLabelTextProgressDialog(const QString &text);
    void setInformativeTextProgressDialog(const QString &text);
    void setCancelButtonTextProgressDialog(const QString &text);
    int getMinimumProgressDialog() const;
    int getMaximumProgressDialog() const;
    int getValueProgressDialog() const;
    void setMinimumProgressDialog(int value);
    void setMaximumProgressDialog(int value);
    void setValueProgressDialog(int value);
    void setWindowModalityProgressDialog(Qt::WindowModality modality);
    void setWindowFlagsProgressDialog(Qt::WindowFlags flags);
    void setMarqueeStyleProgressDialog();
    void resizeProgressDialog();
    void resetProgressDialog();
    bool isEnabledCancelButtonProgressDialog() const;
    void setEnabledCancelButtonProgressDialog(bool enabled);
    bool getCanceledProgressDialog() const { return m_canceled; }
    void setCanceledProgressDialog(bool canceled) { m_canceled = canceled; }
    void closeProgressDialog();
    // Before every box this display opens: the progress dialog open, shown
    // or still waiting out its minimum duration, closes.
    void closeProgressDialogForBox();

    // Remembers the install's times and keeps the label's running text
    // ("Installing." with time left and elapsed) fresh once a second.
    void processingInstallProgress(qint64 elapsedSeconds, qint64 remainingSeconds);
    // From now on the install has no known end (all its data is sent and
    // the instrument has yet to answer): the dialog shows a moving bar and
    // the elapsed time alone, still running, until the install ends.
    void processingInstallWithoutEnd();
    void postProcessingInstallProgress();

    // The time a shown dialog stays up at least (2000 ms unless changed).
    void setMinimumDisplayTime(qint64 ms) { m_minimumDisplayTime = ms; }
    qint64 minimumDisplayTime() const { return m_minimumDisplayTime; }

    // The running install text for these times; a negative time left is no
    // known end, and only the elapsed time shows.
    static QString installText(qint64 elapsedSeconds, qint64 remainingSeconds);

    // The tick handler; the screens hand their timer events here too.
    void timerEvent(QTimerEvent *event) override;

private:
    int openWithAddedButton(QWidget &parent, const QString &title, const QString &text,
                            const QString &informativeText, const QString &buttonText);
    void updateInstallText();
    void startInstallTimer();

    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_focusBefore;
    ProcessType m_processType = ProcessType::Nothing;
    // Cleared when the dialog goes with the screen it belongs to.
    QPointer<ProgressDialog> m_dialog;
    bool m_canceled = false;
    const int m_noTimerId = 0;
    qint64 m_minimumDisplayTime;
    int m_installTimerId = 0;
    qint64 m_elapsedSeconds = 0;
    qint64 m_remainingSeconds = 0;
    // Since the last report of the times.
    QElapsedTimer m_sinceReport;
    bool m_endKnown = true;
};
