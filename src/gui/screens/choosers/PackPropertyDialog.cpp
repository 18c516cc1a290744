#include "PackPropertyDialog.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/FormLibrary.h"
#include "gui/screens/framework/MessageDialog.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/framework/ScreenPartsGeneral.h"
#include "gui/screens/framework/UserAnswers.h"
#include "IconSelection.h"
#include "gui/screens/lists/FlowList.h"
#include "model-specs/ContentFileName.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>

namespace {

const char *const sectionName = "PackPropertyDialog";

} // namespace

PackPropertyDialog::PackPropertyDialog(QWidget *parent) : PackPropertyDialog(Pack, parent) {}

PackPropertyDialog::PackPropertyDialog(PackPropertyDialogType type, QWidget *parent)
    : PackPropertyDialog(type, UIPackPropertyDialog::Models(), parent)
{
}

PackPropertyDialog::PackPropertyDialog(PackPropertyDialogType type, const UIPackPropertyDialog::Models &models,
                                       QWidget *parent)
    : QDialog(parent), m_type(type), m_models(models)
{
    m_screen = qobject_cast<Screen *>(parent);
    build();
    if (m_modelBox)
        for (const QString &model : m_models)
            m_modelBox->addItem(model);
}

PackPropertyDialog::~PackPropertyDialog() = default;

QString PackPropertyDialog::typeLabel() const
{
    switch (m_type) {
    case Pack:
        return tr("Pack Name");
    case Content:
        return tr("Content Name");
    case Wave:
        return tr("Wave Name");
    }
    return tr("Name");
}

