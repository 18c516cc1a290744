#pragma once
// A larger font everywhere, as a user meets it whose fonts are set larger:
// while an EveryFontAt lives, every style sheet of the application and of
// each widget, those set later included, sets its texts at the one point
// size, whatever sizes it gave (a widget's own sheet outweighs the
// application's, so the application's alone reaches only the widgets with
// no sheet on their way up). Its end puts every sheet back.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace GuiTest {

class EveryFontAt : public QObject {
public:
    explicit EveryFontAt(int points) : m_points(points)
    {
        m_application = qApp->styleSheet();
        qApp->setStyleSheet(resized(m_application));
        for (QWidget *widget : QApplication::allWidgets())
            resize(widget);
        qApp->installEventFilter(this);
    }

    ~EveryFontAt() override
    {
        qApp->removeEventFilter(this);
        for (const Own &own : qAsConst(m_own))
            if (own.widget && own.widget->styleSheet().endsWith(marker()))
                own.widget->setStyleSheet(own.sheet);
        qApp->setStyleSheet(m_application);
    }

    EveryFontAt(const EveryFontAt &) = delete;
    EveryFontAt &operator=(const EveryFontAt &) = delete;

    int points() const { return m_points; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) && object->isWidgetType())
            resize(static_cast<QWidget *>(object));
        return false;
    }

private:
    QString marker() const { return QStringLiteral("\n/* every font %1 pt */").arg(m_points); }

    // `sheet` with each size it gives made the one size, and that size for
    // every widget it reaches.
    QString resized(const QString &sheet) const
    {
        // A sheet of bare declarations is the widget's own rule, as the
        // toolkit reads it.
        QString text = sheet.contains(QLatin1Char('{')) ? sheet : QStringLiteral("* { %1 }").arg(sheet);
        static const QRegularExpression size(QStringLiteral("font-size\\s*:\\s*[0-9.]+\\s*(pt|px)"));
        text.replace(size, QStringLiteral("font-size: %1pt").arg(m_points));
        return text + QStringLiteral("\n* { font-size: %1pt }").arg(m_points) + marker();
    }

    void resize(QWidget *widget)
    {
        const QString own = widget->styleSheet();
        if (own.isEmpty() || own.endsWith(marker()))
            return;
        m_own[widget] = Own{widget, own};
        widget->setStyleSheet(resized(own));
    }

    // A widget's own sheet before it was resized.
    struct Own {
        QPointer<QWidget> widget;
        QString sheet;
    };

    int m_points;
    QString m_application;
    QHash<QWidget *, Own> m_own;
};

// Every shown label, button, text field, combo box and line edit (a spin
// box's field included) under `root` whose font is not at
// `points`: texts a larger font does not reach.
inline QStringList textsNotAt(QWidget &root, int points)
{
    QStringList faults;
    QList<QWidget *> widgets = root.findChildren<QWidget *>();
    widgets.prepend(&root);
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (auto *field = qobject_cast<QTextEdit *>(widget))
            text = field->toPlainText();
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget)) // a spin box's field too
            text = edit->displayText().isEmpty() ? edit->placeholderText() : edit->displayText();
        if (text.trimmed().isEmpty())
            continue;
        const int shown = QFontInfo(widget->font()).pointSize();
        if (shown != points)
            faults << QStringLiteral("%1 \"%2\": %3 pt").arg(widget->objectName(), text).arg(shown);
    }
    return faults;
}

} // namespace GuiTest
