#include "journal/LogEventSearch.h"

#include "core/DataLayer.h"
#include "core/LogDocumentText.h"
#include "core/Tables.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/WildcardPattern.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Expression.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/WordIndex.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>
#include <mutex>
#include <vector>

namespace jornix {
namespace {

// The notes are read by several workers at once, each over a part of the table.
int Workers()
{
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

// Bookkeeping that grows with the events that may match (hashes, sorts, merges of row ids) runs beside the
// program once it is large enough to be felt, so that the windows go on meanwhile; short work stays on the
// thread, where the trip beside would cost more than the work.
void Bookkeeping(std::size_t size, const std::function<void()>& work)
{
    constexpr std::size_t Felt = 4096;
    if (size > Felt)
        RunBesideProgram(work);
    else
        work();
}

// The fields of a log event that a search reads, and what it asks of them.
struct EventFields
{
    explicit EventFields(const Table& log)
        : number(log.RequireField(QStringLiteral("LOG:LogNum"))),
          flag(log.RequireField(QStringLiteral("LOG:LogPrivate"))),
          owner(log.RequireField(QStringLiteral("LOG:LogUniqueID")))
    {
        for (const char* field : LogSearchFields)
            texts.push_back(log.RequireField(QString::fromLatin1(field)));
    }

    // Another user's private event is never found.
    bool PrivateToAnother(const Record& event, qint32 user) const
    {
        return event.Long(flag) != 0 && event.Long(owner) != user;
    }
    bool TextsMatch(const Record& event, const WildcardPattern& pattern) const
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](int field) { return pattern.Matches(event.Text(field)); });
    }

    int number, flag, owner;
    std::vector<int> texts;
};

} // namespace

QString LogSearchFilter(const LogSearchCriteria& criteria)
{
    QStringList terms;
    if (criteria.startDate != 0)
        terms << QStringLiteral("LOG:LogDate >= %1").arg(criteria.startDate);
    if (criteria.endDate != 0)
        terms << QStringLiteral("LOG:LogDate <= %1").arg(criteria.endDate);
    if (criteria.logType > 0)
        terms << QStringLiteral("LOG:LogType = %1").arg(criteria.logType);
    if (criteria.privateOnly)
        terms << QStringLiteral("LOG:LogPrivate <> 0");
    return terms.join(QStringLiteral(" AND "));
}

