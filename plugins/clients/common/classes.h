/*
 * Gives one table of constants from which creating code and comparing code take the same
 * identifiers, such as the test for the clients service in OpenClientAssociation. Each entry ties
 * a class name to its ProgID, its class identifier and its interface identifier. The lock types at
 * the end are plain numbers that tell kinds of records apart. All are inline constants, so every
 * source file that includes them shares one definition and none depends on start-up order.
 */
#pragma once
// Identities of the classes the plug-in serves and of their own interfaces. Services are created
// by the frame through their ProgIDs; every other caller creates a class through its CLSID.

#include "platform/base/guid.h"

namespace qx::entara {

// Entries are filled by position. Both identifiers come from base::guid, so swapping the last two
// would still compile and only show when an object is created or queried.
struct ClassIdentity {
    // The bare class name, without the prefix and version number that the ProgID carries.
    const char* name;
    // The text that the frame looks a service up by. It must match the registered one exactly; it
    // can't be derived from the name, as several entries below differ.
    const char* progId;
    // Identifies the class to callers that create it directly. Under COM's rules it stays fixed
    // once clients use it.
    CLSID clsid;
    // Identifies the class's own interface. A changed method layout calls for a new identifier,
    // since existing callers rely on the old layout.
    IID iid;
};

// The six services.
inline constexpr ClassIdentity kPodmiotySvc{"CoPodmiotySvc", "Tarvik.Podmioty.1",
                                            base::guid("{C9343F47-1E0A-45E1-8B04-84DFB2095249}"),
                                            base::guid("{551F04E3-F8EE-4CA5-B67F-C37558DAC026}")};
// OpenClientAssociation compares a service with this clsid to decide whether to pass the view's
// client instead of the entry's params.
inline constexpr ClassIdentity kKlienciSvc{"CoKlienciSvc", "Tarvik.Klienci.1",
                                           base::guid("{0FE08F35-0D9B-4E39-B55A-BBA0A0BBC0B3}"),
                                           base::guid("{226B396D-558B-4653-B1AA-F7A7733DAB50}")};
inline constexpr ClassIdentity kAtrybutySvc{"CoAtrybutySvc", "Tarvik.Atrybuty.1",
                                            base::guid("{4EB04BAA-A7D9-4680-A0ED-FA25F5B1863A}"),
                                            base::guid("{1A4F3C31-42B8-4FC4-8AEA-E8DACA052518}")};
inline constexpr ClassIdentity kBazySvc{"CoBazySvc", "Tarvik.Bazy.1",
                                        base::guid("{1BB0CA69-DA5B-4948-974A-0C152353B61E}"),
                                        base::guid("{0BAF2830-24D1-4C4E-9407-4299AD913353}")};
inline constexpr ClassIdentity kZadaniaSvc{"CoZadaniaSvc", "Tarvik.Zadania.1",
                                           base::guid("{5A761B50-77C7-45C5-A44F-25FD4AA07ED4}"),
                                           base::guid("{6F06C193-CFA3-4007-8F76-4AFDB4C5A2E0}")};
// The ProgID says WzorceZadan while the class name says ZadaniaWzorce, so neither can be built
// from the other.
inline constexpr ClassIdentity kZadaniaWzorceSvc{"CoZadaniaWzorceSvc", "Tarvik.WzorceZadan.1",
                                                 base::guid("{0FAA19FF-1C19-4D74-AFC8-6657A66F916F}"),
                                                 base::guid("{E2BD9608-1FB5-41A1-BEDB-D68D2AC820FA}")};

// Records and helper objects.
inline constexpr ClassIdentity kPodmiot{"CoPodmiot", "Tarvik.CoPodmiot.1",
                                        base::guid("{66F4A2AE-1CCC-4E49-BA40-6C2A1B3E5DCA}"),
                                        base::guid("{98626062-C677-4D0F-B42C-4FBB3DA41363}")};
// From here on the ProgIDs keep the "Co" of the class name, which those of the six services above
// leave out.
inline constexpr ClassIdentity kAtrybutStan{"CoAtrybutStan", "Tarvik.CoAtrybutStan.1",
                                            base::guid("{7F32EE58-D050-4DB5-A37E-A3B504BFF6FF}"),
                                            base::guid("{ADCC4583-9FAE-495E-870C-F6273C3735B5}")};
inline constexpr ClassIdentity kKomentarz{"CoKomentarz", "Tarvik.CoKomentarz.1",
                                          base::guid("{8FFE84D4-27A3-4221-95F3-476546B9A5CE}"),
                                          base::guid("{1B5C1601-3E82-43DF-8129-734F553755CB}")};
inline constexpr ClassIdentity kZadanie{"CoZadanie", "Tarvik.CoZadanie.1",
                                        base::guid("{E35FD2E2-1F34-4558-BF1A-1265A2CCC4E7}"),
                                        base::guid("{6B6E7A5F-4104-4D6A-A401-EAE208A189A3}")};
inline constexpr ClassIdentity kZadanieStan{"CoZadanieStan", "Tarvik.CoZadanieStan.1",
                                            base::guid("{D25D3755-0E3D-4B7D-9D2D-23005352B087}"),
                                            base::guid("{D815F440-43A4-4713-A441-9D50223D5BE6}")};
// This entry and the next use the Entara prefix, unlike the records above with Tarvik; the prefix
// is part of the lookup text.
inline constexpr ClassIdentity kPodmiotInstynkt{"CoPodmiotInstynkt", "Entara.CoPodmiotInstynkt.1",
                                                base::guid("{840BFE39-FD6E-4F17-9509-B1D0AFB477DA}"),
                                                base::guid("{0255EC31-9D0E-433B-8441-EFD20F50A6D8}")};
inline constexpr ClassIdentity kPodmiotLookup{"CoPodmiotLookup", "Entara.CoPodmiotLookup.1",
                                              base::guid("{1113D9FA-9091-4FBD-B966-1AC8A62870AA}"),
                                              base::guid("{F701D042-B31C-44C3-85D8-2BF1ADB45F09}")};

// Classes of the multi-database operations that share the plug-in.
inline constexpr ClassIdentity kBazaStatus{"CoBazaStatus", "Tarvik.CoBazaStatus.1",
                                           base::guid("{77F45DD1-DA72-4C2A-A32B-756B0929B4DC}"),
                                           base::guid("{30E6FBFC-9310-427C-BFC6-460233D43770}")};
// The ProgID lacks the "Qv" that ends the class name.
inline constexpr ClassIdentity kOperacjeQv{"CoOperacjeQv", "Tarvik.CoOperacje.1",
                                           base::guid("{DAD292F7-D6C3-4D75-A9AA-E3CF262C5986}"),
                                           base::guid("{998A7830-3F6A-4A08-991D-9AFA51578A44}")};
inline constexpr ClassIdentity kComplexBackup{"CoComplexBackup", "Entara.CoComplexBackup.1",
                                              base::guid("{0DAB86AB-F193-473B-B4EF-A6462E3530DC}"),
                                              base::guid("{62626A72-D9A2-4EBC-A1E2-C8C578707094}")};
inline constexpr ClassIdentity kComplexUpgrade{"CoComplexUpgrade", "Entara.CoComplexUpgrade.1",
                                               base::guid("{780B8172-27C3-4C39-B7F8-6AFA28E10AD2}"),
                                               base::guid("{5E5D56D7-21BA-4D27-A2CC-69EB57A5C621}")};
// The three CoComplex classes share the Entara prefix, while the other two classes of this group
// use Tarvik.
inline constexpr ClassIdentity kComplexBackupTaskManager{
    "CoComplexBackupTaskManager", "Entara.CoComplexBackupTaskManager.1",
    base::guid("{166A1989-5B37-4508-BFAB-F5100C5DE59B}"), base::guid("{BC5851A9-016A-4B94-BCE4-F12685EA3469}")};

// Object types of the record locks.
inline constexpr long kLockClient = 901;
// Each kind of record needs its own number; if two shared one, locks on a client and on a comment
// with the same identifier could not be told apart.
inline constexpr long kLockComment = 902;
// The numbers are not consecutive (903 is not used here), so don't compute one from another or
// loop over the range.
inline constexpr long kLockTask = 904;

} // namespace qx::entara
