/*
 * Builds the Export Files dialog: a FolderBrowser on the left, and on the right the seven best-fit
 * size buttons with the custom width and height, the edited/original choice and four option boxes.
 * The constructor fills the widgets from the given ExportSettings and start folder, and settings()
 * and folder() read them back. OK goes through accept(). It checks the settings with
 * publish::CheckExportSettings, then requires a selected folder, then asks before a file-system
 * root, in that order. The dialog closes only when all three pass.
 */
#include "publish/qt/ExportFilesDialog.h"

#include "platform/UserPrompt.h"
#include "publish/qt/FolderBrowser.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk {
namespace {

// The position of each text is the sizeChoice value its button stands for, both when the
// constructor checks a button and when settings() reads the checked one back.
constexpr const char *kSizeTexts[] = {"640x400",          "800x600",   "1024x768",
                                      "1280x1024 ",       "1600x1200", "Largest size available",
                                      "Custom pixel size"};
// In the order of the ExportSettings fields enlarge, soundFiles, photoInfo and xmlInfo; the
// constructor and settings() match them by position.
constexpr const char *kBoxTexts[] = {"Allow enlargement of photos", "Export associated sound files",
                                     "Export photo information in ini file format",
                                     "Export photo information in XML format"};

// The length comes from the view, so the text needs no terminating null.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool ConfirmExportFolder(UserPrompt &prompt, const QString &folder)
{
    // A folder that is not a root passes without a question. For a root, only a Yes answer lets
    // the export go on; No returns false.
    return !IsDriveRoot(folder)
        || prompt.ask("Are you sure that you want to export to " + folder.toStdString(),
                      PromptButtons::YesNo)
        == PromptAnswer::Yes;
}

ExportFilesDialog::ExportFilesDialog(UserPrompt &prompt, const publish::ExportSettings &settings,
                                     const QString &startFolder, QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("ExportFilesDialog"));
    setWindowTitle(Q(kExportFilesTitle));

    auto *folderSide = new QVBoxLayout;
    folderSide->addWidget(
        new QLabel(QStringLiteral("Select the directory for the exported file(s):"), this));
    m_browser = new FolderBrowser(prompt, this);
    folderSide->addWidget(m_browser, 1);

    auto *sizeGroup =
        new QGroupBox(QStringLiteral("Select best fit size for exported photo file(s)"), this);
    auto *sizeGrid = new QGridLayout(sizeGroup);
    // The size buttons fill grid rows 0 to 6, each spanning four columns; the custom width and
    // height follow in rows 7 and 8.
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        m_sizes[i] = new QRadioButton(QString::fromUtf8(kSizeTexts[i]), sizeGroup);
        m_sizes[i]->setObjectName(QStringLiteral("ExportSize%1").arg(i));
        sizeGrid->addWidget(m_sizes[i], static_cast<int>(i), 0, 1, 4);
    }
    m_width = new QSpinBox(sizeGroup);
    m_height = new QSpinBox(sizeGroup);
    for (QSpinBox *box : {m_width, m_height})
        box->setRange(0, publish::kLargestCustomSide);
    m_width->setObjectName(QStringLiteral("ExportWidth"));
    m_height->setObjectName(QStringLiteral("ExportHeight"));
    const int customRow = static_cast<int>(m_sizes.size());
    sizeGrid->addWidget(new QLabel(QStringLiteral("Width:"), sizeGroup), customRow, 1);
    sizeGrid->addWidget(m_width, customRow, 2);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Height:"), sizeGroup), customRow + 1, 1);
    sizeGrid->addWidget(m_height, customRow + 1, 2);

    auto *optionGroup = new QGroupBox(QStringLiteral("Select Options"), this);
    auto *options = new QVBoxLayout(optionGroup);
    m_edited =
        new QRadioButton(QStringLiteral("Use highest editable photo available"), optionGroup);
    m_original =
        new QRadioButton(QStringLiteral("Use original photo (may not contain edits)"), optionGroup);
    options->addWidget(m_edited);
    options->addWidget(m_original);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kBoxTexts[i]), optionGroup);
        m_boxes[i]->setObjectName(QStringLiteral("ExportOption%1").arg(i));
        options->addWidget(m_boxes[i]);
    }

    auto *choiceSide = new QVBoxLayout;
    choiceSide->addWidget(sizeGroup);
    choiceSide->addWidget(optionGroup);
    choiceSide->addStretch();
    LayOutBesideFolder(*this, folderSide, choiceSide);

    // Enables the spin boxes only while the custom size is checked. It is tied to toggled, which
    // fires on both checking and unchecking, so moving to another size disables them again.
    const auto customOn = [this] {
        const bool custom = m_sizes[publish::kCustomSizeChoice]->isChecked();
        m_width->setEnabled(custom);
        m_height->setEnabled(custom);
    };
    connect(m_sizes[publish::kCustomSizeChoice], &QRadioButton::toggled, this, customOn);

    // A stored choice outside the seven buttons falls back to the first, so -1 or 9 both select
    // 640x400.
    const int choice =
        settings.sizeChoice >= 0 && settings.sizeChoice < 7 ? settings.sizeChoice : 0;
    m_sizes[static_cast<std::size_t>(choice)]->setChecked(true);
    m_width->setValue(settings.width);
    m_height->setValue(settings.height);
    (settings.useOriginal ? m_original : m_edited)->setChecked(true);
    const bool values[] = {settings.enlarge, settings.soundFiles, settings.photoInfo,
                           settings.xmlInfo};
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(values[i]);
    // The connection above fires only when the custom button changes state. When another size was
    // restored nothing toggled, so the spin boxes are set here once.
    customOn();
    resize(760, 480);
    // A start folder that is gone is reported; the user's Pictures folder is shown instead.
    if (!m_browser->setStartPath(startFolder))
        m_browser->setStartPath(DefaultPicturesFolder());
}

publish::ExportSettings ExportFilesDialog::settings() const
{
    publish::ExportSettings settings;
    // The size buttons share one group box and are mutually exclusive, so at most one is checked.
    // With none checked, sizeChoice keeps its default.
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        if (m_sizes[i]->isChecked())
            settings.sizeChoice = static_cast<int>(i);
    }
    settings.width = m_width->value();
    settings.height = m_height->value();
    settings.useOriginal = m_original->isChecked();
    settings.enlarge = m_boxes[0]->isChecked();
    settings.soundFiles = m_boxes[1]->isChecked();
    settings.photoInfo = m_boxes[2]->isChecked();
    settings.xmlInfo = m_boxes[3]->isChecked();
    return settings;
}

QString ExportFilesDialog::folder() const
{
    return m_browser->selectedPath();
}

void ExportFilesDialog::accept()
{
    // Bad settings are reported first and keep the dialog open; the folder is looked at only once
    // they pass.
    if (const std::string problem = publish::CheckExportSettings(settings()); !problem.empty()) {
        m_prompt.tell(problem, PromptIcon::Error);
        return;
    }
    const QString chosen = folder();
    if (chosen.isEmpty()) {
        m_prompt.tell("An output directory must be selected", PromptIcon::Error);
        return;
    }
    // No to the root question leaves the dialog open, so another folder can be chosen.
    if (!ConfirmExportFolder(m_prompt, chosen))
        return;
    QDialog::accept();
}

} // namespace vmk
