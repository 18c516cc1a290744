#include "PreferencesRegistry.h"

#include "application/facade/Facade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString loggingPath = QStringLiteral("LoggingPath");

Application::IParameterFacade &entry(const QString &section, const QString &key)
{
    if (!Application::Facade::exists())
        return Application::ParameterFacade::empty();
    return Application::Facade::instance().preference.query(section, key);
}

QString trueText() { return QCoreApplication::translate("QObject", "true"); }
QString falseText() { return QCoreApplication::translate("QObject", "false"); }

void setPath(const QString &key, const QString &path)
{
    if (!path.isEmpty())
        PreferencesRegistry::setTextPreferencesRegistry(loggingPath, key, path);
}

QString getPath(const QString &key)
{
    return PreferencesRegistry::checkEexistingPath(PreferencesRegistry::getTextPreferencesRegistry(loggingPath, key));
}

const QString keyboardNames[] = {QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")};

} // namespace

QString PreferencesRegistry::getTextPreferencesRegistry(const QString &section, const QString &key)
{
    return entry(section, key).text();
}

void PreferencesRegistry::setTextPreferencesRegistry(const QString &section, const QString &key, const QString &text)
{
    entry(section, key).setText(text);
}

int PreferencesRegistry::getValuePreferencesRegistry(const QString &section, const QString &key)
{
    bool ok = false;
    const int value = getTextPreferencesRegistry(section, key).toInt(&ok, 10);
    return ok ? value : 0;
}

void PreferencesRegistry::setValuePreferencesRegistry(const QString &section, const QString &key, int value)
{
    Application::IParameterFacade &parameter = entry(section, key);
    parameter.setText(QString::number(value));
    parameter.setValue(value);
}

QString PreferencesRegistry::checkEexistingPath(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return Application::Facade::exists() ? Application::Facade::instance().environment.documentsLocation
                                             : QString();
    return path;
}

QString PreferencesRegistry::checkEexistingPathWithoutApplicationWavesPath(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        const QString programData = Application::Facade::exists()
                                        ? Application::Facade::instance().environment.preInstalledDataPath
                                        : QString();
        return QDir(programData).filePath(QStringLiteral("waves"));
    }
    return path;
}

QString PreferencesRegistry::getImportInstrumentPath() { return getPath(QStringLiteral("ImportInstrument")); }
void PreferencesRegistry::setImportInstrumentPath(const QString &path) { setPath(QStringLiteral("ImportInstrument"), path); }
QString PreferencesRegistry::getImportPackPath() { return getPath(QStringLiteral("ImportPack")); }
void PreferencesRegistry::setImportPackPath(const QString &path) { setPath(QStringLiteral("ImportPack"), path); }
QString PreferencesRegistry::getExportPackPath() { return getPath(QStringLiteral("ExportPack")); }
void PreferencesRegistry::setExportPackPath(const QString &path) { setPath(QStringLiteral("ExportPack"), path); }
QString PreferencesRegistry::getSavePackInstallationPath() { return getPath(QStringLiteral("SavePackInstallation")); }
void PreferencesRegistry::setSavePackInstallationPath(const QString &path)
{
    setPath(QStringLiteral("SavePackInstallation"), path);
}
QString PreferencesRegistry::getImportContentsPath() { return getPath(QStringLiteral("ImportContents")); }
void PreferencesRegistry::setImportContentsPath(const QString &path) { setPath(QStringLiteral("ImportContents"), path); }
QString PreferencesRegistry::getImportImagePath() { return getPath(QStringLiteral("ImportImage")); }
void PreferencesRegistry::setImportImagePath(const QString &path) { setPath(QStringLiteral("ImportImage"), path); }

QString PreferencesRegistry::getImportWavePath()
{
    return checkEexistingPathWithoutApplicationWavesPath(
        getTextPreferencesRegistry(loggingPath, QStringLiteral("ImportWave")));
}
void PreferencesRegistry::setImportWavePath(const QString &path) { setPath(QStringLiteral("ImportWave"), path); }

