#include "ProgressDisplay.h"

#include "MessageDialog.h"
#include "ProgressDialog.h"
#include "ScreenPartsGeneral.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTime>
#include <QTimerEvent>
#include <QWidget>

ProgressDisplay::ProgressDisplay(QObject *parent)
    : QObject(parent), m_minimumDisplayTime(ScreenParts::_minimum_display_time_progress_dialog_)
{
}

ProgressDisplay::~ProgressDisplay() { delete m_dialog; }

int ProgressDisplay::openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    return openMessageDialog(parent, title, text, QString(), buttons, defaultButton, icon);
}

int ProgressDisplay::openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                                       const QString &informativeText, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    return openMessageDialog(parent, title, text, informativeText, QString(), buttons, defaultButton, icon);
}

int ProgressDisplay::openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                                       const QString &informativeText, const QString &detailedText,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    closeProgressDialogForBox();
    MessageDialog box(&parent);
    box.setIcon(icon);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    return box.openDialog(title, text, informativeText, detailedText);
}

int ProgressDisplay::openMessageDialog(QWidget &parent, const QString &title, const QString &text, int minimumWidth,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    closeProgressDialogForBox();
    MessageDialog box(&parent);
    box.setIcon(icon);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    return box.openDialog(title, text, minimumWidth);
}

int ProgressDisplay::openWithAddedButton(QWidget &parent, const QString &title, const QString &text,
                                         const QString &informativeText, const QString &buttonText)
{
    closeProgressDialogForBox();
    MessageDialog box(&parent);
    box.setStandardButtons(QMessageBox::Cancel);
    box.addButton(buttonText, QMessageBox::AcceptRole);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setIcon(QMessageBox::NoIcon);
    return box.openDialog(title, text, informativeText);
}

int ProgressDisplay::openDeleteMessage(QWidget &parent, const QString &title, const QString &text,
                                       const QString &informativeText)
{
    return openWithAddedButton(parent, title, text, informativeText, tr("Delete"));
}

int ProgressDisplay::openPasteMessage(QWidget &parent, const QString &title, const QString &text,
                                      const QString &informativeText)
{
    return openWithAddedButton(parent, title, text, informativeText, tr("Paste"));
}

void ProgressDisplay::postEventMessage(QObject *receiver, QEvent *event, int priority)
{
    QCoreApplication::postEvent(receiver, event, priority);
}

ProgressDialog *ProgressDisplay::getProgressDialog() const { return m_dialog; }

void ProgressDisplay::openProgressDialog(QWidget &parent, const QString &label, int minimumDuration)
{
    delete m_dialog;
    m_focusBefore = QApplication::focusWidget();
    m_dialog = new ProgressDialog(&parent, false);
    m_parent = &parent;
    m_canceled = false;
    m_dialog->setMinimumDuration(minimumDuration);
    m_dialog->setMinimumDisplayTime(m_minimumDisplayTime);
    m_dialog->openProgressDialog(label);
}

void ProgressDisplay::openProgressDialog(QWidget &parent, const QString &label, const QString &cancelText,
                                         int minimum, int maximum, int minimumDuration)
{
    delete m_dialog;
    m_focusBefore = QApplication::focusWidget();
    m_dialog = new ProgressDialog(&parent, true);
    m_parent = &parent;
    m_canceled = false;
    m_dialog->setMinimumDuration(minimumDuration);
    m_dialog->setMinimumDisplayTime(m_minimumDisplayTime);
    m_dialog->openProgressDialog(label, cancelText, minimum, maximum);
}

void ProgressDisplay::setLabelTextProgressDialog(const QString &text)
{
    if (m_dialog) {
        m_dialog->setLabelText(text);
        m_dialog->resizeDialog();
    }
}

void ProgressDisplay::setInformativeTextProgressDialog(const QString &text)
{
    if (m_dialog) {
        m_dialog->setInformativeText(text);
        m_dialog->resizeDialog();
    }
}

void ProgressDisplay::setCancelButtonTextProgressDialog(const QString &text)
{
    if (m_dialog)
        m_dialog->setCancelButtonText(text);
}

int ProgressDisplay::getMinimumProgressDialog() const { return m_dialog ? m_dialog->getMinimum() : 0; }
int ProgressDisplay::getMaximumProgressDialog() const { return m_dialog ? m_dialog->getMaximum() : 0; }
int ProgressDisplay::getValueProgressDialog() const { return m_dialog ? m_dialog->getValue() : 0; }

void ProgressDisplay::setMinimumProgressDialog(int value)
{
    if (m_dialog)
        m_dialog->setMinimum(value);
}

void ProgressDisplay::setMaximumProgressDialog(int value)
{
    if (m_dialog)
        m_dialog->setMaximum(value);
}

void ProgressDisplay::setValueProgressDialog(int value)
{
    if (m_dialog)
        m_dialog->setValue(value);
}

void ProgressDisplay::setWindowModalityProgressDialog(Qt::WindowModality modality)
{
    if (m_dialog)
        m_dialog->setWindowModality(modality);
}

void ProgressDisplay::setWindowFlagsProgressDialog(Qt::WindowFlags flags)
{
    if (m_dialog)
        m_dialog->setWindowFlags(flags);
}

