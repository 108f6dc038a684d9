#pragma once
// The vocabulary of the tags that stand for data in RTF printout templates of employees, contracts,
// working time, bills and pay: names as written in a template, Polish descriptions for the user,
// the classes of tags, the markers of table sections, and Polish text escaped for RTF.

#include "controls/core/export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qx::controls::Tags {

// 0 is no tag; 1..207 are the tags of the table.
enum TagRTF : std::int32_t { TagBrak = 0, TagOstatni = 207 };

// The tag's name ("UP::DataOd"); null for 0 and for values outside the table.
QV_EXPORT const char* Tag2String(TagRTF tag);
// The tag's description; empty for 0 and for values outside the table.
QV_EXPORT const char* Tag2StringOpis(TagRTF tag);
// The first tag whose name equals the text without regard to case; 0 when none does.
QV_EXPORT TagRTF String2Tag(const char* name);

// Classes of tags; false for values outside the table.
QV_EXPORT bool TagWymagaDnia(TagRTF tag);              // needs a day
QV_EXPORT bool TagWymagaOkresu(TagRTF tag);            // needs a period
QV_EXPORT bool TagJestKwota(TagRTF tag);               // its value is an amount
QV_EXPORT bool TagTabelkowy(TagRTF tag);               // stands for a table section
QV_EXPORT bool TagWymagaWartosciTekstowej(TagRTF tag); // needs a text from the user

QV_EXPORT const char* TagParamTekst1();
QV_EXPORT const char* TagParamTekst2();
// "<<foreach(%s)>>" (one %s for the tag's name) opens a table section, "<<end>>" closes it.
QV_EXPORT const char* TagOtwierajacyTabele();
QV_EXPORT const char* TagZamykajacyTabele();

// The text as an RTF group "\ud{...}": ASCII as it stands (with \, { and } escaped), every other
// character as \uN with a one-character fallback: the plain letter for Polish letters (the capital Ź and
// Ż their windows-1250 bytes 0x8F and 0xAF) and '?' else.
QV_EXPORT void RTFOkString(std::string_view text, std::string& out);

} // namespace qx::controls::Tags
