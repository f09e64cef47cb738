/*
 * Shows the CD-ROM export dialog: a folder browser on one side and, on the other, which renditions
 * to copy, the start-up mode and whether to make an ISO image. The constructor sets the defaults
 * of publish::CdChoices and the start folder; choices, folder and makeIso read the widgets back
 * after exec. accept runs the checks in a fixed order and keeps the dialog open with an error
 * message at the first that fails.
 */
#include "publish/qt/CdRomDialog.h"

#include "platform/UserPrompt.h"
#include "publish/qt/ExportFilesDialog.h"
#include "publish/qt/FolderBrowser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The order matches m_boxes and the fields of CdChoices::copy used in the constructor and in
// choices(); the first four go in the files group, the fifth in the layouts group.
constexpr const char *kBoxTexts[] = {
    "Full Screen Photo", "Modified original photo or the original photo if not modified",
    "Original photo (may not reflect modifications depending on options)", "Sound File",
    "Export Print Layouts"};

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CdRomDialog::CdRomDialog(UserPrompt &prompt, std::string databaseFileName,
                         const QString &startFolder, const std::string &isoUnavailable,
                         QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_databaseFileName(std::move(databaseFileName))
{
    setObjectName(QStringLiteral("CdRomDialog"));
    setWindowTitle(Q(kCdDialogTitle));

    auto *folderSide = new QVBoxLayout;
    folderSide->addWidget(
        new QLabel(QStringLiteral("Select an empty directory for the CD-ROM files:"), this));
    m_browser = new FolderBrowser(prompt, this);
    folderSide->addWidget(m_browser, 1);

    auto *files = new QGroupBox(QStringLiteral("Select files to include on CD"), this);
    auto *filesColumn = new QVBoxLayout(files);
    auto *layouts = new QGroupBox(QStringLiteral("Export Print Layouts"), this);
    auto *layoutsColumn = new QVBoxLayout(layouts);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // Index 4 is the print-layout box, alone in its own group.
        QWidget *group = i < 4 ? files : layouts;
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kBoxTexts[i]), group);
        // Names CdChoice0 to CdChoice4 follow the index.
        m_boxes[i]->setObjectName(QStringLiteral("CdChoice%1").arg(i));
        (i < 4 ? filesColumn : layoutsColumn)->addWidget(m_boxes[i]);
    }
    auto *note = new QLabel(QStringLiteral("Note:  If all required photos are not exported, then "
                                           "the print layout will be incomplete when displayed "
                                           "or printed."),
                            layouts);
    note->setWordWrap(true);
    layoutsColumn->addWidget(note);

    auto *startup = new QGroupBox(QStringLiteral("Select Start-up Options"), this);
    auto *startupColumn = new QVBoxLayout(startup);
    // Both start-up buttons share one parent, so Qt keeps them mutually exclusive; the two mode
    // buttons are exclusive within m_mode.
    m_automatic = new QRadioButton(QStringLiteral("Automatic when CD inserted"), startup);
    m_manual = new QRadioButton(QStringLiteral("Manually by user"), startup);
    m_mode = new QGroupBox(QStringLiteral("Mode"), startup);
    auto *modeColumn = new QVBoxLayout(m_mode);
    m_slideShow = new QRadioButton(QStringLiteral("Slide Show Mode"), m_mode);
    m_normalScreen = new QRadioButton(QStringLiteral("Normal Screen Mode"), m_mode);
    modeColumn->addWidget(m_slideShow);
    modeColumn->addWidget(m_normalScreen);
    startupColumn->addWidget(m_automatic);
    startupColumn->addWidget(m_mode);
    startupColumn->addWidget(m_manual);

    m_iso = new QCheckBox(QStringLiteral("Also make an ISO image"), this);
    m_iso->setObjectName(QStringLiteral("CdIso"));
    auto *isoReason = new QLabel(QString::fromStdString(isoUnavailable), this);
    isoReason->setWordWrap(true);
    // With a reason the ISO box is disabled and the reason shows under it and as its tooltip.
    isoReason->setVisible(!isoUnavailable.empty());
    m_iso->setEnabled(isoUnavailable.empty());
    m_iso->setToolTip(isoUnavailable.empty()
                          ? QStringLiteral("An image of the folder beside it, with the same name "
                                           "and \".iso\", for the desktop's disc burning tool")
                          : QString::fromStdString(isoUnavailable));

    auto *choiceSide = new QVBoxLayout;
    choiceSide->addWidget(files);
    choiceSide->addWidget(layouts);
    choiceSide->addWidget(startup);
    choiceSide->addWidget(m_iso);
    choiceSide->addWidget(isoReason);
    choiceSide->addStretch();
    LayOutBesideFolder(*this, folderSide, choiceSide);

    // Connected before the buttons are checked, so checking m_automatic below enables the mode
    // group; choosing manual start greys it.
    connect(m_automatic, &QRadioButton::toggled, m_mode, &QWidget::setEnabled);
    const publish::CdChoices defaults;
    const bool values[] = {defaults.copy.fullScreen, defaults.copy.highRes, defaults.copy.original,
                           defaults.copy.sound, defaults.copy.layouts};
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(values[i]);
    m_automatic->setChecked(true);
    m_slideShow->setChecked(true);
    resize(780, 520);
    // A start folder that cannot be shown falls back to the pictures folder.
    if (!m_browser->setStartPath(startFolder))
        m_browser->setStartPath(DefaultPicturesFolder());
}

publish::CdChoices CdRomDialog::choices() const
{
    publish::CdChoices choices;
    // Indices follow the field order of kBoxTexts: full screen, modified original, original,
    // sound, layouts.
    choices.copy = {m_boxes[0]->isChecked(), m_boxes[1]->isChecked(), m_boxes[2]->isChecked(),
                    m_boxes[3]->isChecked(), m_boxes[4]->isChecked()};
    choices.automaticStart = m_automatic->isChecked();
    choices.slideShow = m_slideShow->isChecked();
    return choices;
}

QString CdRomDialog::folder() const
{
    return m_browser->selectedPath();
}

bool CdRomDialog::makeIso() const
{
    // A box checked while disabled does not count.
    return m_iso->isEnabled() && m_iso->isChecked();
}

void CdRomDialog::accept()
{
    const publish::CdChoices chosen = choices();
    // Each failed check shows an error and returns without accepting, leaving the dialog open.
    if (const std::string problem = publish::CheckCdChoices(chosen); !problem.empty()) {
        m_prompt.tell(problem, PromptIcon::Error);
        return;
    }
    const QString target = folder();
    if (target.isEmpty()) {
        m_prompt.tell("An output directory must be selected", PromptIcon::Error);
        return;
    }
    // The database name is checked only when the CD starts automatically.
    if (chosen.automaticStart) {
        if (const std::string problem = publish::CheckAutorunName(m_databaseFileName);
            !problem.empty()) {
            m_prompt.tell(problem, PromptIcon::Error);
            return;
        }
    }
    // The image is written beside the folder, so a drive root, which has nothing beside it, is
    // refused.
    if (makeIso() && IsDriveRoot(target)) {
        m_prompt.tell("An ISO image goes beside its folder: choose a folder rather than the root "
                      "of a drive.",
                      PromptIcon::Error);
        return;
    }
    // Asked last, after all choices are known to be valid.
    if (!ConfirmExportFolder(m_prompt, target))
        return;
    QDialog::accept();
}

} // namespace vmk
