#pragma once

// What the editor window's tests share: the window in standalone mode on the offscreen platform,
// with scripted answers, a scripted file chooser and settings in memory, and mouse drags on its
// view in picture pixels.

#include "TempDir.h"
#include "editor/qt/EditorWindow.h"
#include "editor/qt/FileChooser.h"
#include "editor/qt/ImageView.h"
#include "images/CIDImage.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk::editor::windowtest {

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

inline std::vector<std::uint8_t> Bytes(const CIDImage &image)
{
    return {image.Pixels(), image.Pixels() + image.PixelBytes()};
}

class EditorWindowTest : public ::testing::Test
{
protected:
    // A PNG of colours, 40 x 30 unless asked.
    std::string Picture(const char *name, int width = 40, int height = 30)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(width, height), codec::kOk);
        for (std::size_t i = 0; i < image.PixelBytes(); ++i)
            image.Pixels()[i] = static_cast<std::uint8_t>(i * 7 % 251);
        const auto path = dir / name;
        EXPECT_EQ(image.SaveFile(path, ImageFormat::Png, 75), codec::kOk);
        return path.string();
    }

    // A picture of one grey level.
    std::string FlatPicture(const char *name, int width, int height, std::uint8_t level)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(width, height), codec::kOk);
        std::memset(image.Pixels(), level, image.PixelBytes());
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

// A point of the picture in the view's viewport; the view may round a point down by one pixel at
// zooms that are not whole.
inline QPoint ViewPoint(const ImageView &view, QPoint p)
{
    return view.pictureRect().topLeft()
        + QPoint(static_cast<int>(std::ceil(p.x() * view.zoom() / 100)),
                 static_cast<int>(std::ceil(p.y() * view.zoom() / 100)));
}

// Draws a shape on the view from one point of the picture to another.
inline void Drag(ImageView &view, QPoint from, QPoint to)
{
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, from));
    QTest::mouseMove(view.viewport(), ViewPoint(view, (from + to) / 2));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, ViewPoint(view, to));
}

} // namespace vmk::editor::windowtest
