#pragma once

// Drives the modal windows of a command run in a test.

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace vmk::test {

// Drives modal windows: each step waits for the window of its name to be the active modal one,
// then acts on it. Steps left over when the run ends are a failure of the test.
class ModalScript : public QObject
{
public:
    using Step = std::pair<QString, std::function<void(QWidget *)>>;

    explicit ModalScript(std::deque<Step> steps)
        : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    ~ModalScript() override { EXPECT_TRUE(m_steps.empty()) << "waiting for " << left(); }

    std::string left() const
    {
        return m_steps.empty() ? std::string() : m_steps.front().first.toStdString();
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_steps.empty() || modal == nullptr || modal->objectName() != m_steps.front().first
            || !modal->isVisible())
            return;
        const auto action = std::move(m_steps.front().second);
        m_steps.pop_front();
        action(modal);
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
};

} // namespace vmk::test
