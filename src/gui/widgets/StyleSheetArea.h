// A frame that takes its style sheet from a file named by a property.
#pragma once

#include <QFrame>
#include <QString>

class StyleSheetArea : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString styleSheetPath READ styleSheetPath WRITE setStyleSheetPath DESIGNABLE true)
public:
    explicit StyleSheetArea(QWidget* parent = nullptr);

    QString styleSheetPath() const { return m_path; }

public slots:
    void setStyleSheetPath(const QString& path);

protected:
    void loadStyleSheetFile();

private:
    QString m_path;
};
