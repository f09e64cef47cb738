// The built Retouch library, loaded by path and called as the catalogue program calls it. This
// program stands in for the catalogue: it exports the two functions the editor binds back to, and
// each test sets what they do. The editor's window is driven through its named actions.

#include "images/CIDImage.h"
#include "renditions/EditorLink.h"

#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

struct ProgramExports
{
    int loadResult = 1;
    int loads = 0;
    int saves = 0;
    std::vector<std::uint8_t> saved;
};
ProgramExports g_exports;

} // namespace

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

TEST_EXPORT int VMK_FileSystemLoadImageForEdit(void *photo, bool useOriginal, vmk::CIDImage *image);
TEST_EXPORT int VMK_FileSystemSaveImageAfterEdit(void *photo, bool useOriginal,
                                                 vmk::CIDImage *image);

TEST_EXPORT int VMK_FileSystemLoadImageForEdit(void *, bool, vmk::CIDImage *image)
{
    ++g_exports.loads;
    if (!g_exports.loadResult)
        return 0;
    if (image->Allocate(6, 4) != 0)
        return 0;
    for (std::size_t i = 0; i < image->PixelBytes(); ++i)
        image->Pixels()[i] = static_cast<std::uint8_t>(i * 37);
    return 1;
}

TEST_EXPORT int VMK_FileSystemSaveImageAfterEdit(void *, bool, vmk::CIDImage *image)
{
    ++g_exports.saves;
    g_exports.saved.assign(image->Pixels(), image->Pixels() + image->PixelBytes());
    return 1;
}

namespace vmk {
namespace {

class RetouchModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_exports = {};
        m_library = dlopen(VMK_RETOUCH_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_entry = reinterpret_cast<DoImageEditFunction>(dlsym(m_library, "DoImageEdit"));
        ASSERT_NE(m_entry, nullptr);
    }
    void TearDown() override
    {
        if (m_library)
            dlclose(m_library);
    }

    // Runs an edit of a photo of this program: message boxes are answered with OK (their texts
    // kept), and once the window has had its first tick the actions are triggered in order.
    int Edit(std::vector<const char *> actions)
    {
        QTimer script;
        bool ran = false;
        QObject::connect(&script, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            } else if (modal && modal->objectName() == "EditorWindow" && !ran) {
                ran = true;
                // A photo of the catalogue is saved back or not: no file commands, no resize.
                for (const char *fileCommand : {"open", "save", "saveAs", "exit", "function28"})
                    if (modal->findChild<QAction *>(fileCommand))
                        messages.push_back(std::string("offers ") + fileCommand);
                QTimer::singleShot(300, modal, [modal, actions] {
                    for (const char *name : actions)
                        if (auto *action = modal->findChild<QAction *>(name))
                            action->trigger();
                });
            }
        });
        script.start(20);
        int photo = 0;
        const auto widgets = QApplication::allWidgets().size();
        const int result = m_entry(nullptr, &photo, false, nullptr);
        // Nothing of the window is left behind, not even waiting to be deleted.
        EXPECT_EQ(QApplication::allWidgets().size(), widgets);
        return result;
    }

    std::vector<std::string> messages;

private:
    void *m_library = nullptr;
    DoImageEditFunction m_entry = nullptr;
};

TEST_F(RetouchModule, EditsAPhotoAndGivesItBackOnSaveAndExit)
{
    EXPECT_EQ(Edit({"function25", "saveAndExit"}), 1);
    EXPECT_EQ(g_exports.loads, 1);
    ASSERT_EQ(g_exports.saves, 1);
    ASSERT_EQ(g_exports.saved.size(), 6u * 4 * 3);
    for (std::size_t i = 0; i < g_exports.saved.size(); i += 3) {
        EXPECT_EQ(g_exports.saved[i], g_exports.saved[i + 1]);
        EXPECT_EQ(g_exports.saved[i], g_exports.saved[i + 2]);
    }
    EXPECT_TRUE(messages.empty());

    // A second edit in the same process starts afresh; Cancel and Exit gives nothing back.
    EXPECT_EQ(Edit({"function81", "cancelAndExit"}), 2);
    EXPECT_EQ(g_exports.loads, 2);
    EXPECT_EQ(g_exports.saves, 1);
}

TEST_F(RetouchModule, AfterAFailedLoadTheSaveIsNeverCalled)
{
    g_exports.loadResult = 0;
    EXPECT_EQ(Edit({"function25", "saveAndExit"}), 2);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error - Unable to load VMK photo"}));
    EXPECT_EQ(g_exports.saves, 0);
}

TEST_F(RetouchModule, SaveAndExitWithoutEditsCallsNothing)
{
    EXPECT_EQ(Edit({"saveAndExit"}), 1);
    EXPECT_EQ(g_exports.saves, 0);
}

} // namespace
} // namespace vmk
