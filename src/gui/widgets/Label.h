// A label that shows one picture of a numbered series of files.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

class Label : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap DESIGNABLE true)
    Q_PROPERTY(int pixmapIndex READ pixmapIndex WRITE setPixmapIndex NOTIFY indexChanged DESIGNABLE true)
    Q_PROPERTY(int minimumIndex READ minimumIndex WRITE setMinimumIndex DESIGNABLE true)
    Q_PROPERTY(int maximumIndex READ maximumIndex WRITE setMaximumIndex DESIGNABLE true)
    Q_PROPERTY(QString pixmapFormat READ pixmapFormat WRITE setPixmapFormat DESIGNABLE true)
public:
    explicit Label(QWidget* parent = nullptr);

    QPixmap pixmap() const;
    void setPixmap(const QPixmap& pixmap);
    int pixmapIndex() const { return m_index; }
    int minimumIndex() const { return m_minimum; }
    void setMinimumIndex(int value);
    int maximumIndex() const { return m_maximum; }
    void setMaximumIndex(int value);
    QString pixmapFormat() const { return m_format; }
    void setPixmapFormat(const QString& format);

    // The file name for an index: the format with the index put in by printf
    // rules. A format that is not exactly one integer conversion (with
    // optional flags, width and "%%") gives an empty name.
    static QString fileNameFor(const QString& format, int index);

    virtual void adjustmentOfGeometry() {}

public slots:
    void setPixmapIndex(int index);

signals:
    void indexChanged(int index);

private:
    int m_index = -1;
    int m_minimum = 0;
    int m_maximum = 0;
    QString m_format;
};