void PackPropertyDialog::build()
{
    setWindowModality(Qt::ApplicationModal);
    ScreenParts::setWindowFlags(*this, Qt::Sheet, Qt::WindowFlags());
    raise();
    activateWindow();
    auto *grid = new QGridLayout(this);
    setFont(QFont(ScreenParts::_fontFamily_(), ScreenParts::_fontPoint_));

    m_nameLabel = new QLabel(typeLabel(), this);
    m_name = new QLineEdit(this);
    m_name->setMinimumWidth(300);
    m_name->setMaxLength(static_cast<int>(Agent::getPackNameMaximumLength()));
    if (ScreenParts::_pack_name_string_regular_expression_validity_)
        m_name->setValidator(new QRegExpValidator(Agent::getPackNameRegularExpression(), m_name));
    m_nameLabel->setBuddy(m_name);
    grid->addWidget(m_nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    int nextRow = 1;

    if (m_type == Pack) {
        m_imagePath = new QLineEdit(this);
        m_imagePath->setMinimumWidth(300);
        m_secondLabel = new QLabel(tr("Image Path"), this);
        m_secondLabel->setBuddy(m_imagePath);
        m_picture = new QLabel(this);
        m_picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_picture->setFixedSize(128, 128);
        grid->addWidget(m_secondLabel, 1, 0);
        grid->addWidget(m_imagePath, 1, 1);
        grid->addWidget(m_picture, 2, 1);
        nextRow = 3;
    } else if (isContentWithModels()) {
        m_modelBox = new QComboBox(this);
        m_modelBox->setObjectName(QStringLiteral("modelNameComboBox"));
        // 128 px wide at the least, wider where a model's name needs it in
        // the font the box draws in.
        ScreenParts::fitComboBox(*m_modelBox, QSize(128, 0), Qt::Horizontal);
        connect(m_modelBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int row) { currentIndexChanged(m_modelBox->itemText(row)); });
        m_secondLabel = new QLabel(tr("Content Icon"), this);
        m_secondLabel->setBuddy(m_modelBox);
        if (m_models.size() < 2) {
            m_modelBox->hide();
            m_secondLabel->hide();
        }
        m_picture = new QLabel(this);
        m_picture->setAlignment(Qt::AlignCenter);
        m_picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_picture->setFixedSize(39, 36);
        grid->addWidget(m_secondLabel, 1, 0);
        grid->addWidget(m_modelBox, 1, 1);
        grid->addWidget(m_picture, 2, 1);
        nextRow = 3;
    }

    m_buttonBox = new QDialogButtonBox(this);
    if (m_type == Pack || isContentWithModels()) {
        m_open = m_buttonBox->addButton(m_type == Pack ? tr("Select image...") : tr("Select icon..."),
                                        QDialogButtonBox::ActionRole);
        m_open->setDefault(false);
        m_open->setAutoDefault(false);
        connect(m_open, &QPushButton::clicked, this, &PackPropertyDialog::slotAcceptOpen);
    }
    QPushButton *ok = m_buttonBox->addButton(QDialogButtonBox::Ok);
    ok->setText(tr("OK"));
    ok->setAutoDefault(false);
    ok->setDefault(true);
    QPushButton *cancel = m_buttonBox->addButton(QDialogButtonBox::Cancel);
    cancel->setText(tr("Cancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &PackPropertyDialog::slotAcceptOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    setPushButtonStyle();
    grid->addWidget(m_buttonBox, nextRow, 0, 1, 2);

    resize(500, minimumSizeHint().height());
    m_name->setFocus();
}

QString PackPropertyDialog::getName() const { return m_name ? m_name->text() : QString(); }

void PackPropertyDialog::setName(const QString &name)
{
    if (m_name)
        m_name->setText(name);
}

void PackPropertyDialog::setFocusName()
{
    if (m_name)
        m_name->setFocus();
}

void PackPropertyDialog::selectAllName()
{
    if (m_name)
        m_name->selectAll();
}

QString PackPropertyDialog::getImagePath() const { return m_imagePath ? m_imagePath->text() : QString(); }

void PackPropertyDialog::setImagePath(const QString &path)
{
    if (m_imagePath)
        m_imagePath->setText(path);
}

void PackPropertyDialog::setFocusImage()
{
    if (m_imagePath)
        m_imagePath->setFocus();
}

void PackPropertyDialog::selectAllImagePath()
{
    if (m_imagePath)
        m_imagePath->selectAll();
}

void PackPropertyDialog::setFocusAndSelectAll(PackPropertyEditType type)
{
    if (type == EditName) {
        setFocusName();
        selectAllName();
    } else if (type == EditImagePath) {
        setFocusImage();
        selectAllImagePath();
    }
}

QPixmap PackPropertyDialog::getImage() const
{
    return m_picture ? m_picture->pixmap(Qt::ReturnByValue) : QPixmap();
}

void PackPropertyDialog::showPicture(const QPixmap &pixmap)
{
    if (!m_picture)
        return;
    if (pixmap.isNull()) {
        m_picture->clear();
        return;
    }
    if (m_scaleMode == OwnSize) {
        m_picture->setScaledContents(false);
        m_picture->setPixmap(pixmap);
    } else {
        FormLibrary::setImageHQ(*m_picture, pixmap);
    }
}

void PackPropertyDialog::setImage(const QPixmap &pixmap) { showPicture(pixmap); }

QString PackPropertyDialog::getCurrentTextModelComboBox() const
{
    return m_modelBox ? m_modelBox->currentText() : QString();
}

void PackPropertyDialog::setCurrentTextModelComboBox(const QString &text)
{
    if (m_modelBox)
        m_modelBox->setCurrentText(text);
}

QPushButton *PackPropertyDialog::getOkPushButton() const
{
    return m_buttonBox ? m_buttonBox->button(QDialogButtonBox::Ok) : nullptr;
}

QPushButton *PackPropertyDialog::getCancelPushButton() const
{
    return m_buttonBox ? m_buttonBox->button(QDialogButtonBox::Cancel) : nullptr;
}

QPushButton *PackPropertyDialog::getOpenPushButton() const { return m_open; }

void PackPropertyDialog::setCanClose(bool canClose)
{
    m_canClose = canClose;
    if (QPushButton *ok = getOkPushButton())
        ok->setEnabled(canClose);
    if (QPushButton *cancel = getCancelPushButton())
        cancel->setEnabled(canClose);
}

void PackPropertyDialog::restorePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(sectionName));
    PreferencesRegistry::restoreWindowPreferencesRegistry(*this, unit,
                                                          &WindowGeometryAdjuster::adjustWindowPositionOnly);
}

void PackPropertyDialog::savePreferencesRegistry()
{
    PreferencesRegistry::PreferencesUnit unit(QString::fromLatin1(sectionName));
    PreferencesRegistry::saveWindowPreferencesRegistry(*this, unit);
}

void PackPropertyDialog::setPushButtonStyle()
{
    if (m_buttonBox)
        ScreenParts::setPushButtonStyle(QFontMetrics(font()), m_buttonBox->buttons());
}

