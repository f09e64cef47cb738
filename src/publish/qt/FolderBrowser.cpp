/*
 * Provides the folder chooser that the publish dialogs embed, with helpers they share. A combo box
 * of roots picks which subtree of a directories-only QFileSystemModel the tree shows. Making a
 * tree item current writes its path into the read-only field and emits pathChanged. select() moves
 * both: it switches to the root that holds a path most closely and then makes the path current.
 * setStartPath() and createFolder() check their input, report problems through UserPrompt and end
 * in select().
 */
#include "publish/qt/FolderBrowser.h"

#include "platform/UserPrompt.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace vmk {
namespace {

// A combo-box entry: the text shown, and the folder stored as the item's data.
struct Root
{
    QString label;
    QString path;
};

// The home folder, "/" and the volumes mounted from devices (removable ones and shares appear
// as mount points).
std::vector<Root> Roots()
{
    // Home and / come first, so index 0, which the constructor shows, is the home folder.
    std::vector<Root> roots{{QStringLiteral("Home"), QDir::homePath()},
                            {QStringLiteral("/"), QStringLiteral("/")}};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString path = volume.rootPath();
        // / is already listed, and volumes not backed by a /dev/ device are skipped. A volume with
        // display name USB mounted at /media/usb is labelled USB (/media/usb).
        if (!volume.isValid() || !volume.isReady() || path == QStringLiteral("/")
            || !volume.device().startsWith("/dev/"))
            continue;
        const QString name = volume.displayName();
        roots.push_back({name == path ? path : name + QStringLiteral(" (") + path + ')', path});
    }
    return roots;
}

bool Under(const QString &path, const QString &folder)
{
    // True for the folder itself or anything inside it. The added slash keeps /data from matching
    // /database. A folder already ending in /, such as the root, is used as it stands rather than
    // becoming //.
    return path == folder
        || path.startsWith(folder.endsWith('/') ? folder : folder + QStringLiteral("/"));
}

} // namespace

QString DefaultPicturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

bool IsDriveRoot(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // An empty canonical path means the path resolves to no existing entry, so only a cleaned path
    // of / counts as a root. Otherwise the path is a root when it is / or the root path of the
    // volume holding it, as for a mount point.
    if (canonical.isEmpty())
        return QDir::cleanPath(path) == QStringLiteral("/");
    return canonical == QStringLiteral("/") || QStorageInfo(canonical).rootPath() == canonical;
}

std::string CheckNewFolderName(const std::string &name)
{
    // Empty when no character of kForbiddenFolderCharacters occurs. The slash is among them, so a
    // nested name such as a/b is refused.
    if (name.find_first_of(kForbiddenFolderCharacters) == std::string::npos)
        return {};
    return name + " cannot contain any of the following characters: "
        + std::string(kForbiddenFolderCharacters);
}

FolderBrowser::FolderBrowser(UserPrompt &prompt, QWidget *parent)
    : QWidget(parent)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("FolderBrowser"));
    m_roots = new QComboBox(this);
    m_roots->setObjectName(QStringLiteral("FolderRoots"));
    for (const Root &root : Roots())
        m_roots->addItem(root.label, root.path);

    m_model = new QFileSystemModel(this);
    // Only folders and drives are listed, without the . and .. entries. The model loads branches
    // from / as the tree opens them.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("FolderTree"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Only the name column stays; the model's other columns are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("FolderPath")); // the field 1008 of the dialogs
    m_path->setReadOnly(true);
    m_newFolder = new QPushButton(QStringLiteral("New Folder"), this);
    m_newFolder->setObjectName(QStringLiteral("NewFolder"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_roots);
    layout->addWidget(m_tree, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_path, 1);
    row->addWidget(m_newFolder);
    layout->addLayout(row);

    // Picking a root re-roots the tree. A change of current item shows its path with native
    // separators and emits it; the path is empty when nothing is current.
    connect(m_roots, &QComboBox::currentIndexChanged, this, &FolderBrowser::showRoot);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                const QString path = current.isValid() ? m_model->filePath(current) : QString();
                m_path->setText(QDir::toNativeSeparators(path));
                Q_EMIT pathChanged(path);
            });
    connect(m_newFolder, &QPushButton::clicked, this, &FolderBrowser::createFolder);
    // Starts on the first root, the home folder.
    showRoot(0);
}

