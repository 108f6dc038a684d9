#pragma once
// Identities of the classes the reports plug-in serves and of their marker interfaces. The frame
// creates the services by ProgID; the log object is created by CLSID (interfaces/office.h).

#include "interfaces/office.h"
#include "platform/base/guid.h"

namespace qx::vantel {

struct ClassIdentity {
    const char* progId;
    const char* versionIndependentProgId;
    CLSID clsid;
    IID iid;
};

inline constexpr ClassIdentity kRaport{"Tarvik.CoRaport.1", "Tarvik.CoRaport", CLSID_CoRaport, IRaport::iid};
inline constexpr ClassIdentity kRaportySvc{"Tarvik.Raporty.1", "Tarvik.Raporty",
                                           base::guid("{C5D766A5-4B75-4EBB-BDF4-D0CA0C963100}"),
                                           base::guid("{990C7EB1-DC54-4041-AC7F-030BC22991B6}")};
inline constexpr ClassIdentity kRozliczeniaKlientaSvc{"Vantel.RozliczeniaKlienta.1", "Vantel.RozliczeniaKlienta",
                                                      base::guid("{EB8EF29D-85E7-434B-BBCC-82E36FACFBCF}"),
                                                      base::guid("{DE1B3B23-DDDC-4C76-BC0D-DEEB6B787AFB}")};
inline constexpr ClassIdentity kRozliczeniaOgolneSvc{"Vantel.RozliczeniaOgolne.1", "Vantel.RozliczeniaOgolne",
                                                     base::guid("{F6A7503A-5637-4A9D-960F-ED0BB555E0A7}"),
                                                     base::guid("{617D07F5-E037-4DBA-8138-A5DE824748D0}")};
inline constexpr ClassIdentity kZestawieniaSvc{"Tarvik.Zestawienia.1", "Tarvik.Zestawienia",
                                               base::guid("{3B4EEA4A-E673-4446-A0D3-270370A1EB96}"),
                                               base::guid("{BF58C88E-2048-430E-B312-23EBB2DF54D5}")};

// The personnel dictionary, whose changes the log's user list follows.
inline constexpr CLSID CLSID_CoQvSlPersonel = base::guid("{C02C7BB1-3A83-4D54-A448-87178D921563}");

// The scrambler of stored passwords (the database management plug-in).
inline constexpr CLSID kScramblerClsid = base::guid("{6F47EC71-B364-49AE-BA67-AE4CA36A28FC}");

// Record-lock and object type of a log entry.
inline constexpr long kLogEntryType = 903;
// The right to every client; without it a user sees his own clients and nobody's.
inline constexpr long kRightAllClients = 101;

} // namespace qx::vantel
