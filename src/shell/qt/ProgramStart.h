#pragma once

// Start-up and end of the catalogue program, in this order: splash, settings, the
// single-instance probe, the clean-shutdown flag, the recent-file list, the main window, the
// command line, the start-up catalogue, and the window shown once the splash has been up for its
// minimum time (a timer, never a sleep). Destroying the object ends the run: the window closes
// its catalogue, and the instance that set the clean-shutdown flag to 0 writes 1 back.

#include "platform/UserPrompt.h"
#include "platform/qt/SingleInstance.h"
#include "shell/CommandLine.h"

#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QSplashScreen;

namespace vmk {

class MainFrame;
class SettingsStore;

class ProgramStart : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        SettingsStore *settings = nullptr;
        // Messages go here; nullptr shows message boxes.
        UserPrompt *prompt = nullptr;
        QString lockPath = SingleInstance::DefaultLockPath();
        bool showSplash = true;
        int splashMilliseconds = 2000;
        int slideShowSplashMilliseconds = 5000;
    };

    explicit ProgramStart(Options options);
    ~ProgramStart() override;

    // Runs the start-up; false when the main window could not be made.
    bool start(const std::vector<std::string> &arguments);

    MainFrame *frame() const { return m_frame.get(); }
    const CommandLine &commandLine() const { return m_commandLine; }
    // Whether this run set "CuratorShutdownOK" to 0 and so writes 1 back at the end.
    bool ownsShutdownFlag() const { return m_ownsFlag; }
    // The flag as this run found it (1 when another instance runs).
    int previousShutdownFlag() const { return m_previousFlag; }
    bool splashShown() const { return m_splash != nullptr; }

Q_SIGNALS:
    // The window has been shown (or handed to the slide show).
    void started();

private:
    void chooseDatabase();
    void finishStart();
    void closeSplash();

    Options m_options;
    std::unique_ptr<UserPrompt> m_ownPrompt;
    std::unique_ptr<UserPrompt> m_startPrompt;
    SingleInstance m_instance;
    std::unique_ptr<QSplashScreen> m_splash;
    QElapsedTimer m_splashClock;
    std::unique_ptr<MainFrame> m_frame;
    CommandLine m_commandLine;
    bool m_ownsFlag = false;
    int m_previousFlag = 1;
    bool m_slideShowStart = false;
};

} // namespace vmk
