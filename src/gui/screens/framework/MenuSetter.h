#pragma once
// Drop-down menu buttons filled from tables of menu actions, and accordion
// buttons that show and hide a section.

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QString>

class QAction;

class MenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit MenuButton(QWidget *parent = nullptr);

    void addMenuActions(QList<QAction *> &actions);
    bool existsMenu() const { return !m_menu.actions().isEmpty(); }
    bool isMenuHidden() const { return m_menu.isHidden(); }
    QMenu &menu() { return m_menu; }

signals:
    void menuOpened();

public slots:
    // Announces the opening, then runs the menu under the button; opened
    // by a key (not by the mouse), its first entry that can be chosen is
    // highlighted, so that Return chooses it and the arrows move on from it.
    void openMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QMenu m_menu;
    bool m_pressedByMouse = false;
};

class AccordionMenuButton : public QPushButton {
    Q_OBJECT
public:
    explicit AccordionMenuButton(QWidget *parent = nullptr);

    // Shows `contents` now; unchecking the button hides them again, and
    // the user's checking it shows them and scrolls the view round the
    // section to show it whole (from its title, where it is taller).
    void setContents(QWidget &contents);

private:
    void bringIntoView(QWidget &contents);
};

namespace MenuSetter {

// One entry of a menu: the receiver's slot in the form SLOT() produces.
struct MenuAction {
    QIcon icon;
    QString text;
    const char *member;
};

// One action per entry, in order, triggering the receiver's slot; then all
// of the button's actions go into its menu.
void setMenuButton(QObject &receiver, const QList<MenuAction> &actions, MenuButton &button);

// Logs "Bad: <name>::Count" when a menu's table and its enumeration differ.
bool checkCount(const QList<MenuAction> &actions, int count, const char *enumerationName);

// Shows `keys` beside the entry `index` of the button's menu, the keys that
// do the same on the screen. The screen's own key handling runs them there;
// the entry answers them only while its menu is open.
void showKeys(MenuButton &button, int index, const QKeySequence &keys);
// The keys shown beside an entry; empty when it shows none.
QKeySequence shownKeys(const QAction &action);

} // namespace MenuSetter
