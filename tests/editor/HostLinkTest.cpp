/*
 * Checks how HostLink works with a host module: it opens the module, looks up a load and a save
 * export by name, calls them with the photo handle and the image, and closes the module again.
 * Each failure becomes a prompt message, or, for a reload, a returned message. Fake exports record
 * every call in g_calls and return g_loadResult or g_saveResult, so each case sets those globals
 * before building a HostLink and then compares the recorded calls and the shown messages.
 * ProgrammableHost lets a case fail opens or withhold either export, and it counts opens against
 * closes. A last test checks EndOfRun's table of exits, prompt answers and saves.
 */
#include "editor/HostLink.h"

#include "editor/EndOfRun.h"
#include "images/CIDImage.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What this test program's own exports do; the host link finds them in the running program.
int g_loadResult = 1;
// Like g_loadResult, this is returned as is by the fake export; a 0 makes HostLink treat the save
// as failed, and any other value counts as success.
int g_saveResult = 1;
// Holds one entry per export call, in call order, such as "load photo original" or "save photo 2",
// so a test can prove whether an export was reached.
std::vector<std::string> g_calls;

// Records the load and allocates a 2 x 1 image only on success; after a failed load the image
// stays empty, which is why later saves in the table record a width of 0.
int FillTwoByOne(void *photo, bool useOriginal, vmk::CIDImage *image)
{
    // photo is the fixture's char buffer, read back here as a C string.
    g_calls.push_back(std::string("load ") + static_cast<const char *>(photo)
                      + (useOriginal ? " original" : ""));
    if (g_loadResult) {
        EXPECT_EQ(image->Allocate(2, 1), vmk::codec::kOk);
    }
    return g_loadResult;
}

// Records the save with the width it was handed, so a case shows whether the image reaching the
// save came from a successful load (2) or not (0).
int Store(void *photo, bool, vmk::CIDImage *image)
{
    g_calls.push_back(std::string("save ") + static_cast<const char *>(photo) + ' '
                      + std::to_string(image->Width()));
    return g_saveResult;
}

} // namespace

// C linkage keeps these names unmangled and default visibility keeps them exported, so a lookup by
// name in the running program can resolve them.
extern "C" __attribute__((visibility("default"))) int
VMK_FileSystemLoadImageForEdit(void *photo, bool useOriginal, vmk::CIDImage *image);
extern "C" __attribute__((visibility("default"))) int
VMK_FileSystemSaveImageAfterEdit(void *photo, bool useOriginal, vmk::CIDImage *image);

int VMK_FileSystemLoadImageForEdit(void *photo, bool useOriginal, vmk::CIDImage *image)
{
    return FillTwoByOne(photo, useOriginal, image);
}

int VMK_FileSystemSaveImageAfterEdit(void *photo, bool useOriginal, vmk::CIDImage *image)
{
    return Store(photo, useOriginal, image);
}

namespace vmk::editor {
namespace {

// A host whose module and exports can be taken away.
class ProgrammableHost final : public HostModule
{
public:
    int failedOpens = 0; // this many open() calls fail first
    bool hasLoad = true;
    bool hasSave = true;
    int opened = 0; // successful opens, each to be closed once
    // Counted on every close(). Each table case checks that it equals opened, so a link closes
    // once per successful open and never after a failed one.
    int closes = 0;

    bool open() override
    {
        // Counts down, so failedOpens = 1 fails only the first attempt and a retry then succeeds.
        if (failedOpens > 0) {
            --failedOpens;
            return false;
        }
        ++opened;
        return true;
    }
    HostImageFunction find(const char *name) override
    {
        // Any name other than the load export gets the save function, so hasSave alone governs the
        // second lookup.
        if (std::strcmp(name, kLoadExportName) == 0)
            return hasLoad ? FillTwoByOne : nullptr;
        return hasSave ? Store : nullptr;
    }
    void close() override { ++closes; }
};

class HostLinkTest : public ::testing::Test
{
protected:
    // Restores both globals to success and empties the call log; the table test calls it again for
    // each case because the fixture runs it only once per test.
    void SetUp() override
    {
        g_loadResult = 1;
        g_saveResult = 1;
        g_calls.clear();
    }

