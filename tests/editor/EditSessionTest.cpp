/*
 * Exercises EditSession's undo and redo lists through LoggingSession. Its reload callback logs
 * "reload" and its apply callback logs each operation's name, so the log shows exactly what a
 * rebuild replayed. An operation with step 0 starts a group and later steps join it. The menus
 * list groups newest first, each with the index that UndoTo or RedoTo takes. Undo reloads the
 * start picture and reapplies what stays done, redo applies only the redone operations, and a
 * PanelVisit takes back its own steps without rebuilding.
 */
#include "editor/EditSession.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vmk::editor {
namespace {

// A session whose operations only log their names, and whose start picture is 1 x 1.
struct LoggingSession
{
    CIDImage image;
    std::vector<std::string> log;
    bool reloadFails = false;
    // This member is declared after image, log and reloadFails so that those exist when the
    // session is built; the lambdas capture this and read them on each call.
    EditSession session{image,
                        [this](CIDImage &start, std::string &message) {
                            if (reloadFails) {
                                message = "gone";
                                return false;
                            }
                            log.push_back("reload");
                            // A failed allocation also reports false, just as a failed reload
                            // does.
                            return start.Allocate(1, 1) == codec::kOk;
                        },
                        [this](const EditOperation &op, CIDImage &) {
                            log.push_back(op.name);
                            return codec::kOk;
                        }};

    LoggingSession() { EXPECT_EQ(image.Allocate(1, 1), codec::kOk); }

