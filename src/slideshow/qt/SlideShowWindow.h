#pragma once

// The slide show's window: frameless over the whole screen, in device pixels. Each photo is
// composed with its caption into a screen-size picture; a change of photo plays its transition
// frame by frame on a back buffer (the steps whose time has come, by a monotonic clock), and the
// next photo is decoded and fitted on a worker meanwhile. Keys act on release.

#include "images/CIDImage.h"
#include "slideshow/PixelFrame.h"
#include "slideshow/Sequencer.h"
#include "slideshow/ShowPicture.h"
#include "slideshow/SlideShowSettings.h"
#include "slideshow/TransitionAnimator.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <QFont>
#include <QTimer>
#include <QWidget>

namespace vmk {

class Catalogue;
class ClipPlayer;
class DirectoryInfo;
class ScriptedUserPrompt;
class SoundOutput;

// Milliseconds of a monotonic clock; tests give a fake one.
using ShowClock = std::function<std::int64_t()>;

struct SlideShowSetup
{
    Catalogue *catalogue = nullptr;
    std::vector<DirectoryInfo *> rows; // the photo list's rows, in order
    int firstSelected = -1;
    SlideShowSettings settings;
    QRect screen; // the screen's geometry, in logical pixels
    qreal devicePixelRatio = 1;
    SoundOutput *sound = nullptr; // where clips play; none: silence
    std::filesystem::path playbackFile; // where clips are extracted to; empty: silence
    ShowClock clock; // empty: the steady clock
    RandomSource random; // empty: seeded with the time
};

class SlideShowWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SlideShowWindow(SlideShowSetup setup, QWidget *parent = nullptr);
    ~SlideShowWindow() override;

    // Shows the window; the first photo follows 100 ms later.
    void start();
    // Ends the show as a key would; the window's records must not be used afterwards.
    void end();
    bool running() const { return m_running; }

    // The photo on screen (or changing to), nullptr before the first.
    DirectoryInfo *shownPhoto() const;
    bool inTransition() const { return m_animator.has_value(); }
    bool manual() const { return m_sequencer.manual(); }
    int picturesShown() const { return m_changes; }
    // The milliseconds the current photo stays in automatic mode.
    int pictureTimeMs() const { return m_pictureTimeMs; }
    // What the window paints: the back buffer, screen size in device pixels.
    const PixelFrame &screenFrame() const { return m_back; }
    int captionHeight() const { return m_captionHeight; }
    const QString &captionText() const { return m_caption; }

Q_SIGNALS:
    // The show ended (a key, the replay count): the window can go.
    void ended();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Prepared
    {
        int row = -1;
        int captionHeight = 0;
        std::future<std::unique_ptr<CIDImage>> picture;
    };

    void act(ShowAction action);
    void change(int row);
    void frameTick();
    void transitionDone();
    void prepareNext();
    QString captionOf(const DirectoryInfo &photo) const;
    ShowFit fitFor(int captionHeight) const;
    std::int64_t now() const;

    SlideShowSetup m_setup;
    int m_width = 0; // device pixels
    int m_height = 0;
    Sequencer m_sequencer;
    EffectChooser m_effects;
    DissolveOrder m_order{};
    QFont m_font;
    int m_copyCostMs = 0;
    bool m_running = false;
    int m_current = -1;
    int m_changes = 0;
    QString m_caption;
    int m_captionHeight = 0;

    // The three screen-size pictures: what the screen showed when the change began, the new
    // photo composed, and the back buffer the transition draws into and the window paints.
    PixelFrame m_old;
    PixelFrame m_new;
    PixelFrame m_back;
    std::optional<TransitionAnimator> m_animator;
    std::int64_t m_transitionStart = 0;
    Prepared m_prepared;

    QTimer m_pictureTimer;
    QTimer m_frameTimer;
    int m_pictureTimeMs = 0;

    std::unique_ptr<ScriptedUserPrompt> m_quietPrompt; // a show shows no messages
    std::unique_ptr<ClipPlayer> m_player;
    bool m_clipPending = false;
    std::uint32_t m_clipMs = 0;
};

} // namespace vmk
