#include "Screen.h"

#include "ProgressDisplay.h"
#include "ReadingOrder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QSignalTransition>
#include <QStackedLayout>
#include <QState>
#include <QStateMachine>

Screen::BeginProcess::BeginProcess(Screen &screen, ProcessType restore, ProcessType running, bool armed_,
                                   std::function<void()> action)
    : ScopeExit(screen, std::move(action))
{
    armed = armed_;
    beginProcess(screen, restore, running);
    reset = [this, running, restore] { endingProcess(m_screen, running, restore); };
}

Screen::EndingProcess::EndingProcess(Screen &screen, ProcessType running, ProcessType after,
                                     std::function<void()> action)
    : ScopeExit(screen, std::move(action))
{
    reset = [this, running, after] { endingProcess(m_screen, running, after); };
}

ProgressDisplay &Screen::progressDisplay()
{
    static ProgressDisplay *display = new ProgressDisplay(nullptr);
    return *display;
}

Screen::Screen(QWidget *parent) : QWidget(parent), m_foreground(this)
{
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1.0);
    setGraphicsEffect(effect);

    m_machine = new QStateMachine(this);
    m_closedState = new QState(m_machine);
    m_openState = new QState(m_machine);
    m_openAnimation = new QPropertyAnimation(this);
    m_closeAnimation = new QPropertyAnimation(this);

    m_closedState->addTransition(this, &Screen::transitCloseToOpen, m_openState)->addAnimation(m_openAnimation);
    m_openState->addTransition(this, &Screen::transitOpenToClose, m_closedState)->addAnimation(m_closeAnimation);
    m_closedState->addTransition(this, &Screen::transitCloseToClose, m_closedState);
    m_openState->addTransition(this, &Screen::transitOpenToOpen, m_openState);
    connect(m_openAnimation, &QAbstractAnimation::finished, this, &Screen::finishedAnimationCloseToOpen);
    connect(m_closeAnimation, &QAbstractAnimation::finished, this, &Screen::finishedAnimationOpenToClose);

    m_machine->setInitialState(m_closedState);
    m_machine->start();
}

Screen::~Screen() = default;

bool Screen::isTransiting() const
{
    return m_openAnimation->state() == QAbstractAnimation::Running ||
           m_closeAnimation->state() == QAbstractAnimation::Running;
}

StackedScreen *Screen::parentStack()
{
    if (!m_parentStack)
        m_parentStack = qobject_cast<StackedScreen *>(parentWidget());
    return m_parentStack;
}

QWidget *Screen::searchWidget(const QString &name)
{
    StackedScreen *stack = parentStack();
    return stack ? qobject_cast<QWidget *>(stack->searchWidget(name)) : nullptr;
}

Screen *Screen::searchGroupScreen(const QString &name) const
{
    const auto *stack = qobject_cast<const StackedScreen *>(parentWidget());
    if (!stack)
        return nullptr;
    for (QObject *child : stack->children())
        if (child->objectName() == name)
            return qobject_cast<Screen *>(child);
    return nullptr;
}

void Screen::setMenuButton(const QList<MenuSetter::MenuAction> &actions, MenuButton &button)
{
    MenuSetter::setMenuButton(*this, actions, button);
}

namespace {
int &animationSpeedUp()
{
    static int factor = 1;
    return factor;
}
// An animation's time at the pace the tests may have set.
int paced(int milliseconds) { return milliseconds / animationSpeedUp(); }
} // namespace

int Screen::setAnimationSpeedUp(int factor)
{
    const int before = animationSpeedUp();
    animationSpeedUp() = factor > 1 ? factor : 1;
    return before;
}

void Screen::setUpAnimations()
{
    QObject *effect = graphicsEffect();
    switch (m_animationType) {
    case Immediate:
    case Fade:
    case FadeOutOnly: {
        const int openTime = m_animationType == Fade ? 200 : 0;
        const int closeTime = m_animationType == Immediate ? 0 : 200;
        m_openState->assignProperty(effect, "opacity", 1.0);
        m_closedState->assignProperty(effect, "opacity", 0.0);
        for (QPropertyAnimation *animation : {m_openAnimation, m_closeAnimation}) {
            animation->setTargetObject(effect);
            animation->setPropertyName("opacity");
            animation->setEasingCurve(QEasingCurve::Linear);
        }
        m_openAnimation->setDuration(paced(openTime));
        m_closeAnimation->setDuration(paced(closeTime));
        break;
    }
    case GrowUpward:
    case SlideFromRight: {
        const QRect open = geometry();
        QRect closed = open;
        if (m_animationType == GrowUpward)
            closed.setTop(open.top() + open.height());
        else
            closed.setLeft(open.left() + open.width());
        m_openState->assignProperty(this, "geometry", open);
        m_closedState->assignProperty(this, "geometry", closed);
        for (QPropertyAnimation *animation : {m_openAnimation, m_closeAnimation}) {
            animation->setTargetObject(this);
            animation->setPropertyName("geometry");
            animation->setEasingCurve(QEasingCurve::OutExpo);
            animation->setDuration(paced(600));
        }
        break;
    }
    default:
        break;
    }
}

