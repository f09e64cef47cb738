/*
 * Plays a full-screen slide show. The Sequencer picks each row. change() composes that photo and
 * its caption into m_new and copies the back buffer into m_old. A TransitionAnimator then draws
 * m_back from one to the other on a 16 ms frame timer, measured by now(). When the transition is
 * done, the photo's clip plays and the picture timer starts in automatic mode. The next row is
 * also decoded and fitted on a std::async worker, and change() reuses that result only if the row
 * and caption height still match. Every key and click goes through act(), which first completes
 * any running transition. end() stops everything once and emits ended.
 */
#include "slideshow/qt/SlideShowWindow.h"

#include "catalogue/Catalogue.h"
#include "catalogue/PhotoValues.h"
#include "platform/UserPrompt.h"
#include "slideshow/ClipTime.h"
#include "sound/ClipPlayer.h"
#include "sound/SoundClip.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"
#include "views/FontRecord.h"
#include "views/qt/CaptionBand.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vmk {
namespace {

constexpr int kFirstPictureMs = 100;
constexpr int kFrameMs = 16; // about one display frame at 60 Hz
// This is the time given to a clip that cannot be extracted or played, so the picture time still
// counts something for it.
constexpr std::uint32_t kUnplayableClipMs = 500;

// Both Plus and Equal give ShowKey::Plus. Every other key becomes Other, which ActionForKey then
// interprets.
ShowKey showKeyOf(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
        return ShowKey::Shift;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return ShowKey::Plus;
    case Qt::Key_PageUp:
        return ShowKey::PageUp;
    case Qt::Key_Up:
        return ShowKey::Up;
    case Qt::Key_PageDown:
        return ShowKey::PageDown;
    case Qt::Key_Down:
        return ShowKey::Down;
    case Qt::Key_End:
        return ShowKey::End;
    default:
        return ShowKey::Other;
    }
}

// Without a random source of its own the show seeds one with the time.
SlideShowSetup withRandomSource(SlideShowSetup setup)
{
    if (!setup.random) {
        const auto seed =
            static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
        // The engine sits behind a shared_ptr, so every copy of this function draws from one
        // sequence. The sequencer, the effect chooser and the dissolve order all copy it.
        setup.random = [engine = std::make_shared<std::mt19937>(seed)] {
            return static_cast<std::uint32_t>((*engine)());
        };
    }
    return setup;
}

