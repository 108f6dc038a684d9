#pragma once
// The payment forms of one kind (sl_FormaPlatnosci) in a combo or list box, the form's identifier as
// the item data, by ascending payment term. Forms of kind 0 show their term: "przelew (14 dni)".

#include "controls/core/export.h"
#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/dataexchange.h"

struct IFlgInstance;

namespace qx::controls {

QV_EXPORT int CB_FillFormyPlatnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind);
QV_EXPORT int LB_FillFormyPlatnosci(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind);
// For kind 0, with `addUndefined` "(nieokreślony)" (NO_IDENT) on top, also when there is no form.
QV_EXPORT int CB_FillFormyPlatnosci2(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind,
                                     int addUndefined);
QV_EXPORT int LB_FillFormyPlatnosci2(ConnectionPtr connection, CFlgDataExchange& dx, int id, long kind,
                                     int addUndefined);
// The same from the host's cache of parameter 158 when it has one (the host's recordset keeps its
// position and filter), else from the host's connection. A null instance, a host without either,
// or a failing read raises its COM error.
QV_EXPORT int CB_FillFormyPlatnosciCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, long kind,
                                         int addUndefined);
QV_EXPORT int LB_FillFormyPlatnosciCache(IFlgInstance* instance, CFlgDataExchange& dx, int id, long kind,
                                         int addUndefined);

} // namespace qx::controls
