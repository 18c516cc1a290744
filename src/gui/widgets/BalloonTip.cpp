#include "BalloonTip.h"

#include <QApplication>
#include <QBitmap>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolTip>
#include <QWindow>

TipLabel* TipLabel::s_instance = nullptr;

TipLabel* TipLabel::instance()
{
    if (!s_instance) s_instance = new TipLabel();
    return s_instance;
}

TipLabel::TipLabel() : QWidget(nullptr)
{
    m_pixmapLabel = new QLabel(this);
    m_textLabel = new QLabel(this);
    for (QLabel* label : {m_pixmapLabel, m_textLabel}) {
        label->setForegroundRole(QPalette::ToolTipText);
        label->setBackgroundRole(QPalette::ToolTipBase);
        label->setPalette(QToolTip::palette());
        label->ensurePolished();
        label->setFrameShape(QFrame::NoFrame);
        label->setFrameStyle(0);
    }
    m_pixmapLabel->setObjectName(QStringLiteral("tipLabelPixmap"));
    m_textLabel->setObjectName(QStringLiteral("tipLabelText"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    qApp->installEventFilter(this);
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    setMouseTracking(true);
}

TipLabel::~TipLabel()
{
    if (qApp) qApp->removeEventFilter(this);
    // The pixmap label may have become a window of its own; it stays our child
    // in either case and goes with us.
    if (s_instance == this) s_instance = nullptr;
}

void TipLabel::hideTip()
{
    m_pixmapLabel->hide();
    m_textLabel->hide();
}

void TipLabel::hideTipImmediately()
{
    close();
    if (s_instance == this) s_instance = nullptr;
    deleteLater();
}

bool TipLabel::loadTopImage(const QString& path)
{
    m_topImagePath = path;
    return m_topImage.load(path);
}

bool TipLabel::loadBottomImage(const QString& path)
{
    m_bottomImagePath = path;
    return m_bottomImage.load(path);
}

namespace {

bool isVirtualDesktop()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary && primary->virtualSiblings().size() > 1;
}

QScreen* screenOfWidget(QWidget* widget)
{
    if (widget && widget->window() && widget->window()->windowHandle())
        if (QScreen* s = widget->window()->windowHandle()->screen()) return s;
    if (widget && widget->screen()) return widget->screen();
    return QGuiApplication::primaryScreen();
}

QScreen* tipScreen(const QPoint& pos, QWidget* widget)
{
    if (isVirtualDesktop() || !widget) {
        if (QScreen* s = QGuiApplication::screenAt(pos)) return s;
        return QGuiApplication::primaryScreen();
    }
    return screenOfWidget(widget);
}

} // namespace

int TipLabel::getTipScreen(const QPoint& pos, QWidget* widget) const
{
    return QGuiApplication::screens().indexOf(tipScreen(pos, widget));
}

bool TipLabel::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
            | Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
        const int k = key->key();
        if ((key->modifiers() & held) == 0 && k != Qt::Key_Shift && k != Qt::Key_Control
            && k != Qt::Key_Meta && k != Qt::Key_Alt)
            hideTip();
        break;
    }
    case QEvent::Leave:
        hideTip();
        break;
    default:
        break;
    }
    return false;
}

