#pragma once

// The background builders of the selection lists: one thread per selection column collects the
// distinct values of that column. A builder reads only a copy of the values taken on the
// user-interface thread when it starts, so photos may be added, changed or deleted meanwhile.

#include "catalogue/ColumnDefinition.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace vmk {

class DirectoryInfo;

// The column's values of every photo, in photo order (missing values are left out), copied
// into one buffer.
struct ValueSnapshot
{
    bool twoField = false;
    std::vector<std::uint8_t> bytes;
    std::vector<std::pair<std::size_t, std::size_t>> values; // offset and length in bytes
    const DirectoryInfo *lastPhoto = nullptr; // while taking it: the photo added last

    void add(std::span<const std::uint8_t> value);
    std::span<const std::uint8_t> value(std::size_t i) const
    {
        return std::span(bytes).subspan(values[i].first, values[i].second);
    }
};
ValueSnapshot TakeValueSnapshot(std::span<const DirectoryInfo *const> photos,
                                const ColumnDefinition &column);
// The snapshots of several columns in one pass over the photos (index as in columns).
std::vector<ValueSnapshot> TakeValueSnapshots(std::span<const DirectoryInfo *const> photos,
                                              std::span<const ColumnDefinition *const> columns);

// Appends the distinct entries of the snapshot to list, in order, until stop is requested.
void BuildSingleFieldList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop);
void BuildTwoFieldList(const ValueSnapshot &snapshot, SelectionList &list, std::stop_token stop);

// One running builder. Destroying it asks the thread to stop and joins it.
class ValueListBuilder
{
public:
    ValueListBuilder(std::uint8_t identifier, std::shared_ptr<SelectionList> list,
                     ValueSnapshot snapshot);
    std::uint8_t identifier() const { return m_identifier; }
    void requestStop() { m_thread.request_stop(); }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool finished() const;
    // Waits at most timeout for the thread to finish (a join with a time-out); true when it has.
    bool waitFor(std::chrono::milliseconds timeout) const;

private:
    // Set by the thread as its last step; shared so that it outlives a detached wait.
    struct Completion
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };

    std::uint8_t m_identifier;
    std::shared_ptr<Completion> m_done = std::make_shared<Completion>();
    std::jthread m_thread;
};

} // namespace vmk
