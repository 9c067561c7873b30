#pragma once

#include <QList>
#include <QString>
#include <QTest>

// Network names as scans bring them, for the tests of the lists and joins that show or take them:
// the nameless ones that hidden networks beacon (nothing a person can read) and readable ones,
// hostile or plain.
namespace SsidSamples {

struct Sample {
    const char* tag;
    QString ssid;
    bool readable;
};

inline QList<Sample> all() {
    return {
        {"six NUL bytes", QString(6, QChar(0)), false},
        {"one space", QStringLiteral(" "), false},
        {"two tabs", QStringLiteral("\t\t"), false},
        {"zero-width space", QString(QChar(0x200B)), false},
        {"NUL inside Ca_fe", QStringLiteral("Ca") + QChar(0) + QStringLiteral("fe"), true},
        {"32 emoji", QString::fromUtf8("\xF0\x9F\x98\x80").repeated(32), true},
        {"ordinary name", QStringLiteral("Attic"), true},
    };
}

// For a data function: the columns "ssid" and "readable" and a row for each sample.
inline void addRows() {
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<bool>("readable");
    for (const Sample& sample : all()) {
        QTest::newRow(sample.tag) << sample.ssid << sample.readable;
    }
}

inline QList<Sample> nameless() {
    QList<Sample> samples;
    for (const Sample& sample : all()) {
        if (!sample.readable) {
            samples << sample;
        }
    }
    return samples;
}

} // namespace SsidSamples