Status LogEventSearch::Run(const LogSearchCriteria& criteria, const WorkerRead::Progress& progress)
{
    found_.clear();
    cancelled_ = false;
    Table& log = AccessLOG->GetTable();
    const EventFields fields(log);
    const WildcardPattern pattern(criteria.pattern, criteria.mode);
    // Both reads take only the rows that their word index leaves, when it can narrow them.
    const QStringList fragments = pattern.Fragments();
    // A case-ignoring search for a run of word characters is answered by the word indexes alone: the rows
    // they give are the events that match, read out of the event numbers' key without their texts.
    const bool indexDecides =
        pattern.IgnoresCase() && pattern.AsksOnlyForFragment() && WordIndex::Decides(fragments);
    std::mutex taking; // the workers' takes run at once
    Table* copies =
        criteria.includeNotes ? JornixCatalogue().FindTable(QString::fromLatin1(LogTextPrefix)) : nullptr;
    const int copyNumber = copies ? copies->RequireField(QStringLiteral("LOGTXT:LogNum")) : -1;
    const int copyText = copies ? copies->RequireField(QStringLiteral("LOGTXT:PlainText")) : -1;

    // The notes first. Where their index narrows them, only the event numbers of the copies that may match
    // are read, out of the copies' key of numbers: the copies themselves are read later, and only for
    // events that pass the criteria and match in no text. Where it cannot, every copy is read and matched.
    std::vector<qint64> notesMatch;                     // events whose notes match
    std::vector<std::pair<qint64, qint64>> noteToCheck; // (event number, copy's row id) that may match
    bool notesNarrowed = false;
    if (copies) {
        WorkerRead notes(*copies);
        notes.SetWorkers(Workers());
        notes.SetTextFragments(fragments);
        notes.ReadKeyWhenNarrowed(copies->KeyIndex(QStringLiteral("LOGTXT:LogNumK")));
        const Status status = notes.Run(
            [&](const Record& copy, qint64 rowId) {
                const bool narrowed = notes.Narrowed();
                if (narrowed && !indexDecides) {
                    std::lock_guard lock(taking);
                    noteToCheck.emplace_back(copy.Long(copyNumber), rowId);
                } else if (narrowed || pattern.Matches(copy.Text(copyText))) {
                    std::lock_guard lock(taking);
                    notesMatch.push_back(copy.Long(copyNumber));
                }
                return true;
            },
            progress);
        cancelled_ = notes.Cancelled();
        if (!status || cancelled_)
            return status;
        notesNarrowed = notes.Narrowed() && !indexDecides;
    }

    SqlExpression filter;
    if (Status status = CompileFilter(LogSearchFilter(criteria), log, ExpressionNames(), filter); !status)
        return status;
    if (!indexDecides && (!copies || notesNarrowed)) {
        bool narrowed = false;
        Status status = RunInOrder(criteria, filter, noteToCheck, progress, narrowed);
        if (narrowed || !status || cancelled_)
            return status;
        // The texts' index cannot narrow the events: every event is read and matched as below.
        if (copies) {
            notesMatch.clear();
            WorkerRead notes(*copies);
            notes.SetWorkers(Workers());
            std::vector<qint64> rows;
            Bookkeeping(noteToCheck.size(), [&] {
                for (const auto& [eventNumber, rowId] : noteToCheck)
                    rows.push_back(rowId);
                std::sort(rows.begin(), rows.end());
            });
            notes.SetRows(std::move(rows));
            status = notes.Run(
                [&](const Record& copy, qint64) {
                    if (pattern.Matches(copy.Text(copyText))) {
                        std::lock_guard lock(taking);
                        notesMatch.push_back(copy.Long(copyNumber));
                    }
                    return true;
                },
                progress);
            cancelled_ = notes.Cancelled();
            if (!status || cancelled_)
                return status;
        }
    }
    // The events found by their notes, to look up as the events are read (the indexes that decide find
    // them without reading them).
    QSet<qint64> byNotes;
    if (!indexDecides)
        Bookkeeping(notesMatch.size(), [&] { byNotes = QSet<qint64>(notesMatch.begin(), notesMatch.end()); });

    WorkerRead events(log);
    events.SetFilter(filter);
    events.SetWorkers(Workers());
    events.SetTextFragments(fragments);
    // The events found by their notes are found besides those of the texts' index: when the indexes
    // decide, out of the key of the events' numbers alone (the list of results applies the dates, the type
    // and the private rule to every event it shows).
    events.AlsoReadRowsWith(fields.number, std::move(notesMatch));
    if (indexDecides)
        events.ReadKeyWhenNarrowed(log.KeyIndex(QStringLiteral("LOG:LogNumK")));
    const Status status = events.Run(
        [&](const Record& event, qint64 rowId) {
            if (indexDecides && events.Narrowed()) {
                std::lock_guard lock(taking);
                found_.push_back(rowId);
                return true;
            }
            if (fields.PrivateToAnother(event, criteria.user))
                return true;
            if (byNotes.contains(event.Long(fields.number)) || fields.TextsMatch(event, pattern)) {
                std::lock_guard lock(taking);
                found_.push_back(rowId);
            }
            return true;
        },
        progress);
    cancelled_ = events.Cancelled();
    // The workers' parts came at once: the rows in record order.
    Bookkeeping(found_.size(), [this] { std::sort(found_.begin(), found_.end()); });
    return status;
}

// The events that a search in record order may find, by their texts or by their notes.
struct InOrderCandidates
{
    std::vector<std::pair<qint64, qint64>> events; // (row id, event number), ascending
    std::vector<qint64> byTexts;                   // row ids of those whose texts may match, ascending
    std::vector<std::pair<qint64, qint64>> copies; // (event number, copy's row id) that may match, ascending
};

