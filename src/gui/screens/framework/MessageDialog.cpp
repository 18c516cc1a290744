#include "MessageDialog.h"

#include "ScreenPartsGeneral.h"
#include "UserAnswers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cmath>

MessageDialog::MessageDialog(QWidget *parent) : QMessageBox(parent) { setFontStyle(); }

MessageDialog::MessageDialog(QMessageBox::Icon icon, const QString &title, const QString &text,
                             QMessageBox::StandardButtons buttons, QWidget *parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
    setFontStyle();
}

void MessageDialog::setFontStyle()
{
    QFont font(ScreenParts::_fontFamily_());
    font.setPointSize(ScreenParts::_fontPoint_);
    setFont(font);
    setStyleSheet(QStringLiteral("color: rgb( 70, 70, 70 )"));
}

int MessageDialog::openDialog()
{
    QGuiApplication::restoreOverrideCursor();
    setWindowModality(Qt::ApplicationModal);
    ScreenParts::setWindowFlags(*this, Qt::Tool, Qt::WindowFlags());
    resize(400, height());
    ScreenParts::setPushButtonStyle(QFontMetrics(font()), buttons());
    // The box opens with the keyboard on its default button, so that Return
    // and Space press it: new window flags make the window anew, which
    // leaves the focus on the first button.
    if (QPushButton *button = defaultButton()) {
        button->setDefault(true);
        button->setFocus(Qt::OtherFocusReason);
    }
    // The window the box was asked from takes the keyboard back, on the
    // widget that had it, once the box closes: a window manager hands it
    // back, and where none runs nothing else would.
    const QPointer<QWidget> asking = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    raise();
    activateWindow();
    const int answer = UserAnswers::exec(*this);
    QWidget *active = QApplication::activeWindow();
    if (asking && asking != this && asking->isVisible() && (!active || active == this)) {
        asking->activateWindow();
        if (focus && focus->isVisible() && focus->window() == asking)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    return answer;
}

int MessageDialog::openDialog(const QString &title, const QString &text)
{
    setWindowTitle(title);
    setText(text);
    return openDialog();
}

int MessageDialog::openDialog(const QString &title, const QString &text, int minimumWidth)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addItem(new QSpacerItem(minimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return openDialog(title, text);
}

int MessageDialog::openDialog(const QString &title, const QString &text, const QString &informativeText)
{
    setInformativeText(informativeText);
    return openDialog(title, text);
}

int MessageDialog::openDialog(const QString &title, const QString &text, const QString &informativeText,
                              const QString &detailedText)
{
    setDetailedText(detailedText);
    setInformativeText(informativeText);
    watchDetails();
    return openDialog(title, text);
}

void MessageDialog::watchDetails()
{
    if (auto *details = findChild<QTextEdit *>())
        details->installEventFilter(this);
}

bool MessageDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && qobject_cast<QTextEdit *>(watched))
        QTimer::singleShot(0, this, [this] { fitDetails(); });
    return QMessageBox::eventFilter(watched, event);
}

void MessageDialog::fitDetails()
{
    auto *details = findChild<QTextEdit *>();
    if (!details || !details->isVisible())
        return;
    QTextDocument &document = *details->document();
    document.setTextWidth(details->viewport()->width());
    const int chrome = details->height() - details->viewport()->height();
    const int text = int(std::ceil(document.size().height())) + chrome;
    // What the screen leaves: its height less the rest of the box and the
    // window's own frame.
    const QScreen *screen = windowHandle() && windowHandle()->screen() ? windowHandle()->screen()
                                                                       : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : text;
    const int rest = height() - details->height() + (frameGeometry().height() - height());
    const int line = details->fontMetrics().lineSpacing() + chrome;
    const int fitted = std::max(line, std::min(text, screenHeight - rest));
    if (fitted == details->height())
        return;
    details->setFixedHeight(fitted);
    // The box sizes itself again when its texts are set.
    setInformativeText(informativeText());
}

void MessageDialog::setPushButtonSize(const QFontMetrics &metrics, QPushButton &button)
{
    ScreenParts::setPushButtonSize(metrics, button);
}
