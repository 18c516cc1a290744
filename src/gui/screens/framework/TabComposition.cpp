#include "TabComposition.h"

#include "Page.h"

#include <QAbstractButton>
#include <QStackedWidget>

TabComposition::TabComposition()
{
    connect(&m_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &TabComposition::on_button_clicked);
}

void TabComposition::addTab(QAbstractButton &button, Page &page)
{
    m_group.addButton(&button);
    m_pages.emplace(&button, &page);
}

void TabComposition::selectTab(QAbstractButton &button) { button.click(); }

void TabComposition::selectInitialTab()
{
    if (m_initialTab)
        m_initialTab->click();
}

void TabComposition::on_button_clicked(QAbstractButton *button)
{
    emit clicked(*button);
    const auto found = m_pages.find(button);
    if (found == m_pages.end())
        return;
    found->second->doOpenPreprocess();
    if (m_stack)
        m_stack->setCurrentWidget(found->second);
}
