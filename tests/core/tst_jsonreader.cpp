/*
 * Checks how JSON text becomes typed C++ values: a case parses a literal through one of
 * JsonReader's static functions, then asks the reader for fields by key and type. Slots with a
 * twin ending in _data run once per row of it, so a new case is usually one more row. A refusal
 * shows as a JsonDecodeError, which is judged either as a plain yes or no or by the path its
 * message starts with. The last slot leaves JSON aside and compares NetworkInterface values.
 */
#include "JsonReader.h"
#include "NetworkInterface.h"

#include "TestEnvironment.h"

// One record with every kind of field, decoded through the reader.
struct Sample {
    QString name;
    std::optional<QString> note;
    bool flag;
    std::optional<qint64> count;
    QList<qint64> sizes;

    static Sample decode(const JsonReader& r) {
        // Braced initialisers run from left to right, so the fields are read in member order and
        // the first one that fails throws before the later ones are looked at.
        Sample s{r.string(QStringLiteral("name")),
                 r.optionalString(QStringLiteral("note")),
                 r.boolean(QStringLiteral("flag")),
                 r.optionalInteger(QStringLiteral("count")),
                 {}};
        // Elements are converted one by one, and a bad one throws out of the whole decode, so no
        // partly filled Sample is returned. For [1,"2"] the 1 is appended, then the text "2"
        // throws.
        for (const auto& v : r.array(QStringLiteral("sizes"))) {
            s.sizes.append(JsonReader::toInteger(v, QStringLiteral("sizes[]")));
        }
        return s;
    }
};

class TestJsonReader : public QObject {
    Q_OBJECT

private slots:
    void decoding_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("all fields") << QByteArray(
                                           R"({"name":"a","note":"n","flag":true,"count":3,"sizes":[1,2]})")
                                    << true;
        QTest::newRow("optional absent") << QByteArray(R"({"name":"a","flag":false,"sizes":[]})") << true;
        // An explicit null counts as absent for an optional field; for the required name, further
        // down, it fails the record.
        QTest::newRow("optional null")
            << QByteArray(R"({"name":"a","note":null,"flag":false,"count":null,"sizes":[]})") << true;
        QTest::newRow("unknown keys ignored")
            << QByteArray(R"({"name":"a","flag":false,"sizes":[],"extra":{"x":1}})") << true;
        QTest::newRow("required missing") << QByteArray(R"({"flag":false,"sizes":[]})") << false;
        QTest::newRow("required null") << QByteArray(R"({"name":null,"flag":false,"sizes":[]})") << false;
        QTest::newRow("wrong type required") << QByteArray(R"({"name":5,"flag":false,"sizes":[]})") << false;
        // Being optional excuses absence and null, not a wrong type: a note of 1 fails the record
        // instead of turning into nullopt.
        QTest::newRow("wrong type optional")
            << QByteArray(R"({"name":"a","note":1,"flag":false,"sizes":[]})") << false;
        QTest::newRow("1 is not a boolean") << QByteArray(R"({"name":"a","flag":1,"sizes":[]})") << false;
        QTest::newRow("\"true\" is not a boolean")
            << QByteArray(R"({"name":"a","flag":"true","sizes":[]})") << false;
        QTest::newRow("fraction is not an integer")
            << QByteArray(R"({"name":"a","flag":true,"count":1.5,"sizes":[]})") << false;
        // 18446744073709551616 is 2^64, one more than even an unsigned 64-bit integer holds. The
        // 2^63 of the next row would fit an unsigned one, but is one above the largest qint64, so
        // both ends of that gap are covered.
        QTest::newRow("beyond 64 bits")
            << QByteArray(R"({"name":"a","flag":true,"count":18446744073709551616,"sizes":[]})") << false;
        QTest::newRow("2^63 is out of range")
            << QByteArray(R"({"name":"a","flag":true,"count":9223372036854775808,"sizes":[]})") << false;
        QTest::newRow("bad element fails the record")
            << QByteArray(R"({"name":"a","flag":true,"sizes":[1,"2"]})") << false;
        QTest::newRow("malformed") << QByteArray(R"({"name":"a",)") << false;
        QTest::newRow("not an object") << QByteArray(R"(["name"])") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void decoding() {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        bool decoded = false;
        try {
            // Parsing and field access share one try block, so a row that expects false passes
            // whichever of the two steps throws.
            Sample::decode(JsonReader::parse(json));
            // Reached when neither step threw. An exception of another type is not caught here and
            // so does not count as a refused record.
            decoded = true;
        } catch (const JsonDecodeError&) {
        }
        QCOMPARE(decoded, decodes);
    }

