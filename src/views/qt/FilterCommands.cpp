/*
 * Carries out the list's filter commands. Each handler that InstallFilterCommands registers calls
 * a PhotoFilters method. Where needed, the method first asks through a dialog. It then builds a
 * predicate or a new set of rows from the browser's model records and hands the rows to the list
 * through ShowRecords. Each column command id maps to a position in the catalogue's column list;
 * one past the last column opens the filename filter. Matching runs on a worker thread while the
 * event loop keeps painting.
 */
#include "views/qt/FilterCommands.h"

#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/qt/WaitCursor.h"
#include "store/BlockFile.h"
#include "views/PhotoFilter.h"
#include "views/qt/FilterDialogs.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PhotoList.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <QCoreApplication>

namespace vmk {
namespace {

std::vector<DirectoryInfo *> AllPhotos(Catalogue &catalogue)
{
    std::vector<DirectoryInfo *> photos;
    photos.reserve(catalogue.file().photos().size());
    for (const auto &photo : catalogue.file().photos())
        photos.push_back(photo.get());
    return photos;
}

// The column's list is complete once its builder is done; it reads records on its own thread.
std::vector<std::string> CompleteEntries(const Catalogue &catalogue, const ColumnDefinition &column)
{
    WaitCursor wait;
    // Polls every 10 ms, under a wait cursor, until the builders are done. The UI thread handles
    // no events meanwhile.
    while (!catalogue.buildersFinished())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return column.values->entries();
}

} // namespace

PhotoFilters::PhotoFilters(CommandHost &host, PhotoBrowser &browser, PhotoList &list,
                           QWidget *parent)
    : m_host(host)
    , m_browser(browser)
    , m_list(list)
    , m_parent(parent)
{ }

bool PhotoFilters::filterByPosition(int position)
{
    const Catalogue *catalogue = m_browser.catalogue();
    if (catalogue == nullptr || position < 0)
        return false;
    const ColumnList &columns = catalogue->columns();
    const auto count = static_cast<int>(columns.size());
    // With 6 columns, position 6 opens the filename dialog, and position 7 or more returns false
    // below.
    if (position == count) {
        TextFilterDialog dialog(nullptr, m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The chosen option's place (0 to 2) is cast straight to NameMatch, so the dialog's option
        // order has to follow the enum's order.
        keep(NamePredicate(dialog.text(), static_cast<NameMatch>(dialog.option())));
        return true;
    }
    if (position > count)
        return false;
    const ColumnDefinition &column = columns[static_cast<std::size_t>(position)];
    switch (FilterKindOfColumn(column)) {
    case FilterKind::Date: {
        DateFilterDialog dialog(column, m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        keep(DatePredicate(column, dialog.range()));
        return true;
    }
    case FilterKind::Selection: {
        // The item dialog lists every value of the column, so this waits for the value builders
        // first.
        ItemFilterDialog dialog(column, CompleteEntries(*catalogue, column), m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        keep(ItemPredicate(column, dialog.chosen(), dialog.match()));
        return true;
    }
    case FilterKind::Text: {
        TextFilterDialog dialog(&column, m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        keep(TextPredicate(column, dialog.text(), static_cast<TextMatch>(dialog.option())));
        return true;
    }
    // Name and None columns get no dialog here. The caller gets false and leaves the command
    // states as they were.
    case FilterKind::Name:
    case FilterKind::None:
        break;
    }
    return false;
}

void PhotoFilters::keep(const std::function<bool(const DirectoryInfo &)> &predicate)
{
    WaitCursor wait;
    // The workers only read the listed records; the window keeps painting meanwhile but takes
    // no user input, so nothing changes a record before they are done.
    LongOperation running(m_host);
    const std::vector<DirectoryInfo *> rows = m_browser.model().records();
    // rows and predicate are captured by reference. They stay alive because the loop below does
    // not return until the future is ready.
    std::future<std::vector<DirectoryInfo *>> kept = std::async(
        std::launch::async, [&rows, &predicate] { return KeepMatching(rows, predicate); });
    // While the worker runs, this handles painting and other non-input events for up to 5 ms at a
    // time, waking every 5 ms.
    while (kept.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    // false, as for hiding: the kept rows stay in the list's order. swapHidden and undoAll pass
    // true.
    m_list.ShowRecords(kept.get(), false);
}

void PhotoFilters::hideSelection()
{
    // The selection's ranges, not selectedRows(), which tests every row against every range.
    const QItemSelection selected = m_browser.selection().selection();
    if (selected.isEmpty())
        return;
    m_host.showStatusText("Hiding Photos, please wait");
    WaitCursor wait;
    std::vector<std::size_t> rows;
    // Each selected range is expanded to its row numbers, top to bottom within the range.
    for (const QItemSelectionRange &range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(static_cast<std::size_t>(row));
    }
    // The list stays on screen with its updates held: hiding the window would make it flash
    // and lose the focus.
    m_list.ShowRecords(WithoutPositions(m_browser.model().records(), rows), false);
    m_host.showStatusText("");
}

void PhotoFilters::swapHidden()
{
    Catalogue *catalogue = m_browser.catalogue();
    if (catalogue == nullptr)
        return;
    m_host.showStatusText("Reversing filtered/unfiltered selection");
    WaitCursor wait;
    // The rows now listed are taken out of the catalogue's full photo list, so the photos that
    // were hidden become the list.
    m_list.ShowRecords(PhotosNotShown(m_browser.model().records(), AllPhotos(*catalogue)), true);
    m_host.showStatusText("");
}

void PhotoFilters::undoAll()
{
    Catalogue *catalogue = m_browser.catalogue();
    if (catalogue == nullptr)
        return;
    WaitCursor wait;
    m_list.ShowRecords(AllPhotos(*catalogue), true);
}

void InstallFilterCommands(CommandHost &host, PhotoBrowser &browser, PhotoList &list,
                           QWidget *parent)
{
    // The object is shared by every handler below, so it lives as long as any registered handler.
    auto filters = std::make_shared<PhotoFilters>(host, browser, list, parent);
    // Wraps a member command in a handler that runs it and then refreshes the host's command
    // states.
    const auto then = [&host, filters](void (PhotoFilters::*command)()) {
        return [&host, filters, command] {
            (filters.get()->*command)();
            host.refreshCommandStates(); // the photo count and the rules that need photos
        };
    };
    // The entries are rebuilt with the columns; each id stands for a place in the column list.
    for (int id = cmd::kFilterFirst; id <= cmd::kFilterLast; ++id) {
        host.setHandler(id, [&host, filters, id] {
            // Command states are refreshed only when a filter was applied; a cancelled dialog
            // changes nothing.
            if (filters->filterByPosition(id - cmd::kFilterFirst))
                host.refreshCommandStates();
        });
    }
    host.setHandler(cmd::kHideSelection, then(&PhotoFilters::hideSelection));
    host.setHandler(cmd::kSwapHidden, then(&PhotoFilters::swapHidden));
    host.setHandler(cmd::kUndoFilters, then(&PhotoFilters::undoAll));
}

} // namespace vmk
