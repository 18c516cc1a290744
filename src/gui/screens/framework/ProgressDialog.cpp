#include "ProgressDialog.h"

#include "MessageDialog.h"
#include "ScreenPartsGeneral.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

MessageDialog *ProgressDialog::_cancelQueryMessageDialog = nullptr;

namespace {

void pushWaitCursor()
{
    const QCursor *current = QGuiApplication::overrideCursor();
    if (!current || current->shape() != Qt::WaitCursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// The modal windows up now but `except`.
QList<QPointer<QWidget>> modalWindowsUp(const QWidget *except)
{
    QList<QPointer<QWidget>> up;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != except && window->isVisible() && window->isModal())
            up << window;
    return up;
}

QTextEdit *makeTextField(QWidget *parent, const QFont &font)
{
    auto *field = new QTextEdit(parent);
    field->setFont(font);
    field->setAutoFormatting(QTextEdit::AutoAll);
    field->setLineWrapMode(QTextEdit::WidgetWidth);
    field->setWordWrapMode(QTextOption::WordWrap);
    field->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    field->setReadOnly(true);
    field->setEnabled(false);
    field->setMinimumWidth(450);
    field->setMinimumHeight(QFontMetrics(font).height());
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return field;
}

} // namespace

ProgressDialog::ProgressDialog(QWidget *parent, bool canClose) : QDialog(parent), m_canClose(canClose)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::ToolTip);
    raise();
    activateWindow();

    auto *grid = new QGridLayout(this);
    QFont font(ScreenParts::_fontFamily_());
    font.setPointSize(ScreenParts::_fontPoint_);
    setFont(font);

    m_labelText = makeTextField(this, font);
    m_informativeText = makeTextField(this, font);
    m_bar = new QProgressBar(this);
    m_bar->setAlignment(Qt::AlignCenter);
    m_bar->setTextVisible(false);
    m_bar->setStyleSheet(QStringLiteral(
        ".QProgressBar::chunk{ background-color : qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 "
        "rgba(231, 238, 215, 255), stop:1 rgba(200, 217, 162, 255)); } "));

    grid->addWidget(m_labelText, 0, 0);
    grid->addWidget(m_informativeText, 1, 0);
    grid->addWidget(m_bar, 2, 0);
    if (canClose) {
        m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        QPushButton *cancel = m_buttonBox->button(QDialogButtonBox::Cancel);
        cancel->setText(tr("Cancel"));
        cancel->setDefault(false);
        cancel->setAutoDefault(false);
        cancel->setEnabled(m_canClose);
        ScreenParts::setPushButtonSize(QFontMetrics(font), *cancel);
        ScreenParts::setPushButtonStyle(QFontMetrics(font), {cancel});
        connect(cancel, &QPushButton::clicked, this, &QDialog::close);
        grid->addWidget(m_buttonBox, 3, 0);
    }
    resize(450, grid->minimumSize().height());
}

ProgressDialog::~ProgressDialog()
{
    deleteForceTimer();
    delete m_displayTimer;
    if (_cancelQueryMessageDialog && _cancelQueryMessageDialog->parent() == this) {
        delete _cancelQueryMessageDialog;
        _cancelQueryMessageDialog = nullptr;
    }
}

void ProgressDialog::deleteForceTimer()
{
    if (!m_forceShowTimer)
        return;
    m_forceShowTimer->stop();
    m_forceShowTimer->disconnect(this);
    delete m_forceShowTimer;
    m_forceShowTimer = nullptr;
}

void ProgressDialog::openProgressDialog(const QString &label, const QString &cancelText, int minimum, int maximum)
{
    m_executing = true;
    m_labelText->setPlainText(label);
    if (m_buttonBox)
        setCancelButtonText(cancelText);
    m_bar->setRange(minimum, maximum);
    m_bar->setValue(0);
    raise();
    activateWindow();

    m_modalsBefore = modalWindowsUp(this);
    delete m_displayTimer;
    m_displayTimer = new QElapsedTimer;
    pushWaitCursor();
    if (m_minimumDuration == 0) {
        deleteForceTimer();
        forceShow();
    } else {
        m_shown = false;
        startForceTimer();
    }
}

