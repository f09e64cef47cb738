// The layout window offscreen at 96 dpi on a Letter page: mouse and key scenarios on CDrawView,
// the designer in a main window (toolbar, enabling, the preview pane given back, the question
// about unsaved changes) and the layout dialog.

#include "PortraitPhotos.h"
#include "RenditionTestSupport.h"
#include "print/LayoutStore.h"
#include "print/qt/CDrawView.h"
#include "print/qt/LayoutDesignerWindow.h"
#include "print/qt/LayoutDialog.h"
#include "shell/qt/MainFrame.h"
#include "views/DragBlock.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>

namespace vmk {
namespace {

// The printer page every DrawViewTest view is built with; the layout coordinates, zoom states and
// pixel checks below are worked out against these exact values.
PrinterPage Letter()
{
    return {2550, 3300, 75, 75, 2400, 3150, 300, 300};
}

// Drives a real, shown CDrawView with synthetic Qt events, so every scenario passes through the
// view's own mapping from window pixels to layout units before it reaches the editor.
class DrawViewTest : public testing::Test
{
protected:
    // The window has to be exposed before any event is sent, so the viewport has its final size
    // and toWindow and toLayout agree with what is painted.
    void SetUp() override
    {
        view.resize(500, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Every expected pixel position in these scenarios assumes 96 logical dpi, so the fixture
        // stops here on any other screen instead of letting later checks fail in confusing ways.
        ASSERT_EQ(view.logicalDpiX(), 96);
        // Full size: a pixel is 100/96 units, so every multiple of 25 units has its pixel.
        view.nextZoom();
        // Two steps of the zoom cycle from the initial state; ZoomStatesCycle then sees zoom 0, 1
        // and 2 in turn with 2 back at the scale read here, 1/1.
        view.nextZoom();
    }

    // A window point that maps exactly to the layout point.
    QPoint at(LayoutPoint p)
    {
        // toWindow rounds to a whole pixel, and at 100/96 units per pixel that pixel need not map
        // back to p; searching the 7 x 7 pixels around it finds one that does, so the editor
        // receives exact layout points.
        const QPoint near = view.toWindow(p);
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (view.toLayout(near + QPoint(dx, dy)) == p)
                    return near + QPoint(dx, dy);
        // A non-fatal failure: the scenario goes on with the rounded pixel, so its later
        // expectations still report what happened.
        ADD_FAILURE() << "no pixel maps to " << p.x << "," << p.y;
        return near;
    }

    void send(QEvent::Type type, QPoint where, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = {})
    {
        // The button that changed is LeftButton for press, release and double click and none for a
        // move, while buttons carries the state after the event, which is why a release passes
        // NoButton.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The local position is in viewport coordinates and the global one is mapped from the same
        // viewport, so the two agree.
        QMouseEvent event(type, QPointF(where), view.viewport()->mapToGlobal(QPointF(where)),
                          button, buttons, modifiers);
        // Delivered synchronously to the viewport, which receives the view's mouse input, so the
        // document and selection are already updated when sendEvent returns.
        QApplication::sendEvent(view.viewport(), &event);
    }

    // A drag with a single move; with from equal to to it is a plain click. The modifiers go with
    // all three events.
    void drag(LayoutPoint from, LayoutPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, at(from), Qt::LeftButton, modifiers);
        send(QEvent::MouseMove, at(to), Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, at(to), Qt::NoButton, modifiers);
    }

    // Added straight to the document, bypassing the editor, so the new rectangle starts
    // unselected.
    CDrawObj &addRect(const LayoutRect &r)
    {
        return view.document().add(std::make_unique<CDrawRect>(r));
    }