void BalloonTip::initialSetup(const QString& topImagePath, const QString& bottomImagePath,
                              const QColor& maskColor, const QFont& font)
{
    TipLabel* tip = TipLabel::instance();
    tip->setTopImagePath(topImagePath);
    tip->setBottomImagePath(bottomImagePath);
    tip->setMaskColor(maskColor);
    tip->setFont(font);
    const bool top = tip->loadTopImage(topImagePath);
    const bool bottom = tip->loadBottomImage(bottomImagePath);
    tip->setInitialized(top && bottom);
    if (!tip->initialized()) return;

    QLabel* pixmapLabel = tip->pixmapLabel();
    // The balloon is a tool-tip window of its own, still owned by the tip so
    // that no owner widget can take it down with itself.
    pixmapLabel->setParent(tip, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    pixmapLabel->setWindowFlags(Qt::ToolTip);
    pixmapLabel->setGeometry(QRect(QPoint(0, 0), tip->topImagePixmap().size()));
    pixmapLabel->setAutoFillBackground(true);
    pixmapLabel->setPixmap(tip->topImagePixmap());
    pixmapLabel->hide();
    QLabel* textLabel = tip->textLabel();
    textLabel->setParent(pixmapLabel);
    textLabel->setGeometry(0, 0, 10, 10);
    textLabel->setWordWrap(true);
    textLabel->hide();
}

bool BalloonTip::initialized() { return TipLabel::instance()->initialized(); }

void BalloonTip::show(const QPoint& p, const QString& text, QWidget* widget)
{
    TipLabel* tip = TipLabel::instance();
    if (!tip->initialized()) return;
    tip->setWidget(widget);

    const QFont font = tip->font();
    const QFontMetrics metrics(font);
    const QRect textRect = metrics.boundingRect(QRect(0, 0, 100, 20), Qt::TextWordWrap, text);
    const int tw = textRect.width();
    const int th = textRect.height();
    const int wW = metrics.horizontalAdvance(QLatin1Char('W'));
    const int fh = metrics.height();
    QLabel* textLabel = tip->textLabel();
    textLabel->setFont(font);
    textLabel->setText(text);

    const int bw = tw + 2 * wW;
    const int bh = th + 3 * fh;
    const QPixmap top = tip->topImagePixmap().scaled(bw, bh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QPixmap bottom = tip->bottomImagePixmap().scaled(bw, bh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QBitmap topMask = top.createMaskFromColor(tip->maskColor(), Qt::MaskInColor);
    const QBitmap bottomMask = bottom.createMaskFromColor(tip->maskColor(), Qt::MaskInColor);

    QScreen* screen = tipScreen(p, widget);
    QRect s;
    if (screen) s = (widget && widget->isFullScreen()) ? screen->geometry() : screen->availableGeometry();

    int x = p.x() - bw / 2;
    if (x + bw > s.left() + s.width()) x = s.left() + s.width() - bw;
    if (x < s.left()) x = s.left();

    bool above = true;
    int y = p.y() - bh - 10;
    if (y + bh > s.top() + s.height()) y = s.top() + s.height() - bh;
    if (y < s.top()) {
        above = false;
        y = s.top() + bh + 4;
    }
    if (y + bh > s.top() + s.height()) y = s.top() + s.height() - bh;

    QLabel* pixmapLabel = tip->pixmapLabel();
    pixmapLabel->setGeometry(x, y, bw, bh);
    QPixmap shown = above ? top : bottom;
    shown.setMask(above ? topMask : bottomMask);
    pixmapLabel->setPixmap(shown);
    pixmapLabel->setMask(above ? topMask : bottomMask);
    textLabel->setGeometry(wW, above ? fh : 2 * fh, tw, th);
    if (pixmapLabel->isHidden()) pixmapLabel->show();
    if (textLabel->isHidden()) textLabel->show();
}

void BalloonTip::hide()
{
    TipLabel* tip = TipLabel::instance();
    if (!tip->initialized()) return;
    tip->setWidget(nullptr);
    if (tip->pixmapLabel()->isVisible()) tip->pixmapLabel()->hide();
    if (tip->textLabel()->isVisible()) tip->textLabel()->hide();
}

bool BalloonTip::isVisible() { return TipLabel::instance()->isVisible(); }

void BalloonTip::setVisible(bool visible)
{
    TipLabel* tip = TipLabel::instance();
    tip->setVisible(visible);
    tip->pixmapLabel()->setVisible(visible);
    tip->textLabel()->setVisible(visible);
}

QLabel* BalloonTip::pixmapLabel() { return TipLabel::instance()->pixmapLabel(); }
QLabel* BalloonTip::textLabel() { return TipLabel::instance()->textLabel(); }
const QPixmap& BalloonTip::topImagePixmap() { return TipLabel::instance()->topImagePixmap(); }
const QPixmap& BalloonTip::bottomImagePixmap() { return TipLabel::instance()->bottomImagePixmap(); }
QString BalloonTip::topImagePath() { return TipLabel::instance()->topImagePath(); }
QString BalloonTip::bottomImagePath() { return TipLabel::instance()->bottomImagePath(); }
bool BalloonTip::pixmapLoadTopImage(const QString& path) { return TipLabel::instance()->loadTopImage(path); }
bool BalloonTip::pixmapLoadBottomImage(const QString& path) { return TipLabel::instance()->loadBottomImage(path); }
QColor BalloonTip::maskColor() { return TipLabel::instance()->maskColor(); }
void BalloonTip::setMaskColor(const QColor& color) { TipLabel::instance()->setMaskColor(color); }
QFont BalloonTip::font() { return TipLabel::instance()->font(); }
void BalloonTip::setFont(const QFont& font) { TipLabel::instance()->setFont(font); }
