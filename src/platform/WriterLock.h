#pragma once

// The sharing rule of a catalogue file: one program writes it, any number read it. A writer holds
// this advisory lock for as long as it has the file open; a second program that cannot get it
// opens the file read-only. Readers take no lock, so they never keep a writer out, except a
// reader that needs the file to hold still for a while (verification): it takes the shared side
// (ReadingLock), which fails while a writer holds the file and makes a writer that opens
// meanwhile get the file read-only.

#include <string>

namespace vmk {

class WriterLock
{
public:
    enum class Result {
        Acquired, // this open file now keeps other writers out
        HeldElsewhere, // another open file (in this or another process) is writing
        Failed, // the lock could not be asked for; see the error text
    };

    WriterLock() = default;
    ~WriterLock();
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    WriterLock(WriterLock &&other) noexcept;
    WriterLock &operator=(WriterLock &&other) noexcept;

    // Asks for the lock on an open file descriptor without waiting. The lock belongs to that open
    // file: it ends with release(), with this object, or when the descriptor is closed.
    Result acquire(int fileDescriptor, std::string *error = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

class ReadingLock
{
public:
    ReadingLock() = default;
    ~ReadingLock();
    ReadingLock(const ReadingLock &) = delete;
    ReadingLock &operator=(const ReadingLock &) = delete;

    // Asks for the shared side on an open file descriptor without waiting: HeldElsewhere while
    // a writer holds the file.
    WriterLock::Result acquire(int fileDescriptor, std::string *error = nullptr);
    void release();

private:
    int m_fd = -1;
};

} // namespace vmk