    // Declared before view because members are built in declaration order and the view is
    // constructed from photos.
    test::PortraitPhotos photos;
    CDrawView view{photos, Letter()};
};

TEST_F(DrawViewTest, AClickWithTheRectangleToolCreatesNothing)
{
    // A press and release at one point with a shape tool makes no object, yet the tool still falls
    // back to Select.
    view.editor().setTool(LayoutTool::Rectangle);
    drag({10, 10}, {10, 10});
    EXPECT_TRUE(view.document().objects().empty());
    EXPECT_EQ(view.editor().tool(), LayoutTool::Select);

    view.editor().setTool(LayoutTool::Rectangle);
    // A real drag stores the pressed and released points as the rectangle; negative layout
    // coordinates work like positive ones.
    drag({-100, -100}, {100, 50});
    ASSERT_EQ(view.document().objects().size(), 1u);
    EXPECT_EQ(view.document().objects()[0]->position, (LayoutRect{-100, -100, 100, 50}));
}

TEST_F(DrawViewTest, ControlMoveDuplicates)
{
    CDrawObj &original = addRect({-100, -100, 100, 100});
    // Control while dragging from inside the rectangle by (+200, -100) moves the original to {100,
    // -200, 300, 0} and leaves a copy at the old place, appended after it as objects()[1].
    drag({0, 0}, {200, -100}, Qt::ControlModifier);
    ASSERT_EQ(view.document().objects().size(), 2u);
    EXPECT_EQ(original.position, (LayoutRect{100, -200, 300, 0}));
    EXPECT_EQ(view.document().objects()[1]->position, (LayoutRect{-100, -100, 100, 100}));
}

TEST_F(DrawViewTest, NetSelectionAndShift)
{
    // All within the window at full size, so a click does not move them out of sight.
    CDrawObj &a = addRect({-300, 300, -200, 400});
    CDrawObj &b = addRect({-150, 100, -50, 200});
    CDrawObj &c = addRect({0, 0, 50, 50});
    // The net from (-350, 250) to (-150, 450) encloses only a's {-300, 300, -200, 400}; b and c
    // lie outside it.
    drag({-350, 250}, {-150, 450});
    EXPECT_EQ(view.editor().selection(), (std::vector<CDrawObj *>{&a}));
    // With Shift a second net adds b instead of replacing a.
    drag({-175, 75}, {-25, 225}, Qt::ShiftModifier);
    EXPECT_EQ(view.editor().selection(), (std::vector<CDrawObj *>{&a, &b}));
    // A Shift click on c, a drag of zero length, adds it as well; the selection keeps the order in
    // which objects were selected.
    drag({25, 25}, {25, 25}, Qt::ShiftModifier);
    EXPECT_EQ(view.editor().selection(), (std::vector<CDrawObj *>{&a, &b, &c}));
    // A plain click on empty layout clears the whole selection.
    drag({-400, -100}, {-400, -100});
    EXPECT_TRUE(view.editor().selection().empty());
}

TEST_F(DrawViewTest, TabAndDelete)
{
    CDrawObj &a = addRect({-300, -300, -200, -200});
    CDrawObj &b = addRect({200, 200, 300, 300});
    // Tab then cycles the selection through the objects in document order and wraps from the last
    // back to the first, instead of moving focus.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.editor().selection(), (std::vector<CDrawObj *>{&a}));
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.editor().selection(), (std::vector<CDrawObj *>{&b}));
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.editor().selection(), (std::vector<CDrawObj *>{&a}));
    // Delete removes only the selected object; b, not selected at that point, stays.
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_EQ(view.document().objects().size(), 1u);
    EXPECT_EQ(view.document().objects()[0].get(), &b);
}

