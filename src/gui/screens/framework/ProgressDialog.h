#pragma once
// The one progress dialog of the window: a label, an informative text and a
// bar, with a Cancel button when the user may cancel. It shows itself after
// its minimum duration (or at the first progress above 0) and, once shown,
// stays up for its minimum display time.

#include <QDialog>
#include <QList>
#include <QPointer>

class QDialogButtonBox;
class QElapsedTimer;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;
class MessageDialog;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(QWidget *parent, bool canClose);
    ~ProgressDialog() override;

    void openProgressDialog(const QString &label, const QString &cancelText, int minimum, int maximum);
    void openProgressDialog(const QString &label) { openProgressDialog(label, QString(), 0, 0); }
    void openProgressDialog(const QString &label, const QString &cancelText)
    {
        openProgressDialog(label, cancelText, 0, 0);
    }
    void openProgressDialog(const QString &label, int minimum, int maximum)
    {
        openProgressDialog(label, QString(), minimum, maximum);
    }

    void setLabelText(const QString &text);
    void setInformativeText(const QString &text);
    void setCancelButtonText(const QString &text);
    void setMinimum(int value);
    void setMaximum(int value);
    void setValue(int value);
    int getMinimum() const;
    int getMaximum() const;
    int getValue() const;
    void setMarqueeStyle();
    void reset();
    void resizeDialog();

    void setMinimumDuration(int ms) { m_minimumDuration = ms; }
    int getMinimumDuration() const { return m_minimumDuration; }
    // Keeps the low 32 bits.
    void setMinimumDisplayTime(qint64 ms) { m_minimumDisplayTime = static_cast<int>(ms); }
    qint64 getMinimumDisplayTime() const { return m_minimumDisplayTime; }

    void setExecuting(bool executing) { m_executing = executing; }
    bool getExecuting() const { return m_executing; }
    bool isShowed() const { return m_shown; }
    // Within the handling of its own close (the close's question, the
    // minimum display time, its finished signal).
    bool isClosing() const { return m_closing; }
    bool getCanClose() const { return m_canClose; }
    QPushButton *getCancelPushButton() const;
    void stopForceTimer();

    void setCanClose(bool canClose);
    void setEnabledCancelButton(bool enabled);
    bool isEnabledCancelButton() const;

    // The message box of the last cancel query, or null.
    static MessageDialog *_cancelQueryMessageDialog;

protected slots:
    void forceShow();

private slots:
    void valueChanged(int numerator, int denominator);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Gives the keyboard to the Cancel button when it shows and is enabled.
    void focusCancel();
    bool cancelQuery();
    void deleteForceTimer();
    void startForceTimer();
    bool closingEvent(QEvent *event);
    // The modal window up that came after this dialog was opened (a box
    // asked meanwhile), or null.
    QWidget *laterModal() const;
    // Waits under `modal` until it has gone, then the minimum duration anew.
    void waitUnder(QWidget &modal);
    void laterModalGone();

    QTextEdit *m_labelText;
    QTextEdit *m_informativeText;
    QProgressBar *m_bar;
    QDialogButtonBox *m_buttonBox = nullptr;
    QTimer *m_forceShowTimer = nullptr;
    QElapsedTimer *m_displayTimer = nullptr;
    int m_minimumDuration = 0;
    int m_minimumDisplayTime = 0;
    bool m_shown = false;
    bool m_canClose;
    bool m_executing = false;
    bool m_closing = false;
    // The modal windows that were up when the dialog was opened: it shows
    // over those, never over one that came after.
    QList<QPointer<QWidget>> m_modalsBefore;
    QPointer<QWidget> m_waitedModal;
};