void PackPropertyDialog::setPushButtonSize(const QFontMetrics &metrics, QPushButton &button)
{
    ScreenParts::setPushButtonSize(metrics, button);
}

void PackPropertyDialog::slotAcceptOk()
{
    if (!m_name)
        return;
    const QString name = m_name->text();
    if (!name.isEmpty()) {
        if (m_type == Content)
            m_contentFileName = name;
        savePreferencesRegistry();
        accept();
        return;
    }
    m_name->setFocus();
    MessageDialog message(QMessageBox::NoIcon, windowTitle(), tr("Please input %1.").arg(typeLabel()),
                          QMessageBox::Ok, this);
    message.setDefaultButton(QMessageBox::Ok);
    message.openDialog();
}

void PackPropertyDialog::slotAcceptOpen()
{
    if (m_type == Pack)
        openImageFile();
    else if (m_type == Content)
        openIconFile();
}

void PackPropertyDialog::openImageFile()
{
    UserAnswers::FileQuestion question;
    question.caption = tr("Select image");
    question.folder = PreferencesRegistry::getImportImagePath();
    question.filter = Agent::getImportImageExtensionFilter();
    const QStringList chosen = UserAnswers::askFiles(this, question);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    PreferencesRegistry::setImportImagePath(QFileInfo(path).absolutePath());
    setFocusImage();
    setImagePath(path);
    selectAllImagePath();
    showPicture(QPixmap(path));
}

void PackPropertyDialog::openIconFile()
{
    if (!m_screen)
        return;
    Screen &screen = *m_screen;
    Screen::BeginProcess guard(screen, ProcessType::RenameContent, ProcessType::ChooseIconFile, true,
                               [&screen] { screen.closeProgressDialog(); });

    const int row = m_modelBox ? m_modelBox->currentIndex() : -1;
    bool fill = false;
    if (row != m_lastModelIndex || !m_iconSelection) {
        delete m_iconSelection;
        m_lastModelIndex = row;
        m_iconSelection = new IconSelection(this);
        fill = true;
    }
    IconSelection &icons = *m_iconSelection;
    icons.setModelName(getCurrentTextModelComboBox());
    icons.setExtension(m_contentExtension);

    if (fill || !icons.getListItem(0)) {
        icons.clearList();
        icons.raise();
        icons.activateWindow();
        icons.show();
        if (screen.openProgressDialog(ScreenParts::pleaseWaitString(),
                                      ScreenParts::_minimum_duration_time_progress_dialog_))
            screen.setCanceledProgressDialog(false);
        screen.setMarqueeStyleProgressDialog();
        if (!icons.readIconList() || !icons.listupIconImage()) {
            icons.hide();
            return;
        }
        screen.closeProgressDialog();
    }

    const int found = icons.searchIconID(m_contentIconId);
    icons.currentScrollTo();
    icons.setCurrentIndex(found < 0 ? 0 : found);
    // The progress dialog took the keyboard while the list filled; the
    // chooser takes it back as it runs, on its list.
    icons.raise();
    icons.activateWindow();
    if (icons.iconList)
        icons.iconList->setFocus(Qt::OtherFocusReason);
    if (icons.exec() == QDialog::Accepted) {
        showPicture(icons.getPixmapFrom(icons.getCurrentID()));
        m_contentIconId = icons.currentIconID();
        qDebug().noquote() << "currentIconID:" << m_contentIconId;
    }
}

void PackPropertyDialog::changeIconImage()
{
    const QString model = getCurrentTextModelComboBox();
    const Instrument::ModelSpec::ContentFileName composed(
        Agent::fromQ(m_contentFileName), Agent::fromQ(m_contentIconId), Agent::fromQ(m_contentExtension));
    const QString path = Agent::getIconImagePathFrom(model, Agent::toQ(composed.toNameIconIdExt()));
    showPicture(QPixmap(path));
}

void PackPropertyDialog::currentIndexChanged(const QString &) { changeIconImage(); }

bool PackPropertyDialog::event(QEvent *event)
{
    if (event && event->type() == QEvent::Close && !m_canClose) {
        event->ignore();
        return true;
    }
    return QDialog::event(event);
}

void PackPropertyDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    savePreferencesRegistry();
}

void PackPropertyDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    resize(width(), minimumSizeHint().height());
    restorePreferencesRegistry();
}
