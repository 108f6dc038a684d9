#pragma once
// The condition that narrows a list of documents to a period picked from a list of period kinds
// (today, this week, month, quarter or year, the last 7 or 30 days, a chosen range or month, after
// the lock date): SQL text without WHERE over a date column. The current periods cover whole days;
// a chosen range ends at its last day's midnight.

#include "controls/core/export.h"
#include "controls/dialogs/dataexchange.h"
#include "platform/com/oledatetime.h"
#include "platform/com/variant.h"

#include <string>

namespace qx::controls {

// Kinds of the list box of periods (their item data).
enum DokOkres : long {
    DOK_OKRES_NIEOKRESLONY = 0,
    DOK_OKRES_NIEZABLOKOWANY = 2,
    DOK_OKRES_DZIEN = 11,
    DOK_OKRES_TYDZIEN = 12,
    DOK_OKRES_MIESIAC = 13,
    DOK_OKRES_KWARTAL = 14,
    DOK_OKRES_ROK = 15,
    DOK_OKRES_7_DNI = 16,
    DOK_OKRES_30_DNI = 17,
    DOK_OKRES_DOWOLNY = 18,
    DOK_OKRES_POPRZEDNI_MIESIAC = 19,
    DOK_OKRES_DOWOLNY_MIESIAC = 20,
};

// The condition for the kind over the column (the caller's SQL, never a value); empty for a kind
// without one. The base date of the current periods is today, or the first value when it holds a
// date (an empty value: 30 December 1899); the ranges 18 and 20 run from the first to the second value; kind 2 takes the documents
// after the first value (the lock date) when it holds a date.
QV_EXPORT std::string GetDokOkresFormat(long kind, const char* column, const com::Variant& first,
                                        const com::Variant& second);
QV_EXPORT std::string GetDokOkresFormat(long kind, const char* column, const com::Variant& first,
                                        const com::Variant& second, const com::OleDateTime& today);
// The kind of the list box's selected item (none: no condition).
QV_EXPORT std::string GetDokOkresFormat(CFlgDataExchange& dx, int id, const char* column, const com::Variant& first,
                                        const com::Variant& second);

} // namespace qx::controls
