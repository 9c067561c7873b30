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
        Sample s{r.string(QStringLiteral("name")),
                 r.optionalString(QStringLiteral("note")),
                 r.boolean(QStringLiteral("flag")),
                 r.optionalInteger(QStringLiteral("count")),
                 {}};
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
        QTest::newRow("optional null")
            << QByteArray(R"({"name":"a","note":null,"flag":false,"count":null,"sizes":[]})") << true;
        QTest::newRow("unknown keys ignored")
            << QByteArray(R"({"name":"a","flag":false,"sizes":[],"extra":{"x":1}})") << true;
        QTest::newRow("required missing") << QByteArray(R"({"flag":false,"sizes":[]})") << false;
        QTest::newRow("required null") << QByteArray(R"({"name":null,"flag":false,"sizes":[]})") << false;
        QTest::newRow("wrong type required") << QByteArray(R"({"name":5,"flag":false,"sizes":[]})") << false;
        QTest::newRow("wrong type optional")
            << QByteArray(R"({"name":"a","note":1,"flag":false,"sizes":[]})") << false;
        QTest::newRow("1 is not a boolean") << QByteArray(R"({"name":"a","flag":1,"sizes":[]})") << false;
        QTest::newRow("\"true\" is not a boolean")
            << QByteArray(R"({"name":"a","flag":"true","sizes":[]})") << false;
        QTest::newRow("fraction is not an integer")
            << QByteArray(R"({"name":"a","flag":true,"count":1.5,"sizes":[]})") << false;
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
            Sample::decode(JsonReader::parse(json));
            decoded = true;
        } catch (const JsonDecodeError&) {
        }
        QCOMPARE(decoded, decodes);
    }

    void integersKeepTheirValue() {
        const auto r =
            JsonReader::parse(R"({"max":9223372036854775807,"min":-9223372036854775808,"exp":1e3})");
        QCOMPARE(r.integer(QStringLiteral("max")), std::numeric_limits<qint64>::max());
        QCOMPARE(r.integer(QStringLiteral("min")), std::numeric_limits<qint64>::min());
        QCOMPARE(r.integer(QStringLiteral("exp")), 1000);
    }

    void errorNamesTheField() {
        try {
            JsonReader::parse(R"({"inner":{"ok":true,"list":[{"x":"1"}]}})")
                .object(QStringLiteral("inner"))
                .objects<qint64>(QStringLiteral("list"),
                                 [](const JsonReader& r) { return r.integer(QStringLiteral("x")); });
            QFAIL("decoded");
        } catch (const JsonDecodeError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("$.inner.list[0].x:")), qPrintable(e.message()));
        }
    }

    void networkInterfaceEquality() {
        const NetworkInterface a{QStringLiteral("Ethernet"), QStringLiteral("10.0.0.1"),
                                 QStringLiteral("10.0.0.5"), true};
        NetworkInterface b = a;
        b.ipAddress = QStringLiteral("10.0.0.6");
        b.isEnabled = false;
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        b.routerIp = std::nullopt;
        QVERIFY(a != b);
        NetworkInterface c = b;
        QVERIFY(b == c);
        c.interfaceName = QStringLiteral("Wi-Fi");
        QVERIFY(b != c);
    }
};

ORBEL_TEST_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
