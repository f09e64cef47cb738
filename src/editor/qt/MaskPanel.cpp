/*
 * Builds the panel as one column: a bold title, two radio groups, the completed button (hidden at
 * first), three mask buttons and a row of OK, Cancel and Help. Each group's button ids are cast
 * straight to and from MaskKind and MaskCombine, so those ids are the enum values. Every button
 * forwards its click to a panel signal without arguments, and listeners read the choice back
 * through tool() and mode().
 */
#include "editor/qt/MaskPanel.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vmk::editor {

MaskPanel::MaskPanel(MaskKind tool, MaskCombine mode, QWidget *parent)
    : QWidget(parent)
    , m_tools(new QButtonGroup(this))
    , m_modes(new QButtonGroup(this))
    , m_completed(nullptr)
{
    setObjectName(QStringLiteral("maskPanel"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Create/Modify Edit Mask"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    struct Choice
    {
        const char *text;
        int id;
        const char *name;
    };
    // Adds one group box with a radio button per entry and checks the one whose id equals chosen.
    // If no id matches, none is checked.
    const auto choices = [&](const char *heading, QButtonGroup *group,
                             std::initializer_list<Choice> entries, int chosen) {
        auto *box = new QGroupBox(QString::fromUtf8(heading), this);
        auto *column = new QVBoxLayout(box);
        for (const auto &[text, id, name] : entries) {
            auto *button = new QRadioButton(QString::fromUtf8(text), box);
            button->setObjectName(QString::fromUtf8(name));
            button->setChecked(id == chosen);
            group->addButton(button, id);
            column->addWidget(button);
        }
        layout->addWidget(box);
    };
    // The ids 0, 1 and 2 are taken as the MaskKind values, both here and when tool() casts them
    // back.
    choices("Select tool", m_tools,
            {{"Rectangle", 0, "rectangle"}, {"Ellipse", 1, "ellipse"}, {"Freehand", 2, "freehand"}},
            static_cast<int>(tool));
    // The ids are listed in display order, not in numeric order. Each one is cast to and from
    // MaskCombine the same way as the tools.
    choices("Select Mode", m_modes,
            {{"Normal / Additive", 2, "additive"},
             {"Substractive", 4, "subtractive"},
             {"XOR", 3, "exclusive"}},
            static_cast<int>(mode));
    // idClicked comes only from clicks, so the checks made above while building emit nothing.
    connect(m_tools, &QButtonGroup::idClicked, this, &MaskPanel::toolChanged);
    connect(m_modes, &QButtonGroup::idClicked, this, &MaskPanel::modeChanged);

    // Auto-default is turned off so that none of these buttons becomes the one Enter presses when
    // the panel sits inside a dialog.
    const auto button = [&](const char *text, const char *name) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        layout->addWidget(b);
        return b;
    };
    m_completed = button("Mask\nOperation\nCompleted", "completed");
    // It stays hidden until setShapeOpen(true).
    m_completed->hide();
    connect(m_completed, &QPushButton::clicked, this, &MaskPanel::completedClicked);
    connect(button("Undo last operation", "undoLast"), &QPushButton::clicked, this,
            &MaskPanel::undoLastClicked);
    connect(button("Invert mask", "invert"), &QPushButton::clicked, this,
            &MaskPanel::invertClicked);
    connect(button("Reset/\nClear", "clear"), &QPushButton::clicked, this,
            &MaskPanel::clearClicked);
    auto *buttons = new QHBoxLayout;
    // Each entry pairs a button with the panel signal its click is forwarded to.
    for (const auto &[text, name, signal] :
         {std::tuple{"OK", "ok", &MaskPanel::okClicked},
          std::tuple{"Cancel", "cancel", &MaskPanel::cancelClicked},
          std::tuple{"Help", "help", &MaskPanel::helpClicked}}) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, signal);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addStretch();
}

MaskKind MaskPanel::tool() const
{
    // With no button checked, checkedId gives -1, and the cast turns that into a value outside the
    // tools listed.
    return static_cast<MaskKind>(m_tools->checkedId());
}

MaskCombine MaskPanel::mode() const
{
    return static_cast<MaskCombine>(m_modes->checkedId());
}

void MaskPanel::setShapeOpen(bool open)
{
    // m_completed is set in the constructor, so it is never null here.
    m_completed->setVisible(open);
}

} // namespace vmk::editor
