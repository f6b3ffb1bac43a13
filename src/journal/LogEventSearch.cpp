#include "journal/LogEventSearch.h"

#include "core/DataLayer.h"
#include "journal/LogDocumentText.h"
#include "core/Tables.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/WildcardPattern.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Expression.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/WordIndex.h"

#include <QMultiHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>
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
            for (const auto& [eventNumber, rowId] : noteToCheck)
                rows.push_back(rowId);
            std::sort(rows.begin(), rows.end());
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
    QSet<qint64> byNotes;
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

Status LogEventSearch::RunInOrder(const LogSearchCriteria& criteria, const SqlExpression& filter,
                                  const std::vector<std::pair<qint64, qint64>>& noteToCheck,
                                  const WorkerRead::Progress& progress, bool& narrowed)
{
    narrowed = false;
    Table& log = AccessLOG->GetTable();
    const EventFields fields(log);
    const WildcardPattern pattern(criteria.pattern, criteria.mode);
    std::mutex taking;

    // The events that may match, by their texts or their notes: their row ids and numbers, out of the key
    // of the events' numbers alone; and those that may match by their texts.
    std::vector<qint64> noteNumbers;
    QMultiHash<qint64, qint64> copiesOf; // event number: the row ids of its copies
    Bookkeeping(noteToCheck.size(), [&] {
        for (const auto& [eventNumber, rowId] : noteToCheck) {
            noteNumbers.push_back(eventNumber);
            copiesOf.insert(eventNumber, rowId);
        }
    });
    std::vector<std::pair<qint64, qint64>> candidates; // (row id, event number)
    std::vector<qint64> byTexts;
    for (const bool withNotes : {true, false}) {
        WorkerRead read(log);
        read.SetTextFragments(pattern.Fragments());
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
                    candidates.emplace_back(rowId, event.Long(fields.number));
                else
                    byTexts.push_back(rowId);
                return true;
            },
            {});
        cancelled_ = read.Cancelled();
        if (!status || cancelled_)
            return status;
        if (!read.Narrowed())
            return {};
        if (copiesOf.isEmpty())
            break; // no notes: the texts' candidates are all
    }
    narrowed = true;
    Bookkeeping(candidates.size() + byTexts.size(), [&] {
        std::sort(candidates.begin(), candidates.end());
        if (copiesOf.isEmpty())
            for (const auto& [rowId, eventNumber] : candidates)
                byTexts.push_back(rowId);
        std::sort(byTexts.begin(), byTexts.end());
    });

    // The candidates in slices in record order, each read whole (the notes that may match, then the events
    // that may match by their texts and not already by their notes, through the criteria) before the next:
    // after each, the events found are all those up to its last, so the first screen is known as soon as a
    // slice brings enough of them. The slices grow from a few screens' worth, so that a first screen comes
    // quickly and the rest in few reads.
    Table* copies = JornixCatalogue().FindTable(QString::fromLatin1(LogTextPrefix));
    const int copyText = copies ? copies->RequireField(QStringLiteral("LOGTXT:PlainText")) : -1;
    const qint64 total = qint64(candidates.size());
    std::size_t done = 0;
    std::size_t slice = std::size_t(std::max(1, firstScreenRows_) * 4);
    bool shown = firstScreenRows_ <= 0;
    while (done < candidates.size()) {
        const std::size_t taken =
            shown ? candidates.size() - done : std::min(slice, candidates.size() - done);
        slice *= 2;
        // The progress of a slice's reads as that of the whole.
        const auto sliceProgress = [&, taken](const ReadProgress& step) {
            if (!progress)
                return true;
            ReadProgress whole;
            whole.end = total;
            whole.at = qint64(done) + (step.end > 0 ? step.at * qint64(taken) / step.end : 0);
            whole.rowsTaken = step.rowsTaken;
            return progress(whole);
        };
        const auto first = candidates.begin() + qsizetype(done), last = first + qsizetype(taken);
        std::vector<std::pair<qint64, qint64>> notesOf; // (copy's row id, event's row id)
        std::vector<qint64> copyRows;
        Bookkeeping(taken, [&] {
            for (auto candidate = first; candidate != last; ++candidate)
                for (auto copy = copiesOf.constFind(candidate->second);
                     copy != copiesOf.constEnd() && copy.key() == candidate->second; ++copy)
                    notesOf.emplace_back(copy.value(), candidate->first);
            std::sort(notesOf.begin(), notesOf.end());
            for (const auto& [copyRow, eventRow] : notesOf)
                copyRows.push_back(copyRow);
            copyRows.erase(std::unique(copyRows.begin(), copyRows.end()), copyRows.end());
        });
        std::vector<qint64> byNotes; // events of the slice whose notes match
        if (copies && !notesOf.empty()) {
            WorkerRead notes(*copies);
            notes.SetWorkers(Workers());
            notes.SetRows(std::move(copyRows));
            const Status status = notes.Run(
                [&](const Record& copy, qint64 rowId) {
                    if (pattern.Matches(copy.Text(copyText))) {
                        std::lock_guard lock(taking);
                        for (auto at = std::lower_bound(notesOf.begin(), notesOf.end(),
                                                        std::pair{rowId, qint64(0)});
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
        // The events whose notes match are found without being read, as those the indexes answer: the
        // list of results applies the dates, the type and the private rule. The others are read only when
        // their texts may match.
        std::vector<qint64> rows;
        Bookkeeping(taken + byNotes.size(), [&] {
            std::sort(byNotes.begin(), byNotes.end());
            found_.insert(found_.end(), byNotes.begin(), byNotes.end());
            for (auto candidate = first; candidate != last; ++candidate)
                if (std::binary_search(byTexts.begin(), byTexts.end(), candidate->first) &&
                    !std::binary_search(byNotes.begin(), byNotes.end(), candidate->first))
                    rows.push_back(candidate->first);
        });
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
        if (!status || cancelled_)
            return status;
        done += taken;
        Bookkeeping(found_.size(), [this] { std::sort(found_.begin(), found_.end()); });
        if (!shown && (qint64(found_.size()) >= firstScreenRows_ || done == candidates.size())) {
            shown = true;
            if (done < candidates.size() && showFirstScreen_)
                showFirstScreen_(found_);
        }
        // Between two slices too, the progress is shown and a cancel heard.
        if (progress && !progress({qint64(done), total, 0})) {
            cancelled_ = true;
            break;
        }
    }
    return {};
}

} // namespace jornix
