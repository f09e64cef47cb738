// The slide show's window and command, offscreen with a fake clock: the replay count, what a
// frame holds (background, picture, the caption band's four lines), keys during a transition,
// and the end of the show selecting the photo that was on screen.

#include "slideshow/qt/SlideShowWindow.h"

#include "SlideShowFixtures.h"
#include "catalogue/Catalogue.h"
#include "platform/CommandIds.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "shell/qt/MainFrame.h"
#include "slideshow/qt/SlideShowCommand.h"
#include "sound/ClipPlayer.h"
#include "sound/SoundClip.h"
#include "store/BlockFile.h"
#include "views/qt/PhotoBrowser.h"
#include "views/qt/PictureView.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Each photo keeps the default 160 x 120. The tests rely on m_rows following this order: red,
// green, blue, white.
const std::vector<test::ColouredPhoto> kPhotos = {
    {"red", 255, 0, 0}, {"green", 0, 255, 0}, {"blue", 0, 0, 255}, {"white", 255, 255, 255}};

class SlideShowWindowTest : public testing::Test
{
protected:
    // Builds the catalogue with vmktool, opens it, and collects pointers to the photo records
    // owned by m_file.
    void SetUp() override
    {
        m_path = test::MakeColouredCatalogue(m_dir, kPhotos);
        ASSERT_TRUE(m_catalogue.open(m_path)) << m_catalogue.lastError();
        // These are raw pointers into m_file, so any test that reopens the catalogue clears and
        // refills m_rows.
        for (const auto &photo : m_file.photos())
            m_rows.push_back(photo.get());
        ASSERT_EQ(m_rows.size(), 4u);
    }

    // Builds a 320 x 240 show whose clock reads m_now, so time moves only when a test changes
    // m_now. The random source shares one mt19937 seeded with 1 through a shared_ptr, so copies of
    // the function draw one repeatable sequence.
    SlideShowSetup setup(const SlideShowSettings &settings)
    {
        SlideShowSetup show;
        show.catalogue = &m_catalogue;
        show.rows = m_rows;
        show.settings = settings;
        show.screen = QRect(0, 0, 320, 240);
        // Captures this, so the window must not outlive the fixture.
        show.clock = [this] {
            return m_now;
        };
        show.random = [engine = std::make_shared<std::mt19937>(1)] {
            return static_cast<std::uint32_t>((*engine)());
        };
        return show;
    }

    test::TempDir m_dir;
    std::string m_path;
    ScriptedUserPrompt m_prompt;
    MemorySettingsStore m_settings;
    // m_prompt and m_settings are declared before m_file and m_catalogue, which take references to
    // them. Members are built in declaration order and destroyed in reverse, so those two outlive
    // their users.
    BlockFile m_file{m_prompt};
    Catalogue m_catalogue{m_file, m_settings, SettingsMirror::Off};
    std::vector<DirectoryInfo *> m_rows;
    std::int64_t m_now = 0;
};

TEST_F(SlideShowWindowTest, ReplayTwiceOnFourPhotosEndsAfterEightWithCaptionedFrames)
{
    SlideShowSettings settings;
    // With delay 0 and the default automatic mode, each photo gives way to the next without
    // waiting for the clock.
    settings.delaySeconds = 0;
    settings.replayCount = 2;
    settings.captionPhotoName = true;
    SlideShowWindow window(setup(settings));
    QSignalSpy ended(&window, &SlideShowWindow::ended);
    window.start();
    ASSERT_TRUE(ended.wait(5000));
    // Two replays of four photos show 8 pictures, ending on white, m_rows[3], whose name is the
    // caption.
    EXPECT_EQ(window.picturesShown(), 8);
    EXPECT_EQ(window.shownPhoto(), m_rows[3]);
    EXPECT_EQ(window.captionText(), "white");

    // The last frame: the background, the picture (160 x 120, at most doubled) centred above
    // the band, and the band's four lines.
    const PixelFrame &frame = window.screenFrame();
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);
    // band is the y of the caption band's first row.
    const int band = frame.height - window.captionHeight();
    ASSERT_GT(window.captionHeight(), 4);
    ASSERT_LT(window.captionHeight(), 60);
    EXPECT_EQ(frame.at(0, 0), kShowBackground);
    EXPECT_EQ(frame.at(0, band - 1), kShowBackground);
    EXPECT_TRUE(test::Near(frame.at(160, band / 2), 255, 255, 255));
    // Rows band to band+3 are the four lines, checked at different x: white, two rows of Rgb(128,
    // 128, 128), then Rgb(64, 64, 64).
    EXPECT_EQ(frame.at(0, band), Rgb(255, 255, 255));
    EXPECT_EQ(frame.at(319, band + 1), Rgb(128, 128, 128));
    EXPECT_EQ(frame.at(5, band + 2), Rgb(128, 128, 128));
    EXPECT_EQ(frame.at(5, band + 3), Rgb(64, 64, 64));
}