namespace {

// The candidates out of the key of the events' numbers alone: the events of the notes that may match, and
// the events whose texts may. `narrowed` is false when the texts' index cannot narrow the events.
Status FindInOrderCandidates(const Table& log, const EventFields& fields, const QStringList& fragments,
                             const std::vector<std::pair<qint64, qint64>>& noteToCheck,
                             InOrderCandidates& candidates, bool& narrowed, bool& cancelled)
{
    narrowed = false;
    std::vector<qint64> noteNumbers;
    Bookkeeping(noteToCheck.size(), [&] {
        candidates.copies = noteToCheck;
        std::sort(candidates.copies.begin(), candidates.copies.end());
        for (const auto& [eventNumber, rowId] : candidates.copies)
            if (noteNumbers.empty() || noteNumbers.back() != eventNumber)
                noteNumbers.push_back(eventNumber);
    });
    const bool withCopies = !candidates.copies.empty();
    for (const bool withNotes : {true, false}) {
        WorkerRead read(log);
        read.SetTextFragments(fragments);
        if (withNotes)
            read.AlsoReadRowsWith(fields.number, std::move(noteNumbers));
        read.ReadKeyWhenNarrowed(log.KeyIndex(QStringLiteral("LOG:LogNumK")));
        // Given up at the first row when the index cannot narrow the events (no filter, so that the row
        // comes at once): the caller reads them all.
        const Status status = read.Run(
            [&](const Record& event, qint64 rowId) {
                if (!read.Narrowed())
                    return false;
                if (withNotes)
                    candidates.events.emplace_back(rowId, event.Long(fields.number));
                else
                    candidates.byTexts.push_back(rowId);
                return true;
            },
            {});
        cancelled = read.Cancelled();
        if (!status || cancelled || !read.Narrowed())
            return status;
        if (!withCopies)
            break; // no notes: the texts' candidates are all
    }
    narrowed = true;
    Bookkeeping(candidates.events.size() + candidates.byTexts.size(), [&] {
        std::sort(candidates.events.begin(), candidates.events.end());
        if (!withCopies)
            for (const auto& [rowId, eventNumber] : candidates.events)
                candidates.byTexts.push_back(rowId);
        std::sort(candidates.byTexts.begin(), candidates.byTexts.end());
    });
    return {};
}

using CandidateIt = std::vector<std::pair<qint64, qint64>>::const_iterator;

// The copies of the notes of a slice's events: (copy's row id, event's row id) ascending, and the copies'
// row ids to read.
void NotesOfSlice(const InOrderCandidates& candidates, CandidateIt first, CandidateIt last,
                  std::vector<std::pair<qint64, qint64>>& notesOf, std::vector<qint64>& copyRows)
{
    for (auto candidate = first; candidate != last; ++candidate)
        for (auto copy = std::lower_bound(candidates.copies.begin(), candidates.copies.end(),
                                          std::pair{candidate->second, std::numeric_limits<qint64>::min()});
             copy != candidates.copies.end() && copy->first == candidate->second; ++copy)
            notesOf.emplace_back(copy->second, candidate->first);
    std::sort(notesOf.begin(), notesOf.end());
    for (const auto& [copyRow, eventRow] : notesOf)
        if (copyRows.empty() || copyRows.back() != copyRow)
            copyRows.push_back(copyRow);
}

// The events of a slice to read: those whose texts may match and whose notes do not.
std::vector<qint64> EventsToRead(const InOrderCandidates& candidates, CandidateIt first, CandidateIt last,
                                 const std::vector<qint64>& byNotes)
{
    std::vector<qint64> rows;
    for (auto candidate = first; candidate != last; ++candidate)
        if (std::binary_search(candidates.byTexts.begin(), candidates.byTexts.end(), candidate->first) &&
            !std::binary_search(byNotes.begin(), byNotes.end(), candidate->first))
            rows.push_back(candidate->first);
    return rows;
}

} // namespace

