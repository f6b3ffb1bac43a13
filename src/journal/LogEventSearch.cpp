#include "journal/LogEventSearch.h"

#include "core/DataLayer.h"
#include "core/Tables.h"
#include "journal/LogDocumentText.h"
#include "platform/runtime/BesideProgram.h"
#include "platform/runtime/WildcardPattern.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Expression.h"
#include "platform/store/PartedRead.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/WordIndex.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

namespace jornix {
namespace {

// Bookkeeping that grows with the events that may match (hashes, sorts, merges of row ids) runs beside the
// program once it is large enough to be felt, so that the windows go on meanwhile; short work stays on the
// thread, where the trip beside would cost more than the work.
void Bookkeeping(std::size_t size, const std::function<void()>& work)
{
    constexpr std::size_t Felt = 4096;
    if (size > Felt)
        BesideProgram::Run(work);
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
    SqlExpression filter;
    if (Status status = CompileFilter(LogSearchFilter(criteria), log, ExpressionNames(), filter); !status)
        return status;
    firstScreenShown_ = false;
    aheadFoundNone_ = false;
    textRows_ = {};
    noteRows_ = {};
    if (Status status = FirstScreenAhead(criteria, filter, indexDecides); !status || cancelled_)
        return status;
    const int copyNumber = copies ? copies->RequireField(QStringLiteral("LOGTXT:LogNum")) : -1;
    const int copyText = copies ? copies->RequireField(QStringLiteral("LOGTXT:PlainText")) : -1;

    // The notes first. Where their index narrows them, only the event numbers of the copies that may match
    // are read, out of the copies' key of numbers: the copies themselves are read later, in record order,
    // and only for events that pass the criteria and match in no text. Where it cannot, every copy is read
    // and matched. When the first events held no match (the first screen ahead found none), matches are
    // rare and record order would bring the first screen no sooner: the copies that may match are read and
    // matched at once, and only those that match go on to be read in record order, so that the keys of
    // numbers are not passed for every copy and event that may match.
    const bool notesAtOnce = !indexDecides && aheadFoundNone_;
    std::vector<qint64> notesMatch;                     // events whose notes match
    std::vector<std::pair<qint64, qint64>> noteToCheck; // (event number, copy's row id) that may match
    bool notesNarrowed = false;
    if (copies) {
        WorkerRead notes(*copies);
        notes.SetWorkers(PartedRead::Parts());
        notes.SetTextFragments(fragments);
        if (!notesAtOnce)
            notes.ReadKeyWhenNarrowed(copies->KeyIndex(QStringLiteral("LOGTXT:LogNumK")));
        TakeIndexRows(notes, noteRows_);
        const Status status = notes.Run(
            [&](const Record& copy, qint64 rowId) {
                const bool narrowed = notes.Narrowed();
                if (notesAtOnce) {
                    if (pattern.Matches(copy.Text(copyText))) {
                        std::lock_guard lock(taking);
                        noteToCheck.emplace_back(copy.Long(copyNumber), rowId);
                    }
                } else if (narrowed && !indexDecides) {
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
        notesNarrowed = (notes.Narrowed() || notesAtOnce) && !indexDecides;
    }

    if (!indexDecides && (!copies || notesNarrowed)) {
        bool narrowed = false;
        Status status = RunInOrder(criteria, filter, noteToCheck, progress, narrowed);
        if (narrowed || !status || cancelled_)
            return status;
        // The texts' index cannot narrow the events: every event is read and matched as below.
        if (copies) {
            notesMatch.clear();
            WorkerRead notes(*copies);
            notes.SetWorkers(PartedRead::Parts());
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
    events.SetWorkers(PartedRead::Parts());
    events.SetTextFragments(fragments);
    // The events found by their notes are found besides those of the texts' index: when the indexes
    // decide, out of the key of the events' numbers alone (the list of results applies the dates, the type
    // and the private rule to every event it shows).
    events.AlsoReadRowsWith(fields.number, std::move(notesMatch));
    if (indexDecides) {
        events.ReadKeyWhenNarrowed(log.KeyIndex(QStringLiteral("LOG:LogNumK")));
        TakeIndexRows(events, textRows_);
    }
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

namespace {

// The first events in record order, by row id from `from` on, `count` of them, judged as the whole search
// judges them: their row ids with their numbers, and those found by their texts. An event is found by its
// texts where they match and, unless the indexes decide, it passes the criteria. Where the indexes decide,
// the texts match exactly where the index holds the event: it is not looked up for a few events.
Status EventsAhead(const Table& log, const EventFields& fields, const LogSearchCriteria& criteria,
                   const SqlExpression& filter, bool indexDecides, qint64 from, std::size_t count,
                   std::vector<std::pair<qint64, qint64>>& numbers, std::vector<qint64>& byTexts,
                   bool& cancelled)
{
    const WildcardPattern pattern(criteria.pattern, criteria.mode);
    std::vector<qint64> ids(count);
    std::iota(ids.begin(), ids.end(), from);
    std::vector<qint64> mayMatch;
    std::mutex taking;
    WorkerRead events(log);
    events.SetWorkers(PartedRead::Parts());
    events.SetRows(std::move(ids));
    Status status = events.Run([&](const Record& event, qint64 rowId) {
        const bool texts = (indexDecides || !fields.PrivateToAnother(event, criteria.user)) &&
                           fields.TextsMatch(event, pattern);
        std::lock_guard lock(taking);
        numbers.emplace_back(event.Long(fields.number), rowId);
        if (texts)
            mayMatch.push_back(rowId);
        return true;
    });
    cancelled = events.Cancelled();
    if (!status || cancelled)
        return status;
    std::sort(numbers.begin(), numbers.end());
    std::sort(mayMatch.begin(), mayMatch.end());
    if (indexDecides || filter.sql.isEmpty() || mayMatch.empty()) {
        byTexts = std::move(mayMatch);
        return {};
    }
    WorkerRead passing(log); // those of the texts that pass the criteria
    passing.SetFilter(filter);
    passing.SetRows(std::move(mayMatch));
    status = passing.Run([&](const Record&, qint64 rowId) {
        byTexts.push_back(rowId);
        return true;
    });
    cancelled = passing.Cancelled();
    return status;
}

// The events among `numbers` (event number, row id; ascending) found by their notes: those with a copy
// whose text matches, read on workers (where the indexes decide, exactly the copies that the index holds).
Status NotesAhead(const Table& copies, const LogSearchCriteria& criteria,
                  const std::vector<std::pair<qint64, qint64>>& numbers, std::vector<qint64>& byNotes,
                  bool& cancelled)
{
    const WildcardPattern pattern(criteria.pattern, criteria.mode);
    const int copyNumber = copies.RequireField(QStringLiteral("LOGTXT:LogNum"));
    const int copyText = copies.RequireField(QStringLiteral("LOGTXT:PlainText"));
    std::vector<qint64> values;
    for (const auto& [number, rowId] : numbers)
        if (values.empty() || values.back() != number)
            values.push_back(number);
    std::mutex taking;
    WorkerRead notes(copies);
    notes.SetWorkers(PartedRead::Parts());
    notes.SetRowsWith(copyNumber, std::move(values));
    const Status status = notes.Run([&](const Record& copy, qint64) {
        if (!pattern.Matches(copy.Text(copyText)))
            return true;
        const qint64 number = copy.Long(copyNumber);
        std::lock_guard lock(taking);
        for (auto at = std::lower_bound(numbers.begin(), numbers.end(),
                                        std::pair{number, std::numeric_limits<qint64>::min()});
             at != numbers.end() && at->first == number; ++at)
            byNotes.push_back(at->second);
        return true;
    });
    cancelled = notes.Cancelled();
    return status;
}

} // namespace

Status LogEventSearch::FirstScreenAhead(const LogSearchCriteria& criteria, const SqlExpression& filter,
                                        bool indexDecides)
{
    if (firstScreenRows_ <= 0 || !showFirstScreen_)
        return {};
    Table& log = AccessLOG->GetTable();
    const EventFields fields(log);
    const QStringList fragments = WildcardPattern(criteria.pattern, criteria.mode).Fragments();
    Table* copies =
        criteria.includeNotes ? JornixCatalogue().FindTable(QString::fromLatin1(LogTextPrefix)) : nullptr;
    // Whether the indexes leave many events, each read only as far as it takes to know: where either
    // cannot narrow the events, or both leave a few slices' worth, the search itself is as quick (and the
    // list would read its first screen twice for nothing). The rows an index that leaves few gave bound
    // those it leaves, and the search's reads take them; one that leaves many is looked up whole behind
    // the first screen. The slices are judged by their texts and notes, which cost less for the few
    // events of a slice than the indexes' whole lists.
    const std::size_t firstSlice = std::size_t(firstScreenRows_) * 4;
    constexpr std::size_t SlicesWorth = 16;
    bool many = false;
    for (const Table* table : {static_cast<const Table*>(&log), static_cast<const Table*>(copies)}) {
        if (!table)
            continue;
        WorkerRead lookUp(*table);
        lookUp.SetTextFragments(fragments);
        IndexRows& rows = table == &log ? textRows_ : noteRows_;
        bool more = false;
        if (Status status = lookUp.IndexBoundingRows(qint64(firstSlice * SlicesWorth), rows.rows, more);
            !status)
            return status;
        cancelled_ = lookUp.Cancelled();
        if (cancelled_ || !rows.rows)
            return {};
        rows.known = !more;
        if (more)
            rows.rows.reset();
        many = many || more;
    }
    if (!many)
        return {};
    // Slices of row ids from the first, growing, until the events found in them make a first screen, or
    // a few slices have not (the first three none): the search reads on from its own candidates.
    constexpr int Slices = 5, SlicesWithoutAny = 3;
    std::vector<qint64> found;
    qint64 from = 0;
    std::size_t count = firstSlice;
    for (int slice = 0; slice < Slices && qint64(found.size()) < firstScreenRows_ &&
                        (slice < SlicesWithoutAny || !found.empty());
         ++slice) {
        std::vector<std::pair<qint64, qint64>> numbers;
        std::vector<qint64> byTexts, byNotes;
        if (Status status = EventsAhead(log, fields, criteria, filter, indexDecides, from, count, numbers,
                                        byTexts, cancelled_);
            !status || cancelled_)
            return status;
        if (copies && !numbers.empty())
            if (Status status = NotesAhead(*copies, criteria, numbers, byNotes, cancelled_);
                !status || cancelled_)
                return status;
        found.insert(found.end(), byTexts.begin(), byTexts.end());
        found.insert(found.end(), byNotes.begin(), byNotes.end());
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        from += qint64(count);
        count *= 2;
    }
    aheadFoundNone_ = found.empty();
    if (qint64(found.size()) < firstScreenRows_)
        return {};
    firstScreenShown_ = true;
    showFirstScreen_(found);
    return {};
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
                             const std::optional<std::vector<qint64>>* textRows,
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
        if (textRows) // looked up already
            read.SetIndexRows(*textRows);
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
    if (Status status = FindInOrderCandidates(log, fields, pattern.Fragments(), noteToCheck,
                                              textRows_.known ? &textRows_.rows : nullptr, candidates,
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
    bool shown = firstScreenRows_ <= 0 || firstScreenShown_;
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
        notes.SetWorkers(PartedRead::Parts());
        notes.SetRows(std::move(copyRows));
        const Status status = notes.Run(
            [&](const Record& copy, qint64 rowId) {
                if (pattern.Matches(copy.Text(copyText))) {
                    std::lock_guard lock(taking);
                    for (auto at =
                             std::lower_bound(notesOf.begin(), notesOf.end(), std::pair{rowId, qint64(0)});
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
    events.SetWorkers(PartedRead::Parts());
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