void ProgressDialog::startForceTimer()
{
    deleteForceTimer();
    m_forceShowTimer = new QTimer(this);
    m_forceShowTimer->setSingleShot(true);
    connect(m_forceShowTimer, &QTimer::timeout, this, &ProgressDialog::forceShow);
    m_forceShowTimer->start(m_minimumDuration);
}

QWidget *ProgressDialog::laterModal() const
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == this || isAncestorOf(modal))
        return nullptr;
    for (const QPointer<QWidget> &before : m_modalsBefore)
        if (before == modal)
            return nullptr;
    return modal;
}

void ProgressDialog::waitUnder(QWidget &modal)
{
    if (m_waitedModal == &modal)
        return;
    if (m_waitedModal)
        m_waitedModal->removeEventFilter(this);
    m_waitedModal = &modal;
    modal.installEventFilter(this);
    connect(&modal, &QObject::destroyed, this, &ProgressDialog::laterModalGone, Qt::UniqueConnection);
}

void ProgressDialog::laterModalGone()
{
    if (m_waitedModal) {
        m_waitedModal->removeEventFilter(this);
        disconnect(m_waitedModal, &QObject::destroyed, this, &ProgressDialog::laterModalGone);
    }
    m_waitedModal = nullptr;
    if (m_shown || !m_executing)
        return;
    // The work went on past the box: the dialog shows once it has run its
    // minimum duration again.
    if (m_minimumDuration == 0)
        forceShow();
    else
        startForceTimer();
}

bool ProgressDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_waitedModal && event->type() == QEvent::Hide)
        QTimer::singleShot(0, this, &ProgressDialog::laterModalGone);
    return QDialog::eventFilter(watched, event);
}

void ProgressDialog::forceShow()
{
    deleteForceTimer();
    if (m_shown)
        return;
    // A box asked after the dialog was opened keeps the keyboard: the
    // dialog, modal too, shown over it would leave it unanswerable.
    if (QWidget *modal = laterModal()) {
        waitUnder(*modal);
        return;
    }
    m_shown = true;
    show();
    raise();
    activateWindow();
    if (m_displayTimer)
        m_displayTimer->start();
}

void ProgressDialog::setLabelText(const QString &text) { m_labelText->setPlainText(text); }
void ProgressDialog::setInformativeText(const QString &text) { m_informativeText->setPlainText(text); }

void ProgressDialog::setCancelButtonText(const QString &text)
{
    if (QPushButton *cancel = getCancelPushButton())
        cancel->setText(text);
}

void ProgressDialog::setMinimum(int value) { m_bar->setMinimum(value); }
void ProgressDialog::setMaximum(int value) { m_bar->setMaximum(value); }

void ProgressDialog::setValue(int value)
{
    if (value > 0)
        forceShow();
    m_bar->setValue(value);
}

int ProgressDialog::getMinimum() const { return m_bar->minimum(); }
int ProgressDialog::getMaximum() const { return m_bar->maximum(); }
int ProgressDialog::getValue() const { return m_bar->value(); }

void ProgressDialog::setMarqueeStyle()
{
    m_bar->setMinimum(0);
    m_bar->setMaximum(0);
    m_bar->setValue(-1);
}

void ProgressDialog::reset() { m_bar->reset(); }

void ProgressDialog::valueChanged(int numerator, int denominator)
{
    if (numerator > 0)
        forceShow();
    m_bar->setValue(numerator);
    m_bar->setMaximum(denominator);
}

void ProgressDialog::resizeDialog()
{
    for (QTextEdit *field : {m_labelText, m_informativeText}) {
        const QScrollBar *bar = field->verticalScrollBar();
        const int height = bar->maximum() - bar->minimum() + bar->pageStep();
        field->setMinimumSize(field->minimumWidth(), height);
        field->resize(field->minimumWidth(), height);
    }
    resize(width(), 0);
}

