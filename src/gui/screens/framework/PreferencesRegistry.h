#pragma once
// The GUI's small preferences in the application's settings between runs:
// last folders of the file dialogs, the last import filter, the icon model,
// the keyboard scale, and per window its geometry, screen and (main window)
// splitter sizes and maximized state.

#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

class PreferencesRegistry {
public:
    enum KeyboardScalingType { Small = 0, Medium = 1, Large = 2 };

    // The preferences of one window, in one section.
    class PreferencesUnit {
    public:
        explicit PreferencesUnit(const QString &section);

        QRect getGeometry() const;
        void setGeometry(const QRect &geometry);
        int getScreenNumber() const;
        void setScreenNumber(int number);
        QRect getScreenGeometry() const;
        void setScreenGeometry(const QRect &geometry);
        QList<int> getSplitterSizes() const;
        // Stores the first two sizes (the list holds at least two).
        void setSplitterSizes(const QList<int> &sizes);
        bool getMaximized() const;
        void setMaximized(bool maximized);

        const QString &section() const { return m_section; }

    private:
        QRect rect(const QString &x, const QString &y, const QString &w, const QString &h) const;
        void setRect(const QString &x, const QString &y, const QString &w, const QString &h, const QRect &r);

        QString m_section;
        QString m_geometryX, m_geometryY, m_geometryW, m_geometryH;
        QString m_screenNumber;
        QString m_screenGeometryX, m_screenGeometryY, m_screenGeometryW, m_screenGeometryH;
        QString m_splitterUpper, m_splitterLower;
        QString m_maximized;
    };

    using Adjuster = std::function<bool(QWidget &, const QRect &geometry, const QRect &area)>;

    static QString getImportInstrumentPath();
    static void setImportInstrumentPath(const QString &path);
    static QString getImportPackPath();
    static void setImportPackPath(const QString &path);
    static QString getExportPackPath();
    static void setExportPackPath(const QString &path);
    static QString getSavePackInstallationPath();
    static void setSavePackInstallationPath(const QString &path);
    static QString getImportContentsPath();
    static void setImportContentsPath(const QString &path);
    static QString getImportImagePath();
    static void setImportImagePath(const QString &path);
    static QString getImportWavePath();
    static void setImportWavePath(const QString &path);
    static QString getImportContentFilterSelected();
    static void setImportContentFilterSelected(const QString &filter);
    static QString getModelNameSelectIcon();
    static void setModelNameSelectIcon(const QString &model);
    static KeyboardScalingType getNormalVoiceKeyboardScaling();
    static void setNormalVoiceKeyboardScaling(const KeyboardScalingType &scaling);

    static QString getTextPreferencesRegistry(const QString &section, const QString &key);
    static void setTextPreferencesRegistry(const QString &section, const QString &key, const QString &text);
    static int getValuePreferencesRegistry(const QString &section, const QString &key);
    static void setValuePreferencesRegistry(const QString &section, const QString &key, int value);

    // An empty or missing folder becomes the documents folder.
    static QString checkEexistingPath(const QString &path);
    // An empty or missing folder becomes the program-data folder's "waves".
    static QString checkEexistingPathWithoutApplicationWavesPath(const QString &path);

    static bool restoreWindowPreferencesRegistry(QWidget &widget, PreferencesUnit &unit, const Adjuster &adjust);
    static void saveWindowPreferencesRegistry(QWidget &widget, PreferencesUnit &unit);
};

namespace WindowGeometryAdjuster {

enum AdjustType { PositionOnly = 0, ToGeometry = 1 };

bool adjustWindow(QWidget &widget, const QRect &geometry, const QRect &area, AdjustType type);
// The saved rectangle, moved (and cut) into the area.
bool adjustWindowToGeometry(QWidget &widget, const QRect &geometry, const QRect &area);
// The saved position with the widget's current size, moved into the area.
bool adjustWindowPositionOnly(QWidget &widget, const QRect &geometry, const QRect &area);

} // namespace WindowGeometryAdjuster
