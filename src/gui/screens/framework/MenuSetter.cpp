#include "MenuSetter.h"

#include <QAction>
#include <QLoggingCategory>

MenuButton::MenuButton(QWidget *parent) : QPushButton(parent), m_menu(this)
{
    connect(this, &QPushButton::clicked, this, &MenuButton::openMenu);
}

void MenuButton::addMenuActions(QList<QAction *> &actions) { m_menu.addActions(actions); }

void MenuButton::openMenu()
{
    emit menuOpened();
    m_menu.exec(mapToGlobal(QPoint(0, height())));
}

AccordionMenuButton::AccordionMenuButton(QWidget *parent) : QPushButton(parent) { setCheckable(true); }

void AccordionMenuButton::setContents(QWidget &contents)
{
    setChecked(true);
    contents.show();
    connect(this, &QPushButton::toggled, &contents, &QWidget::setVisible);
}

namespace MenuSetter {

void setMenuButton(QObject &receiver, const QList<MenuAction> &actions, MenuButton &button)
{
    for (const MenuAction &entry : actions) {
        auto *action = new QAction(entry.icon, entry.text, &receiver);
        button.addAction(action);
        QObject::connect(action, SIGNAL(triggered()), &receiver, entry.member);
    }
    QList<QAction *> all = button.actions();
    button.addMenuActions(all);
}

bool checkCount(const QList<MenuAction> &actions, int count, const char *enumerationName)
{
    if (actions.size() == count)
        return true;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).warning("Bad: %s::Count", enumerationName);
    return false;
}

} // namespace MenuSetter
