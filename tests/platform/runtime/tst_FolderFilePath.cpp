/*
 * Checks FolderFilePath, which joins a data folder, a name and an extension into a path. It must
 * give an empty string whenever the name could lead out of the folder or the folder is not
 * absolute. Each row pairs its inputs with the expected path, and an empty expected path marks a
 * refusal.
 */
#include "platform/runtime/FolderFilePath.h"

#include <QTest>

using namespace jornix;

// The path of a data-folder file whose name comes from a record or the settings: only a bare file name in an
// absolute folder makes one.
class FolderFilePathTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyABareNameInAnAbsoluteFolderMakesAPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("path");
        QTest::newRow("a layout") << "/data/"
                                  << "jx_3"
                                  << ".rpt"
                                  << "/data/jx_3.rpt";
        // The separator is added when the folder lacks its final slash, so /data and /data/ give
        // the same path.
        QTest::newRow("a folder without its final slash") << "/data"
                                                          << "jx_3"
                                                          << ".bmp"
                                                          << "/data/jx_3.bmp";
        // Dots and blanks inside a name are kept as they are, and an empty extension leaves the
        // name unchanged. In these rows only the bare names . and .. and names holding a slash are
        // refused.
        QTest::newRow("a name with blanks and dots") << "/data/"
                                                     << "my..layout 2"
                                                     << ""
                                                     << "/data/my..layout 2";
        QTest::newRow("the parent folder") << "/data/"
                                           << "../x"
                                           << ".rpt"
                                           << "";
        QTest::newRow("two parents up") << "/data/"
                                        << "../../x"
                                        << ""
                                        << "";
        QTest::newRow("the parent itself") << "/data/"
                                           << ".."
                                           << ""
                                           << "";
        QTest::newRow("the folder itself") << "/data/"
                                           << "."
                                           << ""
                                           << "";
        // A name that begins with a slash is refused, since it would not stay inside the data
        // folder.
        QTest::newRow("an absolute name") << "/data/"
                                          << "/abs"
                                          << ".rpt"
                                          << "";
        QTest::newRow("a name in a subfolder") << "/data/"
                                               << "a/b"
                                               << ".rpt"
                                               << "";
        QTest::newRow("an empty name") << "/data/"
                                       << ""
                                       << ".bmp"
                                       << "";
        // A NUL would cut the name short wherever it is handed on as a C string, so such a name
        // gives no path at all.
        QTest::newRow("a NUL in the name") << "/data/" << QStringLiteral("jx_3") + QChar(0) + "x"
                                           << ""
                                           << "";
        // An empty or relative folder is refused, because the path it made would depend on the
        // current directory.
        QTest::newRow("an empty data path") << ""
                                            << "jx_3"
                                            << ".rpt"
                                            << "";
        QTest::newRow("a relative data path") << "Data/"
                                              << "jx_3"
                                              << ".rpt"
                                              << "";
    }
    void onlyABareNameInAnAbsoluteFolderMakesAPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, path);
        // The whole result is compared, so a refused case must return exactly an empty string,
        // never part of a path.
        QCOMPARE(FolderFilePath(folder, name, extension), path);
    }
};

QTEST_MAIN(FolderFilePathTest)

#include "tst_FolderFilePath.moc"
