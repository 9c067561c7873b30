#pragma once

#include "JsonReader.h"

#include <QString>

#include <optional>

// What the IP-geolocation service tells about one address. Only region, regionCode and city
// may be absent.
struct APIWhois {
    QString ip;                        // "ip"
    QString version;                   // "version"
    std::optional<QString> region;     // "region"
    std::optional<QString> regionCode; // "region_code"
    std::optional<QString> city;       // "city"
    QString countryCode;               // "country_code"
    QString countryCapital;            // "country_capital"
    QString countryName;               // "country_name"
    QString country;                   // "country"
    QString continentCode;             // "continent_code"
    bool inEu = false;                 // "in_eu"
    QString postal;                    // "postal"
    double latitude = 0;               // "latitude"
    double longitude = 0;              // "longitude"
    QString timezone;                  // "timezone"
    QString utcOffset;                 // "utc_offset"
    QString countryCallingCode;        // "country_calling_code"
    qint64 countryArea = 0;            // "country_area"
    qint64 countryPopulation = 0;      // "country_population"
    QString asn;                       // "asn"
    QString org;                       // "org"

    static APIWhois decode(const JsonReader& reader);
    QString toLogString() const;
    bool operator==(const APIWhois&) const = default;
};
