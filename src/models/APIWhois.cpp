/*
 * Decodes a flat geolocation reply into one record and renders it for the log. Each value is read
 * by the accessor of its field's type, with no conversion or cross-checking between related values
 * such as country code and name.
 */
#include "APIWhois.h"

#include "RecordDescription.h"

APIWhois APIWhois::decode(const JsonReader& r) {
    // Filled by position, so this list must keep the order of the declarations. Long runs of
    // neighbours share a type (the four country texts, latitude and longitude, area and
    // population): a swap there compiles and only shows as wrong data. Postal code, UTC offset and
    // calling code are read as text, which keeps leading zeros and plus signs.
    return {r.string(QStringLiteral("ip")),
            r.string(QStringLiteral("version")),
            r.optionalString(QStringLiteral("region")),
            r.optionalString(QStringLiteral("region_code")),
            r.optionalString(QStringLiteral("city")),
            r.string(QStringLiteral("country_code")),
            r.string(QStringLiteral("country_capital")),
            r.string(QStringLiteral("country_name")),
            r.string(QStringLiteral("country")),
            r.string(QStringLiteral("continent_code")),
            r.boolean(QStringLiteral("in_eu")),
            r.string(QStringLiteral("postal")),
            r.number(QStringLiteral("latitude")),
            r.number(QStringLiteral("longitude")),
            r.string(QStringLiteral("timezone")),
            r.string(QStringLiteral("utc_offset")),
            r.string(QStringLiteral("country_calling_code")),
            r.integer(QStringLiteral("country_area")),
            r.integer(QStringLiteral("country_population")),
            r.string(QStringLiteral("asn")),
            r.string(QStringLiteral("org"))};
}

QString APIWhois::toLogString() const {
    // Labels are the C++ field names, not the JSON keys: "region_code" appears as regionCode.
    return RecordDescription(QStringLiteral("APIWhois"))
        .field(QStringLiteral("ip"), ip)
        .field(QStringLiteral("version"), version)
        .field(QStringLiteral("region"), region)
        .field(QStringLiteral("regionCode"), regionCode)
        .field(QStringLiteral("city"), city)
        .field(QStringLiteral("countryCode"), countryCode)
        .field(QStringLiteral("countryCapital"), countryCapital)
        .field(QStringLiteral("countryName"), countryName)
        .field(QStringLiteral("country"), country)
        .field(QStringLiteral("continentCode"), continentCode)
        .field(QStringLiteral("inEu"), inEu)
        .field(QStringLiteral("postal"), postal)
        .field(QStringLiteral("latitude"), latitude)
        .field(QStringLiteral("longitude"), longitude)
        .field(QStringLiteral("timezone"), timezone)
        .field(QStringLiteral("utcOffset"), utcOffset)
        .field(QStringLiteral("countryCallingCode"), countryCallingCode)
        .field(QStringLiteral("countryArea"), countryArea)
        .field(QStringLiteral("countryPopulation"), countryPopulation)
        .field(QStringLiteral("asn"), asn)
        .field(QStringLiteral("org"), org)
        .text();
}
