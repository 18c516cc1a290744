#pragma once
// The settings tree of the application: one INI file reached as one editable
// parameter per entry (group and key), as views of one group that read with a
// default and write with an immediate flush, and as lists of groups and keys.
// The model knows no keys of its own; each user names the keys it reads.

#include "IParameterFacade.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSettings;

namespace Application {

class DataModelProperty : public QObject {
    Q_OBJECT
public:
    class PImpl;

    // A view of one group of the file. It stays usable as long as it is held;
    // once its model opened another file, its writes still reach the old one.
    class Settings {
    public:
        using Callback = std::function<void(const QString &group, const QString &key)>;

        Settings(std::shared_ptr<QSettings> settings, const QString &group, Callback callback);

        bool contains(const QString &key) const;
        QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
        // Both write to the file at once and report a real change.
        void setValue(const QString &key, const QVariant &value);
        void remove(const QString &key);
        // With an empty group the whole file; no flush, no notification.
        void clear();
        void sync();

        const QString &group() const { return m_group; }

    private:
        std::shared_ptr<QSettings> m_settings;
        QString m_group;
        Callback m_callback;
    };

    explicit DataModelProperty(QObject *parent = nullptr);
    DataModelProperty(const QString &path, QObject *parent);
    ~DataModelProperty() override;

    // Replaces any open file (its entries and their parameters go with it).
    DataModelProperty &open(const QString &path);
    bool isOpen() const { return static_cast<bool>(m_impl); }

    // The parameter of one entry, made on first use; the null parameter
    // while no file is open. Its text is the stored value; an empty text
    // removes the key. Writes through it are not flushed at once.
    IParameterFacade &query(const QString &group, const QString &key);
    IParameterFacade &query(const QString &group, const QString &key) const;
    // query<QStringList>(group) is child(group).
    template <typename T>
    T query(const QString &name) const;

    // A new view of the group; null while no file is open.
    std::shared_ptr<Settings> settings(const QString &group);
    // With an empty group the top-level groups, otherwise the keys directly
    // inside the group.
    QStringList child(const QString &group) const;
    // With an empty group every entry of the file, otherwise the group's.
    DataModelProperty &clear(const QString &group);

    static QVariant viaVariant(const IParameterFacade &parameter);
    template <typename T>
    static IParameterFacade &viaVariant(IParameterFacade &parameter, const T &value);

    // The full key of an entry: the group, "/" and the key.
    static QString toKey(const QString &group, const QString &key);

signals:
    void entryChanged(const QString &group, const QString &key);

private:
    void notify(const std::shared_ptr<PImpl> &impl, const QString &group, const QString &key);

    std::shared_ptr<PImpl> m_impl;
};

template <>
inline QStringList DataModelProperty::query<QStringList>(const QString &name) const
{
    return child(name);
}

template <>
inline IParameterFacade &DataModelProperty::viaVariant<QVariant>(IParameterFacade &parameter, const QVariant &value)
{
    parameter.setText(value.toString());
    return parameter;
}

} // namespace Application
