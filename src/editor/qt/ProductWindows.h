#pragma once

// The editor's two windows about itself: "About Photo Editing" (the version line with the date of
// the library file that runs) and the product window a standalone run opens at its first tick:
// a tip, closing by itself after 15 seconds, and a box that closes it to show the product's web
// site, when one is set, in the desktop's browser once its host name resolves. Nothing here dials
// a connection.

class QDialog;
class QWidget;

namespace vmk {
class SettingsStore;
class UserPrompt;
} // namespace vmk

namespace vmk::editor {

// Modal; returns when closed.
void ShowAboutWindow(QWidget *parent);
// Shown application-modal without a loop of its own; deletes itself when closed.
QDialog *ShowProductWindow(const SettingsStore &settings, UserPrompt &prompt, QWidget *parent);

} // namespace vmk::editor
