#pragma once
// The Polish words the office's records are made of: names, places, trades, goods and the phrases of
// descriptions and the operation log.

#include <span>
#include <string_view>

namespace qx::bench::words {

struct City {
    std::string_view name;
    std::string_view postcodePrefix;  // the first two digits of its postcodes
    std::string_view areaCode;
};

struct Good {
    std::string_view name;
    std::string_view unit;
    std::string_view vatRate;
    double medianPrice;  // in złoty
};

extern const std::span<const std::string_view> kMaleNames;
extern const std::span<const std::string_view> kFemaleNames;
extern const std::span<const std::string_view> kSurnames;  // masculine forms
extern const std::span<const std::string_view> kStreets;
extern const std::span<const City> kCities;
extern const std::span<const std::string_view> kTrades;       // "Przedsiębiorstwo Handlowo-Usługowe"
extern const std::span<const std::string_view> kLegalForms;   // "Sp. z o.o."
extern const std::span<const std::string_view> kBrandStarts;  // "Bud", "Pol"
extern const std::span<const std::string_view> kBrandEnds;    // "ex", "mar"
extern const std::span<const std::string_view> kMailDomains;
extern const std::span<const Good> kGoods;
extern const std::span<const std::string_view> kGoodVariants;  // "A4", "premium"
extern const std::span<const std::string_view> kActions;       // "Zakup", "Naprawa"
extern const std::span<const std::string_view> kObjects;       // in the genitive
extern const std::span<const std::string_view> kPlaces;        // "w siedzibie firmy"
extern const std::span<const std::string_view> kGrounds;       // "zgodnie z umową"
extern const std::span<const std::string_view> kRemarks;       // whole sentences
extern const std::span<const std::string_view> kMonths;        // in the genitive: "stycznia"
extern const std::span<const std::string_view> kLogActions;
extern const std::span<const std::string_view> kJobTitles;

} // namespace qx::bench::words
