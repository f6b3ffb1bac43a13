/*
 * Each writer helper drives one save path of the program against a target file and returns, as
 * bytes, what reaches the user: the recorded message boxes, or the error text where its caller
 * would show it. The data function pairs every helper with a file name, old contents, a byte limit
 * and the expected message fragments. The test writes the old file into a fresh folder, puts a
 * layout for the import one level above it, and runs the helper under RunWithFileSizeLimit. It
 * then checks the message, the old bytes and the folder listing, and a final run without the limit
 * must change the file.
 */
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "core/SavePreservedSettings.h"
#include "core/ShowSettingsNotSaved.h"
#include "documents/TXEdit.h"
#include "journal/VoiceMessage.h"
#include "platform/reportengine/ExportOutput.h"
#include "platform/reportengine/LayoutFile.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/sound/WaveWriter.h"
#include "reports/ImportLayout.h"

#include "FileSizeLimit.h"
#include "platform/framework/MessageRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

// Every writer of the program on a disk that fills up while it writes: the user is told which file could not
// be written and why, the old file keeps every byte, and no temporary file is left beside it.
using namespace jornix;

namespace {

// A file that cannot be opened reads as the marker text "(unreadable)", so a comparison with the
// old bytes fails instead of matching empty contents.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// True only when the file opens and every byte is written; WriteOnly empties an existing file
// first.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the user was shown, or what the writer answered where the caller shows it.
QByteArray Shown(const test::MessageRecorder& boxes)
{
    // Each box becomes "caption: text" and the boxes are joined by newlines, so the test can
    // search one byte string for each expected fragment.
    QStringList texts;
    for (const MessageBoxRequest& box : boxes.boxes)
        texts << box.caption + QStringLiteral(": ") + box.text;
    return texts.join(QLatin1Char('\n')).toUtf8();
}

using Writer = std::function<QByteArray(const QString& target, const QString& folder)>;

QByteArray SaveSettings(const QString& target, const QString&)
{
    INIMgr.Init(target);
    GLO.DataPath = QStringLiteral("/a/new/data/folder/");
    // The recorder is created before the save, so a box shown by SavePreservedSettings or by
    // ShowSettingsNotSaved is captured.
    test::MessageRecorder boxes;
    if (!SavePreservedSettings())
        ShowSettingsNotSaved();
    INIMgr.Init(QString());
    return Shown(boxes);
}

QByteArray SaveDocument(const QString& target, const QString&)
{
    RichTextControl control;
    TXEdit edit;
    edit.Init(&control);
    // The sentence is 42 characters, so twenty copies give 840 characters of text, well past this
    // row's 100-byte limit.
    control.setPlainText(QStringLiteral("A new text that is longer than the limit. ").repeated(20));
    test::MessageRecorder boxes;
    edit.SaveToFile(target, 5);
    return Shown(boxes);
}

QByteArray SaveLayout(const QString& target, const QString&)
{
    ReportLayout layout;
    QString error;
    // A default layout; the helper returns "saved" on success, otherwise the error text that
    // WriteLayoutFile fills in.
    return WriteLayoutFile(target, layout, error) ? "saved" : error.toUtf8();
}

QByteArray ImportALayout(const QString& target, const QString& folder)
{
    // The chosen file is the jx_9.rpt that the test writes into the temporary root, one level
    // above the folder that holds the target.
    const QString chosen = folder + QStringLiteral("/../jx_9.rpt");
    SetCommonDialogSink([chosen](const CommonDialogRequest&) {
        CommonDialogAnswer answer;
        answer.accepted = true;
        answer.path = chosen;
        return answer;
    });
    test::MessageRecorder boxes({MessageButton::Yes});
    ImportLayout(target);
    // Clearing the sink keeps later dialogs from receiving this answer.
    SetCommonDialogSink({});
    return Shown(boxes);
}

QByteArray Export(const QString& target, const QString&)
{
    QString error;
    const bool written = WriteSavedFile(
        target,
        [](QIODevice& out) {
            // Each row is 29 bytes, so a hundred rows make 2900 bytes against the 64-byte limit;
            // the callback returns true, so only the write itself can fail.
            for (int row = 0; row < 100; ++row)
                out.write("a row of the exported report\n");
            return true;
        },
        error);
    return written ? "written" : error.toUtf8();
}

QByteArray RecordVoice(const QString& target, const QString&)
{
    WaveWriter writer;
    SoundError error;
    // 4000 samples of 16 bits hold 8000 bytes of sound, past the 64-byte limit.
    const std::vector<qint16> samples(4000, 1000);
    // Write and Commit run only after Create succeeds; error is checked afterwards either way.
    if (writer.Create(target, WaveFormat{}, error)) {
        writer.Write(samples.data(), qint64(samples.size()));
        writer.Commit(error);
    }
    // The recorder starts after the writing, so it captures only the box from ShowVoiceError.
    test::MessageRecorder boxes;
    if (error)
        ShowVoiceError(error);
    return Shown(boxes);
}

} // namespace

