#pragma once

// The editors of one column's value inside the information dialogs: a line or a box of text for
// text columns, a date line and a time line for dates, the list of the column's items for
// selections. Each shows a page's content and hands back what the user left in it.

#include "infoedit/InfoPages.h"

#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace vmk {

struct ColumnDefinition;

class ColumnEditor : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual PageContent content() const = 0;
    virtual void setContent(const PageContent &content) = 0;

Q_SIGNALS:
    // The user changed something (not setContent).
    void edited();
};

// The editor of the column's type; the prompt line that goes above it.
ColumnEditor *MakeColumnEditor(const ColumnDefinition &column, QWidget *parent);
QString EditorPrompt(const ColumnDefinition &column);

// The hints of the date page.
inline constexpr const char *kDateHint =
    "Enter date in one of the following formats:\nmm/yy, mm/yyyy, mm/dd/yy, mm/dd/yyyy , yy or "
    "yyyy\n(dashes may be used instead of / in date.   Actual display format is determined by "
    "option selected";
inline constexpr const char *kTimeHint =
    "Time may be entered in one of the following formats:\nhh:mm, hh:mmAM, hh:mmPM, hh:mm:ss, "
    "hh:mm:ssAM \nor hh:mm:ssPM.   If AM or PM is not specified then time\nmust be specified in 24 "
    "hour military time.";

class TextEditor final : public ColumnEditor
{
    Q_OBJECT

public:
    TextEditor(bool multiLine, QWidget *parent);
    PageContent content() const override;
    void setContent(const PageContent &content) override;

private:
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_box = nullptr;
};

class DateEditor final : public ColumnEditor
{
    Q_OBJECT

public:
    explicit DateEditor(QWidget *parent);
    PageContent content() const override;
    void setContent(const PageContent &content) override;
    // The hint under the date line and the one under the time line; an empty one is hidden.
    void setHints(const QString &dateHint, const QString &timeHint);

private:
    QLineEdit *m_date;
    QLineEdit *m_time;
    QLabel *m_dateHint;
    QLabel *m_timeHint;
};

// The column's items as the user types them; a photo's items selected. With multiple selection
// the content lists the items in the order the user selected them (the list widget does not
// keep that order, so the editor follows each change of the selection).
class SelectionEditor final : public ColumnEditor
{
    Q_OBJECT

public:
    SelectionEditor(const ColumnDefinition &column, QWidget *parent);
    PageContent content() const override;
    void setContent(const PageContent &content) override;
    QListWidget *list() const { return m_list; }

private:
    int rowOf(const std::string &entry);
    void followSelection();
    void addItem();

    const ColumnDefinition &m_column;
    std::vector<std::string> m_entries; // one per row
    std::vector<std::string> m_order; // selected entries in the order of selection
    QListWidget *m_list;
    bool m_loading = false;
};

} // namespace vmk
