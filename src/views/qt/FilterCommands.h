#pragma once

// The commands that choose which photos the list shows: "Filter by " + a column (each column
// type its dialog) and "Filter by Filename", "Hide Selection(s)", "Swap Hidden With Selected"
// and "Undo All Filters". Nothing in the catalogue changes. A filter keeps the list's order; Swap
// and Undo take the database order and sort it by the list's sort column.

#include <functional>

class QWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class PhotoList;
class DirectoryInfo;

class PhotoFilters
{
public:
    // host shows the status lines and holds a close back while rows are matched; parent owns
    // the dialogs.
    PhotoFilters(CommandHost &host, PhotoBrowser &browser, PhotoList &list, QWidget *parent);

    // The filter of the column at position (the name filter one past the last column): its
    // dialog, then the rows it keeps. False when cancelled or the column has no filter.
    bool filterByPosition(int position);
    // Keeps the listed rows the predicate keeps, in their order.
    void keep(const std::function<bool(const DirectoryInfo &)> &predicate);
    void hideSelection();
    void swapHidden();
    void undoAll();

private:
    CommandHost &m_host;
    PhotoBrowser &m_browser;
    PhotoList &m_list;
    QWidget *m_parent;
};

// Registers the commands (145..160 for the column entries) with the main window.
void InstallFilterCommands(CommandHost &host, PhotoBrowser &browser, PhotoList &list,
                           QWidget *parent);

} // namespace vmk
