#pragma once
// Every full screen and popup of the main window: opens and closes itself with
// one of five animations, closes when the user clicks beside its foreground,
// and reaches the shared message boxes, progress dialog and process type.

#include "MenuSetter.h"
#include "ProcessType.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QWidget>

#include <functional>

class ProgressDialog;
class ProgressDisplay;
class QStackedLayout;
class QState;
class QStateMachine;
class StackedScreen;

class Screen : public QWidget {
    Q_OBJECT
public:
    enum AnimationType {
        Immediate = 0,
        GrowUpward = 1,
        SlideFromRight = 2,
        Fade = 3,
        FadeOutOnly = 4,
    };

    // Sets the process type around an operation: `running` for the guard's
    // scope, `restore` afterwards (after the exit action), unless disarmed.
    class ScopeExit {
    public:
        ScopeExit(Screen &screen, std::function<void()> action) : m_screen(screen), exitAction(std::move(action)) {}
        virtual ~ScopeExit()
        {
            if (armed && reset) {
                if (exitAction)
                    exitAction();
                reset();
            }
        }
        ScopeExit(const ScopeExit &) = delete;
        ScopeExit &operator=(const ScopeExit &) = delete;

        bool armed = true;

    protected:
        virtual void beginProcess(Screen &screen, ProcessType from, ProcessType to) { screen.beginProcess(from, to); }
        virtual void endingProcess(Screen &screen, ProcessType from, ProcessType to)
        {
            screen.endingProcess(from, to);
        }

        Screen &m_screen;
        std::function<void()> exitAction;
        std::function<void()> reset;
    };

    class BeginProcess : public ScopeExit {
    public:
        BeginProcess(Screen &screen, ProcessType restore, ProcessType running, bool armed = true,
                     std::function<void()> action = nullptr);
    };

    class EndingProcess : public ScopeExit {
    public:
        EndingProcess(Screen &screen, ProcessType running, ProcessType after, std::function<void()> action = nullptr);
    };

    explicit Screen(QWidget *parent = nullptr);
    ~Screen() override;

    void openInitialScreen();
    bool isOpen() const { return m_open; }
    bool isTransiting() const;
    void setAnimationType(AnimationType type) { m_animationType = type; }
    AnimationType animationType() const { return m_animationType; }
    void setForeground(const QWidget *foreground) { m_foreground = foreground; }
    StackedScreen *parentStack();
    QWidget *searchWidget(const QString &name);
    void setMenuButton(const QList<MenuSetter::MenuAction> &actions, MenuButton &button);
    void closeByBackgroundClick(QMouseEvent &event);

    // The one display all screens share.
    static ProgressDisplay &progressDisplay();
    // For tests: every screen's opening and closing animations run `factor`
    // times faster (1, the default, is their own pace); answers the factor
    // before.
    static int setAnimationSpeedUp(int factor);

