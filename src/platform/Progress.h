#pragma once

// How a long operation (verification, compaction, import, ...) talks to whoever runs it: a line
// of text to show and a Cancel request to read. The program's progress window implements it;
// tools and tests use their own. Both are called often (at least every 0.2 s of work), so they must
// be cheap.

#include <string>

namespace vmk {

class Progress
{
public:
    virtual ~Progress() = default;

    // A line of text describing the step under way.
    virtual void report(const std::string &text) = 0;
    // True once the user has asked to stop; the run ends at its next check.
    virtual bool cancelled() = 0;
};

// Shows nothing and is never cancelled.
class SilentProgress final : public Progress
{
public:
    void report(const std::string &) override { }
    bool cancelled() override { return false; }
};

} // namespace vmk
