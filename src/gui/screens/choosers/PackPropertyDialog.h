#pragma once
// The small modal dialog in which the user edits the name of a pack, a
// content item or a user wave, with the pack's picture or the item's icon.
// It only collects values: it refuses an empty name, lets the user pick an
// image file or an icon, and hands the values back through getters.

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QStringList>

class IconSelection;
class QComboBox;
class QDialogButtonBox;
class QFontMetrics;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Screen;

namespace UIPackPropertyDialog {
using Models = QStringList;
}

class PackPropertyDialog : public QDialog {
    Q_OBJECT
public:
    enum PackPropertyDialogType : signed char { Pack = 0, Content = 1, Wave = 2 };
    enum PackPropertyEditType { EditName = 0, EditImagePath = 1 };
    enum PackPropertyImageScaleMode : signed char { Stretched = 1, OwnSize = 127 };

    explicit PackPropertyDialog(QWidget *parent);
    PackPropertyDialog(PackPropertyDialogType type, QWidget *parent);
    PackPropertyDialog(PackPropertyDialogType type, const UIPackPropertyDialog::Models &models, QWidget *parent);
    ~PackPropertyDialog() override;

    QString getName() const;
    void setName(const QString &name);
    void setFocusName();
    void selectAllName();
    QString getImagePath() const;
    void setImagePath(const QString &path);
    void setFocusImage();
    void selectAllImagePath();
    void setFocusAndSelectAll(PackPropertyEditType type);
    QPixmap getImage() const;
    void setImage(const QPixmap &pixmap);
    PackPropertyImageScaleMode getImageScaleMode() const { return m_scaleMode; }
    void setImageScaleMode(PackPropertyImageScaleMode mode) { m_scaleMode = mode; }
    PackPropertyDialogType getPackPropertyDialogType() const { return m_type; }
    QString getCurrentTextModelComboBox() const;
    void setCurrentTextModelComboBox(const QString &text);
    const QString &getContentFileName() const { return m_contentFileName; }
    void setContentFileName(const QString &name) { m_contentFileName = name; }
    const QString &getContentIconID() const { return m_contentIconId; }
    void setContentIconID(const QString &id) { m_contentIconId = id; }
    const QString &getContentExtension() const { return m_contentExtension; }
    void setContentExtension(const QString &extension) { m_contentExtension = extension; }
    void changeIconImage();
    QPushButton *getOkPushButton() const;
    QPushButton *getCancelPushButton() const;
    QPushButton *getOpenPushButton() const;
    bool getCanClose() const { return m_canClose; }
    void setCanClose(bool canClose);
    void restorePreferencesRegistry();
    void savePreferencesRegistry();
    void setPushButtonStyle();
    void setPushButtonSize(const QFontMetrics &metrics, QPushButton &button);

    // The widgets, for the screen and for tests; null where the type has none.
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *imagePathField() const { return m_imagePath; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *secondLabel() const { return m_secondLabel; }
    QLabel *picture() const { return m_picture; }
    QComboBox *modelBox() const { return m_modelBox; }
    IconSelection *iconSelection() const { return m_iconSelection; }

public slots:
    void slotAcceptOk();
    void slotAcceptOpen();
    void currentIndexChanged(const QString &model);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void openImageFile();
    void openIconFile();
    void showPicture(const QPixmap &pixmap);
    QString typeLabel() const;
    bool isContentWithModels() const { return m_type == Content && !m_models.isEmpty(); }

    Screen *m_screen = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_secondLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_imagePath = nullptr;
    QLabel *m_picture = nullptr;
    QComboBox *m_modelBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_open = nullptr;
    bool m_canClose = true;
    PackPropertyDialogType m_type;
    UIPackPropertyDialog::Models m_models;
    IconSelection *m_iconSelection = nullptr;
    QString m_contentFileName;
    QString m_contentIconId;
    QString m_contentExtension;
    int m_lastModelIndex = -1;
    PackPropertyImageScaleMode m_scaleMode = Stretched;
};