    void integersKeepTheirValue() {
        const auto r =
            JsonReader::parse(R"({"max":9223372036854775807,"min":-9223372036854775808,"exp":1e3})");
        // Both ends of the qint64 range must come through exactly. A detour through double, with
        // its 53 bits of precision, would round 9223372036854775807 up to 2^63.
        QCOMPARE(r.integer(QStringLiteral("max")), std::numeric_limits<qint64>::max());
        QCOMPARE(r.integer(QStringLiteral("min")), std::numeric_limits<qint64>::min());
        // An exponent is no obstacle as long as the number is whole: 1e3 reads as 1000.
        QCOMPARE(r.integer(QStringLiteral("exp")), 1000);
    }

    void errorNamesTheField() {
        try {
            // The bad value lies below an object and a list, and the path in the error follows the
            // steps taken to it: key inner, key list, element 0, key x, where the text "1" is
            // asked for as an integer.
            JsonReader::parse(R"({"inner":{"ok":true,"list":[{"x":"1"}]}})")
                .object(QStringLiteral("inner"))
                .objects<qint64>(QStringLiteral("list"),
                                 [](const JsonReader& r) { return r.integer(QStringLiteral("x")); });
            QFAIL("decoded");
        } catch (const JsonDecodeError& e) {
            // The comparison stops at the colon after the path, so the wording of the reason may
            // change without breaking this.
            QVERIFY2(e.message().startsWith(QStringLiteral("$.inner.list[0].x:")), qPrintable(e.message()));
        }
    }

