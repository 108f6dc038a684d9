#pragma once
// The filter of the wizards' client choice: "Klienci z grupy: …, z cechą: …", two choice links over
// the office's client groups and features, each with "(dowolna)" and "(brak)" on top. A change of
// either marks the filter modified, which its page takes as the signal to read its list again.

#include "framework/plugin/service/filterdlg.h"
#include "platform/ado/connection.h"
#include "plugins/clients/common/helpers.h"

#include <memory>
#include <string>

namespace qx::entara {

inline constexpr UINT kDlgAkcjaWizFilter = 1061;
inline constexpr int kCtlWizFilterGroup = 1157;
inline constexpr int kCtlWizFilterFeature = 1158;

class CAkcjaWizFilterDlg_Podmiot : public flg::CFlgFilterDlg {
public:
    explicit CAkcjaWizFilterDlg_Podmiot(QWidget* parent);

    // The chosen group and feature, read from the links first when the window exists.
    std::string GetWhere() override;

    long m_nGroup = kAnyId;
    long m_nFeature = kAnyId;
    // Where the two lists come from.
    std::shared_ptr<ado::Connection> m_pConnection;

protected:
    void OnLoadData(controls::CFlgDataExchange& dx) override;
    void OnSaveData(controls::CFlgDataExchange& dx) override;
};

} // namespace qx::entara
