// A balloon-shaped tool-tip window (one instance, behind the static facade
// BalloonTip). Widgets that show tips ask BalloonTip::initialized() and fall
// back to the standard tool tip when it is false.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

class TipLabel : public QWidget
{
    Q_OBJECT
public:
    static TipLabel* instance();
    ~TipLabel() override;

    bool initialized() const { return m_initialized; }
    void setInitialized(bool initialized) { m_initialized = initialized; }
    QWidget* widget() const { return m_widget; }
    void setWidget(QWidget* widget) { m_widget = widget; }
    QLabel* pixmapLabel() const { return m_pixmapLabel; }
    QLabel* textLabel() const { return m_textLabel; }

    void hideTip();
    void hideTipImmediately();

    const QPixmap& topImagePixmap() const { return m_topImage; }
    void setTopImagePixmap(const QPixmap& pixmap) { m_topImage = pixmap; }
    const QPixmap& bottomImagePixmap() const { return m_bottomImage; }
    void setBottomImagePixmap(const QPixmap& pixmap) { m_bottomImage = pixmap; }
    QString topImagePath() const { return m_topImagePath; }
    void setTopImagePath(const QString& path) { m_topImagePath = path; }
    QString bottomImagePath() const { return m_bottomImagePath; }
    void setBottomImagePath(const QString& path) { m_bottomImagePath = path; }
    QColor maskColor() const { return m_maskColor; }
    void setMaskColor(const QColor& color) { m_maskColor = color; }

    // Loads into the held images (used by BalloonTip).
    bool loadTopImage(const QString& path);
    bool loadBottomImage(const QString& path);

    int getTipScreen(const QPoint& pos, QWidget* widget) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TipLabel();
    static TipLabel* s_instance;

    // The widget the tip was last shown for; null once that widget is gone
    // (the tip outlives every screen that shows one).
    QPointer<QWidget> m_widget;
    QLabel* m_pixmapLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QPixmap m_topImage;
    QPixmap m_bottomImage;
    QString m_topImagePath;
    QString m_bottomImagePath;
    QColor m_maskColor;
    bool m_initialized = false;
};

class BalloonTip
{
public:
    BalloonTip() = delete;

    static void initialSetup(const QString& topImagePath, const QString& bottomImagePath,
                             const QColor& maskColor, const QFont& font);
    static bool initialized();
    static void show(const QPoint& globalPos, const QString& text, QWidget* widget);
    static void hide();
    static bool isVisible();
    static void setVisible(bool visible);
    static QLabel* pixmapLabel();
    static QLabel* textLabel();
    static const QPixmap& topImagePixmap();
    static const QPixmap& bottomImagePixmap();
    static QString topImagePath();
    static QString bottomImagePath();
    static bool pixmapLoadTopImage(const QString& path);
    static bool pixmapLoadBottomImage(const QString& path);
    static QColor maskColor();
    static void setMaskColor(const QColor& color);
    static QFont font();
    static void setFont(const QFont& font);
};
