#pragma once

// The preview of the print dialogs: one page of the printer's layout drawn scaled onto a white
// sheet, or a message where nothing would print. The page is painted in the printer's device
// units; nothing is measured again on the screen.

#include <functional>

#include <QWidget>

namespace vmk {

class PrintPreview final : public QWidget
{
    Q_OBJECT

public:
    using Paint = std::function<void(QPainter &painter)>;

    explicit PrintPreview(QWidget *parent = nullptr);

    // paper: the sheet in device pixels; origin: where paint's coordinates start on it.
    void showPage(QSize paper, QPoint origin, Paint paint);
    // An empty sheet with a message in its middle ("Image will not fit").
    void showMessage(QSize paper, const QString &message);
    QString message() const { return m_message; }
    // The scale from device pixels to the widget's pixels.
    double scale() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF sheet() const;

    QSize m_paper{2550, 3300};
    QPoint m_origin;
    Paint m_paint;
    QString m_message;
};

} // namespace vmk
