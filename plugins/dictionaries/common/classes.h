#pragma once
// Identities of the dictionaries plug-in's classes and the numbers its objects share: record-lock
// types, rights, dictionary numbers of the hub and the dialogs' templates and controls.

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

namespace qx::dellora {

// Record-lock object types.
inline constexpr long kLockGrupyKh = 951;
inline constexpr long kLockCechyKh = 952;
inline constexpr long kLockGrupyAtr = 953;
inline constexpr long kLockAtrybuty = 954;
inline constexpr long kLockPersonel = 955;
inline constexpr long kLockGmina = 956;
inline constexpr long kLockDanePodmiotu = 905;

// Rights.
inline constexpr long kRightDanePodmiotu = 100;
inline constexpr long kRightAdministracja = 1200;
inline constexpr long kRightAtrybutyAdd = 1201;
inline constexpr long kRightAtrybutyEdit = 1202;
inline constexpr long kRightAtrybutyDelete = 1203;
inline constexpr long kRightCechyAdd = 1211;
inline constexpr long kRightCechyEdit = 1212;
inline constexpr long kRightCechyDelete = 1213;
inline constexpr long kRightGrupyAdd = 1221;
inline constexpr long kRightGrupyEdit = 1222;
inline constexpr long kRightGrupyDelete = 1223;

// The head of the office: the program user with key 1.
inline constexpr long kHeadUserId = 1;

// Dictionaries of the hub (IAdministracja::IdSlownik).
inline constexpr long kSlownikGrupyKh = 1001;
inline constexpr long kSlownikCechyKh = 1002;
inline constexpr long kSlownikGrupyAtr = 1003;
inline constexpr long kSlownikAtrybuty = 1004;
inline constexpr long kSlownikPersonel = 1005;

// Dialog templates.
inline constexpr long kDlgAdministracjaTitle = 5020;
inline constexpr long kDlgSlownik = 5021;
inline constexpr long kDlgGrupaKh = 5022;
inline constexpr long kDlgCechaKh = 5023;
inline constexpr long kDlgGrupaAtr = 5024;
inline constexpr long kDlgAtrybut = 5025;
inline constexpr long kDlgAtrybutStan = 5026;
inline constexpr long kDlgPersonel = 5027;
inline constexpr long kDlgUprawQv = 5028;
inline constexpr long kDlgUprawQX = 5029;
inline constexpr long kDlgZmianaHasla = 5030;
inline constexpr long kDlgDanePodmiotu = 13034;
inline constexpr long kDlgDanePodst = 13005;
inline constexpr long kDlgDanePozost = 13015;
inline constexpr long kDlgTelFax = 13090;
inline constexpr long kDlgGminaLookup = 16668;

// Controls named by the objects' validation errors.
inline constexpr long kCtlNazwa = 5061;
inline constexpr long kCtlStany = 5052;
inline constexpr long kCtlOkres = 5066;
inline constexpr long kCtlAkcjaTyp = 5077;
inline constexpr long kCtlImie = 5067;
inline constexpr long kCtlNazwisko = 5068;
inline constexpr long kCtlIdentyfikator = 5069;
inline constexpr long kCtlNIP = 2008;
inline constexpr long kCtlNazwaFirmy = 13092;
inline constexpr long kCtlUlica = 13097;
inline constexpr long kCtlKod = 13100;
inline constexpr long kCtlRegon = 13094;
inline constexpr long kCtlMiejscowosc = 13101;
inline constexpr long kCtlWojewodztwo = 13086;
inline constexpr long kCtlEmail = 16511;

// The framework's code for a record still in use.
inline constexpr HRESULT kRecordInUse = static_cast<HRESULT>(0x80040F1Cu);
// A primary number that may not go while its kind has other numbers.
inline constexpr HRESULT kPrimaryPhoneKept = static_cast<HRESULT>(0x80040F58u);

} // namespace qx::dellora

namespace qx::dellora {

// The stored-password scrambler of the database management plug-in.
inline constexpr CLSID CLSID_CoQvScrambler = qx::base::guid("{6F47EC71-B364-49AE-BA67-AE4CA36A28FC}");

} // namespace qx::dellora
