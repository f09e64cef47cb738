#include "shell/qt/ProgramStart.h"

#include "platform/SettingsStore.h"
#include "platform/qt/MessageBoxPrompt.h"
#include "shell/CommandTable.h"
#include "shell/qt/MainFrame.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

namespace vmk {
namespace {

constexpr std::string_view kShutdownOkKey = "CuratorShutdownOK";
constexpr std::string_view kStartupFileKey = "CuratorStartupFileName";

// Takes the splash away before any message, so that no start-up message is hidden under it.
class StartupPrompt final : public UserPrompt
{
public:
    StartupPrompt(UserPrompt &inner, std::function<void()> beforeShow)
        : m_inner(inner)
        , m_beforeShow(std::move(beforeShow))
    { }

    PromptAnswer show(const PromptMessage &message) override
    {
        m_beforeShow();
        return m_inner.show(message);
    }

private:
    UserPrompt &m_inner;
    std::function<void()> m_beforeShow;
};

QPixmap SplashPicture()
{
    QPixmap picture(460, 220);
    picture.fill(QColor(40, 44, 52));
    QPainter painter(&picture);
    painter.setPen(QColor(240, 236, 224));
    QFont title(QStringLiteral("Sans Serif"), 30, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(0, 40, 460, 80), Qt::AlignCenter, QStringLiteral("Vellumark"));
    QFont line(QStringLiteral("Sans Serif"), 11);
    painter.setFont(line);
    painter.drawText(
        QRect(0, 120, 460, 40), Qt::AlignCenter,
        QStringLiteral("Your photos, their sounds and their stories in one catalogue"));
    return picture;
}

} // namespace

ProgramStart::ProgramStart(Options options)
    : m_options(std::move(options))
    , m_instance(m_options.lockPath)
{ }

ProgramStart::~ProgramStart()
{
    closeSplash();
    // The window closes its catalogue; then the run ends normally.
    if (m_frame) {
        if (m_frame->isVisible())
            m_frame->close();
        m_frame.reset();
    }
    if (m_ownsFlag) {
        m_options.settings->setInt(settings::kMain, kShutdownOkKey, 1);
        m_options.settings->flush();
    }
}

bool ProgramStart::start(const std::vector<std::string> &arguments)
{
    // 1. Splash.
    if (m_options.showSplash) {
        m_splash = std::make_unique<QSplashScreen>(SplashPicture());
        m_splash->show();
        QApplication::processEvents();
    }
    m_splashClock.start();

    // Messages of the start go through a prompt that takes the splash away first.
    UserPrompt *inner = m_options.prompt;
    if (inner == nullptr) {
        m_ownPrompt = std::make_unique<MessageBoxPrompt>();
        inner = m_ownPrompt.get();
    }
    m_startPrompt = std::make_unique<StartupPrompt>(*inner, [this] { closeSplash(); });

    // 3. Running-instance probe: only the first instance owns the clean-shutdown flag.
    const bool first = m_instance.claim();

    // 6. Clean-shutdown flag.
    SettingsStore &settings = *m_options.settings;
    if (first) {
        m_previousFlag = settings.getInt(settings::kMain, kShutdownOkKey, 1);
        m_ownsFlag = settings.setInt(settings::kMain, kShutdownOkKey, 0) && settings.flush();
    }

    // 5 and 7. The main window reads the recent-file list as it is made.
    m_frame = std::make_unique<MainFrame>(settings, *m_startPrompt);
    if (auto *boxes = dynamic_cast<MessageBoxPrompt *>(m_ownPrompt.get()))
        boxes->setParent(m_frame.get());

    // 8. Command line.
    m_commandLine = ParseCommandLine(arguments);

    // 9. The start-up catalogue.
    chooseDatabase();

    // 10. Show the window once the splash has been up long enough.
    // The show's command is installed once the start returns: whether it can run is seen when
    // it is dispatched, before the window would be shown.
    m_slideShowStart = m_commandLine.slideShow && m_frame->session().isOpen();
    const int minimum =
        m_slideShowStart ? m_options.slideShowSplashMilliseconds : m_options.splashMilliseconds;
    const auto elapsed = static_cast<int>(m_splashClock.elapsed());
    const int wait = m_splash ? std::max(0, minimum - elapsed) : 0;
    if (m_slideShowStart)
        QTimer::singleShot(0, m_frame.get(), [this] {
            if (!m_frame->dispatch(cmd::kSlideShow))
                m_slideShowStart = false;
        });
    QTimer::singleShot(wait, this, &ProgramStart::finishStart);
    return true;
}

void ProgramStart::chooseDatabase()
{
    if (!m_commandLine.databasePath.empty()) {
        m_frame->openByName(m_commandLine.databasePath);
        return;
    }
    SettingsStore &settings = *m_options.settings;
    if (settings.getInt(settings::kMain, kStartupFileKey, 0) == 0)
        return;
    const std::string last = settings.getText(settings::kRecentFiles, "File1");
    if (last.empty())
        return;
    if (m_previousFlag == 0) {
        m_startPrompt->tell("VMK did not shutdown properly\n\n" + last
                                + "\nwill not be loaded at startup in case this database is "
                                  "corrupted.",
                            PromptIcon::Warning);
        return;
    }
    m_frame->openByName(last);
}

void ProgramStart::finishStart()
{
    closeSplash();
    // The slide show keeps the window hidden until it ends; a start-up that could not begin
    // one shows the window.
    if (!m_slideShowStart)
        m_frame->showByStartupRule();
    Q_EMIT started();
}

void ProgramStart::closeSplash()
{
    if (m_splash) {
        m_splash->close();
        m_splash.reset();
    }
}

} // namespace vmk
