/*
 * Builds a main window on a new catalogue in a temporary directory, plus a ClipboardCommands
 * object wired to that window, its session, its photo browser and a scripted prompt. The hooks
 * stand in for the dialogs and the progress window, so no step waits for a user. SetUp sets the
 * progress and defaults hooks before it builds the commands. AnswerCapturedPictures sets the
 * captured-picture hook and then builds the commands again in the same way. The helpers make JPEG
 * files, import and select one, list the catalogue's names and put file URLs on the clipboard
 * before pasting.
 */
#pragma once

// A main window on a new catalogue with Copy and Paste installed, the add dialogs scripted.

#include "TempDir.h"
#include "acquire/qt/ClipboardCommands.h"
#include "images/CIDImage.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/qt/MainFrame.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace vmk::test {

class ClipboardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.createDatabase((dir / "photos.vmk").string()));
        // The work runs at once with a SilentProgress and its result is returned, so a multi-file
        // import has finished when the call comes back.
        hooks.runWithProgress = [](const std::string &,
                                   const std::function<bool(Progress &)> &work) {
            SilentProgress progress;
            return work(progress);
        };
        // Each defaults step is accepted as proposed, and its title is kept in titles for the
        // tests to compare.
        hooks.askDefaults = [this](ImportDefaults &defaults) {
            titles.push_back(defaults.title);
            return true;
        };
        commands = std::make_unique<ClipboardCommands>(
            frame, &frame, frame.session(), *frame.photoBrowser(), prompt,
            WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks), series);
    }

    // Writes a width by height JPEG at quality 90 with every byte set to 120. A failing step is
    // reported by EXPECT, not ASSERT, so the test goes on and the path is still returned.
    std::filesystem::path Picture(const std::string &name, int width, int height)
    {
        CIDImage image;
        EXPECT_EQ(image.Allocate(width, height), codec::kOk);
        std::fill(image.Pixels(), image.Pixels() + image.PixelBytes(), std::uint8_t{120});
        EXPECT_EQ(image.SaveFile(dir / name, ImageFormat::Jpeg, 90), codec::kOk);
        return dir / name;
    }

    // Imports the file and makes it the current photo; null when that failed.
    DirectoryInfo *AddAndSelect(const std::filesystem::path &file)
    {
        ImportCommand(&frame, frame.session(), prompt,
                      WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks))
            .importFiles({file});
        // The last catalogue record is taken as the imported photo, and the last row of the
        // browser is made current. The return checks that the browser's current photo really is
        // that record.
        DirectoryInfo *photo = frame.session().file().photos().back().get();
        frame.photoBrowser()->selection().setCurrentIndex(
            frame.photoBrowser()->model().index(frame.photoBrowser()->photoCount() - 1, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return frame.photoBrowser()->currentPhoto() == photo ? photo : nullptr;
    }

    // The add dialog of pasted pictures, as a user answers it: the proposed names are kept, the
    // first picture (proposed without a name) is named "Scan001", every answer is Save and Next.
    void AnswerCapturedPictures(std::vector<std::string> &proposed)
    {
        // proposed is held by reference, so the caller's vector must outlive the commands. Only an
        // empty proposal is filled in, so the tests see what the command proposed next, for
        // example "Scan002" after "Scan001".
        hooks.askCaptured = [&proposed](ImportDefaults &defaults) {
            proposed.push_back(defaults.name);
            EXPECT_NE(defaults.picture, nullptr);
            if (defaults.name.empty())
                defaults.name = "Scan001";
            return kAddSaveAndNext;
        };
        commands = std::make_unique<ClipboardCommands>(
            frame, &frame, frame.session(), *frame.photoBrowser(), prompt,
            WindowImportHooks(frame, &frame, *frame.photoBrowser(), hooks), series);
    }

    std::vector<std::string> PhotoNames()
    {
        std::vector<std::string> names;
        for (const auto &photo : frame.session().file().photos())
            names.push_back(photo->name);
        return names;
    }

    void PasteUrls(const std::vector<std::filesystem::path> &files)
    {
        // QClipboard::setMimeData takes ownership of this object, so it is not deleted here.
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const auto &file : files)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(file.string())));
        mime->setUrls(urls);
        QApplication::clipboard()->setMimeData(mime);
        commands->paste();
    }

    // Members are destroyed in reverse order, so the temporary directory goes last, after the
    // frame and the catalogue that live in it.
    test::TempDir dir;
    MemorySettingsStore settings;
    ScriptedUserPrompt prompt;
    // Declared after settings and prompt because it is constructed from them, and members are
    // initialised in declaration order.
    MainFrame frame{settings, prompt};
    ImportCommandHooks hooks;
    std::vector<std::string> titles;
    // The same series object is passed to every ClipboardCommands built by this fixture.
    std::shared_ptr<CapturedSeries> series = std::make_shared<CapturedSeries>();
    std::unique_ptr<ClipboardCommands> commands;
};

} // namespace vmk::test
