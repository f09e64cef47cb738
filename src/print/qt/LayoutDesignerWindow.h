#pragma once

// The layout designer of one main window: opened and closed by its commands, it puts a
// CDrawView in the preview pane's place and runs the layout toolbar's commands on it.

#include "print/LayoutStore.h"
#include "print/qt/CDrawView.h"

#include <map>
#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSplitter>

class QAction;
class QSplitter;
class QToolBar;

namespace vmk {

class MainFrame;
class UserPrompt;

// The toolbar's command ids.
namespace layoutcmd {
inline constexpr int kLayoutDialog = 32863;
inline constexpr int kPrint = 32851;
inline constexpr int kSelectTool = 1135;
inline constexpr int kZoom = 1145;
inline constexpr int kLineTool = 1136;
inline constexpr int kRectangleTool = 1137;
inline constexpr int kRoundRectangleTool = 1138;
inline constexpr int kOvalTool = 1139;
inline constexpr int kFillColour = 1141;
inline constexpr int kLineColour = 1140;
inline constexpr int kTextTool = 1144;
inline constexpr int kFont = 57696;
inline constexpr int kCrop = 1146;
inline constexpr int kOvalPicture = 1147;
inline constexpr int kRoundPicture = 32852;
inline constexpr int kBringForward = 1143;
inline constexpr int kBringBack = 11142;
inline constexpr int kClose = 1148;
} // namespace layoutcmd

class LayoutDesignerWindow final : public QObject
{
    Q_OBJECT

public:
    LayoutDesignerWindow(MainFrame &frame, UserPrompt &prompt);
    ~LayoutDesignerWindow() override;

    bool isOpen() const { return m_view != nullptr; }
    CDrawView *view() const { return m_view; }
    QToolBar *toolbar() const { return m_toolbar; }
    QAction *action(int id) const;
    void open();
    // Asks about unsaved changes first; false when the user keeps the designer open.
    bool close();
    // Unsaved changes: saved (Yes), dropped (No) or kept with everything open (Cancel, false).
    bool mayDiscard();
    void run(int id);

private:
    void buildToolbar();
    void updateActions();
    void layoutDialog();
    bool saveAs(const std::string &name);
    void openLayout(const std::string &name);
    void print();
    void chooseColour(bool fill);
    void chooseFont();
    void closeNow();
    PrinterPage printerPage() const;

    MainFrame &m_frame;
    UserPrompt &m_prompt;
    std::unique_ptr<CatalogueLayoutPhotos> m_photos;
    QPointer<CDrawView> m_view;
    QPointer<QWidget> m_preview;
    QPointer<QSplitter> m_splitter;
    QList<int> m_splitterSizes;
    QToolBar *m_toolbar = nullptr;
    std::map<int, QAction *> m_actions;
};

} // namespace vmk