TEST_F(SlideShowWindowTest, AKeyDuringATransitionCompletesItThenActs)
{
    SlideShowSettings settings;
    settings.effect = 1; // Wipe Right
    settings.automatic = false;
    SlideShowWindow window(setup(settings));
    window.start();
    // QTRY_VERIFY processes events until the first photo is on screen.
    QTRY_VERIFY(window.shownPhoto() != nullptr);
    // The clock stands still: the wipe has drawn its first step only.
    EXPECT_TRUE(window.inTransition());
    // Column 0 is red after the first step, and column 200 still shows the background the screen
    // started with.
    EXPECT_TRUE(test::Near(window.screenFrame().at(0, 120), 255, 0, 0));
    EXPECT_EQ(window.screenFrame().at(200, 120), kShowBackground);

    // The window acts on key releases. Down moves to the next photo, m_rows[1].
    QTest::keyRelease(&window, Qt::Key_Down);
    EXPECT_EQ(window.shownPhoto(), m_rows[1]);
    EXPECT_TRUE(window.inTransition());
    // The red photo was completed before the green one began over it.
    EXPECT_TRUE(test::Near(window.screenFrame().at(200, 120), 255, 0, 0));
    // Moving the fake clock 10 s ahead puts it past the end of the wipe, so the next ticks apply
    // every remaining step.
    m_now += 10'000;
    QTRY_VERIFY(!window.inTransition());
    EXPECT_TRUE(test::Near(window.screenFrame().at(200, 120), 0, 255, 0));

    // Page Up on the first photo gives the last; manual mode leaves the photo on screen.
    QTest::keyRelease(&window, Qt::Key_PageUp);
    QTest::keyRelease(&window, Qt::Key_PageUp);
    EXPECT_EQ(window.shownPhoto(), m_rows[3]);
    EXPECT_TRUE(window.running());
}

TEST_F(SlideShowWindowTest, BadPicturesShowTheBackgroundAndTheShowGoesOn)
{
    // Switches to a two-photo catalogue whose first picture cannot be decoded. m_rows is refilled
    // from the newly opened file.
    m_catalogue.close();
    test::TempDir other;
    const std::string path =
        test::MakeColouredCatalogue(other, {{"bad", 0, 0, 0, 0, 0}, {"red", 255, 0, 0}});
    ASSERT_TRUE(m_catalogue.open(path));
    m_rows.clear();
    for (const auto &photo : m_file.photos())
        m_rows.push_back(photo.get());
    SlideShowSettings settings;
    settings.automatic = false;
    SlideShowWindow window(setup(settings));
    window.start();
    QTRY_VERIFY(window.shownPhoto() == m_rows[0]);
    // The undecodable picture leaves the background at the centre of the screen.
    EXPECT_EQ(window.screenFrame().at(160, 120), kShowBackground);
    // A left click advances to the next photo, just as a key does.
    QTest::mouseClick(&window, Qt::LeftButton);
    EXPECT_EQ(window.shownPhoto(), m_rows[1]);
    EXPECT_TRUE(test::Near(window.screenFrame().at(160, 120), 255, 0, 0));
}

// Plays nowhere, or refuses as a missing sound device does.
class ScriptedOutput final : public SoundOutput
{
public:
    // Counts each start and returns works. The error text is set on every call but matters only
    // when false is returned.
    bool start(const DecodedSound &, std::string &error) override
    {
        ++starts;
        error = "no sound device";
        return works;
    }
    bool stop(std::string &) override { return true; }

    bool works = true;
    int starts = 0;
};

// A WAVE file of 8-bit mono silence at 8000 bytes a second.
std::vector<std::uint8_t> silentWave(int seconds)
{
    // The sound data is one byte a sample at 8000 a second, so 9 seconds give 72000 bytes.
    const auto data = static_cast<std::uint32_t>(8000 * seconds);
    std::vector<std::uint8_t> bytes;
    // Writes value little-endian in count bytes.
    const auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&bytes](const char *text) {
        bytes.insert(bytes.end(), text, text + 4);
    };
    tag("RIFF");
    // The RIFF size covers everything after this field: 4 bytes of "WAVE", 8 of the fmt chunk
    // header, 16 of the fmt body and 8 of the data header, which make 36, plus the data.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(8000, 4);
    put(8000, 4); // bytes a second
    // Block align of 1 byte and 8 bits a sample.
    put(1, 2);
    put(8, 2);
    tag("data");
    put(data, 4);
    // 0x80 is the midpoint of unsigned 8-bit PCM, so these samples are silence.
    bytes.resize(bytes.size() + data, 0x80);
    return bytes;
}

