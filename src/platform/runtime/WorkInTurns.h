#pragma once

#include <QString>

#include <functional>

namespace jornix {

// Work whose length grows with the data (a file of an older version brought up to date): done in short
// turns on a program thread of its own, the other windows going on between turns, while a small window
// shows how far it has come. Each turn must leave the data whole (one transaction): the work may end after
// any turn (the program ends, it is killed) and is taken up again from what the data shows.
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
        QString name;                           // one work of a name runs at a time
        QString text;                           // shown above the bar
        QString windowName;                     // the progress window's object name
        std::function<bool()> begin;            // on the thread, before the first turn; false: nothing runs
        std::function<qint64()> total;          // the units of the whole work, for the bar
        std::function<Turn(qint64& done)> turn; // one turn; done: the units it did
        std::function<void()> end;              // after the last turn, when begin answered true
    };

    // Starts the work on a program thread of its own unless work of its name is running; false then.
    static bool Start(Work work);
    static bool Running(const QString& name);
};

} // namespace jornix
