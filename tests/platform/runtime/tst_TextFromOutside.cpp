/*
 * Checks DecodeTextFromOutside, which turns bytes from outside the program into text by one rule.
 * A byte-order mark selects UTF-8 or UTF-16 and is dropped from the text. Bytes that are valid
 * UTF-8 throughout are read as UTF-8, and anything else is read byte by byte as Windows-1252.
 */
#include "platform/runtime/TextFromOutside.h"

#include <QtTest>

using namespace jornix;

class TextFromOutsideTest : public QObject
{
    Q_OBJECT

private slots:
    void bytesFromOutsideAreReadByOneRule_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("ASCII") << QByteArray("plain") << "plain";
        QTest::newRow("nothing") << QByteArray() << "";
        QTest::newRow("valid UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                                   "e")
                                     << QString::fromUtf8("Grüße");
        QTest::newRow("Windows-1252") << QByteArray("Gr\xfc\xdf"
                                                    "e aus K\xf6ln")
                                      << QString::fromUtf8("Grüße aus Köln");
        QTest::newRow("the printable characters of 0x80 to 0x9F")
            << QByteArray("\x80\x84\x85\x93\x94\x96\x97\x99\x9f") << QString::fromUtf8("€„…“”–—™Ÿ");
        // The five bytes that Windows-1252 leaves undefined come out as the control characters
        // with the same codes, so no byte is lost.
        QTest::newRow("the bytes Windows-1252 leaves unused")
            << QByteArray("\x81\x8d\x8f\x90\x9d") << QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d");
        // A single byte that is not valid UTF-8 makes the whole text 8-bit, so the valid UTF-8
        // pair before it is read as two separate characters as well.
        QTest::newRow("UTF-8 mixed with an 8-bit byte is 8-bit")
            << QByteArray("\xc3\xbc and \xfc") << QString::fromUtf8("Ã¼ and ü");
        // Bytes that end partway through a UTF-8 sequence are not valid UTF-8, so the whole text
        // falls back to 8-bit.
        QTest::newRow("UTF-8 cut inside a character is 8-bit")
            << QByteArray("ab\xc3") << QString::fromUtf8("abÃ");
        QTest::newRow("a UTF-8 mark") << QByteArray("\xef\xbb\xbfK\xc3\xb6ln") << QString::fromUtf8("Köln");
        QTest::newRow("a UTF-16 little-endian mark")
            << QByteArray("\xff\xfeK\0\xf6\0l\0n\0", 10) << QString::fromUtf8("Köln");
        QTest::newRow("a UTF-16 big-endian mark")
            << QByteArray("\xfe\xff\0K\0\xf6\0l\0n", 10) << QString::fromUtf8("Köln");
        // A surrogate pair in the UTF-16 input becomes a single character above the basic plane.
        QTest::newRow("UTF-16 outside the basic plane")
            << QByteArray("\xff\xfe\x3d\xd8\x00\xde", 6) << QString::fromUtf8("😀");
    }
    void bytesFromOutsideAreReadByOneRule()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeTextFromOutside(bytes), text);
    }
};

QTEST_MAIN(TextFromOutsideTest)
#include "tst_TextFromOutside.moc"
