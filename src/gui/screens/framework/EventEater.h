#pragma once
// An event filter that swallows chosen event types on chosen objects, letting
// permitted keys through.

#include <QEvent>
#include <QObject>

#include <map>

class EventEater : public QObject {
    Q_OBJECT
public:
    using Table = std::multimap<const QObject *, QEvent::Type>;

    class PermissionKey : public QObject {
    public:
        std::multimap<const QObject *, Qt::Key> keys;
    };

    explicit EventEater(QObject *parent = nullptr);

    void attach(QObject *object, const QEvent::Type &type);
    void detach(QObject *object, const QEvent::Type &type);
    void detach(const QObject *object);
    void attachPermissionKey(const QObject *object, const Qt::Key &key);
    int detachPermissionKey(const QObject *object, const Qt::Key &key);

    std::size_t count() const { return m_table.size(); }
    std::size_t count(const QObject *object) const { return m_table.count(object); }
    std::size_t count(const QObject *object, const QEvent::Type &type) const;
    bool contains(const QObject *object) const { return count(object) > 0; }
    bool contains(const QObject *object, const QEvent::Type &type) const { return count(object, type) > 0; }
    Table::const_iterator find(const QObject *object) const { return m_table.find(object); }
    Table::iterator find(const QObject *object) { return m_table.find(object); }
    Table::const_iterator find(const QObject *object, const QEvent::Type &type) const;
    Table::iterator find(const QObject *object, const QEvent::Type &type);
    Table::const_iterator end() const { return m_table.end(); }

    // A key press, key release or shortcut override of a permitted key.
    bool permissionKeyEvent(QObject *object, QEvent *event) const;

    static void attachEaterKeyEvent(EventEater &eater, QObject *object);
    static void detachEaterKeyEvent(EventEater &eater, QObject *object);
    static void attachEaterKeyFocusEvent(EventEater &eater, QObject *object);
    static void detachEaterKeyFocusEvent(EventEater &eater, QObject *object);
    static void attachEaterKeyShortcutEvent(EventEater &eater, QObject *object);
    static void detachEaterKeyShortcutEvent(EventEater &eater, QObject *object);
    static void attachEaterKeyGrabEvent(EventEater &eater, QObject *object);
    static void detachEaterKeyGrabEvent(EventEater &eater, QObject *object);
    static void attachEaterPermissionKey(EventEater &eater, const QObject *object, const Qt::Key &key);
    static int detachEaterPermissionKey(EventEater &eater, const QObject *object, const Qt::Key &key);

    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Table m_table;
    PermissionKey m_permitted;
};