QString PreferencesRegistry::getImportContentFilterSelected()
{
    return getTextPreferencesRegistry(loggingPath, QStringLiteral("ImportContentsFilterSelected"));
}
void PreferencesRegistry::setImportContentFilterSelected(const QString &filter)
{
    setPath(QStringLiteral("ImportContentsFilterSelected"), filter);
}

QString PreferencesRegistry::getModelNameSelectIcon()
{
    return getTextPreferencesRegistry(QStringLiteral("ModelName"), QStringLiteral("SelectIcon"));
}
void PreferencesRegistry::setModelNameSelectIcon(const QString &model)
{
    if (!model.isEmpty())
        setTextPreferencesRegistry(QStringLiteral("ModelName"), QStringLiteral("SelectIcon"), model);
}

PreferencesRegistry::KeyboardScalingType PreferencesRegistry::getNormalVoiceKeyboardScaling()
{
    const QString text =
        getTextPreferencesRegistry(QStringLiteral("KeyboardScaling"), QStringLiteral("NormalVoiceKeyboard"));
    for (int i = 0; i < 3; ++i)
        if (text == keyboardNames[i])
            return static_cast<KeyboardScalingType>(i);
    return Small;
}

void PreferencesRegistry::setNormalVoiceKeyboardScaling(const KeyboardScalingType &scaling)
{
    const int index = static_cast<int>(scaling);
    setTextPreferencesRegistry(QStringLiteral("KeyboardScaling"), QStringLiteral("NormalVoiceKeyboard"),
                               index >= 0 && index < 3 ? keyboardNames[index] : QStringLiteral("Unknown"));
}

bool PreferencesRegistry::restoreWindowPreferencesRegistry(QWidget &widget, PreferencesUnit &unit,
                                                           const Adjuster &adjust)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return false;
    const int number = unit.getScreenNumber();
    if (number < 0 || number >= screens.size())
        return false;
    const QRect area = screens.at(number)->availableGeometry();
    if (unit.getScreenGeometry() != area)
        return false;
    return adjust(widget, unit.getGeometry(), area);
}

namespace {

int screenNumberOf(const QWidget &widget)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const int index = screens.indexOf(widget.screen());
    return index < 0 ? 0 : index;
}

} // namespace

void PreferencesRegistry::saveWindowPreferencesRegistry(QWidget &widget, PreferencesUnit &unit)
{
    unit.setGeometry(widget.geometry());
    const int number = screenNumberOf(widget);
    unit.setScreenNumber(number);
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (number < screens.size())
        unit.setScreenGeometry(screens.at(number)->availableGeometry());
}

PreferencesRegistry::PreferencesUnit::PreferencesUnit(const QString &section)
    : m_section(section), m_geometryX(QStringLiteral("GeometryX")), m_geometryY(QStringLiteral("GeometryY")),
      m_geometryW(QStringLiteral("GeometryW")), m_geometryH(QStringLiteral("GeometryH")),
      m_screenNumber(QStringLiteral("ScreenNumber")), m_screenGeometryX(QStringLiteral("ScreenGeometryX")),
      m_screenGeometryY(QStringLiteral("ScreenGeometryY")), m_screenGeometryW(QStringLiteral("ScreenGeometryW")),
      m_screenGeometryH(QStringLiteral("ScreenGeometryH")), m_splitterUpper(QStringLiteral("SplitterUpper")),
      m_splitterLower(QStringLiteral("SplitterLower")), m_maximized(QStringLiteral("Maximized"))
{
}

QRect PreferencesRegistry::PreferencesUnit::rect(const QString &x, const QString &y, const QString &w,
                                                 const QString &h) const
{
    return QRect(getValuePreferencesRegistry(m_section, x), getValuePreferencesRegistry(m_section, y),
                 getValuePreferencesRegistry(m_section, w), getValuePreferencesRegistry(m_section, h));
}

