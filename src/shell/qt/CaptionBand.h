#pragma once

// The caption above the pages of the property dialogs and the wizard: a band shading into navy
// with its text in white, bold, 18 pixels high, 5 pixels from the left.

#include <QWidget>

namespace vmk {

class CaptionBand : public QWidget
{
    Q_OBJECT

public:
    explicit CaptionBand(QWidget *parent = nullptr);

    // A change of the text repaints the band.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // The face of the text ("Verdana"; the system's sans serif stands in when it is missing).
    void setFace(const QString &family);
    // A second, smaller line under the caption; empty in the program's dialogs.
    void setSecondLine(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QString m_secondLine;
    QFont m_font;
};

} // namespace vmk