    // A key matches only itself: same length other bytes, a prefix, a long key, a key beyond ASCII.
    void keysMatchExactly_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The document in keysMatchExactly builds the same key of 70 letters on its own, so the
        // two lengths must be changed together.
        const QString longKey(70, u'k');
        QTest::newRow("same length") << QStringLiteral("ac") << QStringLiteral("2");
        QTest::newRow("prefix of another") << QStringLiteral("a") << QStringLiteral("1");
        QTest::newRow("longer than others") << QStringLiteral("abc") << QStringLiteral("3");
        QTest::newRow("long key") << longKey << QStringLiteral("4");
        QTest::newRow("beyond ASCII") << QStringLiteral("clé") << QStringLiteral("5");
        // A missing key is expected as an empty text because the test turns nullopt into
        // QString(). No value in the document is empty, so a wrong match cannot pass for a missing
        // key.
        QTest::newRow("missing") << QStringLiteral("ad") << QString();
        QTest::newRow("beyond ASCII, missing") << QStringLiteral("cle") << QString();
    }
    void keysMatchExactly() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QByteArray json = "{\"a\":\"1\",\"ab\":\"0\",\"ac\":\"2\",\"abc\":\"3\",\"" +
                                QByteArray(70, 'k') + "\":\"4\",\"clé\":\"5\",\"cl\\u00e9x\":\"6\"}";
        const JsonReader r = JsonReader::parse(json);
        QCOMPARE(r.optionalString(key).value_or(QString()), expected);
    }

    // A map of texts: absent and null are no map, the last of a repeated key counts, and a value
    // that is not a text fails with its path.
    void stringMaps_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("result"); // "k=v;..." in key order, "-" for no map, or the error's start
        QTest::newRow("absent") << QByteArray(R"({})") << QStringLiteral("-");
        QTest::newRow("null") << QByteArray(R"({"m":null})") << QStringLiteral("-");
        QTest::newRow("empty") << QByteArray(R"({"m":{}})") << QString();
        QTest::newRow("texts") << QByteArray(R"({"m":{"b":"2","a":"1"}})") << QStringLiteral("a=1;b=2;");
        QTest::newRow("repeated key") << QByteArray(R"({"m":{"a":"1","a":"2"}})") << QStringLiteral("a=2;");
        QTest::newRow("number value")
            << QByteArray(R"({"m":{"a":"1","port":80}})") << QStringLiteral("$.m.port:");
        QTest::newRow("not an object") << QByteArray(R"({"m":["a"]})") << QStringLiteral("$.m:");
    }
    void stringMaps() {
        QFETCH(QByteArray, json);
        QFETCH(QString, result);
        QString text;
        try {
            // The three outcomes end up in one text for comparison. An empty map leaves it empty,
            // which keeps it apart from the "-" of no map.
            const auto map = JsonReader::parse(json).optionalStringMap(QStringLiteral("m"));
            if (!map) {
                text = QStringLiteral("-");
            } else {
                // The row "texts" has b before a in the document but expects a=1;b=2;, so the map
                // must iterate in key order.
                for (auto it = map->begin(); it != map->end(); ++it) {
                    text += it.key() + u'=' + it.value() + u';';
                }
            }
        } catch (const JsonDecodeError& e) {
            text = e.message().left(result.size());
        }
        QCOMPARE(text, result);
    }

    // Short texts are shared between values; many different ones in turn, some repeated and some
    // of equal length and first and last bytes, must each come back as written.
    void sharedTextsKeepEachValue() {
        QByteArray json = "[";
        QStringList expected;
        for (int i = 0; i < 3000; ++i) {
            // Three kinds take turns: a constant text, a numbered one that comes round again, and
            // a run of one letter 1 to 16 long. For example, i = 3 gives WPA2, i = 4 gives a004z
            // and i = 5 gives ffffff.
            const QString text = i % 3 == 0   ? QStringLiteral("WPA2")
                                 : i % 3 == 1 ? QStringLiteral("a%1z").arg(i % 500, 3, 10, QLatin1Char('0'))
                                              : QString(1 + i % 16, QChar(u'a' + i % 26));
            expected.append(text);
            // The texts consist of ASCII letters and digits, so they can go between the quotes
            // without escaping.
            json += (i ? "," : "") + ("{\"s\":\"" + text.toUtf8() + "\"}");
        }
        json += "]";
        const QStringList decoded = JsonReader::decodeObjects<QString>(
            JsonReader::parseArray(json), QStringLiteral("$"),
            [](const JsonReader& r) { return r.string(QStringLiteral("s")); });
        // Comparing whole lists also catches a lost, doubled or swapped element.
        QCOMPARE(decoded, expected);
    }

    // Equality rests on the interface name and the router address: changing the ipAddress or the
    // isEnabled flag leaves two values equal, while another router address or name makes them
    // differ.
    void networkInterfaceEquality() {
        const NetworkInterface a{QStringLiteral("Ethernet"), QStringLiteral("10.0.0.1"),
                                 QStringLiteral("10.0.0.5"), true};
        NetworkInterface b = a;
        b.ipAddress = QStringLiteral("10.0.0.6");
        b.isEnabled = false;
        QVERIFY(a == b);
        // Values that compare equal must also hash equal, or a hash container could keep both of
        // them.
        QCOMPARE(qHash(a), qHash(b));
        b.routerIp = std::nullopt;
        QVERIFY(a != b);
        // The copy is taken after routerIp was emptied, so this match shows that two absent router
        // addresses count as equal.
        NetworkInterface c = b;
        QVERIFY(b == c);
        c.interfaceName = QStringLiteral("Wi-Fi");
        QVERIFY(b != c);
    }
};

ORBEL_TEST_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