void Screen::open()
{
    if (m_open || isTransiting())
        return;
    // The screen below is disabled, which takes its keyboard focus; the
    // focus goes back there when this screen closes.
    m_returnFocus = QApplication::focusWidget();
    StackedScreen *stack = parentStack();
    if (stack && stack->currentWidget())
        stack->currentWidget()->setEnabled(false);
    setEnabled(true);
    doOpenPreprocess();
    if (stack) {
        stack->openScreen(*this);
        stack->disableLayout();
    }
    setUpAnimations();
    emit transitCloseToClose();
    emit transitCloseToOpen();
}

void Screen::close()
{
    if (!m_open || isTransiting())
        return;
    doClosePreprocess();
    setEnabled(false);
    StackedScreen *stack = parentStack();
    if (stack)
        stack->disableLayout();
    setUpAnimations();
    emit transitOpenToOpen();
    emit transitOpenToClose();
    if (stack && stack->widget(1))
        stack->widget(1)->setEnabled(true);
    if (m_returnFocus && !isAncestorOf(m_returnFocus) && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    m_returnFocus = nullptr;
}

void Screen::finishedAnimationCloseToOpen()
{
    if (StackedScreen *stack = parentStack())
        stack->enableLayout();
    m_open = true;
    repaint();
    doOpenPostprocess();
}

void Screen::finishedAnimationOpenToClose()
{
    if (StackedScreen *stack = parentStack()) {
        stack->closeScreen(*this);
        stack->enableLayout();
    }
    m_open = false;
    repaint();
    doClosePostprocess();
}

void Screen::openInitialScreen()
{
    m_open = true;
    m_machine->setInitialState(m_openState);
    if (StackedScreen *stack = parentStack())
        stack->openScreen(*this);
}

void Screen::timerEvent(QTimerEvent *event) { progressDisplay().timerEvent(event); }

void Screen::mousePressEvent(QMouseEvent *event) { closeByBackgroundClick(*event); }

void Screen::closeByBackgroundClick(QMouseEvent &event)
{
    const QWidget *child = childAt(event.localPos().toPoint());
    if (!child) {
        close();
        return;
    }
    for (const QWidget *widget = child; widget; widget = widget->parentWidget())
        if (widget == m_foreground)
            return;
    close();
}

// The rest forwards to the shared display.

int Screen::openMessageDialog(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                              QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(*this, title, text, buttons, defaultButton, icon);
}
int Screen::openMessageDialog(const QString &title, const QString &text, int minimumWidth,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                              QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(*this, title, text, minimumWidth, buttons, defaultButton, icon);
}
int Screen::openMessageDialog(const QString &title, const QString &text, const QString &informativeText,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                              QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(*this, title, text, informativeText, buttons, defaultButton, icon);
}
int Screen::openMessageDialog(const QString &title, const QString &text, const QString &informativeText,
                              const QString &detailedText, QMessageBox::StandardButtons buttons,
                              QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(*this, title, text, informativeText, detailedText, buttons,
                                               defaultButton, icon);
}
int Screen::openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                              QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(parent, title, text, buttons, defaultButton, icon);
}
int Screen::openMessageDialog(QWidget &parent, const QString &title, const QString &text, int minimumWidth,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                              QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(parent, title, text, minimumWidth, buttons, defaultButton, icon);
}
int Screen::openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                              const QString &informativeText, QMessageBox::StandardButtons buttons,
                              QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(parent, title, text, informativeText, buttons, defaultButton, icon);
}
int Screen::openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                              const QString &informativeText, const QString &detailedText,
                              QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                              QMessageBox::Icon icon)
{
    return progressDisplay().openMessageDialog(parent, title, text, informativeText, detailedText, buttons,
                                               defaultButton, icon);
}
int Screen::openDeleteMessage(const QString &title, const QString &text, const QString &informativeText)
{
    return progressDisplay().openDeleteMessage(*this, title, text, informativeText);
}
int Screen::openPasteMessage(const QString &title, const QString &text, const QString &informativeText)
{
    return progressDisplay().openPasteMessage(*this, title, text, informativeText);
}
int Screen::openPasteMessage(const QString &title, const QString &text)
{
    return progressDisplay().openPasteMessage(*this, title, text, QString());
}
void Screen::postEventMessage(QObject *receiver, QEvent *event, int priority)
{
    QCoreApplication::postEvent(receiver, event, priority);
}
void Screen::beginProcess(ProcessType, ProcessType next) { progressDisplay().beginProcess(next); }
void Screen::endingProcess(ProcessType, ProcessType next) { progressDisplay().beginProcess(next); }
void Screen::endingProcess() { progressDisplay().endingProcess(); }
ProcessType Screen::getProcessType() const { return progressDisplay().getProcessType(); }
bool Screen::isProcessRunning() const { return !progressDisplay().isProcessTypeNothing(); }
bool Screen::isProcessRunning(ProcessType type) const { return progressDisplay().getProcessType() == type; }
ProgressDialog *Screen::getProgressDialog() const { return progressDisplay().getProgressDialog(); }
bool Screen::openProgressDialog(const QString &label, int minimumDuration)
{
    if (!m_initialized)
        return false;
    progressDisplay().openProgressDialog(*this, label, minimumDuration);
    return true;
}
bool Screen::openProgressDialog(const QString &label, const QString &cancelText, int minimum, int maximum,
                                int minimumDuration)
{
    if (!m_initialized)
        return false;
    progressDisplay().openProgressDialog(*this, label, cancelText, minimum, maximum, minimumDuration);
    return true;
}
void Screen::setLabelTextProgressDialog(const QString &text) { progressDisplay().setLabelTextProgressDialog(text); }
void Screen::setInformativeTextProgressDialog(const QString &text)
{
    progressDisplay().setInformativeTextProgressDialog(text);
}
void Screen::setCancelButtonTextProgressDialog(const QString &text)
{
    progressDisplay().setCancelButtonTextProgressDialog(text);
}
int Screen::getMinimumProgressDialog() const { return progressDisplay().getMinimumProgressDialog(); }
void Screen::setMinimumProgressDialog(int value) { progressDisplay().setMinimumProgressDialog(value); }
int Screen::getMaximumProgressDialog() const { return progressDisplay().getMaximumProgressDialog(); }
void Screen::setMaximumProgressDialog(int value) { progressDisplay().setMaximumProgressDialog(value); }
int Screen::getValueProgressDialog() const { return progressDisplay().getValueProgressDialog(); }
void Screen::setValueProgressDialog(int value) { progressDisplay().setValueProgressDialog(value); }
void Screen::setWindowModalityProgressDialog(Qt::WindowModality modality)
{
    progressDisplay().setWindowModalityProgressDialog(modality);
}
void Screen::setWindowFlagsProgressDialog(Qt::WindowFlags flags)
{
    progressDisplay().setWindowFlagsProgressDialog(flags);
}
void Screen::setMarqueeStyleProgressDialog() { progressDisplay().setMarqueeStyleProgressDialog(); }
bool Screen::getCanceledProgressDialog() const { return progressDisplay().getCanceledProgressDialog(); }
void Screen::setCanceledProgressDialog(bool canceled) { progressDisplay().setCanceledProgressDialog(canceled); }
void Screen::resizeProgressDialog() { progressDisplay().resizeProgressDialog(); }
void Screen::resetProgressDialog() { progressDisplay().resetProgressDialog(); }
void Screen::closeProgressDialog() { progressDisplay().closeProgressDialog(); }
bool Screen::isEnabledCancelButtonProgressDialog() const
{
    return progressDisplay().isEnabledCancelButtonProgressDialog();
}
void Screen::setEnabledCancelButtonProgressDialog(bool enabled)
{
    progressDisplay().setEnabledCancelButtonProgressDialog(enabled);
}
void Screen::processingInstallProgress(qint64 elapsedSeconds, qint64 remainingSeconds)
{
    progressDisplay().processingInstallProgress(elapsedSeconds, remainingSeconds);
}
void Screen::processingInstallWithoutEnd() { progressDisplay().processingInstallWithoutEnd(); }
void Screen::postProcessingInstallProgress() { progressDisplay().postProcessingInstallProgress(); }