Status LogEventSearch::RunInOrder(const LogSearchCriteria& criteria, const SqlExpression& filter,
                                  const std::vector<std::pair<qint64, qint64>>& noteToCheck,
                                  const WorkerRead::Progress& progress, bool& narrowed)
{
    Table& log = AccessLOG->GetTable();
    const EventFields fields(log);
    const WildcardPattern pattern(criteria.pattern, criteria.mode);
    InOrderCandidates candidates;
    if (Status status = FindInOrderCandidates(log, fields, pattern.Fragments(), noteToCheck, candidates,
                                              narrowed, cancelled_);
        !narrowed || !status || cancelled_)
        return status;

    // The candidates in slices in record order, each read whole before the next: after each, the events
    // found are all those up to its last, so the first screen is known as soon as a slice brings enough of
    // them. The slices grow from a few screens' worth, so that a first screen comes quickly and the rest in
    // few reads.
    const std::size_t total = candidates.events.size();
    std::size_t done = 0;
    std::size_t slice = std::size_t(std::max(1, firstScreenRows_) * 4);
    bool shown = firstScreenRows_ <= 0;
    while (done < total) {
        const std::size_t taken = shown ? total - done : std::min(slice, total - done);
        slice *= 2;
        if (Status status = ReadSlice(criteria, filter, candidates, done, taken, progress);
            !status || cancelled_)
            return status;
        done += taken;
        Bookkeeping(found_.size(), [this] { std::sort(found_.begin(), found_.end()); });
        if (!shown && (qint64(found_.size()) >= firstScreenRows_ || done == total)) {
            shown = true;
            if (done < total && showFirstScreen_)
                showFirstScreen_(found_);
        }
        // Between two slices too, the progress is shown and a cancel heard.
        if (progress && !progress({qint64(done), qint64(total), 0})) {
            cancelled_ = true;
            break;
        }
    }
    return {};
}

Status LogEventSearch::ReadSlice(const LogSearchCriteria& criteria, const SqlExpression& filter,
                                 const InOrderCandidates& candidates, std::size_t done, std::size_t taken,
                                 const WorkerRead::Progress& progress)
{
    Table& log = AccessLOG->GetTable();
    const EventFields fields(log);
    const WildcardPattern pattern(criteria.pattern, criteria.mode);
    std::mutex taking;
    // The progress of the slice's reads as that of the whole.
    const qint64 total = qint64(candidates.events.size());
    const auto sliceProgress = [&](const ReadProgress& step) {
        if (!progress)
            return true;
        ReadProgress whole;
        whole.end = total;
        whole.at = qint64(done) + (step.end > 0 ? step.at * qint64(taken) / step.end : 0);
        whole.rowsTaken = step.rowsTaken;
        return progress(whole);
    };
    const auto first = candidates.events.begin() + qsizetype(done), last = first + qsizetype(taken);

    // The notes of the slice that may match, then the events that may match by their texts and not
    // already by their notes, through the criteria. The events whose notes match are found without being
    // read, as those the indexes answer: the list of results applies the dates, the type and the private
    // rule.
    std::vector<std::pair<qint64, qint64>> notesOf; // (copy's row id, event's row id)
    std::vector<qint64> copyRows;
    Bookkeeping(taken, [&] { NotesOfSlice(candidates, first, last, notesOf, copyRows); });
    std::vector<qint64> byNotes; // events of the slice whose notes match
    Table* copies = JornixCatalogue().FindTable(QString::fromLatin1(LogTextPrefix));
    if (copies && !notesOf.empty()) {
        const int copyText = copies->RequireField(QStringLiteral("LOGTXT:PlainText"));
        WorkerRead notes(*copies);
        notes.SetWorkers(Workers());
        notes.SetRows(std::move(copyRows));
        const Status status = notes.Run(
            [&](const Record& copy, qint64 rowId) {
                if (pattern.Matches(copy.Text(copyText))) {
                    std::lock_guard lock(taking);
                    for (auto at = std::lower_bound(notesOf.begin(), notesOf.end(), std::pair{rowId, qint64(0)});
                         at != notesOf.end() && at->first == rowId; ++at)
                        byNotes.push_back(at->second);
                }
                return true;
            },
            sliceProgress);
        cancelled_ = notes.Cancelled();
        if (!status || cancelled_)
            return status;
    }
    std::vector<qint64> rows;
    Bookkeeping(taken + byNotes.size(), [&] {
        std::sort(byNotes.begin(), byNotes.end());
        found_.insert(found_.end(), byNotes.begin(), byNotes.end());
        rows = EventsToRead(candidates, first, last, byNotes);
    });
    if (rows.empty())
        return {}; // no read for nothing: each opens its workers' connections
    WorkerRead events(log);
    events.SetFilter(filter);
    events.SetWorkers(Workers());
    events.SetRows(std::move(rows));
    const Status status = events.Run(
        [&](const Record& event, qint64 rowId) {
            if (fields.PrivateToAnother(event, criteria.user))
                return true;
            if (fields.TextsMatch(event, pattern)) {
                std::lock_guard lock(taking);
                found_.push_back(rowId);
            }
            return true;
        },
        sliceProgress);
    cancelled_ = events.Cancelled();
    return status;
}

} // namespace jornix
