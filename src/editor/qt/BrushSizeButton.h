#pragma once

// The clone and paint panels' brush-size button: a square at its left end shows the brush as a
// circle of its diameter in screen pixels (grey outline, light yellow inside), and a slider with
// tick marks to its right sets the size, from 5 to twice the slider's height; the size is taken
// when the slider is released.

#include <QWidget>

class QSlider;

namespace vmk::editor {

class BrushSizeButton final : public QWidget
{
    Q_OBJECT
public:
    explicit BrushSizeButton(QWidget *parent = nullptr);

    // Screen pixels; 16 at first.
    int brushSize() const { return m_size; }
    void setBrushSize(int size);
    QSize sizeHint() const override;

Q_SIGNALS:
    void brushSizeChanged(int size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSlider *m_slider;
    int m_size = 16;
};

} // namespace vmk::editor
