// "Import sound file" and "Delete sound file" in the main window, offscreen: the clip, the
// message, and the state of the commands that need a clip follow.

#include "sound/qt/ClipCommands.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "platform/CommandIds.h"
#include "shell/qt/MainFrame.h"
#include "sound/SoundClip.h"
#include "sound/WaveWriter.h"
#include "views/qt/PhotoBrowser.h"

#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;
using namespace cmd;

class ClipCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::MakeCatalogue(m_path, {"P1", "P2"});
        std::string error;
        ASSERT_TRUE(WritePrivateFile(m_clip, EmptyWave(PlainWaveFormat()), error)) << error;
        InstallClipCommands(m_frame, &m_frame, *m_frame.photoBrowser(), m_prompt,
                            [this](QWidget *) {
                                ++m_chosen;
                                return m_choice;
                            });
        m_frame.show();
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
        ASSERT_NE(m_frame.photoBrowser()->currentPhoto(), nullptr);
    }

    DirectoryInfo &current() { return *m_frame.photoBrowser()->currentPhoto(); }

    std::vector<std::uint8_t> storedClip()
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(ReadClip(m_frame.photoBrowser()->catalogue()->file(), current(), bytes, error))
            << error;
        return bytes;
    }

    test::TempDir m_dir;
    fs::path m_path = m_dir / "c.vmk";
    fs::path m_clip = m_dir / "Beach.WAV";
    std::string m_choice = m_clip.string();
    int m_chosen = 0;
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    MainFrame m_frame{m_settings, m_prompt};
};

TEST_F(ClipCommandsTest, ImportStoresTheFileAndEnablesTheSoundCommands)
{
    EXPECT_FALSE(m_frame.isEnabled(kDeleteSound));
    ASSERT_TRUE(m_frame.isEnabled(kImportSound));

    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    EXPECT_EQ(m_chosen, 1);
    EXPECT_EQ(storedClip(), test::ReadFileBytes(m_clip));
    EXPECT_TRUE(m_frame.isEnabled(kDeleteSound));
    EXPECT_TRUE(m_prompt.shown().empty());

    // A second import says why and asks for no file; the first clip stays.
    std::string error;
    ASSERT_TRUE(WritePrivateFile(m_clip, std::vector<std::uint8_t>(7, 1), error));
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    EXPECT_EQ(m_chosen, 1);
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].text,
              "Sound file already exist, delete existing file before importing new");
    EXPECT_EQ(storedClip(), EmptyWave(PlainWaveFormat()));
}

TEST_F(ClipCommandsTest, DeleteEmptiesTheSlotAndGreysItself)
{
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    ASSERT_TRUE(HasClip(current()));
    ASSERT_TRUE(m_frame.dispatch(kDeleteSound));
    EXPECT_FALSE(HasClip(current()));
    EXPECT_TRUE(storedClip().empty());
    EXPECT_FALSE(m_frame.isEnabled(kDeleteSound));
    EXPECT_TRUE(m_frame.isEnabled(kImportSound));
}

TEST_F(ClipCommandsTest, ACancelledChoiceStoresNothing)
{
    m_choice.clear();
    ASSERT_TRUE(m_frame.dispatch(kImportSound));
    EXPECT_EQ(m_chosen, 1);
    EXPECT_FALSE(HasClip(current()));
    EXPECT_FALSE(m_frame.isEnabled(kDeleteSound));
    EXPECT_TRUE(m_prompt.shown().empty());
}

} // namespace
} // namespace vmk
