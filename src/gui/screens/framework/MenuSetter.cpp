#include "MenuSetter.h"

#include <QAction>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>
#include <QLoggingCategory>

namespace {

const char *const kShownKeys = "menuShownKeys";

} // namespace

MenuButton::MenuButton(QWidget *parent) : QPushButton(parent), m_menu(this)
{
    connect(this, &QPushButton::clicked, this, &MenuButton::openMenu);
    // An entry's keys belong to it while the menu shows, and only then: the
    // screen acts on them otherwise, under its own conditions.
    connect(&m_menu, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : m_menu.actions()) {
            const QVariant keys = action->property(kShownKeys);
            if (!keys.isValid())
                continue;
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setShortcut(keys.value<QKeySequence>());
        }
    });
    connect(&m_menu, &QMenu::aboutToHide, this, [this] {
        for (QAction *action : m_menu.actions())
            if (action->property(kShownKeys).isValid())
                action->setShortcut(QKeySequence());
    });
}

void MenuButton::addMenuActions(QList<QAction *> &actions) { m_menu.addActions(actions); }

void MenuButton::mousePressEvent(QMouseEvent *event)
{
    m_pressedByMouse = true;
    QPushButton::mousePressEvent(event);
}

void MenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A press released off the button opens nothing: the next opening
    // may come from a key.
    QPushButton::mouseReleaseEvent(event);
    m_pressedByMouse = false;
}

void MenuButton::openMenu()
{
    emit menuOpened();
    if (!m_pressedByMouse)
        QTimer::singleShot(0, &m_menu, [this] {
            for (QAction *action : m_menu.actions())
                if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
                    m_menu.setActiveAction(action);
                    return;
                }
        });
    m_pressedByMouse = false;
    m_menu.exec(mapToGlobal(QPoint(0, height())));
}

AccordionMenuButton::AccordionMenuButton(QWidget *parent) : QPushButton(parent) { setCheckable(true); }

void AccordionMenuButton::setContents(QWidget &contents)
{
    setChecked(true);
    contents.show();
    connect(this, &QPushButton::toggled, &contents, &QWidget::setVisible);
    // Opened by the user (Space, a click), the section comes into view once
    // its contents are laid out.
    QPointer<QWidget> shown(&contents);
    connect(this, &QPushButton::clicked, this, [this, shown](bool checked) {
        if (checked && shown)
            QTimer::singleShot(0, this, [this, shown] {
                if (shown)
                    bringIntoView(*shown);
            });
    });
}

void AccordionMenuButton::bringIntoView(QWidget &contents)
{
    QScrollArea *area = nullptr;
    for (QWidget *up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    if (!area || !area->widget() || !area->widget()->isAncestorOf(this) || !contents.isVisible())
        return;
    if (QLayout *layout = area->widget()->layout())
        layout->activate();
    // The section from its title to its contents' end, by the least move
    // that shows it whole; one taller than the view shows from its title.
    QWidget &column = *area->widget();
    const int top = mapTo(&column, QPoint(0, 0)).y();
    const int bottom = contents.mapTo(&column, QPoint(0, contents.height() - 1)).y();
    QScrollBar *bar = area->verticalScrollBar();
    const int view = area->viewport()->height();
    if (bottom - top + 1 > view || top < bar->value())
        bar->setValue(top);
    else if (bottom >= bar->value() + view)
        bar->setValue(bottom - view + 1);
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

void showKeys(MenuButton &button, int index, const QKeySequence &keys)
{
    const QList<QAction *> actions = button.menu().actions();
    if (index < 0 || index >= actions.size())
        return;
    actions[index]->setProperty(kShownKeys, QVariant::fromValue(keys));
}

QKeySequence shownKeys(const QAction &action)
{
    const QVariant keys = action.property(kShownKeys);
    return keys.isValid() ? keys.value<QKeySequence>() : QKeySequence();
}

bool checkCount(const QList<MenuAction> &actions, int count, const char *enumerationName)
{
    if (actions.size() == count)
        return true;
    QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).warning("Bad: %s::Count", enumerationName);
    return false;
}

} // namespace MenuSetter
