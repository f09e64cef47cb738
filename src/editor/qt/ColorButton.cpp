/*
 * Shows the current colour as a swatch icon and, on click, a menu holding an Automatic button, a
 * grid of named swatches and a More Colors button that opens the colour dialog. Every pick goes
 * through choose(), which closes the menu, stores the colour and emits colourChosen; setColour
 * only stores and repaints, so callers can set the colour without a signal. Colours are kept as
 * 0xRRGGBB, masked to 24 bits on each way in.
 */
#include "editor/qt/ColorButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace vmk::editor {
namespace {

// A swatch's display name and its 0xRRGGBB value.
struct NamedColour
{
    const char *name;
    std::uint32_t rgb;
};

// Row by row, eight to a row.
constexpr NamedColour kColours[] = {{"Black", 0x000000},
                                    {"Brown", 0xA52A00},
                                    {"Dark Olive Green", 0x004040},
                                    {"Dark Green", 0x005500},
                                    {"Dark Teal", 0x00005E},
                                    {"Dark blue", 0x00008B},
                                    {"Indigo", 0x4B0082},
                                    {"Dark grey", 0x282828},
                                    {"Dark red", 0x8B0000},
                                    {"Orange", 0xFF6820},
                                    {"Dark yellow", 0x8B8B00},
                                    {"Green", 0x009300},
                                    {"Teal", 0x388E8E},
                                    {"Blue", 0x0000FF},
                                    {"Blue-grey", 0x7B7BC0},
                                    {"Grey - 40", 0x666666},
                                    {"Red", 0xFF0000},
                                    {"Light orange", 0xFFAD5B},
                                    {"Lime", 0x32CD32},
                                    {"Sea green", 0x3CB371},
                                    {"Aqua", 0x7FFFD4},
                                    {"Light blue", 0x7D9EC0},
                                    {"Violet", 0x800080},
                                    {"Grey - 50", 0x7F7F7F},
                                    {"Pink", 0xFFC0CB},
                                    {"Gold", 0xFFD700},
                                    {"Yellow", 0xFFFF00},
                                    {"Bright green", 0x00FF00},
                                    {"Turquoise", 0x40E0D0},
                                    {"Skyblue", 0xC0FFFF},
                                    {"Plum", 0x480048},
                                    {"Light grey", 0xC0C0C0},
                                    {"Rose", 0xFFE4E1},
                                    {"Tan", 0xD2B48C},
                                    {"Light yellow", 0xFFFFE0},
                                    {"Pale green ", 0x98FB98},
                                    {"Pale turquoise", 0xAFEEEE},
                                    {"Pale blue", 0x68838B},
                                    {"Lavender", 0xE6E6FA},
                                    {"White", 0xFFFFFF}};
// Forty entries make five full rows of eight.
static_assert(std::size(kColours) == 40);

// Filled with the colour and framed in grey; the rect is shrunk by one at the right and bottom so
// the frame's last pixels land inside the pixmap.
QPixmap Swatch(std::uint32_t rgb, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor::fromRgb(rgb));
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace

CColorButton::CColorButton(std::uint32_t automatic, QWidget *parent)
    : QToolButton(parent)
    , m_popup(new QMenu(this))
    , m_automatic(automatic & 0xFFFFFF)
    , m_colour(m_automatic)
{
    // InstantPopup opens the menu on any click.
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_popup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize({48, 14});

    auto *grid = new QWidget(m_popup);
    auto *rows = new QVBoxLayout(grid);
    rows->setContentsMargins(4, 4, 4, 4);
    const auto wide = [&](const QString &text, const QString &name) {
        auto *button = new QPushButton(text, grid);
        button->setObjectName(name);
        button->setFlat(true);
        rows->addWidget(button);
        return button;
    };
    // Automatic picks the colour given at construction.
    QPushButton *automaticButton = wide(QStringLiteral("Automatic"), QStringLiteral("automatic"));
    automaticButton->setIcon(Swatch(m_automatic, {14, 14}));
    connect(automaticButton, &QPushButton::clicked, this, [this] { choose(m_automatic); });
    auto *swatches = new QGridLayout;
    swatches->setSpacing(2);
    for (std::size_t i = 0; i < std::size(kColours); ++i) {
        const NamedColour &entry = kColours[i];
        auto *swatch = new QToolButton(grid);
        const QString name = QString::fromUtf8(entry.name);
        // Trimming drops trailing spaces, so "Pale green " is named "Pale green".
        swatch->setObjectName(name.trimmed());
        swatch->setToolTip(name.trimmed());
        swatch->setAccessibleName(name.trimmed());
        swatch->setAutoRaise(true);
        swatch->setIconSize({16, 16});
        swatch->setIcon(Swatch(entry.rgb, {16, 16}));
        connect(swatch, &QToolButton::clicked, this, [this, rgb = entry.rgb] { choose(rgb); });
        // Index i goes to row i / 8, column i % 8; index 9 lands at row 1, column 1.
        swatches->addWidget(swatch, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    rows->addLayout(swatches);
    connect(wide(QStringLiteral("More Colors..."), QStringLiteral("moreColors")),
            &QPushButton::clicked, this, [this] {
                // The menu is closed before the modal dialog, which starts at the current colour;
                // a cancelled dialog returns an invalid colour and changes nothing.
                m_popup->close();
                const QColor chosen = QColorDialog::getColor(QColor::fromRgb(m_colour), this);
                if (chosen.isValid())
                    choose(chosen.rgb() & 0xFFFFFF);
            });
    // QWidgetAction puts the whole grid widget inside the menu as one entry.
    auto *action = new QWidgetAction(m_popup);
    action->setDefaultWidget(grid);
    m_popup->addAction(action);
    showFace();
}

void CColorButton::setColour(std::uint32_t colour)
{
    m_colour = colour & 0xFFFFFF;
    showFace();
}

void CColorButton::choose(std::uint32_t colour)
{
    m_popup->close();
    setColour(colour);
    Q_EMIT colourChosen(m_colour);
}

void CColorButton::showFace()
{
    // The face uses the current icon size, 48 by 14 as set in the constructor; the tooltip and
    // accessible name give the colour as #rrggbb.
    setIcon(Swatch(m_colour, iconSize()));
    const QString name = QColor::fromRgb(m_colour).name();
    setAccessibleName(QStringLiteral("Colour %1").arg(name));
    setToolTip(name);
}

} // namespace vmk::editor
