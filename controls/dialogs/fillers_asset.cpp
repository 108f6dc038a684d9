#include "controls/dialogs/fillers_asset.h"

#include "controls/dialogs/adofunctions.h"
#include "controls/dialogs/fillers_engine.h"
#include "controls/dialogs/listcontrol.h"
#include "interfaces/host.h"
#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/recordset.h"
#include "platform/com/com_error.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>

namespace qx::controls {

namespace {

constexpr const char* kPlans = "SELECT stp_Id, st_Nazwa, stp_Ok, st_NrInw FROM st_SrodekTrwaly "
                               "INNER JOIN st_PlanAMRok ON st_Id = stp_IdSrodka WHERE stp_Rok = ? ORDER BY st_Nazwa";
// The skin's bitmap of the two plan states and the width of one image in it.
constexpr UINT kPlanImages = 46;
constexpr int kPlanImageWidth = 15;

// Images 0 and 1 of the skin's list; none when the skin has no such list. A host without a skin raises.
std::vector<QPixmap> planImages(IFlgInstance* instance)
{
    std::vector<QPixmap> images;
    const auto skin = com::ComPtr<IFlgInstance>(instance).as<IFlgSkin>();
    if (FAILED(skin->GetImageList(kPlanImages, kPlanImageWidth, &images)))
        images.clear();
    return images;
}

} // namespace

int CBEx_FillST(IFlgInstance* instance, CFlgDataExchange& dx, int id, int year)
{
    RecordsetPtr plans;
    const com::Variant args[] = {com::Variant(static_cast<std::int32_t>(year))};
    com::check(OpenBound(interfaces::RequireOfficeConnection(instance), plans, kPlans, args));
    const std::vector<QPixmap> images = planImages(instance);
    ListControl box = ListControl::combo(dx.Control(id));
    for (; !plans->eof(); plans->moveNext()) {
        const com::Variant number = plans->fields()["st_NrInw"].value();
        const std::string text = plans->fields()["st_Nazwa"].value().toText() + " (" +
                                 (number.vt() == VT_BSTR ? number.toText() : std::string()) + ")";
        const std::size_t image = plans->fields()["stp_Ok"].value().converted(VT_BOOL).get<VT_BOOL>() ? 1 : 0;
        const auto data = static_cast<std::uint32_t>(plans->fields()["stp_Id"].value().converted(VT_I4).get<VT_I4>());
        const int at = box.addString(text);
        if (at < 0)
            continue;
        box.setItemData(at, data);
        if (image < images.size())
            static_cast<QComboBox*>(box.widget())->setItemIcon(at, QIcon(images[image]));
    }
    // A missing box took no row: no success.
    return box.valid() ? 1 : 0;
}

} // namespace qx::controls
