/*
 * Tests spell checking in the document editor from the outside: the full check through its dialog,
 * the suggestions popup, marks drawn while typing, and a missing dictionary. A check is started on
 * the program thread with OnProgramThread. This thread then finds the dialog or popup among the
 * widgets, reads its fields by object name and clicks its buttons, checking the document's text
 * and selection after each step. MessageRecorder collects every message box, so a test can check
 * which boxes were raised, such as the "Spell Check Complete!" report after a check of the
 * editor's own.
 */
#include "DocumentEditor.h"

#include "documents/SpellCheckDialog.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/richtext/SpellChecker.h"
#include "platform/runtime/ProgramThreads.h"
#include "SavePicture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using namespace jornix;
using jornix::test::MessageRecorder;

namespace {

// Finds the spell-check dialog by searching the visible top-level widgets. The tests use its
// nullptr result to prove that a check has ended or never began.
SpellCheckDialog* openCheck()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<SpellCheckDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Finds a dialog button by its object name and requires it to exist and be enabled before
// clicking. It then waits, for at most 5000, until the program thread catches up, so the caller's
// next look at the dialog or document sees what the click did.
void press(SpellCheckDialog* dialog, const QString& button)
{
    auto* found = dialog->findChild<QPushButton*>(button);
    QVERIFY2(found && found->isEnabled(), qPrintable(button));
    found->click();
    WaitForProgramThreads(5000);
}

// Only a visible menu counts. A popup that has been hidden, or one that was never opened, reads as
// no popup.
QMenu* openPopup(RichTextControl& control)
{
    for (QMenu* menu : control.findChildren<QMenu*>(QStringLiteral("SpellingSuggestions")))
        if (menu->isVisible())
            return menu;
    return nullptr;
}

// Separators are left out, so index 0 is the popup's heading line and the suggestions follow from
// index 1.
QStringList itemsOf(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items << action->text();
    return items;
}

// The words of the document that carry a mark drawn over the text, not stored in it.
QStringList markedWords(const QTextDocument& document)
{
    QStringList words;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
    return words;
}

enum class Check
{
    Own,    // SpellCheck
    Text,   // CheckSpellingText
    Linked, // CheckSpellingLinked
};

} // namespace

// Check has to be registered with the meta-type system before QTest::addColumn and QFETCH can
// carry it. The macro must sit outside the anonymous namespace.
Q_DECLARE_METATYPE(Check)

