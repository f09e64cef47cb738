#pragma once

// A scanner that sends scripted frames: what the picture reader is tested and fuzzed with, where
// a real device's bad replies (sizes, short or endless data, failing reads) cannot be made.

#include "platform/ScanBackend.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vmk::test {

struct FakeFrame
{
    ScanParameters parameters;
    std::vector<std::uint8_t> data;
    int endStatus = kScanEof; // what read() returns after the data
    int chunk = 4096; // the most one read() gives
    bool overfill = false; // claims one byte more than it was asked for
};

class FakeScanBackend final : public ScanBackend
{
public:
    std::vector<FakeFrame> frames;
    bool cancelled = false;
    int reads = 0;

    int init() override { return kScanGood; }
    void exit() override { }
    int getDevices(std::vector<ScanDeviceInfo> &devices) override
    {
        devices = {{"fake:0", "Fake", "scripted", "virtual device"}};
        return kScanGood;
    }
    int open(const std::string &) override { return kScanGood; }
    void close() override { }
    std::vector<ScanOptionInfo> options() override { return {}; }
    int setOption(const std::string &, const std::string &, std::string &) override
    {
        return kScanGood;
    }
    int start() override
    {
        if (m_started && ++m_frame >= frames.size())
            return kScanNoDocs;
        m_started = true;
        m_offset = 0;
        return frames.empty() ? kScanNoDocs : kScanGood;
    }
    int getParameters(ScanParameters &parameters) override
    {
        parameters = frames.at(m_frame).parameters;
        return kScanGood;
    }
    int read(std::uint8_t *data, int maxLength, int &length) override
    {
        ++reads;
        length = 0;
        if (cancelled)
            return kScanCancelled;
        const FakeFrame &frame = frames.at(m_frame);
        if (m_offset >= frame.data.size())
            return frame.endStatus;
        const std::size_t count = std::min<std::size_t>(
            {static_cast<std::size_t>(std::max(maxLength, 0)),
             static_cast<std::size_t>(std::max(frame.chunk, 0)), frame.data.size() - m_offset});
        std::memcpy(data, frame.data.data() + m_offset, count);
        m_offset += count;
        length = static_cast<int>(count) + (frame.overfill ? 1 : 0);
        return kScanGood;
    }
    void cancel() override { cancelled = true; }
    std::string statusText(int status) override
    {
        return status == kScanJammed ? "Document feeder jammed"
                                     : "status " + std::to_string(status);
    }

private:
    std::size_t m_frame = 0;
    std::size_t m_offset = 0;
    bool m_started = false;
};

} // namespace vmk::test
