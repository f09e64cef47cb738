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

// The column's values of every photo, in photo order (missing values are left out), one after
// another in one buffer, each after its 16-bit length: a million photos' values take one
// allocation and no table of places.
class ValueSnapshot
{
public:
    bool twoField = false;

    void add(std::span<const std::uint8_t> value); // at most 65,535 bytes are kept
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    std::size_t size() const { return m_count; }
    std::size_t byteSize() const { return m_bytes.size(); }

    // Calls visit(value) for each value in order while it returns true.
    template<typename Visit> void forEach(Visit visit) const
    {
        for (std::size_t at = 0; at + 2 <= m_bytes.size();) {
            const std::size_t length = m_bytes[at] | std::size_t{m_bytes[at + 1]} << 8;
            const std::span<const std::uint8_t> value(m_bytes.data() + at + 2, length);
            if (!visit(value))
                return;
            at += 2 + length;
        }
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_count = 0;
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