void ProgressDisplay::setMarqueeStyleProgressDialog()
{
    if (m_dialog)
        m_dialog->setMarqueeStyle();
}

void ProgressDisplay::resizeProgressDialog()
{
    if (m_dialog)
        m_dialog->resizeDialog();
}

void ProgressDisplay::resetProgressDialog()
{
    if (m_dialog)
        m_dialog->reset();
}

bool ProgressDisplay::isEnabledCancelButtonProgressDialog() const
{
    return m_dialog && m_dialog->isEnabledCancelButton();
}

void ProgressDisplay::setEnabledCancelButtonProgressDialog(bool enabled)
{
    if (m_dialog)
        m_dialog->setEnabledCancelButton(enabled);
}

void ProgressDisplay::closeProgressDialog()
{
    if (m_parent) {
        if (m_dialog)
            QObject::disconnect(m_dialog, nullptr, m_parent, nullptr);
        m_parent->setEnabled(true);
        m_parent->activateWindow();
    }
    // The dialog's modality took the keyboard focus; it goes back to where it
    // was when nothing else took it meanwhile.
    if (m_focusBefore && !QApplication::focusWidget() && m_focusBefore->isVisible() && m_focusBefore->isEnabled())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
    m_parent = nullptr;
    if (m_dialog) {
        // The close may wait out the minimum display time in an event loop,
        // where another close or open can run: the dialog is no longer the
        // current one from here on, so those leave it alone, and it is freed
        // here once, unless its parent took it down meanwhile.
        QPointer<ProgressDialog> dialog = m_dialog;
        m_dialog = nullptr;
        dialog->setExecuting(false);
        if (dialog->isClosing()) {
            // Asked from within the dialog's own close (a slot of its
            // finished signal): the close goes on once this returns, so the
            // dialog is hidden now and freed once it is over.
            dialog->hide();
            dialog->deleteLater();
            return;
        }
        dialog->close();
        delete dialog.data();
    }
}

void ProgressDisplay::closeProgressDialogForBox()
{
    // A box never comes over the progress dialog: the box tells the end of
    // what the dialog stood for (or asks before it goes on), and a dialog
    // still saying the work runs would belie it. Nor may the dialog show
    // itself, or take the keyboard it asks for as it shows, while the box
    // runs: above the box, modal as it is, it would leave the box without
    // the keyboard and the user without a way out. What goes on after a
    // question opens its dialog anew.
    if (m_dialog)
        closeProgressDialog();
}

QString ProgressDisplay::installText(qint64 elapsedSeconds, qint64 remainingSeconds)
{
    const auto clock = [](qint64 seconds) {
        const int inDay = static_cast<int>(((seconds % 86400) + 86400) % 86400);
        return tr("%1").arg(QTime(0, 0).addSecs(inDay).toString(QStringLiteral("hh:mm:ss")));
    };
    if (remainingSeconds < 0) {
        // " / Elapsed time=" without its separator: nothing stands before it.
        const QString elapsed = tr(" / Elapsed time=");
        return tr("Installing.\n") + elapsed.mid(elapsed.indexOf(QLatin1Char('/')) + 1).trimmed() +
               clock(elapsedSeconds);
    }
    return tr("Installing.\n") + tr("Estimated time left=") + clock(remainingSeconds) + tr(" / Elapsed time=") +
           clock(elapsedSeconds);
}

void ProgressDisplay::updateInstallText()
{
    // With a known end the text shows the times reported; without one no
    // report comes, and the elapsed time runs on from the last.
    if (m_endKnown) {
        setLabelTextProgressDialog(installText(m_elapsedSeconds, m_remainingSeconds));
        return;
    }
    const qint64 since = m_sinceReport.isValid() ? m_sinceReport.elapsed() / 1000 : 0;
    setLabelTextProgressDialog(installText(m_elapsedSeconds + since, -1));
}

void ProgressDisplay::startInstallTimer()
{
    if (m_installTimerId != m_noTimerId)
        return;
    m_installTimerId = startTimer(1000, Qt::CoarseTimer);
    if (m_installTimerId == m_noTimerId) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug("startTimer failure.");
        updateInstallText();
    }
}

void ProgressDisplay::processingInstallProgress(qint64 elapsedSeconds, qint64 remainingSeconds)
{
    m_elapsedSeconds = elapsedSeconds;
    m_remainingSeconds = remainingSeconds;
    m_sinceReport.start();
    startInstallTimer();
}

void ProgressDisplay::processingInstallWithoutEnd()
{
    if (!m_endKnown)
        return;
    m_endKnown = false;
    if (!m_sinceReport.isValid())
        m_sinceReport.start();
    setMarqueeStyleProgressDialog();
    updateInstallText();
    startInstallTimer();
}

void ProgressDisplay::postProcessingInstallProgress()
{
    m_endKnown = true;
    m_sinceReport.invalidate();
    if (m_installTimerId == m_noTimerId)
        return;
    killTimer(m_installTimerId);
    m_installTimerId = m_noTimerId;
    m_elapsedSeconds = 0;
    m_remainingSeconds = 0;
}

void ProgressDisplay::timerEvent(QTimerEvent *)
{
    // Every tick, the display's own or one a screen hands on, refreshes the
    // text while the install runs.
    if (m_installTimerId != m_noTimerId)
        updateInstallText();
}