QPushButton *ProgressDialog::getCancelPushButton() const
{
    return m_buttonBox ? m_buttonBox->button(QDialogButtonBox::Cancel) : nullptr;
}

void ProgressDialog::stopForceTimer()
{
    if (m_forceShowTimer)
        m_forceShowTimer->stop();
}

void ProgressDialog::setCanClose(bool canClose)
{
    m_canClose = canClose;
    if (QPushButton *cancel = getCancelPushButton()) {
        cancel->setEnabled(canClose);
        focusCancel();
    }
}

void ProgressDialog::setEnabledCancelButton(bool enabled)
{
    QPushButton *cancel = getCancelPushButton();
    if (!cancel)
        return;
    cancel->setEnabled(enabled);
    m_canClose = enabled;
    focusCancel();
}

void ProgressDialog::focusCancel()
{
    // The Cancel takes the keyboard once it can be pressed, so that Return
    // or Space there asks.
    QPushButton *cancel = getCancelPushButton();
    if (isVisible() && cancel && cancel->isEnabled() && !cancel->hasFocus())
        cancel->setFocus(Qt::OtherFocusReason);
}

bool ProgressDialog::isEnabledCancelButton() const
{
    const QPushButton *cancel = getCancelPushButton();
    return cancel && cancel->isEnabled();
}

void ProgressDialog::showEvent(QShowEvent *event)
{
    stopForceTimer();
    resizeDialog();
    if (const QWidget *active = QApplication::activeWindow(); active && active != this) {
        const QRect area = active->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    QDialog::showEvent(event);
    // The dialog takes the keyboard once shown, over whatever window took it
    // as a message box before it closed; on its Cancel when there is one.
    QTimer::singleShot(0, this, [this] {
        // Not from under a box that came up meanwhile: the box keeps it.
        if (!isVisible() || laterModal())
            return;
        activateWindow();
        focusCancel();
    });
}

bool ProgressDialog::event(QEvent *event)
{
    if (event->type() != QEvent::Close)
        return QDialog::event(event);
    const QPointer<ProgressDialog> self(this);
    const bool closing = m_closing;
    m_closing = true;
    const bool handled = closingEvent(event);
    if (self)
        m_closing = closing;
    return handled;
}

bool ProgressDialog::closingEvent(QEvent *event)
{
    if (m_executing) {
        if (!m_canClose) {
            event->ignore();
            return true;
        }
        if (!cancelQuery()) {
            event->ignore();
            return true;
        }
        const bool handled = QDialog::event(event);
        emit finished(0);
        return handled;
    }
    return QDialog::event(event);
}

void ProgressDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_canClose) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ProgressDialog::cancelQuery()
{
    QGuiApplication::restoreOverrideCursor();
    delete _cancelQueryMessageDialog;
    _cancelQueryMessageDialog = new MessageDialog(this);
    _cancelQueryMessageDialog->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    _cancelQueryMessageDialog->setDefaultButton(QMessageBox::Ok);
    const int answer = _cancelQueryMessageDialog->openDialog(QString(), tr("Do you want to cancel the process?"));
    if (answer == QMessageBox::Ok) {
        delete _cancelQueryMessageDialog;
        _cancelQueryMessageDialog = nullptr;
        return true;
    }
    if (_cancelQueryMessageDialog)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    QGuiApplication::restoreOverrideCursor();
    deleteForceTimer();
    if (m_shown && m_displayTimer && m_displayTimer->isValid()) {
        const qint64 wait = m_minimumDisplayTime - m_displayTimer->elapsed();
        if (wait > 0) {
            // Events run while the dialog stays up; one of them may free it.
            QPointer<ProgressDialog> self(this);
            QEventLoop loop;
            QTimer::singleShot(static_cast<int>(wait), &loop, &QEventLoop::quit);
            loop.exec();
            if (!self)
                return;
        }
    }
    m_executing = false;
    event->accept();
}
