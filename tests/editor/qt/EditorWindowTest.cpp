// The editor window in standalone mode on the offscreen platform, with scripted answers, a
// scripted file chooser and settings in memory.

#include "editor/qt/EditorWindow.h"

#include "TempDir.h"
#include "editor/ApplyOperation.h"
#include "editor/EditorFiles.h"
#include "editor/qt/AdjustmentPanel.h"
#include "editor/qt/FileChooser.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// A program without exports: standalone windows never reach it.
class NoHost final : public HostModule
{
public:
    bool open() override { return false; }
    HostImageFunction find(const char *) override { return nullptr; }
    void close() override { }
};

class ScriptedFiles final : public FileChooser
{
public:
    std::string openPath(QWidget *) override { return next(opens); }
    std::string savePath(QWidget *, const std::string &) override { return next(saves); }

    std::deque<std::string> opens;
    std::deque<std::string> saves;

private:
    static std::string next(std::deque<std::string> &paths)
    {
        if (paths.empty())
            return {};
        std::string path = paths.front();
        paths.pop_front();
        return path;
    }
};

std::vector<std::uint8_t> Bytes(const CIDImage &image)
{
    return {image.Pixels(), image.Pixels() + image.PixelBytes()};
}

class EditorWindowTest : public ::testing::Test
{
protected:
    // A 40 x 30 PNG of colours.
    std::string Picture(const char *name)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(40, 30), codec::kOk);
        for (std::size_t i = 0; i < image.PixelBytes(); ++i)
            image.Pixels()[i] = static_cast<std::uint8_t>(i * 7 % 251);
        const auto path = dir / name;
        EXPECT_EQ(image.SaveFile(path, ImageFormat::Png, 75), codec::kOk);
        return path.string();
    }

    std::unique_ptr<EditorWindow> Open(const std::string &path)
    {
        return std::make_unique<EditorWindow>(EditorStart{path},
                                              EditorServices{host, settings, prompt, files});
    }

    static void Trigger(EditorWindow &window, const char *name)
    {
        auto *action = window.findChild<QAction *>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const PromptMessage &message : prompt.shown())
            texts.push_back(message.text);
        return texts;
    }

    test::TempDir dir;
    NoHost host;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    ScriptedFiles files;
};

TEST_F(EditorWindowTest, OpensItsPictureOrSaysWhyNot)
{
    const std::string path = Picture("a.png");
    auto window = Open(path);
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->picture().Width(), 40);
    EXPECT_EQ(window->windowTitle().toStdString(), "VMK Retouch - " + path);
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File1"), path);
    EXPECT_TRUE(prompt.shown().empty());

    const std::string missing = (dir / "missing.png").string();
    auto empty = Open(missing);
    EXPECT_FALSE(empty->isLoaded());
    EXPECT_EQ(empty->windowTitle(), "VMK Retouch");
    Trigger(*empty, "function25");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{OpenFailedText(missing), std::string(kMustOpenFirst)}));
    EXPECT_TRUE(empty->session().done().empty());
    // Nothing to save yet, and no tool for crop here: greyed.
    EXPECT_FALSE(empty->findChild<QAction *>("save")->isEnabled());
    EXPECT_FALSE(empty->findChild<QAction *>("function12")->isEnabled());
}

TEST_F(EditorWindowTest, ImmediateFunctionsAreRecordedAndUndoneByTheButtons)
{
    auto window = Open(Picture("a.png"));
    const auto start = Bytes(window->picture());
    Trigger(*window, "function81"); // rotate right
    const auto turned = Bytes(window->picture());
    Trigger(*window, "function25"); // grey
    ASSERT_EQ(window->session().done().size(), 2u);
    EXPECT_EQ(window->picture().Width(), 30);
    const auto grey = Bytes(window->picture());

    auto *undo = window->findChild<QToolButton *>("undo");
    auto *redo = window->findChild<QToolButton *>("redo");
    EXPECT_FALSE(redo->isEnabled());
    // The undo menu lists the newest first; its second item takes back both.
    ASSERT_EQ(undo->menu()->actions().size(), 2);
    EXPECT_EQ(undo->menu()->actions()[0]->text(), "Convert to gray scale");
    undo->click();
    EXPECT_EQ(Bytes(window->picture()), turned);
    undo->click();
    EXPECT_EQ(Bytes(window->picture()), start);
    EXPECT_FALSE(undo->isEnabled());
    redo->menu()->actions()[1]->trigger(); // the older: redoes both
    EXPECT_EQ(Bytes(window->picture()), grey);
    EXPECT_EQ(window->session().done().size(), 2u);
}

