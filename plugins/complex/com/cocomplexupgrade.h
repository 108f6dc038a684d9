#pragma once
// "Konwersja": the conversion of many client company databases to the current version of their
// programs, one after another, each by the administration object of its server. The object relays
// the conversion's own progress and messages to its IComplexTaskEvents sinks, writes one row per
// database into the operation log, and can be stopped from another thread: the database in hand is
// asked to stop and the run ends after it.

#include "interfaces/office.h"
#include "framework/plugin/service/reportcreator.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "plugins/complex/upgrade/admindatabases.h"

#include <atomic>
#include <mutex>

namespace qx::complex {

class CCoComplexUpgrade : public com::Implements<IComplexUpgrade, com::SupportsErrorInfo<IComplexUpgrade>,
                                                com::ConnectionPointContainer>,
                         public flg::CReportCreator {
public:
    static constexpr CLSID clsid = CLSID_CoComplexUpgrade;

    HRESULT Init(IUnknown* pInstance) override;
    HRESULT Upgrade(IDispatch* spRs) override;
    HRESULT UpgradeUI() override;
    HRESULT Abort() override;

    IFlgInstance* Instance() const { return instance_.get(); }

protected:
    IUnknown* findInterface(REFIID iid) override;

private:
    class KonwersjaZdarzenie;

    // Converts one database; its conversion's result. Throws base::Error when the database cannot be
    // reached, which ends the run.
    HRESULT KonwertujBaze(const DatabaseRow& row);
    void SetCurrent(com::ComPtr<entara::IBazaQX> database);
    void Overall(long percent);

    com::ConnectionPoint<IComplexTaskEvents> point_{*this};
    com::ComPtr<IFlgInstance> instance_;
    AdminDatabases admins_;
    std::atomic<bool> abort_{false};
    std::mutex currentLock_;
    com::ComPtr<entara::IBazaQX> current_;
};

} // namespace qx::complex
