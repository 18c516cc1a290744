#pragma once
// The window of the window mode: inside a style-sheet area, the stack of all
// screens, the pack manager open first. It keeps its geometry, maximized
// state, screen and the pack manager's splitter sizes between runs.

#include <QMainWindow>

class DebugMode;
class DeviceSetting;
class QVBoxLayout;
class StackedScreen;
class StyleSheetArea;
class PackManager;
class VoiceEditor;
class ProgramChangeMapping;
class BankSelectLSBMapping;

class Ui_MainWindow {
public:
    void setupUi(QMainWindow *MainWindow);

    QWidget *centralwidget;
    QVBoxLayout *verticalLayout;
    StyleSheetArea *styleSheetArea;
    QVBoxLayout *verticalLayout_3;
    StackedScreen *screens;
    PackManager *packManager;
    VoiceEditor *voiceEditor;
    DeviceSetting *deviceSetting;
    ProgramChangeMapping *programChangeMapping;
    BankSelectLSBMapping *bankSelectLSBMapping;
    DebugMode *debugMode;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The first object named `name` in a depth-first search of `object`'s
    // children (each child before its own children), or null.
    QObject *child(const QObject *object, const QString &name) const;
    void restorePreferencesRegistry();
    void savePreferencesRegistry();

    const Ui_MainWindow &form() const { return ui; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ui_MainWindow ui;
};

namespace UI {
namespace Factory {

// A new main window without parent, titled `title`, with the pack manager
// open. The caller owns and shows it.
MainWindow *create(const QString &title);

} // namespace Factory
} // namespace UI
