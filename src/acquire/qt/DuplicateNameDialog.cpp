/*
 * Shows the clash text above seven answer buttons built from kButtons, laid out two to a row. Each
 * click stores its answer and closes the dialog: Cancel through reject, every other answer through
 * accept. Ask runs the dialog modally and returns the stored answer. DialogDuplicateQuestion
 * passes the core's std::string text and title to Ask, with its owner widget as parent.
 */
#include "acquire/qt/DuplicateNameDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Pairs an answer code with the text of its button.
struct ButtonText
{
    int answer;
    const char *text;
};

// Two columns: the answers for this item on the left, for all items on the right.
constexpr ButtonText kButtons[] = {
    {kDuplicateAdd, "Add\nGenerate unique name"},
    {kDuplicateAddAll, "Add All Files\nGenerate unique names"},
    {kDuplicateReplace, "Replace\nexisting file"},
    {kDuplicateReplaceAll, "Replace All Files"},
    {kDuplicateSkip, "Skip\nIgnore duplicate file"},
    {kDuplicateSkipAll, "Skip All Files\nIgnore duplicate files"},
    {kDuplicateCancel, "Cancel\nStop entire operation"},
};

} // namespace

DuplicateNameDialog::DuplicateNameDialog(const QString &text, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    // An empty title falls back to kDuplicateDialogCaption.
    setWindowTitle(title.isEmpty() ? QString::fromUtf8(kDuplicateDialogCaption.data(),
                                                       kDuplicateDialogCaption.size())
                                   : title);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("DuplicateText"));
    // Plain text, so characters in file names are never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    auto *grid = new QGridLayout;
    int index = 0;
    for (const ButtonText &entry : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(entry.text), this);
        // The answer code in the object name is what button() searches for later.
        button->setObjectName(QStringLiteral("Answer%1").arg(entry.answer));
        // Turning off auto-default keeps Enter tied to the Add button whichever button has focus.
        button->setAutoDefault(false);
        const int answer = entry.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            if (answer == kDuplicateCancel)
                reject();
            else
                accept();
        });
        // Row is index / 2 and column is index % 2. For example, the fifth entry (index 4) goes to
        // row 2, column 0, and the seventh, Cancel, sits alone at row 3, column 0.
        grid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    layout->addLayout(grid);
    // Enter answers Add.
    button(kDuplicateAdd)->setDefault(true);
    // Closing the window (Escape, the title bar) is Cancel.
    connect(this, &QDialog::rejected, this, [this] { m_answer = kDuplicateCancel; });
}

QPushButton *DuplicateNameDialog::button(int answer) const
{
    // Returns null when no button carries that answer.
    return findChild<QPushButton *>(QStringLiteral("Answer%1").arg(answer));
}

int DuplicateNameDialog::Ask(const QString &text, const QString &title, QWidget *parent)
{
    DuplicateNameDialog dialog(text, title, parent);
    // exec blocks until a button is clicked or the window is closed. Every way of rejecting leaves
    // m_answer at Cancel.
    dialog.exec();
    return dialog.answer();
}

int DialogDuplicateQuestion::ask(const std::string &text, const std::string &title)
{
    // m_owner is a QPointer, so if the owner was destroyed the dialog is shown without a parent.
    return DuplicateNameDialog::Ask(QString::fromStdString(text), QString::fromStdString(title),
                                    m_owner);
}

} // namespace vmk
