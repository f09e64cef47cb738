#pragma once

// "Edit information for multiple selected photos": a tab per column, each with its editor and
// the choice of Replace, Add (for dates Increment) or Delete. Only the pages the user changed
// become changes, so an untouched page leaves every photo's value alone.

#include "infoedit/ColumnChange.h"

#include <vector>

#include <QDialog>

class QButtonGroup;
class QLabel;
class QTabWidget;

namespace vmk {

class Catalogue;
class ColumnEditor;

class MultiPhotoDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit MultiPhotoDialog(Catalogue &catalogue, QWidget *parent = nullptr);

    // After Save and Exit: one change per changed page, in column order.
    const std::vector<ColumnChange> &changes() const { return m_changes; }

    QTabWidget *tabs() const { return m_tabs; }
    ColumnEditor *editor(int column) const;
    // The option buttons of a page: 0 Replace, 1 Add or Increment, 2 Delete.
    QButtonGroup *options(int column) const;
    QString message() const;
    void accept() override;

private:
    struct Page
    {
        const ColumnDefinition *column;
        ColumnEditor *editor;
        QButtonGroup *options;
        bool changed = false;
    };

    QWidget *buildPage(const ColumnDefinition &column);

    Catalogue &m_catalogue;
    std::vector<Page> m_pages;
    QTabWidget *m_tabs;
    QLabel *m_message;
    std::vector<ColumnChange> m_changes;
};

} // namespace vmk