TEST_F(SlideShowWindowTest, ClipsPlayAfterTheTransitionAndKeepThePhotoForTheirLength)
{
    // The catalogue is closed while vmktool stores the clip in green's slot 5, then reopened so
    // the rows show the clip.
    m_catalogue.close();
    const fs::path clip = m_dir / "clip.wav";
    {
        std::ofstream out(clip, std::ios::binary);
        const std::vector<std::uint8_t> wave = silentWave(9);
        out.write(reinterpret_cast<const char *>(wave.data()),
                  static_cast<std::streamsize>(wave.size()));
    }
    ASSERT_EQ(test::RunVmkTool({"put", m_path, "green", "5", clip.string()}).exitCode, 0);
    ASSERT_TRUE(m_catalogue.open(m_path));
    m_rows.clear();
    for (const auto &photo : m_file.photos())
        m_rows.push_back(photo.get());
    ASSERT_TRUE(HasClip(*m_rows[1]));

    struct Case
    {
        bool deviceWorks;
        int delaySeconds;
        int expectedMs; // how long the photo with the clip stays
    };
    // A 9-second clip keeps its photo 9.5 s; a clip that does not play counts 500 ms.
    const Case cases[] = {{true, 6, 9500}, {false, 0, 500}, {false, 6, 6000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "device " << c.deviceWorks << ", delay " << c.delaySeconds);
        ScriptedOutput output;
        output.works = c.deviceWorks;
        SlideShowSettings settings;
        settings.playSound = true;
        settings.delaySeconds = c.delaySeconds;
        settings.effect = 4; // Wipe Down
        SlideShowSetup show = setup(settings);
        // Starts on m_rows[1], the green photo that holds the clip.
        show.firstSelected = 1;
        show.sound = &output;
        show.playbackFile = m_dir / "playback.wav";
        SlideShowWindow window(std::move(show));
        window.start();
        QTRY_VERIFY(window.shownPhoto() == m_rows[1]);
        EXPECT_TRUE(window.inTransition());
        EXPECT_EQ(output.starts, 0); // the clip waits for the end of the transition
        m_now += 10'000;
        QTRY_VERIFY(!window.inTransition());
        // Exactly one start is attempted once the transition ends, whether or not the device
        // works.
        EXPECT_EQ(output.starts, 1);
        EXPECT_EQ(window.pictureTimeMs(), c.expectedMs);
    }
}

class SlideShowCommandTest : public testing::Test
{
protected:
    // Installs the slide show command on the main frame with a fake clock, then shows the frame
    // and opens the catalogue.
    void SetUp() override
    {
        m_path = test::MakeColouredCatalogue(m_dir, kPhotos);
        SlideShowHooks hooks;
        hooks.clock = [this] {
            return m_now;
        };
        InstallSlideShowCommand(m_frame, &m_frame, *m_frame.photoBrowser(), *m_frame.pictureView(),
                                hooks);
        m_frame.show();
        ASSERT_TRUE(m_frame.openByName(m_path));
    }

    test::TempDir m_dir;
    std::string m_path;
    std::int64_t m_now = 0;
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    // Declared last, so the frame is built after, and destroyed before, the settings and prompt it
    // references.
    MainFrame m_frame{m_settings, m_prompt};
};

TEST_F(SlideShowCommandTest, PlusReleaseIsIgnoredAndSpaceEndsSelectingThePhotoShown)
{
    PhotoBrowser &browser = *m_frame.photoBrowser();
    ASSERT_TRUE(m_frame.isEnabled(cmd::kSlideShow));
    ASSERT_TRUE(m_frame.dispatch(cmd::kSlideShow));
    SlideShowWindow *window = RunningSlideShow();
    ASSERT_NE(window, nullptr);
    // A second start while one runs does nothing.
    ASSERT_TRUE(m_frame.dispatch(cmd::kSlideShow));
    EXPECT_EQ(RunningSlideShow(), window);
    QTRY_VERIFY(window->shownPhoto() != nullptr);
    DirectoryInfo *first = window->shownPhoto();

    // The "+" that started the show is released over it.
    QTest::keyRelease(window, Qt::Key_Plus);
    QTest::keyRelease(window, Qt::Key_Shift);
    // Releasing Plus and Shift, left over from the start, must not end the show.
    EXPECT_TRUE(window->running());
    // Two Downs move two photos on, so the photo shown differs from the first.
    QTest::keyRelease(window, Qt::Key_Down);
    QTest::keyRelease(window, Qt::Key_Down);
    DirectoryInfo *shown = window->shownPhoto();
    EXPECT_NE(shown, first);

    // Space ends the show. The photo then on screen becomes the browser's current and only
    // selected photo, and the picture view's photo.
    QTest::keyRelease(window, Qt::Key_Space);
    QTRY_VERIFY(RunningSlideShow() == nullptr);
    EXPECT_EQ(browser.currentPhoto(), shown);
    EXPECT_EQ(browser.selectedPhotos(), std::vector<DirectoryInfo *>{shown});
    EXPECT_EQ(m_frame.pictureView()->currentPhoto(), shown);
}

TEST_F(SlideShowCommandTest, ClosingTheCatalogueEndsTheShow)
{
    ASSERT_TRUE(m_frame.dispatch(cmd::kSlideShow));
    SlideShowWindow *window = RunningSlideShow();
    ASSERT_NE(window, nullptr);
    QTRY_VERIFY(window->shownPhoto() != nullptr);
    // Closing the session ends the show at once, as the check on the next line shows without
    // waiting, and clears the browser's current photo.
    m_frame.session().close();
    EXPECT_EQ(RunningSlideShow(), nullptr);
    EXPECT_EQ(m_frame.photoBrowser()->currentPhoto(), nullptr);
    QTest::qWait(200); // no tick of the show reaches the freed records
}

} // namespace
} // namespace vmk