TEST_F(DrawViewTest, APortraitDroppedAtTheOriginFollowsItsProportions)
{
    int asked = 0;
    // Returns the same photo name for any data and counts its calls; the view asks once on drag
    // enter to decide acceptance and again on the drop.
    view.setDropSource([&](const QMimeData &) -> std::optional<std::string> {
        ++asked;
        return std::string("portrait");
    });
    QMimeData data;
    // These bytes are never parsed, since the drop source above ignores the data it is given.
    data.setData(QString::fromLatin1(kImageCopyFormat), QByteArray("block"));
    QDragEnterEvent enter(at({0, 0}), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at({0, 0})), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    ASSERT_EQ(view.document().objects().size(), 1u);
    // Placed with its left edge at the drop point, 150 units wide and 225 high, a 2:3
    // width-to-height ratio taken from the photo.
    EXPECT_EQ(view.document().objects()[0]->position, (LayoutRect{0, -100, 150, 125}));
    EXPECT_EQ(asked, 2); // on entering and on the drop
    // The placed photo becomes the selection.
    EXPECT_EQ(view.editor().selection().size(), 1u);

    // Without a photo to place, nothing happens.
    view.setDropSource([](const QMimeData &) { return std::optional<std::string>(); });
    QDropEvent ignored(QPointF(at({0, 0})), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &ignored);
    EXPECT_EQ(view.document().objects().size(), 1u);
}

