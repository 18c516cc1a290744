#include "FormLibrary.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace FormLibrary {

void setImage(QLabel &label, const QPixmap &pixmap)
{
    label.setPixmap(pixmap.scaled(label.size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void setImageHQ(QLabel &label, const QPixmap &pixmap)
{
    label.setScaledContents(true);
    label.setPixmap(QPixmap::fromImage(pixmap.toImage()));
}

} // namespace FormLibrary
