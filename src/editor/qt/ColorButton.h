#pragma once

// CColorButton: a button whose face shows the current colour; a click opens a popup below it
// with "Automatic" (the colour the panel starts with), 40 named colours in 8 columns and
// "More Colors..." (the system colour dialog).

#include <cstdint>

#include <QToolButton>

class QMenu;

namespace vmk::editor {

class CColorButton final : public QToolButton
{
    Q_OBJECT
public:
    // Colours are 0xRRGGBB.
    explicit CColorButton(std::uint32_t automatic, QWidget *parent = nullptr);

    std::uint32_t colour() const { return m_colour; }
    // Shows the colour without notifying.
    void setColour(std::uint32_t colour);
    QMenu *popup() const { return m_popup; }

Q_SIGNALS:
    void colourChosen(std::uint32_t colour);

private:
    void choose(std::uint32_t colour);
    void showFace();

    QMenu *m_popup;
    std::uint32_t m_automatic;
    std::uint32_t m_colour;
};

} // namespace vmk::editor
