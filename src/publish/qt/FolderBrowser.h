#pragma once

// The folder tree the export, CD-ROM and web dialogs choose their target folder in: the roots
// (the home folder, "/" and the mounted volumes) in a list above a tree of folders filled as
// branches open, the read-only path field, and "New Folder".

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QString>
#include <QWidget>

class QBoxLayout;
class QComboBox;
class QDialog;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace vmk {

class UserPrompt;

inline constexpr std::string_view kPathDoesNotExist = "The specified path does not exist";
inline constexpr std::string_view kParentNeeded =
    "Path to parent directory must be selected before creating new directory";
inline constexpr std::string_view kForbiddenFolderCharacters = "\\/:<>*?|";

// The user's Pictures folder, else the home folder: where the browsers start by default.
QString DefaultPicturesFolder();

// Whether path is the root of a file system or a mount: exporting there is asked about first.
bool IsDriveRoot(const QString &path);

// The new folder's name checked: empty when it can be made, else the message.
std::string CheckNewFolderName(const std::string &name);

// The layout the folder dialogs share: the folder side (growing) beside the choices, OK and Cancel
// below.
void LayOutBesideFolder(QDialog &dialog, QBoxLayout *folderSide, QBoxLayout *choiceSide);

class FolderBrowser : public QWidget
{
    Q_OBJECT

public:
    // Asks for a new folder's name: the text to create (prefilled with the parent + "/"), or
    // nothing for Cancel. Tests script it; by default the "Create New Folder" dialog.
    using NameAsker = std::function<std::optional<QString>(const QString &prefilled)>;

    FolderBrowser(UserPrompt &prompt, QWidget *parent = nullptr);

    // Selects the folder and shows it; a folder that does not exist is reported (title
    // "Error") and the selection stays. False then.
    bool setStartPath(const QString &path);
    // The selected folder's full path; empty when none.
    QString selectedPath() const;
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }

    QTreeView *tree() const { return m_tree; }
    QComboBox *roots() const { return m_roots; }
    QLineEdit *pathField() const { return m_path; }
    QPushButton *newFolderButton() const { return m_newFolder; }

    // "New Folder": the name asked, checked and created under the selected folder.
    void createFolder();

Q_SIGNALS:
    void pathChanged(const QString &path);

private:
    void showRoot(int index);
    void select(const QString &path);

    UserPrompt &m_prompt;
    QComboBox *m_roots = nullptr;
    QTreeView *m_tree = nullptr;
    QFileSystemModel *m_model = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_newFolder = nullptr;
    NameAsker m_askName;
};

} // namespace vmk
