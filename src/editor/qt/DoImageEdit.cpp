// The editor library's one export. Each call builds everything it uses and tears it down before
// returning: the catalogue program frees the library after every edit, so nothing of ours may
// outlive the call.

#include "editor/qt/EditorWindow.h"
#include "editor/qt/FileChooser.h"
#include "platform/qt/MessageBoxPrompt.h"
#include "platform/qt/QtSettingsStore.h"
#include "renditions/EditorLink.h"

#include <type_traits>

#include <QApplication>

#define VMK_EDITOR_EXPORT extern "C" __attribute__((visibility("default")))

VMK_EDITOR_EXPORT int DoImageEdit(const char *path, void *photo, bool useOriginal, void *parent);
static_assert(std::is_same_v<decltype(&DoImageEdit), vmk::DoImageEditFunction>);

VMK_EDITOR_EXPORT int DoImageEdit(const char *path, void *photo, bool useOriginal, void *parent)
{
    using namespace vmk::editor;
    // The library never makes an application of its own: the caller's runs the window.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 2;
    int result = 2;
    try {
        vmk::editor::RunningProgram host;
        vmk::QtSettingsStore settings = vmk::QtSettingsStore::ForEditor();
        auto *owner = static_cast<QWidget *>(parent);
        vmk::MessageBoxPrompt prompt(owner);
        DialogFileChooser files;
        EditorWindow window({path ? path : "", photo, useOriginal}, {host, settings, prompt, files},
                            owner);
        prompt.setParent(&window);
        window.setModal(true);
        result = window.exec() == 1 ? 1 : 2;
    } catch (...) {
        result = 2; // nothing may cross into the caller
    }
    // Objects the window left for deletion would run code of this library after it is freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