bool FolderBrowser::setStartPath(const QString &path)
{
    const QFileInfo info(path);
    // The path field takes focus before the check, even when the path is then refused.
    m_path->setFocus();
    // Empty, relative and non-directory paths are all reported as not existing, and the selection
    // is left unchanged.
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir()) {
        m_prompt.tell(std::string(kPathDoesNotExist), PromptIcon::Error, "Error");
        return false;
    }
    select(QDir::cleanPath(info.absoluteFilePath()));
    return true;
}

QString FolderBrowser::selectedPath() const
{
    const QModelIndex current = m_tree->currentIndex();
    return current.isValid() ? m_model->filePath(current) : QString();
}

void FolderBrowser::showRoot(int index)
{
    // The root's path is the item data stored by the constructor, not its label.
    const QString path = m_roots->itemData(index).toString();
    m_tree->setRootIndex(m_model->index(path));
}

void FolderBrowser::select(const QString &path)
{
    // The root that holds the path most closely.
    int best = -1;
    for (int i = 0; i < m_roots->count(); ++i) {
        const QString root = m_roots->itemData(i).toString();
        if (Under(path, root)
            && (best < 0 || root.size() > m_roots->itemData(best).toString().size()))
            best = i;
    }
    // Changing the combo index emits currentIndexChanged, which re-roots the tree through showRoot
    // before the path is made current. A path under no root leaves the combo alone.
    if (best >= 0 && best != m_roots->currentIndex())
        m_roots->setCurrentIndex(best);
    const QModelIndex index = m_model->index(path);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

void FolderBrowser::createFolder()
{
    // New folders go under the selected one, which must be an existing absolute folder.
    const QString parent = selectedPath();
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent) || !QFileInfo(parent).isDir()) {
        m_prompt.tell(std::string(kParentNeeded), PromptIcon::Error);
        return;
    }
    const QString prefilled = parent.endsWith('/') ? parent : parent + QStringLiteral("/");
    const std::optional<QString> text =
        m_askName ? m_askName(prefilled) : [&]() -> std::optional<QString> {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, QStringLiteral("Create New Folder"),
                                                     QStringLiteral("Enter new folder name:"),
                                                     QLineEdit::Normal, prefilled, &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    }();
    // Cancel, or OK on just the prefilled parent path, does nothing.
    if (!text || *text == prefilled)
        return;
    // When the user kept the prefilled parent, the rest of the text is the name; otherwise the
    // whole text is. Trailing slashes are then dropped, so /srv/ followed by Trips/ gives Trips. A
    // name left empty does nothing.
    QString name = text->startsWith(prefilled) ? text->mid(prefilled.size()) : *text;
    while (name.endsWith('/'))
        name.chop(1);
    if (name.isEmpty())
        return;
    if (const std::string problem = CheckNewFolderName(name.toStdString()); !problem.empty()) {
        m_prompt.tell(problem, PromptIcon::Error);
        return;
    }
    // . and .. are refused like a failed mkdir, and the message gives the full path.
    if (name == QStringLiteral(".") || name == QStringLiteral("..") || !QDir(parent).mkdir(name)) {
        m_prompt.tell("The folder " + (prefilled + name).toStdString() + " cannot be created.",
                      PromptIcon::Error);
        return;
    }
    // The new folder becomes current, which updates the path field and emits pathChanged.
    select(prefilled + name);
}

void LayOutBesideFolder(QDialog &dialog, QBoxLayout *folderSide, QBoxLayout *choiceSide)
{
    auto *columns = new QHBoxLayout;
    // The folder side gets stretch 1 and so takes the extra width.
    columns->addLayout(folderSide, 1);
    columns->addLayout(choiceSide);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // These connect through pointers to QDialog::accept and reject, which dispatch virtually. A
    // dialog's own accept override, such as the export checks, therefore runs on OK.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
}

} // namespace vmk
