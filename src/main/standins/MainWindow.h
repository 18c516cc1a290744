#pragma once
// Stand-in for the GUI shell's main window and its factory (see README.md
// here): an empty window under the given title.

#include <QMainWindow>

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

namespace UI {
namespace Factory {

// A new main window without parent, titled `title`; when it holds the pack
// manager screen (object name "packManager"), that screen opens first. The
// caller owns the window.
MainWindow *create(const QString &title);

} // namespace Factory
} // namespace UI