class SpellingTest : public QObject
{
    Q_OBJECT

private slots:
    // hideSelection sets whether the selection is hidden before the check starts. The test expects
    // the dialog to show the selection anyway and to restore the setting when it closes.
    void aMisspeltWordIsFoundWithSuggestionsAndReplaced_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addColumn<bool>("hideSelection");
        QTest::newRow("own check") << Check::Own << false;
        QTest::newRow("own check, selection hidden before") << Check::Own << true;
        QTest::newRow("text check") << Check::Text << true;
        QTest::newRow("linked check") << Check::Linked << false;
    }

    // For each way of starting a check, the first word found is "recieve". Its first suggestion is
    // put into ChangeTo, so a single Change press corrects the text and ends the check.
    void aMisspeltWordIsFoundWithSuggestionsAndReplaced()
    {
        QFETCH(Check, check);
        QFETCH(bool, hideSelection);
        MessageRecorder messages;
        Editor editor;
        SpellChecker checker;
        editor.edit.SetSelText(QStringLiteral("I will recieve the parcel."));
        editor.control.SetHideSelection(hideSelection);

        // The check runs on the program thread, which leaves this thread free to find and drive
        // the dialog the check opens.
        OnProgramThread([&] {
            if (check == Check::Own)
                editor.edit.SpellCheck();
            else if (check == Check::Text)
                editor.edit.CheckSpellingText(&checker);
            else
                editor.edit.CheckSpellingLinked(&checker);
        });
        SpellCheckDialog* dialog = openCheck();
        QVERIFY(dialog);
        jornix::test::SavePicture(dialog, QStringLiteral("Spelling"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Word"))->text(), QStringLiteral("recieve"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Reason"))->text(),
                 QStringLiteral("Not in dictionary:"));
        auto* suggestions = dialog->findChild<QListWidget*>(QStringLiteral("Suggestions"));
        QVERIFY(suggestions->count() >= 2);
        QCOMPARE(suggestions->item(0)->text(), QStringLiteral("receive"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("ChangeTo"))->text(),
                 QStringLiteral("receive"));
        // The document shows the word, selected and visible beside the dialog.
        QCOMPARE(editor.control.SelText(), QStringLiteral("recieve"));
        // The word has to stay visible beside the dialog, so the selection is shown even in the
        // rows that hid it.
        QCOMPARE(editor.control.HideSelection(), false);

        press(dialog, QStringLiteral("Change"));
        QVERIFY(!openCheck());
        QCOMPARE(editor.control.Text(), QStringLiteral("I will receive the parcel."));
        // When the dialog closes, the hide-selection setting the caller chose comes back.
        QCOMPARE(editor.control.HideSelection(), hideSelection);
        // Only the editor's own check reports completion in a box. The checks started with an
        // outside checker finish without one.
        if (check == Check::Own) {
            QCOMPARE(messages.boxes.size(), 1);
            QCOMPARE(messages.boxes.at(0).caption, QStringLiteral("TX Text"));
            QCOMPARE(messages.boxes.at(0).text, QStringLiteral("Spell Check Complete!"));
            QCOMPARE(messages.boxes.at(0).buttons, int(MessageButton::Ok));
        } else {
            QVERIFY(messages.boxes.isEmpty());
        }
    }

    // Each row gives the buttons to press in order, the word the dialog must show before each
    // press, and the final text. Trace of the undo row: Change turns "teh" into "the", and "wrod"
    // is shown next. Undo puts "teh" back and shows it again. Cancel then stops with the text as
    // it was at first.
    void theCheckDoesWhatEachButtonSays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("wordsShown");
        QTest::addColumn<QString>("result");
        const QString zorb = QStringLiteral("zorbleflax");
        // With no buttons, the loop in the test never runs, so this row only proves that a correct
        // text opens no dialog.
        QTest::newRow("nothing at fault: no dialog")
            << "The cat sat on the mat." << QStringList() << QStringList() << "The cat sat on the mat.";
        QTest::newRow("ignore") << "teh cat and teh dog" << QStringList{"Ignore", "Ignore"}
                                << QStringList{"teh", "teh"} << "teh cat and teh dog";
        // The made-up word appears twice but is shown only once, because IgnoreAll skips its later
        // occurrences.
        QTest::newRow("ignore all") << zorb + " and " + zorb << QStringList{"IgnoreAll"} << QStringList{zorb}
                                    << zorb + " and " + zorb;
        QTest::newRow("change all") << "teh cat and teh dog" << QStringList{"ChangeAll"} << QStringList{"teh"}
                                    << "the cat and the dog";
        // The second "the" is reported, and Delete removes it together with one space, leaving a
        // single space between the neighbours.
        QTest::newRow("repeated word deleted")
            << "Look at the the cat." << QStringList{"Delete"} << QStringList{"the"} << "Look at the cat.";
        QTest::newRow("capitalization")
            << "Say hEllo." << QStringList{"Change"} << QStringList{"hEllo"} << "Say hello.";
        QTest::newRow("undo takes the change back and checks there again")
            << "teh cat wrod" << QStringList{"Change", "Undo", "Cancel"} << QStringList{"teh", "wrod", "teh"}
            << "teh cat wrod";
        // Cancel keeps the changes made before it, so "the" stays corrected while "wrod" is left
        // as it was.
        QTest::newRow("cancel stops the check") << "teh cat wrod" << QStringList{"Change", "Cancel"}
                                                << QStringList{"teh", "wrod"} << "the cat wrod";
    }

    void theCheckDoesWhatEachButtonSays()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, wordsShown);
        QFETCH(QString, result);
        MessageRecorder messages;
        Editor editor;
        SpellChecker checker;
        editor.edit.SetSelText(text);

        OnProgramThread([&] { editor.edit.CheckSpellingText(&checker); });
        QStringList shown;
        // Every press must find the dialog open and the shown word selected in the document. A
        // dialog that closes early fails on the button that could not be pressed.
        for (const QString& button : buttons) {
            SpellCheckDialog* dialog = openCheck();
            QVERIFY2(dialog, qPrintable(button));
            shown << dialog->findChild<QLineEdit*>(QStringLiteral("Word"))->text();
            QCOMPARE(editor.control.SelText(), shown.last());
            press(dialog, button);
        }
        QVERIFY(!openCheck());
        QCOMPARE(shown, wordsShown);
        QCOMPARE(editor.control.Text(), result);
    }

    // Edit mode 1 is expected to make the document read-only. All four buttons that would change
    // the text must be disabled, Ignore still ends the check, and the text stays as it was.
    void theCheckChangesNothingInADocumentThatIsOnlyRead()
    {
        MessageRecorder messages;
        Editor editor;
        editor.edit.SetSelText(QStringLiteral("teh cat"));
        editor.edit.SetEditMode(1);
        OnProgramThread([&] { editor.edit.SpellCheck(); });
        SpellCheckDialog* dialog = openCheck();
        QVERIFY(dialog);
        for (const char* name : {"Change", "ChangeAll", "Delete", "Undo"})
            QVERIFY2(!dialog->findChild<QPushButton*>(QLatin1String(name))->isEnabled(), name);
        press(dialog, QStringLiteral("Ignore"));
        QVERIFY(!openCheck());
        QCOMPARE(editor.control.Text(), QStringLiteral("teh cat"));
    }

    // The expected count grows with maximum, as maximum plus one (3 gives 4), and is capped by how
    // many suggestions the word has. A word with one suggestion or none gets no popup.
    void thePopupOffersTheWordAndItsSuggestions_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("suggestionsOffered"); // -1: no popup
        // "teh" has 13 suggestions, "recieve" 3, "qwertyuiop" 1.
        QTest::newRow("more than the maximum: 0 to the maximum") << "teh" << 3 << 4;
        QTest::newRow("fewer than the maximum: never past the last") << "recieve" << 10 << 3;
        QTest::newRow("maximum 0: the first") << "teh" << 0 << 1;
        QTest::newRow("one suggestion: no popup") << "qwertyuiop" << 10 << -1;
        QTest::newRow("a known word: no popup") << "parcel" << 10 << -1;
    }

    // The popup is asked for at offset 2, where the word starts after "A ", with the word's own
    // length. Its items are checked against the checker's own suggestion list.
    void thePopupOffersTheWordAndItsSuggestions()
    {
        QFETCH(QString, word);
        QFETCH(int, maximum);
        QFETCH(int, suggestionsOffered);
        MessageRecorder messages;
        Editor editor;
        SpellChecker checker;
        editor.control.show();
        editor.edit.SetSpellChecker(&checker);
        const QString text = QStringLiteral("A ") + word + QStringLiteral(" here");
        editor.edit.SetSelText(text);

        editor.edit.SpellingSuggestions(2, qint32(word.size()), qint16(maximum));
        QMenu* popup = openPopup(editor.control);
        if (suggestionsOffered < 0) {
            QVERIFY(!popup);
            return;
        }
        QVERIFY(popup);
        jornix::test::SavePicture(popup, QStringLiteral("SpellingSuggestions-%1-%2").arg(word).arg(maximum));
        const QStringList items = itemsOf(popup);
        // For "teh" with maximum 3: one heading plus 4 suggestions makes 5 items.
        QCOMPARE(items.size(), 1 + suggestionsOffered);
        QCOMPARE(items.first(), word + QStringLiteral(" (not in dictionary)"));
        QCOMPARE(items.mid(1), checker.Suggestions(word).mid(0, suggestionsOffered));

        // The first line changes nothing; a suggestion takes the word's place.
        QVERIFY(!popup->actions().first()->isEnabled());
        // The last action is the last suggestion offered. Triggering it must replace the word in
        // the text, and the popup is hidden by hand afterwards.
        popup->actions().last()->trigger();
        popup->hide();
        QCOMPARE(editor.control.Text(), QStringLiteral("A ") + items.last() + QStringLiteral(" here"));
        QVERIFY(messages.boxes.isEmpty());
    }

    // Turning on checking while typing has to mark "recieve" and the second of the repeated "the"
    // without touching the document. So the saved bytes, the modified flag, the undo steps and the
    // Changed signal count are all recorded first and compared afterwards.
    void typingMarksUnknownWordsAndLeavesTheDocumentAsItIs()
    {
        MessageRecorder messages;
        Editor editor;
        SpellChecker checker;
        editor.control.show();
        editor.edit.SetSelText(QStringLiteral("I recieve the the mail"));
        editor.control.document()->setModified(false);
        const QByteArray before = editor.control.Save(TextFormat::OwnFormat).bytes;
        const int undoSteps = editor.control.document()->availableUndoSteps();
        QSignalSpy changes(&editor.control, &RichTextControl::Changed);

        editor.edit.SetSpellChecker(&checker);
        editor.edit.SetCheckTyping();
        // QTRY_COMPARE polls, because the marks may be drawn after the call returns.
        QTRY_COMPARE(markedWords(*editor.control.document()), (QStringList{"recieve", "the"}));
        QCOMPARE(changes.count(), 0);
        QVERIFY(!editor.control.document()->isModified());
        QCOMPARE(editor.control.document()->availableUndoSteps(), undoSteps);
        QCOMPARE(editor.control.Save(TextFormat::OwnFormat).bytes, before);

        // A word typed is marked as it is typed.
        editor.control.SetSelStart(editor.control.TextLength());
        QTest::keyClicks(&editor.control, QStringLiteral(" wrod"));
        QTRY_COMPARE(markedWords(*editor.control.document()), (QStringList{"recieve", "the", "wrod"}));
        QVERIFY(messages.boxes.isEmpty());
    }

    // One row for each operation that needs a dictionary. Each one must report the missing
    // dictionary once and leave everything unchanged.
    void aMissingDictionaryIsSaidAndChangesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"SpellCheck", "CheckSpellingText", "CheckSpellingLinked",
                                      "SetCheckTyping", "SpellingSuggestions"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }

    // The checker is given an empty temporary directory as its dictionary folder, so "en_US"
    // cannot be found there. The message must name both the dictionary and that folder.
    void aMissingDictionaryIsSaidAndChangesNothing()
    {
        QFETCH(QString, operation);
        const QTemporaryDir empty;
        MessageRecorder messages;
        Editor editor;
        // The shared pointer keeps the checker alive for the control, while the edit object gets a
        // plain pointer to the same checker.
        auto missing = std::make_shared<SpellChecker>(QStringLiteral("en_US"), empty.path());
        editor.control.SetOwnSpellChecker(missing);
        editor.control.show();
        editor.edit.SetSpellChecker(missing.get());
        editor.edit.SetSelText(QStringLiteral("I will recieve teh parcel."));
        editor.control.SetHideSelection(true);
        const QByteArray before = editor.control.Save(TextFormat::OwnFormat).bytes;

        OnProgramThread([&] {
            if (operation == QLatin1String("SpellCheck"))
                editor.edit.SpellCheck();
            else if (operation == QLatin1String("CheckSpellingText"))
                editor.edit.CheckSpellingText(missing.get());
            else if (operation == QLatin1String("CheckSpellingLinked"))
                editor.edit.CheckSpellingLinked(missing.get());
            else if (operation == QLatin1String("SetCheckTyping"))
                editor.edit.SetCheckTyping();
            else
                editor.edit.SpellingSuggestions(16, 3, 10);
        });
        // Exactly one box is expected, so an operation that reported twice, or not at all, fails
        // here.
        QCOMPARE(messages.boxes.size(), 1);
        QCOMPARE(messages.boxes.at(0).caption, QStringLiteral("TX Text"));
        QVERIFY(messages.boxes.at(0).text.contains(QStringLiteral("\"en_US\" was not found")));
        QVERIFY(messages.boxes.at(0).text.contains(empty.path()));
        QVERIFY(!openCheck());
        QVERIFY(!openPopup(editor.control));
        QTest::qWait(50); // a typing mark would be drawn by now
        QVERIFY(markedWords(*editor.control.document()).isEmpty());
        QCOMPARE(editor.control.Save(TextFormat::OwnFormat).bytes, before);
        // The hide-selection setting made before the failed operation is kept.
        QCOMPARE(editor.control.HideSelection(), true);
    }
};

// SpellingTest is declared in this .cpp with Q_OBJECT, so the generated moc file has to be
// included after the class.
QTEST_MAIN(SpellingTest)
#include "tst_Spelling.moc"
