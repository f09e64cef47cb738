#pragma once

// The histogram beside the view: the red, green and blue counts of the picture shown (the
// preview while a panel has one) as three polylines over two axes, all scaled by the largest
// count, in a frame of 276 x 296 that is stretched to the widget.

#include "editor/Histogram.h"

#include <QWidget>

namespace vmk::editor {

class HistogramView final : public QWidget
{
    Q_OBJECT
public:
    explicit HistogramView(QWidget *parent = nullptr);

    void showCounts(const ChannelCounts &counts);
    const ChannelCounts &counts() const { return m_counts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChannelCounts m_counts;
};

} // namespace vmk::editor
