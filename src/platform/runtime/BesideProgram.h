#pragma once

#include "platform/runtime/ProgramThreads.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QTimer;

namespace jornix {

// Work on OS threads beside the program threads: a long read in parts, a read of a large table in parts,
// the merges of a word index, a search's bookkeeping, the completing of a voice file, the full check of a
// record file. The work must touch nothing of the program threads (widgets, record buffers, thread contexts,
// the store's shared connections).
//
//     BesideProgram beside;
//     beside.Start(parts, [&](int part) { while (more && !beside.Cancelled()) { ...; beside.Tell(); } });
//     while (beside.Wait() == BesideProgram::Woken::Told)
//         if (!ShowProgress())
//             beside.Cancel(); // heard by the work where it next looks, at the end of a chunk
//
// The caller either gives way while the work runs (Wait: the windows go on) or holds its thread (Join: for a
// caller that may not give way in the middle of what it does). However the caller leaves, also when its
// program thread is unwound at the end of the program, the destructor cancels the work and joins it before
// anything the work uses goes.
class BesideProgram
{
public:
    // Why Wait returned: the work told of its progress, every part has ended, or the waiting program thread
    // is being ended and may wait no longer.
    enum class Woken
    {
        Told,
        Ended,
        ThreadEnding
    };

    BesideProgram();
    ~BesideProgram();
    BesideProgram(const BesideProgram&) = delete;
    BesideProgram& operator=(const BesideProgram&) = delete;

    // Runs work(part) for each of the parts on an OS thread of its own. Once per object.
    void Start(int parts, std::function<void(int part)> work);

    // From the work, on any thread: the waiting thread's Wait returns Told, so that it hears of the progress.
    void Tell();
    // The work looks at Cancelled where it may stop (at the end of a chunk); nothing stops it otherwise.
    void Cancel() { cancel_ = true; }
    bool Cancelled() const { return cancel_; }

    // On a program thread: gives way until every part has ended or the work has told something since the
    // last Wait. Outside a program thread: joins every part (nothing is told meanwhile) and returns Ended.
    Woken Wait();
    // Joins every part on the calling thread, which does not give way meanwhile.
    void Join();

    // Runs work on an OS thread of its own while the running program thread gives way (the windows go on),
    // and returns when the work has ended; outside a program thread it runs on the calling thread. For a
    // step of bounded length that the windows should not wait for.
    static void Run(const std::function<void()>& work);

    // How often a waiting thread looks whether there is something to hear, besides the wake the work posts.
    static constexpr int LookMs = 2;

private:
    bool Heard() const;
    void WakeWaiting() const;

    std::function<void(int)> work_;
    std::vector<std::thread> threads_;
    std::atomic<int> left_{0};      // parts whose work has not returned
    std::atomic<unsigned> told_{0}; // Tell calls so far
    unsigned heard_ = 0;            // of them, those a Wait has returned for
    std::atomic<bool> cancel_{false};
    std::atomic<ThreadNumber> waiting_{0}; // the program thread in Wait, if any
    std::unique_ptr<QTimer> look_;
};

} // namespace jornix