    // Six bytes hold the five letters plus the terminator that the fake exports rely on when they
    // read the handle as a string.
    char photo[6] = "photo";
    ScriptedUserPrompt prompt;
    CIDImage image;
};

TEST_F(HostLinkTest, TheRunningProgramsOwnExportsAreFound)
{
    RunningProgram program;
    HostLink link(program, photo, true, prompt);
    // The link was built with true, so the recorded load carries " original"; the save then sees
    // the 2-pixel-wide image the load made, and nothing is prompted.
    ASSERT_TRUE(link.loadAtStart(image));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_TRUE(link.save(image));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"load photo original", "save photo 2"}));
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(HostLinkTest, FailuresAreToldAndNothingIsCalledWithoutItsExport)
{
    struct Case
    {
        const char *name;
        int failedOpens;
        bool hasLoad, hasSave;
        int loadResult, saveResult;
        bool loaded, saved;
        std::vector<std::string> messages;
        std::vector<std::string> calls;
    };
    // Each case gives the open failures, which exports exist, what they return, the expected load
    // and save outcomes, the prompt texts and the recorded calls. With 9 failed opens, both the
    // initial load and the save run out of attempts, so both report that they cannot connect and
    // no export is called.
    const Case cases[] = {
        {"all well", 0, true, true, 1, 1, true, true, {}, {"load photo", "save photo 2"}},
        {"one failed open is retried",
         1,
         true,
         true,
         1,
         1,
         true,
         true,
         {},
         {"load photo", "save photo 2"}},
        {"no module",
         9,
         true,
         true,
         1,
         1,
         false,
         false,
         {"Unable to connect to VMK for photo to edit", "Unable to connect to VMK to save photo"},
         {}},
        {"no load export",
         0,
         false,
         true,
         1,
         1,
         false,
         true,
         {"Error - Unable to load VMK Image function"},
         {"save photo 0"}},
        {"load gives 0",
         0,
         true,
         true,
         0,
         1,
         false,
         true,
         {"Error - Unable to load VMK photo"},
         {"load photo", "save photo 0"}},
        {"no save export: skipped without a message",
         0,
         true,
         false,
         1,
         1,
         true,
         false,
         {},
         {"load photo"}},
        {"save gives 0",
         0,
         true,
         true,
         1,
         0,
         true,
         false,
         {"Error - Unable to save VMK photo"},
         {"load photo", "save photo 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ScriptedUserPrompt fresh;
        ProgrammableHost host;
        host.failedOpens = c.failedOpens;
        host.hasLoad = c.hasLoad;
        host.hasSave = c.hasSave;
        g_loadResult = c.loadResult;
        g_saveResult = c.saveResult;
        // useOriginal is false here, so loads record a plain "load photo".
        HostLink link(host, photo, false, fresh);
        CIDImage picture;
        EXPECT_EQ(link.loadAtStart(picture), c.loaded);
        EXPECT_EQ(link.save(picture), c.saved);
        std::vector<std::string> texts;
        for (const PromptMessage &message : fresh.shown())
            texts.push_back(message.text);
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(host.closes, host.opened);
    }
}

TEST_F(HostLinkTest, AReloadReturnsItsMessageInsteadOfShowingIt)
{
    ProgrammableHost host;
    HostLink link(host, photo, false, prompt);
    std::string message;
    ASSERT_TRUE(link.reload(image, message));
    g_loadResult = 0;
    // A load export returning 0 fails the reload, hands back its message instead of prompting, and
    // leaves the image empty.
    EXPECT_FALSE(link.reload(image, message));
    EXPECT_EQ(message, "Error - Unable to load VMK photo");
    EXPECT_TRUE(image.IsEmpty());
    host.failedOpens = 1; // a reload is not retried
    EXPECT_FALSE(link.reload(image, message));
    // The reload message says image where loadAtStart's says photo, and neither one reaches the
    // prompt.
    EXPECT_EQ(message, "Unable to connect to VMK for image to edit");
    EXPECT_TRUE(prompt.shown().empty());
}

TEST(EndOfRun, EveryWayOutOfTheRun)
{
    // Only the second field separates hostLoadFailed from hostEdited; with it set, save and exit
    // and the close box's Yes both end without a save.
    const RunState hostEdited{true, false, true, true, false};
    const RunState hostUntouched{true, false, true, false, false};
    const RunState hostOriginal{true, false, true, false, true};
    const RunState hostLoadFailed{true, true, true, true, false};
    const RunState fileEdited{false, false, true, true, false};
    const RunState fileEmpty{false, false, false, false, false};
    struct Case
    {
        const char *name;
        RunExit exit;
        RunState state;
        PromptAnswer answer;
        bool asks;
        RunEnd end;
    };
    // A case written {} expects the value-initialized RunEnd, which Cancel answers, Enter and
    // Escape all give. Only Exit and the close box ask, and Exit does not ask for fileEmpty.
    const Case cases[] = {
        {"save and exit, edited",
         RunExit::SaveAndExit,
         hostEdited,
         PromptAnswer::No,
         false,
         {true, SaveCall::Host, 1}},
        {"save and exit, nothing done",
         RunExit::SaveAndExit,
         hostUntouched,
         PromptAnswer::No,
         false,
         {true, SaveCall::None, 1}},
        {"save and exit, original",
         RunExit::SaveAndExit,
         hostOriginal,
         PromptAnswer::No,
         false,
         {true, SaveCall::Host, 1}},
        {"save and exit after a failed load",
         RunExit::SaveAndExit,
         hostLoadFailed,
         PromptAnswer::No,
         false,
         {true, SaveCall::None, 2}},
        {"cancel and exit",
         RunExit::CancelAndExit,
         hostEdited,
         PromptAnswer::No,
         false,
         {true, SaveCall::None, 2}},
        {"exit, yes",
         RunExit::Exit,
         fileEdited,
         PromptAnswer::Yes,
         true,
         {true, SaveCall::File, 2}},
        {"exit, no", RunExit::Exit, fileEdited, PromptAnswer::No, true, {true, SaveCall::None, 2}},
        {"exit, cancel", RunExit::Exit, fileEdited, PromptAnswer::Cancel, true, {}},
        {"exit, nothing loaded",
         RunExit::Exit,
         fileEmpty,
         PromptAnswer::No,
         false,
         {true, SaveCall::None, 2}},
        {"close box, host, yes",
         RunExit::CloseBox,
         hostEdited,
         PromptAnswer::Yes,
         true,
         {true, SaveCall::Host, 1}},
        {"close box, file, yes",
         RunExit::CloseBox,
         fileEdited,
         PromptAnswer::Yes,
         true,
         {true, SaveCall::File, 1}},
        {"close box, no",
         RunExit::CloseBox,
         hostEdited,
         PromptAnswer::No,
         true,
         {true, SaveCall::None, 1}},
        {"close box, cancel", RunExit::CloseBox, hostEdited, PromptAnswer::Cancel, true, {}},
        {"close box after a failed load",
         RunExit::CloseBox,
         hostLoadFailed,
         PromptAnswer::Yes,
         true,
         {true, SaveCall::None, 2}},
        {"enter does nothing", RunExit::Enter, hostEdited, PromptAnswer::No, false, {}},
        {"escape does nothing", RunExit::Escape, fileEdited, PromptAnswer::No, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsksBeforeLeaving(c.exit, c.state), c.asks);
        EXPECT_EQ(EndOfRun(c.exit, c.state, c.answer), c.end);
    }
}

} // namespace
} // namespace vmk::editor
