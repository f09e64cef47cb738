// The editor's help: a page for every panel and dialog of the function table, written from the
// library, and the page of the open panel opened by F1 and by the panel's Help button.

#include "editor/EditorHelp.h"

#include "EditorWindowFixture.h"
#include "editor/FunctionTable.h"
#include "editor/qt/AdjustmentPanel.h"
#include "editor/qt/EditorHelpPages.h"
#include "editor/qt/MaskPanel.h"

#include <QDesktopServices>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

namespace vmk::editor {
namespace {

using namespace windowtest;

QString ReadPage(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(EditorHelp, EveryTemplateOfTheTableHasItsPageAndTheContentsLinkIt)
{
    const std::vector<int> templates = HelpTemplates();
    // Crop and resize, the mask panel, print and the standalone editor's dialogs among them.
    for (int id : {141, 165, 166, 220, 156, 150})
        EXPECT_NE(std::find(templates.begin(), templates.end(), id), templates.end()) << id;
    const QString contents = ReadPage(WriteEditorHelp(0));
    ASSERT_FALSE(contents.isEmpty());
    std::vector<FunctionMenuEntry> rows = BuildFunctionTable(false, {});
    for (const FunctionMenuEntry &row : BuildFunctionTable(true, {}))
        rows.push_back(row);
    for (int id : templates) {
        SCOPED_TRACE(id);
        const QString name = QString::fromStdString(HelpPageName(id));
        EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(name)));
        const QString page = ReadPage(WriteEditorHelp(id));
        ASSERT_FALSE(page.isEmpty());
        // Titled with the menu text of its row, and more than a title.
        const auto row = std::find_if(rows.begin(), rows.end(), [id](const FunctionMenuEntry &r) {
            return r.templateId == id;
        });
        ASSERT_NE(row, rows.end());
        const QString title = QString::fromStdString(row->text).toHtmlEscaped();
        EXPECT_TRUE(page.contains(QStringLiteral("<title>%1</title>").arg(title)));
        EXPECT_TRUE(page.contains(QStringLiteral("<h1>%1</h1>").arg(title)));
        EXPECT_GE(page.count(QStringLiteral("<p>")), 2);
    }
    // The style sheet travels with them.
    const QString folder = WriteEditorHelp(0).section(u'/', 0, -2);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/help.css")));
}

// The desktop's browser stands in for a text browser that shows each page opened.
class EditorHelpWindow : public EditorWindowTest
{
protected:
    EditorHelpWindow()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "setSource");
    }
    ~EditorHelpWindow() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QString shownPage() const { return browser.source().fileName(); }

    QTextBrowser browser;
};

TEST_F(EditorHelpWindow, F1AndTheHelpButtonsOpenThePageOfTheOpenPanelElseTheContents)
{
    auto window = Open(Picture("a.png"));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(shownPage(), "index.html");
    EXPECT_EQ(browser.documentTitle(), "VMK Retouch Help");

    Trigger(*window, "function12");
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(shownPage(), "panel-141.html");
    EXPECT_EQ(browser.documentTitle(), "Crop Photo");
    window->panel()->findChild<QPushButton *>("cancel")->click();

    Trigger(*window, "function13"); // Brighten area needs a mask: none yet
    Trigger(*window, "function30");
    ASSERT_NE(window->maskPanel(), nullptr);
    window->maskPanel()->findChild<QPushButton *>("help")->click();
    EXPECT_EQ(shownPage(), "panel-166.html");
    window->maskPanel()->findChild<QPushButton *>("cancel")->click();

    Trigger(*window, "function22");
    window->panel()->findChild<QPushButton *>("help")->click();
    EXPECT_EQ(shownPage(), "panel-146.html");
    EXPECT_EQ(browser.documentTitle(), "Sharpen/Blur");
    window->panel()->findChild<QPushButton *>("cancel")->click();

    Trigger(*window, "helpContents");
    EXPECT_EQ(shownPage(), "index.html");
    EXPECT_TRUE(prompt.shown().size() == 1u); // only "Edit mask must be created ..."
}

} // namespace
} // namespace vmk::editor
