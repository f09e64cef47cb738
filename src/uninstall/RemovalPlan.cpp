/*
 * Holds the uninstall plans as constant tables: the template file names shared by both systems,
 * then the four file lists of each system with their folders, then its settings keys. Each plan is
 * a pair of spans over these arrays, built on first use and returned by reference. The arrays live
 * at namespace scope, so the spans stay valid for the whole program. RemoveInstallation walks the
 * lists in array order and removes the keys only after the files.
 */
#include "uninstall/RemovalPlan.h"

#include <array>

namespace vmk::uninstall {
namespace {

using namespace std::string_view_literals;

// Shared by both plans. In each, list -1 deletes these names from a template folder; only the
// folder differs.
constexpr std::array kTemplateFiles = {
    "Modern 4 Column.jpg"sv,
    "Modern 6 Column.jpg"sv,
    "Contact Sheet Layout.jpg"sv,
    "Tree View #1 (Java Script reqd.).jpg"sv,
    "Tree View #2 (Java Script reqd.).jpg"sv,
    "Column Selector.jpg"sv,
    "Modern 4 Column.xml"sv,
    "Modern 6 Column.xml"sv,
    "Contact Sheet Layout.xml"sv,
    "Tree View #1 (Java Script reqd.).xml"sv,
    "Tree View #2 (Java Script reqd.).xml"sv,
    "Column Selector.xml"sv,
    "next.gif"sv,
    "previous.gif"sv,
    "index.gif"sv,
    "VMK_JavaMenu2.js"sv,
    "VMKJavaMenu.js"sv,
    "VMKblank.gif"sv,
    "VMKdoc.gif"sv,
    "VMKfolderclosed.gif"sv,
    "VMKfolderopen.gif"sv,
    "VMKjoin.gif"sv,
    "VMKjoinbottom.gif"sv,
    "VMKjointop.gif"sv,
    "VMKline.gif"sv,
    "VMKminus.gif"sv,
    "VMKminusonly.gif"sv,
    "VMKminustop.gif"sv,
    "VMKminusbottom.gif"sv,
    "VMKplus.gif"sv,
    "VMKplusonly.gif"sv,
    "VMKplustop.gif"sv,
    "VMKplusbottom.gif"sv,
    "Column Selector Full Screen Pages1.xsl"sv,
    "Column Selector Full Screen Pages2.xsl"sv,
    "Column Selector Heading Pages.xsl"sv,
    "Column Selector Footing Pages.xsl"sv,
    "Column Selector Index Page.xsl"sv,
    "Column Selector Thumbnail Pages.xsl"sv,
    "Contact Sheet Detail Pages.xsl"sv,
    "Contact Sheet Index.xsl"sv,
    "Contact Sheet Photos.xsl"sv,
    "Modern Multicolumn Detail Pages.xsl"sv,
    "Modern Multicolumn Index.xsl"sv,
    "Modern Multicolumn Photos.xsl"sv,
    "Tree View #1 (Java Script reqd.).xsl"sv,
    "Tree View #2 (Java Script reqd.).xsl"sv,
    "Tree View Index and Info Arrays.xsl"sv,
    "Basic VMK Variables.xsl"sv,
    "CommonJScriptFunctions.xsl"sv,
    "Contact Sheet Header-Footer.xsl"sv,
    "Modern Multicolumn Header-Footer.xsl"sv,
    "PhotoIndexDetail.xsl"sv,
    "PhotoInfoDetail.xsl"sv,
    "VMKmenu.htm"sv,
    "VMKhome.htm"sv,
    "VMKmenucntrl.htm"sv,
    "VMKPhotoList.html"sv,
    "VMKTitle.html"sv,
    "VMK_Home2.htm"sv,
    "VMK_Menu2.htm"sv,
    "VMK_PhotoList2.html"sv,
};

// Windows ---------------------------------------------------------------------------------------

constexpr std::array kWindowsProgramFiles = {
    "Albumeer.exe"sv,       "VMK V4.6.GID"sv,  "VMK V4.6.HLP"sv, "VMK Viewer.exe"sv,
    "VMK HTML Codes.dat"sv, "EULA.txt"sv,      "Retouch.hlp"sv,  "Retouch.dll"sv,
    "Retouch.cnt"sv,        "Retouch.GID"sv,   "ReadMe.txt"sv,   "l3codecx.exe"sv,
    "Sample.vmk"sv,         "UnInstall.exe"sv,
};
// Deleted from a folder under the Start-menu programs location, which is removed after them.
constexpr std::array kWindowsShortcuts = {
    "VMK V4.6.LNK"sv,
    "VMK Help V4.6.LNK"sv,
    "VMK Viewer V4.6.LNK"sv,
    "VMK Sample Database.LNK"sv,
};
// List -4 has no folders after it, so the system folder itself is never removed.
constexpr std::array kWindowsSystemFiles = {"VMK Screen Saver.scr"sv};

// Relative to the installation folder; removed once list -1 has emptied it.
constexpr std::array kWindowsTemplateFolder = {"HTML Templates"sv};
// An empty name stands for the installation folder itself, removed after list -2 if nothing is
// left in it.
constexpr std::array kWindowsInstallFolder = {""sv};
constexpr std::array kWindowsShortcutFolder = {"VMK by Orrinwade"sv};

// Order matters: list -1 removes the template folder before list -2 tries to remove the
// installation folder that holds it. The suffix shows which list a failure came from, e.g. error 5
// in the program list reads "5-2".
constexpr std::array kWindowsLists = {
    FileList{"-1", Location::Install, "HTML Templates", kTemplateFiles, kWindowsTemplateFolder},
    FileList{"-2", Location::Install, "", kWindowsProgramFiles, kWindowsInstallFolder},
    FileList{"-3", Location::StartMenuPrograms, "VMK by Orrinwade", kWindowsShortcuts,
             kWindowsShortcutFolder},
    FileList{"-4", Location::System, "", kWindowsSystemFiles, {}},
};

// Subkeys of each key come before the key itself, and the program's sections before their parents.
constexpr std::array kWindowsKeys = {
    SettingsKey{SettingsRoot::ClassesRoot, ".vmk"},
    SettingsKey{SettingsRoot::ClassesRoot, "VMK\\shell\\open\\command"},
    SettingsKey{SettingsRoot::ClassesRoot, "VMK\\shell\\open"},
    SettingsKey{SettingsRoot::ClassesRoot, "VMK\\shell"},
    SettingsKey{SettingsRoot::ClassesRoot, "VMK\\DefaultIcon"},
    SettingsKey{SettingsRoot::ClassesRoot, "VMK"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\VMK\\Vellumark\\Vellumark"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\VMK\\Vellumark\\Settings"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\VMK\\Vellumark\\Recent File List"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\VMK\\Vellumark"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\VMK"},
    SettingsKey{SettingsRoot::LocalMachine, "Software\\VMK"},
    SettingsKey{SettingsRoot::LocalMachine,
                "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VMK"},
};

// Linux -----------------------------------------------------------------------------------------

constexpr std::array kLinuxTemplateFolder = {"share/vellumark/HTML Templates"sv};
// Paths relative to the prefix. The POSIX system deletes only those its manifest lists and treats
// any other path as already gone.
constexpr std::array kLinuxProgramFiles = {
    "bin/Albumeer"sv,
    "bin/vmktool"sv,
    "bin/vmk-jet-rows"sv,
    "lib/libRetouch.so"sv,
    "lib/libvmk_images.so"sv,
    "lib/libvmktool_mail.so"sv,
    "lib/libvmktool_print.so"sv,
    "lib/libvmktool_publish.so"sv,
    "lib/libvmktool_sound.so"sv,
    "share/vellumark/Sample.vmk"sv,
    "share/vellumark/ReadMe.txt"sv,
    "bin/uninstall"sv,
};
// Removing share/vellumark after list -2 fails quietly while the manifest is still inside it.
// installationRemoved later deletes the manifest and then retries this folder.
constexpr std::array kLinuxDataFolder = {"share/vellumark"sv};
// No folder is removed after this list, so share/applications stays.
constexpr std::array kLinuxMenuEntries = {"vellumark-albumeer.desktop"sv};
// No folders are removed after these either; the MIME and icon folders stay.
constexpr std::array kLinuxSystemFiles = {
    "mime/packages/vellumark-catalogue.xml"sv,
    "icons/hicolor/scalable/apps/vellumark.svg"sv,
    "icons/hicolor/scalable/mimetypes/application-x-vellumark-catalogue.svg"sv,
};

// All four lists use the Install location, so RemoveInstallation asks the system for one folder
// only.
constexpr std::array kLinuxLists = {
    FileList{"-1", Location::Install, "share/vellumark/HTML Templates", kTemplateFiles,
             kLinuxTemplateFolder},
    FileList{"-2", Location::Install, "", kLinuxProgramFiles, kLinuxDataFolder},
    FileList{"-3", Location::Install, "share/applications", kLinuxMenuEntries, {}},
    FileList{"-4", Location::Install, "share", kLinuxSystemFiles, {}},
};

// The program's settings (organisation "Vellumark", application "VMK") section by section, then
// its whole key, then the editor's ("Vellumark Retouch", application "Retouch").
constexpr std::array kLinuxKeys = {
    SettingsKey{SettingsRoot::CurrentUser, "Software\\Vellumark\\VMK\\Vellumark"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\Vellumark\\VMK\\Settings"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\Vellumark\\VMK\\Recent File List"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\Vellumark\\VMK"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\Vellumark"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\Vellumark Retouch\\Retouch"},
    SettingsKey{SettingsRoot::CurrentUser, "Software\\Vellumark Retouch"},
};

} // namespace

// A span over the array of static storage, valid for as long as the caller keeps it.
std::span<const std::string_view> TemplateFileNames()
{
    return kTemplateFiles;
}

const RemovalPlan &WindowsPlan()
{
    // A function-local static, built once on the first call; the language makes that
    // initialisation thread-safe.
    static const RemovalPlan plan{kWindowsLists, kWindowsKeys};
    return plan;
}

const RemovalPlan &LinuxPlan()
{
    // Built once on the first call, like the Windows plan.
    static const RemovalPlan plan{kLinuxLists, kLinuxKeys};
    return plan;
}

} // namespace vmk::uninstall
