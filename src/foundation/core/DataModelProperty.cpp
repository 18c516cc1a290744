#include "DataModelProperty.h"

#include "ParameterFacade.h"

#include <QPointer>
#include <QSettings>

#include <map>

namespace Application {

class DataModelProperty::PImpl {
public:
    // The value source behind one entry's parameter.
    class Entry : public Parameter::IParameter<QString> {
    public:
        Entry(std::shared_ptr<QSettings> settings, const QString &key)
            : m_settings(std::move(settings)), m_key(key)
        {
        }

        QString get() const override { return m_settings->value(m_key).toString(); }

        void set(const QString &text) override
        {
            if (text.isEmpty())
                m_settings->remove(m_key);
            else
                m_settings->setValue(m_key, text);
        }

        bool operator==(const Entry &other) const
        {
            return m_settings->fileName() == other.m_settings->fileName() && m_key == other.m_key
                && get() == other.get();
        }

    private:
        std::shared_ptr<QSettings> m_settings;
        QString m_key;
    };

    explicit PImpl(const QString &path) : settings(std::make_shared<QSettings>(path, QSettings::IniFormat)) {}

    ParameterFacade *find(const QString &key) const
    {
        const auto found = entries.find(key);
        return found == entries.end() ? nullptr : found->second.get();
    }

    ParameterFacade *insert(const QString &key)
    {
        auto facade = std::make_shared<ParameterFacade>(Entry(settings, key), QString(), nullptr);
        ParameterFacade *raw = facade.get();
        entries.emplace(key, std::move(facade));
        return raw;
    }

    std::shared_ptr<QSettings> settings;
    std::map<QString, std::shared_ptr<ParameterFacade>> entries;
};

namespace Parameter {

// A view's write is watched through the entry's text.
template <>
struct Watched<DataModelProperty::PImpl::Entry, QString> {
    static QString read(const DataModelProperty::PImpl::Entry &entry) { return entry.get(); }
};

} // namespace Parameter

namespace {

void clearGroup(QSettings &settings, const QString &group)
{
    if (group.isEmpty()) {
        settings.clear();
        return;
    }
    settings.beginGroup(group);
    settings.remove(QString());
    settings.endGroup();
}

} // namespace

// --- Settings ---------------------------------------------------------------

DataModelProperty::Settings::Settings(std::shared_ptr<QSettings> settings, const QString &group, Callback callback)
    : m_settings(std::move(settings)), m_group(group), m_callback(std::move(callback))
{
}

bool DataModelProperty::Settings::contains(const QString &key) const
{
    return m_settings->contains(toKey(m_group, key));
}

QVariant DataModelProperty::Settings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings->value(toKey(m_group, key), defaultValue);
}

void DataModelProperty::Settings::setValue(const QString &key, const QVariant &value)
{
    const QString fullKey = toKey(m_group, key);
    const PImpl::Entry entry(m_settings, fullKey);
    Parameter::Watchdog<PImpl::Entry, QString> watch(entry, [this, &key] {
        if (m_callback)
            m_callback(m_group, key);
    });
    m_settings->setValue(fullKey, value);
    m_settings->sync();
}

void DataModelProperty::Settings::remove(const QString &key)
{
    const QString fullKey = toKey(m_group, key);
    const PImpl::Entry entry(m_settings, fullKey);
    Parameter::Watchdog<PImpl::Entry, QString> watch(entry, [this, &key] {
        if (m_callback)
            m_callback(m_group, key);
    });
    m_settings->remove(fullKey);
    m_settings->sync();
}

void DataModelProperty::Settings::clear()
{
    clearGroup(*m_settings, m_group);
}

void DataModelProperty::Settings::sync()
{
    m_settings->sync();
}

// --- DataModelProperty ------------------------------------------------------

DataModelProperty::DataModelProperty(QObject *parent) : QObject(parent) {}

DataModelProperty::DataModelProperty(const QString &path, QObject *parent) : QObject(parent)
{
    open(path);
}

DataModelProperty::~DataModelProperty() = default;

DataModelProperty &DataModelProperty::open(const QString &path)
{
    m_impl = std::make_shared<PImpl>(path);
    return *this;
}

QString DataModelProperty::toKey(const QString &group, const QString &key)
{
    return group + QLatin1Char('/') + key;
}

IParameterFacade &DataModelProperty::query(const QString &group, const QString &key)
{
    return static_cast<const DataModelProperty &>(*this).query(group, key);
}

IParameterFacade &DataModelProperty::query(const QString &group, const QString &key) const
{
    if (!m_impl)
        return ParameterFacade::empty();
    const QString fullKey = toKey(group, key);
    ParameterFacade *facade = m_impl->find(fullKey);
    if (facade == nullptr)
        facade = m_impl->insert(fullKey);
    return facade != nullptr ? static_cast<IParameterFacade &>(*facade) : ParameterFacade::empty();
}

std::shared_ptr<DataModelProperty::Settings> DataModelProperty::settings(const QString &group)
{
    if (!m_impl)
        return nullptr;
    QPointer<DataModelProperty> model(this);
    std::weak_ptr<PImpl> impl(m_impl);
    return std::make_shared<Settings>(m_impl->settings, group, [model, impl](const QString &g, const QString &k) {
        if (model)
            model->notify(impl.lock(), g, k);
    });
}

// A view's change: the entry's parameter (if one was made) tells its
// listeners first, then the model.
void DataModelProperty::notify(const std::shared_ptr<PImpl> &impl, const QString &group, const QString &key)
{
    if (!impl || impl != m_impl)
        return;
    if (ParameterFacade *facade = impl->find(toKey(group, key))) {
        emit facade->valueChanged(facade->value());
        emit facade->textChanged(facade->text());
    }
    emit entryChanged(group, key);
}

QStringList DataModelProperty::child(const QString &group) const
{
    if (!m_impl)
        return QStringList();
    QSettings &settings = *m_impl->settings;
    if (group.isEmpty())
        return settings.childGroups();
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    settings.endGroup();
    return keys;
}

DataModelProperty &DataModelProperty::clear(const QString &group)
{
    if (m_impl)
        clearGroup(*m_impl->settings, group);
    return *this;
}

QVariant DataModelProperty::viaVariant(const IParameterFacade &parameter)
{
    return QVariant(parameter.text());
}

} // namespace Application
