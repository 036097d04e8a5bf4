// The file-name text of the window: bytes that are not valid UTF-8 show as \xHH, so that two
// names differing only there look different, and every such text, shown or typed, turns
// back into the very bytes of the name.
#include "ui/window/file_name_encoding.h"

#include <QTest>

namespace kavu::window::test {

class FileNameEncodingTest : public QObject {
  Q_OBJECT

 private slots:
  void NamesShowDistinctlyAndComeBackAsTheirBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QByteArray("IA.ICAMA") << "IA.ICAMA";
    QTest::newRow("valid UTF-8") << QByteArray("M\xc3\xbcller \xc5\x9f")
                                 << QString::fromUtf8("Müller ş");
    QTest::newRow("a byte alone") << QByteArray("IA\xfe.ICAMA") << "IA\\xFE.ICAMA";
    QTest::newRow("another byte") << QByteArray("IA\xff.ICAMA") << "IA\\xFF.ICAMA";
    QTest::newRow("Latin-1 letters") << QByteArray("M\xfcller") << "M\\xFCller";
    QTest::newRow("a cut sequence") << QByteArray("a\xc3") << "a\\xC3";
    QTest::newRow("a sequence cut by ASCII") << QByteArray("\xe2\x82z") << "\\xE2\\x82z";
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "\\xC0\\xAF";
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << "\\xED\\xA0\\x80";
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "\\xF4\\x90\\x80\\x80";
    QTest::newRow("a backslash") << QByteArray("a\\b") << "a\\b";
    QTest::newRow("text that reads as an escape") << QByteArray("\\xFE") << "\\x5CxFE";
    QTest::newRow("text that reads as an escaped backslash") << QByteArray("\\x5C") << "\\x5Cx5C";
    QTest::newRow("an ASCII escape stays text") << QByteArray("\\x41") << "\\x41";
    QTest::newRow("a folder path") << QByteArray("/data/d\xfe/IA.ICAMA") << "/data/d\\xFE/IA.ICAMA";
  }
  void NamesShowDistinctlyAndComeBackAsTheirBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const std::string core(bytes.constData(), static_cast<size_t>(bytes.size()));
    QCOMPARE(FromCoreText(core), shown);
    QCOMPARE(QByteArray::fromStdString(ToCoreText(shown)), bytes);
  }

  // A name typed with lower-case hex digits opens the same file.
  void TypedEscapesMayBeLowerCase() {
    QCOMPARE(QByteArray::fromStdString(ToCoreText("IA\\xfe.ICAMA")), QByteArray("IA\xfe.ICAMA"));
  }
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::FileNameEncodingTest)
#include "file_name_encoding_test.moc"
