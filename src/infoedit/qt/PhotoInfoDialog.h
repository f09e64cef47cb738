#pragma once

// The photo information dialog: the photo's picture, a "Summary" tab, a tab per column and the
// name tab, in one of four modes (edit a photo, add one from a file, defaults for several
// imported files, add one from the clipboard or the scanner). Leaving a tab validates it: a
// refusal keeps the tab and shows the message under it with a warning beep. Saving validates
// every page and the name, then hands back only the values that changed.

#include "infoedit/PhotoName.h"
#include "store/DirectoryInfo.h"

#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTextEdit;

namespace vmk {

class Catalogue;
class CIDImage;
class ColumnEditor;
struct ColumnDefinition;

// What exec() returns.
enum InfoResult {
    kInfoSaveAndExit = 1,
    kInfoCancel = 2,
    kInfoSaveAndNext = 3,
    kInfoSaveAndPrevious = 4
};

struct InfoSubject
{
    // Modes 0 and 3: the photo in the catalogue; its values and name are shown.
    DirectoryInfo *photo = nullptr;
    // Without a photo: the values and the name (a prefix in mode 2) the dialog starts with.
    std::vector<Attribute> values{};
    std::string name{};
    // A picture the caller has (a copy is fitted); else the photo's own, else none.
    const CIDImage *picture = nullptr;
    QString title{}; // empty: "Photo Information Dialog"
};

class PhotoInfoDialog final : public QDialog
{
    Q_OBJECT

public:
    PhotoInfoDialog(Catalogue &catalogue, InfoMode mode, InfoSubject subject,
                    QWidget *parent = nullptr);
    ~PhotoInfoDialog() override;

    // After a save: the column values that differ from those the dialog started with (an empty
    // value removes one), every value it ends with, and the name (or prefix).
    const std::vector<Attribute> &changes() const { return m_changes; }
    std::vector<Attribute> values() const;
    const std::string &name() const { return m_name; }

    QTabBar *tabs() const { return m_tabs; }
    QString message() const;
    QString summaryText() const;
    QPushButton *button(int result) const;
    ColumnEditor *editor(int column) const;
    QLineEdit *nameEdit() const { return m_nameEdit; }

    void done(int result) override;
    void reject() override { done(kInfoCancel); }

private:
    struct Page
    {
        const ColumnDefinition *column;
        ColumnEditor *editor;
    };

    void buildPages(QWidget *area);
    void addButtons(QWidget *area);
    void showPicture(QLabel *label, const CIDImage *given);
    void placeWindow();
    void tabChanged(int index);
    // Validates the page at the tab and keeps what it shows; false with the message shown.
    bool leave(int tab);
    void refuse(const std::string &message);
    void showPage(int tab);
    // The photo as the pages now stand (for the Summary page).
    DirectoryInfo workingPhoto() const;
    void save(int result);

    Catalogue &m_catalogue;
    InfoMode m_mode;
    InfoSubject m_subject;
    DirectoryInfo m_start; // the values the pages started from
    std::string m_originalName;
    std::vector<Page> m_pages; // tab i + 1 is page i
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_prompt = nullptr;
    QLabel *m_message = nullptr;
    QTextEdit *m_summary = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    std::vector<std::pair<int, QPushButton *>> m_buttons;
    int m_currentTab = 0;
    bool m_restoringTab = false;
    std::vector<Attribute> m_changes;
    std::string m_name;
};

} // namespace vmk