void PreferencesRegistry::PreferencesUnit::setRect(const QString &x, const QString &y, const QString &w,
                                                   const QString &h, const QRect &r)
{
    setValuePreferencesRegistry(m_section, x, r.left());
    setValuePreferencesRegistry(m_section, y, r.top());
    setValuePreferencesRegistry(m_section, w, r.width());
    setValuePreferencesRegistry(m_section, h, r.height());
}

QRect PreferencesRegistry::PreferencesUnit::getGeometry() const
{
    return rect(m_geometryX, m_geometryY, m_geometryW, m_geometryH);
}
void PreferencesRegistry::PreferencesUnit::setGeometry(const QRect &geometry)
{
    setRect(m_geometryX, m_geometryY, m_geometryW, m_geometryH, geometry);
}
int PreferencesRegistry::PreferencesUnit::getScreenNumber() const
{
    return getValuePreferencesRegistry(m_section, m_screenNumber);
}
void PreferencesRegistry::PreferencesUnit::setScreenNumber(int number)
{
    setValuePreferencesRegistry(m_section, m_screenNumber, number);
}
QRect PreferencesRegistry::PreferencesUnit::getScreenGeometry() const
{
    return rect(m_screenGeometryX, m_screenGeometryY, m_screenGeometryW, m_screenGeometryH);
}
void PreferencesRegistry::PreferencesUnit::setScreenGeometry(const QRect &geometry)
{
    setRect(m_screenGeometryX, m_screenGeometryY, m_screenGeometryW, m_screenGeometryH, geometry);
}
QList<int> PreferencesRegistry::PreferencesUnit::getSplitterSizes() const
{
    return {getValuePreferencesRegistry(m_section, m_splitterUpper),
            getValuePreferencesRegistry(m_section, m_splitterLower)};
}
void PreferencesRegistry::PreferencesUnit::setSplitterSizes(const QList<int> &sizes)
{
    if (sizes.size() < 2)
        return;
    setValuePreferencesRegistry(m_section, m_splitterUpper, sizes.at(0));
    setValuePreferencesRegistry(m_section, m_splitterLower, sizes.at(1));
}
bool PreferencesRegistry::PreferencesUnit::getMaximized() const
{
    return getTextPreferencesRegistry(m_section, m_maximized) == trueText();
}
void PreferencesRegistry::PreferencesUnit::setMaximized(bool maximized)
{
    setTextPreferencesRegistry(m_section, m_maximized, maximized ? trueText() : falseText());
}

namespace WindowGeometryAdjuster {

namespace {

// Moves [low, high] into [areaLow, areaHigh]: first left by any excess past
// the far edge, then onto the near edge; `keepSize` moves both ends, else
// the far end is cut to the area.
void fit(int &low, int &high, int areaLow, int areaHigh, bool keepSize)
{
    if (high > areaHigh) {
        low -= high - areaHigh;
        high = areaHigh;
    }
    if (low < areaLow) {
        if (keepSize)
            high += areaLow - low;
        low = areaLow;
    }
}

} // namespace

bool adjustWindow(QWidget &widget, const QRect &geometry, const QRect &area, AdjustType type)
{
    if (geometry.width() == 0 || geometry.height() == 0)
        return false;
    QRect r = type == ToGeometry ? geometry : QRect(geometry.topLeft(), widget.size());
    int left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    const bool keepSize = type == PositionOnly;
    fit(left, right, area.left(), area.right(), keepSize);
    fit(top, bottom, area.top(), area.bottom(), keepSize);
    r = QRect(QPoint(left, top), QPoint(right, bottom));
    widget.setGeometry(r);
    return true;
}

bool adjustWindowToGeometry(QWidget &widget, const QRect &geometry, const QRect &area)
{
    return adjustWindow(widget, geometry, area, ToGeometry);
}

bool adjustWindowPositionOnly(QWidget &widget, const QRect &geometry, const QRect &area)
{
    return adjustWindow(widget, geometry, area, PositionOnly);
}

} // namespace WindowGeometryAdjuster
