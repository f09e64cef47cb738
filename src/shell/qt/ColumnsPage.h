#pragma once

// The "Columns" page (204): the catalogue's columns on the left, the column templates on the
// right, and the buttons that add, change and delete columns. Each change is stored at once,
// before the page's container closes.

#include "shell/qt/CSAPrefsSubDlg.h"

#include <functional>

class QListWidget;
class QPushButton;

namespace vmk {

class ColumnsPage : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    // When the page edits the open catalogue, the views let go of its columns before each change
    // (they point into them) and take them up again after it, stored or not: the photo list,
    // the per-column menu entries.
    struct Hooks
    {
        std::function<void()> changing;
        std::function<void()> changed;
    };
    ColumnsPage(Catalogue &catalogue, UserPrompt &prompt, Hooks hooks = {});

    QListWidget *columnList() const { return m_columns; }
    QListWidget *templateList() const { return m_templates; }

    void addSelectedTemplate();
    void changeSelectedColumn();
    void deleteSelectedColumn();

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    void fillColumns(int select);
    // Runs a change of the columns between the two hooks and shows the result.
    void change(int select, const std::function<bool(std::string &message)> &edit);

    Hooks m_hooks;
    QListWidget *m_columns = nullptr;
    QListWidget *m_templates = nullptr;
    QPushButton *m_properties = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_add = nullptr;
};

} // namespace vmk
