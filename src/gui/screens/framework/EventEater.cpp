#include "EventEater.h"

#include <QKeyEvent>

namespace {

const QEvent::Type keyTypes[] = {QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride};
const QEvent::Type focusTypes[] = {QEvent::FocusIn, QEvent::FocusOut};
const QEvent::Type shortcutTypes[] = {QEvent::Shortcut};
const QEvent::Type grabTypes[] = {QEvent::GrabKeyboard, QEvent::UngrabKeyboard};

} // namespace

EventEater::EventEater(QObject *parent) : QObject(parent) {}

void EventEater::attach(QObject *object, const QEvent::Type &type)
{
    if (!object)
        return;
    object->removeEventFilter(this);
    m_table.emplace(object, type);
    object->installEventFilter(this);
}

void EventEater::detach(QObject *object, const QEvent::Type &type)
{
    if (!object)
        return;
    object->removeEventFilter(this);
    const auto range = m_table.equal_range(object);
    for (auto it = range.first; it != range.second;)
        it = it->second == type ? m_table.erase(it) : std::next(it);
    if (contains(object))
        object->installEventFilter(this);
}

void EventEater::detach(const QObject *object) { m_table.erase(object); }

void EventEater::attachPermissionKey(const QObject *object, const Qt::Key &key)
{
    m_permitted.keys.emplace(object, key);
}

int EventEater::detachPermissionKey(const QObject *object, const Qt::Key &key)
{
    int erased = 0;
    const auto range = m_permitted.keys.equal_range(object);
    for (auto it = range.first; it != range.second;) {
        if (it->second == key) {
            it = m_permitted.keys.erase(it);
            ++erased;
        } else {
            ++it;
        }
    }
    return erased;
}

std::size_t EventEater::count(const QObject *object, const QEvent::Type &type) const
{
    std::size_t n = 0;
    const auto range = m_table.equal_range(object);
    for (auto it = range.first; it != range.second; ++it)
        n += it->second == type ? 1 : 0;
    return n;
}

EventEater::Table::const_iterator EventEater::find(const QObject *object, const QEvent::Type &type) const
{
    const auto range = m_table.equal_range(object);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == type)
            return it;
    return m_table.end();
}

EventEater::Table::iterator EventEater::find(const QObject *object, const QEvent::Type &type)
{
    const auto range = m_table.equal_range(object);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == type)
            return it;
    return m_table.end();
}

bool EventEater::permissionKeyEvent(QObject *object, QEvent *event) const
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const auto range = m_permitted.keys.equal_range(object);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == key)
            return true;
    return false;
}

bool EventEater::eventFilter(QObject *object, QEvent *event)
{
    if (!contains(object, event->type()))
        return QObject::eventFilter(object, event);
    if (permissionKeyEvent(object, event))
        return false;
    event->ignore();
    return true;
}

void EventEater::attachEaterKeyEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : keyTypes)
        eater.attach(object, type);
}
void EventEater::detachEaterKeyEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : keyTypes)
        eater.detach(object, type);
}
void EventEater::attachEaterKeyFocusEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : focusTypes)
        eater.attach(object, type);
}
void EventEater::detachEaterKeyFocusEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : focusTypes)
        eater.detach(object, type);
}
void EventEater::attachEaterKeyShortcutEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : shortcutTypes)
        eater.attach(object, type);
}
void EventEater::detachEaterKeyShortcutEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : shortcutTypes)
        eater.detach(object, type);
}
void EventEater::attachEaterKeyGrabEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : grabTypes)
        eater.attach(object, type);
}
void EventEater::detachEaterKeyGrabEvent(EventEater &eater, QObject *object)
{
    for (QEvent::Type type : grabTypes)
        eater.detach(object, type);
}
void EventEater::attachEaterPermissionKey(EventEater &eater, const QObject *object, const Qt::Key &key)
{
    eater.attachPermissionKey(object, key);
}
int EventEater::detachEaterPermissionKey(EventEater &eater, const QObject *object, const Qt::Key &key)
{
    return eater.detachPermissionKey(object, key);
}
