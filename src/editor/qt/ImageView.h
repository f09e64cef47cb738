#pragma once

// The editor's view of the picture at the current zoom, inside a scroll area. It shows a copy
// made when told, so the edited picture can change under it between two showings.

#include <QImage>
#include <QWidget>

namespace vmk {
class CIDImage;
}

namespace vmk::editor {

class ImageView final : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void showPicture(const CIDImage &picture);
    // Percent; the widget takes the zoomed size.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    const QImage &shown() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rescale();

    QImage m_picture;
    QImage m_scaled;
    double m_zoom = 100;
};

} // namespace vmk::editor
