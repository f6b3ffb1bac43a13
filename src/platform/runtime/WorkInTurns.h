#pragma once

#include <QString>

#include <functional>

namespace jornix {

// Work whose length grows with the data (a file of an older version brought up to date): done in short
// turns on a program thread of its own, the other windows going on between turns, while a small window
// shows how far it has come. Each turn must leave the data whole (one transaction): the work may end after
// any turn (the program ends, it is killed) and is taken up again from what the data shows.
//
// A turn is given the most units it may take. The first takes firstSize; each after it as many as the turns
// before it show to fit in TurnMs of the program thread's run (the time it gives way, to merges beside the
// program say, left out), at least one, at most twice the turn before and MostGrowth times the first: the
// windows wait about as long for a turn over long texts on a slow machine as over short ones on a fast one.
class WorkInTurns
{
public:
    enum class Turn
    {
        More,     // done a part, more is left
        Finished, // nothing is left
        Stopped   // cannot go on now: what is left waits for the next time
    };
    struct Work
    {
        QString name;                  // one work of a name runs at a time
        QString text;                  // shown above the bar
        QString windowName;            // the progress window's object name
        std::function<bool()> begin;   // on the thread, before the first turn; false: nothing runs
        std::function<qint64()> total; // the units of the whole work, for the bar
        int firstSize = 64;            // the units the first turn may take
        // One turn of at most `most` units; done: the units it did, for the bar.
        std::function<Turn(int most, qint64& done)> turn;
        std::function<void()> end; // after the last turn, when begin answered true
    };
    static constexpr int TurnMs = 6;
    static constexpr int MostGrowth = 16;
    // For tests that count the work of a turn's statements: every turn takes firstSize, whatever the pace of
    // the machine.
    static void KeepFirstSize(bool keep);

    // Starts the work on a program thread of its own unless work of its name is running; false then.
    static bool Start(Work work);
    static bool Running(const QString& name);
};

} // namespace jornix
