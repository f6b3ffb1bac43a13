#pragma once

#include "platform/store/StoreStatus.h"
#include "platform/store/WorkerRead.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace jornix {

// What a search looks for, taken when Begin Search is pressed.
struct LogSearchCriteria
{
    QString pattern;                   // "*" + the search string without trailing blanks + "*"
    int mode = 1;                      // 1 wildcard, plus 16 when case is ignored
    qint32 startDate = 0, endDate = 0; // 0: no bound; both included
    int logType = 0;                   // 0 every type
    bool includeNotes = false;
    bool privateOnly = false;
    qint32 user = 0; // the signed-in user's unique id: others' private events are never found
};

struct InOrderCandidates; // the events that a search in record order may find

// The filter text of the criteria's dates, type and private flag (blank: every event).
QString LogSearchFilter(const LogSearchCriteria& criteria);

// Reads the log events through the criteria on worker threads (WorkerRead), the calling program thread
// giving way meanwhile: an event is found when it passes the dates, the type and the private rule and the
// pattern matches one of its text fields or, when asked, the plain-text copy of its document. Word indexes
// over the texts and the copies leave out the events that cannot match, so that a search reads only the
// rest; a pattern they cannot narrow reads every event. A case-ignoring search for a run of word characters
// is answered by the indexes alone, whatever the number of events found, and reads no event or copy. The
// row ids of the events found, in record order, are the result (a set of rows for View::SetRows): those
// the indexes answered, and those found by their notes, are not checked against the dates, the type and
// the private rule, which the list of results applies to every event it shows.
//
// A search that the indexes cannot decide alone (case, several pieces, a phrase) reads the events that may
// match in record order, a slice at a time: as soon as the events found make a first screen of the given
// rows, they are shown (on the calling thread, between two reads) while the search goes on. When the first
// events hold no match, the notes that may match are read and matched at once, and only the events of those
// that match are read in record order.
class LogEventSearch
{
public:
    void SetFirstScreen(int rows, std::function<void(const std::vector<qint64>& found)> show)
    {
        firstScreenRows_ = rows;
        showFirstScreen_ = std::move(show);
    }
    Status Run(const LogSearchCriteria& criteria, const WorkerRead::Progress& progress = {});
    const std::vector<qint64>& Found() const { return found_; }
    bool Cancelled() const { return cancelled_; }

private:
    // Over the candidates of the indexes in record order; narrowed is false (and nothing is found) when the
    // texts' index cannot narrow the events.
    Status RunInOrder(const LogSearchCriteria& criteria, const SqlExpression& filter,
                      const std::vector<std::pair<qint64, qint64>>& noteToCheck,
                      const WorkerRead::Progress& progress, bool& narrowed);

    // Shows the first screen out of the first events in record order, when a few slices of them make one,
    // before the search reads the rest: where the word indexes leave many events (looked up only as far as
    // it takes to know), the events of those slices and their notes are read and matched.
    Status FirstScreenAhead(const LogSearchCriteria& criteria, const SqlExpression& filter,
                            bool indexDecides);
    // One slice of the candidates in record order, from `done` on, `taken` of them: the events found are
    // added to found_.
    Status ReadSlice(const LogSearchCriteria& criteria, const SqlExpression& filter,
                     const InOrderCandidates& candidates, std::size_t done, std::size_t taken,
                     const WorkerRead::Progress& progress);

    int firstScreenRows_ = 0;
    std::function<void(const std::vector<qint64>&)> showFirstScreen_;
    std::vector<qint64> found_;
    bool cancelled_ = false;
    bool firstScreenShown_ = false;
    bool aheadFoundNone_ = false; // the first screen ahead read its slices and found no event
    // The rows that a word index leaves, when the first screen ahead looked them up (it leaves few): the
    // reads take them rather than look them up again.
    struct IndexRows
    {
        bool known = false;
        std::optional<std::vector<qint64>> rows;
    };
    IndexRows textRows_, noteRows_;
    void TakeIndexRows(WorkerRead& read, const IndexRows& rows) const
    {
        if (rows.known)
            read.SetIndexRows(rows.rows);
    }
};

} // namespace jornix