TEST_F(EditorWindowTest, APanelRecordsItsValuesOnOkOnlyWhenTheyChangeSomething)
{
    auto window = Open(Picture("a.png"));
    CIDImage expected;
    ASSERT_EQ(expected.CopyFrom(window->picture()), codec::kOk);
    const EditOperation hsl{FunctionId::HueSaturationLightness, 0, "Hue, Saturation, Lightness",
                            HslParams{30, 0, -20}};
    ASSERT_EQ(ApplyOperation(hsl, expected, kOnePerCore), codec::kOk);

    struct Visit
    {
        const char *name;
        int hue, lightness;
        const char *button;
        std::size_t recorded; // operations afterwards
    };
    const Visit visits[] = {{"cancelled", 30, -20, "cancel", 0},
                            {"unchanged", 0, 0, "ok", 0},
                            {"reset", 30, -20, "reset", 0},
                            {"changed", 30, -20, "ok", 1}};
    for (const Visit &visit : visits) {
        SCOPED_TRACE(visit.name);
        Trigger(*window, "function31");
        AdjustmentPanel *panel = window->panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(window->windowTitle(), "VMK Retouch - Hue, Saturation, Lightness");
        panel->findChild<QSpinBox *>("value0")->setValue(visit.hue);
        panel->findChild<QSpinBox *>("value2")->setValue(visit.lightness);
        panel->findChild<QPushButton *>(visit.button)->click();
        if (window->panel())
            window->panel()->findChild<QPushButton *>("ok")->click(); // after the reset
        EXPECT_EQ(window->panel(), nullptr);
        EXPECT_EQ(window->session().done().size(), visit.recorded);
    }
    const auto &params = std::get<HslParams>(window->session().done().back().params);
    EXPECT_EQ(params.hue, 30);
    EXPECT_EQ(params.lightness, -20);
    EXPECT_EQ(Bytes(window->picture()), Bytes(expected));
}

TEST_F(EditorWindowTest, AnUndoWhoseStartPictureIsGoneSaysSoAndKeepsThePicture)
{
    const std::string path = Picture("a.png");
    auto window = Open(path);
    Trigger(*window, "function25");
    const auto grey = Bytes(window->picture());
    std::filesystem::remove(path);
    window->findChild<QToolButton *>("undo")->click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{OpenFailedText(path)}));
    EXPECT_EQ(Bytes(window->picture()), grey);
    EXPECT_EQ(window->session().done().size(), 1u);
    EXPECT_TRUE(window->session().undone().empty());
}

TEST_F(EditorWindowTest, EnterAndEscapeDoNotEndTheRunTheCloseBoxAsksFirst)
{
    auto window = Open(Picture("a.png"));
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());

    Trigger(*window, "function83");
    prompt.queue(PromptAnswer::Cancel);
    window->close();
    EXPECT_TRUE(window->isVisible());
    prompt.queue(PromptAnswer::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>(2, std::string(kModifiedBeforeExit))));
}

TEST_F(EditorWindowTest, SaveAsWritesJpegForAnUnknownEndingAndAFailedSaveKeepsTheHistory)
{
    auto window = Open(Picture("a.png"));
    Trigger(*window, "function25");
    files.saves = {(dir / "missing" / "b.jpg").string()};
    Trigger(*window, "saveAs");
    EXPECT_EQ(window->session().done().size(), 1u);
    EXPECT_EQ(prompt.shown().size(), 1u);

    const std::string saved = (dir / "b.unknown").string();
    files.saves = {saved};
    settings.setInt(kEditorSection, kJpegQualityKey, 90);
    Trigger(*window, "saveAs");
    EXPECT_TRUE(window->session().done().empty());
    EXPECT_EQ(window->path(), saved);
    EXPECT_EQ(window->windowTitle().toStdString(), "VMK Retouch - " + saved);
    std::ifstream in(saved, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    // Undo now starts from the saved file.
    Trigger(*window, "function80");
    window->findChild<QToolButton *>("undo")->click();
    EXPECT_EQ(window->picture().Width(), 40);
}

TEST_F(EditorWindowTest, OpenAfterEditsStopsWhenTheSaveIsCancelled)
{
    auto window = Open(Picture("a.png"));
    const std::string other = Picture("other.png");
    Trigger(*window, "function25");
    files.opens = {other};
    prompt.queue(PromptAnswer::Yes); // save first: its dialog is cancelled
    Trigger(*window, "open");
    EXPECT_EQ(files.opens.size(), 1u);
    EXPECT_EQ(window->session().done().size(), 1u);

    prompt.queue(PromptAnswer::No);
    Trigger(*window, "open");
    EXPECT_EQ(window->path(), other);
    EXPECT_TRUE(window->session().done().empty());
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File1"), other);
}

TEST_F(EditorWindowTest, ARecentFileThatNoLongerOpensLeavesTheList)
{
    const std::string kept = Picture("kept.png");
    const std::string gone = (dir / "gone.png").string();
    settings.setText(settings::kRecentFiles, "File1", gone);
    settings.setText(settings::kRecentFiles, "File2", kept);
    auto window = Open("");
    EXPECT_NE(window->findChild<QAction *>("recent2"), nullptr);
    Trigger(*window, "recent1");
    EXPECT_EQ(Messages(), (std::vector<std::string>{OpenFailedText(gone)}));
    EXPECT_EQ(settings.getText(settings::kRecentFiles, "File1"), kept);
    Trigger(*window, "recent1");
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->path(), kept);
}

TEST_F(EditorWindowTest, JpegQualityIsChosenFrom50To100)
{
    auto window = Open("");
    int shown = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->intValue();
        EXPECT_EQ(dialog->intMinimum(), 50);
        EXPECT_EQ(dialog->intMaximum(), 100);
        dialog->setIntValue(90);
        dialog->accept();
    });
    Trigger(*window, "jpegQuality");
    EXPECT_EQ(shown, 75);
    EXPECT_EQ(JpegQuality(settings), 90);
}

} // namespace
} // namespace vmk::editor
