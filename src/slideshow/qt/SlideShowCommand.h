#pragma once

// "Start Slide Show" (the "+" key, the View menu and the toolbar): the photo list's rows on the
// whole screen. At the end the last photo shown is the only selected and current photo, shown
// in the preview and scrolled into view.

#include "slideshow/qt/SlideShowWindow.h"

#include <functional>

class QWidget;

namespace vmk {

class CommandHost;
class PhotoBrowser;
class PictureView;
class SoundOutput;

struct SlideShowHooks
{
    SoundOutput *sound = nullptr; // where clips play; null: the sound device
    ShowClock clock; // empty: the steady clock
    RandomSource random; // empty: seeded with the time
    // Runs first when a show ended; true when the program is closing and nothing more is done
    // (the show of a "/s" start that closes when done).
    std::function<bool()> ended;
};

void InstallSlideShowCommand(CommandHost &host, QWidget *mainWindow, PhotoBrowser &browser,
                             PictureView &preview, SlideShowHooks hooks = {});

// The running show's window, or nullptr.
SlideShowWindow *RunningSlideShow();

} // namespace vmk
