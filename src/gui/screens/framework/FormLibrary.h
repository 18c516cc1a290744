#pragma once
// Pictures in labels.

class QLabel;
class QPixmap;

namespace FormLibrary {

// The pixmap scaled to the label's size, aspect kept, fast scaling.
void setImage(QLabel &label, const QPixmap &pixmap);
// Scaled contents: the label scales a converted copy to its size.
void setImageHQ(QLabel &label, const QPixmap &pixmap);

} // namespace FormLibrary
