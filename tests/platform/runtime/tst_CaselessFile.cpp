#include "platform/runtime/CaselessFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace jornix;

class CaselessFileTest : public QObject
{
    Q_OBJECT

private slots:
    // A file of the data folder is found by its name whatever the case of its letters: as spelled when it is
    // there, else the first whose name differs only in case; a name that nothing matches gives the path as
    // spelled, for a file still to be made.
    void aFileIsFoundByItsNameInAnyCase_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<QString>("found");
        QTest::newRow("as spelled") << QStringList{"default.tx"} << "default.tx"
                                    << "default.tx";
        QTest::newRow("saved in the mask's case") << QStringList{"default.TX"} << "default.tx"
                                                  << "default.TX";
        QTest::newRow("all in capitals") << QStringList{"L_7.WAV"} << "l_7.wav"
                                         << "L_7.WAV";
        QTest::newRow("as spelled before another case") << QStringList{"JX_5.RPT", "jx_5.rpt"} << "jx_5.rpt"
                                                        << "jx_5.rpt";
        QTest::newRow("of several cases, the first by name")
            << QStringList{"jX_5.rpt", "Jx_5.rpt"} << "jx_5.rpt"
            << "Jx_5.rpt";
        QTest::newRow("none: the name as spelled") << QStringList{"default.txt"} << "default.tx"
                                                   << "default.tx";
        QTest::newRow("a folder of the name is no file") << QStringList{"DEFAULT.TX/"} << "default.tx"
                                                         << "default.tx";
    }
    void aFileIsFoundByItsNameInAnyCase()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, sought);
        QFETCH(QString, found);
        QTemporaryDir folder;
        for (const QString& name : files) {
            if (name.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(folder.path()).mkdir(name.chopped(1)));
                continue;
            }
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(CaselessFilePath(folder.path() + QLatin1Char('/'), sought), folder.filePath(found));
        QCOMPARE(CaselessFilePath(folder.path(), sought), folder.filePath(found));
    }
};

QTEST_MAIN(CaselessFileTest)
#include "tst_CaselessFile.moc"
