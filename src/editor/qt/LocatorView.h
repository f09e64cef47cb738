#pragma once

// The locator beside the view: the whole picture reduced to the control, with the part the view
// shows outlined. Pressing the left button places a rectangle of that part's proportions centred
// on the pointer and drags it; releasing inside the control asks the view to show that part.

#include <optional>

#include <QImage>
#include <QWidget>

namespace vmk::editor {

class LocatorView final : public QWidget
{
    Q_OBJECT
public:
    explicit LocatorView(QWidget *parent = nullptr);

    void showPicture(const QImage &picture);
    // The part of the picture the view shows, in fractions of its width and height.
    void setVisiblePart(const QRectF &part);
    const QRectF &visiblePart() const { return m_part; }

Q_SIGNALS:
    // The centre of the part to show, in fractions of the picture's width and height.
    void showPartCentredOn(QPointF centre);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void reduce();
    // Where the reduced picture sits in the control.
    QRectF pictureRect() const;

    QImage m_picture;
    QImage m_reduced;
    QRectF m_part{0, 0, 1, 1};
    std::optional<QPointF> m_drag; // the pointer while the button is down
};

} // namespace vmk::editor
