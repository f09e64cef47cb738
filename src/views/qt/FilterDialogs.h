#pragma once

// The four filter dialogs. Each asks for what its filter needs and, when the user presses OK with
// valid entries, hands back the predicate over a photo; the date dialog stays open with its
// message while the dates are not valid.

#include "views/PhotoFilter.h"

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vmk {

struct ColumnDefinition;

// "Filter by Date": two dates in the plain forms.
class DateFilterDialog : public QDialog
{
    Q_OBJECT

public:
    DateFilterDialog(const ColumnDefinition &column, QWidget *parent = nullptr);
    const DateRange &range() const { return m_range; }
    void accept() override;

private:
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLabel *m_message;
    DateRange m_range;
};

// "Filter": the column's known items, several chosen, and how they match.
class ItemFilterDialog : public QDialog
{
    Q_OBJECT

public:
    // entries are the stored entries of the column's value list.
    ItemFilterDialog(const ColumnDefinition &column, std::vector<std::string> entries,
                     QWidget *parent = nullptr);
    // The stored entries chosen, in list order.
    std::vector<std::string> chosen() const;
    ItemMatch match() const;

private:
    std::vector<std::string> m_entries;
    QListWidget *m_list;
    QButtonGroup *m_matches;
};

// "Filter by Note Content" (a text column) and "Filter by Filename": a text and three options.
class TextFilterDialog : public QDialog
{
    Q_OBJECT

public:
    // column nullptr: the name filter.
    explicit TextFilterDialog(const ColumnDefinition *column, QWidget *parent = nullptr);
    std::string text() const;
    int option() const; // 0, 1 or 2 in the order shown

private:
    QLineEdit *m_text;
    QButtonGroup *m_options;
};

} // namespace vmk
