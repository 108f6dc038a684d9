#pragma once
// The state of a client's process in a period: which stored period a month falls in for each kind of
// process, the lookups of a process's kind and a state's process, and the COM class that writes the
// state.

#include "platform/ado/connection.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"
#include "plugins/clients/processes/iatrybutstan.h"

#include <memory>
#include <optional>

namespace qx::entara {

// Right to change a state of a client's process.
inline constexpr long kRightProcessState = 1061;

// Kinds of a process's period (qat_Okres).
enum ProcessPeriodKind : int { ppMonthly = 0, ppYearly = 1, ppQuarterly = 2 };

// Which period of the process a state is for, relative to a month.
enum PeriodShift : int { psSame = 0, psPrevious = 1, psNext = 2 };

struct StoredPeriod {
    int year;
    int month;
    friend bool operator==(const StoredPeriod&, const StoredPeriod&) = default;
};

// The stored period of a process of `kind` that holds month `month` of `year`, moved by `shift`: a
// yearly process is kept under month 1, a quarterly one under its quarter's first month. Nullopt for a
// month outside 1..12. An unknown shift keeps the period, an unknown kind neither moves nor normalises.
std::optional<StoredPeriod> storedPeriod(int kind, int year, int month, int shift);

// qat_Okres of the process; nullopt when there is no such process.
std::optional<long> GetProcessPeriod(const std::shared_ptr<ado::Connection>& connection, long processId);
// qst_IdAtrybut of the state; nullopt when there is no such state.
std::optional<long> GetStateProcess(const std::shared_ptr<ado::Connection>& connection, long stateId);

class CCoAtrybutStan : public com::Implements<com::SupportsErrorInfo<IAtrybutStan>, IAtrybutStan> {
public:
    static constexpr CLSID clsid = kAtrybutStan.clsid;

    HRESULT Init(IUnknown* instance) override;
    HRESULT Ustaw(long year, long month, long clientId, long processId, long stateId, long shift) override;

private:
    com::ComPtr<IFlgDataFactory> m_pDataFactory;
};

} // namespace qx::entara