    virtual Screen *searchGroupScreen(const QString &name) const;
    virtual int openMessageDialog(const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon);
    virtual int openMessageDialog(const QString &title, const QString &text, int minimumWidth,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                  QMessageBox::Icon icon);
    virtual int openMessageDialog(const QString &title, const QString &text, const QString &informativeText,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                  QMessageBox::Icon icon);
    virtual int openMessageDialog(const QString &title, const QString &text, const QString &informativeText,
                                  const QString &detailedText, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon);
    virtual int openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                  QMessageBox::Icon icon);
    virtual int openMessageDialog(QWidget &parent, const QString &title, const QString &text, int minimumWidth,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                  QMessageBox::Icon icon);
    virtual int openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                                  const QString &informativeText, QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon);
    virtual int openMessageDialog(QWidget &parent, const QString &title, const QString &text,
                                  const QString &informativeText, const QString &detailedText,
                                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                  QMessageBox::Icon icon);
    virtual int openDeleteMessage(const QString &title, const QString &text, const QString &informativeText);
    virtual int openPasteMessage(const QString &title, const QString &text, const QString &informativeText);
    virtual int openPasteMessage(const QString &title, const QString &text);
    virtual void postEventMessage(QObject *receiver, QEvent *event, int priority);
    virtual void beginProcess(ProcessType from, ProcessType next);
    virtual void endingProcess(ProcessType from, ProcessType next);
    virtual void endingProcess();
    virtual ProcessType getProcessType() const;
    virtual bool isProcessRunning() const;
    virtual bool isProcessRunning(ProcessType type) const;
    virtual ProgressDialog *getProgressDialog() const;
    virtual bool openProgressDialog(const QString &label, int minimumDuration);
    virtual bool openProgressDialog(const QString &label, const QString &cancelText, int minimum, int maximum,
                                    int minimumDuration);
    virtual void setLabelTextProgressDialog(const QString &text);
    virtual void setInformativeTextProgressDialog(const QString &text);
    virtual void setCancelButtonTextProgressDialog(const QString &text);
    virtual int getMinimumProgressDialog() const;
    virtual void setMinimumProgressDialog(int value);
    virtual int getMaximumProgressDialog() const;
    virtual void setMaximumProgressDialog(int value);
    virtual int getValueProgressDialog() const;
    virtual void setValueProgressDialog(int value);
    virtual void setWindowModalityProgressDialog(Qt::WindowModality modality);
    virtual void setWindowFlagsProgressDialog(Qt::WindowFlags flags);
    virtual void setMarqueeStyleProgressDialog();
    virtual bool getCanceledProgressDialog() const;
    virtual void setCanceledProgressDialog(bool canceled);
    virtual void resizeProgressDialog();
    virtual void resetProgressDialog();
    virtual void closeProgressDialog();
    virtual bool isEnabledCancelButtonProgressDialog() const;
    virtual void setEnabledCancelButtonProgressDialog(bool enabled);
    virtual void processingInstallProgress(qint64 elapsedSeconds, qint64 remainingSeconds);
    virtual void processingInstallWithoutEnd();
    virtual void postProcessingInstallProgress();
    virtual bool getInitialized() const { return m_initialized; }
    virtual void setInitizlized(bool initialized) { m_initialized = initialized; }
    virtual void doOpenPreprocess() {}
    virtual void doClosePreprocess() {}
    virtual void doOpenPostprocess() {}
    virtual void doClosePostprocess() {}

signals:
    void transitCloseToOpen();
    void transitOpenToClose();
    void transitCloseToClose();
    void transitOpenToOpen();

public slots:
    void open();
    void close();

private slots:
    void finishedAnimationCloseToOpen();
    void finishedAnimationOpenToClose();

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Tab and Shift+Tab walk the screen in reading order (ReadingOrder.h),
    // round within it.
    bool focusNextPrevChild(bool next) override;
    // The panes read one after the other; none reads the screen as one.
    virtual QList<QWidget *> readingRegions() const { return {}; }

public:
    // The screen's stops in the order Tab walks them: the reading order of
    // its regions, unless a screen puts some stops elsewhere.
    virtual QList<QWidget *> readingStops();

private:
    void setUpAnimations();

    StackedScreen *m_parentStack = nullptr;
    bool m_open = false;
    QPointer<QWidget> m_returnFocus;
    const QWidget *m_foreground;
    AnimationType m_animationType = Immediate;
    bool m_initialized = false;
    QStateMachine *m_machine;
    QState *m_closedState;
    QState *m_openState;
    QPropertyAnimation *m_openAnimation;
    QPropertyAnimation *m_closeAnimation;
};

// The stack in the centre of the main window. Every screen is its child; only
// the open ones are items of its stack-all layout, the top one first.
class StackedScreen : public QStackedWidget {
    Q_OBJECT
public:
    explicit StackedScreen(QWidget *parent = nullptr);

    int addWidget(QWidget *widget);
    void openScreen(QWidget &widget);
    void closeScreen(QWidget &widget);
    void enableLayout();
    void disableLayout();
    QObject *searchWidget(const QString &name);
    QStackedLayout *stackedLayout() const { return m_layout; }

private:
    QStackedLayout *m_layout;
};