// A file that cannot be opened gives an empty vector, because the stream iterator starts at its
// end.
std::vector<std::uint8_t> readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// m_setup is declared first, so it is set before the members that read it. For example, a
// 1920x1080 logical screen at ratio 1.5 gives m_width 2880 and m_height 1620 device pixels.
SlideShowWindow::SlideShowWindow(SlideShowSetup setup, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_setup(withRandomSource(std::move(setup)))
    , m_width(static_cast<int>(std::lround(m_setup.screen.width() * m_setup.devicePixelRatio)))
    , m_height(static_cast<int>(std::lround(m_setup.screen.height() * m_setup.devicePixelRatio)))
    , m_sequencer({static_cast<int>(m_setup.rows.size()), m_setup.firstSelected,
                   m_setup.settings.automatic, m_setup.settings.randomOrder,
                   m_setup.settings.replayCount},
                  m_setup.random)
    , m_effects(m_setup.settings.effect, m_setup.random)
    , m_order(MakeDissolveOrder(m_setup.random))
    , m_old(m_width, m_height, kShowBackground)
    , m_new(m_width, m_height, kShowBackground)
    , m_back(m_width, m_height, kShowBackground)
    , m_quietPrompt(std::make_unique<ScriptedUserPrompt>())
{
    // paintEvent covers the whole widget from m_back, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(m_setup.screen);
    if (!m_setup.settings.showCursor)
        setCursor(Qt::BlankCursor);
    if (m_setup.catalogue != nullptr)
        m_font = CaptionFontOf(FontRecordOption(m_setup.catalogue->options(), "SlideShowFont"));
    // A player exists only when sound is on and both an output and a playback file are present.
    // Otherwise the show is silent.
    if (m_setup.settings.playSound && m_setup.sound != nullptr && !m_setup.playbackFile.empty())
        m_player =
            std::make_unique<ClipPlayer>(*m_setup.sound, *m_quietPrompt, m_setup.playbackFile);
    m_copyCostMs = MeasureCopyCostMs(m_back);
    // m_back is refilled after the measurement, so the first transition starts from the plain
    // background.
    std::fill(m_back.pixels.begin(), m_back.pixels.end(), kShowBackground);

    m_pictureTimer.setSingleShot(true);
    // The timer is single-shot and is restarted for each photo, so each timeout advances exactly
    // once.
    connect(&m_pictureTimer, &QTimer::timeout, this, [this] { act(ShowAction::Advance); });
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setInterval(kFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &SlideShowWindow::frameTick);
}

// The worker holds only its own copies, but waiting here lets it finish before the window's
// members are destroyed.
SlideShowWindow::~SlideShowWindow()
{
    if (m_prepared.picture.valid())
        m_prepared.picture.wait();
}

void SlideShowWindow::start()
{
    // The first photo comes from the picture timer's timeout calling act(Advance).
    m_running = true;
    showFullScreen();
    activateWindow();
    setFocus();
    m_pictureTimer.start(kFirstPictureMs);
}

// m_current is -1 until the first change.
DirectoryInfo *SlideShowWindow::shownPhoto() const
{
    return m_current >= 0 ? m_setup.rows[static_cast<std::size_t>(m_current)] : nullptr;
}

std::int64_t SlideShowWindow::now() const
{
    if (m_setup.clock)
        return m_setup.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString SlideShowWindow::captionOf(const DirectoryInfo &photo) const
{
    // The codes are copied so the file-name code can be appended without touching the settings.
    // With no codes at all, the caption is empty and its band height is presumably zero.
    std::vector<std::int16_t> codes = m_setup.settings.captionCodes;
    if (m_setup.settings.captionPhotoName)
        codes.push_back(kCaptionFileName);
    if (codes.empty() || m_setup.catalogue == nullptr)
        return {};
    return QString::fromStdString(ComposePhotoCaption(photo, m_setup.catalogue->columns(), codes,
                                                      m_setup.settings.captionColumnNames,
                                                      m_setup.settings.separator));
}

// Bundles the screen size in device pixels, the caption band's height and the two scaling settings
// for PrepareShowPicture.
ShowFit SlideShowWindow::fitFor(int captionHeight) const
{
    return {{m_width, m_height},
            captionHeight,
            m_setup.settings.enlargeOnlyTwice,
            m_setup.settings.highQuality};
}

void SlideShowWindow::act(ShowAction action)
{
    // Input that arrives after end() is ignored.
    if (!m_running || action == ShowAction::None)
        return;
    // A key or click during a transition completes it first.
    if (m_animator) {
        // finish draws the final frame. transitionDone then starts the picture timer and the
        // preparation of the next photo, before the action itself runs.
        m_animator->finish(m_back);
        transitionDone();
    }
    switch (action) {
    case ShowAction::Advance:
        change(m_sequencer.advance());
        break;
    case ShowAction::Back:
        change(m_sequencer.back());
        break;
    case ShowAction::ToggleManual:
        // When toggleManual returns true, the show advances at once. Otherwise the picture timer
        // stops, and only input changes photos.
        if (m_sequencer.toggleManual())
            change(m_sequencer.advance());
        else
            m_pictureTimer.stop();
        break;
    case ShowAction::End:
        end();
        break;
    case ShowAction::None:
        break;
    }
}

void SlideShowWindow::change(int row)
{
    // A negative row ends the sequence, so it ends the show.
    if (row < 0 || m_setup.catalogue == nullptr) {
        end();
        return;
    }
    m_pictureTimer.stop();
    m_current = row;
    ++m_changes;
    DirectoryInfo &photo = *m_setup.rows[static_cast<std::size_t>(row)];
    BlockFile &file = m_setup.catalogue->file();

    m_caption = captionOf(photo);
    m_captionHeight = CaptionBandHeight(m_font, m_caption, m_width);
    std::unique_ptr<CIDImage> picture;
    // The prepared picture is reused only for the same row and caption height, because the caption
    // band changes the fit. Otherwise the worker is waited for and its result dropped, and the
    // picture is prepared here on the UI thread.
    if (m_prepared.picture.valid() && m_prepared.row == row
        && m_prepared.captionHeight == m_captionHeight)
        picture = m_prepared.picture.get();
    if (m_prepared.picture.valid())
        m_prepared.picture.wait();
    // The Prepared slot is reset so a stale row can never match later.
    m_prepared = {};
    if (!picture) {
        picture = std::make_unique<CIDImage>();
        PrepareShowPicture(ReadShowPicture(file, photo), fitFor(m_captionHeight), *picture);
    }

    // Sound: the clip waits for the end of the transition; without one, an earlier clip goes on
    // unless the show keeps photos and sound together.
    m_clipMs = 0;
    m_clipPending = false;
    if (m_player) {
        // With syncSound, the earlier clip stops at every change. A photo that has a clip always
        // stops the earlier clip.
        if (m_setup.settings.syncSound)
            m_player->StopClip();
        if (HasClip(photo)) {
            m_player->StopClip();
            // The clip is only extracted now; it plays in transitionDone. For example, if
            // extraction fails, the path is empty, m_clipMs becomes 500 and nothing is pending.
            const std::string extracted = m_player->PlayClip(file, photo, PlayMode::ExtractOnly);
            m_clipPending = !extracted.empty();
            m_clipMs = extracted.empty() ? kUnplayableClipMs : ShowClipMs(readFile(extracted));
        }
    }

    // Compose the photo, then play the change from what the screen shows.
    ComposeShowFrame(*picture, m_captionHeight, m_new);
    if (m_captionHeight > 0) {
        // The QImage wraps m_new's own pixels, with a stride of width × 4 bytes, so the caption is
        // painted straight into the frame at the bottom band.
        QImage image(reinterpret_cast<uchar *>(m_new.pixels.data()), m_width, m_height, m_width * 4,
                     QImage::Format_RGB32);
        QPainter painter(&image);
        PaintCaptionBand(painter, m_height - m_captionHeight, m_width, m_captionHeight, m_font,
                         m_caption);
    }
    // m_old takes what the screen last showed, including a frame that a finished transition left.
    m_old = m_back;
    m_animator.emplace(
        PlanTransition(m_effects.next(), m_width, m_height, m_setup.settings.speed, m_copyCostMs),
        TransitionSources{&m_new, &m_old, kShowBackground, &m_order});
    m_transitionStart = now();
    // The first frame is drawn at once. If the transition is already done, transitionDone resets
    // the animator and the frame timer never starts.
    frameTick();
    if (m_animator)
        m_frameTimer.start();
}

void SlideShowWindow::frameTick()
{
    if (!m_animator)
        return;
    // The animator draws every step whose time has come by the elapsed milliseconds, and reports
    // when it has reached the end.
    const bool done = m_animator->advanceTo(now() - m_transitionStart, m_back);
    update();
    if (done)
        transitionDone();
}

void SlideShowWindow::transitionDone()
{
    m_frameTimer.stop();
    m_animator.reset();
    // A clip that does not play (no sound device, a damaged file) counts as one that cannot be
    // opened; the quiet prompt keeps its message off the show.
    if (m_clipPending && m_player && m_current >= 0) {
        DirectoryInfo &photo = *m_setup.rows[static_cast<std::size_t>(m_current)];
        if (m_player->PlayClip(m_setup.catalogue->file(), photo, PlayMode::PlayExtracted).empty())
            m_clipMs = kUnplayableClipMs;
    }
    m_clipPending = false;
    // With syncSound and a player, PictureTimeMs takes the clip's length into account.
    const bool waitForSound = m_player != nullptr && m_setup.settings.syncSound;
    m_pictureTimeMs = PictureTimeMs(m_setup.settings.delaySeconds, waitForSound, m_clipMs);
    // In manual mode, no timer is started; only input moves the show on.
    if (!m_sequencer.manual())
        m_pictureTimer.start(m_pictureTimeMs);
    prepareNext();
}

void SlideShowWindow::prepareNext()
{
    // A negative row means there is nothing to prepare, so the previous slot stays empty.
    const int row = m_sequencer.preparedNext();
    if (row < 0 || m_setup.catalogue == nullptr)
        return;
    DirectoryInfo &photo = *m_setup.rows[static_cast<std::size_t>(row)];
    // The catalogue is read here, on the UI thread; the worker only decodes and fits.
    m_prepared.row = row;
    m_prepared.captionHeight = CaptionBandHeight(m_font, captionOf(photo), m_width);
    // The lambda captures the stored picture and the fit by value, so the worker never touches the
    // catalogue or the window.
    m_prepared.picture = std::async(std::launch::async,
                                    [stored = ReadShowPicture(m_setup.catalogue->file(), photo),
                                     fit = fitFor(m_prepared.captionHeight)] {
                                        auto picture = std::make_unique<CIDImage>();
                                        PrepareShowPicture(stored, fit, *picture);
                                        return picture;
                                    });
}

void SlideShowWindow::end()
{
    // m_running makes end() run once, so ended is emitted at most once.
    if (!m_running)
        return;
    m_running = false;
    m_pictureTimer.stop();
    m_frameTimer.stop();
    m_animator.reset();
    if (m_player)
        m_player->StopClip();
    Q_EMIT ended();
}

void SlideShowWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QImage image(reinterpret_cast<const uchar *>(m_back.pixels.data()), m_width, m_height,
                 m_width * 4, QImage::Format_RGB32);
    // The ratio makes the device-pixel buffer fill the logical geometry. For example, 2880 pixels
    // at 1.5 are drawn as 1920 logical pixels.
    image.setDevicePixelRatio(m_setup.devicePixelRatio);
    painter.drawImage(0, 0, image);
}

void SlideShowWindow::keyPressEvent(QKeyEvent *event)
{
    // Presses are accepted and otherwise ignored, so they do not reach the parent.
    event->accept(); // keys act when released
}

void SlideShowWindow::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // Auto-repeat releases are skipped, so a key held down acts only once.
    if (event->isAutoRepeat())
        return;
    act(ActionForKey(showKeyOf(*event)));
}

void SlideShowWindow::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // What a click does depends on whether the show is in manual mode.
    if (event->button() == Qt::LeftButton)
        act(ActionForMouse(ShowMouse::LeftClick, m_sequencer.manual()));
    else if (event->button() == Qt::RightButton)
        act(ActionForMouse(ShowMouse::RightClick, m_sequencer.manual()));
}

void SlideShowWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    act(ShowAction::ToggleManual);
}

} // namespace vmk
