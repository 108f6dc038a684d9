#pragma once
// Price kinds and contractor fields for the stock and sales programs' dialogs: the named card prices
// of the goods parameters (item data the price slot, 1 to 10), fifteen fixed rules that take a price
// from deliveries and sales (item data 0 to -14), and the contractor's own and contact fields (item
// data 1 to 8, then 11 to 13). Items are always appended; a caller that refills a box empties it.

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"

namespace qx::controls {

// The named card prices as "name [currency]"; 0 when the goods parameters cannot be read.
QV_EXPORT int CB_FillCenyKartotekowe(ConnectionPtr connection, CFlgDataExchange& dx, int id, int emptyFirst);
QV_EXPORT int LB_FillCenyKartotekowe(ConnectionPtr connection, CFlgDataExchange& dx, int id, int emptyFirst);
// The fifteen rules as "name [PLN]".
QV_EXPORT int CB_FillCenyDynamiczne(CFlgDataExchange& dx, int id, int emptyFirst);
QV_EXPORT int LB_FillCenyDynamiczne(CFlgDataExchange& dx, int id, int emptyFirst);
// The card prices when asked, then the rules.
QV_EXPORT int CB_FillCenyDoWydruku(ConnectionPtr connection, CFlgDataExchange& dx, int id, int withCardPrices);
// The eight own fields named in the current row of the contractor parameters (an unnamed one as
// "Pole własne N"), then "Telefon", "E-mail" and "Faks".
QV_EXPORT int CB_FillPolaWlasneKontrahentow(RecordsetPtr parameters, CFlgDataExchange& dx, int id);

} // namespace qx::controls