// Registers Writer with Qt's meta-type system so QTest data columns can hold it.
Q_DECLARE_METATYPE(Writer)

class TestWritesOnAFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void aWriteThatFailsKeepsTheOldFileAndSaysWhy_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QStringList>("told");
        const QByteArray settings = "[Preserved]\nGLO:DataPath=/my/data/\nGLO:DefFont=Arial\n"
                                    "[Main]\nXPos=10\nYPos=20\n";
        // Each expected message is split where the temporary folder path falls, since that path
        // differs per run; every piece must appear in the answer on its own. The old settings here
        // are 76 bytes.
        QTest::newRow("settings") << Writer(SaveSettings) << "Jornix.ini" << settings << qint64(200)
                                  << QStringList{"Settings Not Saved: The settings could not be saved in \"",
                                                 "Jornix.ini\": File too large."};
        QTest::newRow("document save")
            << Writer(SaveDocument) << "note.rtf" << QByteArray("{\\rtf1 old}") << qint64(100)
            << QStringList{"The file \"", "note.rtf\" could not be saved: ", "File too large"};
        QTest::newRow("layout") << Writer(SaveLayout) << "jx_1.rpt" << QByteArray("old layout") << qint64(64)
                                << QStringList{"The report layout \"",
                                               "jx_1.rpt\" cannot be saved: ", "File too large."};
        QTest::newRow("import") << Writer(ImportALayout) << "jx_1.rpt" << QByteArray("old layout")
                                << qint64(64)
                                << QStringList{"Error: The following error occurred \"The file /",
                                               "jx_1.rpt ", "cannot be written: File too large\" (2)"};
        QTest::newRow("export") << Writer(Export) << "report.txt" << QByteArray("old report") << qint64(64)
                                << QStringList{"\"", "report.txt\" cannot be written: File too large"};
        QTest::newRow("voice") << Writer(RecordVoice) << "v_1.wav" << QByteArray("old voice") << qint64(64)
                               << QStringList{"Error: The following error occurred \"The file /", "v_1.wav ",
                                              "cannot be written: File too large\" (2)"};
    }

    void aWriteThatFailsKeepsTheOldFileAndSaysWhy()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, name);
        QFETCH(QByteArray, old);
        QFETCH(qint64, limit);
        QFETCH(QStringList, told);
        // The temporary root and everything in it are removed when root goes out of scope.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("folder")));
        const QString folder = root.filePath(QStringLiteral("folder"));
        const QString target = folder + QLatin1Char('/') + name;
        QVERIFY(WriteAll(target, old));
        // The layout that an import picks, outside the folder written to.
        QByteArray layout;
        QString error;
        QVERIFY(SerializeLayout(ReportLayout{}, layout, error));
        QVERIFY(WriteAll(root.filePath(QStringLiteral("jx_9.rpt")), layout));
        // The listing taken here must match after the failed write, so no file may be added to or
        // removed from the folder.
        const QStringList before = FilesIn(folder);

        // The limit holds only while the lambda runs; the lambda's return value is the answer
        // checked below.
        const QByteArray answer = RunWithFileSizeLimit(limit, [&] { return writer(target, folder); });
        for (const QString& part : told)
            QVERIFY2(answer.contains(part.toUtf8()), answer.constData());
        QVERIFY2(!answer.contains("restart"), answer.constData());
        QCOMPARE(ReadAll(target), old);
        QCOMPARE(FilesIn(folder), before);

        // Without the limit the same writer replaces the file.
        writer(target, folder);
        QVERIFY(ReadAll(target) != old);
    }
};

QTEST_MAIN(TestWritesOnAFullDisk)

#include "tst_WritesOnAFullDisk.moc"
