/*
 * Parses JSON text and compares what toJson writes with exact bytes, which pins down key order,
 * number form and escaping. Other slots cover masking by a test on the key, dropping elements from
 * the front of an array, and using a value after its reader is gone. In the round trip Qt's own
 * parser acts as an independent judge.
 */
#include "JsonReader.h"

#include "TestEnvironment.h"

#include <QJsonDocument>

// Parsed values written back as text (the event log line), with and without masking.
class TestJsonValue : public QObject {
    Q_OBJECT

private slots:
    void writtenBackAsCompactJson_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("white space goes")
            << QByteArray(" [ 1 , {\"a\" : [ ] } ] ") << QByteArray("[1,{\"a\":[]}]");
        QTest::newRow("key order kept") << QByteArray(R"({"b":1,"a":2})") << QByteArray(R"({"b":1,"a":2})");
        // Whole numbers within 64 bits are written as plain digits: 17.0 becomes 17 and 1e3
        // becomes 1000. 18446744073709551615, the largest unsigned value, must keep all its
        // digits, which a double could not hold.
        QTest::newRow("numbers") << QByteArray("[17.0,-0.5,1e3,18446744073709551615,-9223372036854775808]")
                                 << QByteArray("[17,-0.5,1000,18446744073709551615,-9223372036854775808]");
        // Beyond 64 bits a whole number is written with the precision of a double: the 21 digits
        // of the first one shrink to 1.0009100011009222e+20.
        QTest::newRow("whole numbers beyond 64 bits")
            << QByteArray("[100091000110092222362.0,-92345678901234567890.0]")
            << QByteArray("[1.0009100011009222e+20,-9.234567890123457e+19]");
        QTest::newRow("escapes") << QByteArray("[\"q\\\"b\\\\n\\nt\\tc\\u0001/é\\u2028\"]")
                                 << QByteArray("[\"q\\\"b\\\\n\\nt\\tc\\u0001/é\xe2\x80\xa8\"]");
        QTest::newRow("literals") << QByteArray("[true,false,null]") << QByteArray("[true,false,null]");
    }
    void writtenBackAsCompactJson() {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, written);
        const JsonValue value = JsonReader::parseValue(json);
        QCOMPARE(value.toJson(), written);
        // What is written reads back as the same value.
        QCOMPARE(QJsonDocument::fromJson(value.toJson()).array(), QJsonDocument::fromJson(json).array());
        QCOMPARE(JsonReader::parseValue(value.toJson()).toJson(), written);
    }

    void secretsAreMaskedAtAnyDepth() {
        const JsonValue value = JsonReader::parseValue(R"([{"pin":{"x":1},"list":[{"pin":"2","ok":3}]}])");
        // One pin holds an object and the other a text; both are replaced whole by the same
        // string, so not even the kind of the hidden value shows.
        QCOMPARE(value.toJson([](std::string_view key) { return key == "pin"; }),
                 QByteArray(R"([{"pin":"<redacted>","list":[{"pin":"<redacted>","ok":3}]}])"));
    }

    void arrayWithoutItsFirstElements() {
        const JsonArray items = JsonReader::parseArray(R"(["alert",{"code":17},2])");
        // Without an argument one element is dropped, so three become two and {"code":17} comes
        // first.
        const JsonArray rest = items.withoutFirst();
        QCOMPARE(rest.size(), 2);
        QCOMPARE(rest.toJson(), QByteArray(R"([{"code":17},2])"));
        QCOMPARE(JsonReader::toObject(rest.first(), QStringLiteral("$")).integer(QStringLiteral("code")), 17);
        QCOMPARE(QJsonArray(rest), (QJsonArray{QJsonObject{{"code", 17}}, 2}));
        // Dropping 5 of 3 elements gives an empty array, not an error.
        QVERIFY(items.withoutFirst(5).isEmpty());
        QCOMPARE(items.withoutFirst(5).toJson(), QByteArray("[]"));
    }

    // The reader's rules on parsed text: the last of a repeated key counts, 17.0 is an integer,
    // and values outlive the reader that gave them.
    void readerRules() {
        // Declared outside the block so that it is still there when r has been destroyed.
        JsonValue kept;
        {
            const JsonReader r = JsonReader::parse(R"({"n":1,"n":17.0,"s":"x","o":{"k":"v"}})");
            QCOMPARE(r.integer(QStringLiteral("n")), 17);
            kept = r.object(QStringLiteral("o")).value();
        }
        JsonReader::parse(R"({"other":true})"); // a new document must not reuse the kept one's memory
        QCOMPARE(kept.toJson(), QByteArray(R"({"k":"v"})"));
    }
};

ORBEL_TEST_MAIN(TestJsonValue)
#include "tst_jsonvalue.moc"