TEST_F(DrawViewTest, TextIsEditedInPlaceWithCarriageReturnsKept)
{
    // Added straight to the document and then selected, so the double click below lands on an
    // already selected text box.
    auto &text = static_cast<CDrawText &>(
        view.document().add(std::make_unique<CDrawText>(LayoutRect{-200, 100, 200, 300})));
    view.editor().select(text, false);
    // Double clicking inside the box opens an inline editor as a child of the viewport, found by
    // its object name.
    send(QEvent::MouseButtonDblClick, at({0, 200}), Qt::LeftButton);
    auto *editor = view.viewport()->findChild<QPlainTextEdit *>(QStringLiteral("LayoutTextEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->toPlainText().isEmpty()); // the default text is not offered for editing
    const int pixels = editor->font().pixelSize();
    // The editor's font follows the box's font height: setting 280 and calling textFontChanged
    // about doubles the pixel size, so the box started at half that height; one pixel of rounding
    // is allowed.
    text.font.height = 280;
    view.textFontChanged(text);
    EXPECT_NEAR(editor->font().pixelSize(), 2 * pixels, 1);
    editor->setPlainText(QStringLiteral("Line one\nLine two"));
    // Clearing the selection closes the editor and writes its text back, with QPlainTextEdit's \n
    // line ends stored as \r\n.
    view.editor().clearSelection();
    EXPECT_EQ(text.text, "Line one\r\nLine two");
    // The editor is removed by a deferred delete, so posted deletions are processed before
    // checking that it has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.viewport()->findChild<QPlainTextEdit *>(QStringLiteral("LayoutTextEditor")),
              nullptr);
}

TEST_F(DrawViewTest, ZoomStatesCycle)
{
    // Read after SetUp's two zoom steps.
    const ScaleFraction whole = view.page().scale();
    EXPECT_EQ(whole, (ScaleFraction{1, 1})); // at 96 dpi the page is larger than the window
    view.nextZoom();
    EXPECT_EQ(view.zoom(), 0);
    // Zoom 0 shows the page smaller than full size.
    EXPECT_LT(view.page().scale().num, view.page().scale().den);
    view.nextZoom();
    EXPECT_EQ(view.zoom(), 1);
    view.nextZoom();
    EXPECT_EQ(view.zoom(), 2);
    // Three steps return to the full-size scale, so the cycle has three states.
    EXPECT_EQ(view.page().scale(), whole);
}

// --- The designer in a main window ---

class LayoutDesignerTest : public test::RenditionFixture
{
protected:
    void SetUp() override
    {
        // The photo is 200 x 300 so a placed photo's height can be checked against its
        // proportions. The fixture's own catalogue is closed after the import and the frame then
        // opens the same file by name, so the frame works on a catalogue that already holds the
        // photo.
        RenditionFixture::SetUp();
        test::WritePicture(dir / "portrait.jpg", 200, 300, ImageFormat::Jpeg);
        ASSERT_NE(Import(dir / "portrait.jpg"), nullptr);
        catalogue.close();
        ASSERT_TRUE(frame.openByName(path));
        frame.resize(1000, 700);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    void TearDown() override
    {
        // The modified flag is cleared first so closing does not ask about unsaved changes, since
        // no answer is queued on the scripted prompt at that point.
        if (designer.isOpen()) {
            designer.view()->document().modified = false;
            designer.close();
        }
    }

    // Declared in construction order: the frame is built from the settings and prompt, the
    // designer from the frame and prompt, and destruction runs the other way.
    ScriptedUserPrompt framePrompt;
    MemorySettingsStore frameSettings;
    MainFrame frame{frameSettings, framePrompt};
    LayoutDesignerWindow designer{frame, framePrompt};
};

TEST_F(LayoutDesignerTest, ToolbarInItsOrderWithItsTips)
{
    designer.open();
    ASSERT_TRUE(designer.isOpen());
    // Each entry is a command id and its tooltip; an id of 0 with no text marks a separator. The
    // ids are compared as they stand.
    const std::vector<std::pair<int, const char *>> expected = {
        {32863, "Open or Save Layout"},
        {32851, "Print current layout"},
        {0, nullptr},
        {1135, "Select tool"},
        {1145, "Zoom"},
        {0, nullptr},
        {1136, "Line"},
        {1137, "Rectangle"},
        {1138, "Rounded rectangle"},
        {1139, "Oval"},
        {1141, "Fill color"},
        {1140, "Line color"},
        {0, nullptr},
        {1144, "Text box"},
        {57696, "Font"},
        {0, nullptr},
        {1146, "Crop"},
        {1147, "Oval picture"},
        {32852, "Photo round rectangle"},
        {0, nullptr},
        {1143, "Bring forward"},
        {11142, "Bring back"},
        {0, nullptr},
        {1148, "Close layout window"},
    };
    const QList<QAction *> actions = designer.toolbar()->actions();
    // The count is checked first so the indexed loop cannot run past the actions.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const QAction *action = actions[static_cast<qsizetype>(i)];
        if (expected[i].first == 0) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        // Each action carries its command id in data(); the same ids are passed to action() and
        // run() below.
        EXPECT_EQ(action->data().toInt(), expected[i].first);
        EXPECT_EQ(action->toolTip().toStdString(), expected[i].second);
    }
    EXPECT_EQ(designer.action(32863)->statusTip().toStdString(),
              "Open, Save or Delete Print Layout Page");
    // While the designer is open the frame's print-layout command is disabled; the closing test
    // checks that it is restored.
    EXPECT_FALSE(frame.isEnabled(cmd::kPrintLayout));
}

TEST_F(LayoutDesignerTest, PhotoTogglesOnlyForOnePhotoAndColoursForShapes)
{
    designer.open();
    LayoutEditor &editor = designer.view()->editor();
    ASSERT_TRUE(editor.placePhoto("portrait.jpg", {0, 0}));
    // The editor is used directly, so selectionChanged is emitted by hand before the actions'
    // enabling is read.
    Q_EMIT designer.view()->selectionChanged();
    // With exactly one photo selected, the frame, crop and ordering actions are on, while the
    // colour and font actions are off.
    for (int id : {1146, 1147, 32852, 1143, 11142})
        EXPECT_TRUE(designer.action(id)->isEnabled()) << id;
    for (int id : {1141, 1140, 57696})
        EXPECT_FALSE(designer.action(id)->isEnabled()) << id;
    // Running 1147 sets the photo's frame style to 2.
    designer.run(1147);
    const CDrawObj &photo = *designer.view()->document().objects()[0];
    EXPECT_EQ(photo.frameStyle, 2);

    // A rectangle as well: no toggles, but colours.
    CDrawObj &rect =
        designer.view()->document().add(std::make_unique<CDrawRect>(LayoutRect{-300, 0, -200, 90}));
    // Adding to the selection, so two objects are selected.
    editor.select(rect, true);
    Q_EMIT designer.view()->selectionChanged();
    for (int id : {1146, 1147, 32852, 1143, 11142})
        EXPECT_FALSE(designer.action(id)->isEnabled()) << id;
    // With a photo and a rectangle selected, fill colour becomes available.
    EXPECT_TRUE(designer.action(1141)->isEnabled());
    // Running 1147 now has no effect and the style stays 2.
    designer.run(1147);
    EXPECT_EQ(photo.frameStyle, 2);
}

TEST_F(LayoutDesignerTest, ClosingGivesThePreviewPaneBackAndAsksAboutChanges)
{
    QWidget *preview = frame.pictureView();
    // The preview pane's slot in its splitter is remembered so the test can check that the
    // designer takes exactly that slot and hands it back.
    auto *splitter = qobject_cast<QSplitter *>(preview->parentWidget());
    ASSERT_NE(splitter, nullptr);
    const int index = splitter->indexOf(preview);
    // Recorded before opening, since opening disables the command.
    const bool designable = frame.isEnabled(cmd::kPrintLayout);
    designer.open();
    EXPECT_EQ(splitter->widget(index), designer.view());
    // Adding an object makes the document modified, which is what makes closing ask.
    designer.view()->document().add(std::make_unique<CDrawRect>(LayoutRect{0, 0, 100, 100}));

    // Cancel refuses the close and the designer stays open.
    framePrompt.queue(PromptAnswer::Cancel);
    EXPECT_FALSE(designer.close());
    EXPECT_TRUE(designer.isOpen());
    // The program's close is refused the same way.
    framePrompt.queue(PromptAnswer::Cancel);
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(designer.isOpen());

    // No closes without saving: the pane returns to its slot, the command's enabling is restored
    // and no layout is written to the catalogue.
    framePrompt.queue(PromptAnswer::No);
    EXPECT_TRUE(designer.close());
    EXPECT_FALSE(designer.isOpen());
    EXPECT_EQ(splitter->widget(index), preview);
    EXPECT_EQ(frame.isEnabled(cmd::kPrintLayout), designable);
    EXPECT_TRUE(LayoutNames(frame.session().file()).empty());
}

TEST_F(LayoutDesignerTest, YesSavesUnderTheLayoutsName)
{
    designer.open();
    designer.view()->document().add(std::make_unique<CDrawRect>(LayoutRect{0, 0, 100, 100}));
    designer.view()->setLayoutName("Page");
    // Yes saves the document under the name set on the view before the designer closes.
    framePrompt.queue(PromptAnswer::Yes);
    EXPECT_TRUE(designer.close());
    EXPECT_EQ(LayoutNames(frame.session().file()), (std::vector<std::string>{"Page"}));
}

TEST_F(LayoutDesignerTest, ADropPlacesTheCurrentPhotoOnlyFromThisCatalogue)
{
    designer.open();
    CDrawView &view = *designer.view();
    // Builds a drag block naming a catalogue path and one photo, sends enter and then drop at the
    // viewport's centre, and reports whether enter was accepted.
    const auto dropFrom = [&](const std::string &source) {
        const auto block = BuildDragBlock(source, std::vector<std::string>{"portrait.jpg"});
        QMimeData data;
        data.setData(QString::fromLatin1(kImageCopyFormat),
                     QByteArray(reinterpret_cast<const char *>(block->data()),
                                static_cast<qsizetype>(block->size())));
        const QPoint at = view.viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        return enter.isAccepted();
    };
    // Without a current photo nothing is placed.
    frame.photoBrowser()->clearCurrentPhoto();
    // Even a drag from this catalogue is refused while the browser has no current photo.
    EXPECT_FALSE(dropFrom(frame.session().path()));
    frame.photoBrowser()->selectFirstRow();
    ASSERT_NE(frame.photoBrowser()->currentPhoto(), nullptr);
    // A drag from another catalogue is refused.
    EXPECT_FALSE(dropFrom((dir / "other.vmk").string()));
    // The refused drag from other.vmk placed nothing.
    EXPECT_TRUE(view.document().objects().empty());
    EXPECT_TRUE(dropFrom(frame.session().path()));
    ASSERT_EQ(view.document().objects().size(), 1u);
    const auto &photo = static_cast<const CDrawImage &>(*view.document().objects()[0]);
    EXPECT_EQ(photo.photoName, "portrait.jpg");
    // Placed 1.5 inches wide, its height from the photo's proportions (200 x 300).
    EXPECT_EQ(photo.position.width(), 150);
    // 225 = 150 x 300 / 200.
    EXPECT_EQ(photo.position.height(), 225);
}

TEST_F(LayoutDesignerTest, TheLayoutDialogsRules)
{
    LayoutDocument document;
    std::string error;
    // Beta is saved before Alpha, yet the combo lists Alpha first.
    ASSERT_TRUE(SaveLayout(frame.session().file(), "Beta", document, error)) << error;
    ASSERT_TRUE(SaveLayout(frame.session().file(), "Alpha", document, error)) << error;
    // Each case types a name and presses one button on a fresh dialog opened on Beta; message is
    // the prompt expected, choice what the dialog reports.
    struct Case
    {
        const char *name;
        const char *typed;
        const char *button;
        const char *message; // nullptr: the dialog ends
        LayoutDialog::Choice choice;
    };
    for (const Case &c : {
             Case{"open an entry", "Beta", "Open", nullptr, LayoutDialog::OpenChosen},
             Case{"open a new name", "Gamma", "Open", "Layout must be selected",
                  LayoutDialog::Cancelled},
             Case{"save a new name", "Gamma", "Save", nullptr, LayoutDialog::SaveChosen},
             Case{"save over an entry", "Alpha", "Save", nullptr, LayoutDialog::SaveChosen},
             Case{"save as a photo", "portrait.jpg", "Save",
                  "File name is already in use, please select another", LayoutDialog::Cancelled},
             Case{"save without a name", "", "Save", "Layout name must be provided",
                  LayoutDialog::Cancelled},
             Case{"delete a new name", "Gamma", "Delete", "Layout must be selected",
                  LayoutDialog::Cancelled},
         }) {
        SCOPED_TRACE(c.name);
        // Prompts shown so far, so each case can check whether it added exactly one.
        const std::size_t shown = framePrompt.shown().size();
        LayoutDialog dialog(frame.session().file(), framePrompt, "Beta", &frame);
        auto *names = dialog.findChild<QComboBox *>(QStringLiteral("LayoutNames"));
        ASSERT_NE(names, nullptr);
        // Two names in every case: a dialog ending in SaveChosen only reports the choice and name
        // and writes nothing itself.
        EXPECT_EQ(names->count(), 2);
        EXPECT_EQ(names->itemText(0), QStringLiteral("Alpha"));
        EXPECT_EQ(names->currentText(), QStringLiteral("Beta"));
        names->setEditText(QString::fromUtf8(c.typed));
        // Buttons are found by their object names.
        dialog.findChild<QPushButton *>(QString::fromUtf8(c.button))->click();
        // A refused choice shows exactly one message and leaves result 0, while an accepted one
        // shows none, is Accepted and returns the typed name.
        if (c.message) {
            ASSERT_EQ(framePrompt.shown().size(), shown + 1);
            EXPECT_EQ(framePrompt.shown().back().text, c.message);
            EXPECT_EQ(dialog.result(), 0);
        } else {
            EXPECT_EQ(framePrompt.shown().size(), shown);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.name(), c.typed);
        }
        EXPECT_EQ(dialog.choice(), c.choice);
    }
    // Delete removes the layout at once and the dialog stays.
    LayoutDialog dialog(frame.session().file(), framePrompt, "Beta", &frame);
    // Delete acts on the current name, Beta.
    dialog.findChild<QPushButton *>(QStringLiteral("Delete"))->click();
    EXPECT_EQ(LayoutNames(frame.session().file()), (std::vector<std::string>{"Alpha"}));
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("LayoutNames"))->count(), 1);
    // The deletion is done at once, so the dialog reports no choice for it.
    EXPECT_EQ(dialog.choice(), LayoutDialog::Cancelled);
}

} // namespace
} // namespace vmk
