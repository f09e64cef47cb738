#pragma once

// The menu on the left of the editor window, drawn by us: one level of the function table as a
// column of 40-pixel items, 230 pixels wide, placed 5 pixels into its area, with 20-pixel scroll
// zones above and below when the level is longer than the room. Resting on a group (or clicking
// it) opens the group's rows in a second menu window 230 pixels further right, centred on the
// item, over the window; leaving that submenu closes it. A click on any other item says which
// id was chosen and closes the submenus. Every item is a button with the row's text as its
// accessible name, and the row's icon, if it has one, before the text.

#include "editor/FunctionTable.h"
#include "editor/qt/EmbeddedFiles.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vmk::editor {

// The items' icons by their number in the function table, 24 x 24 pictures of our own.
using FunctionIcons = std::map<int, QPixmap>;
// The icons the table's rows use, read from the files built into the library ("icons/icon-N.png");
// none when one cannot be read, and then the menu cannot be made.
std::optional<FunctionIcons> LoadFunctionIcons(const std::vector<FunctionMenuEntry> &table,
                                               std::span<const EmbeddedFile> files);

class FunctionMenuItem final : public QAbstractButton
{
    Q_OBJECT
public:
    FunctionMenuItem(const FunctionMenuEntry &row, bool group, QPixmap icon, QWidget *parent);
    bool hasIcon() const { return !m_icon.isNull(); }
    const FunctionMenuEntry &row() const { return m_row; }
    bool isGroup() const { return m_group; }
    bool isHeading() const { return m_row.id == menu::kHeading; }
    void setHighlighted(bool on);

Q_SIGNALS:
    void hovered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    FunctionMenuEntry m_row;
    bool m_group;
    QPixmap m_icon;
    bool m_highlighted = false;
};

class FunctionMenuWindow final : public QWidget
{
    Q_OBJECT
public:
    // The rows of the level under group (0: the top level). enabled says whether a row's id can
    // be chosen now; area is the widget the window sits in and takes its room from.
    FunctionMenuWindow(std::vector<FunctionMenuEntry> table,
                       std::shared_ptr<const FunctionIcons> icons, int group,
                       std::function<bool(int)> enabled, QWidget *area);
    ~FunctionMenuWindow() override;

    const MenuWindowLayout &shownRows() const { return m_layout; }
    const std::vector<FunctionMenuItem *> &items() const { return m_items; }
    FunctionMenuWindow *submenu() const { return m_submenu; }
    // Moves the first shown row by rows (a scroll zone moves it by one).
    void scrollBy(int rows);
    void openSubmenu(FunctionMenuItem *item);
    void closeSubmenu();

Q_SIGNALS:
    void chosen(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Places the window in its area and the items in it.
    void relayout();
    void hover(FunctionMenuItem *item);

    std::vector<FunctionMenuEntry> m_table;
    std::shared_ptr<const FunctionIcons> m_icons;
    int m_group;
    std::function<bool(int)> m_enabled;
    QWidget *m_area;
    std::vector<FunctionMenuItem *> m_items;
    MenuWindowLayout m_layout;
    int m_first = 0;
    // The submenu open, and the item it belongs to.
    QPointer<FunctionMenuWindow> m_submenu;
    FunctionMenuItem *m_owner = nullptr;
    // This window as a submenu: the window that opened it, and the centre it is placed on.
    QPointer<FunctionMenuWindow> m_opener;
    int m_centre = 0;
};

} // namespace vmk::editor