StackedScreen::StackedScreen(QWidget *parent) : QStackedWidget(parent)
{
    m_layout = qobject_cast<QStackedLayout *>(layout());
    m_layout->setStackingMode(QStackedLayout::StackAll);
}

int StackedScreen::addWidget(QWidget *widget)
{
    const bool visible = widget->isVisible();
    const int index = QStackedWidget::addWidget(widget);
    widget->setVisible(visible);
    m_layout->removeWidget(widget);
    if (visible)
        openScreen(*widget);
    return index;
}

void StackedScreen::openScreen(QWidget &widget)
{
    const int n = m_layout->count();
    m_layout->addWidget(&widget);
    for (int i = 0; i < n; ++i) {
        QWidget *first = m_layout->widget(0);
        const bool visible = first->isVisible();
        m_layout->removeWidget(first);
        m_layout->addWidget(first);
        first->setVisible(visible);
    }
    m_layout->setCurrentWidget(&widget);
    widget.show();
    widget.raise();
}

void StackedScreen::closeScreen(QWidget &widget)
{
    m_layout->removeWidget(&widget);
    widget.hide();
}

void StackedScreen::enableLayout()
{
    m_layout->setEnabled(true);
    m_layout->activate();
}

void StackedScreen::disableLayout() { m_layout->setEnabled(false); }

QObject *StackedScreen::searchWidget(const QString &name)
{
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget *widget = m_layout->widget(i); widget && widget->objectName() == name)
            return widget;
    return nullptr;
}

QList<QWidget *> Screen::readingStops() { return ReadingOrder::stops(*this, readingRegions()); }

bool Screen::focusNextPrevChild(bool next)
{
    return ReadingOrder::moveFocus(readingStops(), next) || QWidget::focusNextPrevChild(next);
}
