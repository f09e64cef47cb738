/*
 * Swaps the frame's picture pane for a CDrawView in the same splitter while a print layout is
 * being designed, and puts it back on close. open builds the toolbar on first use, saves the
 * splitter sizes, creates the photo source before the view because the view keeps a reference to
 * it, and installs a leave guard. Each toolbar action goes through run, which sets the editor's
 * tool, dispatches the command and then refreshes enabling through updateActions, which also runs
 * on every selectionChanged. Unsaved changes pass through mayDiscard, and closeNow undoes open's
 * steps in reverse order.
 */
#include "print/qt/LayoutDesignerWindow.h"

#include "platform/CommandIds.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "print/qt/LayoutDialog.h"
#include "print/qt/PrintJob.h"
#include "shell/qt/MainFrame.h"
#include "views/DragBlock.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QToolBar>

namespace vmk {
namespace {

using namespace layoutcmd;

// One toolbar button, or a separator when id is 0; buildToolbar splits tip at its first newline.
struct ToolbarEntry
{
    int id; // 0: a separator
    const char *label;
    const char *tip; // status text, a newline, the tool tip
};

// Toolbar 188, in its order.
constexpr ToolbarEntry kToolbar[] = {
    {kLayoutDialog, "Layout", "Open, Save or Delete Print Layout Page\nOpen or Save Layout"},
    {kPrint, "Print", "Print current layout\nPrint current layout"},
    {0, nullptr, nullptr},
    {kSelectTool, "Select", "Select tool\nSelect tool"},
    {kZoom, "Zoom", "Zoom\nZoom"},
    {0, nullptr, nullptr},
    {kLineTool, "Line", "Line tool\nLine"},
    {kRectangleTool, "Rect", "Rectangle\nRectangle"},
    {kRoundRectangleTool, "Round", "Rounded rectangle\nRounded rectangle"},
    {kOvalTool, "Oval", "Oval\nOval"},
    {kFillColour, "Fill", "Fill color\nFill color"},
    {kLineColour, "Pen", "Line color\nLine color"},
    {0, nullptr, nullptr},
    {kTextTool, "Text", "Text box\nText box"},
    {kFont, "Font", "Font\nFont"},
    {0, nullptr, nullptr},
    {kCrop, "Crop", "Crop\nCrop"},
    {kOvalPicture, "Oval pic", "Oval picture\nOval picture"},
    {kRoundPicture, "Round pic", "Photo round rectangle\nPhoto round rectangle"},
    {0, nullptr, nullptr},
    {kBringForward, "Forward", "Bring forward\nBring forward"},
    {kBringBack, "Back", "Bring back\nBring back"},
    {0, nullptr, nullptr},
    {kClose, "Close", "Close layout window\nClose layout window"},
};

// Tool commands: their buttons are checkable, run sets the matching editor tool before its switch,
// and updateActions checks the button whose tool the editor holds.
constexpr std::pair<int, LayoutTool> kTools[] = {
    {kSelectTool, LayoutTool::Select},       {kLineTool, LayoutTool::Line},
    {kRectangleTool, LayoutTool::Rectangle}, {kRoundRectangleTool, LayoutTool::RoundRectangle},
    {kOvalTool, LayoutTool::Oval},           {kTextTool, LayoutTool::Text}};

// Null when there is no picture view or its parent is not a QSplitter, in which case open does
// nothing.
QSplitter *PreviewSplitter(MainFrame &frame)
{
    return frame.pictureView() ? qobject_cast<QSplitter *>(frame.pictureView()->parentWidget())
                               : nullptr;
}

} // namespace

// Parented to the frame so it is destroyed with it; toolbar, photos and view are created only by
// open.
LayoutDesignerWindow::LayoutDesignerWindow(MainFrame &frame, UserPrompt &prompt)
    : QObject(&frame)
    , m_frame(frame)
    , m_prompt(prompt)
{ }

// While the pane sits in the splitter, its parent deletes it; only a pane that was taken out for
// the view is deleted here.
LayoutDesignerWindow::~LayoutDesignerWindow()
{
    // Closing the program with the designer open: the pane it stands for goes too.
    if (m_preview && !m_preview->parent())
        delete m_preview.data();
}

// Null for an id that has no action, such as before buildToolbar has run; callers check for it.
QAction *LayoutDesignerWindow::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Runs once per designer; each entry that is not a separator becomes an action carrying its id in
// data() and stored in m_actions for action().
void LayoutDesignerWindow::buildToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("Print Layout"), &m_frame);
    m_toolbar->setObjectName(QStringLiteral("PrintLayoutToolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbar->setMovable(false);
    for (const ToolbarEntry &entry : kToolbar) {
        if (entry.id == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString tip = QString::fromUtf8(entry.tip);
        auto *action = m_toolbar->addAction(QString::fromUtf8(entry.label));
        action->setData(entry.id);
        // For "Zoom\nZoom" the status tip is the part before the newline and the tool tip
        // everything after it, so both are "Zoom".
        action->setStatusTip(tip.section(QLatin1Char('\n'), 0, 0));
        action->setToolTip(tip.section(QLatin1Char('\n'), 1));
        const bool tool = std::any_of(std::begin(kTools), std::end(kTools),
                                      [&](const auto &t) { return t.first == entry.id; });
        action->setCheckable(tool);
        // The id is captured by value, so each action runs its own command.
        connect(action, &QAction::triggered, this, [this, id = entry.id] { run(id); });
        m_actions[entry.id] = action;
    }
    // The break puts the layout toolbar on a row of its own beneath the frame's existing toolbars.
    m_frame.addToolBarBreak(Qt::TopToolBarArea);
    m_frame.addToolBar(Qt::TopToolBarArea, m_toolbar);
}

// Measures the printer's page in device pixels at its own resolution; a non-positive resolution or
// an empty paper or printable rectangle falls back to the default page. For a 600 dpi printer,
// paper width, height and the printable rectangle all come from the page layout, and 600 is passed
// for both resolution values.
PrinterPage LayoutDesignerWindow::printerPage() const
{
    QPrinter &printer = m_frame.printer();
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect printable = layout.paintRectPixels(dpi);
    if (dpi <= 0 || paper.isEmpty() || printable.isEmpty())
        return DefaultPrinterPage();
    return {paper.width(),     paper.height(),     printable.x(), printable.y(),
            printable.width(), printable.height(), dpi,           dpi};
}

void LayoutDesignerWindow::open()
{
    QSplitter *splitter = PreviewSplitter(m_frame);
    // Nothing happens when already open, when there is no splitter to host the view, or when no
    // catalogue session is open.
    if (isOpen() || !splitter || !m_frame.session().isOpen())
        return;
    if (!m_toolbar)
        buildToolbar();
    m_toolbar->show();
    // Saved before the swap so the view takes the pane's share of the splitter and closeNow can
    // restore the same sizes.
    m_splitterSizes = splitter->sizes();
    m_photos = std::make_unique<CatalogueLayoutPhotos>(
        RenditionStore{m_frame.session().file(),
                       ReadStoragePolicy(m_frame.session().catalogue().options()), m_prompt});
    m_preview = m_frame.pictureView();
    m_view = new CDrawView(*m_photos, printerPage());
    // A drop is accepted only if the drag data parses as a drag block from the session's own
    // catalogue and the browser has a current photo; it then places the current photo's name, not
    // anything read from the block.
    m_view->setDropSource([this](const QMimeData &data) -> std::optional<std::string> {
        // The current photo, when the drag came from this catalogue.
        const QByteArray bytes = data.data(QString::fromLatin1(kImageCopyFormat));
        const auto block = ParseDragBlock(std::span(
            reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())));
        DirectoryInfo *current =
            m_frame.photoBrowser() ? m_frame.photoBrowser()->currentPhoto() : nullptr;
        if (!block || !current || block->cataloguePath != m_frame.session().path())
            return std::nullopt;
        return current->name;
    });
    connect(m_view, &CDrawView::selectionChanged, this, &LayoutDesignerWindow::updateActions);
    // The splitter gives the pane up (without a parent) until the designer closes.
    splitter->replaceWidget(splitter->indexOf(m_preview), m_view);
    splitter->setSizes(m_splitterSizes);
    m_splitter = splitter;
    m_frame.setLayoutActive(true);
    // The frame consults mayDiscard before leaving the layout, so unsaved changes can be saved or
    // the leave refused.
    m_frame.setLeaveGuard([this] { return mayDiscard(); });
    // UniqueConnection keeps repeated opens from connecting closeNow more than once; a catalogue
    // change closes without asking.
    connect(&m_frame, &MainFrame::catalogueChanged, this, &LayoutDesignerWindow::closeNow,
            Qt::UniqueConnection);
    m_view->setFocus();
    updateActions();
    m_frame.refreshCommandStates();
}

// Returns true when nothing would be lost. Yes saves under the current name, or first asks for a
// name through the layout dialog when the layout has none, and any cancel or non-save choice there
// returns false; No discards; Cancel or any other answer returns false.
bool LayoutDesignerWindow::mayDiscard()
{
    if (!isOpen() || !m_view->document().modified)
        return true;
    switch (m_prompt.ask("Save changes to the print layout?", PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
        if (m_view->layoutName().empty()) {
            LayoutDialog dialog(m_frame.session().file(), m_prompt, {}, &m_frame);
            if (dialog.exec() != QDialog::Accepted || dialog.choice() != LayoutDialog::SaveChosen)
                return false;
            return saveAs(dialog.name());
        }
        return saveAs(m_view->layoutName());
    case PromptAnswer::No:
        return true;
    default:
        return false;
    }
}

// Closes only after mayDiscard agrees; returns whether the designer closed.
bool LayoutDesignerWindow::close()
{
    if (!mayDiscard())
        return false;
    closeNow();
    return true;
}

// Closes without asking. The pane goes back into the splitter before the view is deleted, and the
// photo source is released only after the view that refers to it is gone.
void LayoutDesignerWindow::closeNow()
{
    if (!isOpen())
        return;
    QSplitter *splitter = m_splitter;
    m_toolbar->hide();
    // The guard is removed so the frame no longer calls mayDiscard once the view is deleted.
    m_frame.setLeaveGuard({});
    if (splitter && m_preview) {
        splitter->replaceWidget(splitter->indexOf(m_view), m_preview);
        m_preview->show();
    }
    m_view->editor().clearSelection();
    delete m_view;
    m_photos.reset();
    m_frame.setLayoutActive(false);
    m_frame.refreshCommandStates();
    if (splitter)
        splitter->setSizes(m_splitterSizes);
}

// Enabling follows the editor's selection: colours when it can colour, font for selected text,
// photo frame toggles for one photo, drawing order for one object.
void LayoutDesignerWindow::updateActions()
{
    if (!isOpen())
        return;
    const LayoutEditor &editor = m_view->editor();
    const auto enable = [this](int id, bool on) {
        if (QAction *a = action(id))
            a->setEnabled(on);
    };
    enable(kFillColour, editor.canColour());
    enable(kLineColour, editor.canColour());
    enable(kFont, editor.hasTextSelected());
    for (int id : {kCrop, kOvalPicture, kRoundPicture})
        enable(id, editor.onePhotoSelected());
    enable(kBringForward, editor.oneSelected());
    enable(kBringBack, editor.oneSelected());
    for (const auto &[id, tool] : kTools)
        if (QAction *a = action(id))
            a->setChecked(editor.tool() == tool);
}

// Tool ids set the tool first and then fall through the switch to the refresh. Close returns at
// once because the view may no longer exist; for other commands the view is touched only if the
// designer is still open afterwards.
void LayoutDesignerWindow::run(int id)
{
    if (!isOpen())
        return;
    LayoutEditor &editor = m_view->editor();
    for (const auto &[toolId, tool] : kTools)
        if (toolId == id)
            editor.setTool(tool);
    switch (id) {
    case kLayoutDialog:
        layoutDialog();
        break;
    case kPrint:
        print();
        break;
    case kZoom:
        m_view->nextZoom();
        break;
    case kFillColour:
    case kLineColour:
        chooseColour(id == kFillColour);
        break;
    case kFont:
        chooseFont();
        break;
    case kCrop:
        editor.toggleCrop();
        break;
    case kOvalPicture:
        editor.toggleFrameStyle(2);
        break;
    case kRoundPicture:
        editor.toggleFrameStyle(1);
        break;
    case kBringForward:
        editor.bringForward();
        break;
    case kBringBack:
        editor.bringBack();
        break;
    case kClose:
        close();
        return;
    default:
        break;
    }
    if (isOpen()) {
        m_view->viewport()->update();
        updateActions();
    }
}

// Cancelling the dialog changes nothing; opening another layout first lets mayDiscard save or keep
// the current one.
void LayoutDesignerWindow::layoutDialog()
{
    LayoutDialog dialog(m_frame.session().file(), m_prompt, m_view->layoutName(), &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.choice() == LayoutDialog::SaveChosen)
        saveAs(dialog.name());
    else if (dialog.choice() == LayoutDialog::OpenChosen && mayDiscard())
        openLayout(dialog.name());
}

// On failure the error is shown and the layout's name and modified flag stay as they were; on
// success the name becomes the layout's name and the document counts as unmodified.
bool LayoutDesignerWindow::saveAs(const std::string &name)
{
    m_view->editor().clearSelection();
    std::string error;
    if (!SaveLayout(m_frame.session().file(), name, m_view->document(), error)) {
        m_prompt.tell(error, PromptIcon::Error);
        return false;
    }
    m_view->setLayoutName(name);
    m_view->document().modified = false;
    return true;
}

// The stored bytes are read first; if that fails, the current objects are left untouched and an
// empty error shows no message.
void LayoutDesignerWindow::openLayout(const std::string &name)
{
    LayoutDocument &document = m_view->document();
    m_view->editor().clearSelection();
    std::vector<std::string> messages;
    std::vector<std::uint8_t> stream;
    std::string error;
    if (!ReadLayoutBytes(m_frame.session().file(), name, stream, error)) {
        if (!error.empty())
            m_prompt.tell(error, PromptIcon::Error);
        return;
    }
    // Only after the read succeeds are the current objects removed and the document filled from
    // the stored layout.
    m_view->clearLayout();
    OpenLayout(m_frame.session().file(), name, document, *m_photos, messages);
    m_view->setLayoutName(name);
    // The messages of one open go into one box.
    if (!messages.empty()) {
        // Messages are joined by a blank line, so "A" and "B" become "A\n\nB" in one warning box.
        std::string text;
        for (const std::string &message : messages)
            text += (text.empty() ? "" : "\n\n") + message;
        m_prompt.tell(text, PromptIcon::Warning);
    }
    m_view->invalidateAll();
}

// The print dialog may change the printer's settings; cancelling it prints nothing.
void LayoutDesignerWindow::print()
{
    QPrinter &printer = m_frame.printer();
    QPrintDialog dialog(&printer, &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_view->editor().endTextEditing();
    const int dpi = printer.resolution();
    const QRect area = printer.pageLayout().paintRectPixels(dpi);
    // The page's objects only: no grid, no selection marks; photos loaded afresh.
    const LayoutPaint paint{UnitMapping(std::int64_t{area.width()} * 100 / std::max(dpi, 1),
                                        std::int64_t{area.height()} * 100 / std::max(dpi, 1), dpi,
                                        dpi),
                            true, m_photos.get(), nullptr};
    SilentProgress progress;
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One page is printed; a negative count means the job failed and error holds the reason.
    const int printed =
        RunPrintJob(printer, "Print Layout", 1, progress, error, [&](QPainter &painter, int) {
            return m_view->paintObjects(painter, paint, false);
        });
    QApplication::restoreOverrideCursor();
    if (printed < 0)
        m_prompt.tell(error, PromptIcon::Error);
    // The page again for the printer as it is now, seen whole.
    while (m_view->zoom() != 0)
        m_view->nextZoom();
    m_view->setPrinterPage(printerPage());
}

void LayoutDesignerWindow::chooseColour(bool fill)
{
    // The dialog starts at black; a cancelled dialog gives an invalid colour and nothing changes.
    const QColor colour = QColorDialog::getColor(Qt::black, &m_frame);
    if (!colour.isValid())
        return;
    if (fill)
        m_view->editor().setFillColour(StoredColour(colour));
    else
        m_view->editor().setLineColour(StoredColour(colour));
}

void LayoutDesignerWindow::chooseFont()
{
    // The first selected text box seeds the dialogs; with no text box selected, nothing happens.
    CDrawText *first = nullptr;
    for (CDrawObj *object : m_view->editor().selection())
        if ((first = dynamic_cast<CDrawText *>(object)))
            break;
    if (!first)
        return;
    QFont initial(QString::fromStdString(first->font.face));
    // Heights are kept in tenths of a point: 120 gives 12.0 pt, and anything below 10 is shown as
    // 1 pt.
    initial.setPointSizeF(std::max(first->font.height, 10) / 10.0);
    // The stored weight is clamped to 100..900 before becoming a QFont weight.
    initial.setWeight(static_cast<QFont::Weight>(std::clamp(first->font.weight, 100, 900)));
    initial.setItalic(first->font.italic != 0);
    initial.setUnderline(first->font.underline != 0);
    initial.setStrikeOut(first->font.strikeOut != 0);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, &m_frame);
    if (!ok)
        return;
    // Cancelling the colour dialog still applies the chosen font; only the text colour is left
    // unchanged.
    const QColor colour = QColorDialog::getColor(LayoutColour(first->textColour), &m_frame,
                                                 QStringLiteral("Text color"));
    for (CDrawObj *object : m_view->editor().selection()) {
        auto *text = dynamic_cast<CDrawText *>(object);
        if (!text)
            continue;
        // The face name is cut to at most kLayoutFaceBytes - 1 bytes.
        text->font.face = font.family().toStdString().substr(0, kLayoutFaceBytes - 1);
        // Rounded to tenths: 11.25 pt gives 112.5 + 0.5 = 113.
        text->font.height = static_cast<std::int32_t>(font.pointSizeF() * 10 + 0.5);
        text->font.weight = font.weight();
        text->font.italic = font.italic() ? 1 : 0;
        text->font.underline = font.underline() ? 1 : 0;
        text->font.strikeOut = font.strikeOut() ? 1 : 0;
        if (colour.isValid())
            text->textColour = StoredColour(colour);
        m_view->document().modified = true;
        // The view passes the new font on to a text editor that is open for this box.
        m_view->textFontChanged(*text);
    }
}

} // namespace vmk