    void add(const std::string &name, int step = 0)
    {
        session.AddOperation({FunctionId::Grey, step, name, NoParams{}});
    }
    std::string done() const { return Names(session.done()); }
    std::string undone() const { return Names(session.undone()); }
    // Returns the log joined by spaces and then clears it, so each check sees only the calls made
    // since the previous one.
    std::string replayed()
    {
        std::string text;
        for (const std::string &entry : log)
            text += (text.empty() ? "" : " ") + entry;
        log.clear();
        return text;
    }
    static std::string Names(const std::vector<EditOperation> &list)
    {
        std::string text;
        for (const EditOperation &op : list)
            text += (text.empty() ? "" : " ") + op.name;
        return text;
    }
};

TEST(EditSession, UndoOfTheOnlyGroupReloadsAndRedoReappliesIt)
{
    LoggingSession s;
    s.add("a");
    ASSERT_TRUE(s.session.UndoTo(s.session.UndoMenu().at(0).index));
    EXPECT_EQ(s.done(), "");
    EXPECT_FALSE(s.session.isModified());
    EXPECT_EQ(s.replayed(), "reload");
    ASSERT_EQ(s.session.RedoMenu(), (std::vector<HistoryItem>{{0, "a"}}));
    ASSERT_TRUE(s.session.RedoTo(0));
    EXPECT_EQ(s.done(), "a");
    EXPECT_EQ(s.replayed(), "reload a"); // replay from index 0 starts from the start picture
    EXPECT_TRUE(s.session.RedoMenu().empty());
}

TEST(EditSession, MenusListGroupsNewestFirst)
{
    LoggingSession s;
    s.add("a");
    s.add("b");
    s.add("b2", 1);
    s.add("c");
    // b2 has step 1 and joins b's group, so the menu has three items; each index is where its
    // group starts in the done list.
    EXPECT_EQ(s.session.UndoMenu(), (std::vector<HistoryItem>{{3, "c"}, {1, "b"}, {0, "a"}}));
}

TEST(EditSession, TheThirdUndoItemTakesBackThreeGroupsInOneReplay)
{
    LoggingSession s;
    for (const char *name : {"a", "b", "c", "d"})
        s.add(name);
    ASSERT_TRUE(s.session.UndoTo(s.session.UndoMenu().at(2).index));
    EXPECT_EQ(s.done(), "a");
    EXPECT_EQ(s.undone(), "d c b"); // the next to redo at the end
    EXPECT_EQ(s.replayed(), "reload a");
    // Redo indices count positions in the undone list, which is stored with the next operation to
    // redo last, so b is at index 2.
    EXPECT_EQ(s.session.RedoMenu(), (std::vector<HistoryItem>{{2, "b"}, {1, "c"}, {0, "d"}}));
}

TEST(EditSession, RedoOfAGroupReappliesAllItsSteps)
{
    LoggingSession s;
    s.add("a");
    s.add("p");
    s.add("p2", 1);
    s.add("p3", 2);
    ASSERT_TRUE(s.session.UndoTo(1));
    s.replayed();
    ASSERT_EQ(s.session.RedoMenu().size(), 1u);
    ASSERT_TRUE(s.session.RedoTo(s.session.RedoMenu()[0].index));
    EXPECT_EQ(s.done(), "a p p2 p3");
    EXPECT_EQ(s.replayed(), "p p2 p3"); // only the redone operations
}

TEST(EditSession, ANewOperationAfterUndoDropsTheUndoneList)
{
    LoggingSession s;
    s.add("a");
    s.add("b");
    ASSERT_TRUE(s.session.UndoTo(1));
    s.add("c");
    EXPECT_EQ(s.done(), "a c");
    EXPECT_TRUE(s.session.RedoMenu().empty());
}

TEST(EditSession, AFailedReloadKeepsThePictureAndTheLists)
{
    LoggingSession s;
    s.add("a");
    s.add("b");
    s.reloadFails = true;
    // UndoTo returns false, and lastError holds the reload callback's message.
    EXPECT_FALSE(s.session.UndoTo(1));
    EXPECT_EQ(s.session.lastError(), "gone");
    EXPECT_EQ(s.done(), "a b");
    EXPECT_EQ(s.undone(), "");
    EXPECT_EQ(s.replayed(), "");
}

TEST(EditSession, ReplayReportsEachStep)
{
    LoggingSession s;
    std::vector<std::string> status;
    s.session.setStatus([&](const std::string &text) { status.push_back(text); });
    s.add("Crop Photo");
    s.add("Red Eye");
    s.add("Red Eye", 1);
    ASSERT_TRUE(s.session.ReplayHistory(0));
    // Each line gives the group's number and title and the operation's number within its group;
    // "Ready" ends the replay.
    EXPECT_EQ(status,
              (std::vector<std::string>{"Replaying 1 - Crop Photo operation # 1",
                                        "Replaying 2 - Red Eye operation # 1",
                                        "Replaying 2 - Red Eye operation # 2", "Ready"}));
}

TEST(EditSession, APanelVisitTakesBackOnlyItsOwnSteps)
{
    struct Case
    {
        const char *name;
        int stepsUndone; // "Undo last operation" this often, then the ending
        bool cancel;
        const char *done;
        bool stepsLeft;
    };
    const Case cases[] = {
        {"cancel", 0, true, "a", false},
        {"one step undone", 1, false, "a r r", true},
        {"all steps undone", 3, false, "a", false},
        {"more undone than added", 5, false, "a", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoggingSession s;
        s.add("a");
        PanelVisit visit(s.session);
        for (int i = 0; i < 3; ++i)
            visit.addStep({FunctionId::Grey, 99, "r", NoParams{}});
        // addStep numbers the visit's steps itself and ignores the 99 passed in, so the third step
        // is step 2.
        ASSERT_EQ(s.session.done().back().step, 2);
        ASSERT_EQ(s.session.UndoMenu().size(), 2u); // the visit's steps are one group
        for (int i = 0; i < c.stepsUndone; ++i)
            visit.undoLastStep();
        if (c.cancel)
            visit.dropAll();
        EXPECT_EQ(s.done(), c.done);
        // Undoing more steps than the visit added stops at the visit's own steps and leaves a in
        // place.
        EXPECT_EQ(visit.hasSteps(), c.stepsLeft);
        EXPECT_EQ(s.replayed(), ""); // the picture is not rebuilt
    }
}

TEST(EditSession, ClearEmptiesBothLists)
{
    LoggingSession s;
    s.add("a");
    s.add("b");
    ASSERT_TRUE(s.session.UndoTo(1));
    s.session.ClearHistory();
    EXPECT_TRUE(s.session.UndoMenu().empty());
    EXPECT_TRUE(s.session.RedoMenu().empty());
    EXPECT_FALSE(s.session.isModified());
}

} // namespace
} // namespace vmk::editor
